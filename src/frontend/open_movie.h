// Starting a movie, with all that the user has to be asked first. Errors are left to the caller to
// report; one without a message means that the user has cancelled.
#pragma once

#include <string_view>

#include "base/result.h"

namespace kesh {

// Before a movie of a Sega CD game starts, the user is asked to switch on the settings that it
// needs, and warned of missing audio tracks. Scripts skip that.
enum class MovieQuestions { asked, skipped };

// A movie that starts from a reset of a disc in the computer's drive may not play the same from an
// image, which the user is told before the reset.
enum class MovieRestart { playing, recording };
void gui_warn_of_mounted_cd(MovieRestart restart);

// Plays a movie from a reset, read-only. Without a game it asks for one first.
Status gui_play_movie(std::string_view name, MovieQuestions questions = MovieQuestions::asked);

// The same through the Play Movie and Record New Movie dialogs.
Status gui_choose_and_play_movie(MovieQuestions questions = MovieQuestions::asked);
Status gui_record_new_movie();

} // namespace kesh
