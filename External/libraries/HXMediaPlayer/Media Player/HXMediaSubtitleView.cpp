#include "External/libraries/HXMediaPlayer/Media Player/HXMediaSubtitleView.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/Core/DeviceType.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

FND_DEFINE_CLASS(HXMediaSubtitleView, "HXMediaSubtitleView", ui::View, c) {
    c.factory();
}

namespace {
double subtitleFontSize() { return DeviceType::isiPadUI() ? 28 : 18; }

// A styling tag's name at `at` (just after '<'), lower-cased, with whether it closes, and the
// index after its '>'; nothing when the text there is no tag ("<3", "a < b").
struct SubtitleTag {
    std::string name;
    bool closing = false;
    std::size_t end = 0;
};
std::optional<SubtitleTag> subtitleTagAt(const std::string& text, std::size_t at) {
    SubtitleTag tag;
    std::size_t i = at;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        tag.name += char(std::tolower(static_cast<unsigned char>(text[i++])));
    if (tag.name != "i" && tag.name != "b" && tag.name != "u" && tag.name != "font") return std::nullopt;
    if (i < text.size() && text[i] != '>' && text[i] != ' ') return std::nullopt;
    const std::size_t close = text.find('>', i);
    if (close == std::string::npos) return std::nullopt;
    tag.end = close + 1;
    return tag;
}
} // namespace

HXMediaSubtitleView::Shown HXMediaSubtitleView::shownText(const SubtitleItem& item) {
    Shown shown;
    int italicDepth = 0;
    bool anyUpright = false, anyItalic = false;
    for (const auto& line : item.lines()) {
        if (!shown.text.empty()) shown.text += "\n";
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '<')
                if (auto tag = subtitleTagAt(line, i + 1)) {
                    if (tag->name == "i") italicDepth = std::max(0, italicDepth + (tag->closing ? -1 : 1));
                    i = tag->end;
                    continue;
                }
            if (!std::isspace(static_cast<unsigned char>(line[i]))) (italicDepth > 0 ? anyItalic : anyUpright) = true;
            shown.text += line[i++];
        }
    }
    shown.italic = anyItalic && !anyUpright;
    return shown;
}

HXMediaSubtitleView::HXMediaSubtitleView(std::shared_ptr<const Subtitle> subtitle) : subtitle_(std::move(subtitle)) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    label_ = std::make_shared<ui::Label>();
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setNumberOfLines(0);
    label_->setFont(gfx::Font::boldSystemFont(subtitleFontSize()));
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
    const Shown shown = item ? shownText(*item) : Shown{};
    gfx::Font::Ptr font;
    if (shown.italic) font = gfx::Font::named("Helvetica-BoldOblique", subtitleFontSize());
    label_->setFont(font ? font : gfx::Font::boldSystemFont(subtitleFontSize()));
    label_->setText(shown.text);
    label_->setHidden(!item);
    setNeedsLayout();
}

void HXMediaSubtitleView::setControlsTop(std::optional<double> y) {
    if (controlsTop_ == y) return;
    controlsTop_ = y;
    setNeedsLayout();
    layoutIfNeeded();
}

void HXMediaSubtitleView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    const double width = std::max(0.0, b.width() - 40);
    const gfx::Size fits = label_->sizeThatFits({width, b.height()});
    const double height = std::ceil(fits.height);
    // Near the bottom, and above the transport controls while they show, so they cover no cue.
    double bottom = b.height() - std::max(70.0, b.height() * 0.2);
    if (controlsTop_) bottom = std::min(bottom, *controlsTop_ - 8);
    label_->setFrame({20, std::max(0.0, bottom - height), width, height});
}
