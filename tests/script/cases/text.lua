local loop = {}
loop.self = loop
local outer = {}
outer.a = {b = outer}
local itself = setmetatable({}, {__tostring = function(value) return value end})
itself.me = itself
local point = setmetatable({}, {__tostring = function() return "at " .. tostring(1, 2) end})
local holder = {}
holder[1] = setmetatable({}, {__tostring = function() return "in " .. tostring(holder) end})
local upvalue = 0

for _, case in ipairs{
    {nil, "nil"}, {false, "false"}, {1 / 3, "0.333333333333"}, {2^32, "4294967296"}, {"a\0b", "a\0b"},
    {{10, 20, x = 1}, "{10, 20, x=1}"},
    {{[2] = 5}, "{[2]=5}"},
    {{1, nil, 3}, "{1, [3]=3}"},
    {{["1a"] = true}, "{['1a']=true}"},
    {{["_ b"] = "hi"}, "{_ b='hi'}"},
    {{[{1}] = {}}, "{[{1}]={}}"},
    {loop, "{self=table:parent}"},
    {outer, "{a={b=table:parent^2}}"},
    {itself, "{me=table:parent}"},
    {{point, point}, "{at 1 2, at 1 2}"},
    {holder, "{in table:parent}"},
    {function(a, b) local c = function(d) return d, "k", 1.5, upvalue end return c end, "function(a,b)"},
    {function(a, ...) end, "function(a,...)"},
    {function(...) end, "function(...)"},
    {print, "function(...)"},
    {memory.readshort, "function(address)"},
    {emu.frameadvance, "function()"},
    {io.open, 'function(filename[,mode="r"])'},
    {dofile, "function(filename)"},
    {loadfile, "function([filename])"},
    {io.stdout.seek, "function([whence][,offset])"},
    {package.loaders[2], "function(name)"},
    {XOR, "function(x1 [,x2...])"},
} do
    same(tostring(case[1]), case[2])
end
same({tostring(), tostring(nil, true)}, {"", "nil true"})
same(tostring(coroutine.create(function() end)):match("^thread:0x%x+$") ~= nil, true)

local long = tostring(("x"):rep(40000), ("y"):rep(40000))
same({#long, long:sub(-4)}, {65533, "y..."})

-- Neither depth nor breadth can run away, and an error leaves nothing behind.
local deep, wide = {}, {}
for _ = 1, 10000 do deep = {deep} end
for _ = 1, 100 do wide = {wide, wide} end
same({tostring(deep):match("table:0x") ~= nil, #tostring(wide)}, {true, 65533})
local endless = {}
endless.__tostring = function() return {setmetatable({}, endless)} end
same(tostring(setmetatable({}, endless)):match("table:0x") ~= nil, true)
local failing = {setmetatable({}, {__tostring = function() error("no text") end})}
raises("no text", tostring, failing)
failing[1] = 1
same(tostring(failing), "{1}")

local own = tostring
tostring = function() return {} end
raises("'tostring' must return a string to 'print'", print, 1)
tostring = own
