-- The VDP's tables lie where subject.s puts them.
emu.emulateframe()

local cell = tile.new()
same({tile.setpixel(cell, 1, 1, 15), tile.setpixel(cell, 8, 8, 0x107), tile.getpixel(cell, 1, 1)}, {0, 0, 15})
local bytes = tile.rawdata(cell)
same({#bytes, bytes[1], bytes[32]}, {32, 0xF0, 0x07})
same({tile.setpixel(cell, 9, 1, 1), tile.setpixel(cell, 1, 0, 1), tile.setpixel(cell, 1, 1, 16),
      tile.setpixel(cell, 1, 1), tile.getpixel(cell, 1), tile.getpixel(io.stdout, 1, 1),
      tile.rawdata({}), palette.rawdata(newproxy())}, {-1, -1, -1, -1, -1, -1, -1, -1})

same({vdp.writecell(0x20, cell), vdp.writecell(0xC000, cell), vdp.writecell(0x20)}, {1, 0})
local count, cells = vdp.readcell(0x60, -2)
same({count, tile.rawdata(cells[1]), tile.getpixel(cells[2], 1, 1)}, {2, bytes, 0})
same(vdp.writecell(0xBFC0, {cell, cell, cell, cell}), 3)
same(vdp.writecell(0x100, {cell, 5, cell}), 1)
same({(vdp.readcell(0xBFC0, 9)), vdp.readcell(0xC000)}, {2, 0, {}})
same({vdp.writecell(0xFFF0, cell), tile.rawdata(select(2, vdp.readcell(-16))[1])}, {1, bytes})
same({tile.setpixel(cell, 1, 1, nil), tile.getpixel(cell, 1, 1)}, {0, 0})
raises("number expected", vdp.readcell)
raises("larger than 16 MB", vdp.readcell, 0, 2^20)

local colors = pal.new()
same({pal.getcolor(colors, 1), pal.rawdata(colors)}, {nil, {}})
same({pal.setcolor(colors, 1, "white"), pal.setcolor(colors, 16, "#2040FF"), pal.setcolor(colors, 17, "red"),
      pal.getcolor(colors, 0)}, {0, 0, -1, -1})
same(pal.getcolor(colors, 16), {R = 32, G = 64, B = 224, A = 255})
same(pal.rawdata(colors), {0x0E, 0xEE, [31] = 0x0E, [32] = 0x42})

same({vdp.writepalette(colors), vdp.writepalette(5, colors), vdp.writepalette(2)}, {1, 0})
emu.emulateframe()
same(gui.getpixel(0, 0) > 200, true)

-- An entry that is unset leaves its colour alone.
pal.setcolor(colors, 1, "clear")
same(vdp.writepalette{colors, colors, colors, colors, colors, colors}, 5)
local lines = select(2, vdp.readpalette())
same({#lines, pal.getcolor(lines[1], 1).R, pal.getcolor(lines[4], 1).R, pal.getcolor(lines[4], 16).R}, {4, 224, 0, 32})
same({(vdp.readpalette(3)), (vdp.readpalette(5, -2)), vdp.readpalette(1, -1)}, {2, 2, 0, {}})
