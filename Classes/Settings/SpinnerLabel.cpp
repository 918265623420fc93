#include "Classes/Settings/SpinnerLabel.h"

#include <cmath>

FND_DEFINE_CLASS(SpinnerLabel, "SpinnerLabel", ui::View, c) {
    c.factory();
}

namespace {

constexpr double kFontSize = 20;
// The text sits a little above the middle, where a bar's title stands.
constexpr double kLabelRaise = 2;
constexpr double kSpinnerGap = 5;

} // namespace

SpinnerLabel::SpinnerLabel(ui::Rect frame) : ui::View(frame) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::boldSystemFont(kFontSize));
    label->setText("Registering");
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::whiteColor());
    label->setShadowColor(gfx::Color::black());
    label->setShadowOffset({0, -1});
    setLabel(std::move(label));

    activity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
    activity_->startAnimating();
    addSubview(activity_);
}

SpinnerLabel::~SpinnerLabel() = default;

void SpinnerLabel::setLabel(std::shared_ptr<ui::Label> label) {
    if (label_) label_->removeFromSuperview();
    label_ = std::move(label);
    if (label_) addSubview(label_);
    setNeedsLayout();
}

void SpinnerLabel::applyTitleTextAttributes(const ui::TextAttributes& attributes) {
    if (!label_) return;
    if (attributes.font) label_->setFont(attributes.font);
    if (attributes.textColor) label_->setTextColor(*attributes.textColor);
    if (attributes.textShadowColor) label_->setShadowColor(attributes.textShadowColor);
    if (attributes.textShadowOffset) label_->setShadowOffset(*attributes.textShadowOffset);
    setNeedsLayout();
}

void SpinnerLabel::layoutSubviews() {
    ui::View::layoutSubviews();
    const ui::Rect b = bounds();
    double labelX = 0;
    if (label_) {
        const ui::Size size = label_->sizeThatFits({b.width(), b.height()});
        labelX = std::round((b.width() - size.width) / 2);
        const double y = std::round((b.height() - size.height) / 2) - kLabelRaise;
        label_->setFrame(ui::Rect(labelX, y, size.width, size.height));
    }
    if (activity_) {
        const ui::Size size = activity_->sizeThatFits({});
        activity_->setFrame(ui::Rect(labelX - kSpinnerGap - size.width, std::round((b.height() - size.height) / 2),
                                     size.width, size.height));
    }
}
