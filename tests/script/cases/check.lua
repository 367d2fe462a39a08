-- What the cases are written with. A failure is printed, and the rest go on.

local own_tostring, own_print = tostring, print
local checks = 0

local function equal(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then
        return a == b
    end
    for key, value in pairs(a) do
        if not equal(value, b[key]) then return false end
    end
    for key in pairs(b) do
        if a[key] == nil then return false end
    end
    return true
end

local function judge(ok, got, expected)
    checks = checks + 1
    if not ok then
        local caller = debug.getinfo(3, "Sl")
        own_print(("%s:%d: got %s, expected %s"):format(
            caller.short_src, caller.currentline, own_tostring(got), own_tostring(expected)))
    end
end

-- Tables are compared by their contents.
function same(got, expected)
    judge(equal(got, expected), got, expected)
end

-- The call must raise an error that has this text in it.
function raises(text, call, ...)
    local ok, message = pcall(call, ...)
    judge(not ok and message:find(text, 1, true), ok and "no error" or message, text)
end

function finish()
    own_print(checks > 0 and "checked" or "nothing was checked")
end
