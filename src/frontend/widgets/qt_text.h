// Texts on their way to and from widgets.
#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "base/language.h"

namespace kesh {

inline QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The name of a local file as the system has it, from the URL that a drop brings. Qt's own text of
// it would lose any byte of the name that isn't part of UTF-8.
inline std::string qt_local_file(const QUrl& url) {
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return (url.host().isEmpty() ? path : "//" + url.host().toUtf8() + path).toStdString();
}

// And the URL of a local file.
inline QUrl qt_file_url(std::string_view name) {
    return QUrl::fromEncoded(
        "file://" +
        QByteArray(name.data(), static_cast<qsizetype>(name.size())).toPercentEncoding("/"));
}

inline QString qt_translate(std::string_view key, std::string_view default_text) {
    return qt_text(gui_translate(key, default_text));
}

inline QString qt_translate(std::string_view text) {
    return qt_translate(text, text);
}

} // namespace kesh
