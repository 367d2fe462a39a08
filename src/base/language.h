// Translations. The language file is an INI file with a section for each language, whose keys are
// English texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"

namespace kesh {

// An index into gui_language_list(). Any other value gives the default texts.
inline int gui_language = 0;

// Reads the file anew. One without any language is given English, where it can be written.
void gui_load_language_list(const Path& file);

// The name of each language in the Help menu.
std::vector<std::string> gui_language_list();

std::string gui_translate(std::string_view key, std::string_view default_text);

inline std::string gui_translate(std::string_view text) {
    return gui_translate(text, text);
}

// Translates a format, which is its own key, and then fills it in. A translation whose conversions
// aren't those of the format is passed over.
[[gnu::format(printf, 1, 2)]] std::string gui_translate_format(const char* format, ...);

} // namespace kesh
