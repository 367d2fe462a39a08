/*
 * Makes the labels, buttons, sliders and rows that the dialogs share, and holds the workings of
 * Notice and SettingsDialog. The widgets are made without a parent and get their owner when the
 * caller puts them in a layout. A SettingsDialog gathers steps through on_ok(), and these copy the
 * controls to the settings once the dialog is accepted.
 */
#include "frontend/dialogs/controls.h"

#include <QStyle>

#include "frontend/manual.h"
#include "media/report.h"

namespace kesh {

QLabel* make_label(const QString& text) {
    auto* const label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* make_button(const QString& text, std::function<void()> on_click) {
    auto* const button = new QPushButton(text);
    // The connection lasts as long as the button, so whatever the function refers to has to live
    // that long too.
    QObject::connect(button, &QPushButton::clicked, std::move(on_click));
    return button;
}

QSlider* make_slider(Qt::Orientation orientation, int maximum, int value, int tick_interval) {
    auto* const slider = new QSlider(orientation);
    // The range comes before the value: a new slider ends at 99 and would cut a value of 150 down
    // to that.
    slider->setRange(0, maximum);
    slider->setValue(value);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(tick_interval);
    // Half a tick interval, rounded up, so that an interval of 1 still gives a step of 1 rather
    // than 0.
    slider->setPageStep((tick_interval + 1) / 2);
    return slider;
}

QHBoxLayout* make_row(std::initializer_list<QWidget*> widgets) {
    auto* const row = new QHBoxLayout;
    for (QWidget* const widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

void move_to_window_corner(QDialog& dialog) {
    // A window partly beyond the left or top edge has a negative position, which is raised to 0
    // here.
    if (gui_main_window)
        dialog.move(std::max(gui_main_window->x(), 0), std::max(gui_main_window->y(), 0));
}

Notice::Notice() {
    const int size = fontMetrics().height();
    sign_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size));
    // A hidden sign adds no height to the row, so the minimum keeps the line from changing height
    // as the sign comes and goes.
    setMinimumHeight(size);
    setLayout(make_row({sign_, text_}));
    layout()->setContentsMargins({});
    clear();
}

void Notice::inform(const QString& text) {
    text_->setText(text);
    sign_->hide();
}

void Notice::warn(const QString& text) {
    text_->setText(text);
    sign_->show();
}

void SettingsDialog::on_ok(std::function<void()> store) {
    // Cancel doesn't emit this signal, so it drops all the steps at once.
    connect(this, &QDialog::accepted, std::move(store));
}

QCheckBox* SettingsDialog::make_check_box(const QString& text, bool& setting) {
    auto* const box = new QCheckBox(text);
    box->setChecked(setting);
    // The setting is held by reference and written after this method has returned, so it must
    // outlive the dialog.
    on_ok([box, &setting] { setting = box->isChecked(); });
    return box;
}

QDialogButtonBox*
SettingsDialog::make_buttons_with_help(const char* page,
                                       QDialogButtonBox::StandardButtons buttons) {
    QDialogButtonBox* const box = make_buttons(buttons | QDialogButtonBox::Help);
    // Only the pointer to the page's name is kept, so the name must last as long as the box, as a
    // string literal does.
    connect(box, &QDialogButtonBox::helpRequested, [page] {
        if (gui_manual_exists())
            media_report(gui_open_manual(page));
        else
            host().dialogs.tell("You need to configure the Manual Path to have help", "info",
                                MessageIcon::information);
    });
    return box;
}

} // namespace kesh
