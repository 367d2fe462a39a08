-- Names of one function, in tables that are apart.
same({emu.loadrom, gui.redraw, movie.framecount, emu.print, pal.new, AND},
     {kesh.openrom, emu.redraw, emu.framecount, print, palette.create, bit.band})
emu.wait = nil
same(type(kesh.wait), "function")
same(require "bit" == bit and require "memory" == memory, true)

local module = io.open(folder .. "helper.lua", "w")
module:write("return 42")
module:close()
same({require "helper", package.cpath:sub(-7)}, {42, ";?;?.so"})
-- The loaders of files, which note the names that they are given, are Lua's own to the script.
same({dofile(folder .. "helper.lua"), loadfile(folder .. "helper.lua")()}, {42, 42})
raises("bad argument #1 to 'dofile' (string expected, got table)", function() dofile({}) end)

same({AND(6, 3), OR(6, 3), XOR(6, 3), bit.tohex(-1)}, {2, 7, 5, "ffffffff"})
raises("number expected", AND, 1, {})
same({BIT(), BIT(0, 4), BIT(31), BIT(32, -1)}, {0, 17, -2^31, 0})
raises("number expected", BIT, "x")
same({SHIFT(-1, 4), SHIFT(1, -31), SHIFT(0xFFFFFFFF, 32), SHIFT(8, 33)}, {0x0FFFFFFF, -2^31, -1, 4})
raises("number expected", SHIFT, nil, 1)

local meta = {}
local source = setmetatable({1, 2, inner = {}}, meta)
local copy = copytable(source)
same(copy, source)
same({copy == source, copy.inner == source.inner, getmetatable(copy) == meta}, {false, true, true})
same(select("#", copytable(nil)), 1)
raises("table expected, got no value", copytable)
raises("table expected, got string", copytable, "x")

same({addressof(1), addressof("x"), addressof(source) == addressof(copy)}, {0, 0, false})
same(addressof(source), bit.tobit(addressof(source)))
