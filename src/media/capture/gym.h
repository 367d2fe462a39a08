// The GYM dump's file: a log of the writes to the sound chips. It has no header, only records that
// start with their kind.
#pragma once

#include "base/file.h"

namespace kesh {

enum class GymRecordKind : u8 {
    end_of_frame,
    ym2612_part0, // then the register and the value
    ym2612_part1, // likewise
    psg,          // then the value
};

// Creates the first free one of base_000.gym, base_001.gym and so on, and has the sound chips
// log their writes to it.
Status gym_open_numbered(const Path& base);

// Does nothing while no file is open.
void gym_write_event(GymRecordKind kind, u8 first = 0, u8 second = 0);

// Ends the frame and puts its records in the file. What could not be written is kept for the next
// attempt, so the file never has a gap.
Status gym_end_frame();

// The file is closed whatever the result.
Status gym_close();

} // namespace kesh
