// The address ranges that the access log watches, and the file that sets them. Its lines are
//
//     hook_pc1 <mode> <start> <end>
//
// in hexadecimal, with pc1 to pc3 for instructions, rd1 to rd3 for reads and wr1 to wr3 for writes.
// Any other line, such as those for ppu1 to ppu3, has no effect.
//
//     mode   0, 1   log to the hook file
//            2, 3   log to the trace file, as do 8 and above
//            4-7    the first match is a trigger, and from then on the mode is 4 less
//
// An odd mode covers the data accesses from start to end, and an even one the offsets of those two
// in each of their banks. Of instructions, an even mode covers those from start to end, and an odd
// one all that run from the moment when the PC is at start until it is at end.
#pragma once

#include <string_view>
#include <vector>

#include "base/types.h"

namespace kesh {

struct HookRange {
    u32 mode = 0;
    u32 start = 0;
    u32 end = 0; // included
    bool armed = false;

    bool covers_access(u32 address, u32 size) const;

    // To be asked for every instruction in turn.
    bool follow_instruction(u32 pc);

    // True once, if the range is a trigger.
    bool fire();

    bool logs_to_trace() const { return mode > 1; }
};

// In the order of their numbers. A range whose line is missing or malformed is left out.
struct HookRangeTable {
    std::vector<HookRange> execute;
    std::vector<HookRange> read;
    std::vector<HookRange> write;
};

HookRangeTable trace_parse_hook_config(std::string_view text);

} // namespace kesh
