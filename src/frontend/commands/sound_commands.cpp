// The sound output, the chips' switches and the sound dumps.
#include "32x/pwm.h"
#include "frontend/commands/command_table.h"
#include "machine/bus_z80.h"
#include "machine/cartridge.h"
#include "machine/country.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_convert.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "segacd/cdda.h"
#include "segacd/pcm.h"
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/sound.h"
#include "sound/ym2612.h"

namespace kesh {

namespace {

// XOR flips just the presence bit, so the other bits of the state word keep their values. The
// message is picked from the word after the flip.
void gui_toggle_z80() {
    system_z80_state ^= z80_state_present;
    gui_announce(system_z80_state & z80_state_present ? "Z80 Enabled" : "Z80 Disabled");
}

// The chips' switches follow that of the output, but for the PCM chip's, which only an output that
// opens sets.
void gui_toggle_sound() {
    sound_enabled = !sound_enabled;
    // The switch is flipped ahead of this call and read again after it, so the chips below get the
    // value that stands once the call is done.
    const bool opened = sound_reopen();
    for (bool* const chip :
         {&ym2612_enabled, &psg_enabled, &dac_enabled, &pwm_sound_enabled, &cdda_enabled})
        *chip = sound_enabled;
    // Switching the sound off with a successful reopen leaves pcm_enabled as it was. In the other
    // cases it takes the value of sound_enabled.
    if (sound_enabled || !opened)
        pcm_enabled = sound_enabled;
    // Sound that is on brings the Z80 back too, even after the user has disabled it; sound that is
    // off leaves the bit alone.
    if (sound_enabled)
        system_z80_state |= z80_state_present;
    if (opened)
        gui_announce(sound_enabled ? "Sound Enabled" : "Sound Disabled");
}

void gui_set_stereo() {
    sound_stereo = !sound_stereo;
    sound_reopen();
    gui_announce(sound_stereo ? "Stereo sound" : "Mono sound");
}

void gui_set_sound_rate(int rate) {
    sound_rate = rate;
    sound_reopen();
    gui_announce("Sound rate set to " + std::to_string(rate));
}

// The filter is made for the highest rate.
void gui_toggle_soften_filter() {
    sound_soften_filter = !sound_soften_filter;
    // Turning the filter on at another rate goes through gui_set_sound_rate(), whose own message
    // comes first and is followed by this one. Turning it off leaves the rate where it is.
    if (sound_soften_filter && sound_rate != sound_reference_rate) {
        gui_set_sound_rate(sound_reference_rate);
        gui_announce("Low pass filter on and rate changed to 44100");
    } else {
        gui_announce(sound_soften_filter ? "Low pass filter on" : "Low pass filter off");
    }
}

void gui_toggle_ym2612_quality() {
    ym2612_improved = !ym2612_improved;
    sound_reconfigure(system_pal);
    gui_announce(ym2612_improved ? "High Quality YM2612 emulation" : "Normal YM2612 emulation");
}

// Does nothing while a ROM is loaded; otherwise gym_playing decides between start and stop.
void start_or_stop_gym() {
    if (!rom_loaded)
        gym_playing ? gym_stop_playing() : gym_start_playing();
}

} // namespace

Commands sound_commands() {
    using enum CommandId;
    // The index goes straight into sound_rates, so the run of rate commands must keep that array's
    // order and not outrun it. A chip's own row flips one switch, which a later gui_toggle_sound()
    // may overwrite.
    return {
        {toggle_sound, gui_toggle_sound},
        {toggle_stereo, gui_set_stereo},
        {{sound_rate_first, sound_rate_last},
         [](int index) { gui_set_sound_rate(sound_rates[index]); }},
        {toggle_soften_filter, gui_toggle_soften_filter},
        {toggle_z80, gui_toggle_z80},
        {toggle_ym2612, command_flip(ym2612_enabled, "YM2612 Enabled", "YM2612 Disabled")},
        {toggle_psg, command_flip(psg_enabled, "PSG Enabled", "PSG Disabled")},
        {toggle_dac, command_flip(dac_enabled, "DAC Enabled", "DAC Disabled")},
        {toggle_pwm, command_flip(pwm_sound_enabled, "PWM Sound Enabled", "PWM Sound Disabled")},
        {toggle_pcm, command_flip(pcm_enabled, "PCM Sound Enabled", "PCM Sound Disabled")},
        {toggle_cdda, command_flip(cdda_enabled, "CD Audio Enabled", "CD Audio Sound Disabled")},
        {toggle_ym2612_quality, gui_toggle_ym2612_quality},
        {toggle_dac_quality,
         command_flip(dac_improved, "High Quality DAC sound", "Normal DAC sound")},
        {toggle_wav_dump, [] { wav_dumping ? wav_stop_dump_command() : wav_start_dump_command(); }},
        {toggle_gym_dump, [] { gym_dumping ? gym_stop_dump() : gym_start_dump(); }},
        {play_gym, start_or_stop_gym, leaves_full_screen},
    };
}

} // namespace kesh
