/*
 * Runs each netplay frame on input that has gone through the client: the local pad is packed into
 * a shared buffer, the client exchanges it, and the pads are set from the result. Frames that are
 * not drawn exchange as well, since skipping one would put the machines out of step. A result of
 * -1 sticks and stops all further frames until netplay_reset_exchange clears it.
 */
#include "platform/frames/netplay_frames.h"

#include "host/host.h"
#include "host/netplay_client.h"
#include "machine/cartridge.h"
#include "media/movie/movie.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/pacing.h"
#include "platform/input/netplay_input.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

constexpr int max_frames_per_pass = 6;

// False when there is no frame to run: the game has ended, or been closed.
bool exchange(int local_player, int players) {
    if (local_player != 0)
        input_pack_netplay_input();
    if (netplay_exchange_state != -1) {
        netplay_exchange_state =
            netplay_entry.kailleraModifyPlayValues(netplay_input_buffer.data(), 2);
    }
    // The input of the frame would be no one's.
    if (netplay_exchange_state == -1)
        return false;
    // A playing movie supplies the pads instead, but only after the exchange has been made.
    if (movie_main.status == MovieStatus::playing) {
        input_update_pads_or_movie();
    } else {
        input_set_pads_from_netplay(players);
        input_last_word = input_get_pads_word();
    }
    return rom_loaded.has_value();
}

} // namespace

void netplay_reset_exchange() {
    netplay_input_buffer.fill(0xFF);
    netplay_exchange_state = 0;
}

void netplay_run_frames(int local_player, int players) {
    const int due = video_frames_due(max_frames_per_pass);
    if (due == 0) {
        host().clock.sleep(1);
        return;
    }
    for (int left = due; left > 0; --left) {
        sound_write_unpaced();
        if (!exchange(local_player, players))
            return;
        video_count_frame();
        // With 3 frames due, two run undrawn and only the third is rendered and presented.
        if (left > 1) {
            video_run_frame_fast();
            video_count_skipped_lag();
        } else {
            video_run_frame_rendered();
            video_count_skipped_lag();
            video_present_frame();
        }
    }
}

} // namespace kesh
