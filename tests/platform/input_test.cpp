/*
 * Feeds made-up keyboard, joystick and key press data to the input code, and checks the pad words,
 * the posted commands and the stored hotkeys that come out. Most tests change host.input or the
 * hotkey table, poll once and compare. Held keys and key presses are separate inputs: a press
 * arrives as an entry in host.input.presses, while the state only says what is down, so several
 * tests set both to show that one key acts once. The order of polls matters throughout, because a
 * key counts as newly pressed only against the poll before.
 */
#include <gmock/gmock.h>

#include "machine/frame.h"
#include "platform/command_queue.h"
#include "platform/input/autofire.h"
#include "platform/input/hotkey_settings.h"
#include "platform/input/input.h"
#include "platform/input/key_wait.h"
#include "platform/input/pads.h"
#include "platform/input/virtual_keys.h"
#include "support/platform_rig.h"

namespace kesh {
namespace {

using enum PadButton;
using test::button_bits;
using test::Override;
using testing::ElementsAre;
using testing::IsEmpty;

// A name that is not in the table gives the table's size, which at() in key_of() then rejects.
std::size_t row_of(std::string_view name) {
    return std::ranges::find(hotkey_table, name, &HotkeyBinding::name) - hotkey_table.begin();
}

KeyBinding& key_of(std::string_view name) {
    return hotkey_table.at(row_of(name)).key;
}

class Input : public testing::Test, public test::PlatformRig {
protected:
    // An absent joystick has no control down whatever its fields say, so the first one is marked
    // present for all tests here.
    Input() { stick.present = true; }

    // Polls once and empties the command queue, so that commands left over from one poll cannot
    // show up in the next result.
    std::vector<CommandId> polled() {
        input_poll();
        std::vector<CommandId> posted;
        while (const std::optional<CommandId> command = command_take())
            posted.push_back(*command);
        return posted;
    }

    // Each call is one pad update. What it returns can depend on the calls before it, since
    // opposite directions and autofire keep a memory.
    u16 pad_with(std::initializer_list<PadButton> keys) {
        hold_pad_keys(keys);
        input_update_pads();
        return io_pad(0).held;
    }

    InputState& state = host.input.state;
    // Bound through state, so it has to be declared after it.
    JoystickState& stick = state.joysticks[0];
    Override<ControllerBlock> controllers{io_controllers, {}};
};

// Codes below 0x100 are keyboard scan codes. A joystick code has the stick's number in bits 8 to
// 11 and the control in the low byte: 0x102F is the first stick's control 0x2F, button 32, as the
// buttons start at 0x10. The second stick is also known without the 0x1000, so 0x0101 and 0x1101
// share a name, while 0x100 stays a bare number.
TEST(KeyCodes, HaveNames) {
    for (const auto& [code, name] : std::initializer_list<std::pair<KeyCode, std::string>>{
             {0, "None"},
             {14, "Backspace"},
             {28, "Enter"},
             {40, "'\""},
             {54, "RShift"},
             {70, "ScrollLock"},
             {83, "Numpad."},
             {84, "0x54"},
             {151, "Unlabeled"},
             {211, "Delete"},
             {237, "MediaSelect"},
             {256, "0x100"},
             {0x1101, "Pad2Up"},
             {0x0101, "Pad2Up"},
             {0x100A, "Pad1ZLeft"},
             {0x102F, "Pad1Button32"},
             {0x10A3, "Pad1Povhat3Down"},
         })
        EXPECT_EQ(input_scancode_name(code), name);

    for (const auto& [key, name] :
         std::initializer_list<std::pair<u32, std::string>>{{36, "Home"},
                                                            {47, "Help"},
                                                            {93, "Apps"},
                                                            {94, "0x5E"},
                                                            {111, "Numpad/"},
                                                            {135, "F24"},
                                                            {192, "`~"},
                                                            {223, "OEM_8"}})
        EXPECT_EQ(input_vkey_name(key), name);
}

TEST_F(Input, JoystickControlsAreDownBeyondTheirLimits) {
    // Scans the whole joystick range, so that a control answering to one code too many fails the
    // test as well.
    const auto down_codes = [&] {
        std::vector<KeyCode> codes;
        for (KeyCode code = 0x1000; code < 0x2000; ++code) {
            if (input_key_code_down(state, code))
                codes.push_back(code);
        }
        return codes;
    };
    // These values lie exactly on the limits and do not count yet. One step further each of them
    // does: Y below -500, X above 500, Z below 16383 and X rotation above 49151.
    stick.y = -500;
    stick.x = 500;
    stick.z = 16383;
    stick.x_rotation = 49151;
    EXPECT_THAT(down_codes(), IsEmpty());

    --stick.y;
    ++stick.x;
    --stick.z;
    ++stick.x_rotation;
    // Button index 31 is code 0x1010 + 31 = 0x102F. Hats give hundredths of a degree: 31500 is up
    // and left together, 18000 is down, and -1 is centred. Each hat direction answers to two codes
    // 0x40 apart, such as 0x1081 and 0x10C1.
    stick.buttons.set(31);
    stick.hats = {31500, 18000, -1, -1};
    EXPECT_THAT(down_codes(), ElementsAre(0x1001, 0x1004, 0x1006, 0x1009, 0x102F, 0x1081, 0x1084,
                                          0x1093, 0x10C1, 0x10C4, 0x10D3));

    stick.present = false;
    EXPECT_THAT(down_codes(), IsEmpty());
}

// The direction that joins a held one replaces it, and keeps winning while both stay down: Right
// still beats Left when Down joins Up. Two that go down in the same update have no later one, so
// neither counts, and the repeated last call shows that the tie is not broken by holding on.
TEST_F(Input, TheLaterOfTwoOppositeDirectionsWins) {
    EXPECT_EQ(pad_with({left}), button_bits({left}));
    EXPECT_EQ(pad_with({left, right, up}), button_bits({right, up}));
    EXPECT_EQ(pad_with({left, right, up, down}), button_bits({right, down}));
    EXPECT_EQ(pad_with({left}), button_bits({left}));
    EXPECT_EQ(pad_with({}), 0);
    EXPECT_EQ(pad_with({left, right}), 0);
    EXPECT_EQ(pad_with({left, right}), 0);

    const Override both(input_left_right_enabled, true);
    EXPECT_EQ(pad_with({left, right}), button_bits({left, right}));
}

TEST_F(Input, PadsHaveOnlyTheButtonsOfTheirType) {
    const Override binding(input_pad_bindings[3], {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    hold_pad_keys({c}, 1);
    hold_pad_keys({start}, 3);
    hold_pad_keys({a, mode});
    // Pressed buttons are 0 bits, hence the complement. What remains is A of pad 0 (0x10) and C of
    // pad 1 (0x4000'0000). Mode of pad 0 is dropped because its type lacks the button, and Start
    // of pad 3 because that pad is not read without the adapter. The plain key word knows no types
    // and has all four.
    EXPECT_EQ(~input_update_pads(), 0x00'4000'0010);
    EXPECT_EQ(~input_read_keys_word(), 0x08'4080'0010);

    // Now the type covers both: Mode adds 0x8'0000'0000 and Start of pad 3 adds 0x80'0000, which
    // makes the same word as the plain keys.
    io_pad(0).type = pad_type_six_button | pad_type_teamplayer;
    EXPECT_EQ(~input_update_pads(), 0x08'4080'0010);
}

TEST_F(Input, OverridesMergeAndLastForOneFrame) {
    constexpr InputWord bit_a = 0x10, bit_b = 0x20, bit_c = 0x40;
    // The second argument picks the bits to override and the first gives their values, with 0 for
    // pressed. This presses B and C. The hook then releases A and C, and for C the later call
    // wins. With A and Start held on the keys, B and Start are left, 0x20 + 0x80 = 0xA0.
    input_set_override(0, bit_b | bit_c);
    platform_hooks.before_emulation = [] { input_set_override(input_all_bits, bit_a | bit_c); };
    EXPECT_EQ(pad_with({a, start}), button_bits({b, start}));
    EXPECT_EQ(~input_last_word, 0xA0);

    // With the hook emptied, no override is given for this update, so the keys alone decide again.
    platform_hooks.before_emulation = [] {};
    EXPECT_EQ(pad_with({a}), button_bits({a}));
}

// Without the adapter nothing reads pad 1-B, which keeps its words from frame to frame.
TEST_F(Input, WhatAnOverrideGivesAPadThatIsNotReadLastsForItsFrame) {
    constexpr InputWord bit_1b_up = 0x100;
    io_pad(2).held = button_bits({b});
    input_set_override(0, bit_1b_up);
    input_update_pads();
    EXPECT_EQ(io_pad(2).held, button_bits({up, b}));
    // The overridden Up must be taken out again here, as no reading of the pad replaces the word.
    // B was there before the override and stays.
    input_update_pads();
    EXPECT_EQ(io_pad(2).held, button_bits({b}));

    // Words given since, as by a state, stay.
    input_set_override(0, bit_1b_up);
    input_update_pads();
    // This word is newer than the one kept from before the override, so putting the old B back
    // would undo it.
    io_pad(2).held = button_bits({c});
    input_update_pads();
    EXPECT_EQ(io_pad(2).held, button_bits({c}));
}

TEST_F(Input, AutofireAndAutoholdAreSwitchedWithTheirModifiers) {
    // Autofire follows the frame count less the lag count and presses while that is odd. It starts
    // at 7 - 0 = 7, so A begins pressed.
    const Override frames(video_frame_count, 7);
    const Override lag(video_lag_count_total, 0);
    key_of("Auto-Fire Modifier").virtual_key = 'F';
    key_of("Auto-Hold Modifier").virtual_key = 'H';
    // Lets everything go again with a poll of its own, so that the next tap is a new press and
    // switches the buttons once more.
    const auto tap_with = [&](u32 hotkey, std::initializer_list<PadButton> buttons) {
        for (const bool down : {true, false}) {
            set_key(hotkey, down);
            hold_pad_keys(down ? button_bits(buttons) : 0);
            input_poll();
            input_poll_pad_edges();
        }
    };
    const auto next_frame = [&](bool lagged) {
        ++video_frame_count;
        video_lag_count_total += lagged;
        return pad_with({});
    };

    tap_with('F', {a});
    tap_with('H', {b, c});
    // C is both autoheld and held on the pad, and the two cancel out, which leaves the autofired A
    // and the autoheld B.
    EXPECT_EQ(pad_with({c}), button_bits({a, b}));
    EXPECT_EQ(next_frame(false), button_bits({b, c}));
    // A lag frame does not move autofire on: 9 - 1 is 8 as before, so A stays released. The next
    // frame gives 10 - 1 = 9 and presses it.
    EXPECT_EQ(next_frame(true), button_bits({b, c}));
    EXPECT_EQ(next_frame(false), button_bits({a, b, c}));

    // A second tap switches A and C off. B goes from autohold to autofire, so it is pressed at 9
    // and released at 10, where an autohold would have kept it down.
    tap_with('F', {a, b});
    tap_with('H', {c});
    EXPECT_EQ(pad_with({}), button_bits({b}));
    EXPECT_EQ(next_frame(false), 0);

    // This key clears what is left. The next count is 12 - 1 = 11, which is odd, so B would
    // otherwise be pressed.
    tap_with(vkey_grave, {});
    EXPECT_EQ(next_frame(false), 0);
}

TEST_F(Input, KeyPressesPostTheirCommandsOnce) {
    // The key is also down in the polled state, yet its command may come only from the press below
    // and not a second time from polling.
    set_key('1', true);
    host.input.presses = {{.virtual_key = '1'},
                          {.virtual_key = '0', .modifiers = modifier_shift},
                          {.virtual_key = '1', .modifiers = modifier_ctrl | modifier_shift},
                          {.virtual_key = '1', .modifiers = modifier_alt},
                          {.virtual_key = vkey_f(4), .repeat = true},
                          {.virtual_key = vkey_tab}};
    EXPECT_THAT(polled(), ElementsAre(CommandId::load_slot_first, CommandId::save_slot_last,
                                      CommandId::toggle_track_1, CommandId::frame_skip_up));
}

// A window can have the keys without counting as active. With background input, the key that it
// held is no second press: Escape paused and resumed at once.
TEST_F(Input, APressAtTheWindowPostsOnceInTheBackground) {
    const Override background(gui_background_input, true);
    for (const bool active : {true, false}) {
        host.display.is_active = active;
        set_key(vkey_escape, true);
        host.input.presses = {{.virtual_key = vkey_escape}};
        EXPECT_THAT(polled(), ElementsAre(CommandId::pause));
        set_key(vkey_escape, false);
        EXPECT_THAT(polled(), IsEmpty());
    }
    // The display is still inactive from the last round and no press is queued, so the command can
    // only come from the key's state.
    set_key(vkey_escape, true);
    EXPECT_THAT(polled(), ElementsAre(CommandId::pause));
}

TEST_F(Input, OtherBindingsAreFoundByPolling) {
    key_of("Ram Watch") = {.key_code = 0x1010};
    key_of("Ram Search") = {.modifiers = modifier_win, .virtual_key = 'R'};
    // Both hotkeys switch the framerate with the same button, and one push must post a single
    // command.
    key_of("Show Framerate") = key_of("Show Framerate On/Off") = {.key_code = 0x1011};

    stick.buttons = 0b11;
    set_key(vkey_shift, true);
    set_key(vkey_right_win, true);
    set_key('R', true);
    EXPECT_THAT(polled(), ElementsAre(CommandId::toggle_fps, CommandId::ram_watch));
    // Modifiers have to match exactly, so the extra Shift held Win R back. Letting Shift go
    // completes the binding while R is already down, and this posts the command once.
    set_key(vkey_shift, false);
    EXPECT_THAT(polled(), ElementsAre(CommandId::ram_search));
    EXPECT_THAT(polled(), IsEmpty());

    // In the background no presses arrive.
    const Override background(gui_background_input, true);
    host.display.is_active = false;
    state.virtual_keys.reset();
    set_key(vkey_f(5), true);
    EXPECT_THAT(polled(), ElementsAre(CommandId::quick_save));
}

TEST_F(Input, HotkeysSurviveTheConfigurationFile) {
    key_of("Get Help") = {modifier_alt | modifier_win, 'Q', 0x1182};
    key_of("Open ROM") = {};
    key_of("Show Framerate") = {modifier_ctrl, vkey_f(10)};
    key_of("Fast Forward") = {0, vkey_tab, 0xFFFFFFFF};
    const HotkeyTable edited = hotkey_table;
    Ini config;
    input_write_hotkeys(config);
    // The file's order is key code, modifiers, virtual key, which differs from KeyBinding's own:
    // 0x1182 is 4482, Alt and Win together are 9, and Q is 81. Numbers are written signed, so
    // 0xFFFFFFFF becomes -1.
    EXPECT_EQ(config.get("Input", "HelpKey"), "4482,9,81");
    EXPECT_EQ(config.get("Input", "SaveCurrentKey"), "0,0,119");
    EXPECT_EQ(config.get("Input", "FastForwardKey"), "-1,0,9");

    // Back to the built-in keys, so that the edits can only return through the file.
    hotkey_table = hotkey_defaults;
    input_read_hotkeys(config);
    EXPECT_TRUE(
        std::ranges::equal(hotkey_table, edited, {}, &HotkeyBinding::key, &HotkeyBinding::key));
}

// Files written before "Show Framerate" had a key of its own kept one binding for both.
TEST_F(Input, AnOlderFileGivesBothFramerateHotkeysItsOneBinding) {
    input_read_hotkeys(Ini("[Input]\nShowFPSKey=0,4,75\n"));
    EXPECT_EQ(key_of("Show Framerate"), (KeyBinding{modifier_shift, 'K', 0}));
    EXPECT_EQ(key_of("Show Framerate On/Off"), (KeyBinding{modifier_shift, 'K', 0}));

    // Both switch the same thing, so that one key must switch it once.
    const Override background(gui_background_input, true);
    host.display.is_active = false;
    set_key(vkey_shift, true);
    set_key('K', true);
    EXPECT_THAT(polled(), ElementsAre(CommandId::toggle_fps));
}

TEST_F(Input, OddStoredHotkeysAreReadWithCare) {
    const KeyBinding built_in = key_of("Open ROM");
    // Three numbers are taken as they stand, so 0,0,0 means no key. A single number is a key code:
    // a keyboard one turns into its virtual key, as 197 becomes Pause, a joystick one such as 4112
    // (0x1010) stays, and 0 keeps the built-in key. Text that does not parse, two numbers, or a
    // number that does not fit 32 bits also falls back to the built-in key: 4294967295 is still
    // read, and one more is not.
    for (const auto& [text, key] : std::initializer_list<std::pair<std::string, KeyBinding>>{
             {"30, 2, 0", {2, 0, 30}},
             {"0,0,0", {}},
             {"197", {0, vkey_pause, 0}},
             {"4112", {0, 0, 0x1010}},
             {"0", built_in},
             {"1,2", built_in},
             {"Ctrl O", built_in},
             // Kept as they stand, to be written back so.
             {"0,0,256", {0, 256, 0}},
             {"0,16,65", {16, 'A', 0}},
             {"-1,0,0", {0, 0, 0xFFFFFFFF}},
             {"6401,0,0", {0, 0, 6401}}, // the tenth joystick
             {"4294967295,0,9", {0, 9, 0xFFFFFFFF}},
             {"4294967296,0,9", built_in},
             {"-2147483649,0,9", built_in},
         }) {
        hotkey_table = hotkey_defaults;
        input_read_hotkeys(Ini("[Input]\nOpenROMKey=" + text));
        EXPECT_EQ(key_of("Open ROM"), key) << text;
    }
}

// Bits that are no modifier stand for no key, and a key code of no joystick is never down. A
// binding of such bits alone names nothing, though it is written back as it was read.
TEST_F(Input, OddStoredHotkeysActAsTheyRead) {
    input_read_hotkeys(Ini("[Input]\nScrollAKey=0,16,112\nFastForwardKey=-1,0,9\n"
                           "RamWatchKey=0,0,256\nRamSearchKey=6401,0,0\nHelpKey=0,0,0\n"
                           "WAVKey=0,2147483648,0\nScreenshotFileKey=0,16,0\n"
                           "AutoHoldKey=0,-16,0\n"));
    EXPECT_THAT(polled(), IsEmpty());
    EXPECT_FALSE(input_held_autohold);
    EXPECT_EQ(input_binding_text(key_of("Dump WAV")), "");
    EXPECT_EQ(input_menu_label(CommandId::toggle_wav_dump, "W"), "");
    Ini written;
    input_write_hotkeys(written);
    // The bits were read as 2147483648 and come back as the same 32 bits in signed form.
    EXPECT_EQ(written.get("Input", "WAVKey"), "0,-2147483648,0");
    EXPECT_EQ(written.get("Input", "AutoHoldKey"), "0,-16,0");

    host.display.is_active = false;
    const Override background(gui_background_input, true);
    // With every stick pushed up, a code for the tenth one that was wrapped or cut down to an
    // existing stick would fire Ram Search.
    JoystickState pushed_up;
    pushed_up.present = true;
    pushed_up.y = -1000;
    state.joysticks.fill(pushed_up);
    set_key(vkey_tab, true);
    set_key(vkey_f(1), true);
    EXPECT_THAT(polled(), ElementsAre(CommandId::toggle_layer_first));
    // Tab is down, but the binding also names a key code that is never down, and Tab alone is not
    // enough.
    EXPECT_FALSE(input_held_fast_forward);
    set_key(vkey_f(1), false);

    // The same binding has to work through the other way in, by a press at the active window,
    // where the stray bit 16 must not spoil the match either.
    host.display.is_active = true;
    host.input.presses = {{.virtual_key = vkey_f(1)}};
    EXPECT_THAT(polled(), ElementsAre(CommandId::toggle_layer_first));
    EXPECT_EQ(input_binding_text(key_of("Toggle Scroll A")), "F1");
}

TEST_F(Input, SlotKeysTakeTheirModifiersFromTheSelectType) {
    for (const auto& [type, texts] : std::initializer_list<std::pair<int, std::string>>{
             {0, "Ctrl 5/Shift 5/5"},
             {1, "Ctrl 5/5/Shift 5"},
             {2, "Shift 5/Ctrl 5/5"},
             {3, "Shift 5/5/Ctrl 5"},
             {4, "5/Ctrl 5/Shift 5"},
             {-1, "5/Ctrl 5/Shift 5"},
             {5, "5/Shift 5/Ctrl 5"},
         }) {
        // The type must be set before the empty file is read, since that is when slot keys without
        // a stored binding get their modifiers. With type 0, Ctrl 5 loads, Shift 5 saves and 5
        // alone selects.
        const Override select_type(input_state_select_type, type);
        input_read_hotkeys(Ini());
        EXPECT_EQ(input_binding_text(key_of("Load State 5")) + '/' +
                      input_binding_text(key_of("Save State 5")) + '/' +
                      input_binding_text(key_of("Set State 5")),
                  texts);
    }
}

TEST_F(Input, EditsShowInTheMenuLabels) {
    EXPECT_EQ(input_menu_label(CommandId::hard_reset), "\tCtrl Shift R");
    EXPECT_EQ(input_menu_label(CommandId::quit, "Alt F4"), "\tAlt F4");
    // Ram Watch has a row of its own in the table, so the text offered here is not used while
    // nothing is bound to it.
    EXPECT_EQ(input_menu_label(CommandId::ram_watch, "Ctrl W"), "");

    // Pause has two rows. The label names the second one's key while it is bound and falls back to
    // Escape from the first when it is not.
    const std::size_t second_pause = row_of("Pause/Unpause (key 2)");
    for (const HotkeyEdit undo : {HotkeyEdit::revert, HotkeyEdit::use_default}) {
        input_edit_hotkey(second_pause, HotkeyEdit::disable);
        EXPECT_EQ(input_menu_label(CommandId::pause), "\tEscape");
        input_edit_hotkey(second_pause, undo);
        EXPECT_EQ(input_menu_label(CommandId::pause), "\tPause");
    }

    // A key given to the first slot carries over to the others in sequence: F1 makes the tenth
    // slot F10, and Alt 1 makes it Alt 0. The change to slot 2 does not, so the last save slot
    // keeps Shift 0.
    input_reassign_hotkey(row_of("Load State 1"), {0, vkey_f(1)});
    input_reassign_hotkey(row_of("Set State 1"), {modifier_alt, '1'});
    input_reassign_hotkey(row_of("Save State 2"), {0, '1'});
    EXPECT_EQ(input_menu_label(CommandId::load_slot_last), "\tF10");
    EXPECT_EQ(input_menu_label(CommandId::select_slot_last), "\tAlt 0");
    EXPECT_EQ(input_menu_label(CommandId::save_slot_last), "\tShift 0");
}

TEST_F(Input, TheWaitForAKeyEndsAsTheKeysSay) {
    struct Keys {
        // A key with a left and a right form is listed under both codes, as 17 for either Ctrl and
        // 163 for the right one.
        std::vector<int> virtual_keys;
        std::vector<int> scan_codes;
        int hat = JoystickState::hat_centred;
    };
    struct Case {
        KeyWait::Purpose purpose;
        std::vector<Keys> steps; // the first is held from before, and the last ends the wait
        std::optional<KeyBinding> result;
    };
    using enum KeyWait::Purpose;
    const Keys enter{{13}, {28}};
    const Keys ctrl{{17, 163}, {157}};

    // For a hotkey, a modifier waits for a further key and is bound alone only when let go: Ctrl
    // and then A gives Ctrl A, while Ctrl and release gives scan code 157. For a pad, a new key
    // ends the wait at once, and one held from before counts when let go. Two different modifiers
    // released together give no binding, nor does the left mouse button for a pad. A hat held
    // diagonally at 4500 decides nothing until it reaches 9000.
    const std::vector<Case> cases{
        {hotkey, {enter, enter, ctrl, {{17, 163, 'A'}, {157, 30}}}, KeyBinding{2, 'A', 0}},
        {hotkey, {{}, ctrl, {}}, KeyBinding{0, 0, 157}},
        {hotkey, {{}, {{16, 160}, {42}}, {{16, 160, 161}, {42, 54}}}, KeyBinding{4, 0, 0}},
        {hotkey, {{}, {{16, 17}, {42, 29}}, {}}, std::nullopt},
        {hotkey, {{}, {{2}, {}}}, KeyBinding{0, 2, 0}},
        {pad, {{}, {{16, 160}, {42}}}, KeyBinding{4, 0, 42}},
        {pad, {ctrl, enter}, KeyBinding{0, 0, 28}},
        {pad, {ctrl, {}}, KeyBinding{0, 0, 157}},
        {pad, {{{16, 17}, {42, 29}}, {}}, std::nullopt},
        {pad, {{{16, 160, 161}, {42, 54}}, {}}, KeyBinding{0, 0, 54}},
        {pad, {{}, {{}, {}, 4500}, {{}, {}, 9000}}, KeyBinding{0, 0, 0x1082}},
        {pad, {{}, {{1}, {}}}, std::nullopt},
    };
    // Clears the state first, so a step lists everything that is down, and a key missing from it
    // has been let go.
    const auto hold = [&](const Keys& keys) {
        state.virtual_keys.reset();
        state.scan_codes.reset();
        for (const int key : keys.virtual_keys)
            state.virtual_keys.set(key);
        for (const int code : keys.scan_codes)
            state.scan_codes.set(code);
        stick.hats[0] = keys.hat;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(&test - cases.data());
        hold(test.steps[0]);
        // Must come after the first step is in place, because the wait treats what is down when it
        // is made as held from before.
        KeyWait wait(test.purpose);
        for (const Keys& step : std::span(test.steps).subspan(1)) {
            hold(step);
            // The wait must end at the last step and no sooner, so an early end fails as well.
            EXPECT_EQ(wait.poll(), &step == &test.steps.back());
        }
        EXPECT_EQ(wait.result(), test.result);
    }
}

TEST_F(Input, TheKeyThatIsBeingBoundFiresNoHotkey) {
    {
        KeyWait wait(KeyWait::Purpose::hotkey);
        stick.buttons.set(0);
        // Escape is pressed during the wait too, and must not pause the game once the polls below
        // run.
        host.input.presses = {{.virtual_key = vkey_escape}};
        ASSERT_TRUE(wait.poll());
        key_of("Ram Watch") = key_of("Frame Advance") = wait.result().value();
    }
    // The button is still down from the binding, so it may neither post Ram Watch nor count as
    // holding Frame Advance, even after the wait is gone.
    for (int poll = 0; poll < 2; ++poll) {
        EXPECT_THAT(polled(), IsEmpty());
        EXPECT_FALSE(input_held_frame_advance);
    }

    stick.buttons.reset();
    // This poll has to see the button up. Without it, the next push would look like the one that
    // was bound and stay ignored.
    polled();
    stick.buttons.set(0);
    EXPECT_THAT(polled(), ElementsAre(CommandId::ram_watch));
    EXPECT_TRUE(input_held_frame_advance);
}

} // namespace
} // namespace kesh
