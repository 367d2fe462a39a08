/*
 * Brings the program up and takes it down again in a fixed order. The constructor initialises the
 * layers and hooks first, then reads the configuration, and only then shows the window and starts
 * what depends on it. The destructor runs gui_shutdown and deletes the remaining tool windows
 * while the host member still exists. The `started` flag joins the two ends, so that one start is
 * closed down at most once.
 */
#include "frontend/application.h"

#include <utility>

#include <QDialog>
#include <sys/resource.h>

#include "frontend/command_line.h"
#include "frontend/config/config.h"
#include "frontend/main_loop.h"
#include "frontend/netplay/netplay.h"
#include "frontend/script/script_windows.h"
#include "frontend/tools/ram_tools.h"
#include "host/netplay_client.h"
#include "machine/system.h"
#include "media/archive/tempfile.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/media_hooks.h"
#include "media/movie/movie.h"
#include "media/report.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_output.h"
#include "platform/cpu_features.h"
#include "platform/platform_hooks.h"
#include "platform/video/idle_screens.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"
#include "script/script_hooks.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/real_drive.h"
#include "tools/tools_hooks.h"

namespace kesh {

namespace {

bool started = false;

void on_game_closed() {
    debugview_mode = 0;
    sound_clear_buffer();
    if (static_cast<IntroStyle>(gui_intro_style) == IntroStyle::boot_rom)
        game_load_boot_rom();
}

// From the bottom up.
void init_layers() {
    machine_init();
    media_init();
    platform_init();
    tools_init();
    gui_init_ram_tools();
    script_init();
    gui_connect_scripts();
    media_hooks.game_closed = on_game_closed;
    // A changed splice is saved at once, by its own section and not the whole configuration.
    media_hooks.splice_changed = [] { media_report(config_write_section(config_splice_section)); };
}

// Only a privileged user may raise it, so a refusal is no error.
void apply_priority() {
    // A gui_priority of 3 gives niceness -10; one that isn't listed, such as 1 or 4, leaves the
    // niceness as it was.
    constexpr std::pair<int, int> niceness[] = {{0, 5}, {2, -5}, {3, -10}, {5, -20}};
    for (const auto& [priority, nice] : niceness) {
        if (gui_priority == priority)
            setpriority(PRIO_PROCESS, 0, nice);
    }
}

} // namespace

Application::Application(const Path& program_dir) {
    init_layers();
    blit_detect_cpu_features();
    gui_program_dir = program_dir;
    game_show_title();

    // A failed read is reported, and start-up goes on.
    if (const Status read = config_read_at_start(); !read)
        cmdline_report(read.error());
    started = true;
    window_.show();
    real_drive_init();
    gui_bind_netplay();
    apply_priority();
    gui_offer_splice_recovery();
    osd_show_message("   Kesh Initialized");
    gui_running = true;
}

Application::~Application() {
    gui_running = false;
    gui_shutdown();
    // Tool windows may still need the host as they go.
    while (const auto* const window = window_.findChild<QDialog*>({}, Qt::FindDirectChildrenOnly))
        delete window;
}

void gui_shutdown() {
    // The flag is cleared before the work begins, so a second call, such as the destructor's after
    // an earlier one, returns here.
    if (!std::exchange(started, false))
        return;
    gui_close_script_windows();
    video_close();
    sound_close();
    // The movie gives back the user's own types of pad, which are settings.
    movie_close();
    // This has to follow movie_close, or the file would get the movie's pad types. A failed write
    // doesn't stop the releases below.
    if (const Status written = config_write(config_path()); !written)
        cmdline_report(written.error());
    if (gym_playing)
        gym_stop_playing();
    rom_free();
    real_drive_end();
    cdimage_close();
    netplay_unbind();
    tempfile_release_all();
}

} // namespace kesh
