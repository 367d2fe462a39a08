// Real widgets without a display or a sound device.
#pragma once

#include <functional>

#include <QApplication>

namespace kesh::test {

// Makes the QApplication of the process, the first time.
void start_offscreen();

// Runs `use` on the next modal dialog once that is showing. `use` must close it.
void on_next_dialog(std::function<void(QWidget& dialog)> use);

} // namespace kesh::test
