#include "platform/frames/frame_search.h"

#include "base/language.h"
#include "machine/cartridge.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/lag_skip.h"
#include "platform/frames/pacing.h"
#include "platform/video/osd.h"

namespace kesh {
namespace {

constexpr int no_search = -1;

int gui_frame_search_count = no_search; // the frames for which the old input is kept up
bool gui_frame_search_ready = false;
InputWord search_input = input_all_bits;
InputWord result_input = input_all_bits;
Bytes start_state;
Bytes tried_state; // before the frame in which the keys took over

bool can_search() {
    return rom_loaded && movie_main.status != MovieStatus::playing;
}

void show_count() {
    osd_show_message(gui_translate_format("%d frame search", gui_frame_search_count));
}

bool go_back_to(const Bytes& state) {
    if (state_from_buffer(state))
        return true;
    frame_search_abandon();
    return false;
}

void count_rerecord() {
    if (movie_main.status == MovieStatus::recording)
        movie_set_rerecord_count(movie_main.rerecord_count + 1);
}

void try_the_keys() {
    lag_skip_forget();
    state_to_buffer(tried_state);
    gui_frame_search_ready = true;
    video_run_single_frame();
    result_input = input_last_word;
    video_paused = false;
}

} // namespace

void frame_search_next() {
    if (!can_search())
        return;
    ++gui_frame_search_count;
    show_count();
    if (gui_frame_search_count == 0) {
        search_input = input_last_word;
        state_to_buffer(start_state);
    } else {
        if (!go_back_to(tried_state))
            return;
        video_force_input(search_input);
        video_run_single_frame();
    }
    try_the_keys();
}

void frame_search_previous() {
    if (!can_search() || gui_frame_search_count <= 0)
        return;
    --gui_frame_search_count;
    show_count();
    if (!go_back_to(start_state))
        return;
    count_rerecord();
    for (int frame = 0; frame < gui_frame_search_count; ++frame) {
        video_run_forced_frame(search_input, true);
        video_finish_lag_frame();
    }
    try_the_keys();
}

void frame_search_result() {
    if (!can_search() || !gui_frame_search_ready)
        return;
    osd_show_message(gui_translate("Frame search result"));
    if (!go_back_to(tried_state))
        return;
    count_rerecord();
    lag_skip_forget();
    video_force_input(result_input);
    video_run_single_frame();
    video_paused = true;
    gui_frame_search_count = no_search;
}

void frame_search_abandon() {
    gui_frame_search_count = no_search;
    gui_frame_search_ready = false;
}

} // namespace kesh
