#include "Classes/Settings/StandAlone/AccountButton.h"

#include "Platform/Graphics/Text.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(AccountButton, "AccountButton", ui::Button, c) { c.factory(); }

AccountButton::AccountButton(const std::string& name) {
    iconView_ = std::make_shared<ui::ImageView>(gfx::Image::named("user.png"));
    addSubview(iconView_);
    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->setFont(gfx::Font::boldSystemFont(20));
    nameLabel_->setTextColor(gfx::Color::whiteColor());
    nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    nameLabel_->setBackgroundColor(gfx::Color::clear());
    nameLabel_->setText(name);
    addSubview(nameLabel_);
    setShowsTouchWhenHighlighted(true);
    const ui::Size text = nameSize();
    const ui::Size icon = iconView_->image() ? iconView_->image()->size() : ui::Size{};
    setFrame({0, 0, std::max(text.width, icon.width), text.height + icon.height + kGap});
}

ui::Size AccountButton::nameSize() const {
    const auto font = nameLabel_->font();
    if (!font) return {};
    const ui::Size size = gfx::measureText(nameLabel_->text(), *font);
    return {std::ceil(size.width), std::ceil(size.height)};
}

void AccountButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    const ui::Size bounds = this->bounds().size;
    const ui::Size icon = iconView_->image() ? iconView_->image()->size() : ui::Size{};
    iconView_->setFrame({std::round((bounds.width - icon.width) / 2), 0, icon.width, icon.height});
    const double nameHeight = nameSize().height;
    nameLabel_->setFrame({0, bounds.height - nameHeight, bounds.width, nameHeight});
}
