-- On a screen of RGB565 pixels.
emu.emulateframe()
gui.pixel(0, 0, "white")
gui.pixel(1, 0, 0xFFFF007F)
gui.box(2, 0, 2, 0, nil, function() return 255, 130, 9 end)
gui.image(3, 0, "\255\254\0\1\0\1\1\255\255\255\255\0\16\32\255")
emu.redraw()

same({gui.getpixel(0, 0)}, {248, 252, 248})
same({gui.getpixel(1, 0)}, {120, 124, 0})
same({gui.getpixel(2, 0)}, {248, 128, 8})
same({gui.gdscreenshot():byte(24, 27)}, {0, 16, 32, 248})
