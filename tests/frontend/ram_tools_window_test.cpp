// The RAM tools as a user drives them: the crane's position is found by searching, watched, kept in
// a file, and held with a patch code.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gmock/gmock.h>

#include "demo/demo_ram.h"
#include "frontend/application_test.h"
#include "frontend/main_window.h"
#include "frontend/tools/ram_search_window.h"
#include "frontend/tools/ram_watch_window.h"
#include "frontend/tools/tool_list.h"
#include "support/machine.h"
#include "support/offscreen.h"
#include "tools/patch/table.h"
#include "tools/ram_search/control.h"
#include "tools/ram_search/engine.h"
#include "tools/ram_watch/files.h"
#include "tools/ram_watch/format.h"
#include "tools/ram_watch/list.h"

namespace kesh {
namespace {

// Works the RAM Search, RAM Watch and patch code windows through their real widgets, then checks
// the program-wide state behind them: search items, watch entries and patch codes. button()
// matches a button's text without the '&' of its shortcut and throws when there is none, which
// fails the test. The tests open the demo, open a window by its command and click, while advance()
// runs a set number of frames so that the game's state between two searches is known. A modal
// dialog holds up the click or command that opens it, so its answer is given to on_next_dialog
// beforehand.
QAbstractButton& button(QWidget& window, const QString& text) {
    for (QAbstractButton* const each : window.findChildren<QAbstractButton*>()) {
        if (each->text().remove('&') == text)
            return *each;
    }
    throw std::runtime_error("no button " + text.toStdString());
}

class RamToolWindows : public test::ApplicationTest {
protected:
    // The game hears keys only while its window is the active one.
    static void hold(Qt::Key key) {
        // Activation arrives as an event, so events are processed before the key is sent. The key
        // then stays down until release().
        QApplication::setActiveWindow(&main_window());
        QApplication::processEvents();
        QTest::keyPress(main_window().centralWidget(), key);
    }
    static void release(Qt::Key key) { QTest::keyRelease(main_window().centralWidget(), key); }

    static RamSearchWindow& search_window() {
        for (QWidget* const widget : QApplication::topLevelWidgets()) {
            // A closed window may still exist while hidden, so a visible one is asked for.
            if (auto* const window = dynamic_cast<RamSearchWindow*>(widget);
                window && window->isVisible())
                return *window;
        }
        throw std::runtime_error("no RAM Search window");
    }

    // In the order of the search's items, so a place in this vector is also a row in the window's
    // list.
    static std::vector<u32> candidates() {
        std::vector<u32> addresses;
        for (u32 number = 0; number < ramsearch_item_count(); ++number)
            addresses.push_back(ramsearch_item(number).address);
        return addresses;
    }
};

TEST_F(RamToolWindows, FindWatchKeepAndFreezeTheCranesPosition) {
    open_demo();
    advance(5);
    run(CommandId::ram_search);
    RamSearchWindow& search = search_window();
    for (const char* choice : {"2 bytes", "Unsigned", "Previous Value"})
        button(search, choice).click();

    // It grows while Right is held, and stays while nothing is. The crane follows the pad two
    // frames late.
    for (int round = 0; round < 3; ++round) {
        // A value that never changes fails Greater Than, and a counter that runs by itself fails
        // Equal To. The 4 idle frames outlast the crane's lag of 2, so it has stopped by the first
        // search and is unchanged at the second.
        hold(Qt::Key_Right);
        advance(4);
        release(Qt::Key_Right);
        advance(4);
        button(search, "Greater Than").click();
        button(search, "Search").click();
        advance(4);
        button(search, "Equal To").click();
        button(search, "Search").click();
    }
    const std::vector<u32> left = candidates();
    // Other values may behave like the position, so it has to be among the few that are left, not
    // the only one.
    ASSERT_LE(left.size(), 8U);
    const auto found = std::ranges::find(left, u32{demo_player_x_address});
    ASSERT_NE(found, left.end());

    // Watched under a name, saved, and loaded again.
    auto* const list = search.findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    const int row = static_cast<int>(found - left.begin());
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    test::on_next_dialog([](QWidget& prompt) {
        // At the main window's top left corner.
        EXPECT_EQ(prompt.pos(),
                  QPoint(std::max(main_window().x(), 0), std::max(main_window().y(), 0)));
        prompt.findChild<QLineEdit*>()->setText("crane x");
        button(prompt, "OK").click();
    });
    button(search, "Watch").click();
    ASSERT_EQ(ramwatch_entries().size(), 1U);
    EXPECT_EQ(ramwatch_entries()[0].note, "crane x");
    EXPECT_EQ(ramwatch_entries()[0].value, test::ram_word(demo_player_x_address));

    const Path list_file = directory / "crane.wch";
    test::on_next_dialog([&](QWidget& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(list_file.c_str());
        // QFileDialog makes accept() protected. Through the base class it is public, and being
        // virtual it still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(ramwatch_save_as());
    // Emptied first, so that the entry checked below can only have come from the file.
    ASSERT_TRUE(ramwatch_clear());
    ASSERT_TRUE(ramwatch_load(list_file, WatchLoad::replace));
    ASSERT_EQ(ramwatch_entries().size(), 1U);
    EXPECT_EQ(ramwatch_entries()[0].address, u32{demo_player_x_address});
    EXPECT_EQ(ramwatch_entries()[0].note, "crane x");

    // Put back to 100 at the start of each frame, and moved on from there within the frame.
    test::on_next_dialog([](QWidget& dialog) {
        // The value is in hexadecimal: 0064 is 100.
        dialog.findChild<QLineEdit*>()->setText("FF0004:0064");
        button(dialog, "Add code").click();
        QListWidget* const codes = dialog.findChild<QListWidget*>();
        ASSERT_EQ(codes->count(), 1);
        codes->item(0)->setSelected(true);
        button(dialog, "OK").click();
    });
    run(CommandId::game_genie);
    ASSERT_EQ(patch_codes().size(), 1U);
    EXPECT_TRUE(patch_codes()[0].active);
    hold(Qt::Key_Right);
    advance(10);
    release(Qt::Key_Right);
    // Ten frames leave a single step, since each begins from 100 again. Once the key is up and the
    // lag has passed, 100 itself remains.
    EXPECT_EQ(test::ram_word(demo_player_x_address), 100 + demo_player_speed);
    EXPECT_EQ(ramwatch_entries()[0].value, 100U + demo_player_speed);
    advance(4);
    EXPECT_EQ(test::ram_word(demo_player_x_address), 100);
}

TEST_F(RamToolWindows, ANewSizeKeepsTheTopRowAndTheSelectionAtTheirAddresses) {
    open_demo();
    run(CommandId::ram_search);
    RamSearchWindow& search = search_window();
    button(search, "1 byte").click();
    auto& list = *search.findChild<ToolList*>();
    list.set_top_row(5);
    // At 1 byte, row n is address 0xFF0000 + n, so these rows are 0xFF0005 to 0xFF0008. At 2 bytes
    // the rows are the even addresses: the top row moves down to 0xFF0004, the word that holds
    // 0xFF0005, while the selection keeps the words that start within it, 0xFF0006 and 0xFF0008.
    list.select_rows({{5, 8}});
    ASSERT_EQ(ramsearch_item(list.top_row()).address, 0xFF0005U);

    button(search, "2 bytes").click();
    EXPECT_EQ(ramsearch_item(list.top_row()).address, 0xFF0004U);
    std::vector<u32> selected;
    for (const ItemRange& rows : list.selected_rows()) {
        // Both ends of an ItemRange belong to it.
        for (u32 row = rows.first; row <= rows.last; ++row)
            selected.push_back(ramsearch_item(row).address);
    }
    EXPECT_THAT(selected, testing::ElementsAre(0xFF0006, 0xFF0008));
    button(search, "1 byte").click();
}

// Of 4000 rows in 40 runs: 50 % for each half, counted every 1024 rows and every 16 runs.
TEST_F(RamToolWindows, EliminatingShowsItsProgressInTheTitle) {
    open_demo();
    run(CommandId::ram_search);
    RamSearchWindow& search = search_window();
    button(search, "1 byte").click();
    auto& list = *search.findChild<ToolList*>();
    std::vector<ItemRange> runs;
    // Rows 1000 to 1099, 1200 to 1299 and so on up to 8899, with unselected gaps of 100 between
    // the runs.
    for (u32 run = 0; run < 40; ++run)
        runs.push_back({1000 + 200 * run, 1099 + 200 * run});
    list.select_rows(runs);

    std::vector<std::string> titles;
    QObject::connect(&search, &QWidget::windowTitleChanged,
                     [&](const QString& title) { titles.push_back(title.toStdString()); });
    button(search, "Eliminate").click();
    const std::string before = " ... 73728 Possibilities (2 Regions)";
    // 1024, 2048 and 3072 of 4000 rows give 12.8, 25.6 and 38.4, cut to whole percents. In the
    // second half, 16 and 32 of 40 runs give 50 + 20 and 50 + 40. 73728 - 4000 leaves 69728, and
    // 40 holes inside one region split it into 41, which makes 42 with the other.
    EXPECT_THAT(titles, testing::ElementsAre(" 12%" + before, " 25%" + before, " 38%" + before,
                                             " 70%" + before, " 90%" + before,
                                             " RAM Search - 69728 Possibilities (42 Regions)"));
}

TEST_F(RamToolWindows, AnotherGameStartsWithNoWatchesAfterTheOfferToSaveThem) {
    open_demo();
    // An added watch counts as an unsaved change, which brings up the question when the next game
    // opens.
    ASSERT_TRUE(ramwatch_append({0xFF0100, DataSize::word, DataType::unsigned_int, "timer"}));
    std::string asked;
    test::on_next_dialog([&asked](QWidget& box) {
        asked = box.windowTitle().toStdString();
        button(box, "No").click();
    });
    open_demo();
    EXPECT_EQ(asked, "Ram Watch");
    EXPECT_TRUE(ramwatch_entries().empty());
    EXPECT_FALSE(ramwatch_changed);
}

TEST_F(RamToolWindows, TypingInAListLeavesItsSelectionWhereItIs) {
    open_demo();
    for (u32 address = 0xFF0200; address < 0xFF0206; address += 2)
        ASSERT_TRUE(ramwatch_append({address, DataSize::word, DataType::hex, "x"}));
    run(CommandId::ram_watch);
    ASSERT_NE(tool_window<RamWatchWindow>, nullptr);
    auto* const list = tool_window<RamWatchWindow>->findChild<ToolList*>();
    ASSERT_NE(list, nullptr);
    const u32 last = ramwatch_entries().size() - 1;
    list->select_rows({{last, last}});
    // A plain Qt item view looks for a row that begins with the typed text and moves there, which
    // would take the selection off the last row.
    QTest::keyClicks(list, "0");
    ASSERT_EQ(list->selected_rows().size(), 1U);
    EXPECT_EQ(list->selected_rows()[0].first, last);
    // The added watches would otherwise still count as unsaved and could bring up the question to
    // save them.
    ramwatch_changed = false;
}

TEST_F(RamToolWindows, AutoLoadBringsTheLastListBackWithEachGame) {
    const std::vector<RamWatchEntry> saved{{0xFF0300, DataSize::byte, DataType::hex, "lives"}};
    const Path list_file = directory.write("last.wch", ramwatch_format(SystemMode::genesis, saved));
    test::Override<bool> autoload{ramwatch_autoload, true};
    test::Override<std::array<std::string, 5>> recent{ramwatch_recent, {list_file.native()}};
    for (int game = 0; game < 2; ++game) { // the second time into the open window
        open_demo();
        EXPECT_TRUE(ramwatch_window_open);
        // Still one entry in the second round, so the list replaces the old one and isn't added to
        // it.
        ASSERT_EQ(ramwatch_entries().size(), 1U);
        EXPECT_EQ(ramwatch_entries()[0].note, "lives");
        EXPECT_EQ(ramwatch_file, list_file.native());
    }
}

TEST_F(RamToolWindows, AValueThatTheNewSizeCanNotHoldIsRefused) {
    // These settings outlive the window. The overrides give the test known values to start from
    // and put the old ones back at its end.
    test::Override<DataSize> size{ramsearch_data_size, DataSize::byte};
    test::Override<DataType> type{ramsearch_data_type, DataType::signed_int};
    test::Override<SearchKind> kind{ramsearch_compare_kind, SearchKind::value};
    test::Override<RamSearchFields> fields{ramsearch_fields, {}};
    open_demo();
    run(CommandId::ram_search);
    RamSearchWindow& search = search_window();
    for (const char* choice : {"Unsigned", "2 bytes", "Specific Value:"})
        button(search, choice).click();
    for (QLineEdit* const field : search.findChildren<QLineEdit*>()) {
        // The accessible name tells which of the line edits belongs to this choice.
        if (field->accessibleName() == "Specific Value:")
            field->setText("300");
    }
    EXPECT_TRUE(ramsearch_settings_valid);
    EXPECT_EQ(ramsearch_compare_value, 300);
    // 300 fits in 2 bytes but is above 255, the most an unsigned byte holds, so the change of size
    // alone makes the settings invalid.
    button(search, "1 byte").click();
    EXPECT_FALSE(ramsearch_settings_valid);
}

TEST_F(RamToolWindows, AListIsWideEnoughForTheDigitsOfItsColumns) {
    const auto blank = [](u32) { return std::string(); };
    // The cells are blank, so the widths can't come from their text. 6 + 4 + 8 digits make the 18
    // asked of the whole list.
    ToolList list({{"Address", 6, blank}, {"Value", 4, blank}, {"Note", 8, blank}});
    const int digit = list.fontMetrics().horizontalAdvance('0');
    EXPECT_GE(list.horizontalHeader()->sectionSize(0), 6 * digit);
    EXPECT_GE(list.horizontalHeader()->sectionSize(1), 4 * digit);
    EXPECT_GE(list.sizeHint().width(), 18 * digit);
}

} // namespace
} // namespace kesh
