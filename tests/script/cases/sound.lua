-- The registers are those that subject.s sets.
emu.emulateframe()
sound.clear()
local channel = sound.get().ym2612.channel[2]
same({channel.AL, channel.FB, channel.AMS, channel.PMS}, {3, 9 - 5, 2, 5})
same(channel.slot[3], {DT = 6, ML = 12, TL = 0x55, KS = 2, AR = 17, AME = 1, DR = 7, SR = 9, SL = 10, RR = 4})
same({channel.slot[2].ML, sound.get().ym2612.channel[5].AL}, {0, 0})
