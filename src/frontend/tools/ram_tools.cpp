/*
 * Wires the tools' hooks to the RAM Search, RAM Watch and hex windows, and handles the watch list
 * around a change of game. A hook reaches a window only while that window exists and is not
 * hidden, so gui_init_ram_tools() can run before there are any.
 */
#include "frontend/tools/ram_tools.h"

#include "frontend/tools/hex_window.h"
#include "frontend/tools/ram_search_window.h"
#include "frontend/tools/ram_watch_window.h"
#include "machine/system.h"
#include "tools/ram_watch/files.h"
#include "tools/tools_hooks.h"

namespace kesh {

namespace {

template <typename Window>
void if_open(void (Window::*routine)()) {
    if (Window* const window = tool_window<Window>; window && !window->isHidden())
        (window->*routine)();
}

} // namespace

void gui_init_ram_tools() {
    tools_hooks.memory_changed = [] {
        if_open(&RamSearchWindow::follow_frame);
        if_open(&RamWatchWindow::ramwatch_refresh_values);
        if_open(&HexWindow::follow_frame);
    };
    tools_hooks.search_changed = [] { if_open(&RamSearchWindow::refresh); };
    tools_hooks.watches_changed = [] {
        if_open(&RamWatchWindow::refresh);
        // Its Watch button needs room in the list.
        if_open(&RamSearchWindow::refresh);
    };
    tools_hooks.already_watched = [] { if_open<RamWatchWindow>(&RamWatchWindow::present); };
}

void gui_close_ram_tools() {
    // Declining keeps the list, and the game is opened all the same.
    if (system_mode)
        ramwatch_clear();
}

void gui_reopen_ram_tools() {
    if (!ramwatch_autoload)
        return;
    ramwatch_open_recent(0);
    // The RamWatchWindow constructor raises this flag, so a window that is already open is kept
    // and no second one is made.
    if (!ramwatch_window_open) {
        tool_window<RamWatchWindow> = new RamWatchWindow;
        tool_window<RamWatchWindow>->present_behind();
    }
}

} // namespace kesh
