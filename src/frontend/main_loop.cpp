/*
 * Turns window events, posted work and due frames into one pass that can be entered again by a
 * waiting script. Events are handled first; commands and tasks then run outside Qt's handlers, and
 * only while no frame is under way. The state kept between passes is the task queue, the last
 * activation and the last picture area.
 */
#include "frontend/main_loop.h"

#include <deque>
#include <utility>

#include <QApplication>

#include "frontend/commands/command_table.h"
#include "frontend/main_window.h"
#include "frontend/netplay/netplay.h"
#include "frontend/screen_mode.h"
#include "host/host.h"
#include "machine/frame.h"
#include "media/game.h"
#include "platform/audio/sound_output.h"
#include "platform/command_queue.h"
#include "platform/frames/main_pass.h"
#include "platform/frames/pacing.h"
#include "platform/input/input.h"
#include "platform/video/effects.h"
#include "platform/video/video_output.h"
#include "script/script.h"

namespace kesh {

namespace {

constexpr int menu_sleep_ms = 5;

std::deque<std::function<void()>> tasks;
bool was_active = false;
Size shown_area;

// Commands go before tasks, and the command queue is asked again after each task. Work posted by a
// command or task still runs in this call.
void run_posted() {
    while (true) {
        if (const std::optional<CommandId> command = command_take()) {
            gui_run_command(*command);
        } else if (!tasks.empty()) {
            // Taken off the queue before it runs, because a task may post others or enter the loop
            // again, and must not be found there a second time.
            const std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            task();
        } else {
            return;
        }
    }
}

void follow_activation() {
    const bool active = host().display.active();
    // True only in the pass in which the window stops being active, so the sound is cleared and
    // the picture greyed once.
    const bool lost = std::exchange(was_active, active) && !active;
    if (active || !gui_auto_pause) {
        video_emulation_active = true;
    } else if (lost) {
        video_emulation_active = false;
        sound_clear_buffer();
        if (!video_paused) {
            video_grey_paused_screen();
            video_present_frame();
        }
    }
    if (active)
        gui_resume_full_screen();
}

// While no frames run, nothing else would fit the picture to a new size.
void follow_size() {
    const Size area = host().display.area();
    if (std::exchange(shown_area, area) != area)
        video_present_frame();
}

// The game waits while the user chooses from a menu.
bool held_by_menu(bool may_sleep) {
    if (!main_window().menu_open())
        return false;
    sound_clear_buffer();
    if (may_sleep)
        host().clock.sleep(menu_sleep_ms);
    return true;
}

} // namespace

void gui_post(std::function<void()> task) {
    tasks.push_back(std::move(task));
}

void gui_handle_events() {
    QApplication::processEvents();
    // Qt leaves these to its own loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void gui_process_messages() {
    do {
        gui_handle_events();
        // A call from within a frame handles the windows' events only; what they post stays queued
        // for a later call.
        if (!system_in_frame) {
            input_poll();
            run_posted();
            follow_activation();
            follow_size();
        }
    } while (script_carry_out_requests());
}

void gui_run_pass() {
    gui_process_messages();
    if (gui_running && !held_by_menu(true))
        platform_run_pass();
}

bool gui_wait_step(bool run_frames, bool may_sleep) {
    gui_process_messages();
    // Asked after the messages, which may have interrupted the script or opened a menu.
    if (system_in_frame || script_interrupted() || held_by_menu(may_sleep))
        return false;
    // Frames of a netplay game are the other player's too: a script doesn't run them alone.
    if (gui_netplay_game_running)
        return netplay_run_pass(run_frames);
    return platform_wait_pass(run_frames, may_sleep);
}

} // namespace kesh
