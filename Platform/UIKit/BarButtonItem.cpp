#include "Platform/UIKit/BarButtonItem.h"

#include "Platform/UIKit/View.h"

FND_DEFINE_CLASS(ui::BarButtonItem, "UIBarButtonItem", ui::BarItem, c) {
    c.factory();
    c.setter("setStyle:", &ui::BarButtonItem::setStyle);
    c.setter("setWidth:", &ui::BarButtonItem::setWidth);
    c.setter("setCustomView:", &ui::BarButtonItem::setCustomView);
    c.setter("setTintColor:", &ui::BarButtonItem::setTintColor);
    c.setter("setBackgroundImage:forState:barMetrics:",
             [](ui::BarButtonItem& item, gfx::Image::Ptr image, unsigned state, ui::BarMetrics metrics) {
                 item.setBackgroundImage(std::move(image), ui::ControlState(state), metrics);
             });
    c.setter("setBackgroundImage:forState:style:barMetrics:",
             [](ui::BarButtonItem& item, gfx::Image::Ptr image, unsigned state, ui::BarButtonItemStyle style,
                ui::BarMetrics metrics) {
                 item.setBackgroundImage(std::move(image), ui::ControlState(state), style, metrics);
             });
    c.setter("setBackButtonBackgroundImage:forState:barMetrics:",
             [](ui::BarButtonItem& item, gfx::Image::Ptr image, unsigned state, ui::BarMetrics metrics) {
                 item.setBackButtonBackgroundImage(std::move(image), ui::ControlState(state), metrics);
             });
}

namespace ui {

BarButtonItem::BarButtonItem(const std::string& title, BarButtonItemStyle style, fnd::TargetAction action)
    : style_(style), action_(std::move(action)) {
    setTitle(title);
}

BarButtonItem::BarButtonItem(gfx::Image::Ptr image, BarButtonItemStyle style, fnd::TargetAction action)
    : style_(style), action_(std::move(action)) {
    setImage(std::move(image));
}

BarButtonItem::BarButtonItem(BarButtonSystemItem item, fnd::TargetAction action)
    : systemItem_(item), action_(std::move(action)) {
    // Done is drawn in the done style, every other system item with a face in the bordered one.
    style_ = item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
    if (isSpace()) style_ = BarButtonItemStyle::Plain;
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

BarButtonItem::~BarButtonItem() = default;

bool BarButtonItem::isSpace() const {
    return systemItem_ == BarButtonSystemItem::FlexibleSpace ||
           systemItem_ == BarButtonSystemItem::FixedSpace;
}

std::string BarButtonItem::displayTitle() const {
    if (!systemItem_) return title();
    switch (*systemItem_) {
    case BarButtonSystemItem::Done:
        return "Done";
    case BarButtonSystemItem::Cancel:
        return "Cancel";
    case BarButtonSystemItem::Edit:
        return "Edit";
    case BarButtonSystemItem::Save:
        return "Save";
    case BarButtonSystemItem::Undo:
        return "Undo";
    case BarButtonSystemItem::Redo:
        return "Redo";
    default:
        return title();
    }
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    if (style_ == style) return;
    style_ = style;
    changed();
}

void BarButtonItem::setWidth(double width) {
    if (width_ == width) return;
    width_ = width;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    if (customView_ == view) return;
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = std::move(color);
    changed();
}

gfx::Image::Ptr BarButtonItem::backgroundImage(ControlState state, BarMetrics metrics) const {
    auto it = backgroundImages_.find({std::nullopt, unsigned(state), metrics});
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void BarButtonItem::setBackgroundImage(gfx::Image::Ptr image, ControlState state, BarMetrics metrics) {
    if (image)
        backgroundImages_[{std::nullopt, unsigned(state), metrics}] = std::move(image);
    else
        backgroundImages_.erase({std::nullopt, unsigned(state), metrics});
    changed();
}

gfx::Image::Ptr BarButtonItem::backgroundImage(ControlState state, BarButtonItemStyle style,
                                               BarMetrics metrics) const {
    auto it = backgroundImages_.find({style, unsigned(state), metrics});
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void BarButtonItem::setBackgroundImage(gfx::Image::Ptr image, ControlState state, BarButtonItemStyle style,
                                       BarMetrics metrics) {
    if (image)
        backgroundImages_[{style, unsigned(state), metrics}] = std::move(image);
    else
        backgroundImages_.erase({style, unsigned(state), metrics});
    changed();
}

gfx::Image::Ptr BarButtonItem::resolvedBackgroundImage(ControlState state, BarMetrics metrics) const {
    for (std::optional<BarButtonItemStyle> style : {std::optional(style_), std::optional<BarButtonItemStyle>()})
        for (BarMetrics m : {metrics, BarMetrics::Default}) {
            auto it = backgroundImages_.find({style, unsigned(state), m});
            if (it != backgroundImages_.end()) return it->second;
        }
    return nullptr;
}

gfx::Image::Ptr BarButtonItem::backButtonBackgroundImage(ControlState state, BarMetrics metrics) const {
    auto it = backButtonImages_.find({unsigned(state), metrics});
    return it == backButtonImages_.end() ? nullptr : it->second;
}

void BarButtonItem::setBackButtonBackgroundImage(gfx::Image::Ptr image, ControlState state, BarMetrics metrics) {
    if (image)
        backButtonImages_[{unsigned(state), metrics}] = std::move(image);
    else
        backButtonImages_.erase({unsigned(state), metrics});
    changed();
}

gfx::Image::Ptr BarButtonItem::resolvedBackButtonBackgroundImage(ControlState state, BarMetrics metrics) const {
    if (auto image = backButtonBackgroundImage(state, metrics)) return image;
    return backButtonBackgroundImage(state, BarMetrics::Default);
}

bool BarButtonItem::sendAction() {
    if (action_.isEmpty() || !isEnabled()) return false;
    // The action may well drop the item from its bar: keep it (and the pair) alive through it.
    auto self = sharedSelf<BarButtonItem>();
    const fnd::TargetAction action = action_;
    return action.invoke(this);
}

} // namespace ui
