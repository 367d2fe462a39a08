/*
 * Lists the candidates of the RAM search and edits the settings that narrow them. The search's
 * state lies in globals: the controls write to them, and the list asks for a row's text by number
 * instead of storing it. A change of settings is read by ramsearch_read_settings() and ends in
 * refresh(), while one that renumbers the rows goes through ramsearch_regrid_list().
 * follow_frame() is the cheaper way, which redraws changed rows and falls back on refresh() when
 * their number differs.
 */
#include "frontend/tools/ram_search_window.h"

#include <utility>

#include <QBoxLayout>
#include <QLabel>

#include "base/text.h"
#include "frontend/dialogs/controls.h"
#include "frontend/tools/ram_watch_window.h"
#include "frontend/widgets/qt_text.h"
#include "tools/ram_search/control.h"
#include "tools/ram_watch/edit.h"

namespace kesh {

namespace {

constexpr int value_digits = 11;
constexpr int field_length = 15;

// The text follows the size and type chosen at this moment, so a change of either shows in all
// value columns at the next redraw.
std::string item_value_text(u32 bits) {
    return value_text(bits, ramsearch_data_size, ramsearch_data_type);
}

ToolList* make_list() {
    return new ToolList(
        {
            {"Address", 9,
             [](u32 row) { return text_format("%08X", ramsearch_item(row).address); }},
            {"Value", value_digits,
             [](u32 row) { return item_value_text(ramsearch_item(row).current); }},
            {"Previous", value_digits,
             [](u32 row) { return item_value_text(ramsearch_item(row).previous); }},
            {"Changes", 7, [](u32 row) { return std::to_string(ramsearch_item(row).changes); }},
        },
        [](u32 row) {
            // True for a row that fails the comparison as now set. While the settings aren't valid
            // there is nothing to compare by, so it is true for none.
            return ramsearch_settings_valid && !ramsearch_compare_item(ramsearch_item(row));
        });
}

// The watch takes over the size and type of the search and starts with an empty note.
RamWatchEntry watch_of_row(u32 row) {
    return {ramsearch_item(row).address, ramsearch_data_size, ramsearch_data_type, ""};
}

// The name of one watch, asked at the main window's top left corner.
class WatchNamePrompt : public Dialog {
public:
    explicit WatchNamePrompt(QWidget* owner) : Dialog("Input Prompt", owner) {
        field_->setMaxLength(ramwatch_note_limit);
        auto* const layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(make_label("Enter a name for this RAM address."));
        layout->addWidget(field_);
        layout->addWidget(make_buttons());
        move_to_window_corner(*this);
    }

    // An empty name is still an answer: it gives an empty string, while a cancelled prompt gives
    // no value at all.
    std::optional<std::string> ask() {
        return run() ? std::optional(field_->text().toStdString()) : std::nullopt;
    }

private:
    QLineEdit* field_ = new QLineEdit;
};

} // namespace

RamSearchWindow::RamSearchWindow() : ToolWindow(" RAM Search"), list_(make_list()) {
    auto* const upper = new QHBoxLayout;
    upper->addWidget(list_);
    upper->addLayout(make_commands());

    auto* const lower = new QGridLayout;
    lower->addWidget(make_operators(), 0, 0, 2, 1);
    lower->addWidget(make_kinds(), 0, 1, 1, 2);
    lower->addWidget(make_types(), 1, 1);
    lower->addWidget(make_sizes(), 1, 2);

    auto* const layout = new QVBoxLayout(this);
    // The stretch of 1 gives the list and its commands any extra height; the settings below keep
    // theirs.
    layout->addLayout(upper, 1);
    layout->addLayout(lower);
    tool_place_beside_main_window(*this);

    list_->on_selection_change([this] { update_controls(); });
    ramsearch_open();
    // refresh() ends in update_controls(), which uses the buttons and check boxes that the make_
    // functions create, so it has to come after the layout. It also has to follow
    // ramsearch_open(), whose items it counts.
    refresh();
}

RamSearchWindow::~RamSearchWindow() {
    // One that was closed may have a successor by now.
    if (isVisible())
        ramsearch_window_open = false;
}

void RamSearchWindow::done(int result) {
    // Cleared on closing and not left to the destructor, since the object can outlive its time on
    // the screen.
    ramsearch_window_open = false;
    ToolWindow::done(result);
}

void RamSearchWindow::follow_frame() {
    // With another number of items the rows no longer stand for what is drawn, so comparing them
    // one by one would be pointless.
    if (static_cast<u32>(list_->model()->rowCount()) != ramsearch_item_count())
        return refresh();
    update_controls();
    std::size_t place = 0;
    // `shown_` is indexed by the order of the calls, not by row number: the third row asked about
    // is compared with the third entry. The vector grows as more rows are asked about, and the
    // exchange stores the item for the next comparison.
    list_->redraw_changed([&](u32 row) {
        shown_.resize(std::max(shown_.size(), place + 1));
        const RamSearchItem item = ramsearch_item(row);
        return std::exchange(shown_[place++], item) != item;
    });
}

void RamSearchWindow::refresh() {
    list_->set_row_count(ramsearch_item_count());
    list_->redraw();
    // The remembered items belong to the old rows. Once they are dropped, follow_frame() starts
    // again from default items.
    shown_.clear();
    setWindowTitle(qt_text(ramsearch_title()));
    update_controls();
}

QLayout* RamSearchWindow::make_commands() {
    // Wraps a command so that it also refreshes the list and drops the selection, since after an
    // undo or a reset the same row numbers can stand for other addresses. The pointer is copied
    // into the inner lambda because the outer one's parameter is gone by the time of the click.
    const auto and_deselect = [this](void (*command)()) {
        return [this, command] {
            command();
            refresh();
            list_->select_rows({});
        };
    };
    QPushButton* const search = tool_button("&Search", ramsearch_run_search);
    // Return starts a search, also from within a value field.
    search->setDefault(true);
    undo_ = tool_button("&Undo", and_deselect(ramsearch_undo));
    eliminate_ = tool_button("&Eliminate", [this] { eliminate_selected(); });
    watch_ = tool_button("&Watch", [this] { watch_selected(); });
    QPushButton* const add_cheat = tool_button("&Add Cheat", [] {});
    add_cheat->setEnabled(false);

    auto* const column = new QVBoxLayout;
    column->addWidget(search);
    column->addWidget(tool_button("&Reset", and_deselect(ramsearch_run_reset)));
    column->addWidget(tool_button("&Clear Change Counts", [this] {
        ramsearch_clear_change_counts();
        refresh();
    }));
    column->addWidget(undo_);
    column->addStretch();
    column->addWidget(eliminate_);
    column->addWidget(watch_);
    column->addWidget(add_cheat);
    return column;
}

// Adds a choice that has a text field of its own. The handlers keep `setting` and `text` by
// reference and use them long after this call, so both must outlive the window; the callers pass
// globals. `value` is copied.
template <typename Value>
void RamSearchWindow::add_with_field(ChoiceBox<Value>& box, const QString& label,
                                     const Value& setting, Value value, std::string& text,
                                     QWidget* suffix) {
    QLineEdit* const edit = tool_field(label, value_digits);
    edit->setMaxLength(field_length);
    // The text is set before the handler is connected. Otherwise filling the field would run
    // settings_changed(), and with it update_controls(), before all the controls exist.
    edit->setText(qt_text(text));
    connect(edit, &QLineEdit::textChanged, this, [this, &text](const QString& typed) {
        text = typed.toStdString();
        settings_changed();
    });
    // update_controls() calls this test to enable the field only while its own choice is the one
    // in force.
    fields_.push_back({edit, [&setting, value] { return setting == value; }});

    QRadioButton* const button =
        suffix ? box.add(label, value, {edit, suffix}) : box.add(label, value, {edit});
    // The arrow keys choose without clicking, and so keep the focus among the choices.
    connect(button, &QRadioButton::clicked, edit, [edit] {
        edit->setFocus();
        edit->selectAll();
    });
}

QWidget* RamSearchWindow::make_operators() {
    using enum SearchOperator;
    auto* const box = new ChoiceBox<SearchOperator>("Comparison Operator");
    box->add("Less Than", less);
    box->add("Greater Than", greater);
    box->add("Less Than or Equal To", less_or_equal);
    box->add("Greater Than or Equal To", greater_or_equal);
    box->add("Equal To", equal);
    box->add("Not Equal To", not_equal);
    add_with_field(*box, "Different By:", ramsearch_operator, different_by,
                   ramsearch_fields.different_by);
    add_with_field(*box, "Modulo", ramsearch_operator, modulo, ramsearch_fields.modulo,
                   new QLabel("Is"));
    // The stored choice is restored before the handler is attached, so that this can't count as a
    // change by the user.
    box->choose(ramsearch_operator);
    box->on_choice([this](SearchOperator chosen) {
        ramsearch_operator = chosen;
        settings_changed();
    });
    return box;
}

QWidget* RamSearchWindow::make_kinds() {
    using enum SearchKind;
    // This must stay a reference. add_with_field() keeps the address of what it is given, and that
    // of a local copy would be invalid once this method returns.
    SearchKind& kind = ramsearch_compare_kind;
    auto* const box = new ChoiceBox<SearchKind>("Compare To / By");
    box->add("Previous Value", previous);
    add_with_field(*box, "Specific Value:", kind, value, ramsearch_fields.value);
    add_with_field(*box, "Specific Address:", kind, address, ramsearch_fields.address);
    add_with_field(*box, "Number of Changes:", kind, changes, ramsearch_fields.changes);
    box->choose(kind);
    box->on_choice([this](SearchKind chosen) {
        ramsearch_compare_kind = chosen;
        settings_changed();
    });
    return box;
}

QWidget* RamSearchWindow::make_types() {
    auto* const box = new ChoiceBox<DataType>("Data Type / Display");
    box->add("Signed", DataType::signed_int);
    box->add("Unsigned", DataType::unsigned_int);
    box->add("Hexadecimal", DataType::hex);
    box->choose(ramsearch_data_type);
    box->on_choice([this](DataType chosen) {
        ramsearch_data_type = chosen;
        settings_changed();
    });

    autosearch_ = new QCheckBox("Autosearch");
    // Connected to clicked, which setChecked() doesn't emit. update_controls() can therefore bring
    // the box into line with the global without setting autosearch again.
    connect(autosearch_, &QCheckBox::clicked, ramsearch_set_autosearch);
    box->add_below(autosearch_);
    return box;
}

QWidget* RamSearchWindow::make_sizes() {
    auto* const box = new ChoiceBox<DataSize>("Data Size");
    box->add("1 byte", DataSize::byte);
    box->add("2 bytes", DataSize::word);
    box->add("4 bytes", DataSize::dword);
    box->choose(ramsearch_data_size);
    box->on_choice([this](DataSize chosen) {
        // The size can change the distance between items, so this goes through
        // ramsearch_regrid_list() and not settings_changed(), which would leave the selection on
        // its row numbers.
        ramsearch_data_size = chosen;
        // A value that the new size can't hold would be searched for cut short.
        ramsearch_read_settings();
        ramsearch_regrid_list();
    });

    misaligned_ = new QCheckBox("Check Misaligned");
    // The box says the opposite of the global: it is checked when items needn't be aligned.
    misaligned_->setChecked(!ramsearch_aligned);
    connect(misaligned_, &QCheckBox::toggled, this, [this](bool checked) {
        ramsearch_aligned = !checked;
        ramsearch_regrid_list();
    });
    box->add_below(misaligned_);
    return box;
}

void RamSearchWindow::settings_changed() {
    ramsearch_read_settings();
    refresh();
}

// The selection and the top of the list stay at their addresses while the rows are numbered anew.
void RamSearchWindow::ramsearch_regrid_list() {
    // Row numbers must be turned into addresses before ramsearch_refresh_count() gives them a new
    // meaning.
    const u32 old_step = ramsearch_step();
    const u32 top_address = ramsearch_item(list_->top_row()).address;
    std::vector<std::pair<u32, u32>> addresses;
    // Each range is kept as a begin and an end past its last item. At a step of 2, rows from
    // FF0000 to FF0006 become FF0000 up to FF0008.
    for (const ItemRange& rows : list_->selected_rows())
        addresses.emplace_back(ramsearch_item(rows.first).address,
                               ramsearch_item(rows.last).address + old_step);

    ramsearch_refresh_count();
    refresh();
    // With the same step there is nothing to translate, and the selection and scroll position are
    // left alone.
    if (ramsearch_step() == old_step)
        return;

    std::vector<ItemRange> selection;
    for (const auto& [begin, end] : addresses) {
        // The number of items before an address is also the row of the first item at or after it.
        // If the list starts at FF0000 and the step goes from 2 to 4, FF0000 up to FF0008 becomes
        // rows 0 and 1. A range from FF0002 up to FF0004 gives 1 for both ends, holds no item and
        // is dropped. That test also keeps `after - 1` from wrapping below zero.
        const u32 first = ramsearch_items_before(begin);
        if (const u32 after = ramsearch_items_before(end); first < after)
            selection.push_back({first, after - 1});
    }
    list_->select_rows(selection);
    // The old top address may now lie inside a larger item, as FF0002 does in a 4-byte item at
    // FF0000, so the item that holds it is looked up.
    list_->set_top_row(ramsearch_item_holding(top_address));
}

void RamSearchWindow::update_controls() {
    using enum SearchUndo;
    const SearchUndo state = ramsearch_undo_state;
    // The one button serves both ways. Its text follows the direction and its state whether there
    // is anything to bring back: `no_redo` shows a greyed "Redo".
    undo_->setText(state == redo || state == no_redo ? "Redo" : "&Undo");
    undo_->setEnabled(state == undo || state == redo);

    const bool any_selected = !list_->selectionModel()->selection().isEmpty();
    eliminate_->setEnabled(any_selected);
    watch_->setEnabled(any_selected && ramwatch_has_room());

    autosearch_->setChecked(ramsearch_autosearch);
    // A single byte is aligned at any address, so the box has a meaning only for the larger sizes.
    misaligned_->setEnabled(ramsearch_data_size != DataSize::byte);
    for (const Field& field : fields_)
        field.edit->setEnabled(field.in_use());
}

// The title counts up to 50 % while the selected rows are taken, and on to 100 % while they go.
void RamSearchWindow::eliminate_selected() {
    constexpr u32 rows_per_report = 1024;
    constexpr std::size_t ranges_per_report = 16;
    int shown_percent = 0;
    // Each half of the work adds up to 50 to `from`: 512 of 2048 rows give 12 % in the first half
    // and 62 % in the second. The title is set only when the whole percentage changes.
    const auto report = [&](u64 done, u64 total, int from) {
        const int percent = from + static_cast<int>(50 * done / total);
        if (std::exchange(shown_percent, percent) != percent)
            setWindowTitle(qt_text(ramsearch_title(percent)));
    };

    const std::vector<ItemRange> rows = list_->selected_rows();
    const u32 total = list_->selected_count();
    u32 taken = 0;
    for (const ItemRange& range : rows) {
        // Reports when the count passes a multiple of 1024, however large the range. Going from
        // 1000 to 2100 rows changes the quotient from 0 to 2 and reports 2048 once.
        const u32 reported = taken / rows_per_report;
        taken += range.last - range.first + 1;
        if (taken / rows_per_report != reported)
            report(taken / rows_per_report * rows_per_report, total, 0);
    }

    // `rows` is a copy, so the selection can be cleared before its rows vanish. The state for Undo
    // must be saved before the elimination, or it would already lack them.
    list_->select_rows({});
    ramsearch_save_undo();
    ramsearch_eliminate(rows, [&](std::size_t ranges_done) {
        if (ranges_done % ranges_per_report == 0)
            report(ranges_done, rows.size(), 50);
    });
    refresh();
}

void RamSearchWindow::watch_selected() {
    const std::vector<ItemRange> selection = list_->selected_rows();
    bool added = false;
    // One row alone is worth a question about its name. Several are added without one, each with
    // an empty note.
    if (list_->selected_count() == 1) {
        added = ramwatch_add_with_name(watch_of_row(selection.front().first),
                                       [this] { return WatchNamePrompt(this).ask(); });
    } else {
        for (const ItemRange& rows : selection) {
            // Both ends of a range are included. Room is checked before each row, so a full watch
            // list ends the adding part-way, and `added` is true if at least one got in.
            for (u32 row = rows.first; row <= rows.last && ramwatch_has_room(); ++row)
                added |= ramwatch_append(watch_of_row(row));
        }
    }
    // The watch window is opened only if there is something new to see and none is open yet.
    // present() comes after it, and is called even when nothing was added.
    if (added && !ramwatch_window_open)
        open_tool_window<RamWatchWindow>();
    present();
}

} // namespace kesh
