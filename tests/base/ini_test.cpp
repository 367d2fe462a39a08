/*
 * Checks the reading and writing of INI text and the menu translations stored in that format.
 * Edits by hand must survive: setting a value changes or adds its own line and leaves comments,
 * blank lines and unknown keys alone. Translations are picked by the index in gui_language, and
 * the caller's own text serves when no translation can be used.
 */
#include <gmock/gmock.h>

#include "base/ini.h"
#include "base/language.h"
#include "support/files.h"

namespace kesh {
namespace {

using testing::ElementsAre;

TEST(Ini, ReadsHandEditedFiles) {
    const Ini ini("\xEF\xBB\xBF[General]\r\n"
                  "  rom PATH = \" a=b \"\r\n"
                  ";Skip=3\n"
                  "Skip=-1 frames\n"
                  "Skip=5\n"
                  "Rate=fast\n"
                  "Huge=99999999999");
    // The line is split at its first equals sign, and the quotes keep the outer spaces. Of the two
    // Skip lines the first counts, up to where its number ends, and a number too large becomes the
    // highest int.
    EXPECT_EQ(ini.get("general", "Rom path"), " a=b ");
    EXPECT_EQ(ini.get_int("General", "Skip"), -1);
    EXPECT_EQ(ini.get_int("General", "Rate"), 0);
    EXPECT_EQ(ini.get_int("General", "Huge"), 0x7FFFFFFF);
    EXPECT_EQ(ini.get_int("General", "Missing"), std::nullopt);
    EXPECT_EQ(ini.get("Sound", "Rate"), std::nullopt);
}

TEST(Ini, ChangesOnlyWhatIsSet) {
    Ini ini("; mine\n[A]\nunknown = 1\nx=1\n\n[B]\n");
    ini.set("a", "x", "2");
    // A line break in a value becomes a space, or the rest would be read as a key of its own.
    ini.set("A", "y", "two\nlines=1");
    ini.set("C", "z", " padded");
    EXPECT_EQ(ini.text(),
              "; mine\n[A]\nunknown = 1\nx=2\ny=two lines=1\n\n[B]\n[C]\nz=\" padded\"\n");
}

TEST(Language, AMissingFileIsGivenEnglish) {
    const test::ScratchDirectory directory;
    gui_load_language_list(directory / "language.dat");
    EXPECT_THAT(gui_language_list(), ElementsAre("&English menu"));
    EXPECT_EQ(test::text_contents(directory / "language.dat"),
              "[English]\nMenu Language=&English menu\n");
}

TEST(Language, ATranslatedFormatMustKeepItsConversions) {
    const test::ScratchDirectory directory;
    gui_load_language_list(directory.write("language.dat", "[English]\n[Deutsch]\n"
                                                           "Menu Language=&Deutsch\n"
                                                           "File=&Datei\n"
                                                           "a %d=100%% gut %d\n"
                                                           "b %d=%s\n"
                                                           "c %d=%d%n\n"
                                                           "d %d=%*d\n"));
    EXPECT_THAT(gui_language_list(), ElementsAre("Undefined language", "&Deutsch"));
    gui_language = 1;
    EXPECT_EQ(gui_translate("File", "&File"), "&Datei");
    // Only this format is used, since %% takes no argument. The others would misread the one int
    // passed: %s as a pointer, %n as a place to write to, and %*d by taking a second argument.
    EXPECT_EQ(gui_translate_format("a %d", 7), "100% gut 7");
    EXPECT_EQ(gui_translate_format("b %d", 7), "b 7");
    EXPECT_EQ(gui_translate_format("c %d", 7), "c 7");
    EXPECT_EQ(gui_translate_format("d %d", 7), "d 7");
    gui_language = -1;
    EXPECT_EQ(gui_translate("File", "&File"), "&File");
}

} // namespace
} // namespace kesh
