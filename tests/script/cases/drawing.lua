emu.emulateframe()

-- A corner of the black picture with what `draw` has queued, a string for each row: "#" for white,
-- "r" for red, "+" for any other colour.
local function picture(width, height, draw)
    draw()
    emu.redraw()
    local names, rows = {["0 0 0"] = ".", ["255 255 255"] = "#", ["255 0 0"] = "r"}, {}
    for y = 0, height - 1 do
        rows[y + 1] = ""
        for x = 0, width - 1 do
            rows[y + 1] = rows[y + 1] .. (names[tostring(gui.getpixel(x, y))] or "+")
        end
    end
    return rows
end

local function color_at(x, y, draw)
    draw()
    emu.redraw()
    return {gui.getpixel(x, y)}
end

-- The left, top, right and bottom of all that is drawn.
local function extent(draw)
    draw()
    emu.redraw()
    local shot, box = gui.gdscreenshot(), {}
    for at in shot:sub(12):gmatch("()%Z") do
        local pixel = math.floor((at - 1) / 4)
        local x, y = pixel % 320, math.floor(pixel / 320)
        box = {math.min(box[1] or x, x), box[2] or y, math.max(box[3] or x, x), y}
    end
    return box
end

-- Drawing waits for the next picture, and lasts for that one.
gui.pixel(1, 0)
same({gui.getpixel(1, 0)}, {0, 0, 0})
emu.emulateframe()
same({gui.getpixel(1, 0)}, {255, 255, 255})
emu.emulateframe()
same({gui.getpixel(1, 0)}, {0, 0, 0})
emu.registerafter(function()
    gui.pixel(1, 0, "red")
    same({gui.getpixel(1, 0)}, {255, 0, 0})
end)
emu.emulateframe()
emu.registerafter(nil)

same(picture(2, 1, function()
    for _ = 1, 16383 do gui.pixel(-1, -1) end
    gui.pixel(0, 0)
    gui.pixel(1, 0)
end), {"#."})
same(picture(1, 1, function()
    emu.speedmode("maximum")
    gui.pixel(0, 0)
    emu.speedmode("normal")
end), {"."})
raises("bad argument #2", gui.pixel, 1, "up")
raises("bad argument #4", gui.box, 1, 2, 3)

-- Pixels and opacity.
same(picture(2, 1, function() gui.pixel(65537, 65536, nil) end), {".#"})
same(color_at(1000, -5, function() gui.pixel(319, 0, "red") end), {255, 0, 0})
same(extent(function() gui.pixel(320, 0) gui.pixel(-1, 1) gui.pixel(0, 224) end), {})
same(color_at(0, 0, function() gui.pixel(0, 0, 0xFF00807F) end), {127, 0, 64})
same(color_at(0, 0, function() gui.pixel(0, 0) gui.opacity(0.5) end), {128, 128, 128})
same(color_at(0, 0, function() gui.transparency(3) gui.pixel(0, 0) end), {64, 64, 64})
same(color_at(0, 0, function() gui.opacity(1e12) gui.pixel(0, 0, 0xFF000001) end), {255, 0, 0})
same(color_at(0, 0, function() gui.opacity(-1) gui.pixel(0, 0) end), {0, 0, 0})
gui.opacity(1)

-- Lines.
for _, case in ipairs{
    {{0, 0, 4, 2}, {"#....", ".##..", "...##"}},
    {{4, 2, 0, 0}, {"#....", ".##..", "...##"}},
    {{4, 2, 0, 0, "red", true}, {"r....", ".rr..", "...r."}},
    {{0, 0, 4, 2, nil, 0}, {".....", ".##..", "...##"}},
    {{1, 0, 0, 2}, {".#...", "#....", "#...."}},
    {{3, 1, 1, 1, nil, true}, {".....", ".##..", "....."}},
    {{2, -30000, 2, 1}, {"..#..", "..#..", "....."}},
    {{1, 1, 1, 1, nil, true}, {".....", ".#...", "....."}},
} do
    same(picture(5, 3, function() gui.line(unpack(case[1], 1, 6)) end), case[2])
end

-- Boxes.
same(picture(5, 3, function() gui.box(3, 2, 0, 0) end), {"####.", "#++#.", "####."})
same(picture(3, 3, function() gui.box(0, 0, 2, 2, "red", "clear") end), {"...", ".r.", "..."})
same(color_at(1, 1, function() gui.box(0, 0, 2, 2) end), {63, 63, 63})
same(color_at(0, 0, function() gui.box(0, 0, 2, 2, 0xFF000010) end), {255, 0, 0})
same(color_at(0, 0, function() gui.box(0, 0, 0, 0, nil, 0xFF00007F) end), {127, 0, 0})
same(color_at(319, 223, function() gui.box(-50, -50, 400, 300, "red", "blue") end), {255, 0, 0})

local calls = 0
local function brighten(r, g, b)
    calls = calls + 1
    return r + 10, g + 100, b
end
same(color_at(1, 1, function() gui.box(0, 0, 9, 9, brighten) end), {10, 100, 0})
same({calls, gui.getpixel(0, 0)}, {2, 40, 255, 0})
same(picture(3, 3, function() gui.box(0, 0, 2, 2, "white", function() return 300, -5, "x" end) end),
     {"rrr", "r#r", "rrr"})
-- A function fills what a colour would: the inside, from whichever corner the box is drawn.
local function red() return 255, 0, 0 end
same(picture(5, 3, function() gui.box(3, 2, 0, 0, red, "white") end), {"####.", "#rr#.", "####."})
same(picture(3, 3, function() gui.box(1, 2, 1, 0, red, "white") end), {".#.", ".#.", ".#."})
gui.box(0, 0, 9, 9, function() error("no colour") end)
raises("no colour", emu.redraw)
emu.redraw()

-- Text. A bar is the middle of the three columns that a glyph uses.
local function bars(x, y, text)
    local box = extent(function() gui.text(x, y, text, "white", "clear") end)
    return {box[1] - 1, (box[3] - box[1]) / 4 + 1, math.floor((box[4] - box[2]) / 8) + 1}
end
same(bars(10, 10, "|||"), {10, 3, 1})
same(bars(10, 10, "|\1\200|"), {10, 2, 1})
same(bars(-7, 10, "|\n||"), {0, 2, 2})
same(bars(310, 10, "|||"), {318 - 4 * #"|||\r\n", 3, 1})
same(bars(0, 0, ("|"):rep(100)), {0, 79, 2})
same(bars(0, 0, ("|"):rep(50) .. " " .. ("|"):rep(49)), {0, 50, 2})
same(bars(0, 200, ("|"):rep(100000))[2], 79)
local plain = extent(function() gui.text(10, 10, ".", "white", "clear") end)
same(extent(function() gui.text(10, 10, ".", "white", "red") end),
     {plain[1] - 1, plain[2] - 1, plain[3] + 1, plain[4] + 1})
same({gui.getpixel(plain[1] - 1, plain[2])}, {255, 0, 0})
same(extent(function() gui.text(10, 239, ".", "white", "clear") end)[2], plain[2] + 207)
same(extent(function() gui.text(10, 240, ".") end), {})

-- Images.
local function image(width, height, pixels)
    return string.char(255, 254, 0, width, 0, height, 1, 255, 255, 255, 255) .. pixels
end
local white, red = "\0\255\255\255", "\0\255\0\0"
local square = image(2, 2, white .. red .. red .. white)
same(picture(3, 2, function() gui.image(square) end), {"#r.", "r#."})
same(picture(3, 2, function() gui.image(1, square) end), {".#r", ".r#"})
same(picture(3, 2, function() gui.image(-1, -1, square) end), {"#..", "..."})
same(picture(3, 2, function() gui.image(square:sub(1, -2)) gui.image("short") end), {"#r.", "r.."})
same(extent(function() gui.image(319, 223, square) gui.image(2^31 - 1, -2^31, square) end),
     {319, 223, 319, 223})
same(color_at(0, 0, function() gui.image(0, 0, square, 0.5) end), {127, 127, 127})
same(color_at(0, 0, function() gui.image(image(1, 1, "\64\255\0\0")) end), {127, 0, 0})
raises("string expected", gui.image, 1, 2, {})

picture(1, 1, function() gui.box(5, 5, 50, 50) end)
local shot = gui.gdscreenshot()
same({#shot, shot:byte(1, 11)}, {11 + 4 * 320 * 224, 255, 254, 1, 64, 0, 224, 1, 255, 255, 255, 255})
picture(1, 1, function() gui.image(shot) end)
same(gui.gdscreenshot() == shot, true)
