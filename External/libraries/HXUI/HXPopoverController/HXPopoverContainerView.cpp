#include "External/libraries/HXUI/HXPopoverController/HXPopoverContainerView.h"

#include "External/libraries/HXUI/HXPopoverController/HXPopOverNotificationInfo.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverInnerShadowView.h"
#include "External/libraries/HXUI/UIImage+HXUIImageCrop.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverContainerView.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/ScrollView.h"
#include "Platform/UIKit/TableView.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(HXPopoverContainerView, "HXPopoverContainerView", ui::View, c) {
    c.setter("setBgArrowDownImage:", &HXPopoverContainerView::setBgArrowDownImage);
    c.setter("setBgArrowUpImage:", &HXPopoverContainerView::setBgArrowUpImage);
    c.setter("setBgArrowLeftImage:", &HXPopoverContainerView::setBgArrowLeftImage);
    c.setter("setBgArrowRightImage:", &HXPopoverContainerView::setBgArrowRightImage);
    c.setter("setBgArrowDownMargin:", &HXPopoverContainerView::setBgArrowDownMargin);
    c.setter("setBgArrowUpMargin:", &HXPopoverContainerView::setBgArrowUpMargin);
    c.setter("setBgArrowLeftMargin:", &HXPopoverContainerView::setBgArrowLeftMargin);
    c.setter("setBgArrowRightMargin:", &HXPopoverContainerView::setBgArrowRightMargin);
    c.setter("setBgArrowDownContentMargin:", &HXPopoverContainerView::setBgArrowDownContentMargin);
    c.setter("setBgArrowUpContentMargin:", &HXPopoverContainerView::setBgArrowUpContentMargin);
    c.setter("setBgArrowLeftContentMargin:", &HXPopoverContainerView::setBgArrowLeftContentMargin);
    c.setter("setBgArrowRightContentMargin:", &HXPopoverContainerView::setBgArrowRightContentMargin);
    c.setter("setBgArrowDownOuterContentMargin:", &HXPopoverContainerView::setBgArrowDownOuterContentMargin);
    c.setter("setBgArrowUpOuterContentMargin:", &HXPopoverContainerView::setBgArrowUpOuterContentMargin);
    c.setter("setBgArrowLeftOuterContentMargin:", &HXPopoverContainerView::setBgArrowLeftOuterContentMargin);
    c.setter("setBgArrowRightOuterContentMargin:", &HXPopoverContainerView::setBgArrowRightOuterContentMargin);
}

namespace {

double area(const gfx::Rect& r) {
    return gfx::isNull(r) || r.isEmpty() ? 0 : r.width() * r.height();
}

int indexOf(unsigned direction) {
    switch (direction) {
    case ui::PopoverArrowDirectionUp: return 0;
    case ui::PopoverArrowDirectionDown: return 1;
    case ui::PopoverArrowDirectionLeft: return 2;
    case ui::PopoverArrowDirectionRight: return 3;
    default: return -1;
    }
}

double imageWidth(const gfx::Image::Ptr& image) {
    return image ? image->size().width : 0;
}
double imageHeight(const gfx::Image::Ptr& image) {
    return image ? image->size().height : 0;
}

} // namespace

HXPopoverContainerView::HXPopoverContainerView(gfx::Size size, gfx::Rect anchorRect, gfx::Rect displayArea,
                                               unsigned permitted, bool showFromCenter, bool includeBorder)
    : View(gfx::Rect()), showFromCenter_(showFromCenter), includeBorder_(includeBorder), popoverSize_(size),
      anchorRect_(anchorRect), displayArea_(displayArea), permitted_(permitted) {
    setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
                        ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    setBackgroundColor(gfx::Color::clear());
    for (auto& slice : slices_) {
        slice = std::make_shared<ui::ImageView>();
        slice->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        addSubview(slice);
    }
    setUserInteractionEnabled(true);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Removed in the destructor, so `this` outlives every delivery.
    center.addObserver(this, ui::KeyboardDidShowNotification, nullptr,
                       [this](const fnd::Notification& n) { keyboardDidShow(n); });
    center.addObserver(this, ui::KeyboardWillHideNotification, nullptr,
                       [this](const fnd::Notification&) { keyboardWillHide(); });
}

HXPopoverContainerView::~HXPopoverContainerView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

const HXPopoverContainerView::Skin& HXPopoverContainerView::skinFor(unsigned direction) const {
    const int i = indexOf(direction);
    return skins_[i < 0 ? 1 : std::size_t(i)];
}

gfx::EdgeInsets HXPopoverContainerView::contentMarginFor(unsigned direction) const {
    // The right arrow's bubble is measured with the left one's picture and margins: they mirror.
    const unsigned measured = direction == ui::PopoverArrowDirectionRight ? ui::PopoverArrowDirectionLeft : direction;
    if (includeBorder_) return skinFor(measured).contentMargin;
    gfx::EdgeInsets m = skinFor(measured).outerContentMargin;
    const gfx::EdgeInsets& arrow = skinFor(measured).margin;
    if (direction == ui::PopoverArrowDirectionUp) m.top = std::max(m.top, arrow.top);
    else if (direction == ui::PopoverArrowDirectionDown) m.bottom = std::max(m.bottom, arrow.bottom);
    else if (direction == ui::PopoverArrowDirectionLeft) m.left = std::max(m.left, arrow.left);
    else if (direction == ui::PopoverArrowDirectionRight) m.right = std::max(m.right, arrow.left);
    return m;
}

void HXPopoverContainerView::determineGeometryForSize(gfx::Size size, gfx::Rect R, gfx::Rect A, unsigned P) {
    offset_ = {};
    borderRect_ = {};
    arrowRect_ = {};
    arrowDirection_ = ui::PopoverArrowDirectionUnknown;
    double best = 0;
    const double W = A.width(), H = A.height();

    // Keeps the bubble inside the display area; every shift moves the arrow the other way.
    auto clamp = [&](double& ox, double& oy, double& xa, double& ya, double& bw, double& bh) {
        if (oy < 0) ya += oy, oy = 0;
        if (ox < 0) xa += ox, ox = 0;
        if (bw > W) xa += ox, ox = 0, bw = W;
        if (bh > H) oy = 0, bh = H;
        if (oy + bh > H) ya += oy + bh - H, oy = H - bh;
        if (ox + bw > W) xa += ox + bw - W, ox = W - bw;
    };

    for (unsigned direction : {ui::PopoverArrowDirectionUp, ui::PopoverArrowDirectionDown,
                               ui::PopoverArrowDirectionLeft, ui::PopoverArrowDirectionRight}) {
        if (!(P & direction)) continue;
        // The right candidate is measured with the left arrow's picture and margins: the two
        // pictures mirror each other.
        const unsigned measured = direction == ui::PopoverArrowDirectionRight ? ui::PopoverArrowDirectionLeft : direction;
        const Skin& skin = skinFor(measured);
        const gfx::EdgeInsets cm = contentMarginFor(direction);
        double bw = size.width + cm.left + cm.right, bh = size.height + cm.top + cm.bottom;
        double ox = 0, oy = 0, xa = 0, ya = 0;
        gfx::Rect arrow;
        const gfx::EdgeInsets& M = skin.margin;
        if (direction == ui::PopoverArrowDirectionUp) {
            const gfx::EdgeInsets& Md = skinFor(ui::PopoverArrowDirectionDown).margin;
            const double px = R.midX(), py = showFromCenter_ ? R.midY() : R.maxY();
            const double L = imageWidth(skin.image) - M.right - Md.left;
            xa = std::max(Md.left, bw / 2 - L / 2);
            ox = std::round(px) - std::round(xa) - L / 2;
            oy = std::round(py);
            clamp(ox, oy, xa, ya, bw, bh);
            xa = std::max(xa, Md.left);
            if (oy < py) bh -= py - oy, oy = py;
            oy -= M.top;
            arrow = gfx::Rect(xa, ya - M.top, L, M.top);
        } else if (direction == ui::PopoverArrowDirectionDown) {
            const double px = R.midX(), py = showFromCenter_ ? R.midY() : R.minY();
            const double L = imageWidth(skin.image) - M.right - M.left;
            xa = std::max(M.left, bw / 2 - L / 2);
            ya = bh;
            ox = std::round(px) - std::round(xa) - L / 2;
            oy = std::round(py) - std::round(bh);
            clamp(ox, oy, xa, ya, bw, bh);
            xa = std::max(xa, M.left);
            // A bubble reaching past the anchor point is shortened to it.
            if (oy + bh > py) bh -= oy + bh - py;
            oy += M.bottom;
            arrow = gfx::Rect(xa, ya - M.bottom, L, M.bottom);
        } else {
            const bool left = direction == ui::PopoverArrowDirectionLeft;
            const double px = showFromCenter_ ? R.midX() : (left ? R.maxX() : R.minX());
            const double py = R.midY();
            const double L = imageHeight(skin.image) - M.top - M.bottom;
            ya = std::max(M.top, bh / 2 - L / 2);
            ox = left ? std::round(px) : std::round(px) - bw;
            oy = std::round(py) - std::round(ya) - L / 2;
            clamp(ox, oy, xa, ya, bw, bh);
            if (left && ox < px) bw -= px - ox, ox = px;
            if (!left && ox + bw > px) bw -= ox + bw - px;
            arrow = gfx::Rect(xa, ya, M.left, L);
        }
        const double a = area(gfx::intersection(A, gfx::Rect(ox, oy, bw, bh)));
        if (a > best) {
            best = a;
            offset_ = gfx::Point{ox, oy};
            arrowRect_ = gfx::integral(arrow);
            borderRect_ = gfx::integral(gfx::Rect(0, 0, bw, bh));
            arrowDirection_ = direction;
        }
    }
}

void HXPopoverContainerView::updateFrame(gfx::Size size) {
    determineGeometryForSize(size, anchorRect_, displayArea_, permitted_);
    updateEdgeImages();
    setFrame(gfx::integral(gfx::offset(borderRect_, offset_.x, offset_.y)));
    if (contentView_) contentView_->setFrame(contentRect());
}

gfx::Rect HXPopoverContainerView::contentRect() const {
    const gfx::EdgeInsets m = includeBorder_ ? skinFor(arrowDirection_).contentMargin : contentMarginFor(arrowDirection_);
    return gfx::integral(gfx::Rect(m.left, m.top, borderRect_.width() - m.left - m.right,
                                   borderRect_.height() - m.top - m.bottom));
}

bool HXPopoverContainerView::pointInside(gfx::Point point, const ui::Event*) const {
    return contentRect().contains(point);
}

void HXPopoverContainerView::updateEdgeImages() {
    if (long(arrowDirection_) == lastSliceDirection_ && lastSliceDirection_ != -1) return;
    lastSliceDirection_ = long(arrowDirection_);
    const int i = indexOf(arrowDirection_);
    if (i < 0 || !skins_[std::size_t(i)].image) {
        for (auto& s : slices_) s->setImage(nullptr);
        return;
    }
    const Skin& skin = skins_[std::size_t(i)];
    const gfx::Image& image = *skin.image;
    const gfx::EdgeInsets& M = skin.margin;
    const double iw = image.size().width, ih = image.size().height;
    std::array<gfx::Rect, 3> parts;
    std::array<std::pair<int, int>, 3> caps;
    if (i <= 1) {
        parts = {gfx::Rect(0, 0, M.left, ih), gfx::Rect(M.left, 0, iw - M.left - M.right, ih),
                 gfx::Rect(iw - M.right, 0, M.right, ih)};
        const int top = int(i == 1 ? M.top : M.bottom);
        caps = {std::pair{int(M.left) - 1, top}, std::pair{1, top}, std::pair{1, top}};
    } else {
        parts = {gfx::Rect(0, 0, iw, M.top), gfx::Rect(0, M.top, iw, ih - M.top - M.bottom),
                 gfx::Rect(0, ih - M.bottom, iw, M.bottom)};
        const int leftCap = int(i == 2 ? M.right : M.left);
        caps = {std::pair{leftCap, int(M.top) - 1}, std::pair{leftCap, 1}, std::pair{leftCap, 1}};
    }
    for (std::size_t k = 0; k < 3; ++k) {
        auto cut = cropToRect(image, parts[k]);
        slices_[k]->setImage(cut ? cut->stretchable(std::max(0, caps[k].first), std::max(0, caps[k].second)) : nullptr);
    }
}

void HXPopoverContainerView::layoutSubviews() {
    if (!inLayout_) {
        inLayout_ = true;
        updateFrame(popoverSize_);
        inLayout_ = false;
    }
    const double bW = bounds().width(), bH = bounds().height();
    const auto& arrowSlice = slices_[1]->image();
    if (arrowDirection_ == ui::PopoverArrowDirectionUp || arrowDirection_ == ui::PopoverArrowDirectionDown) {
        const double x = arrowRect_.x(), w = imageWidth(arrowSlice);
        slices_[0]->setFrame(gfx::Rect(0, 0, x, bH));
        slices_[1]->setFrame(gfx::Rect(x, 0, w, bH));
        slices_[2]->setFrame(gfx::Rect(x + w, 0, std::max(0.0, bW - x - w), bH));
    } else if (arrowDirection_ == ui::PopoverArrowDirectionLeft || arrowDirection_ == ui::PopoverArrowDirectionRight) {
        const double y = arrowRect_.y(), h = imageHeight(arrowSlice);
        slices_[0]->setFrame(gfx::Rect(0, 0, bW, y));
        slices_[1]->setFrame(gfx::Rect(0, y, bW, h));
        slices_[2]->setFrame(gfx::Rect(0, y + h, bW, std::max(0.0, bH - y - h)));
    }
}

void HXPopoverContainerView::updateToSize(gfx::Size size) {
    popoverSize_ = size;
    updateFrame(size);
    setNeedsDisplay();
    setNeedsLayout();
}

void HXPopoverContainerView::updatePositionWithAnchorRect(gfx::Rect anchorRect, gfx::Rect displayArea, unsigned) {
    anchorRect_ = anchorRect;
    displayArea_ = displayArea;
    updateFrame(popoverSize_);
    setNeedsDisplay();
    setNeedsLayout();
}

void HXPopoverContainerView::setContentView(const std::shared_ptr<ui::View>& view) {
    if (contentView_ && contentView_ != view) contentView_->removeFromSuperview();
    contentView_ = view;
    if (!view) return;
    updateFrame(popoverSize_);
    view->setFrame(contentRect());
    view->setClipsToBounds(true);
    view->setUserInteractionEnabled(true);
    layoutIfNeeded();
    addSubview(view);
    if (!cornerView_) setCornerRadius(cornerRadius_, *view);
    setInnerShadow(innerShadowAmount_, *view);
}

void HXPopoverContainerView::setCornerView(const std::shared_ptr<ui::View>& view) {
    cornerView_ = view;
    if (!view) return;
    setCornerRadius(cornerRadius_, *view);
    if (contentView_) contentView_->layer()->setCornerRadius(0);
    setInnerShadow(innerShadowAmount_, *view);
}

void HXPopoverContainerView::setCornerRadius(float radius, ui::View& view) {
    if (cornerRadius_ <= 0) return;
    view.layer()->setCornerRadius(radius);
    view.setClipsToBounds(true);
}

void HXPopoverContainerView::setInnerShadow(float amount, ui::View& view) {
    if (amount == 0) return;
    auto* table = dynamic_cast<ui::TableView*>(&view);
    const auto& background = view.backgroundColor();
    if (!table && !(background && background->alpha() != 0)) return;
    const double startY = table ? table->contentOffset().y : 0;
    auto superview = view.superview();
    if (!superview || superview->className() != "UIViewControllerWrapperView") return;
    if (superview->viewWithTag(kInnerShadowTag) && superview->viewWithTag(kInnerShadowTag) != superview) return;
    const gfx::Rect covered(0, startY, cornerViewContentSize_.width, cornerViewContentSize_.height);
    auto shadow = std::make_shared<HXPopoverInnerShadowView>(view.convertRectToView(covered, superview.get()), amount,
                                                             gfx::Size{0, 1});
    shadow->setUserInteractionEnabled(false);
    shadow->setTag(kInnerShadowTag);
    if (cornerRadius_ > 0) {
        shadow->layer()->setCornerRadius(cornerRadius_);
        shadow->setClipsToBounds(true);
    }
    superview->addSubview(shadow);
}

void HXPopoverContainerView::setIncludeShadow(bool on) {
    if (on) {
        layer()->setShadowOpacity(0.5);
        layer()->setShadowOffset(gfx::Size{0, 10});
        layer()->setShadowRadius(10);
    } else {
        layer()->setShadowOpacity(0);
    }
}

void HXPopoverContainerView::keyboardDidShow(const fnd::Notification& note) {
    if (!repositionForKeyboard_) return;
    auto superview = this->superview();
    if (!superview || !contentView_) return;
    preKeyboardPosition_ = frame().origin;
    auto it = note.userInfo.find(ui::KeyboardFrameEndUserInfoKey);
    if (it == note.userInfo.end()) return;
    const gfx::Rect keyboard = fnd::text::rectFromString(it->second.stringValue());
    const gfx::Rect content = contentView_->convertRectToView(contentView_->bounds(), nullptr);
    const gfx::Rect overlap = superview->convertRectFromView(gfx::intersection(keyboard, content), nullptr);
    if (gfx::isNull(overlap) || !(overlap.height() > 0)) return;
    const gfx::Rect keyboardInSuper = superview->convertRectFromView(keyboard, nullptr);
    const gfx::Rect before = frame();
    const gfx::Rect after(before.x(), keyboardInSuper.minY() - before.height(), before.width(), before.height());
    ui::View::beginAnimations();
    setFrame(after);
    ui::View::commitAnimations();
    auto info = std::make_shared<HXPopOverNotificationInfo>();
    info->movementY = float(after.y() - preKeyboardPosition_.y);
    info->tag = tag();
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverMovedDueToKeyboardNotification, info.get());
}

void HXPopoverContainerView::keyboardWillHide() {
    if (!repositionForKeyboard_) return;
    auto info = std::make_shared<HXPopOverNotificationInfo>();
    info->movementY = float(preKeyboardPosition_.y - frame().y());
    info->tag = tag();
    const gfx::Rect back(preKeyboardPosition_, frame().size);
    ui::View::animateWithDuration(0.2, [&] { setFrame(back); });
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverRestoredDueToKeyboardNotification, info.get());
}
