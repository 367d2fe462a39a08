// The RAM Search window.
#pragma once

#include <QCheckBox>

#include "frontend/tools/tool_list.h"
#include "frontend/tools/tool_widgets.h"
#include "frontend/widgets/dialog.h"

namespace kesh {

class RamSearchWindow : public ToolWindow {
public:
    RamSearchWindow();
    ~RamSearchWindow() override;

    void done(int result) override;

    // After a frame, which as a rule changes only some rows.
    void follow_frame();
    // After anything else.
    void refresh();

private:
    struct Field {
        QLineEdit* edit;
        std::function<bool()> in_use;
    };

    QLayout* make_commands();
    QWidget* make_operators();
    QWidget* make_kinds();
    QWidget* make_types();
    QWidget* make_sizes();

    // A choice that has a field of its own for `text`.
    template <typename Value>
    void add_with_field(ChoiceBox<Value>& box, const QString& label, const Value& setting,
                        Value value, std::string& text, QWidget* suffix = nullptr);

    void settings_changed();
    void ramsearch_regrid_list();
    void update_controls();

    void eliminate_selected();
    void watch_selected();

    ToolList* list_;
    QPushButton* undo_ = nullptr;
    QPushButton* eliminate_ = nullptr;
    QPushButton* watch_ = nullptr;
    QCheckBox* autosearch_ = nullptr;
    QCheckBox* misaligned_ = nullptr;
    std::vector<Field> fields_;
    std::vector<RamSearchItem> shown_; // the rows in sight, from the top
};

} // namespace kesh
