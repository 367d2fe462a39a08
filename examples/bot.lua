-- A bot for the demo cartridge, which flies the crane to a goal without knowing the controls: it
-- tries every move from a saved state, and plays the one that came closest. A movie that is being
-- recorded ends up with the winning moves alone.
--
--     kesh -rom demo.bin -lua examples/bot.lua

local crane_x, crane_y = 0xFF0004, 0xFF0006
local goal_x, goal_y = 240, 24
local frames_per_move = 4
local moves = {
    {up = true}, {up = true, right = true}, {right = true}, {down = true, right = true},
    {down = true}, {down = true, left = true}, {left = true}, {up = true, left = true},
}

local function distance()
    return math.abs(memory.readword(crane_x) - goal_x) + math.abs(memory.readword(crane_y) - goal_y)
end

local function play(move, run_frame)
    for _ = 1, frames_per_move do
        joypad.set(move)
        run_frame()
    end
    return distance()
end

play({}, emu.frameadvance) -- the game sets itself up
local state, tries = savestate.create(), 0
while true do
    local best, closest = nil, distance()
    savestate.save(state)
    for _, move in ipairs(moves) do
        local left = play(move, emu.emulateframeinvisible)
        if left < closest then
            best, closest = move, left
        end
        savestate.load(state)
        tries = tries + 1
    end
    if not best then
        break
    end
    play(best, emu.frameadvance)
end

print(("Reached %d, %d at frame %d, after %d tries."):format(
    memory.readword(crane_x), memory.readword(crane_y), emu.framecount(), tries))
