// The RAM search as the user drives it: typed numbers, the commands, and the search after every
// frame. The window only shows this.
#pragma once

#include "tools/ram_search/engine.h"

namespace kesh {

// What stands in the window's fields.
struct RamSearchFields {
    std::string value;
    std::string address;
    std::string changes;
    std::string different_by;
    std::string modulo;
};

inline RamSearchFields ramsearch_fields;

// The outcome of the last ramsearch_read_settings.
inline bool ramsearch_settings_valid = false;

inline bool ramsearch_autosearch = false;

// Decimal, unless "$", "0x" or a letter makes it hexadecimal. Each leading minus flips the sign.
std::optional<s32> ramsearch_read_input(std::string_view text);

// Sets the compare value and the parameter from the fields that the kind and the operator use.
bool ramsearch_read_settings();

void ramsearch_open();

// Brings the candidates up to date after time that the search has not seen, or finds some.
void ramsearch_catch_up();

// The commands. Switching autosearch on searches at once.
void ramsearch_run_search();
void ramsearch_run_reset();
void ramsearch_set_autosearch(bool on);

// After a frame, a redraw or a loaded state. It updates all the RAM tools that are open.
void ramsearch_update();

// With a percentage above 0, the title for work in progress.
std::string ramsearch_title(int percent = 0);

} // namespace kesh
