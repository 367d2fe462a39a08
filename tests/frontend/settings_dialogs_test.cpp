// The settings dialogs through their real widgets: what OK stores, and what Cancel and the close
// box leave alone.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include "base/ini.h"
#include "frontend/application_test.h"
#include "machine/controllers.h"
#include "media/capture/avi.h"
#include "media/directories.h"
#include "platform/frames/pacing.h"
#include "platform/input/hotkey_table.h"
#include "platform/input/pads.h"
#include "platform/video/effects.h"
#include "platform/video/idle_screens.h"
#include "platform/video/osd.h"
#include "sound/psg.h"
#include "sound/ym2612.h"
#include "support/offscreen.h"

namespace kesh {
namespace {

using enum CommandId;

// Searches the dialog's descendants at any depth and returns the first whose accessible name is
// exactly `name`. A miss records a failure that names the widget and then throws, because a
// reference has no empty value to return and the steps that follow could not go on without the
// widget.
template <typename Widget>
Widget& find_by_name(QWidget& dialog, const QString& name) {
    for (Widget* const widget : dialog.findChildren<Widget*>()) {
        if (widget->accessibleName() == name)
            return *widget;
    }
    ADD_FAILURE() << "no widget " << name.toStdString();
    throw std::runtime_error("missing widget");
}

// Works as find_by_name does, but goes by the caption with its mnemonic marks taken out, so
// "&Disable" is found as "Disable". text() returns a copy, so removing the marks leaves the
// button's own caption alone.
template <typename Button>
Button& find_button(QWidget& dialog, const QString& text) {
    for (Button* const button : dialog.findChildren<Button*>()) {
        if (button->text().remove('&') == text)
            return *button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    throw std::runtime_error("missing button");
}

// The button at the end of the field's row.
QPushButton& change_beside(QLineEdit& field) {
    // The field has to lie in a grid layout with a push button in the very next column. The two
    // spans are asked for only because getItemPosition fills in all four numbers.
    auto* const grid = qobject_cast<QGridLayout*>(field.parentWidget()->layout());
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(grid->indexOf(&field), &row, &column, &rows, &columns);
    return *qobject_cast<QPushButton*>(grid->itemAtPosition(row, column + 1)->widget());
}

// Clicks the real button, so the dialog's own handling of OK or Cancel runs as it would for a
// user. The dialog must have a button box that holds `which`.
void press(QWidget& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

class SettingsDialogs : public test::ApplicationTest {
protected:
    // Runs `command`, whose dialog `use` handles and closes.
    static void with_dialog(CommandId command, std::function<void(QWidget&)> use) {
        // The handler has to be set before the command runs, because the dialog is up and closed
        // again by the time `run` returns. That is why the tests can check stored values right
        // after this call.
        test::on_next_dialog(std::move(use));
        run(command);
    }
};

TEST_F(SettingsDialogs, GeneralOptionsTurnTheIntroOnAndOffByTheirRule) {
    struct Case {
        int style;
        bool disabled_box;
        int color;
        int result;
    };
    // The cases run in this order on the same globals, and the Cancel check at the end expects
    // what the last one leaves: style 0 and colour 5. A case added at the end changes those two
    // numbers.
    constexpr Case cases[] = {
        {1, false, 5, 1}, // a chosen intro is kept
        {0, false, 5, 2}, // none becomes the noise effect
        {1, false, 0, 0}, // no colour is no intro, whatever the box says
        {3, true, 5, 0},
    };
    for (const Case& one : cases) {
        gui_intro_style = one.style;
        // 7 is the colour of none of the cases, so a stored 5 or 0 must have come from the slider
        // and not from the starting value.
        video_noise_colors = 7;
        with_dialog(general_options, [&](QWidget& dialog) {
            find_button<QCheckBox>(dialog, "Disable Intro Effect").setChecked(one.disabled_box);
            // The slider is known only by its top value of 7. Another slider with that maximum in
            // this dialog would be moved as well.
            for (QSlider* const slider : dialog.findChildren<QSlider*>()) {
                if (slider->maximum() == 7)
                    slider->setValue(one.color);
            }
            press(dialog, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(gui_intro_style, one.result) << one.style << " " << one.color;
        EXPECT_EQ(video_noise_colors, one.color);
    }

    // Cancel keeps all.
    with_dialog(general_options, [](QWidget& dialog) {
        find_button<QCheckBox>(dialog, "Disable Intro Effect").setChecked(true);
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(gui_intro_style, 0);
    EXPECT_EQ(video_noise_colors, 5);
}

TEST_F(SettingsDialogs, ACounterPositionThatIsNoCornerBecomesTheLastCorner) {
    // 1000 belongs to none of the radio buttons, so the dialog opens with all of them unchecked,
    // and OK then has no choice to read. It stores 67470 instead of keeping 1000.
    osd_counter_position = 1000;
    with_dialog(general_options, [](QWidget& dialog) {
        for (const QRadioButton* const button : dialog.findChildren<QRadioButton*>())
            EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(osd_counter_position, 67470);

    // The same dialog with a button checked: the value now comes from that button, 5650 for "Top
    // right".
    with_dialog(general_options, [](QWidget& dialog) {
        find_button<QRadioButton>(dialog, "Top right").setChecked(true);
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(osd_counter_position, 5650);
}

TEST_F(SettingsDialogs, VolumesFollowTheSlidersAndCancelRestoresThem) {
    ym2612_volume = 100;
    psg_volume = 400;
    // The title has its leading blank, as " RAM Search" has.
    const auto slider = [](std::string_view name) -> QSlider& {
        // The window is looked up afresh on each call and must be visible, so the same helper
        // serves both times the command is run, and a hidden window with this title is passed
        // over.
        for (QWidget* const window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == " Volume Control")
                return find_by_name<QSlider>(*window, QString::fromUtf8(name));
        }
        throw std::runtime_error("no Volume Control");
    };

    // This command is run without with_dialog: it returns while its window is still open, and the
    // lines below work the sliders directly.
    run(volume_control);
    // Beyond the slider's top, and kept until that slider moves.
    EXPECT_EQ(slider("PSG").value(), 256);
    // A slider writes its volume as it moves, before any button is pressed. Only the moved one
    // does so: YM2612 goes from 100 to 256, while PSG stays at 400 although its slider shows 256.
    slider("YM2612").setValue(256);
    EXPECT_EQ(ym2612_volume, 256);
    EXPECT_EQ(psg_volume, 400);
    // Cancel has to put back the volume from when the window opened, since the slider has already
    // overwritten it with 256.
    press(*slider("YM2612").window(), QDialogButtonBox::Cancel);
    EXPECT_EQ(ym2612_volume, 100);

    run(volume_control);
    slider("PSG").setValue(64);
    // Closing the window is not Cancel: what the slider has set stays, so PSG ends at 64.
    slider("PSG").window()->close();
    EXPECT_EQ(psg_volume, 64);
}

TEST_F(SettingsDialogs, ANegativeAviSplitSizeIsStoredAtOnceAsNoSplitting) {
    with_dialog(avi_split_size, [](QWidget& dialog) {
        dialog.findChild<QLineEdit*>()->setText("-5");
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(avi_split_mb, 0);
    // The settings file is read back while the program is still running, so the value must have
    // been written by OK and not on the way out.
    EXPECT_EQ(Ini(test::text_contents(directory / "Kesh.cfg")).get("General", "AVI Split MB"), "0");
}

TEST_F(SettingsDialogs, InputSettingsStoreThePadsWithOkOnly) {
    // Pad 0 starts with two flags, so that the test can tell removing the team player from
    // clearing the whole type: index 0 of "Port 1" must leave the six-button flag standing.
    io_pad(0).type = pad_type_teamplayer | pad_type_six_button;
    io_pad(2).type = pad_type_six_button;
    with_dialog(input_options, [](QWidget& dialog) {
        QComboBox& player_1b = find_by_name<QComboBox>(dialog, "Player 1-B");
        EXPECT_TRUE(player_1b.isEnabled());
        find_by_name<QComboBox>(dialog, "Port 1").setCurrentIndex(0);
        // The boxes for the extra players follow the port's box at once, before OK. "Player 2"
        // belongs to the other port and stays enabled.
        EXPECT_FALSE(player_1b.isEnabled());
        EXPECT_FALSE(find_by_name<QComboBox>(dialog, "Player 1-D").isEnabled());
        EXPECT_TRUE(find_by_name<QComboBox>(dialog, "Player 2").isEnabled());
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(io_pad(0).type, pad_type_six_button);
    // Disabling the box of player 1-B does not reset that pad: its six-button type is stored as it
    // was.
    EXPECT_EQ(io_pad(2).type, pad_type_six_button);

    io_pad(1).type = 0;
    with_dialog(input_options, [](QWidget& dialog) {
        find_by_name<QComboBox>(dialog, "Player 2").setCurrentIndex(1);
        // The dialog is closed without OK, so the new choice for player 2 is dropped and the type
        // stays 0.
        dialog.close();
    });
    EXPECT_EQ(io_pad(1).type, 0U);
}

// A key is waited for on one line only; the other buttons change every line that is selected.
TEST_F(SettingsDialogs, ReassignTakesOneLineAndDisableEverySelectedLine) {
    constexpr int recent_rom = 7;
    constexpr int recent_movie = 8;
    // The indexes serve both for hotkey_table and for the lines of the list, which share one
    // order. These checks stop the test if the table is reordered, before it changes some other
    // hotkey.
    ASSERT_EQ(hotkey_table[recent_rom].name, std::string_view("Open Most Recent ROM"));
    ASSERT_EQ(hotkey_table[recent_movie].name, std::string_view("Open Most Recent Movie"));
    // Both entries get a key first, so that Disable has something to clear on each of the two
    // selected lines.
    hotkey_table[recent_rom].key = hotkey_table[recent_movie].key = {modifier_alt, 'R'};
    with_dialog(input_options, [&](QWidget& dialog) {
        auto& list = *dialog.findChild<QTreeWidget*>();
        auto& reassign = find_button<QPushButton>(dialog, "Reassign...");
        list.topLevelItem(recent_movie)->setSelected(true);
        list.topLevelItem(recent_rom)->setSelected(true);
        EXPECT_FALSE(reassign.isEnabled());
        find_button<QPushButton>(dialog, "Disable").click();
        EXPECT_EQ(hotkey_table[recent_rom].key, KeyBinding{});
        EXPECT_EQ(hotkey_table[recent_movie].key, KeyBinding{});

        // With one line left in the selection, the button becomes usable again.
        list.topLevelItem(recent_movie)->setSelected(false);
        ASSERT_TRUE(reassign.isEnabled());
        reassign.click();
        const bool asked = std::ranges::any_of(dialog.findChildren<QLabel*>(), [](QLabel* label) {
            return label->text() == "SETTING KEY: Open Most Recent ROM";
        });
        EXPECT_TRUE(asked);
        // The wait takes the keyboard once the events before it are done, and the key is held
        // until the wait has seen it, as a finger would be.
        QTest::qWait(50);
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Q);
        // The key is stored some time after the press, when the wait next looks at the keyboard,
        // so the test lets events run until the entry changes. Releasing the key before that could
        // lose it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hotkey_table[recent_rom].key.virtual_key != 0; }));
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Q);
        QTest::qWait(50);
        // No OK is pressed here. Hotkeys go into the table as they are set, unlike the pad types,
        // so the new key outlives the closing of the dialog.
        dialog.close();
    });
    EXPECT_EQ(hotkey_table[recent_rom].key, (KeyBinding{0, 'Q', 0}));
    EXPECT_EQ(hotkey_table[recent_movie].key, KeyBinding{});
}

// A Ctrl or Shift of a click in the list stays among the keys tapped since the last poll, and
// nothing polls while a dialog holds the main loop up.
TEST_F(SettingsDialogs, AKeyWaitTakesNoModifierLetGoBeforeItBegan) {
    constexpr int recent_rom = 7;
    with_dialog(input_options, [&](QWidget& dialog) {
        auto& list = *dialog.findChild<QTreeWidget*>();
        list.topLevelItem(recent_rom)->setSelected(true);
        // Ctrl goes down and up again before the wait begins, which leaves it among the tapped
        // keys that the wait must ignore.
        QTest::keyClick(&list, Qt::Key_Control);
        find_button<QPushButton>(dialog, "Reassign...").click();
        // Gives the wait time to take the old Ctrl by mistake. The entry must still be empty after
        // it, and only the Q pressed next may fill it.
        QTest::qWait(100);
        EXPECT_EQ(hotkey_table[recent_rom].key, KeyBinding{}) << "still waiting";
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Q);
        EXPECT_TRUE(QTest::qWaitFor([&] { return hotkey_table[recent_rom].key.virtual_key != 0; }));
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Q);
        dialog.close();
    });
    EXPECT_EQ(hotkey_table[recent_rom].key, (KeyBinding{0, 'Q', 0}));
}

// A pad takes a modifier as it goes down, and one that was down already as it goes up.
TEST_F(SettingsDialogs, RedefineTakesAModifierThatWasDownAsItIsLetGo) {
    with_dialog(input_options, [&](QWidget& input) {
        // The second dialog opens from a button of the first, so its handler is set inside the
        // first handler and before the click. That click returns only when the inner dialog is
        // closed, and then the outer one gets its OK.
        test::on_next_dialog([](QWidget& dialog) {
            // The prompt label is the sign that a key is still being waited for: it shows while
            // the wait lasts and is gone once a key is taken.
            const auto waiting = [&] {
                return std::ranges::any_of(dialog.findChildren<QLabel*>(), [](QLabel* label) {
                    return label->text().startsWith("Please Input Key");
                });
            };
            // Checks after 100 ms that the wait is still on, so no key from before it was taken.
            // The new key is held until the prompt goes, which shows that the press alone was
            // enough.
            const auto redefine = [&](const QString& button, Qt::Key key) {
                find_button<QPushButton>(dialog, "Redefine " + button + " Key").click();
                QTest::qWait(100);
                EXPECT_TRUE(waiting()) << button.toStdString();
                QTest::keyPress(QApplication::focusWidget(), key);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !waiting(); }));
                QTest::keyRelease(QApplication::focusWidget(), key);
                QTest::qWait(50);
            };
            // Shift is already down when the wait for Up begins, so it is taken only at its
            // release, 50 ms later.
            QTest::keyPress(&dialog, Qt::Key_Shift);
            find_button<QPushButton>(dialog, "Redefine Up Key").click();
            QTest::qWait(50);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !waiting(); }));
            QTest::qWait(50);

            // A Ctrl tapped before the wait must not become the key for Down. The same Ctrl
            // pressed during the wait for Left is a proper choice and is taken while still held.
            QTest::keyClick(&dialog, Qt::Key_Control);
            redefine("Down", Qt::Key_S);
            redefine("Left", Qt::Key_Control);
            press(dialog, QDialogButtonBox::Ok);
        });
        find_button<QPushButton>(input, "Redefine Keys").click();
        press(input, QDialogButtonBox::Ok);
    });
    // Pads store key numbers, not letters or Qt key values: S is 31 here, whereas a hotkey keeps
    // 'Q' itself.
    const PadBindings& keys = input_pad_bindings[0];
    EXPECT_EQ(keys[static_cast<int>(PadButton::up)], 42U) << "LShift";
    EXPECT_EQ(keys[static_cast<int>(PadButton::down)], 31U) << "S";
    EXPECT_EQ(keys[static_cast<int>(PadButton::left)], 29U) << "LControl";
}

// The dialog names a button's key only while the mouse is over the button.
TEST_F(SettingsDialogs, RedefineShowsTheKeyOfTheButtonUnderTheMouse) {
    with_dialog(input_options, [&](QWidget& input) {
        test::on_next_dialog([](QWidget& dialog) {
            // Joins the texts of all labels that are not empty, so comparing with one sentence
            // also shows that no other label says anything.
            const auto shown = [&] {
                QStringList texts;
                for (QLabel* const label : dialog.findChildren<QLabel*>()) {
                    if (!label->text().isEmpty())
                        texts += label->text();
                }
                return texts.join('|').toStdString();
            };
            EXPECT_EQ(shown(), "");
            auto& b = find_button<QPushButton>(dialog, "Redefine B Key");
            // Moves the mouse pointer itself, so the dialog learns of it by its usual events.
            // These arrive later, hence the wait for a text.
            QCursor::setPos(b.mapToGlobal(b.rect().center()));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown().empty(); }));
            EXPECT_EQ(shown(), "Current Key for B Button is:    S");

            b.click();
            QTest::qWait(50);
            EXPECT_EQ(shown(), "Please Input Key for: B Button");
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_W);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown().starts_with("Please"); }));
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_W);
            // Once the prompt is gone, the labels may be empty for a moment before the new key is
            // shown, so the text is awaited again before it is compared.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown().empty(); }));
            EXPECT_EQ(shown(), "Current Key for B Button is:    W");
            press(dialog, QDialogButtonBox::Ok);
        });
        find_button<QPushButton>(input, "Redefine Keys").click();
        press(input, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(input_pad_bindings[0][static_cast<int>(PadButton::b)], 17U) << "W";
}

TEST_F(SettingsDialogs, AFileChangeProposesItsDefaultNameAndOkStoresTheChoice) {
    const Path chosen = directory.write("japan.bin", "");
    with_dialog(file_options, [&](QWidget& dialog) {
        QLineEdit& field = find_by_name<QLineEdit>(dialog, "Japan");
        // With the field empty there is no current file to propose, so the file dialog has to fall
        // back on the default name checked below.
        field.clear();
        test::on_next_dialog([&](QWidget& files) {
            auto& file_dialog = dynamic_cast<QFileDialog&>(files);
            EXPECT_EQ(file_dialog.windowTitle(), "JAPAN CD bios file");
            const QStringList proposed = file_dialog.selectedFiles();
            EXPECT_TRUE(!proposed.empty() && proposed[0].endsWith("/jp_mcd1_9112.bin"))
                << proposed.join(' ').toStdString();
            EXPECT_EQ(file_dialog.nameFilters(),
                      QStringList({"bios files (*.bin)", "All Files (*)"}));
            file_dialog.selectFile(QString::fromStdString(chosen.native()));
            // accept is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so QFileDialog's own version still runs.
            static_cast<QDialog&>(file_dialog).accept();
        });
        change_beside(field).click();
        // The chosen path is in the field as soon as the file dialog closes. The setting itself is
        // checked only after OK.
        EXPECT_EQ(field.text().toStdString(), chosen.native());

        // Only a BIOS may be any file.
        for (const auto& [row, filter] : {std::pair{"Quorvan", "html help files (*.chm)"},
                                          std::pair{"Manual", "executable files (*.exe)"}}) {
            // Set anew for each row, as a handler serves one dialog. Rejecting leaves the field as
            // it was; only the filters matter here.
            test::on_next_dialog([&](QWidget& files) {
                auto& file_dialog = dynamic_cast<QFileDialog&>(files);
                EXPECT_EQ(file_dialog.nameFilters(), QStringList(filter)) << row;
                static_cast<QDialog&>(file_dialog).reject();
            });
            change_beside(find_by_name<QLineEdit>(dialog, row)).click();
        }
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(bios_segacd_japan, chosen.native());

    with_dialog(file_options, [](QWidget& dialog) {
        find_by_name<QLineEdit>(dialog, "Genesis").setText("other.bin");
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_NE(bios_genesis, "other.bin");
}

TEST_F(SettingsDialogs, TheSeekPromptSetsTheTarget) {
    with_dialog(seek_to_frame, [](QWidget& dialog) {
        dialog.findChild<QLineEdit*>()->setText("120");
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(video_seek_target, 120U);
    // No handler is set for this run: with a target pending, the command goes back to 0 without
    // asking for a frame.
    run(seek_to_frame); // a second time cancels it
    EXPECT_EQ(video_seek_target, 0U);
}

} // namespace
} // namespace kesh
