#include <gtest/gtest.h>

#include "base/text.h"

namespace kesh {
namespace {

TEST(TextPrintable, EscapesWhatCouldActOnATerminalAndKeepsTheRest) {
    const struct {
        std::string_view text, kept, shown;
    } cases[] = {
        {"Kesh Movie v1", "", "Kesh Movie v1"},
        {"C:\\games\\sonic.bin", "", "C:\\games\\sonic.bin"},
        {"\x1B]0;owned\x07\x1B[2J", "", "\\x1B]0;owned\\x07\\x1B[2J"},
        {"a\nb\rc\td", "", "a\\nb\\rc\\td"},
        {"a\nb\rc\td", "\n\t", "a\nb\\rc\td"},
        {std::string_view("\0\x7F", 2), "", "\\x00\\x7F"},
        // Letters of other alphabets stay, as do signs beyond the first plane.
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE", "",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE"},
        // U+009B, which some terminals take for the start of a command.
        {"\xC2\x9B"
         "2J \xC2\xA0",
         "",
         "\\xC2\\x9B"
         "2J \xC2\xA0"},
        // Bytes that are no UTF-8: a Latin-1 letter, a lone continuation, a sequence cut short, a
        // form too long, a surrogate and a sign past U+10FFFF.
        {"caf\xE9", "", "caf\\xE9"},
        {"\x80", "", "\\x80"},
        {"\xE2\x82", "", "\\xE2\\x82"},
        {"\xC0\xAF \xE0\x80\xAF", "", "\\xC0\\xAF \\xE0\\x80\\xAF"},
        {"\xED\xA0\x80", "", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "", "\\xF4\\x90\\x80\\x80"},
    };
    for (const auto& [text, kept, shown] : cases)
        EXPECT_EQ(text_printable(text, kept), shown) << text;
}

} // namespace
} // namespace kesh
