-- The accesses are those of subject.s.
local calls = {}
local function noting(name)
    return function(address, size) calls[#calls + 1] = ("%s %X %d"):format(name, address, size) end
end
local f, g = noting "f", noting "g"

local function calls_of(call, ...)
    calls = {}
    call(...)
    return calls
end

local function clear()
    for _, register in ipairs{memory.registerwrite, memory.registerread, memory.registerexec} do
        register(0, 0x1000000, nil)
        register(0, -0x100, nil)
        register(0, 0x1000000, "sub", nil)
    end
end

for _, case in ipairs{
    {"registerwrite", {0xFF0100, f}, {"f FF0100 4"}},
    {"registerwrite", {0xFF0103, f}, {"f FF0100 4"}},
    {"registerwrite", {0xFF0104, f}, {}},
    {"registerwrite", {0xFF00FF, f}, {}},
    {"registerwrite", {0x000100, f}, {}},
    {"registerwrite", {0xFF0100, -4, f}, {}},
    {"registerwrite", {0xFF0104, -1, f}, {"f FF0100 4"}},
    {"registerwrite", {0xFFFF0201, "main", f}, {"f FF0200 2"}},
    {"registerwrite", {0xFF0100, 0x202, "M68K", f}, {"f FF0100 4", "f FF0200 2", "f FF0301 1"}},
    {"registerwrite", {0xFF00FF, "4", f}, {}},
    {"registerwrite", {0xFF0100, "SUB", f}, {}},
    {"registerwrite", {0xFF0100, 0, f}, {}},
    {"registerread", {0xFF0300, 2, f}, {"f FF0300 1"}},
    {"registerexec", {0x402, f}, {"f 402 2"}},
    {"registerexec", {0x409, f}, {"f 408 2", "f 40A 2"}},
    {"registerexec", {2, -0x10, f}, {}},
} do
    memory[case[1]](unpack(case[2]))
    same(calls_of(emu.emulateframeinvisible), case[3])
    clear()
    same(calls_of(emu.emulateframeinvisible), {})
end

-- Ranges replace and split each other. The script's own writes count, and get one call each.
memory.register(0xFF1000, 8, f)
memory.register(0xFF1002, 2, g)
memory.register(0xFF1005, nil)
memory.register(-1, g)
same(calls_of(memory.writebyterange, 0xFF1000, {0, 0, 0, 0, 0, 0, 0, 0, 0}),
     {"f FF1000 1", "f FF1001 1", "g FF1002 1", "g FF1003 1", "f FF1004 1", "f FF1006 1", "f FF1007 1"})
same(calls_of(memory.writelong, 0xFF1003, 0), {"g FF1003 4"})
same(calls_of(memory.writebyte, 0xFFFFFF, 0), {"g FFFFFF 1"})
clear()

raises("function expected, got no value", memory.registerwrite, 0xFF0000)
raises("function expected, got table", memory.registerread, 0xFF0000, 2, {})
raises("larger than 16 MB", memory.registerexec, 0, 0x1000001, f)

-- A hook sees the processor as it is at that moment, and can change it.
local seen
memory.registerexec(0x40A, function()
    seen = {memory.getregister("pc"), memory.getregister("d0"), memory.getregister("d6"),
            AND(memory.getregister("sr"), 0x700), emu.atframeboundary()}
    memory.setregister("d0", 0x1234)
end)
emu.emulateframe()
same(seen, {0x40A, -2, emu.framecount(), 0x600, false})
same(memory.readword(0xFF0200), 0x1234)
clear()

-- What would pull the machine from under the frame is refused.
memory.registerwrite(0xFF0100, function()
    raises("cannot call savestate.save() inside an emulation frame.", savestate.save, 1)
    raises("cannot call savestate.load() inside an emulation frame.", savestate.load, 1)
    raises("cannot call kesh.loadrom() inside an emulation frame.", emu.loadrom, "game.bin")
    raises("cannot call movie.play() inside an emulation frame.", movie.play, "run.kmv")
    raises("cannot call movie.replay() inside an emulation frame.", movie.replay)
    error("in the hook")
end)
memory.writebyte(0xFF0300, 77)
raises("in the hook", emu.emulateframe)
same({emu.atframeboundary(), memory.readbyte(0xFF0301)}, {true, 77})

memory.registerwrite(0xFF0100, function() memory.writebyte(0xFF0100, 0) end)
raises("overflow", memory.writebyte, 0xFF0100, 0)
clear()
