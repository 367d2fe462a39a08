/*
 * Connects the machine, media and Sega CD layers to the platform's sound, video and input by
 * filling in their hooks. Those layers then call back through plain function pointers.
 * platform_init only assigns them; the work is done when an event occurs.
 */
#include "platform/platform_hooks.h"

#include "base/language.h"
#include "machine/frame.h"
#include "machine/machine_hooks.h"
#include "media/media_hooks.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/frame_search.h"
#include "platform/frames/lag_skip.h"
#include "platform/frames/pacing.h"
#include "platform/input/pads.h"
#include "platform/video/effects.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"
#include "segacd/segacd_hooks.h"

namespace kesh {
namespace {

void on_machine_started(bool keep_pause) {
    if (gym_playing)
        gym_stop_playing();
    sound_reopen();
    video_restart_pacing();
    // Starting a machine never pauses it: a pause that is already on survives if keep_pause is
    // set.
    video_paused = video_paused && keep_pause;
    debugview_mode = 0;
}

// What was kept in order to go back belongs to another run of the game now.
void forget_timeline() {
    lag_skip_abandon();
    frame_search_abandon();
}

} // namespace

void platform_init() {
    machine_hooks.sound_completed = [] {
        sound_note_new_frame();
        sound_dump_frame();
    };
    machine_hooks.frame_drawn = video_update_ram_tools;
    // The lambda looks up after_emulation_gui at each call, so a handler installed later is found;
    // copying the pointer here would fix the present one.
    machine_hooks.screen_redrawn = [] { platform_hooks.after_emulation_gui(); };

    media_hooks.show_message = osd_show_message;
    media_hooks.machine_started = on_machine_started;
    media_hooks.machine_stopping = sound_stop_dumps;
    media_hooks.movie_paused = [] {
        video_paused = true;
        video_grey_paused_screen();
    };
    // An override or a forced pad from before the load must not change the input that the state
    // brought.
    media_hooks.state_replaced = input_drop_override;
    media_hooks.picture_outdated = [] {
        if (!script_fast_request)
            video_redraw();
    };
    media_hooks.counters_reset = forget_timeline;
    media_hooks.timeline_changed = forget_timeline;

    segacd_hooks.track_loading = [](int track) {
        osd_show_message_for(gui_translate_format("Loading track %02d MP3", track), 100);
    };
    segacd_hooks.stalling = sound_clear_buffer;
}

} // namespace kesh
