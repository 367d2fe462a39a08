#include "frontend/open_movie.h"

#include "base/language.h"
#include "frontend/dialogs/dialogs.h"
#include "frontend/open_file.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/system.h"
#include "media/movie/movie.h"
#include "media/report.h"
#include "segacd/disc/disc.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"

namespace kesh {

namespace {

Status require_game() {
    return rom_loaded ? Status() : rom_open_dialog();
}

enum class MovieUse { playing, recording };

// Offers to switch on a setting that a Sega CD movie keeps in step only with. False when the user
// cancels.
bool offer_setting(bool& setting, const char* name) {
    if (setting)
        return true;
    const Answer answer = host().dialogs.ask(
        gui_translate_format("Your \"%s\" option is off!\nThis could cause desyncs.\n"
                             "Would you like to turn it on now?",
                             name),
        gui_translate("Alert"), MessageIcon::question, MessageButtons::yes_no_cancel);
    if (answer == Answer::yes)
        setting = true;
    return answer != Answer::cancel;
}

// What could keep a Sega CD movie from being watched as it was made. False when the user cancels.
bool segacd_movie_confirmed(MovieUse use, MovieQuestions questions) {
    if (questions == MovieQuestions::skipped || !system_segacd_started())
        return true;
    if (!offer_setting(pcm_enabled, "PCM Audio") ||
        !offer_setting(segacd_perfect_synchro, "Perfect SegaCD CPU Synchro"))
        return false;
    if (!cdimage_audio_missing)
        return true;
    const char* const consequence =
        use == MovieUse::playing
            ? "This could cause desyncs."
            : "This could prevent other people from being able to watch your movie with audio.";
    const std::string text = gui_translate(
        std::string("You are missing the audio tracks for this game.\n") + consequence +
        "\nPlease ignore this message if you know this game does not use any CD audio.");
    return host().dialogs.ask(text, gui_translate("Warning"), MessageIcon::warning,
                              MessageButtons::ok_cancel) != Answer::cancel;
}

} // namespace

void gui_warn_of_mounted_cd(MovieRestart restart) {
    if (!system_segacd_started() || cdimage_source != DiscSource::real_drive)
        return;
    host().dialogs.tell(
        gui_translate("Warning: You are running from a mounted CD. To prevent "
                      "desyncs, it is recommended you run the game from a CUE or "
                      "ISO file instead."),
        gui_translate(restart == MovieRestart::playing ? "Playback Warning" : "Recording Warning"),
        MessageIcon::warning);
}

Status gui_play_movie(std::string_view name, MovieQuestions questions) {
    // First, since `name` may be an entry of a recent list, which starting a game or a movie moves.
    MoviePlayRequest request{.path = std::string(name)};
    if (Status game = require_game(); !game)
        return game;
    // A movie that can't be played is told of before the questions about playing it.
    const Result<MovieRecord> movie = movie_check_play(request);
    if (!movie)
        return movie.error();
    request.path = movie->path;
    if (!segacd_movie_confirmed(MovieUse::playing, questions))
        return Error{};
    gui_warn_of_mounted_cd(MovieRestart::playing);
    return movie_play(request);
}

Status gui_choose_and_play_movie(MovieQuestions questions) {
    if (Status game = require_game(); !game)
        return game;
    // The open movie may be the one that the dialog is to describe.
    media_report(movie_write_header());
    const std::optional<MoviePlayRequest> request = gui_play_movie_dialog();
    if (!request)
        return Error{};
    if (!segacd_movie_confirmed(MovieUse::playing, questions))
        return Error{};
    if (request->state_path.empty())
        gui_warn_of_mounted_cd(MovieRestart::playing);
    return movie_play(*request);
}

Status gui_record_new_movie() {
    if (Status game = require_game(); !game)
        return game;
    // A movie that can't be made brings the dialog back; cancelling any question ends the command.
    while (std::optional<RecordMovieChoice> choice = gui_record_movie_dialog()) {
        if (!segacd_movie_confirmed(MovieUse::recording, MovieQuestions::asked))
            break;
        if (choice->from_now) {
            const std::optional<Path> state = gui_ask_start_state_file();
            if (!state)
                break;
            choice->request.state_path = *state;
        } else {
            gui_warn_of_mounted_cd(MovieRestart::recording);
        }
        if (media_report(movie_record(choice->request)))
            break;
    }
    return {};
}

} // namespace kesh
