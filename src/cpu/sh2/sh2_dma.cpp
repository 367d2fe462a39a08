// The DMA controller. A transfer runs the moment that it is allowed to, and takes no time.
#include <utility>

#include "cpu/sh2/sh2_internal.h"

namespace kesh {

namespace {

// A channel's control register.
constexpr u32 channel_enabled = 0x001;
constexpr u32 transfer_ended = 0x002;
constexpr u32 interrupt_enabled = 0x004;
constexpr u32 auto_request = 0x200;
constexpr int size_shift = 10;
constexpr int source_mode_shift = 12;
constexpr int destination_mode_shift = 14;

// The operation register.
constexpr u32 master_enabled = 0x1;
constexpr u32 address_error = 0x4;
constexpr u32 error_flags = sh2_dma_nmi_flag | address_error;
constexpr u32 round_robin = 0x8;

// One end of a transfer. It stays with the area in which it starts.
struct Cursor {
    Cursor(const Sh2Context& cpu, u32 start, u32 mode_bits)
        : area(cpu.areas[start >> 24]), address(start), mode(mode_bits & 3) {}

    // Gives the address of the next unit, and moves on.
    u32 advance(u32 size) {
        constexpr u32 increment = 1;
        constexpr u32 decrement = 2;
        if (mode == decrement)
            return address -= size;
        return mode == increment ? std::exchange(address, address + size) : address;
    }

    Sh2Area area;
    u32 address;
    u32 mode;
};

template <typename T, int accesses_per_unit = 1>
void transfer(Sh2Context& cpu, Sh2DmaChannel& channel) {
    const bool automatic = channel.control & auto_request;
    Cursor from(cpu, channel.source, channel.control >> source_mode_shift);
    Cursor to(cpu, channel.destination, channel.control >> destination_mode_shift);
    u32 count = std::exchange(channel.count, 0);
    for (; count > 0 && (automatic || channel.requested); --count) {
        for (int i = 0; i < accesses_per_unit; ++i) {
            const T value = from.area.read<T>(cpu, from.advance(sizeof(T)));
            to.area.write(cpu, to.advance(sizeof(T)), value);
        }
    }
    channel.source = from.address;
    channel.destination = to.address;
    channel.count = count;
    if (count == 0)
        channel.control |= transfer_ended;
}

// A busy channel is not: a transfer into its own registers must not start it again.
bool is_ready(const Sh2Dma& dma, const Sh2DmaChannel& channel) {
    if (channel.busy || channel.count == 0 || !(channel.control & channel_enabled) ||
        (dma.operation & (master_enabled | error_flags)) != master_enabled)
        return false;
    return (channel.control & auto_request) ? !(channel.control & transfer_ended)
                                            : channel.requested;
}

void evaluate(Sh2Context& cpu, Sh2DmaChannel& channel) {
    if (!is_ready(cpu.onchip.dma, channel))
        return;
    constexpr std::array transfers = {transfer<u8>, transfer<u16>, transfer<u32>, transfer<u32, 4>};
    const u32 control = channel.control;
    const s32 cycles = cpu.cycles;
    const s32 cycles_parked = cpu.cycles_parked;

    channel.busy = true;
    transfers[control >> size_shift & 3](cpu, channel);
    channel.busy = false;

    // The wait cycles are given back, which also undoes a check that the other channel forced.
    cpu.cycles = cycles;
    cpu.cycles_parked = cycles_parked;
    if (cpu.status & sh2_running)
        sh2_force_interrupt_check(cpu);

    // Recorded movies rely on a transfer by external request ending in silence.
    if ((control & auto_request) && (control & interrupt_enabled))
        sh2_internal_interrupt(cpu, cpu.onchip.dma.level, static_cast<u8>(channel.vector));
}

void set_request(Sh2Context& cpu, Sh2DmaChannel& channel, bool active) {
    channel.requested = active;
    evaluate(cpu, channel);
}

} // namespace

void sh2_dma_write_control(Sh2Context& cpu, Sh2DmaChannel& channel, u32 value) {
    channel.control = value & (channel.control | ~transfer_ended);
    evaluate(cpu, channel);
}

void sh2_dma_write_operation(Sh2Context& cpu, u32 value) {
    Sh2Dma& dma = cpu.onchip.dma;
    dma.operation = value & ((dma.operation & error_flags) | master_enabled | round_robin);
    for (Sh2DmaChannel& channel : dma.channels)
        evaluate(cpu, channel);
}

void sh2_set_dreq0(Sh2Context& cpu, bool active) {
    set_request(cpu, cpu.onchip.dma.channels[0], active);
}

void sh2_set_dreq1(Sh2Context& cpu, bool active) {
    set_request(cpu, cpu.onchip.dma.channels[1], active);
}

} // namespace kesh
