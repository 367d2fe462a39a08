// Small parts that the windows of the RAM tools share.
#pragma once

#include <functional>
#include <optional>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kesh {

// A framed column of radio buttons, each for one value of an enumeration.
template <typename Value>
class ChoiceBox : public QGroupBox {
public:
    explicit ChoiceBox(const QString& title) : QGroupBox(title) {
        grid_->setVerticalSpacing(2);
        grid_->setAlignment(Qt::AlignTop);
    }

    // What stands beside it goes into the next columns of its row.
    QRadioButton* add(const QString& text, Value value,
                      std::initializer_list<QWidget*> beside = {}) {
        auto* const button = new QRadioButton(text);
        const int row = static_cast<int>(buttons_->buttons().size());
        buttons_->addButton(button, static_cast<int>(value));
        grid_->addWidget(button, row, 0, 1, beside.size() == 0 ? -1 : 1);
        for (int column = 1; QWidget* const widget : beside)
            grid_->addWidget(widget, row, column++);
        return button;
    }

    void add_below(QWidget* widget) { grid_->addWidget(widget, grid_->rowCount(), 0, 1, -1); }

    // A value without a button leaves the choice as it is.
    void choose(Value value) {
        if (QAbstractButton* const button = buttons_->button(static_cast<int>(value)))
            button->setChecked(true);
    }

    std::optional<Value> chosen() const {
        if (!buttons_->checkedButton())
            return std::nullopt;
        return static_cast<Value>(buttons_->checkedId());
    }

    void on_choice(std::function<void(Value)> changed) {
        connect(buttons_, &QButtonGroup::idToggled, this,
                [changed = std::move(changed)](int id, bool checked) {
                    if (checked)
                        changed(static_cast<Value>(id));
                });
    }

private:
    QGridLayout* grid_ = new QGridLayout(this);
    QButtonGroup* buttons_ = new QButtonGroup(this);
};

// A button that Return doesn't press, unless it is made the default.
QPushButton* tool_button(const QString& text, std::function<void()> pressed);

// A field that is wide enough for so many digits, and is known to screen readers by `name`.
QLineEdit* tool_field(const QString& name, int digits);

// At the main window's right edge, or else at its left one, or else over it.
void tool_place_beside_main_window(QWidget& window);

} // namespace kesh
