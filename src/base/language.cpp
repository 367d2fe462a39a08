/*
 * Loading fills the translations and the list of their section names, and the other functions read
 * both. gui_language picks a section by its place in that list; until a file is loaded the list is
 * empty and the default texts are given.
 */
#include "base/language.h"

#include "base/ini.h"
#include "base/text.h"

namespace kesh {

namespace {

constexpr std::string_view language_name_key = "Menu Language";

Ini translations;
std::vector<std::string> languages;

// The conversions of a format with their flags and widths, run together.
std::string conversions(std::string_view format) {
    std::string result;
    std::size_t start = 0;
    while ((start = format.find('%', start)) != std::string_view::npos) {
        // Skips flags, width, precision and length to reach the type letter: "Slot %02d: %s" gives
        // "%02d%s".
        const std::size_t type = format.find_first_not_of("#-+ '.*$0123456789hlLjzt", start + 1);
        const std::string_view conversion =
            format.substr(start, type == std::string_view::npos ? type : type - start + 1);
        // This one takes no argument, so a translation may have more or fewer of them.
        if (conversion != "%%")
            result += conversion;
        start += conversion.size();
    }
    return result;
}

} // namespace

void gui_load_language_list(const Path& file) {
    const Result<std::string> text = file_read_text(file);
    translations = text ? Ini(*text) : Ini();
    // A file that exists but could not be read is not overwritten.
    if (translations.section_names().empty()) {
        translations.set("English", language_name_key, "&English menu");
        // Only a starting point for translators, so a read-only directory is no matter.
        if (text || !file_exists(file))
            static_cast<void>(file_replace(file, translations.text()));
    }
    languages = translations.section_names();
}

std::vector<std::string> gui_language_list() {
    std::vector<std::string> names;
    names.reserve(languages.size());
    for (const std::string& language : languages)
        names.push_back(
            translations.get(language, language_name_key).value_or("Undefined language"));
    return names;
}

std::string gui_translate(std::string_view key, std::string_view default_text) {
    // The cast makes a negative index huge, so one test refuses both ends.
    if (static_cast<std::size_t>(gui_language) >= languages.size())
        return std::string(default_text);
    return translations.get(languages[gui_language], key).value_or(std::string(default_text));
}

std::string gui_translate_format(const char* format, ...) {
    const std::string translated = gui_translate(format);
    // The arguments are read as the format says, so a translation with other conversions, or the
    // same ones in another order, would misread them.
    const bool fits = conversions(translated.c_str()) == conversions(format);

    std::va_list arguments;
    va_start(arguments, format);
    std::string text = text_format_list(fits ? translated.c_str() : format, arguments);
    va_end(arguments);
    return text;
}

} // namespace kesh
