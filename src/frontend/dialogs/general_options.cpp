/*
 * Edits the general settings in one dialog: system, screen, movies, on-screen texts and counters.
 * Each add_ method builds one group, fills its controls from the global settings and registers
 * steps with on_ok() that write them back. Nothing is written until OK, and then the steps run in
 * the order in which the groups were built. The window is resized afterwards, and only if the
 * scale has changed.
 */
#include <span>

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QRadioButton>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/dialogs.h"
#include "frontend/main_loop.h"
#include "frontend/screen_mode.h"
#include "machine/cartridge.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/input/hotkeys.h"
#include "platform/video/effects.h"
#include "platform/video/idle_screens.h"
#include "platform/video/osd.h"
#include "platform/video/osd_text.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

// A check box and the setting it edits. add_switches() turns a table of these into rows of a form,
// so a plain on/off setting needs just a new entry.
struct Switch {
    const char* text;
    bool* setting;
    const char* key = nullptr; // in the language file; without one the text isn't translated
};

constexpr Switch system_switches[] = {
    {"Auto Fix Checksum", &rom_auto_fix_checksum, "Auto Fix Checksum"},
    {"Auto Pause when Background", &gui_auto_pause, "Auto Pause"},
    {"Fast Blur", &video_fast_blur, "Fast Blur"},
    {"Show Sega-CD LED", &osd_leds_enabled, "Show Sega-CD LED"},
    {"Disable Pause Blue Screen Effect", &video_disable_blue_screen},
};

constexpr Switch movie_switches[] = {
    {"Automatic backup", &movie_auto_backup},
    {"Default Read Only", &movie_default_read_only},
    {"Automatic Close Movie (On Reset/Movie End)", &movie_auto_close},
    {"Bind QuickSave to Movie", &state_names_follow_movie},
};

// In the order of osd_counter_corners.
constexpr std::array corner_names{"Top left", "Top right", "Bottom left", "Bottom right"};

// What each step of a slider stands for.
constexpr std::array text_colors{Qt::white, Qt::blue, Qt::green, Qt::red};
// The index of a color is the value kept in video_noise_colors, so the order matters. Black, at 0,
// also turns the intro effect off in add_system().
constexpr std::array noise_colors{Qt::black, Qt::blue,    Qt::green,  Qt::cyan,
                                  Qt::red,   Qt::magenta, Qt::yellow, Qt::white};

constexpr int intro_none = 0;
constexpr int intro_noise = 2;
constexpr int largest_resolution = 16384;

// A slider, and beside it a patch of the colour that it has chosen.
class ColorSlider : public QWidget {
public:
    // The span doesn't copy the colors, and the patch reads them at each move of the slider, so
    // the array must outlive this widget. Four colors give the steps 0 to 3.
    ColorSlider(std::span<const Qt::GlobalColor> colors, int chosen)
        : slider_(make_slider(Qt::Horizontal, static_cast<int>(colors.size()) - 1, chosen, 1)) {
        auto* const patch = new QFrame;
        patch->setFrameShape(QFrame::Box);
        patch->setAutoFillBackground(true);
        patch->setFixedSize(fontMetrics().height(), fontMetrics().height());
        const auto show_color = [patch, colors](int index) {
            QPalette palette;
            palette.setColor(QPalette::Window, colors[index]);
            patch->setPalette(palette);
        };
        // The slider got its value before the connection below existed, so the first color has to
        // be shown by hand.
        show_color(value());
        connect(slider_, &QSlider::valueChanged, show_color);

        auto* const row = new QHBoxLayout(this);
        row->setContentsMargins({});
        row->addWidget(slider_);
        row->addWidget(patch);
    }

    int value() const { return slider_->value(); }

private:
    QSlider* slider_;
};

class GeneralOptionsDialog : public SettingsDialog {
public:
    GeneralOptionsDialog() : SettingsDialog("General Options") {
        auto* const layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* const columns = new QHBoxLayout;
        auto* const left = new QVBoxLayout;
        auto* const right = new QVBoxLayout;
        layout->addLayout(columns);
        columns->addLayout(left);
        columns->addLayout(right);

        add_system(*left);
        add_screen(*left);
        add_movies(*left);
        add_text_style(*right, "FPS", osd_fps_enabled, osd_fps_style);
        add_text_style(*right, "Message", osd_messages_enabled, osd_message_style);
        add_counters(*right);
        layout->addWidget(make_buttons_with_help("helpmisc.html"));
    }

private:
    void add_switches(QFormLayout& form, std::span<const Switch> switches) {
        // An entry without a key shows its text as it stands.
        for (const auto& [text, setting, key] : switches)
            form.addRow(make_check_box(key ? qt_translate(key, text) : text, *setting));
    }

    QSpinBox* make_spin_box(int& setting, int minimum, int maximum) {
        auto* const box = new QSpinBox;
        // A setting already above the maximum raises the limit, so that OK doesn't lower it: a
        // delay of 1500 with a maximum of 999 gives a range up to 1500. One below the minimum
        // isn't spared, so a delay of 0 shows as 1 and is stored as 1 by OK.
        box->setRange(minimum, std::max(maximum, setting));
        box->setValue(setting);
        on_ok([box, &setting] { setting = box->value(); });
        return box;
    }

    QCheckBox* make_flag_box(const char* text, int& style, int flag) {
        auto* const box = new QCheckBox(qt_translate(text));
        box->setChecked((style & flag) != 0);
        // The style is read again when OK comes, and only this flag's bits change. This lets
        // several boxes and a color slider share one style without undoing each other's changes.
        on_ok([box, &style, flag] { style = box->isChecked() ? style | flag : style & ~flag; });
        return box;
    }

    void add_system(QBoxLayout& column) {
        auto* const form = add_group<QFormLayout>(column, qt_translate("System"));
        add_switches(*form, system_switches);

        auto* const no_intro = new QCheckBox("Disable Intro Effect");
        no_intro->setChecked(gui_intro_style == intro_none);
        auto* const color = new ColorSlider(noise_colors, video_noise_colors);
        form->addRow(no_intro);
        form->addRow(qt_translate("Effect Color", "Intro effect color"), color);
        // Either the check box or color 0 turns the intro off. Otherwise only a style of none is
        // replaced, by noise, and another style is kept: with style 1, color 3 and the box clear,
        // the style stays 1. The color is stored first because the test reads the new one.
        on_ok([no_intro, color] {
            video_noise_colors = color->value();
            if (no_intro->isChecked() || video_noise_colors == 0)
                gui_intro_style = intro_none;
            else if (gui_intro_style == intro_none)
                gui_intro_style = intro_noise;
        });
    }

    void add_screen(QBoxLayout& column) {
        auto* const scale = new QDoubleSpinBox;
        // The decimals come first, because the box rounds its value to them and has only two by
        // default: 1.2345 would become 1.23. With eight, a float scale of 1 or more within the
        // limits comes back from the box unchanged, so OK alone doesn't count as a new scale.
        scale->setDecimals(8);
        scale->setRange(gui_smallest_scale, gui_largest_scale);
        scale->setSingleStep(0.5);
        scale->setValue(gui_scale_factor);
        on_ok([scale] { gui_scale_factor = static_cast<float>(scale->value()); });

        auto* const form = add_group<QFormLayout>(column, "Screen");
        form->addRow("Scale Factor:", scale);
        // The spin boxes' steps keep references to the members of the global size, not to this
        // local name, so they stay valid after the method returns.
        Size& size = video_full_screen_resolution;
        form->addRow(
            "Full screen",
            make_row({make_label("Width:"), make_spin_box(size.width, 0, largest_resolution),
                      make_label("Height:"), make_spin_box(size.height, 0, largest_resolution)}));
    }

    void add_movies(QBoxLayout& column) {
        auto* const form = add_group<QFormLayout>(column, "Movies");
        add_switches(*form, movie_switches);
        form->addRow("Frame Advance Delay:", make_spin_box(input_frame_advance_delay, 1, 999));
    }

    // Serves both the FPS and the message texts. The enabling switch is a bool of its own, while
    // size, transparency and color are packed in the style.
    void add_text_style(QBoxLayout& column, const char* title, bool& enabled, int& style) {
        auto* const group = add_group<QVBoxLayout>(column, qt_translate(title));
        group->addWidget(make_check_box(qt_translate("Enable"), enabled));
        group->addWidget(make_flag_box("Double Sized", style, osd_style_double));
        group->addWidget(make_flag_box("Transparency", style, osd_style_transparent));
        // The color's index is kept in the style from bit 1 up, so it is shifted down here and
        // back up on OK. Green, at index 2, is stored as 2 << 1 = 4.
        auto* const color = new ColorSlider(text_colors, (style & osd_style_color) >> 1);
        group->addWidget(color);
        on_ok([color, &style] { style = (style & ~osd_style_color) | color->value() << 1; });
    }

    void add_counters(QBoxLayout& column) {
        auto* const grid = add_group<QGridLayout>(column, "Counters");
        grid->addWidget(make_check_box("Show frame counter", osd_frame_counter_enabled), 0, 0);
        grid->addWidget(make_check_box("in frames", osd_frame_counter_in_frames), 0, 1);
        grid->addWidget(make_check_box("Show lag frame counter", osd_lag_counter_enabled), 1, 0);
        grid->addWidget(make_check_box("in frames", osd_lag_counter_in_frames), 1, 1);
        grid->addWidget(make_check_box("Show Input", osd_input_enabled), 2, 0);

        // A position that is no corner leaves all four clear, and then the last one is taken.
        on_ok([] { osd_counter_position = osd_counter_corners.back(); });
        for (int corner = 0; const int position : osd_counter_corners) {
            auto* const button = new QRadioButton(corner_names[corner]);
            // The check boxes fill rows 0 to 2, so the corners take rows 3 and 4, two to a row.
            // Corner 2, the bottom left, goes to row 3 + 2 / 2 = 4, column 0.
            grid->addWidget(button, 3 + corner / 2, corner % 2);
            button->setChecked(osd_counter_position == position);
            // Registered after the fallback step, so that a checked button overwrites its choice.
            // Buttons in one group box exclude each other, so at most one of these steps stores a
            // position.
            on_ok([button, position] {
                if (button->isChecked())
                    osd_counter_position = position;
            });
            ++corner;
        }
    }
};

} // namespace

void gui_general_options_dialog() {
    // OK stores the new scale before run() returns, so the old one has to be kept beforehand for
    // the comparison. After Cancel the two are equal and the window keeps its size.
    const float scale_before = gui_scale_factor;
    GeneralOptionsDialog().run();
    if (gui_scale_factor != scale_before)
        gui_size_window_for_scale();
}

} // namespace kesh
