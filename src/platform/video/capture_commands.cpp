/*
 * Hands the current picture to the AVI dump and to screenshots, building it in video_picture each
 * time so that they all agree on its format and size.
 */
#include "platform/video/capture_commands.h"

#include "media/capture/avi.h"
#include "media/capture/screenshot.h"
#include "media/movie/movie.h"
#include "platform/audio/sound_output.h"
#include "platform/video/screen_canvas.h"
#include "platform/video/video_output.h"

namespace kesh {

PictureFrame video_picture() {
    return {.screen = video_screen(),
            .format = video_screen_format(),
            .wide = video_picture_width() == 320,
            .tall = video_picture_is_240()};
}

bool video_start_avi_dump() {
    return avi_start_from_menu(video_picture(), sound_plain_frame());
}

bool video_avi_takes_frames() {
    // With avi_sync_with_movie set, a running dump takes frames only while the movie plays or
    // after it has finished; otherwise it takes them regardless of the movie.
    return avi_dumping && (!avi_sync_with_movie || movie_main.status == MovieStatus::playing ||
                           movie_main.status == MovieStatus::finished);
}

void video_capture_avi_frame() {
    if (video_avi_takes_frames())
        avi_write_frame(video_picture());
}

void shot_to_file_command() {
    sound_clear_buffer();
    shot_save_file(video_picture());
}

void shot_to_clipboard_command() {
    sound_clear_buffer();
    shot_copy_to_clipboard(video_picture());
}

} // namespace kesh
