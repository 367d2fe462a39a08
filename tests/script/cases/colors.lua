for _, case in ipairs{
    {0x11223344, {0x11, 0x22, 0x33, 0x44}},
    {0xFF0000FF, {255, 0, 0, 255}},
    {-1, {255, 255, 255, 255}},
    {2^32 + 1, {0, 0, 0, 1}},
    {0/0, {0, 0, 0, 0}},
    {"#FF000080", {255, 0, 0, 128}},
    {"#12aB56", {0x12, 0xAB, 0x56, 255}},
    {"#F00", {0xF0, 0, 0, 255}},
    {"#1234567", {0x12, 0x34, 0x56, 0x70}},
    {"#12zz56", {0, 0, 0x12, 255}},
    {"#", {0, 0, 0, 255}},
    {"RED", {255, 0, 0, 255}},
    {"teal", {0, 255, 127, 255}},
    {"clear", {0, 0, 0, 0}},
    {"no colour", {0, 0, 0, 0}},
    {{r = 255, a = 128}, {255, 0, 0, 128}},
    {{Red = 1, green = "2", blue = 2.6, other = 9, [""] = 9}, {1, 2, 3, 255}},
    {{300, -5, "x"}, {255, 0, 0, 255}},
    {print, {0, 0, 0, 0}},
} do
    same({gui.parsecolor(case[1])}, case[2])
end

same(select(4, gui.parsecolor("Random")), 255)
same(tostring(gui.parsecolor("rand")) == tostring(gui.parsecolor("rand")), false)

gui.opacity(0.5)
same({gui.parsecolor("white")}, {255, 255, 255, 255})
