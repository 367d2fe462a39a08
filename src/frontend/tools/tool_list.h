// The list of a RAM tool. It stores no rows and asks for each cell as it is drawn, so it can have a
// million of them and follow a running game.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QTableView>

#include "tools/ram_search/engine.h"

namespace kesh {

class ToolList : public QTableView {
public:
    struct Column {
        const char* title;
        int digits; // its least width; the last column takes what is left
        std::function<std::string(u32 row)> text;
    };

    // Rows for which `is_marked` holds are shown in red.
    explicit ToolList(const std::vector<Column>& columns,
                      std::function<bool(u32 row)> is_marked = {});

    // Rows come and go at the end, so the view and the selection stay where they are.
    void set_row_count(u32 count);

    void redraw() { viewport()->update(); }

    // Asks about each row in sight, from the top, and redraws those that have changed.
    void redraw_changed(const std::function<bool(u32 row)>& has_changed);

    u32 top_row() const;
    void set_top_row(u32 row);

    // Ascending, and apart from each other.
    std::vector<ItemRange> selected_rows() const;
    u32 selected_count() const;

    // The last of them becomes the current row. With none, the first of the list does.
    void select_rows(const std::vector<ItemRange>& rows);

    void on_selection_change(std::function<void()> changed);

    QSize sizeHint() const override;

    // Typing never moves the selection, which the next command may remove or watch.
    void keyboardSearch(const QString&) override {}

private:
    class Model;

    Model* model_;
    int least_width_ = 0;
};

} // namespace kesh
