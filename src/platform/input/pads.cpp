/*
 * Works out what each emulated pad holds for a frame, and converts the pads to and from an
 * InputWord. An update reads the keys into the connected pads, flips the inverted buttons, calls
 * the script hook, and only then applies the override and records the resulting word. The override
 * and the record of forced pads last from one update to the next, so whatever replaces the pads in
 * between has to drop them.
 */
#include "platform/input/pads.h"

#include <optional>

#include "platform/input/autofire.h"
#include "platform/input/input.h"
#include "platform/platform_hooks.h"

namespace kesh {
namespace {

using enum PadButton;

constexpr u16 bit(PadButton button) {
    return static_cast<u16>(1 << static_cast<int>(button));
}

constexpr u16 vertical = bit(up) | bit(down);
constexpr u16 horizontal = bit(left) | bit(right);
constexpr u16 extra_buttons = bit(x) | bit(y) | bit(z) | bit(mode);

struct WordBit {
    int player;
    PadButton button;
};

// The index of an entry is its bit in the word, so the order of these loops is the format. Four
// players with eight buttons fill bits 0 to 31, and two with four more fill 32 to 39. Bit 26 is in
// the fourth group, player 1, at place 2: Left.
constexpr auto word_layout = [] {
    std::array<WordBit, 40> layout{};
    auto next = layout.begin();
    for (const int player : {0, 2, 3, 1}) {
        for (const PadButton button : {up, down, left, right, a, b, c, start})
            *next++ = {player, button};
    }
    for (const int player : {0, 1}) {
        for (const PadButton button : {x, y, z, mode})
            *next++ = {player, button};
    }
    return layout;
}();

struct Override {
    InputWord value = 0;
    InputWord mask = 0;

    InputWord over(InputWord word) const { return (word & ~mask) | (value & mask); }
};

Override input_override;

// A pad that no update reads keeps its words, but an override is for one frame: the next update
// gives such a pad back what it held before, unless a movie or a state has set it since.
struct Forced {
    u16 before;
    u16 forced;
};

std::array<std::optional<Forced>, io_player_count> forced_unread{};

// The keys that each player held at the last update that had to choose between directions.
std::array<u16, io_player_count> previous_keys{};

template <typename ButtonsOf>
InputWord make_word(ButtonsOf buttons_of) {
    // Bits beyond the layout stay set. The shifted 1 must be an InputWord, as the index goes past
    // 31.
    InputWord word = input_all_bits;
    for (std::size_t index = 0; index < word_layout.size(); ++index) {
        if (buttons_of(word_layout[index].player) & bit(word_layout[index].button))
            word &= ~(InputWord{1} << index);
    }
    return word;
}

bool connected(int player) {
    constexpr int pads_per_adapter = 3;
    // Players 2 to 4 need the adapter on the first port and 5 to 7 on the second: (5 - 2) / 3 = 1.
    return player < 2 || io_controllers.ports[(player - 2) / pads_per_adapter].has_teamplayer();
}

// Of two opposite keys the one pressed last wins, and neither if they went down together.
u16 resolve_opposites(u16 pair, u16 keys, u16 keys_before, u16 pad_before) {
    if ((keys & pair) != pair)
        return keys;
    const u16 before = keys_before & pair;
    // If only Left was held before and now both are, before ^ pair leaves Right as the winner. If
    // both were held already, the pad's own state tells which of them won, so the choice lasts
    // while both stay down.
    const u16 winner = before == pair ? pad_before & pair : before == 0 ? 0 : before ^ pair;
    return (keys & ~pair) | winner;
}

void read_pad(int player) {
    Pad& pad = io_pad(player);
    const u16 keys = input_held_buttons(player);
    u16 buttons = pad.six_button() ? keys : keys & ~extra_buttons;
    if (!input_left_right_enabled) {
        for (const u16 pair : {vertical, horizontal})
            buttons = resolve_opposites(pair, buttons, previous_keys[player], pad.held);
        // The keys are kept as they were read, not as resolved; otherwise the next update would
        // take the losing key for a new press.
        previous_keys[player] = keys;
    }
    pad.held = buttons;
}

// A pad that no longer holds the forced value was set by something else since, and is left alone.
void give_back(int player) {
    Pad& pad = io_pad(player);
    if (const std::optional<Forced>& forced = forced_unread[player];
        forced && pad.held == forced->forced)
        pad.held = forced->before;
}

void apply_override() {
    std::array<u16, io_player_count> before{};
    for (int player = 0; player < io_player_count; ++player)
        before[player] = io_pad(player).held;
    input_set_pads_from_word(input_override.over(input_get_pads_word()));
    for (int player = 0; player < io_player_count; ++player) {
        const u16 held = io_pad(player).held;
        // A connected pad needs no record, because the next update reads its keys afresh.
        if (!connected(player) && held != before[player])
            forced_unread[player] = Forced{before[player], held};
    }
}

} // namespace

std::string_view input_player_name(int player) {
    constexpr std::array names{"Player 1",   "Player 2",   "Player 1-B", "Player 1-C",
                               "Player 1-D", "Player 2-B", "Player 2-C", "Player 2-D"};
    return names.at(player);
}

std::string_view input_player_prefix(int player) {
    constexpr std::array prefixes{"P1", "P2", "P1B", "P1C", "P1D", "P2B", "P2C", "P2D"};
    return prefixes.at(player);
}

std::string_view input_button_name(PadButton button) {
    constexpr std::array names{"Up", "Down", "Left", "Right", "Start", "Mode",
                               "A",  "B",    "C",    "X",     "Y",     "Z"};
    // The names must be in the order of PadButton's values.
    return names[static_cast<int>(button)];
}

InputWord input_update_pads() {
    input_poll();
    for (int player = 0; player < io_player_count; ++player) {
        if (connected(player))
            read_pad(player);
        else
            give_back(player);
        io_pad(player).held ^= input_inverted_buttons(player);
    }
    forced_unread = {};

    // The hook comes before the test of the mask, so an override that a script sets in it still
    // acts on this frame.
    platform_hooks.before_emulation();

    if (input_override.mask != 0)
        apply_override();
    input_override = {};
    input_last_word = input_get_pads_word();
    return input_last_word;
}

void input_set_override(InputWord value, InputWord mask) {
    // The new bits replace the old ones under the new mask, and the masks add up. Value 0 with
    // mask 3, followed by value 2 with mask 6, gives value 2 with mask 7.
    input_override = {Override{value, mask}.over(input_override.value), input_override.mask | mask};
}

// Forgetting the forced pads matters too: a later update could otherwise put an old value over a
// newly loaded one that happens to equal the forced one.
void input_drop_override() {
    input_override = {};
    forced_unread = {};
}

InputWord input_get_pads_word() {
    return make_word([](int player) { return io_pad(player).held; });
}

void input_set_pads_from_word(InputWord word) {
    for (const auto& [player, button] : word_layout) {
        io_pad(player).set_pressed(button, (word & 1) == 0);
        word >>= 1;
    }
}

InputWord input_read_keys_word() {
    input_poll();
    return make_word(input_held_buttons);
}

u16 input_held_buttons(int player) {
    u16 buttons = 0;
    for (int button = 0; button < pad_button_count; ++button)
        buttons |= input_is_key_code_down(input_pad_bindings[player][button]) << button;
    return buttons;
}

} // namespace kesh
