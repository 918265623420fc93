#include "External/libraries/UIKit/Popover/PopoverController/PopoverContainerView.h"

#include "External/libraries/UIKit/Popover/PopoverController/PopOverNotificationInfo.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Window.h"

#include <cmath>
#include <optional>

namespace {

gfx::Image::Ptr named(const std::string& name) {
    return name.empty() ? nullptr : gfx::Image::named(name);
}

gfx::Size sizeOf(const gfx::Image::Ptr& image) {
    return image ? image->size() : gfx::Size{};
}

double area(const gfx::Rect& r) {
    return r.isEmpty() || gfx::isNull(r) ? 0 : r.width() * r.height();
}

} // namespace

std::shared_ptr<PopoverContainerView> PopoverContainerView::make(gfx::Size size, gfx::Rect anchorRect,
                                                                 gfx::Rect displayArea, unsigned permitted,
                                                                 PopoverContainerViewProperties::Ptr properties,
                                                                 bool showFromTargetCenter, bool centraliseInScreen) {
    std::shared_ptr<PopoverContainerView> v(new PopoverContainerView());
    v->properties_ = properties ? std::move(properties) : std::make_shared<PopoverContainerViewProperties>();
    v->showFromTargetCenter_ = showFromTargetCenter;
    v->centraliseInScreen_ = centraliseInScreen;
    v->initialAnchorRect_ = anchorRect;
    v->initialDisplayArea_ = displayArea;
    v->initialArrowDirections_ = permitted;
    v->correctedSize_ = v->corrected(size);

    v->arrowImageView_ = std::make_shared<ui::ImageView>();
    if (anchorRect.width() != 0) {
        v->determineGeometryForSize(v->correctedSize_, anchorRect, displayArea, permitted);
    } else {
        v->borderRect_ = gfx::Rect(0, 0, displayArea.width(), displayArea.height());
        v->arrowShown_ = false;
        v->arrowImageView_->setHidden(true);
    }
    v->placeFrame(displayArea, anchorRect);

    const auto& p = *v->properties_;
    gfx::Image::Ptr background = p.bgImage ? p.bgImage : named(p.bgImageName);
    if (background) v->borderImage_ = background->stretchable(p.leftBgCapSize, p.topBgCapSize);
    v->borderImageView_ = std::make_shared<ui::ImageView>(v->borderImage_);
    v->borderImageView_->setFrame(v->shiftedBorderRect());
    v->borderImageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                             ui::ViewAutoresizingFlexibleHeight);
    v->addSubview(v->borderImageView_);
    v->arrowImageView_->setImage(v->arrowImageForDirection(v->arrowDirection_));
    v->arrowImageView_->setFrame(v->arrowRect_);
    v->arrowImageView_->setAutoresizingMask(
        ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
        ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    v->addSubview(v->arrowImageView_);

    v->setBackgroundColor(gfx::Color::clear());
    v->setClipsToBounds(p.clipsToBounds);
    v->layer()->setCornerRadius(10);
    v->setUserInteractionEnabled(true);
    v->repositionForKeyboard_ = true;
    v->observeKeyboard();
    return v;
}

PopoverContainerView::~PopoverContainerView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

gfx::Size PopoverContainerView::corrected(gfx::Size size) const {
    const auto& p = *properties_;
    return {size.width + p.leftBgMargin + p.rightBgMargin + p.leftContentMargin + p.rightContentMargin,
            size.height + p.topBgMargin + p.bottomBgMargin + p.topContentMargin + p.bottomContentMargin};
}

void PopoverContainerView::placeFrame(gfx::Rect displayArea, gfx::Rect anchorRect) {
    if (anchorRect.width() != 0) {
        gfx::Rect r = gfx::unionRect(borderRect_, arrowRect_);
        setFrame(gfx::integral(gfx::offset(r, offset_.x, offset_.y)));
    } else {
        setFrame(displayArea);
    }
}

void PopoverContainerView::determineGeometryForSize(gfx::Size S, gfx::Rect A, gfx::Rect D, unsigned permitted) {
    offset_ = {};
    borderRect_ = {};
    arrowRect_ = {};
    arrowDirection_ = ui::PopoverArrowDirectionUnknown;
    const auto& p = *properties_;
    const float gL = p.leftBgMargin, gR = p.rightBgMargin, gT = p.topBgMargin, gB = p.bottomBgMargin;
    const float nL = p.leftContentMargin, nR = p.rightContentMargin, nT = p.topContentMargin,
                nB = p.bottomContentMargin;
    const bool border = p.includeBorder;
    const float Sw = float(S.width), Sh = float(S.height);
    const float Dw = float(D.width()), Dh = float(D.height());

    struct Candidate {
        gfx::Point offset;
        gfx::Rect arrow;
        unsigned direction;
    };
    double best = 0;
    std::optional<Candidate> taken, fallback;

    for (unsigned direction : {ui::PopoverArrowDirectionUp, ui::PopoverArrowDirectionDown,
                               ui::PopoverArrowDirectionLeft, ui::PopoverArrowDirectionRight}) {
        if (!(permitted & direction)) continue;
        const gfx::Size arrowSize = sizeOf(arrowImageForDirection(direction));
        const float aw = float(arrowSize.width), ah = float(arrowSize.height);
        float ax = 0, ay = 0, ox = 0, oy = 0;
        bool wellPlaced = true;
        if (direction == ui::PopoverArrowDirectionUp || direction == ui::PopoverArrowDirectionDown) {
            const bool up = direction == ui::PopoverArrowDirectionUp;
            const double px = A.midX();
            const double py = showFromTargetCenter_ ? A.midY() : (up ? A.maxY() : A.minY());
            if (centraliseInScreen_ && px > 0.75 * Dw)
                ax = Sw - gL - nL - gR - nR - aw;
            else if (centraliseInScreen_ && px < 0.25 * Dw)
                ax = gL + nL + gR + nR;
            else
                ax = Sw / 2 - aw / 2;
            if (up) {
                ay = gT - ah + (border ? 0 : nT);
                ox = float(std::round(px) - ax - aw / 2.0);
                oy = float(py - ay);
            } else {
                ay = Sh - gB - (border ? 0 : nB);
                ox = float(std::round(px) - ax - aw / 2.0);
                oy = float(std::round(py) - ay - double(ah));
            }
            // Slide along the display area's width; the arrow moves the other way to keep pointing.
            if (ox < 0) {
                ax += ox;
                ox = 0;
            }
            if (ox + Sw > Dw) {
                ax += ox + Sw - Dw;
                ox = Dw - Sw;
            }
            wellPlaced = gL + nL <= ax && ax <= Sw - gL - nL - gR - nR;
        } else {
            const bool left = direction == ui::PopoverArrowDirectionLeft;
            const double py = A.midY();
            ay = Sh / 2 - ah / 2;
            if (left) {
                ax = gL - aw + (border ? 0 : nL);
                ox = float(A.maxX() - ax);
            } else {
                ax = Sw - gR - (border ? 0 : nR);
                ox = float(A.minX() - ax - aw);
            }
            oy = float(py - ay - ah / 2.0);
            if (oy < 0) {
                ay += oy;
                oy = 0;
            }
            if (oy + Sh > Dh) {
                ay += oy + Sh - Dh;
                oy = Dh - Sh;
            }
        }
        const gfx::Rect placed(ox, oy, Sw, Sh);
        const double surface = area(gfx::intersection(D, placed));
        Candidate c{gfx::Point{ox, oy}, gfx::Rect(ax, ay, aw, ah), direction};
        if (wellPlaced && surface > best) {
            taken = c;
            best = surface;
        } else if (!wellPlaced && surface > best) {
            fallback = c;
        }
    }
    const std::optional<Candidate>& chosen = taken ? taken : fallback;
    if (chosen) {
        offset_ = chosen->offset;
        borderRect_ = gfx::Rect(0, 0, Sw, Sh);
        arrowRect_ = chosen->arrow;
        arrowDirection_ = chosen->direction;
    }
    if (arrowImageView_) arrowImageView_->setImage(arrowImageForDirection(arrowDirection_));
}

gfx::Rect PopoverContainerView::rawContentRect(double* shiftX) const {
    const auto& p = *properties_;
    const double gL = p.leftBgMargin, gR = p.rightBgMargin, gT = p.topBgMargin, gB = p.bottomBgMargin;
    const double nL = p.leftContentMargin, nR = p.rightContentMargin, nT = p.topContentMargin,
                 nB = p.bottomContentMargin;
    const gfx::Rect b = borderRect_;
    double x = gL + nL, y = gT + nT;
    const double w = b.width() - gL - gR - nL - nR, h = b.height() - gT - gB - nT - nB;
    const double x0 = x;
    if (arrowShown_ && arrowDirection_ != ui::PopoverArrowDirectionUnknown) {
        const gfx::Rect a = arrowRect_;
        if (arrowDirection_ == ui::PopoverArrowDirectionLeft || arrowDirection_ == ui::PopoverArrowDirectionRight) {
            if (a.y() < y + gT)
                y = a.y() - 5;
            else if (a.y() > y + h)
                y = a.y() - h + gB + nB - 5;
        } else {
            if (a.x() < x + gL)
                x = a.x() - 5;
            else if (a.maxX() > x + w)
                x += (a.maxX() - (x + w)) + 5;
            if (arrowDirection_ == ui::PopoverArrowDirectionDown) y += 2;
        }
    }
    if (shiftX) *shiftX = x - x0;
    return gfx::Rect(x + p.positionOffset.x, y + p.positionOffset.y, w, h);
}

gfx::Rect PopoverContainerView::contentRect() const {
    return gfx::integral(rawContentRect(nullptr));
}

// The border follows the content when the arrow pushed the content sideways, and takes the skin's
// offset: applied to the geometry's border each time from scratch, so asking for the content
// rectangle again never moves the border further.
gfx::Rect PopoverContainerView::shiftedBorderRect() const {
    double shift = 0;
    rawContentRect(&shift);
    if (arrowDirection_ != ui::PopoverArrowDirectionUp && arrowDirection_ != ui::PopoverArrowDirectionDown)
        shift = 0;
    const auto& p = *properties_;
    return gfx::offset(borderRect_, shift + p.positionOffset.x, p.positionOffset.y);
}

void PopoverContainerView::layoutSubviews() {
    gfx::Rect border = shiftedBorderRect();
    if (border.height() > 200) {
        if (arrowDirection_ == ui::PopoverArrowDirectionUp) border = gfx::offset(border, 0, -2);
        if (arrowDirection_ == ui::PopoverArrowDirectionDown) border = gfx::offset(border, 0, 2);
    }
    borderImageView_->setFrame(border);
    arrowImageView_->setFrame(arrowRect_);
    const gfx::Rect content = contentRect();
    if (contentBackgroundView_) contentBackgroundView_->setFrame(content);
    if (contentView_) contentView_->setFrame(content);
}

void PopoverContainerView::setContentView(const std::shared_ptr<ui::View>& view) {
    if (view == contentView_) return;
    const auto& p = *properties_;
    if (!p.contentImageName.empty() && !contentBackgroundView_) {
        if (auto image = gfx::Image::named(p.contentImageName)) {
            const gfx::Size s = image->size();
            contentBackgroundView_ = std::make_shared<ui::ImageView>(
                image->stretchable(int(s.width / 2), int(s.height / 2)));
            contentBackgroundView_->setFrame(contentRect());
            insertSubviewAboveSubview(contentBackgroundView_, borderImageView_);
        }
    }
    borderImageView_->setHidden(!p.includeBorder);
    if (contentView_) contentView_->removeFromSuperview();
    contentView_ = view;
    if (contentView_) {
        contentView_->setFrame(contentRect());
        contentView_->setClipsToBounds(true);
        addSubview(contentView_);
    }
    setIncludeShadow(p.includeShadow);
}

bool PopoverContainerView::includeBorder() const {
    return !borderImageView_->isHidden();
}

void PopoverContainerView::setIncludeBorder(bool on) {
    borderImageView_->setHidden(!on);
}

void PopoverContainerView::setIncludeShadow(bool on) {
    includeShadow_ = on;
    if (on) {
        layer()->setShadowOpacity(0.5);
        layer()->setShadowOffset(gfx::Size{0, 10});
        layer()->setShadowRadius(10);
    } else {
        layer()->setShadowOpacity(0);
    }
}

gfx::Image::Ptr PopoverContainerView::arrowImageForDirection(unsigned direction) const {
    const auto& p = *properties_;
    switch (direction) {
    case ui::PopoverArrowDirectionUp: return named(p.upArrowImageName);
    case ui::PopoverArrowDirectionDown: return p.downArrowImage ? p.downArrowImage : named(p.downArrowImageName);
    case ui::PopoverArrowDirectionLeft: return named(p.leftArrowImageName);
    case ui::PopoverArrowDirectionRight: return named(p.rightArrowImageName);
    default: return nullptr;
    }
}

void PopoverContainerView::setArrowImage(gfx::Image::Ptr image, unsigned direction) {
    if (direction == arrowDirection_) arrowImageView_->setImage(std::move(image));
}

gfx::Image::Ptr PopoverContainerView::contentBackgroundImage() const {
    return contentBackgroundView_ ? contentBackgroundView_->image() : nullptr;
}

void PopoverContainerView::setContentBackgroundImage(gfx::Image::Ptr image) {
    if (!contentBackgroundView_) {
        contentBackgroundView_ = std::make_shared<ui::ImageView>();
        contentBackgroundView_->setFrame(contentRect());
        insertSubviewAboveSubview(contentBackgroundView_, borderImageView_);
    }
    contentBackgroundView_->setImage(std::move(image));
}

void PopoverContainerView::updateToSize(gfx::Size size) {
    correctedSize_ = corrected(size);
    if (initialAnchorRect_.width() != 0)
        determineGeometryForSize(correctedSize_, initialAnchorRect_, initialDisplayArea_, initialArrowDirections_);
    placeFrame(initialDisplayArea_, initialAnchorRect_);
    if (contentBackgroundView_) contentBackgroundView_->setFrame(contentRect());
    setNeedsDisplay();
    setNeedsLayout();
}

void PopoverContainerView::updatePositionWithAnchorRect(gfx::Rect anchorRect, gfx::Rect displayArea,
                                                        unsigned permitted) {
    determineGeometryForSize(correctedSize_, anchorRect, displayArea, permitted);
    placeFrame(displayArea, anchorRect);
    setNeedsLayout();
}

bool PopoverContainerView::pointInside(gfx::Point point, const ui::Event*) const {
    return contentRect().contains(point);
}

std::shared_ptr<ui::View> PopoverContainerView::hitTest(gfx::Point point, const ui::Event* event) {
    if (auto hit = View::hitTest(point, event)) return hit;
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01 || isAnimationBlockingInteraction())
        return nullptr;
    // A subview reaching outside the bubble's bounds still takes its touches.
    auto subs = subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        const gfx::Point q = convertPointToView(point, it->get());
        if (auto hit = (*it)->hitTest(q, event)) return hit;
    }
    return nullptr;
}

void PopoverContainerView::observeKeyboard() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<PopoverContainerView> weak = std::static_pointer_cast<PopoverContainerView>(sharedSelf<ui::View>());
    center.addObserver(this, ui::KeyboardDidShowNotification, nullptr, [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->keyboardDidShow(n);
    });
    center.addObserver(this, ui::KeyboardWillHideNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillHide();
    });
}

void PopoverContainerView::keyboardDidShow(const fnd::Notification& note) {
    if (!repositionForKeyboard_) return;
    auto superview = this->superview();
    if (!superview || !contentView_) return;
    preKeyboardPosition_ = frame().origin;
    auto it = note.userInfo.find(ui::KeyboardFrameEndUserInfoKey);
    if (it == note.userInfo.end()) return;
    const gfx::Rect keyboard = fnd::text::rectFromString(it->second.stringValue());
    const auto& p = *properties_;
    gfx::Rect content = contentView_->convertRectToView(contentView_->bounds(), nullptr);
    content.size.height -= p.bottomContentMargin + p.bottomBgMargin;
    const gfx::Rect overlap =
        superview->convertRectFromView(gfx::intersection(keyboard, content), nullptr);
    if (gfx::isNull(overlap) || !(overlap.height() > 0)) return;
    const gfx::Rect keyboardInSuper = superview->convertRectFromView(keyboard, nullptr);
    const gfx::Rect before = frame();
    const gfx::Rect after(before.x(), keyboardInSuper.minY() - before.height(), before.width(), before.height());
    ui::View::beginAnimations();
    setFrame(after);
    ui::View::commitAnimations();
    auto info = std::make_shared<PopOverNotificationInfo>();
    info->movementY = float(after.y() - preKeyboardPosition_.y);
    info->tag = tag();
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverMovedDueToKeyboardNotification, info.get());
}

void PopoverContainerView::keyboardWillHide() {
    if (!repositionForKeyboard_) return;
    auto info = std::make_shared<PopOverNotificationInfo>();
    info->movementY = float(preKeyboardPosition_.y - frame().y());
    info->tag = tag();
    const gfx::Rect back(preKeyboardPosition_, frame().size);
    ui::View::animateWithDuration(0.2, [&] { setFrame(back); });
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverRestoredDueToKeyboardNotification, info.get());
}
