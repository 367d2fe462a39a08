local log = ""
local function note(letter)
    return function() log = log .. letter end
end

-- The callbacks that a call raises, and the frames that it runs.
local function effect(call, times)
    local before = emu.framecount()
    log = ""
    for _ = 1, times or 1 do call() end
    return {log, emu.framecount() - before}
end

same({emu.registerbefore(note "b")}, {nil})
emu.registerafter(note "a")
gui.register(note "g")

same({emu.emulating(), emu.atframeboundary(), emu.framecount()}, {true, true, 0})
same(effect(emu.emulateframe), {"bag", 1})
same({emu.lagged(), emu.lagcount()}, {false, 0})
same(effect(emu.emulateframeinvisible), {"b", 1})
same({emu.lagged(), emu.lagcount()}, {true, 1})
same(effect(emu.emulateframefast, 14), {("ba"):rep(14) .. "g", 14})
same(effect(emu.redraw), {"g", 0})
same(effect(emu.wait), {"", 0})

same(effect(emu.frameadvance), {"gbag", 1})
for _, case in ipairs{
    {"normal", "bag"}, {"nothrottle", "bag"}, {"TURBO", "ba"}, {"fast", "bag"},
    {"maximum", "b"}, {7, "bag"}, {"2", "ba"}, {-1, "bag"},
} do
    emu.speedmode(case[1])
    same(effect(emu.frameadvance), {case[2], 1})
end

-- A coroutine belongs to its script.
same(coroutine.wrap(function() return effect(emu.frameadvance) end)(), {"bag", 1})

-- An error in a callback is raised in the call that ran the frame, once that is complete.
emu.registerbefore(function() error("100% wrong") end)
same(effect(function() raises("100% wrong", emu.emulateframe) end), {"", 1})
same(type(emu.registerbefore(nil)), "function")
same(memory.readlong(0xFF0100), emu.framecount())
gui.register(emu.redraw)
raises("overflow", emu.redraw)
gui.register(nil)
raises("function expected, got no value", emu.registerafter)
raises("function expected, got number", emu.registerexit, 1)

same(effect(function() emu.registerstart(note "s") end), {"s", 0})
log = ""
emu.loadrom("game.bin")
same({log, emu.framecount()}, {"s", 0})
raises('Failed to load ROM "' .. folder .. 'none.bin": cancelled or not found', emu.loadrom, "none.bin")
raises('Failed to load ROM "": cancelled or not found', emu.loadrom)
same(emu.emulating(), true)
io.open(folder .. "empty.bin", "w"):close()
raises("invalid or unsupported", emu.openrom, "empty.bin")

emu.registerstart(nil)
emu.registerafter(nil)
