// Texts on their way to and from widgets.
#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "base/language.h"

namespace kesh {

inline QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString qt_translate(std::string_view key, std::string_view default_text) {
    return qt_text(gui_translate(key, default_text));
}

inline QString qt_translate(std::string_view text) {
    return qt_translate(text, text);
}

} // namespace kesh
