#include "External/libraries/HXUI/Settings/EditableTableViewCell.h"

FND_DEFINE_CLASS(EditableTableViewCell, "EditableTableViewCell", ui::TableViewCell, c) {
    c.factory();
}

EditableTableViewCell::EditableTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

EditableTableViewCell::~EditableTableViewCell() = default;
