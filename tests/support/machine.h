// A Genesis for tests and benchmarks: start a ROM, press buttons, run frames, look at the result.
// cartridge.inc, beside this file, is for writing the ROM.
#pragma once

#include <initializer_list>
#include <utility>

#include "machine/controllers.h"

namespace kesh::test {

// Gives a setting, a hook or any other variable a value for as long as it lives.
template <typename T>
class [[nodiscard]] Override {
public:
    Override(T& variable, std::type_identity_t<T> value)
        : variable_(variable), before_(std::exchange(variable, std::move(value))) {}
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;
    ~Override() { variable_ = std::move(before_); }

private:
    T& variable_;
    T before_;
};

// A cartridge for every country whose program spins with interrupts off. The rest is zero.
Bytes idle_rom(std::size_t size = 0x400);

// Powers on with an image in file order, such as fixture("demo.bin"), and with the frame and lag
// counters at 0. The settings stay as they are.
void start_genesis(ByteView rom);

enum class Drawing { drawn, undrawn };

// Frames of whichever machine runs, counted as the frame driver counts them.
void run_frames(int count, Drawing drawing = Drawing::drawn);

// Holds these buttons and releases the others. Players are numbered as for io_pad.
void hold_buttons(std::initializer_list<PadButton> buttons, int player = 0);

// Work RAM as the 68000 sees it, by the low 16 bits of the address.
u8 ram_byte(u32 address);
u16 ram_word(u32 address);
u32 ram_long(u32 address);

// The Genesis block of a state.
Bytes genesis_state();

} // namespace kesh::test
