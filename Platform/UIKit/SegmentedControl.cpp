#include "Platform/UIKit/SegmentedControl.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::SegmentedControl, "UISegmentedControl", ui::Control, c) {
    c.factory();
    c.setter("setSelectedSegmentIndex:", &ui::SegmentedControl::setSelectedSegmentIndex);
    c.setter("setMomentary:", &ui::SegmentedControl::setMomentary);
    c.setter("setSegmentedControlStyle:", &ui::SegmentedControl::setSegmentedControlStyle);
    c.setter("setTintColor:", &ui::SegmentedControl::setTintColor);
}

namespace ui {
namespace {

const gfx::Color kDefaultTint = gfx::Color::rgb(0.2, 0.45, 0.9);
constexpr double kSegmentPadding = 10;
constexpr double kMinimumSegmentWidth = 44;

} // namespace

SegmentedControl::SegmentedControl(std::vector<Item> items) {
    for (auto& item : items)
        segments_.push_back(Segment{std::move(item.title), std::move(item.image)});
    Size s = sizeThatFits({});
    setFrame(Rect(0, 0, s.width, s.height));
    setContentMode(ViewContentMode::Redraw);
}

double SegmentedControl::height() const {
    return style_ == SegmentedControlStyle::Bar ? 30 : 44;
}

gfx::Font::Ptr SegmentedControl::font() const {
    return gfx::Font::boldSystemFont(style_ == SegmentedControlStyle::Bar ? 12 : 13);
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + std::ptrdiff_t(index), Segment{title, nullptr});
    if (selected_ >= int(index)) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(gfx::Image::Ptr image, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + std::ptrdiff_t(index), Segment{{}, std::move(image)});
    if (selected_ >= int(index)) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(std::size_t index, bool) {
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + std::ptrdiff_t(index));
    if (selected_ == int(index))
        selected_ = SegmentedControlNoSegment;
    else if (selected_ > int(index))
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = SegmentedControlNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(const std::string& title, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment].title = title;
    segments_[segment].image.reset();
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].title : std::string();
}

void SegmentedControl::setImage(gfx::Image::Ptr image, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment].image = std::move(image);
    segments_[segment].title.clear();
    setNeedsDisplay();
}

gfx::Image::Ptr SegmentedControl::imageForSegmentAtIndex(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].image : nullptr;
}

void SegmentedControl::setWidth(double width, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment].width = std::max(0.0, width);
    setNeedsDisplay();
}

double SegmentedControl::widthForSegmentAtIndex(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].width : 0;
}

void SegmentedControl::setEnabled(bool enabled, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(std::size_t segment) const {
    return segment < segments_.size() && segments_[segment].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    if (index < SegmentedControlNoSegment || index >= int(segments_.size()))
        index = SegmentedControlNoSegment;
    if (index == selected_) return;
    selected_ = index;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style) {
    style_ = style;
    Rect f = frame();
    setFrame(Rect(f.x(), f.y(), f.width(), height()));
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(std::optional<gfx::Color> color) {
    tint_ = std::move(color);
    setNeedsDisplay();
}

std::vector<Rect> SegmentedControl::segmentRects() const {
    std::vector<Rect> out;
    if (segments_.empty()) return out;
    Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    for (const auto& s : segments_) {
        fixed += s.width;
        flexible += s.width > 0 ? 0 : 1;
    }
    double share = flexible ? std::max(0.0, b.width() - fixed) / flexible : 0;
    double x = b.x();
    for (const auto& s : segments_) {
        double w = s.width > 0 ? s.width : share;
        out.emplace_back(x, b.y(), w, b.height());
        x += w;
    }
    return out;
}

int SegmentedControl::segmentAtPoint(Point p) const {
    auto rects = segmentRects();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(p)) return int(i);
    return SegmentedControlNoSegment;
}

Size SegmentedControl::sizeThatFits(Size) const {
    // Every flexible segment as wide as the widest content.
    double widest = kMinimumSegmentWidth, fixed = 0;
    int flexible = 0;
    auto f = font();
    for (const auto& s : segments_) {
        if (s.width > 0) {
            fixed += s.width;
            continue;
        }
        ++flexible;
        double w = s.image ? s.image->size().width : gfx::measureText(s.title, *f).width;
        widest = std::max(widest, w + 2 * kSegmentPadding);
    }
    return {fixed + widest * flexible, height()};
}

void SegmentedControl::drawRect(gfx::Context& context, const Rect&) {
    Rect b = bounds();
    gfx::Color tint = tint_.value_or(kDefaultTint);
    bool bar = style_ == SegmentedControlStyle::Bar;
    double radius = bar ? 5 : 8;
    gfx::Path outline = gfx::Path::roundedRect(gfx::inset(b, 0.5, 0.5), radius);
    context.save();
    context.beginPath();
    context.addPath(outline);
    context.clip();
    context.setFillColor(bar ? tint : gfx::Color::whiteColor());
    context.fillRect(b);
    auto rects = segmentRects();
    auto f = font();
    int shownSelected = momentary_ ? pressed_ : selected_;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Segment& s = segments_[i];
        bool on = int(i) == shownSelected;
        if (on) {
            // The chosen segment turns over: on a bar (filled with the tint) it lights up white, so
            // it never reads as one more of the unchosen ones; elsewhere it fills with the tint.
            context.setFillColor(bar ? gfx::Color::whiteColor() : tint);
            context.fillRect(rects[i]);
        }
        if (i > 0) {
            context.setFillColor(gfx::Color::white(0.55));
            context.fillRect(Rect(rects[i].x(), b.y(), 1, b.height()));
        }
        double alpha = (s.enabled && isEnabled()) ? 1 : 0.4;
        if (s.image) {
            Size is = s.image->size();
            Rect r(rects[i].midX() - is.width / 2, rects[i].midY() - is.height / 2, is.width, is.height);
            s.image->draw(context, r, gfx::BlendMode::Normal, alpha);
        } else if (!s.title.empty()) {
            // The chosen title on a bar is the tint taken near black: in the tint itself (a grey,
            // often) it read as a dimmed, unavailable segment, and the choice as the other one.
            gfx::Color text = on ? (bar ? gfx::Color(tint.red() * 0.35, tint.green() * 0.35, tint.blue() * 0.35)
                                        : gfx::Color::whiteColor())
                                 : (bar ? gfx::Color::whiteColor() : gfx::Color::white(0.3));
            double h = std::ceil(f->lineHeight());
            Rect r(rects[i].x() + 4, rects[i].midY() - h / 2, std::max(0.0, rects[i].width() - 8), h);
            gfx::drawText(context, s.title, r, *f, LineBreakMode::TruncateTail, TextAlignment::Center,
                          text.withAlpha(alpha));
        }
    }
    context.restore();
    context.setStrokeColor(bar ? gfx::Color(tint.red() * 0.5, tint.green() * 0.5, tint.blue() * 0.5)
                               : gfx::Color::white(0.55));
    context.setLineWidth(1);
    context.beginPath();
    context.addPath(outline);
    context.strokePath();
}

bool SegmentedControl::beginTrackingWithTouch(const Touch& touch, const Event*) {
    int index = segmentAtPoint(touch.locationInView(this));
    if (index == SegmentedControlNoSegment || !segments_[std::size_t(index)].enabled) return false;
    auto keep = sharedSelf<SegmentedControl>();
    if (momentary_) {
        // The touched segment is the selection while the action runs; it shows only while pressed.
        selected_ = index;
        pressed_ = index;
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEventValueChanged);
        return true;
    }
    if (index != selected_) {
        selected_ = index;
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    return true;
}

void SegmentedControl::endTrackingWithTouch(const Touch*, const Event*) {
    if (pressed_ == SegmentedControlNoSegment) return;
    pressed_ = SegmentedControlNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::cancelTrackingWithEvent(const Event*) {
    endTrackingWithTouch(nullptr, nullptr);
}

} // namespace ui
