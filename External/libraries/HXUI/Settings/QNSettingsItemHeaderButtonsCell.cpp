#include "External/libraries/HXUI/Settings/QNSettingsItemHeaderButtonsCell.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/ImageView.h"

#include <cmath>

FND_DEFINE_CLASS(QNSettingsItemHeaderButtonsCell, "QNSettingsItemHeaderButtonsCell", ui::TableViewCell, c) {
    c.factory();
}

using ui::Rect;

namespace {

std::shared_ptr<ui::Button> headerButton(const std::string& titleKey, const std::string& picture, double titleLeft) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle(fnd::localized(titleKey), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    if (auto image = gfx::Image::named(picture)) button->setBackgroundImage(image->stretchable(48, 0), ui::ControlStateNormal);
    if (titleLeft > 0) button->setTitleEdgeInsets({0, titleLeft, 0, 0});
    return button;
}

} // namespace

QNSettingsItemHeaderButtonsCell::QNSettingsItemHeaderButtonsCell(ui::TableViewCellStyle, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const bool pad = DeviceType::isiPadUI();
    supportButton_ = headerButton("Support", pad ? "settings-button-support.png" : "settings-button-support-iphone.png",
                                  pad ? 0 : 9);
    moreAppsButton_ = headerButton(
        "MoreApps", pad ? "settings-button-more-apps.png" : "settings-button-more-apps-iphone.png", pad ? 0 : 15);
    addSubview(supportButton_);
    addSubview(moreAppsButton_);
    auto clear = std::make_shared<ui::View>(bounds());
    clear->setBackgroundColor(gfx::Color::clear());
    setBackgroundView(clear);
    clearFace();
}

void QNSettingsItemHeaderButtonsCell::clearFace() {
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    setSeparator(ui::TableViewCellSeparatorStyle::None, gfx::Color::clear());
}

void QNSettingsItemHeaderButtonsCell::didMoveToSuperview() {
    ui::TableViewCell::didMoveToSuperview();
    clearFace();
}

QNSettingsItemHeaderButtonsCell::~QNSettingsItemHeaderButtonsCell() = default;

void QNSettingsItemHeaderButtonsCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const bool pad = DeviceType::isiPadUI();
    const double W = bounds().width();
    const double M = pad ? 29 : 9;
    const double F = pad ? 0.95 : 0.97;
    const double B = F * (W - 2 * M) / 2;
    supportButton_->setFrame(Rect(M, 0, B, 52));
    // The whole points that enclose the button.
    const double x = W - M - B;
    const double left = std::floor(x), right = std::ceil(x + B);
    moreAppsButton_->setFrame(Rect(left, 0, right - left, 52));
    imageView()->setFrame(bounds());
    // Themes give table cells a face; this row has none.
    setBackgroundColor(gfx::Color::clear());
}

void QNSettingsItemHeaderButtonsCell::drawRect(gfx::Context&, const Rect&) {}
