-- The movie library, on a movie that the test has begun to record.
local function run(count)
    for _ = 1, count do emu.emulateframeinvisible() end
end

same({movie.active(), movie.recording(), movie.playing(), movie.mode()}, {true, true, false, "record"})
same(movie.getname(), movie.name())
run(10)
same({movie.length(), movie.framecount(), emu.framecount()}, {10, 10, 10})

same(movie.rerecordcount(), 0)
movie.setrerecordcount(7)
same(movie.rerecordcount(), 7)
same(movie.rerecordcounting(), true)
movie.rerecordcounting(nil)
same(movie.rerecordcounting(), false)
movie.rerecordcounting(1)
same(movie.rerecordcounting(), true)

same(movie.readonly(), false)
movie.setreadonly(true)
same({movie.getreadonly(), movie.readonly()}, {true, true})
movie.setreadonly()
same(movie.readonly(), false)

-- From the start again, as it plays.
movie.replay()
same({movie.playing(), movie.recording(), movie.mode(), emu.framecount(), movie.length()},
     {true, false, "playback", 0, 10})
run(3)
same(movie.framecount(), 3)

movie.stop()
same({movie.active(), movie.mode(), movie.length(), movie.rerecordcount(), movie.readonly()},
     {false, nil, 0, 0, false})
raises("it is invalid to call movie.replay when no movie open.", movie.replay)
movie.setrerecordcount(3) -- also without a movie
raises("", movie.play, folder .. "missing.kmv")
same(movie.active(), false)
