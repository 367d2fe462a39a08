local ram = 0xFF8000

memory.writedword(ram, 0x80FF7F01)
for _, case in ipairs{
    {"readbyte", 0, 0x80}, {"readbytesigned", 0, -128}, {"readbytesigned", 2, 127},
    {"readword", 1, 0xFF7F}, {"readwordsigned", 1, -129},
    {"readdword", 0, 0x80FF7F01}, {"readdwordsigned", 0, 0x80FF7F01 - 2^32},
    {"readbyte", 0xFF000000, 0x80}, {"readbyte", -2^24, 0x80}, {"readbyte", 2^32, 0x80},
    {"readbyte", 2^24, 0},
} do
    same(memory[case[1]](ram + case[2]), case[3])
end
memory.writeword(ram, -2)
memory.writebyte(ram + 2, 0x1234)
same(memory.readlong(ram), 0xFFFE3401)
raises("number expected, got no value", memory.readbyte)
raises("number expected, got string", memory.writeword, ram, "x")

local file = io.open(folder .. "game.bin")
local rom_size = file:seek("end")
file:close()
same({memory.isvalid(rom_size - 1), memory.isvalid(rom_size), memory.isvalid(0xA01FFF),
      memory.isvalid(0xA02000), memory.isvalid(0xFFFF0000)}, {true, false, true, false, true})

same(memory.readbyterange(ram + 4, -3), {0xFE, 0x34, 0x01})
same(memory.readbyterange(0x100, 4), {("SEGA"):byte(1, 4)})
same(memory.readbyterange(0xFEFFFF, 2), {nil, 0})
same(memory.readbyterange(ram, 0), {})
raises("larger than 16 MB", memory.readbyterange, 0, 2^24 + 1)
raises("larger than 16 MB", memory.readbyterange, 0, -2^32)
raises("larger than 16 MB", memory.writebyterange, 0, 1/0, {})

for _, case in ipairs{
    {{ram, {1, nil, 3}}, 1, 0x01000000},
    {{ram, 0, {1, 0x102}}, 2, 0x01020000},
    {{ram, 3, {1, nil, "3", 4}}, 2, 0x01000300},
    {{ram + 4, -2, {5, 6, 7}}, 2, 0x00000506},
    {{0x6000000, {1}}, 0, 0},
} do
    memory.writelong(ram, 0)
    same({memory.writebyterange(unpack(case[1])), memory.readlong(ram)}, {case[2], case[3]})
end
same({memory.writebyterange(0xFEFFFF, {8, 9}), memory.readbyte(0xFF0000)}, {1, 9})
same(memory.writebyterange(0xFFFFFF, {1, 2}), 1)
raises("number expected, got table", memory.writebyterange, ram, {{}})
raises("table expected", memory.writebyterange, ram, 2)

-- Only a range reaches the ROM.
memory.writebyte(0x100, 1)
same({memory.writebyterange(0x101, {2}), memory.readword(0x100)}, {1, ("S"):byte() * 256 + 2})

memory.setregister("D3", 0xFFFFFFFE)
memory.setregister("s68k.d3", 5)
memory.setregister("main.sr", 0x12700)
memory.setregister("x9", 1)
same({memory.getregister("m68k.d3"), memory.getregister("SUB.D3"), memory.getregister("sr")}, {-2, 5, 0x2700})
same({memory.getregister("pc"), memory.getregister("a7")}, {memory.readlong(4), memory.readlongsigned(0)})
same({memory.getregister("sub.x9"), memory.getregister("d8"), (memory.getregister("sub.main.d0"))}, {})
