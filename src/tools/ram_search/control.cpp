/*
 * Drives the search engine from the typed fields, the user's commands and the passing frames.
 * ramsearch_read_settings checks the fields and hands the numbers to the engine, and searches run
 * only while its last outcome was valid. Each ramsearch_update with the window open refreshes the
 * snapshots and, under autosearch, searches them. When the candidates run out, the user is told
 * and the search starts over.
 */
#include "tools/ram_search/control.h"

#include "base/text.h"
#include "host/host.h"
#include "machine/system.h"
#include "platform/audio/sound_output.h"
#include "tools/tools_hooks.h"

namespace kesh {
namespace {

constexpr u32 highest_address = 0x06040000;

// Run out of results in silence, as the user has asked.
bool autosearch_ignore = false;

// The picture can be redrawn while a box tells of the empty list, and that is an update too.
bool telling_of_no_results = false;

// The low bytes must give back the same number. In one byte 200 fits unsigned, but signed it comes
// back as -56 and is refused.
bool fits(s32 value, u32 byte_count, bool is_signed) {
    return static_cast<s32>(value_extend(value, byte_count, is_signed)) == value;
}

// The width of what is compared.
u32 compared_bytes() {
    // These widths must agree with those in the engine's Comparison, which extends the accepted
    // numbers by its own.
    switch (ramsearch_compare_kind) {
    case SearchKind::address: return sizeof(u32);
    case SearchKind::changes: return sizeof(u16);
    default: return value_byte_count(ramsearch_data_size);
    }
}

std::optional<s32> read_compare_value() {
    std::optional<s32> value;
    bool is_signed = false;
    switch (ramsearch_compare_kind) {
    // This kind uses no field, so it can't fail.
    case SearchKind::previous: return 0;
    case SearchKind::address:
        value = ramsearch_read_input(ramsearch_fields.address);
        // The cast makes a negative number huge, so the one comparison refuses it too.
        return value && static_cast<u32>(*value) <= highest_address ? value : std::nullopt;
    case SearchKind::changes: value = ramsearch_read_input(ramsearch_fields.changes); break;
    case SearchKind::value:
        value = ramsearch_read_input(ramsearch_fields.value);
        is_signed = ramsearch_data_type == DataType::signed_int;
        break;
    }
    return value && fits(*value, compared_bytes(), is_signed) ? value : std::nullopt;
}

std::optional<s32> read_parameter() {
    // The operators that take no parameter keep this 0, which fits every width.
    std::optional<s32> parameter = 0;
    if (ramsearch_operator == SearchOperator::modulo) {
        parameter = ramsearch_read_input(ramsearch_fields.modulo);
        if (parameter == 0)
            return std::nullopt;
    } else if (ramsearch_operator == SearchOperator::different_by) {
        parameter = ramsearch_read_input(ramsearch_fields.different_by);
        // The engine tests the difference both ways, so -5 means the same as 5. Negating in 64
        // bits avoids the overflow at the lowest s32.
        if (parameter && *parameter < 0)
            parameter = static_cast<s32>(-s64{*parameter});
    }
    return parameter && fits(*parameter, compared_bytes(), false) ? parameter : std::nullopt;
}

bool have_settings() {
    // Fields that were valid are not read again here, so a change to them counts only after
    // another ramsearch_read_settings or once the flag is cleared.
    return ramsearch_settings_valid || ramsearch_read_settings();
}

Answer tell_of_no_results(const char* text, const char* caption, MessageButtons buttons,
                          Answer preferred) {
    // The box holds the frames up, and the sound would repeat its last stretch meanwhile.
    sound_clear_buffer();
    telling_of_no_results = true;
    tools_hooks.search_changed();
    const Answer answer =
        host().dialogs.ask(text, caption, MessageIcon::information, buttons, preferred);
    telling_of_no_results = false;
    return answer;
}

void restart_autosearch() {
    if (!autosearch_ignore) {
        const Answer answer = tell_of_no_results(
            "Choosing Retry will reset the search once and continue autosearching.\n"
            "Choose Ignore will reset the search whenever necessary and continue autosearching.\n"
            "Choosing Abort will reset the search once and stop autosearching.",
            "Autosearch - out of results.", MessageButtons::abort_retry_ignore, Answer::retry);
        autosearch_ignore = answer == Answer::ignore;
        ramsearch_autosearch = answer == Answer::ignore || answer == Answer::retry;
    }
    // Every answer leads to this reset. Abort differs in leaving autosearch off, and Ignore in
    // skipping the question from then on.
    ramsearch_reset();
}

void update_search() {
    if (ramsearch_autosearch && ramsearch_item_count() == 0) {
        // Without a running game a reset finds no candidates, so the question would come back at
        // every update.
        if (system_mode && !telling_of_no_results)
            restart_autosearch();
        return;
    }
    // The snapshots come first, so that the search sees this frame's values. The search then asks
    // for them to become the previous ones at the next update.
    ramsearch_update_snapshots();
    if (ramsearch_autosearch && have_settings())
        ramsearch_search();
}

} // namespace

std::optional<s32> ramsearch_read_input(std::string_view text) {
    const std::string lower = text_lower(text_trim(text));
    text = lower;
    const auto skip = [&text](std::string_view prefix) {
        const bool found = text.starts_with(prefix);
        if (found)
            text.remove_prefix(prefix.size());
        return found;
    };

    bool negative = false;
    // "-$1o" is negative, then hexadecimal, and its "1o" reads as 0x10, which gives -16. Two
    // minuses cancel out.
    while (skip("-"))
        negative = !negative;
    skip("+");
    // "ox" is accepted because the letter O stands for a zero in the digits as well.
    const bool marked = skip("0x") || skip("ox");
    const bool hex = skip("$") || marked || text.find_first_of("abcdef") != text.npos;

    const std::optional<u32> value = value_scan(text, hex ? 16 : 10);
    if (!value)
        return std::nullopt;
    // Negating the unsigned number wraps instead of overflowing, so 0x80000000 is allowed.
    return static_cast<s32>(negative ? -*value : *value);
}

bool ramsearch_read_settings() {
    const std::optional<s32> value = read_compare_value();
    const std::optional<s32> parameter = read_parameter();
    ramsearch_settings_valid = value && parameter;
    // Both numbers are taken or neither: after a failure the engine keeps its earlier pair.
    if (value && parameter) {
        ramsearch_compare_value = *value;
        ramsearch_parameter = *parameter;
    }
    return ramsearch_settings_valid;
}

void ramsearch_open() {
    // This must be set before ramsearch_catch_up, whose reset finds candidates only with the
    // window open. If candidates are left from before, the copy flag makes their last seen values
    // the previous ones.
    ramsearch_window_open = true;
    ramsearch_copy_previous = true;
    ramsearch_catch_up();
    ramsearch_read_settings();
}

void ramsearch_catch_up() {
    if (ramsearch_item_count() > 0)
        ramsearch_update_snapshots();
    else
        ramsearch_reset();
    tools_hooks.search_changed();
}

void ramsearch_run_search() {
    sound_clear_buffer();
    if (!have_settings()) {
        ramsearch_autosearch = false;
        host().dialogs.tell("Invalid or out-of-bound entered value.", "Error", MessageIcon::error);
    } else {
        if (ramsearch_item_count() > 0) {
            // The undo copy must be taken before the search cuts the regions. ramsearch_search
            // drops the undo again if no candidate went.
            ramsearch_save_undo();
            ramsearch_search();
        }
        if (ramsearch_item_count() == 0) {
            tell_of_no_results("Resetting search.", "Out of results.", MessageButtons::ok,
                               Answer::ok);
            // This reset leaves the undo copy alone, so the search that emptied the list can still
            // be undone.
            ramsearch_reset_no_undo();
        }
    }
    tools_hooks.search_changed();
}

void ramsearch_run_reset() {
    const u32 count_before = ramsearch_item_count();
    ramsearch_save_undo();
    ramsearch_reset_no_undo();
    // An equal count means that the reset brought no candidates back, so there is nothing to undo.
    if (ramsearch_item_count() == count_before)
        ramsearch_undo_state = SearchUndo::none;
    tools_hooks.search_changed();
}

void ramsearch_set_autosearch(bool on) {
    // Autosearch goes on before the first search, which switches it off again if the fields are
    // invalid.
    ramsearch_autosearch = on;
    autosearch_ignore = false;
    if (on)
        ramsearch_run_search();
}

// While the window is closed the snapshots stand still, so an autosearch could only repeat its last
// step, and a reset would find no candidates and ask again after every frame: it waits instead.
void ramsearch_update() {
    if (ramsearch_window_open)
        update_search();
    tools_hooks.memory_changed();
}

std::string ramsearch_title(int percent) {
    const u32 items = ramsearch_item_count();
    const u32 regions = ramsearch_region_count();
    if (items == 0)
        return " RAM Search";
    // A percentage replaces the window's name: 40 with one item in one region gives " 40% ... 1
    // Possibility (1 Region)".
    return (percent > 0 ? text_format(" %d%% ... ", percent) : " RAM Search - ") +
           text_format("%u Possibilit%s (%u Region%s)", items, items == 1 ? "y" : "ies", regions,
                       regions == 1 ? "" : "s");
}

} // namespace kesh
