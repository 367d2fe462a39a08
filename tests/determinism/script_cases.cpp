// The ways of playing in which a script listens, or plays itself.
#include <stdexcept>

#include "base/text.h"
#include "determinism/determinism.h"
#include "support/script_rig.h"

namespace kesh::test {
namespace {

// Compares just the start of the console, so text after `expected` still passes. A mismatch throws
// with the whole console in the message instead of recording a test failure.
void expect_console(const std::string& console, std::string_view expected) {
    if (!console.starts_with(expected))
        throw std::runtime_error("The script printed: " + console);
}

} // namespace

void with_a_listening_script(const Game& game) {
    ScriptRig rig;
    // The game is started before the script, so the hooks are in place from the first frame that
    // `play_to` runs. The exit function prints whether a hook was ever called, and the check after
    // `script_stop` therefore fails for a script that heard nothing.
    game.start();
    expect_console(rig.run(R"(
        local calls = 0
        local function look(address, size)
            calls = calls + 1
            memory.readlong(address) memory.getregister("pc") memory.getregister("sub.sr")
            if calls % 20000 == 1 then emu.redraw() gui.text(9, 9, sound.get()) end
        end
        for _, processor in ipairs{"main", "sub"} do
            memory.registerwrite(0, 0x1000000, processor, look)
            memory.registerread(0xA00000, 0x600000, processor, look)
            for address = 0, 0x1000, 0x10 do memory.registerexec(address, processor, look) end
        end
        emu.registerexit(function() print(calls > 0) end))"),
                   "script returned");
    play_to(run_length);
    script_stop(1);
    expect_console(rig.take_console(), "true");
}

void played_by_a_bot(const Game& game) {
    std::string moves;
    for (u32 frame = 0; frame < run_length; ++frame) {
        // Puts the pad back at the end of each pass, so the buttons that `hold_input` presses
        // don't stay held.
        const Override untouched(io_pad(0), io_pad(0));
        hold_input(frame);
        moves += "{";
        // Turns one frame of input into a Lua table. Left and A held give `{left=true,A=true,},`
        // and no button gives `{},`, so the table keeps one entry per frame.
        for (const auto& [button, name] : {std::pair(PadButton::left, "left"),
                                           {PadButton::right, "right"},
                                           {PadButton::down, "down"},
                                           {PadButton::a, "A"},
                                           {PadButton::c, "C"}})
            moves += io_pad(0).pressed(button) ? text_format("%s=true,", name) : "";
        moves += "},";
    }

    ScriptRig rig;
    game.start();
    // Before each real frame the script plays one with Left and Start held and loads the state
    // from before it, so the wrong frame must leave no trace. `ways` is taken in turn: frame 1
    // gives 1 % 3 + 1 = 2, the fast way, and frame 3 gives 1, the invisible one.
    expect_console(rig.run("local moves = {" + moves + R"(}
        local ways = {emu.emulateframeinvisible, emu.emulateframefast, emu.emulateframe}
        local state = savestate.create()
        for frame, move in ipairs(moves) do
            savestate.save(state)
            joypad.set{left = true, start = true}
            emu.emulateframeinvisible()
            savestate.load(state)
            joypad.set(move)
            ways[frame % #ways + 1]()
        end)"),
                   "script finished");
}

} // namespace kesh::test
