local frames = 0xFF0000
local function run(count)
    for _ = 1, count do emu.emulateframeinvisible() end
end

same({savestate.create(3), savestate.create("3")}, {3, "3"})
local state = savestate.create()
same({type(state), getmetatable(state)}, {"userdata"})
raises("attempted to load an anonymous savestate before saving it", savestate.load, state)
for _, foreign in ipairs{tile.new(), io.stdout, newproxy(), {}} do
    raises("number expected", savestate.save, foreign)
    raises("number expected", savestate.load, foreign)
end

local loaded
savestate.registersave(function(slot) return slot, "text", {1, nil, {x = -2.5}} end)
savestate.registerload(function(slot, a, b, c) loaded = {slot, a, b, c} end)

-- An object holds the machine alone.
run(5)
savestate.save(state)
run(5)
savestate.load(state)
same({emu.framecount(), memory.readlong(frames), loaded, savestate.loadscriptdata(state)}, {5, 5})

savestate.save(12)
run(5)
savestate.load(12)
same({emu.framecount(), loaded}, {5, {12, 12, "text", {1, nil, {x = -2.5}}}})
same({savestate.loadscriptdata(12)}, {12, "text", {1, nil, {x = -2.5}}})
same(select("#", savestate.loadscriptdata(13)), 0)

-- A function is given only the values that it names.
savestate.registerload(function(slot, first, ...) loaded = {slot, first, ...} end)
run(1)
savestate.load(12, "ScriptDataOnly")
same({emu.framecount(), loaded}, {6, {12, 12}})
savestate.registerload(function(...) loaded = {...} end)
savestate.savescriptdata(13)
savestate.load(13, "scriptdataonly")
same({loaded, (io.open(folder .. "game.qs13"))}, {{13}})

-- The first key serves for saving too, and a later one only for its own side.
savestate.registerload(nil, "old")
same(select("#", savestate.loadscriptdata(12)), 0)
savestate.save(12)
savestate.registersave(function() return "new" end, "new")
savestate.save(13)
same({savestate.loadscriptdata(12), savestate.loadscriptdata(13)}, {12})

savestate.registersave(function() end)
savestate.save(12)
same(io.open(folder .. "game.qs12.luasav"), nil)
savestate.registersave(nil)
