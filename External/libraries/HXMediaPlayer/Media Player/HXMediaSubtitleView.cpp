#include "External/libraries/HXMediaPlayer/Media Player/HXMediaSubtitleView.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/Core/DeviceType.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(HXMediaSubtitleView, "HXMediaSubtitleView", ui::View, c) {
    c.factory();
}

namespace {
std::string joinedLines(const SubtitleItem& item) {
    std::string text;
    for (const auto& line : item.lines()) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}
} // namespace

HXMediaSubtitleView::HXMediaSubtitleView(std::shared_ptr<const Subtitle> subtitle) : subtitle_(std::move(subtitle)) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    label_ = std::make_shared<ui::Label>();
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setNumberOfLines(0);
    label_->setFont(gfx::Font::boldSystemFont(DeviceType::isiPadUI() ? 28 : 18));
    label_->setShadowColor(gfx::Color::black());
    label_->setShadowOffset({1, 1});
    label_->setHidden(true);
    setColour(kDefaultColour);
    addSubview(label_);
}

void HXMediaSubtitleView::setSubtitle(std::shared_ptr<const Subtitle> subtitle) {
    subtitle_ = std::move(subtitle);
    current_.reset();
    label_->setText("");
    label_->setHidden(true);
}

void HXMediaSubtitleView::setColour(const std::string& hex) {
    if (auto colour = colorWithHexString(hex)) label_->setTextColor(*colour);
}

void HXMediaSubtitleView::updateSubtitlesForTime(double seconds) {
    auto item = subtitle_ ? subtitle_->itemForTime(float(seconds)) : nullptr;
    if (item == current_) return;
    current_ = item;
    label_->setText(item ? joinedLines(*item) : std::string());
    label_->setHidden(!item);
    setNeedsLayout();
}

void HXMediaSubtitleView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    const double width = std::max(0.0, b.width() - 40);
    const gfx::Size fits = label_->sizeThatFits({width, b.height()});
    const double height = std::ceil(fits.height);
    // Above the transport bar's place, so the controls cover no cue.
    const double bottom = b.height() - std::max(70.0, b.height() * 0.2);
    label_->setFrame({20, std::max(0.0, bottom - height), width, height});
}
