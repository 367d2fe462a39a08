// What scripts learn from the user, and what they show and ask.
#include <gmock/gmock.h>

#include "platform/video/osd.h"
#include "support/script_rig.h"

namespace kesh::test {
namespace {

using testing::ElementsAre;

const std::string finished = "script finished running\n";

class ScriptUser : public testing::Test, public ScriptRig {
protected:
    ScriptUser() { open_game("game.bin", idle_rom()); }
};

TEST_F(ScriptUser, KeysAndTheMouseAreReportedByName) {
    // Nine keys are held and one is only locked, yet eight names are expected: some keys are not
    // reported.
    for (const u32 key : {0x01, 0x14, 0x37, 0x51, 0x5B, 0x69, 0x6B, 0x87, 0xDE})
        set_key(key, true);
    host.input.state.locked_keys[0x90] = true;
    hold_pad_keys({PadButton::start});
    // The picture is twice its size, with 16 rows of the window above it.
    host.display.mouse = {-5, 16 + 201};

    // Only entries that are exactly true are collected, which leaves the mouse position out, and
    // they are sorted because pairs has no fixed order. The mouse is halved towards zero: -5 gives
    // -2, and 201 below the border gives 100.
    EXPECT_EQ(
        run(R"(local state, names = input.get(), {}
                     for name, value in pairs(state) do
                         if value == true then names[#names + 1] = name end
                     end
                     table.sort(names)
                     print(table.concat(names, " "), state.xmouse, state.ymouse)
                     print(joypad.peekdown(), joypad.peek().start, joypad.peekup().A, joypad.getdown()))"),
        "7 F24 Q leftclick numlock numpad+ numpad9 quote -2 100\n{start=true} true false {}\n" +
            finished);
}

TEST_F(ScriptUser, QuestionsGiveTheirAnswersAsText) {
    // Two answers serve three questions: the second one is shown too, but returns ok without
    // taking an answer from the list.
    host.dialogs.answers = {Answer::no, Answer::retry};
    EXPECT_EQ(run("print(input.popup({1}), gui.popup(2, 3), gui.popup('3', 'AbortRetryIgnore'))"),
              "no ok retry\n" + finished);
    EXPECT_THAT(host.dialogs.messages, ElementsAre("{1}", "2", "3"));

    EXPECT_EQ(run("print(input.prompt())"), "nil\n" + finished);
    // Echoes what the prompt was given. Numbers in place of the two texts leave them empty, and a
    // length that isn't a number becomes 100, so the second call gives just "100". A length of 0
    // is raised to 1.
    script_hooks.prompt = [](int, const ScriptPrompt& prompt) {
        return std::optional(prompt.message + prompt.initial + std::to_string(prompt.max_length));
    };
    EXPECT_EQ(
        run("print(input.prompt('a', 'b', 7), input.prompt(1, 2, '3'), input.prompt('', '', 0))"),
        "ab7 100 1\n" + finished);
}

TEST_F(ScriptUser, MessagesAndPrintingUseTheScriptsOwnTostring) {
    // The replacement returns the length, so 'a' and 'bc' print as 1 and 2, and the message reads
    // 3 and 0.
    EXPECT_EQ(
        run("function tostring(value) return #value end print('a', 'bc') emu.message('def', '')"),
        "1 2\n" + finished);
    EXPECT_EQ(osd_message(), "3 0");
}

} // namespace
} // namespace kesh::test
