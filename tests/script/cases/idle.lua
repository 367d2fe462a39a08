-- With no game, and so no movie.
for _, call in ipairs{emu.frameadvance, emu.emulateframe, emu.emulateframefast,
                      emu.emulateframeinvisible, emu.wait, emu.pause, emu.unpause, emu.redraw} do
    same({select("#", call()), emu.emulating()}, {0, false})
end
emu.registerstart(error)
emu.registerstart(nil)

raises("cannot call savestate.save() when emulation has not started.", savestate.save, savestate.create())
raises("cannot call savestate.load() when emulation has not started.", savestate.load, 1)
local slot
savestate.registerload(function(number) slot = number end)
savestate.load(4, "scriptdataonly")
savestate.registerload(nil)
same(slot, 4)

movie.setreadonly(true)
movie.setrerecordcount(5)
same({movie.active(), movie.playing(), movie.recording(), movie.length(), movie.rerecordcount(),
      movie.readonly(), movie.mode()}, {false, false, false, 0, 0, false})
movie.close()
raises("it is invalid to call movie.replay when no movie open.", movie.replay)
raises("user cancelled", movie.play)

same({#sound.get().ym2612.channel, #sound.get().ym2612.channel[6].slot}, {6, 4})
