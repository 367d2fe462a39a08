// The SH-2's on-chip modules at 0xFFFFFE00: division unit, DMA controller and the two timers. The
// registers of the other modules only keep what is written.
#pragma once

#include "cpu/sh2/sh2_bus.h"

namespace kesh {

struct Sh2Divider {
    u32 control = 0;
    u32 divisor = 0;
    u32 high = 0; // of the dividend, then the remainder
    u32 low = 0;  // of the dividend, then the quotient
    u32 vector = 0;
    u8 level = 0;
};

struct Sh2DmaChannel {
    u32 source = 0;
    u32 destination = 0;
    u32 count = 0;
    u32 control = 0;
    u32 vector = 0;
    bool requested = false; // the DREQ line
    bool busy = false;      // only during a transfer
};

// DMAOR's NMIF, which only the NMI sets.
inline constexpr u32 sh2_dma_nmi_flag = 0x2;

struct Sh2Dma {
    std::array<Sh2DmaChannel, 2> channels;
    u32 operation = 0;
    u8 level = 0;
};

// Both timers count in 24 bits, of which the top ones are the visible counter. A cycle adds
// 1 << shift.
inline constexpr u32 sh2_timer_range = 1 << 24;
inline constexpr std::array<u8, 8> sh2_watchdog_shifts = {15, 10, 9, 8, 7, 6, 4, 3};
inline constexpr std::array<u8, 4> sh2_free_timer_shifts = {5, 3, 1, 0};

struct Sh2Watchdog {
    u32 counter = 0;
    u8 shift = 0;
    u8 control = 0;
    u8 reset_control = 0;
    u8 vector = 0;
    u8 level = 0;
};

struct Sh2FreeTimer {
    u32 counter = 0;
    std::array<u32, 2> compare{};
    u32 capture = 0;
    u8 shift = 0;
    u8 interrupt_enable = 0;
    u8 status = 0;
    u8 control = 0;
    u8 output_control = 0;
};

struct Sh2OnChip {
    std::array<u8, 512> image{}; // every byte as it was last written
    Sh2Divider divider;
    Sh2Dma dma;
    Sh2Watchdog watchdog;
    Sh2FreeTimer timer;
    std::array<u16, 4> break_registers{};
    u32 bus_control = 0;
};

inline constexpr u32 sh2_bus_control_slave = 0x8000;

extern const Sh2Device sh2_onchip_device;

// The little that a reset does to the modules.
void sh2_onchip_reset(Sh2OnChip& onchip);

// Set the request line of a DMA channel. A transfer that was waiting for it runs within the call.
void sh2_set_dreq0(Sh2Context& cpu, bool active);
void sh2_set_dreq1(Sh2Context& cpu, bool active);

// A pulse on the free-running timer's capture input, which keeps the count in ICR.
void sh2_frt_input_capture(Sh2Context& cpu);

} // namespace kesh
