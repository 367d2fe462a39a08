/*
 * Routes each SH-2 access to the device behind its address and takes any wait cycles off the CPU's
 * budget. `set_up` fills a CPU's table of areas, indexed by the top byte of the address, with a
 * handler or with SDRAM directly, and lists the regions that code is fetched from. The first area
 * is decoded again by 256-byte page in `system_part`, which reads, writes and the peek share, so
 * the rule about who owns the VDP holds for all three. The peek charges no cycles and leaves the
 * DREQ FIFO as it is.
 */
#include "32x/bus_sh2.h"

#include "32x/registers.h"
#include "32x/sys32x.h"
#include "32x/vdp32x.h"

namespace kesh {

namespace {

constexpr u32 system_address = 0x00000000;
constexpr u32 rom_address = 0x02000000;
constexpr u32 frame_buffer_address = 0x04000000;
constexpr u32 cache_through = 0x20000000;

// Wait cycles. Recorded movies rely on every one of them.
constexpr int system_byte_wait = 10;
constexpr int master_system_word_wait = 16;
constexpr int slave_system_word_wait = 14;
constexpr int vdp_byte_wait = 3;
constexpr int vdp_word_wait = 5;
constexpr int rom_byte_wait = 6;
constexpr int rom_wait = 8;
constexpr int frame_buffer_byte_wait = 4;
constexpr int frame_buffer_wait = 5;

// Dropping the higher bits makes the registers repeat through their 256-byte page, the system ones
// every 64 bytes and the VDP's every 16.
constexpr u32 system_offset_mask = 0x3F;
constexpr u32 vdp_offset_mask = 0xF;

enum class SystemPart { boot_rom, registers, vdp, palette, nothing };

// The page is bits 8 to 23 of the address, so 0x00004104 and its cache-through twin 0x20004104
// both give 0x41.
SystemPart system_part(u32 address) {
    const u32 page = address >> 8 & 0xFFFF;
    if (page == 0x40)
        return SystemPart::registers;
    if (page < 0x40)
        return SystemPart::boot_rom;
    // The registers and the boot ROM are settled before this test, so they answer whoever owns the
    // VDP.
    if (!sys32x_regs.sh2_owns_vdp || page > 0x43)
        return SystemPart::nothing;
    if (page == 0x41)
        return SystemPart::vdp;
    // Pages 0x42 and 0x43 are one palette of 512 bytes. Byte accesses to even addresses come to
    // nothing as well, since the byte handlers have no case for the palette.
    return (address & 1) ? SystemPart::nothing : SystemPart::palette;
}

// The choice goes by the address of the context, so anything but `sh2_master` itself gets the
// slave's ROM.
Sh2Memory boot_rom(const Sh2Context& cpu) {
    return &cpu == &sh2_master ? Sh2Memory(sh2_master_bios) : Sh2Memory(sh2_slave_bios);
}

int system_word_wait(const Sh2Context& cpu) {
    return &cpu == &sh2_master ? master_system_word_wait : slave_system_word_wait;
}

// The palette and unmapped pages read as 0 at no cost. The boot ROM doesn't get this far, because
// `SystemArea::read` answers for it.
u8 read_system_byte(Sh2Context& cpu, SystemPart part, u32 address) {
    switch (part) {
    case SystemPart::registers:
        cpu.cycles -= system_byte_wait;
        return sys32x_sh2_read_byte(cpu, address & system_offset_mask);
    case SystemPart::vdp:
        cpu.cycles -= vdp_byte_wait;
        return vdp32x_read_byte(address & vdp_offset_mask);
    default: return 0;
    }
}

u16 read_system_word(Sh2Context& cpu, SystemPart part, u32 address) {
    switch (part) {
    case SystemPart::registers:
        cpu.cycles -= system_word_wait(cpu);
        // Clearing bit 0 gives the register functions the even offset that they require for a
        // word.
        return sys32x_sh2_read_word(cpu, address & system_offset_mask & ~1);
    case SystemPart::vdp:
        cpu.cycles -= vdp_word_wait;
        return vdp32x_read_word(address & vdp_offset_mask & ~1);
    case SystemPart::palette: return vdp32x_palette_entry(address);
    default: return 0;
    }
}

// Writes to the boot ROM or to an unmapped page match no branch, so they are dropped without a
// wait.
void write_system(Sh2Context& cpu, SystemPart part, u32 address, u8 value) {
    if (part == SystemPart::registers) {
        cpu.cycles -= system_byte_wait;
        sys32x_sh2_write_byte(cpu, address & system_offset_mask, value);
    } else if (part == SystemPart::vdp) {
        cpu.cycles -= vdp_byte_wait;
        sys32x_regs.vdp_write_image[address & vdp_offset_mask] = value;
        vdp32x_write_byte(address & vdp_offset_mask, value);
    }
}

void write_system(Sh2Context& cpu, SystemPart part, u32 address, u16 value) {
    if (part == SystemPart::registers) {
        cpu.cycles -= system_word_wait(cpu);
        sys32x_sh2_write_word(cpu, address & system_offset_mask & ~1, value);
    } else if (part == SystemPart::vdp) {
        cpu.cycles -= vdp_word_wait;
        // Big-endian order puts the high byte at the even offset, so the image is the same as
        // after two byte writes.
        store_be<u16>(&sys32x_regs.vdp_write_image[address & vdp_offset_mask & ~1], value);
        vdp32x_write_word(address & vdp_offset_mask & ~1, value);
    } else if (part == SystemPart::palette) {
        vdp32x_palette_entry(address) = value;
    }
}

// A long is two words within one part, the low one first.
void write_system(Sh2Context& cpu, SystemPart part, u32 address, u32 value) {
    // A long at 0x4034 therefore pushes the right PWM sample, at 0x4036, before the left one. Each
    // half pays the word wait.
    write_system(cpu, part, address + 2, static_cast<u16>(value));
    write_system(cpu, part, address, static_cast<u16>(value >> 16));
}

struct SystemArea {
    template <typename T>
    static T read(Sh2Context& cpu, u32 address) {
        const SystemPart part = system_part(address);
        if (part == SystemPart::boot_rom)
            return boot_rom(cpu).read<T>(address);
        if constexpr (sizeof(T) == 1) {
            return read_system_byte(cpu, part, address);
        } else if constexpr (sizeof(T) == 2) {
            return read_system_word(cpu, part, address);
        } else {
            // This needs a statement of its own: reading a register can take a word from the DREQ
            // FIFO, and the two operands of `|` have no fixed order.
            const u32 low = read_system_word(cpu, part, address + 2);
            return u32{read_system_word(cpu, part, address)} << 16 | low;
        }
    }

    template <typename T>
    static void write(Sh2Context& cpu, u32 address, T value) {
        write_system(cpu, system_part(address), address, value);
    }
};

struct RomArea : Sh2Unmapped {
    template <typename T>
    static T read(Sh2Context& cpu, u32 address) {
        // A long costs the same 8 cycles as a word.
        cpu.cycles -= sizeof(T) == 1 ? rom_byte_wait : rom_wait;
        return Sh2Memory(sh2_rom_image).read<T>(address);
    }
};

// Unmapped while the 68000 has the VDP.
struct FrameBufferArea {
    template <typename T>
    static T read(Sh2Context& cpu, u32 address) {
        if (!sys32x_regs.sh2_owns_vdp)
            return 0;
        // Charged once per access, so the second word of a long is free.
        cpu.cycles -= sizeof(T) == 1 ? frame_buffer_byte_wait : frame_buffer_wait;
        const u16 word = vdp32x_buffer_word(address);
        if constexpr (sizeof(T) == 1)
            return bus_byte_of_word(word, address);
        else if constexpr (sizeof(T) == 2)
            return word;
        else
            return u32{word} << 16 | vdp32x_buffer_word(address + 2);
    }

    // Writes charge no wait cycles here, which is why the context has no name.
    template <typename T>
    static void write(Sh2Context&, u32 address, T value) {
        if (!sys32x_regs.sh2_owns_vdp)
            return;
        if constexpr (sizeof(T) == 4) {
            // The high word goes first, the reverse of the system area.
            vdp32x_write_buffer(address, static_cast<u16>(value >> 16));
            vdp32x_write_buffer(address + 2, static_cast<u16>(value));
        } else {
            vdp32x_write_buffer(address, value);
        }
    }
};

// `sh2_init` has to come before the mapping, since the context is cleared first and filled
// afterwards.
void set_up(Sh2Context& cpu, Sh2Role role) {
    sh2_init(cpu, role);
    for (const u32 base : {0U, cache_through}) {
        cpu.areas[(base + system_address) >> 24].device = &sh2_device<SystemArea>;
        cpu.areas[(base + rom_address) >> 24].device = &sh2_device<RomArea>;
        cpu.areas[(base + frame_buffer_address) >> 24].device = &sh2_device<FrameBufferArea>;
        cpu.areas[(base + sh2_sdram_address) >> 24].ram = sh2_sdram;

        // Loading a state finds the CPU's region by its low address and rejects a running CPU
        // whose region isn't listed. Changing these addresses would invalidate saved states.
        cpu.fetch_regions.push_back({base + sh2_sdram_address, sh2_sdram});
        cpu.fetch_regions.push_back({base + rom_address, sh2_rom_image});
        cpu.fetch_regions.push_back({base + system_address, boot_rom(cpu)});
    }
}

u16 peek_system_word(const Sh2Context& cpu, u32 address) {
    switch (system_part(address)) {
    case SystemPart::boot_rom: return boot_rom(cpu).read<u16>(address);
    case SystemPart::registers: return sys32x_sh2_peek_word(cpu, address & system_offset_mask & ~1);
    case SystemPart::vdp: return vdp32x_peek_word(address & vdp_offset_mask & ~1);
    case SystemPart::palette: return vdp32x_palette_entry(address);
    default: return 0;
    }
}

} // namespace

void system_init_sh2_master() {
    set_up(sh2_master, Sh2Role::master);
}

void system_init_sh2_slave() {
    set_up(sh2_slave, Sh2Role::slave);
}

u16 bus_sh2_peek_word(const Sh2Context& cpu, u32 address) {
    // Only areas with direct memory pass this test; those served by a handler are told apart
    // below.
    if (const Sh2Memory ram = cpu.areas[address >> 24].ram)
        return ram.read<u16>(address);
    // Masking out bit 29 folds the cache-through copy onto the first, so 0x24000000 is matched as
    // 0x04000000.
    switch (address & 0xFF000000 & ~cache_through) {
    case system_address: return peek_system_word(cpu, address);
    case rom_address: return Sh2Memory(sh2_rom_image).read<u16>(address);
    case frame_buffer_address: return sys32x_regs.sh2_owns_vdp ? vdp32x_buffer_word(address) : 0;
    default: return 0;
    }
}

} // namespace kesh
