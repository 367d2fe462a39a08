local pad1, pad2 = 0xFF0008, 0xFF000A

joypad.set{right = true, A = 0}
joypad.set(1, {B = "yes", A = false})
joypad.write("2", setmetatable({}, {__index = {start = true}}))
same(joypad.getdown(), {})
emu.emulateframe()
same({memory.readword(pad1), memory.readword(pad2)}, {0x18, 0x80})
same({joypad.getdown(), joypad.getdown(2), joypad.peekdown()}, {{right = true, B = true}, {start = true}, {}})
same(joypad.get("1a"), {up = false, down = false, left = false, right = true, A = false, B = true,
                        C = false, start = false, X = false, Y = false, Z = false, mode = false})
same({joypad.get(nil), joypad.get({}), joypad.get(true)}, {joypad.get(), joypad.get(), joypad.get()})
same({joypad.getup().right, joypad.getup().left}, {nil, false})

-- It lasts for one frame, and a callback can still set it.
emu.registerbefore(function()
    joypad.set("1B", {up = true, X = true})
    joypad.set("1c", {C = true})
    joypad.set(2, {mode = true})
end)
emu.emulateframeinvisible()
emu.registerbefore(nil)
same({joypad.getdown(), joypad.getdown("1C"), joypad.getdown(2)}, {{}, {C = true}, {mode = true}})
same(joypad.get("1b"), {up = true, down = false, left = false, right = false, A = false, B = false,
                        C = false, start = false})
-- Also for pads that the game can't read, without the adapter.
emu.emulateframeinvisible()
same({joypad.getdown("1B"), joypad.getdown("1C"), joypad.getdown(2)}, {{}, {}, {}})

raises("controller number must be 1, 2, '1B', or '1C'", joypad.get, 3)
raises("number expected, got string", joypad.peek, "2B")
raises("table expected, got no value", joypad.set, 1)
raises("table expected, got nil", joypad.set, nil, {})
raises("input.registerhotkey(n,func) requires 1 <= n <= 16, but got n = 17.", input.registerhotkey, 17)
raises("but got n = 0.", input.registerhotkey, 0, print)
raises("function expected", input.registerhotkey, 1, "print")
