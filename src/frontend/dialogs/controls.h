// The small pieces that the dialogs are put together from.
#pragma once

#include <functional>
#include <string_view>

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "frontend/widgets/dialog.h"
#include "frontend/widgets/qt_text.h"

namespace kesh {

// Never takes its text for markup, so it can quote a file.
QLabel* make_label(const QString& text = {});

QPushButton* make_button(const QString& text, std::function<void()> on_click);
QSlider* make_slider(Qt::Orientation orientation, int maximum, int value, int tick_interval);

// The widgets side by side, from the left. The last of them is followed by whatever room is left.
QHBoxLayout* make_row(std::initializer_list<QWidget*> widgets);

// Adds a titled box to `parent`, and returns the layout of its inside.
template <typename Layout>
Layout* add_group(QBoxLayout& parent, const QString& title) {
    auto* const box = new QGroupBox(title);
    parent.addWidget(box);
    return new Layout(box);
}

// For the dialogs that open at the main window's top left corner rather than over its middle.
void move_to_window_corner(QDialog& dialog);

// A line of text that a warning sign can be put before. It keeps its room while it is empty.
class Notice : public QWidget {
public:
    Notice();

    void clear() { inform({}); }
    void inform(const QString& text);
    void warn(const QString& text);

private:
    QLabel* sign_ = new QLabel;
    QLabel* text_ = make_label();
};

// A dialog whose controls reach their settings only with OK.
class SettingsDialog : public Dialog {
protected:
    using Dialog::Dialog;

    // The steps run in the order in which they were given.
    void on_ok(std::function<void()> store);

    QCheckBox* make_check_box(const QString& text, bool& setting);

    // `buttons`, and Help for a page of the manual.
    QDialogButtonBox*
    make_buttons_with_help(const char* page,
                           QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok |
                                                                       QDialogButtonBox::Cancel);
};

} // namespace kesh
