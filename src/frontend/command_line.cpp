#include "frontend/command_line.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "base/file.h"
#include "base/text.h"
#include "frontend/config/config.h"
#include "frontend/open_file.h"
#include "frontend/open_movie.h"
#include "frontend/script/script_window.h"
#include "media/archive/archive.h"
#include "media/directories.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/frames/pacing.h"
#include "platform/video/osd.h"

namespace kesh {

namespace {

// What sets apart the lines of a message after its first, so that only a message starts at the
// margin: a name that reached one unescaped can't pass for another message.
constexpr std::string_view continued_line = "  ";

Status make_movie_writable(const std::string&) {
    if (!movie_main.is_open())
        return Error{"No movie is open."};
    if (!movie_set_read_only(false))
        return Error{"The movie's file is write-protected."};
    return {};
}

Status start_paused(const std::string&) {
    video_paused = true;
    return {};
}

Status start_script(const std::string& file) {
    // Nobody may be there to read its window, so its errors go to standard error as well.
    const Result<ScriptWindow*> opened =
        gui_open_script_window(file, {}, ScriptOpener::command_line);
    if (!opened) {
        cmdline_write_error(text_format("failed to start script \"%s\" because: %s",
                                        text_printable(file).c_str(),
                                        opened.error().message.c_str()));
        return {};
    }
    // Its window only offers to create a file that isn't there, and says in its console alone
    // why one that is there can't be had. There may be nobody to see either.
    const std::string found = gui_find_script_relative_file(file);
    const Path outer = found.substr(0, archive_outer_size(found));
    if (!file_exists(outer))
        return Error{text_format("There is no file \"%s\".", text_printable(found).c_str())};
    if (const Result<File> readable = File::open(outer, File::Mode::read); !readable)
        return readable.error();
    return (*opened)->found();
}

struct Option {
    std::string_view name;
    Status (*apply)(const std::string& value);
};

constexpr Option options[] = {
    {"-cfg", [](const std::string& file) { return config_load(program_path(file), file); }},
    {"-rom", [](const std::string& file) { return gui_open_rom(file); }},
    // A prepared session starts unattended: nobody may be there to answer the Sega CD questions.
    {"-play",
     [](const std::string& file) { return gui_play_movie(file, MovieQuestions::skipped); }},
    {"-readwrite", make_movie_writable},
    {"-loadstate", [](const std::string& file) { return state_load(program_path(file)); }},
    {"-lua", start_script},
    {"-pause", start_paused},
};

void check(std::string_view argument, const Status& status) {
    if (status)
        return;
    const std::string& cause = status.error().message;
    // A name is the user's text, and the messages keep their own line breaks: it is shown escaped
    // here, as every message shows the names that it quotes, so that no name can start a line.
    cmdline_report({text_printable(argument) + ": " + (cause.empty() ? "Cancelled." : cause)});
    // For those who have started Kesh from a desktop.
    if (!cause.empty() && !status.error().told)
        osd_show_message(cause);
}

} // namespace

void cmdline_parse(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && !arguments[0].empty() && !arguments[0].starts_with('-'))
        check(arguments[0], gui_open_file_by_type(arguments[0], FileOpener::command_line));

    for (const Option& option : options) {
        const auto found = std::ranges::find(arguments, option.name);
        if (arguments.end() - found >= 2 && !found[1].empty())
            check(option.name, option.apply(found[1]));
    }
}

void cmdline_report(const Error& error) {
    cmdline_write_error("kesh: " + error.message);
}

void cmdline_write_error(std::string_view message) {
    const std::string printable = text_printable(message, "\n");
    const std::vector<std::string_view> lines = text_split(printable, '\n');
    std::string shown(lines.front());
    for (const std::string_view line : std::span(lines).subspan(1))
        shown.append("\n").append(line.empty() ? "" : continued_line).append(line);
    std::fprintf(stderr, "%s\n", shown.c_str());
}

} // namespace kesh
