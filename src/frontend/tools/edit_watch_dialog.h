// The Edit Watch dialog, which changes a watch or adds any number of them.
#pragma once

#include "frontend/tools/tool_widgets.h"
#include "frontend/widgets/dialog.h"
#include "tools/ram_watch/list.h"

namespace kesh {

class EditWatchDialog : public Dialog {
public:
    // It starts out with `entry`. An index past the list's last means that OK appends.
    EditWatchDialog(std::size_t index, const RamWatchEntry& entry, QWidget* owner);

    void accept() override;

private:
    QWidget* make_advanced();

    std::size_t index_;
    QLineEdit* address_ = tool_field("Address:", 10);
    QLineEdit* note_ = new QLineEdit;
    ChoiceBox<DataType>* type_ = new ChoiceBox<DataType>("Data Type");
    ChoiceBox<DataSize>* size_ = new ChoiceBox<DataSize>("Data Size");
    QLineEdit* length_ = tool_field("Length", 5);
    QLineEdit* offset_ = tool_field("Offset:", 5);
    QLineEdit* step_ = tool_field("Step:", 5);
    QLineEdit* step_count_ = tool_field("Step Count:", 5);
};

} // namespace kesh
