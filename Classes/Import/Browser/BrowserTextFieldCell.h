#pragma once
// A table cell holding a text field (with a clear button while editing) that fills the cell's
// content inset by 8 points on each side; selecting the cell changes nothing. No list of the
// browser uses it.

#include "Platform/UIKit/TableViewCell.h"
#include "Platform/UIKit/TextField.h"

#include <memory>
#include <string>

class BrowserTextFieldCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    BrowserTextFieldCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    // The older form: blue text in the system font of 16 points.
    BrowserTextFieldCell(ui::Rect frame, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::TextField>& textfield() const { return textfield_; }
    using ui::TableViewCell::setSelected;
    void setSelected(bool selected, bool animated) override;

protected:
    void layoutSubviews() override;

private:
    void setup();
    std::shared_ptr<ui::TextField> textfield_;
};
