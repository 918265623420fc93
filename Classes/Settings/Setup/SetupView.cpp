#include "Classes/Settings/Setup/SetupView.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/Text.h"

#include <algorithm>
#include <numbers>

FND_DEFINE_CLASS(SetupView, "SetupView", ui::View, c) {}

namespace {

double fontSize() { return DeviceType::isiPadUI() ? 18 : 15; }

std::shared_ptr<ui::Label> makeLabel(gfx::Font::Ptr font, int lines) {
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(lines);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    label->setTextColor(colorWithHexString(SetupView::kTextColor).value_or(gfx::Color::black()));
    label->setFont(std::move(font));
    return label;
}

double measuredHeight(const ui::Label& label, double width, double height) {
    if (label.text().empty() || !label.font()) return 0;
    return gfx::measureText(label.text(), *label.font(), {width, height}).height;
}

} // namespace

SetupView::SetupView(const ui::Rect& frame) : ui::View(frame) {
    icon_ = std::make_shared<ui::ImageView>();
    icon_->setContentMode(ui::ViewContentMode::Center);
    label_ = makeLabel(gfx::Font::boldSystemFont(fontSize()), 10);
    subtitleLabel_ = makeLabel(gfx::Font::systemFont(fontSize()), 100);
    addSubview(icon_);
    addSubview(label_);
    addSubview(subtitleLabel_);
}

SetupView::~SetupView() = default;

void SetupView::setLayout(int layout) {
    layout_ = layout;
    setNeedsLayout();
}

void SetupView::setImage(gfx::Image::Ptr image) {
    icon_->setImage(std::move(image));
    setNeedsLayout();
}

void SetupView::setText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

void SetupView::setDetailText(const std::string& text) {
    subtitleLabel_->setText(text);
    setNeedsLayout();
}

void SetupView::startRotatingImage() {
    auto& layer = icon_->layer();
    layer->removeAnimationForKey(kRotationAnimationKey);
    auto turn = gfx::BasicAnimation::make("transform.rotation.z");
    turn->setToValue(2 * std::numbers::pi);
    turn->setDuration(kRotationDuration);
    turn->setCumulative(true);
    turn->setAdditive(true);
    turn->setRepeatCount(gfx::Animation::kForever);
    layer->addAnimation(turn, kRotationAnimationKey);
}

void SetupView::stopRotatingImage() { icon_->layer()->removeAllAnimations(); }

void SetupView::layoutSubviews() {
    const ui::Rect b = bounds();
    const auto image = icon_->image();
    const double imageHeight = image ? image->size().height : 0;
    if (layout_ == 0) {
        icon_->setFrame({0, 10, b.width(), imageHeight});
        label_->setFrame({0, icon_->frame().maxY() + 10, b.width(), 200});
        subtitleLabel_->setHidden(true);
        return;
    }
    subtitleLabel_->setHidden(false);
    const bool pad = DeviceType::isiPadUI();
    const double margin = pad ? 40 : 20;
    const double usable = b.height() - 44 - (pad ? 30 : 10);
    const double width = std::max(0.0, b.width() - 2 * margin);
    const double textHeight = measuredHeight(*label_, width, usable);
    const double detailHeight = measuredHeight(*subtitleLabel_, width, usable);
    double block = imageHeight + textHeight + detailHeight;
    if (!label_->text().empty()) block += 10;
    if (!subtitleLabel_->text().empty()) block += 10;
    const double top = (usable - block) / 2;
    icon_->setFrame({margin, top, width, imageHeight});
    label_->setFrame({margin, icon_->frame().maxY() + 10, width, textHeight});
    subtitleLabel_->setFrame({margin, label_->frame().maxY() + 10, width, detailHeight});
}
