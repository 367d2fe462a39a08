/*
 * Turns typed text into entries of the watch list. An edit parses its numbers first, and text that
 * is no number brings up a box and counts as 0. It then follows one of three paths: a length, else
 * a step, else a single address. The first invalid address ends a run, and the watches made before
 * it stay.
 */
#include "tools/ram_watch/edit.h"

#include <algorithm>

#include "base/text.h"
#include "host/host.h"
#include "tools/memory_access.h"

namespace kesh {
namespace {

void complain(const std::string& text) {
    host().dialogs.tell(text, "ERROR", MessageIcon::error);
}

// Only the last `length` characters count.
u32 ramwatch_parse_number(std::string_view text, std::size_t length, int base) {
    // The cut is made from the front: with a length of 4, 12345 is read as 2345.
    text.remove_prefix(text.size() - std::min(text.size(), length));
    if (text.empty())
        return 0;
    const std::optional<u32> number = value_scan(text, base);
    if (!number)
        complain("Could not recognize input as a number: \"" + std::string(text) + '"');
    return number.value_or(0);
}

s32 parse_decimal(std::string_view text) {
    // Four decimal characters give 9999 at most, so the product of number and step below fits in
    // 32 bits.
    return static_cast<s32>(ramwatch_parse_number(text, 4, 10));
}

// Never ends within a character of UTF-8.
std::string_view first_characters(std::string_view text, int count) {
    // The count falls at the first byte of a character only. With a count of 2, "aéb" is cut
    // before the b, after three bytes.
    const auto end = std::ranges::find_if(
        text, [&count](char byte) { return (byte & 0xC0) != 0x80 && count-- == 0; });
    return {text.begin(), end};
}

} // namespace

bool ramwatch_apply_edit(std::size_t index, const WatchEdit& edit) {
    // Confirming counts as a change of the list, also when nothing could be added.
    ramwatch_changed = true;
    if (!edit.size || !edit.type) {
        complain(std::string("Error:") + (edit.size ? "" : " Size must be specified.") +
                 (edit.type ? "" : " Type must be specified."));
        return false;
    }
    const u32 base = ramwatch_parse_number(edit.address, 8, 16);
    const s32 length = parse_decimal(edit.length);
    const s32 offset = parse_decimal(edit.offset);
    const s32 step = parse_decimal(edit.step);
    const s32 step_count = parse_decimal(edit.step_count);

    // A duplicate and a full list are passed over in silence.
    const auto ramwatch_add_checked = [&](u32 address, const std::string& suffix) {
        if (!ramsearch_is_valid_address(address))
            return false;
        // The index moves on with each watch, so a run overwrites the entries after the first one
        // too, and appends once it is past the end.
        ramwatch_insert(index++, {ramsearch_normalise_address(address), *edit.size, *edit.type,
                                  edit.note + suffix});
        return true;
    };

    if (length != 0) {
        // A length of 8 with words gives watches at base, +2, +4 and +6. The typed offset plays no
        // part here.
        for (s32 at = 0; at < length; at += value_byte_count(*edit.size)) {
            if (!ramwatch_add_checked(base + at, text_format(" [%d]", at))) {
                complain(text_format("Invalid Address: %X (%#X in range)", base + at, at));
                break;
            }
        }
    } else if (step != 0) {
        for (s32 number = 0; number < step_count; ++number) {
            // Base FF0000, offset 4 and step 10 give FF0004, FF000E, FF0018 and so on, since the
            // step is decimal.
            const u32 address = base + offset + number * step;
            if (!ramwatch_add_checked(address, text_format(" [step %d]", number))) {
                complain(text_format("Invalid Address: %X (step number %d)", address, number));
                break;
            }
        }
    } else if (!ramwatch_add_checked(base + offset, "")) {
        complain(text_format("Invalid Address: %X", base + offset));
    }
    return true;
}

bool ramwatch_add_with_name(RamWatchEntry entry, const WatchNameQuestion& ask_name) {
    if (ramwatch_is_duplicate(entry))
        return false;
    const std::optional<std::string> name = ask_name();
    if (!name)
        return false;
    entry.note = first_characters(*name, ramwatch_note_limit);
    // A full list is noticed only here, after the question, and gives false as well.
    return ramwatch_append(std::move(entry));
}

} // namespace kesh
