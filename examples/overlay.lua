-- An overlay for the demo cartridge: a box around the crane, the way that it has come, and the
-- buttons that are held.
--
--     kesh -rom demo.bin -lua examples/overlay.lua

local crane_x, crane_y, crane_size = 0xFF0004, 0xFF0006, 32
local trail = {}

emu.registerafter(function()
    table.insert(trail, 1, {x = memory.readword(crane_x), y = memory.readword(crane_y)})
    trail[120] = nil
end)

gui.register(function()
    for age = 2, #trail do
        local from, to, middle = trail[age], trail[age - 1], crane_size / 2
        gui.line(from.x + middle, from.y + middle, to.x + middle, to.y + middle,
                 {r = 255, g = 255, a = 255 - 2 * age})
    end

    local x, y = memory.readword(crane_x), memory.readword(crane_y)
    gui.box(x, y, x + crane_size - 1, y + crane_size - 1, "#FFFF0020", "yellow")
    gui.text(x, y - 9, x .. ", " .. y, "yellow")

    local pad, left = joypad.get(), 190
    gui.box(left - 4, 4, 315, 16, "#00000080", "clear")
    for _, button in ipairs{"up", "down", "left", "right", "A", "B", "C", "start"} do
        gui.text(left, 7, button, pad[button] and "chartreuse" or "gray", "clear")
        left = left + 4 * #button + 4
    end
end)
