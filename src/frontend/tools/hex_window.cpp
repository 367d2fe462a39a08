/*
 * Shows work RAM as a table that can't be edited. The model keeps no bytes of its own but reads a
 * cell from emulated memory when the view asks for it. So that a frame doesn't repaint the whole
 * page, follow_frame() compares the sixteen visible rows with `shown_` and updates the cells that
 * differ. The scroll bar sets the page, whether keys or the wheel move it, and each move runs the
 * same comparison.
 */
#include "frontend/tools/hex_window.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

#include "cpu/m68k/m68k.h"
#include "frontend/tools/tool_widgets.h"
#include "tools/memory_access.h"

namespace kesh {

namespace {

constexpr u32 first_address = 0xFF0000;

// Row 1, column 2 is read at 0xFF0000 + 16 + 2 = 0xFF0012.
u8 byte_at(int row, int column) {
    return static_cast<u8>(
        ramsearch_read_address(first_address + row * HexWindow::columns + column, 1));
}

class WorkRamModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent) const override {
        // A cell has no children, so a valid parent gets no rows. Qt expects this of a table
        // model.
        return parent.isValid() ? 0 : static_cast<int>(m68k_work_ram.size()) / HexWindow::columns;
    }

    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : HexWindow::columns;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal
                   ? QString::asprintf("%2X", section)
                   : QString::asprintf("%06X:", first_address + section * HexWindow::columns);
    }

    QVariant data(const QModelIndex& cell, int role) const override {
        if (role == Qt::DisplayRole)
            return QString::asprintf("%02X", byte_at(cell.row(), cell.column()));
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
        return {};
    }
};

// Every section gets the same size and can't be dragged, which lets the constructor work out the
// table's fixed size from the headers.
void fix_sections(QHeaderView& header, int size) {
    header.setSectionsClickable(false);
    header.setMinimumSectionSize(size);
    header.setDefaultSectionSize(size);
    header.setSectionResizeMode(QHeaderView::Fixed);
}

} // namespace

HexWindow::HexWindow() : ToolWindow("LOL") {
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // The font must be set before the metrics are taken below, or the cells would be measured for
    // another one.
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->setModel(new WorkRamModel(table_));
    table_->setFrameShape(QFrame::NoFrame);
    table_->setShowGrid(false);
    table_->setCornerButtonEnabled(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling by item makes the scroll bar's value a row number. follow_frame() and
    // eventFilter() both rely on that.
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel events reach the viewport rather than the table itself, so the filter sits there.
    table_->viewport()->installEventFilter(this);

    // There is no cursor, so the keys go to the scroll bar.
    QScrollBar& bar = *table_->verticalScrollBar();
    table_->setFocusPolicy(Qt::NoFocus);
    bar.setFocusPolicy(Qt::StrongFocus);

    QHeaderView& top = *table_->horizontalHeader();
    QHeaderView& left = *table_->verticalHeader();
    const QFontMetrics metrics = table_->fontMetrics();
    fix_sections(top, metrics.horizontalAdvance("0000"));
    fix_sections(left, metrics.height() + 2);
    // Just large enough for the headers, sixteen columns, sixteen rows and the scroll bar.
    table_->setFixedSize(left.sizeHint().width() + top.length() + bar.sizeHint().width(),
                         top.sizeHint().height() + page_rows * left.defaultSectionSize());

    auto* const layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(table_);
    tool_place_beside_main_window(*this);
    bar.setFocus();

    // What was last seen must be of the page in sight.
    connect(&bar, &QScrollBar::valueChanged, this, &HexWindow::follow_frame);
    follow_frame();
}

// After every frame: bytes of an earlier one would pass for those of now.
void HexWindow::follow_frame() {
    const int top = table_->verticalScrollBar()->value();
    // Place 35 is the third row in sight, column 3. The exchange stores the new byte and gives
    // back the old one, so one pass both compares and remembers.
    for (int place = 0; place < columns * page_rows; ++place) {
        const int row = top + place / columns;
        const u8 byte = byte_at(row, place % columns);
        if (std::exchange(shown_[place], byte) != byte)
            table_->update(table_->model()->index(row, place % columns));
    }
}

// Each notch of the wheel turns a whole page.
bool HexWindow::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return ToolWindow::eventFilter(receiver, event);
    constexpr int notch = QWheelEvent::DefaultDeltasPerStep;
    // Parts of a notch add up until they make 120. Three turns of 50 give 150: one page up, with
    // 30 kept for later. Division and remainder both round towards zero, so turning down works the
    // same way with negative numbers, and setValue() stops at either end.
    wheel_rest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    QScrollBar& bar = *table_->verticalScrollBar();
    bar.setValue(bar.value() - wheel_rest_ / notch * page_rows);
    wheel_rest_ %= notch;
    // The event ends here, or the table would scroll by its own step as well.
    return true;
}

} // namespace kesh
