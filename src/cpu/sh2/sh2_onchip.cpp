// The registers of the on-chip modules. Each acts only at the widths listed here; any other access
// reaches just the image of what was written.
#include "cpu/sh2/sh2_onchip.h"

#include <optional>

#include "cpu/sh2/sh2_internal.h"

namespace kesh {

namespace {

// Offsets from 0xFFFFFE00, under the manual's names.
enum Register : u32 {
    tier = 0x10,
    ftcsr = 0x11,
    frc_high = 0x12,
    frc_low = 0x13,
    ocr_high = 0x14,
    ocr_low = 0x15,
    tcr = 0x16,
    tocr = 0x17,
    icr_high = 0x18,
    icr_low = 0x19,
    wtcsr = 0x80,
    wtcnt = 0x81,
    // Reads and writes of this register use different offsets: a byte read finds it here, while
    // writes arrive as a word at 0x82, where the high byte is the key.
    rstcsr_write = 0x82,
    rstcsr = 0x83,
    ipra_high = 0xE2,
    ipra_low = 0xE3,
    vcrwdt = 0xE4,
    dvsr = 0x100,
    dvdnt = 0x104,
    dvcr = 0x108,
    vcrdiv = 0x10C,
    dvdnth = 0x110,
    dvdntl = 0x114,
    dvdnth_mirror = 0x118,
    dvdntl_mirror = 0x11C,
    break_address = 0x140,
    sar0 = 0x180,
    dar0 = 0x184,
    tcr0 = 0x188,
    chcr0 = 0x18C,
    sar1 = 0x190,
    dar1 = 0x194,
    tcr1 = 0x198,
    chcr1 = 0x19C,
    vcrdma0 = 0x1A0,
    vcrdma1 = 0x1A8,
    dmaor = 0x1B0,
    bcr1 = 0x1E0,
};

// Keeps the offset within the 512 bytes: 0xFFFFFF10 becomes 0x110, which is DVDNTH.
constexpr u32 offset_mask = 0x1FF;

// The top of the area repeats the registers; its first 512 bytes hold none.
bool reaches_registers(u32 address) {
    return (address & 0xFFFE00) != 0;
}

Sh2DmaChannel& channel_at(Sh2OnChip& onchip, u32 offset) {
    // Bit 4 tells the channels apart from SAR0 to CHCR1: 0x18C gives 0 and 0x19C gives 1. It does
    // not for the vectors, since 0x1A0 and 0x1A8 both give 0, so those name their channel
    // outright.
    return onchip.dma.channels[offset >> 4 & 1];
}

u32& selected_compare(Sh2FreeTimer& timer) {
    // Both compare values share the OCR offsets, so TOCR has to be written before the OCR bytes
    // that it directs.
    return timer.compare[timer.output_control >> 4 & 1];
}

// The free-running timer's 16-bit values lie in bits 8 to 23, the high byte at the even offset.
int timer_byte_shift(u32 offset) {
    return (offset & 1) ? 8 : 16;
}

void set_timer_byte(u32& field, u32 offset, u32 value) {
    const int shift = timer_byte_shift(offset);
    // Bits 0 to 7, the fraction of a count, stay as they are. With a field of 0x123456, writing
    // 0xAB to the low byte gives 0x12AB56. A value above 0xFF would spill into the bits above.
    field = (field & ~(0xFFU << shift)) | value << shift;
}

u16* break_register(Sh2OnChip& onchip, u32 offset, u32 size) {
    // An offset below 0x140 wraps around to a huge index and fails the same test as one that is
    // too high.
    const u32 index = (offset - break_address) / 2;
    // The alignment test also keeps a long within the array: 0x146 would have index 3 and no
    // second half, but is refused since it is no multiple of 4.
    const bool inside = index < onchip.break_registers.size() && offset % size == 0;
    return inside ? &onchip.break_registers[index] : nullptr;
}

// The registers that both a word and a long reach, at the same offset.
u32* word_or_long_register(Sh2OnChip& onchip, u32 offset) {
    switch (offset) {
    case dvcr: return &onchip.divider.control;
    case vcrdiv: return &onchip.divider.vector;
    case vcrdma0: return &onchip.dma.channels[0].vector;
    case vcrdma1: return &onchip.dma.channels[1].vector;
    case bcr1: return &onchip.bus_control;
    default: return nullptr;
    }
}

u32* long_register(Sh2OnChip& onchip, u32 offset) {
    // For DVDNT, DVDNTL and its mirror this serves reads alone, as write_long takes their writes
    // first to start a division.
    switch (offset) {
    case dvsr: return &onchip.divider.divisor;
    case dvdnth:
    case dvdnth_mirror: return &onchip.divider.high;
    case dvdnt:
    case dvdntl:
    case dvdntl_mirror: return &onchip.divider.low;
    case sar0:
    case sar1: return &channel_at(onchip, offset).source;
    case dar0:
    case dar1: return &channel_at(onchip, offset).destination;
    case tcr0:
    case tcr1: return &channel_at(onchip, offset).count;
    case chcr0:
    case chcr1: return &channel_at(onchip, offset).control;
    case dmaor: return &onchip.dma.operation;
    default: return word_or_long_register(onchip, offset);
    }
}

std::optional<u32> read_byte(Sh2OnChip& onchip, u32 offset) {
    Sh2FreeTimer& timer = onchip.timer;
    switch (offset) {
    case tier: return timer.interrupt_enable | 0x01;
    case ftcsr: return timer.status;
    case frc_high:
    // The bits above the wanted byte are still there, and go when the caller narrows the value to
    // its own width.
    case frc_low: return timer.counter >> timer_byte_shift(offset);
    case ocr_high:
    case ocr_low: return selected_compare(timer) >> timer_byte_shift(offset);
    case tcr: return timer.control;
    case tocr: return timer.output_control | 0xE0;
    case icr_high:
    case icr_low: return timer.capture >> timer_byte_shift(offset);
    case wtcsr: return onchip.watchdog.control;
    case wtcnt: return onchip.watchdog.counter >> 16;
    case rstcsr: return onchip.watchdog.reset_control;
    // No value means that the caller reads the image instead, as happens for the interrupt levels,
    // which have no case here.
    default: return std::nullopt;
    }
}

std::optional<u32> read_word(Sh2OnChip& onchip, u32 offset) {
    if (const u32* field = word_or_long_register(onchip, offset))
        return *field;
    if (const u16* half = break_register(onchip, offset, sizeof(u16)))
        return *half;
    return std::nullopt;
}

std::optional<u32> read_long(Sh2OnChip& onchip, u32 offset) {
    if (const u32* field = long_register(onchip, offset))
        return *field;
    if (const u16* halves = break_register(onchip, offset, sizeof(u32)))
        return u32{halves[0]} << 16 | halves[1];
    return std::nullopt;
}

void write_byte(Sh2OnChip& onchip, u32 offset, u8 value) {
    Sh2FreeTimer& timer = onchip.timer;
    switch (offset) {
    case tier: timer.interrupt_enable = value & 0x8E; break;
    // A flag survives only if it was set and is written as 1, while bit 0 takes what is written.
    // With a status of 0x82, writing 0x03 leaves 0x03: bit 7 is cleared and bit 1 kept.
    case ftcsr: timer.status = value & (timer.status | 0x01); break; // flags are only cleared
    case frc_high:
    case frc_low: set_timer_byte(timer.counter, offset, value); break;
    case ocr_high:
    case ocr_low: set_timer_byte(selected_compare(timer), offset, value); break;
    case tcr:
        timer.control = value;
        // The shift is derived from the control and must change with it. A value of 2 gives shift
        // 1, so a cycle adds 2 and the visible counter moves every 128 cycles.
        timer.shift = sh2_free_timer_shifts[value & 3];
        break;
    case tocr: timer.output_control = value; break;
    case ipra_high:
        // One byte holds two levels: 0x95 gives the divider 9 and the DMA controller 5.
        onchip.divider.level = value >> 4;
        onchip.dma.level = value & 0xF;
        break;
    case ipra_low: onchip.watchdog.level = value >> 4; break;
    case vcrwdt: onchip.watchdog.vector = value & 0x7F; break;
    default: break;
    }
}

// The high byte of the word is a key that chooses what the low byte goes to.
void write_watchdog(Sh2Watchdog& watchdog, u32 offset, u8 key, u8 value) {
    if (offset == wtcsr && key == 0xA5) {
        watchdog.control = value;
        watchdog.shift = sh2_watchdog_shifts[value & 7];
    } else if (offset == wtcsr) {
        // Any key but 0xA5 ends here. The visible count is in bits 16 to 23, so the write also
        // clears the fraction below it.
        watchdog.counter = value << 16;
    } else if (key == 0x5A) {
        // Bit 7 cannot be changed with this key; bits 5 and 6 are replaced.
        watchdog.reset_control = (watchdog.reset_control & 0x80) | (value & 0x60);
    } else {
        // Here only bit 7 can change, and only to 0: 0xE0 with a value of 0x00 becomes 0x60.
        watchdog.reset_control &= value | 0x7F;
    }
}

void store(Sh2OnChip& onchip, u32& field, u32 value) {
    const bool keeps_role = &field == &onchip.bus_control;
    // Bit 15 of the bus control outlasts every write: 0x8000 written with 0xFFFF becomes 0x9FF7.
    // Other fields are replaced whole, so a word write clears their upper half.
    field = keeps_role ? (field & sh2_bus_control_slave) | (value & 0x1FF7) : value;
}

void write_word(Sh2OnChip& onchip, u32 offset, u16 value) {
    const u8 high = value >> 8;
    const u8 low = value & 0xFF;
    // The watchdog takes words alone, because a byte would bring no key; write_byte has no case
    // for these offsets.
    if (offset == wtcsr || offset == rstcsr_write) {
        write_watchdog(onchip.watchdog, offset, high, low);
    } else if (offset == ipra_high || offset == vcrwdt) {
        write_byte(onchip, offset, high);
        write_byte(onchip, offset + 1, low);
    } else if (u32* field = word_or_long_register(onchip, offset)) {
        store(onchip, *field, value);
    } else if (u16* half = break_register(onchip, offset, sizeof(u16))) {
        *half = value;
    }
}

void write_long(Sh2Context& cpu, u32 offset, u32 value) {
    Sh2OnChip& onchip = cpu.onchip;
    switch (offset) {
    // Writing the low half sets off the division, so for 64 bits the high half must already be in
    // DVDNTH.
    case dvdnt: sh2_divide_32(onchip.divider, value); break;
    case dvdntl:
    case dvdntl_mirror: sh2_divide_64(onchip.divider, value); break;
    case tcr0:
    case tcr1: channel_at(onchip, offset).count = value & 0xFFFFFF; break;
    case chcr0:
    // These two calls need the whole CPU, which is why this function takes more than the narrower
    // writes do.
    case chcr1: sh2_dma_write_control(cpu, channel_at(onchip, offset), value); break;
    case dmaor: sh2_dma_write_operation(cpu, value); break;
    default:
        if (u32* field = long_register(onchip, offset)) {
            store(onchip, *field, value);
        } else if (u16* halves = break_register(onchip, offset, sizeof(u32))) {
            halves[0] = value >> 16;
            halves[1] = value & 0xFFFF;
        }
    }
}

struct OnChipArea {
    template <typename T>
    static T read(Sh2Context& cpu, u32 address) {
        if (!reaches_registers(address))
            return static_cast<T>(address >> 24);
        constexpr auto read_register = sizeof(T) == 1   ? read_byte
                                       : sizeof(T) == 2 ? read_word
                                                        : read_long;
        const std::optional<u32> value = read_register(cpu.onchip, address & offset_mask);
        // A word read of a 32-bit register gives its low half. Where the width has no register the
        // image answers, so a word read at TIER shows the bytes last written, not the live status.
        return value ? static_cast<T>(*value) : Sh2Memory(cpu.onchip.image).read<T>(address);
    }

    template <typename T>
    static void write(Sh2Context& cpu, u32 address, T value) {
        if (!reaches_registers(address))
            return;
        // The image takes the value unmasked and at every width, even where a register takes it as
        // well, so that reads without a register of their own find it.
        Sh2Memory(cpu.onchip.image).write(address, value);
        if constexpr (sizeof(T) == 1)
            write_byte(cpu.onchip, address & offset_mask, value);
        else if constexpr (sizeof(T) == 2)
            write_word(cpu.onchip, address & offset_mask, value);
        else
            write_long(cpu, address & offset_mask, value);
    }
};

} // namespace

const Sh2Device sh2_onchip_device = sh2_device<OnChipArea>;

void sh2_onchip_reset(Sh2OnChip& onchip) {
    onchip.watchdog.counter = 0;
    onchip.watchdog.control = 0;
    onchip.watchdog.reset_control = 0;
    // A shift of 0, which the field starts with, would count a full step per cycle; control 0
    // stands for a shift of 15.
    onchip.watchdog.shift = sh2_watchdog_shifts[0];
    // The visible compare value becomes 0xFFFF, with a fraction of 0.
    onchip.timer.compare.fill(0xFFFF << 8);
    onchip.timer.shift = sh2_free_timer_shifts[0];
    onchip.break_registers = {};
    for (Sh2DmaChannel& channel : onchip.dma.channels)
        channel.count = 0;
}

} // namespace kesh
