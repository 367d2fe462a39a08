/*
 * A table view for lists whose contents live elsewhere. The model stores only a row count and the
 * column callbacks, and fetches text and marking for a cell when Qt paints it. The owner therefore
 * has to report changes itself: set_row_count() when rows come or go, and a redraw when contents
 * change. Selections are exchanged as inclusive row ranges, which selected_rows() returns sorted
 * and merged.
 */
#include "frontend/tools/tool_list.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>

#include "frontend/widgets/qt_text.h"

namespace kesh {

namespace {

constexpr QColor odd_row_color(248, 248, 255);
constexpr QColor marked_color(192, 64, 64);
constexpr int rows_in_sight = 14;

} // namespace

class ToolList::Model : public QAbstractTableModel {
public:
    Model(std::vector<Column> columns, std::function<bool(u32)> is_marked, QObject* owner)
        : QAbstractTableModel(owner), columns_(std::move(columns)),
          is_marked_(std::move(is_marked)) {}

    // Cells have no children, so a valid parent has no rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString(columns_[section].title);
        return {};
    }

    QVariant data(const QModelIndex& cell, int role) const override {
        if (role == Qt::DisplayRole)
            return qt_text(columns_[cell.column()].text(cell.row()));
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
        // The role is tested first, so the callback runs only for colour requests. It is optional,
        // and calling an empty std::function would throw.
        if (role == Qt::ForegroundRole && is_marked_ && is_marked_(cell.row()))
            return marked_color;
        return {};
    }

    // Rows are added and removed at the end, whichever entry really changed: going from 5 to 3
    // removes rows 3 and 4. Qt drops the selection of removed rows, and an unchanged count sends
    // no signals.
    void resize(int rows) {
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
    }

    QItemSelectionRange range(ItemRange rows) const {
        return {index(rows.first, 0), index(rows.last, columnCount({}) - 1)};
    }

private:
    std::vector<Column> columns_;
    std::function<bool(u32)> is_marked_;
    int rows_ = 0;
};

ToolList::ToolList(const std::vector<Column>& columns, std::function<bool(u32 row)> is_marked)
    : model_(new Model(columns, std::move(is_marked), this)) {
    setModel(model_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setVerticalScrollMode(ScrollPerItem);

    setAlternatingRowColors(true);
    // The pale stripe suits only a light background; a dark palette keeps its own alternate
    // colour.
    if (QPalette colors = palette(); colors.base().color().lightnessF() > 0.5F) {
        colors.setColor(QPalette::AlternateBase, odd_row_color);
        setPalette(colors);
    }

    QHeaderView& rows = *verticalHeader();
    rows.hide();
    // The style's minimum could otherwise be larger than the row height set next.
    rows.setMinimumSectionSize(1);
    rows.setDefaultSectionSize(fontMetrics().height() + 4);
    rows.setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView& header = *horizontalHeader();
    header.setSectionsClickable(false);
    header.setStretchLastSection(true);
    // To learn whether a whole column is selected, a header would visit every row at each paint.
    header.setSelectionModel(new QItemSelectionModel(model_, this));
    for (int index = 0; const Column& column : columns) {
        // A column of 9 digits gets the width of 11 zeros. The sum of the widths becomes the basis
        // of sizeHint().
        const int width = fontMetrics().horizontalAdvance('0') * (column.digits + 2);
        header.resizeSection(index++, width);
        least_width_ += width;
    }
}

void ToolList::set_row_count(u32 count) {
    model_->resize(static_cast<int>(count));
}

// Walks down from the top visible row and stops at the first one below the viewport, so the cost
// depends on the window's height and not on the number of rows.
void ToolList::redraw_changed(const std::function<bool(u32 row)>& has_changed) {
    for (int row = static_cast<int>(top_row()); row < model_->rowCount({}); ++row) {
        const int top = rowViewportPosition(row);
        if (top >= viewport()->height())
            break;
        if (has_changed(row))
            viewport()->update(0, top, viewport()->width(), rowHeight(row));
    }
}

u32 ToolList::top_row() const {
    // rowAt() gives -1 for an empty list, which becomes 0.
    return std::max(rowAt(0), 0);
}

void ToolList::set_top_row(u32 row) {
    // The scroll bar would learn of a new row count only later.
    updateGeometries();
    verticalScrollBar()->setValue(static_cast<int>(row));
}

std::vector<ItemRange> ToolList::selected_rows() const {
    QItemSelection selection = selectionModel()->selection();
    // Qt keeps ranges in no useful order and may split neighbouring rows. Ranges 4-6, 1-2 and 3-3
    // are sorted by their top and then joined into 1-6, because each starts no later than one past
    // the end of the previous.
    std::ranges::sort(selection, {}, &QItemSelectionRange::top);
    std::vector<ItemRange> rows;
    for (const QItemSelectionRange& range : selection) {
        const ItemRange next{static_cast<u32>(range.top()), static_cast<u32>(range.bottom())};
        if (!rows.empty() && next.first <= rows.back().last + 1)
            rows.back().last = std::max(rows.back().last, next.last);
        else
            rows.push_back(next);
    }
    return rows;
}

u32 ToolList::selected_count() const {
    u32 count = 0;
    for (const ItemRange& rows : selected_rows())
        count += rows.last - rows.first + 1;
    return count;
}

void ToolList::select_rows(const std::vector<ItemRange>& rows) {
    QItemSelection selection;
    for (const ItemRange& each : rows)
        selection.append(model_->range(each));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);

    const bool scrolls = hasAutoScroll();
    // Changing the current row scrolls to it while auto scroll is on. With an empty selection row
    // 0 becomes current, and the list must not jump to the top for that.
    setAutoScroll(!rows.empty());
    selectionModel()->setCurrentIndex(model_->index(rows.empty() ? 0 : rows.back().last, 0),
                                      QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

void ToolList::on_selection_change(std::function<void()> changed) {
    // Tied to the present selection model; setModel() would install a new one and this connection
    // would be lost.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, std::move(changed));
}

// Room for the header, 14 rows and the frame on both sides, with the scroll bar's width included
// so that it covers no column.
QSize ToolList::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {least_width_ + verticalScrollBar()->sizeHint().width() + frame,
            horizontalHeader()->sizeHint().height() +
                rows_in_sight * verticalHeader()->defaultSectionSize() + frame};
}

} // namespace kesh
