#include "Classes/Import/Browser/BrowserTextFieldCell.h"

FND_DEFINE_CLASS(BrowserTextFieldCell, "BrowserTextFieldCell", ui::TableViewCell, c) {}

BrowserTextFieldCell::BrowserTextFieldCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    setup();
}

BrowserTextFieldCell::BrowserTextFieldCell(ui::Rect frame, const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setFrame(frame);
    setup();
    textfield_->setTextColor(gfx::Color::rgb(0.2, 0.3, 0.5));
    textfield_->setFont(gfx::Font::systemFont(16));
}

void BrowserTextFieldCell::setup() {
    textfield_ = std::make_shared<ui::TextField>();
    textfield_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    contentView()->addSubview(textfield_);
}

void BrowserTextFieldCell::setSelected(bool, bool) {}

void BrowserTextFieldCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    textfield_->setFrame(ui::Rect(8, 8, std::max(0.0, content.size.width - 16), std::max(0.0, content.size.height - 16)));
}
