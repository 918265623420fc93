#include "External/libraries/HXUI/Widgets/TBSegmentedControl.h"

#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text.h"

#include <cmath>

FND_DEFINE_CLASS(TBSegmentedControl, "TBSegmentedControl", ui::Control, c) {
    c.factory();
    c.setter("setSelectedSegmentIndex:", &TBSegmentedControl::setSelectedSegmentIndex);
    c.setter("setAlwaysShowArrows:", &TBSegmentedControl::setAlwaysShowArrows);
    c.setter("setPreferredWidth:", &TBSegmentedControl::setPreferredWidth);
}

namespace {

std::optional<std::string> textOf(const std::any& item) {
    if (const auto* s = std::any_cast<std::string>(&item)) return *s;
    if (const auto* s = std::any_cast<const char*>(&item)) return *s ? std::optional<std::string>(*s) : std::nullopt;
    return std::nullopt;
}

} // namespace

TBSegmentedControl::TBSegmentedControl(gfx::Rect frame)
    : Control(frame), properties_(std::make_shared<TBSegmentedControlProperties>()) {}

TBSegmentedControl::Ptr TBSegmentedControl::withItems(const std::vector<std::any>& items,
                                                      std::optional<std::vector<int>> tags,
                                                      std::shared_ptr<TBSegmentedControlProperties> properties) {
    if (items.empty() || !textOf(items.front())) return nullptr;
    auto control = std::make_shared<TBSegmentedControl>();
    if (properties) control->properties_ = std::move(properties);
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int position = i == 0 ? TBSegmentedControlButton::kPositionLeft
                             : i == n - 1 ? TBSegmentedControlButton::kPositionRight
                                          : TBSegmentedControlButton::kPositionMiddle;
        auto segment = std::make_shared<TBSegmentedControlButton>(position, int(i), control->properties_);
        segment->setTitle(textOf(items[i]).value_or(""), ui::ControlStateNormal);
        segment->addTarget(fnd::TargetAction(control, "segmentPressed:", &TBSegmentedControl::segmentPressed),
                           ui::ControlEventTouchUpInside);
        segment->setSortArrow(TBSegmentedControlButton::kArrowDown);
        segment->setSelected(i == 0);
        if (tags && i < tags->size()) segment->setTag((*tags)[i]);
        control->addSubview(segment);
        control->items_.push_back(segment);
    }
    control->selectedSegmentIndex_ = 0;
    control->alwaysShowArrows_ = false;
    control->selectedSegmentSortOrder_ = 0;
    control->layoutSegments();
    return control;
}

void TBSegmentedControl::setSelectedSegmentIndex(int index) {
    if (unsigned(index) >= items_.size()) index = 0;
    for (const auto& segment : items_) {
        segment->setSortArrow(alwaysShowArrows_ ? selectedSegmentSortOrder_ : TBSegmentedControlButton::kArrowNone);
        segment->setSelected(false);
    }
    if (!items_.empty()) {
        items_[std::size_t(index)]->setSelected(true);
        items_[std::size_t(index)]->setSortArrow(selectedSegmentSortOrder_);
    }
    selectedSegmentIndex_ = index;
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void TBSegmentedControl::setSelectedSegmentSortOrder(int order) {
    if (unsigned(selectedSegmentIndex_) < items_.size()) {
        auto& segment = items_[std::size_t(selectedSegmentIndex_)];
        segment->setSortArrow(order);
        selectedSegmentSortOrder_ = segment->sortArrow();
    } else {
        selectedSegmentSortOrder_ = order;
    }
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void TBSegmentedControl::segmentPressed(TBSegmentedControlButton* segment) {
    if (!segment) return;
    if (segment->segmentIndex() == selectedSegmentIndex_)
        setSelectedSegmentSortOrder(segment->sortArrow() == TBSegmentedControlButton::kArrowDown ? 1 : 0);
    setSelectedSegmentIndex(segment->segmentIndex());
}

void TBSegmentedControl::setAlwaysShowArrows(bool on) {
    alwaysShowArrows_ = on;
    layoutSegments();
    setSelectedSegmentIndex(selectedSegmentIndex_);
}

void TBSegmentedControl::setSegmentedControlStyle(int style) {
    segmentedControlStyle_ = style;
    layoutSegments();
}

int TBSegmentedControl::selectedSegmentTag() const {
    if (unsigned(selectedSegmentIndex_) >= items_.size()) return 0;
    return items_[std::size_t(selectedSegmentIndex_)]->tag();
}

int TBSegmentedControl::indexOfTag(int tag) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->tag() == tag) return int(i);
    return 0;
}

void TBSegmentedControl::setTitle(const std::string& title, int index) {
    if (unsigned(index) >= items_.size()) return;
    items_[std::size_t(index)]->setTitle(title, ui::ControlStateNormal);
    layoutSegments();
}

void TBSegmentedControl::layoutSegments() {
    double widest = 0;
    for (const auto& segment : items_) {
        std::string title = fnd::text::trimWhitespace(segment->titleForState(ui::ControlStateNormal).value_or(""));
        if (alwaysShowArrows_) title += "   ";
        segment->setTitle(title, ui::ControlStateNormal);
        widest = std::max(widest, gfx::measureText(title, *segment->titleLabel()->font()).width);
    }
    const double extra = segmentedControlStyle_ == 0 ? 30 : segmentedControlStyle_ == 2 ? 2 : 15;
    double w;
    if (preferredWidth_ > 0 && !items_.empty()) {
        w = std::fabs(preferredWidth_ / double(items_.size()));
    } else {
        w = widest + extra + (alwaysShowArrows_ ? 0 : 20);
    }
    double x = 0, tallest = 0;
    for (const auto& segment : items_) {
        segment->setSegmentedControlStyle(segmentedControlStyle_);
        segment->setWidth(w);
        const gfx::Rect b = segment->bounds();
        segment->setFrame(gfx::integral(gfx::Rect(x, 0, b.width(), b.height())));
        x += segment->bounds().width() - 1;
        tallest = std::max(tallest, segment->bounds().height());
    }
    setBounds(gfx::integral(gfx::Rect(0, 0, x, tallest)));
}

void TBSegmentedControl::setBackgroundImage(const gfx::Image::Ptr& image, unsigned state) {
    if (!image) return;
    const double half = std::round(image->size().width * 0.5);
    const double h = image->size().height;
    auto left = croppedImage(*image, gfx::Rect(0, 0, half, h));
    auto middle = croppedImage(*image, gfx::Rect(half - 2, 0, 2, h));
    auto right = croppedImage(*image, gfx::Rect(half, 0, half, h));
    for (const auto& segment : items_) {
        gfx::Image::Ptr piece;
        switch (segment->segmentPosition()) {
        case TBSegmentedControlButton::kPositionLeft:
            if (left) piece = left->stretchable(int(left->size().width) - 1, int(h) - 1);
            break;
        case TBSegmentedControlButton::kPositionMiddle:
            if (middle) piece = middle->stretchable(1, int(h) - 1);
            break;
        default:
            if (right) piece = right->stretchable(1, int(h) - 1);
            break;
        }
        segment->ui::Button::setBackgroundImage(piece, state);
    }
}

void TBSegmentedControl::setSeparatorImage(const gfx::Image::Ptr& image) {
    if (!image || items_.size() < 2) return;
    const gfx::Size s = image->size();
    for (std::size_t i = 0; i + 1 < items_.size(); ++i) {
        const auto& segment = items_[i];
        auto view = std::make_shared<ui::ImageView>(image);
        segment->addSubview(view);
        if (segment->segmentPosition() != TBSegmentedControlButton::kPositionRight) {
            const gfx::Rect b = segment->bounds();
            view->setFrame(gfx::Rect(b.width() - s.width - 1, std::round((b.height() - s.height) * 0.5), s.width,
                                     s.height));
        }
    }
}
