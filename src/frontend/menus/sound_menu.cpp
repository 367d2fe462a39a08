/*
 * Describes the Sound menu from the current sound settings. The marks mirror flags owned by the
 * mixer, the chips and the output, and the items carry only commands, so describing the menu
 * changes no setting. The rates come from a table, and the add-ons' sources depend on which
 * machine runs.
 */
#include "32x/pwm.h"
#include "frontend/menus/menus.h"
#include "machine/bus_z80.h"
#include "machine/system.h"
#include "platform/audio/sound_convert.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/pacing.h"
#include "segacd/cdda.h"
#include "segacd/pcm.h"
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace kesh {

namespace {

using enum CommandId;

Menu rate_menu() {
    Menu menu;
    // A command is tied to a rate's position in sound_rates, not to its value. Reordering the
    // table changes which rate a given command stands for.
    for (int index = 0; const int rate : sound_rates) {
        menu.push_back(
            menu_untranslated('&' + std::to_string(rate), command_at(sound_rate_first, index++))
                .mark(rate == sound_rate));
    }
    return menu;
}

// An add-on's sources are offered unless another machine runs.
bool may_have(SystemMode add_on) {
    // With no machine running, value_or yields the add-on itself and the comparison holds. With a
    // Sega CD running, segacd passes and sega32x does not.
    return system_mode.value_or(add_on) == add_on;
}

} // namespace

// Hog CPU is marked when the idle sleep is zero, the reverse of the other marks. Z80 tests one bit
// of a state word that may hold others.
Menu menu_sound() {
    return {
        menu_item("&Enable", toggle_sound).mark(sound_enabled),
        menu_separator(),
        menu_submenu("&Rate", rate_menu()),
        menu_item("&Stereo", toggle_stereo).mark(sound_stereo),
        menu_item("Soften &Filter", toggle_soften_filter).mark(sound_soften_filter),
        menu_item("&Hog CPU", toggle_cpu_usage).mark(video_idle_sleep == 0),
        menu_separator(),
        menu_untranslated("&Volume Control", volume_control),
        menu_separator(),
        menu_untranslated("&Z80", toggle_z80).mark(system_z80_state & z80_state_present),
        menu_untranslated("&YM2612", toggle_ym2612).mark(ym2612_enabled),
        menu_untranslated("&PSG", toggle_psg).mark(psg_enabled),
        menu_untranslated("&DAC", toggle_dac).mark(dac_enabled),
        menu_untranslated("P&CM", toggle_pcm)
            .mark(pcm_enabled)
            .only_if(may_have(SystemMode::segacd)),
        menu_untranslated("CDD&A", toggle_cdda)
            .mark(cdda_enabled)
            .only_if(may_have(SystemMode::segacd)),
        menu_untranslated("P&WM", toggle_pwm)
            .mark(pwm_sound_enabled)
            .only_if(may_have(SystemMode::sega32x)),
        menu_separator(),
        menu_item("YM2612 High &Quality", toggle_ym2612_quality).mark(ym2612_improved),
        menu_item("DAC High &Quality", toggle_dac_quality).mark(dac_improved),
        menu_separator(),
        wav_dumping ? menu_item("Stop WAV Dump", "Stop Dump", toggle_wav_dump)
                    : menu_item("Start WAV Dump", "Start Dump", toggle_wav_dump),
        menu_item(gym_dumping ? "Stop GYM Dump" : "Start GYM Dump", toggle_gym_dump),
    };
}

} // namespace kesh
