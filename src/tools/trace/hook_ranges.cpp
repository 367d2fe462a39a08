/*
 * Reads the watched ranges from the text of their file and answers whether one of them matches an
 * access or an instruction. A range keeps state between calls: follow_instruction sets `armed`,
 * and fire lowers the mode, which also decides the log that a line goes to. So both have to be
 * called on the stored range and not on a copy.
 */
#include "tools/trace/hook_ranges.h"

#include <optional>
#include <sstream>
#include <string>

#include "base/text.h"

namespace kesh {
namespace {

constexpr u32 mode_linear = 1;
constexpr u32 mode_trigger = 4;
constexpr int ranges_per_kind = 3;

std::optional<HookRange> find_range(std::string_view text, const std::string& name) {
    for (const std::string_view line : text_lines(text)) {
        std::istringstream words{std::string(line)};
        std::string first;
        HookRange range;
        if (words >> first >> std::hex >> range.mode >> range.start >> range.end && first == name)
            return range;
    }
    return {};
}

std::vector<HookRange> find_ranges(std::string_view text, const char* kind) {
    std::vector<HookRange> ranges;
    for (int number = 1; number <= ranges_per_kind; ++number) {
        if (const auto range = find_range(text, text_format("hook_%s%d", kind, number)))
            ranges.push_back(*range);
    }
    return ranges;
}

} // namespace

bool HookRange::covers_access(u32 address, u32 size) const {
    const auto overlaps_in = [&](u32 bits) {
        return ((address + size - 1) & bits) >= (start & bits) && (address & bits) <= (end & bits);
    };
    // An even mode compares offset and bank apart: 0x010100 to 0x0301FF takes in 0x020180 but not
    // 0x020300.
    return mode & mode_linear ? overlaps_in(~0U) : overlaps_in(0xFFFF) && overlaps_in(0xFFFF0000);
}

bool HookRange::follow_instruction(u32 pc) {
    if (!(mode & mode_linear))
        return pc >= start && pc <= end;
    const bool covered = armed || pc == start;
    // Cleared only after `covered` is known, so the instruction at the end is still reported.
    armed = covered && pc != end;
    return covered;
}

bool HookRange::fire() {
    // 6 / 4 is 1 and leaves mode 2, which can't fire again; 8 / 4 is 2, so 8 is no trigger.
    if (mode / mode_trigger != 1)
        return false;
    mode -= mode_trigger;
    return true;
}

HookRangeTable trace_parse_hook_config(std::string_view text) {
    return {find_ranges(text, "pc"), find_ranges(text, "rd"), find_ranges(text, "wr")};
}

} // namespace kesh
