#include "External/libraries/HXUI/Widgets/TBSegmentedControlButton.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Graphics/Text.h"

FND_DEFINE_CLASS(TBSegmentedControlButton, "TBSegmentedControlButton", ui::Button, c) {
    (void)c;
}

namespace {

gfx::Image::Ptr stretchableNamed(const std::optional<std::string>& name, int leftCap, int topCap) {
    if (!name) return nullptr;
    auto image = gfx::Image::named(*name);
    return image ? image->stretchable(leftCap, topCap) : nullptr;
}

} // namespace

TBSegmentedControlButton::TBSegmentedControlButton(int position, int index,
                                                   std::shared_ptr<TBSegmentedControlProperties> properties)
    : segmentPosition_(position), segmentIndex_(index), props_(properties) {
    const TBSegmentedControlProperties defaults;
    const TBSegmentedControlProperties& p = properties ? *properties : defaults;
    setAdjustsImageWhenHighlighted(false);
    double top = 0;
    gfx::Font::Ptr font;
    if (p.fontName) {
        font = gfx::Font::named(*p.fontName, p.fontSize);
        top = DeviceType::is7OrHigher() ? 0 : 7;
    }
    titleLabel()->setFont(font ? font : gfx::Font::systemFont(p.fontSize));
    setTitleColor(p.fontColor, ui::ControlStateNormal);
    setTitleShadowColor(p.fontShadowColor, ui::ControlStateNormal);
    titleLabel()->setBackgroundColor(gfx::Color::clear());
    titleLabel()->setShadowOffset({0, 1});

    std::optional<std::string> normalName, selectedName;
    int leftCap = 4;
    switch (position) {
    case kPositionLeft:
        normalName = p.leftImageName;
        selectedName = p.leftSelectedImageName;
        leftCap = 15;
        break;
    case kPositionMiddle:
        normalName = p.middleImageName;
        selectedName = p.middleSelectedImageName;
        break;
    default:
        normalName = p.rightImageName;
        selectedName = p.rightSelectedImageName;
        break;
    }
    auto normal = stretchableNamed(normalName, leftCap, 10);
    setBackgroundImage(normal, ui::ControlStateNormal);
    setTitleEdgeInsets({top, position == kPositionLeft ? 0.0 : -5.0, 0, 0});
    if (auto selectedImage = stretchableNamed(selectedName, leftCap, 10)) {
        for (unsigned state : {unsigned(ui::ControlStateHighlighted), unsigned(ui::ControlStateSelected),
                               unsigned(ui::ControlStateDisabled)})
            setBackgroundImage(selectedImage, state);
        setAdjustsImageWhenDisabled(false);
        setAdjustsImageWhenHighlighted(false);
        setShowsTouchWhenHighlighted(false);
    }
    setBounds(gfx::Rect(0, 0, normal ? normal->size().width : 0, normal ? normal->size().height : 0));
}

void TBSegmentedControlButton::setSortArrow(int arrow) {
    if (sortArrow_ != kArrowNone && sortImageView_) {
        sortImageView_->removeFromSuperview();
        sortImageView_.reset();
    }
    sortArrow_ = arrow;
    if (arrow != kArrowDown && arrow != kArrowUp) return;
    auto props = props_.lock();
    const TBSegmentedControlProperties defaults;
    const TBSegmentedControlProperties& p = props ? *props : defaults;
    sortImageView_ = std::make_shared<ui::ImageView>(
        gfx::Image::named(arrow == kArrowDown ? p.arrowDownImageName : p.arrowUpImageName));
    sortImageView_->setAlpha(selected_ ? 1 : p.unSelectedAlpha);
    addSubview(sortImageView_);
    layoutArrow();
}

void TBSegmentedControlButton::layoutArrow() {
    if (sortArrow_ == kArrowNone || !sortImageView_) return;
    const std::string title = titleForState(ui::ControlStateNormal).value_or("");
    const gfx::Size t = gfx::measureText(title, *titleLabel()->font());
    const gfx::Size a = sortImageView_->image() ? sortImageView_->image()->size() : gfx::Size{};
    const gfx::Rect b = bounds();
    const double x0 = segmentPosition_ == kPositionLeft ? 3 : 0;
    sortImageView_->setFrame(gfx::Rect(x0 + (b.width() + t.width) * 0.5, (b.height() - a.height) * 0.5 + 1,
                                       a.width, a.height));
}

void TBSegmentedControlButton::setWidth(double width) {
    setBounds(gfx::Rect(0, 0, width, bounds().height()));
    layoutArrow();
}

void TBSegmentedControlButton::setPaddingTop(double top) {
    gfx::EdgeInsets insets = titleEdgeInsets();
    insets.top = top;
    setTitleEdgeInsets(insets);
}

void TBSegmentedControlButton::setSelected(bool selected) {
    selected_ = selected;
    auto props = props_.lock();
    const double alpha = selected ? 1.0 : (props ? props->unSelectedAlpha : 0.5);
    titleLabel()->setAlpha(alpha);
    if (sortImageView_) sortImageView_->setAlpha(alpha);
    Button::setSelected(selected);
}
