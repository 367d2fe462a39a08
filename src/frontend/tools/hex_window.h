// The hex editor: work RAM, sixteen rows of sixteen bytes at a time. It only shows.
#pragma once

#include <array>

#include <QTableView>

#include "base/types.h"
#include "frontend/widgets/dialog.h"

namespace kesh {

class HexWindow : public ToolWindow {
public:
    static constexpr int columns = 16;
    static constexpr int page_rows = 16;

    HexWindow();

    void follow_frame();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QTableView* table_ = new QTableView;
    std::array<u8, columns * page_rows> shown_{}; // the page, as of the last frame
    int wheel_rest_ = 0;                          // a touchpad turns by parts of a notch
};

} // namespace kesh
