// The dialogs of the settings and of movies. All but Volume Control are modal.
#pragma once

#include <optional>

#include "media/movie/movie.h"

namespace kesh {

void gui_about_dialog();
void gui_volume_dialog();
void gui_general_options_dialog();
void gui_color_adjust_dialog();
void gui_input_dialog();
void gui_files_dialog();
void gui_directories_dialog();

// Each asks for a number and acts on it.
void gui_avi_split_dialog();
void gui_seek_dialog();
void gui_splice_dialog();

// These two only ask, and give nothing when the user cancels.
struct RecordMovieChoice {
    MovieRecordRequest request;
    bool from_now = false; // then the file of its start state is still to be chosen
};
std::optional<RecordMovieChoice> gui_record_movie_dialog();
std::optional<MoviePlayRequest> gui_play_movie_dialog();

// Where the state that a recording from now starts from is to go.
std::optional<Path> gui_ask_start_state_file();

} // namespace kesh
