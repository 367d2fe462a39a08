/*
 * Edits contrast, brightness, greyscale and inversion of the emulated picture. The controls are
 * filled from the global settings when the dialog is made, and only Apply copies them back, after
 * which the color tables are rebuilt. Close drops what wasn't applied but doesn't undo what was.
 */
#include <QFormLayout>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/dialogs.h"
#include "machine/system.h"
#include "machine/vdp/colors.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

constexpr int neutral_level = 100;

QSlider* make_level_slider(int level) {
    // The range is 0 to 200, so the neutral 100 sits in the middle. Ticks 20 apart give a page
    // step of 10.
    QSlider* const slider = make_slider(Qt::Horizontal, 2 * neutral_level, level, 20);
    slider->setMinimumWidth(slider->fontMetrics().averageCharWidth() * 40);
    return slider;
}

class ColorAdjustDialog : public Dialog {
public:
    ColorAdjustDialog() : Dialog("Color adjustment") {
        greyscale_->setChecked(vdp_color_greyscale);
        invert_->setChecked(vdp_color_invert);

        auto* const layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* const form = new QFormLayout;
        layout->addLayout(form);
        form->addRow(qt_translate("Contrast"), contrast_);
        form->addRow(qt_translate("Brightness"), brightness_);
        form->addRow(QString(), make_row({greyscale_, invert_}));

        QDialogButtonBox* const box = make_buttons(QDialogButtonBox::NoButton);
        QPushButton* const apply_button =
            make_button(qt_translate("Apply", "&Apply"), [this] { apply(); });
        box->addButton(make_button(qt_translate("Default", "&Default"), [this] { show_default(); }),
                       QDialogButtonBox::ResetRole);
        box->addButton(apply_button, QDialogButtonBox::ApplyRole);
        box->addButton(qt_translate("Close", "&Close"), QDialogButtonBox::RejectRole);
        layout->addWidget(box);
        // Enter applies and leaves the dialog open, since a button of the apply role neither
        // accepts nor rejects.
        apply_button->setDefault(true);
    }

private:
    // Moves the controls only. The picture keeps its colors until apply() runs.
    void show_default() {
        contrast_->setValue(neutral_level);
        brightness_->setValue(neutral_level);
        greyscale_->setChecked(false);
        invert_->setChecked(false);
    }

    void apply() {
        vdp_color_contrast = contrast_->value();
        vdp_color_brightness = brightness_->value();
        vdp_color_greyscale = greyscale_->isChecked();
        vdp_color_invert = invert_->isChecked();
        // The rebuild takes no arguments, so the settings have to be stored before it, and the
        // redraw has to follow it to show the new colors.
        vdp_rebuild_color_tables();
        if (system_mode)
            video_redraw();
    }

    QSlider* contrast_ = make_level_slider(vdp_color_contrast);
    QSlider* brightness_ = make_level_slider(vdp_color_brightness);
    QCheckBox* greyscale_ = new QCheckBox(qt_translate("Greyscale"));
    QCheckBox* invert_ = new QCheckBox(qt_translate("Invert"));
};

} // namespace

void gui_color_adjust_dialog() {
    ColorAdjustDialog().run();
}

} // namespace kesh
