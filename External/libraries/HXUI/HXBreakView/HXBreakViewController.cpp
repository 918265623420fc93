#include "External/libraries/HXUI/HXBreakView/HXBreakViewController.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/ScreenScale.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewContainerView.h"
#include "External/libraries/HXUI/UIImage+HXUIImageCrop.h"
#include "External/libraries/HXUI/UIView+HXUIViewRender.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/Context.h"

#include <string>

namespace {

constexpr double kNotchWidth = HXBreakViewSplitView::kNotchWidth;
constexpr double kNotchDepth = HXBreakViewSplitView::kNotchDepth;
// The key the halves' motion runs under: a close replaces an opening still under way.
constexpr const char* kMotionKey = "breakViewMotion";

gfx::MediaTimingFunction easeInEaseOut() {
    return gfx::MediaTimingFunction::named(gfx::MediaTimingFunction::Name::EaseInEaseOut);
}

// The notch's triangle in a 26 × 12 box: apex up when the lower half moves away, down otherwise.
void addNotchTriangle(gfx::Context& context, bool opensUp) {
    context.beginPath();
    if (opensUp) {
        context.moveTo(0, 0);
        context.lineTo(kNotchWidth, 0);
        context.lineTo(kNotchWidth / 2, kNotchDepth);
    } else {
        context.moveTo(0, kNotchDepth);
        context.lineTo(kNotchWidth, kNotchDepth);
        context.lineTo(kNotchWidth / 2, 0);
    }
    context.closePath();
}

} // namespace

FND_DEFINE_CLASS(HXBreakViewController, "HXBreakViewController", fnd::Object, c) {
    c.factory();
}

std::shared_ptr<HXBreakViewController> HXBreakViewController::breakView() {
    return std::make_shared<HXBreakViewController>();
}

std::shared_ptr<HXBreakViewController> HXBreakViewController::openFolderWithContentView(
    const ui::View::Ptr& contentView, gfx::Point position, const ui::View::Ptr& containerView, MotionBlock openBlock,
    MotionBlock closeBlock, CompletionBlock completionBlock, int direction) {
    auto controller = breakView();
    controller->openFolder(contentView, position, containerView, std::move(openBlock), std::move(closeBlock),
                           std::move(completionBlock), direction);
    return controller;
}

HXBreakViewController::~HXBreakViewController() = default;

void HXBreakViewController::open() {
    openFolder(contentView_, position_, containerView_, openBlock_, closeBlock_, completionBlock_, direction_);
}

void HXBreakViewController::openFolder(const ui::View::Ptr& contentView, gfx::Point position,
                                       const ui::View::Ptr& containerView, MotionBlock openBlock,
                                       MotionBlock closeBlock, CompletionBlock completionBlock, int direction) {
    FND_ASSERT(contentView && containerView, "Content or container views must not be nil.");
    // Checked before anything changes, so a refused opening leaves the screen as it was.
    FND_ASSERT(!(direction <= 1 && showsNotch_ && filledNotchColor_),
               "fix up filled arrow notch animation when sliding up");
    if (!contentView || !containerView || selfRetainer_) return;

    selfRetainer_ = sharedSelf<HXBreakViewController>();
    closing_ = false;
    if (highlightView_) highlightView_->setAlpha(0);

    const double S = ScreenScale();
    gfx::Image::Ptr screen =
        fullViewHierachyForScreenShot_ ? renderToImageAsSubrectOfWindow(*containerView) : renderToImage(*containerView);

    contentView_ = contentView;
    containerView_ = containerView;
    position_ = position;
    openBlock_ = std::move(openBlock);
    closeBlock_ = std::move(closeBlock);
    completionBlock_ = std::move(completionBlock);
    direction_ = direction < 1 ? 1 : direction;
    const bool up = opensUp();

    if (shouldRasterizeContent_) {
        contentView_->layer()->setShouldRasterize(true);
        contentView_->layer()->setRasterizationScale(S);
    }

    const double W = containerView->frame().width(), H = containerView->frame().height();
    const double x = position.x, y = position.y;
    top_ = buttonForRect(gfx::Rect(0, 0, W, y), screen, position, true, up ? false : transparentPane_, up);
    bottom_ = buttonForRect(gfx::Rect(0, y, W, H - y), screen, position, false, up ? transparentPane_ : false, up);
    auto self = sharedSelf<HXBreakViewController>();
    for (const auto& half : {top_, bottom_})
        half->addTarget(self, fnd::Selector("performClose:"), &HXBreakViewController::performClose,
                        ui::ControlEventTouchUpInside);

    const gfx::Rect contentFrame = contentView_->frame();
    contentViewContainer_ = std::make_shared<HXBreakViewContainerView>(contentFrame);
    containerView->addSubview(contentViewContainer_);
    if (!DeviceType::is6OrHigher()) contentViewContainer_->layer()->layoutIfNeeded();
    containerView->addSubview(top_);
    containerView->addSubview(bottom_);

    const double ch = contentFrame.height();
    gfx::Rect gap(contentFrame.x(), up ? y - ch : y, contentFrame.width(), ch);
    if (showsNotch_) {
        // The theme may have given the gap a background when the container entered the tree.
        if (!contentBackgroundColor_) contentBackgroundColor_ = contentViewContainer_->backgroundColor();
        contentView_->setBackgroundColor(gfx::Color::clear());
        contentViewContainer_->setBackgroundColor(contentBackgroundColor_);
        gap.size.height += kNotchDepth;
        if (!up) gap.origin.y -= kNotchDepth;
    }
    contentViewContainer_->setFrame(gap);
    const double inset = showsNotch_ && !up ? kNotchDepth : 0;
    contentView_->setFrame(gfx::Rect(0, inset, contentFrame.width(), ch));
    contentViewContainer_->addSubview(contentView_);

    const auto& moving = movingHalf();
    folderPoint_ = moving->layer()->position();
    const double targetY = up ? folderPoint_.y - ch : folderPoint_.y + ch;
    travel_ = float(targetY - folderPoint_.y);

    if (shadowsEnabled_) {
        const char* upper = showsNotch_ && !up ? "HXBreakView.bundle/shadow_top_notch" : "HXBreakView.bundle/shadow_top";
        const char* lower = showsNotch_ && up ? "HXBreakView.bundle/shadow_low_notch" : "HXBreakView.bundle/shadow_low";
        const double gw = contentViewContainer_->bounds().width(), gh = contentViewContainer_->bounds().height();
        auto upperImage = gfx::Image::named(upper);
        auto lowerImage = gfx::Image::named(lower);
        const double uh = upperImage ? upperImage->size().height : 0;
        const double lh = lowerImage ? lowerImage->size().height : 0;
        auto upperView = std::make_shared<ui::ImageView>(upperImage);
        upperView->setFrame(gfx::Rect(0, 0, gw, uh));
        contentViewContainer_->addSubview(upperView);
        auto lowerView = std::make_shared<ui::ImageView>(lowerImage);
        lowerView->setFrame(gfx::Rect(0, gh - lh, gw, lh));
        contentViewContainer_->addSubview(lowerView);
    }

    if (showsNotch_ && filledNotchColor_) {
        filledNotchView_ = std::make_shared<ui::ImageView>(filledNotchImageWithHighlightView());
        containerView->insertSubviewAboveSubview(filledNotchView_, contentViewContainer_);
        const gfx::Rect start(x - kNotchWidth / 2, top_->frame().height() - kNotchDepth, kNotchWidth, kNotchDepth);
        filledNotchView_->setFrame(start);
        auto notch = filledNotchView_;
        const double by = travel_ + kNotchDepth;
        ui::View::animateWithDuration(kDuration, 0, 0, [notch, start, by] {
            notch->setFrame(gfx::Rect(start.x(), start.y() + by, kNotchWidth, kNotchDepth));
        });
    }

    auto motion = gfx::BasicAnimation::make("position");
    motion->setFromValue(folderPoint_);
    motion->setToValue(gfx::Point{folderPoint_.x, targetY});
    motion->setDuration(kDuration);
    motion->setTimingFunction(easeInEaseOut());
    motion->setDelegate(std::weak_ptr<gfx::AnimationDelegate>(self));
    motion->setValue(kAnimationKey, std::string("open"));
    moving->layer()->addAnimation(motion, kMotionKey);
    moving->layer()->setPosition(gfx::Point{folderPoint_.x, targetY});

    if (highlightView_) {
        highlightFrame_ = highlightView_->frame();
        highlightSuperview_ = highlightView_->superview();
        const auto& stays = stationaryHalf();
        const gfx::Rect inHalf = stays->convertRectFromView(highlightFrame_, highlightSuperview_.get());
        stays->addSubview(highlightView_);
        highlightView_->setFrame(inHalf);
        highlightView_->setAlpha(1);
    }
}

void HXBreakViewController::performClose(fnd::Object*) {
    // A second close, or one with nothing open, has nothing left to do.
    if (!selfRetainer_ || closing_) return;
    closing_ = true;
    for (const auto& half : {top_, bottom_}) half->removeTarget(this, "performClose:", ui::ControlEventTouchUpInside);

    const auto& moving = movingHalf();
    auto back = gfx::BasicAnimation::make("position");
    back->setValue(kAnimationKey, std::string("close"));
    back->setDelegate(std::weak_ptr<gfx::AnimationDelegate>(sharedSelf<HXBreakViewController>()));
    back->setTimingFunction(easeInEaseOut());
    back->setDuration(kDuration);
    // From where the half is shown now: a close during the opening runs back from there.
    back->setFromValue(moving->layer()->presentationLayer()->position());
    back->setToValue(folderPoint_);
    moving->layer()->addAnimation(back, kMotionKey);

    if (closeBlock_) {
        auto block = std::move(closeBlock_);
        closeBlock_ = nullptr;
        block(contentView_, kDuration, easeInEaseOut());
    }
    moving->layer()->setPosition(folderPoint_);
    top_->setHighlightOpacity(0, kDuration);
    bottom_->setHighlightOpacity(0, kDuration);
    if (filledNotchView_) {
        auto notch = filledNotchView_;
        const double by = travel_ + kNotchDepth;
        ui::View::animateWithDuration(kDuration, 0, 0, [notch, by] {
            const gfx::Rect f = notch->frame();
            notch->setFrame(gfx::Rect(f.x(), f.y() - by, kNotchWidth, kNotchDepth));
        });
    }
}

void HXBreakViewController::animationDidStart(gfx::Animation& animation) {
    if (!openBlock_) return;
    auto block = std::move(openBlock_);
    openBlock_ = nullptr;
    block(contentView_, animation.duration(), animation.timingFunction().value_or(easeInEaseOut()));
}

void HXBreakViewController::animationDidStop(gfx::Animation& animation, bool) {
    const std::any value = animation.value(kAnimationKey);
    const std::string* which = std::any_cast<std::string>(&value);
    if (!which) return;
    if (*which == "open") {
        // An opening cut short by a close must not light the edges again.
        if (closing_ || !top_) return;
        top_->setHighlightOpacity(1, kDuration);
        bottom_->setHighlightOpacity(1, kDuration);
    } else if (*which == "close") {
        finishClosing();
    }
}

void HXBreakViewController::finishClosing() {
    auto keep = selfRetainer_; // this may be the last hold on the controller
    if (shouldRasterizeContent_ && contentView_) contentView_->layer()->setShouldRasterize(false);
    if (highlightView_) {
        highlightView_->setFrame(highlightFrame_);
        if (highlightSuperview_) highlightSuperview_->addSubview(highlightView_);
    }
    highlightSuperview_.reset();
    if (filledNotchView_) filledNotchView_->removeFromSuperview();
    filledNotchView_.reset();
    if (top_) top_->removeFromSuperview();
    if (bottom_) bottom_->removeFromSuperview();
    if (contentView_) contentView_->removeFromSuperview();
    if (contentViewContainer_) contentViewContainer_->removeFromSuperview();
    if (completionBlock_) {
        auto block = std::move(completionBlock_);
        completionBlock_ = nullptr;
        block();
    }
    selfRetainer_.reset();
    closing_ = false;
}

std::shared_ptr<HXBreakViewSplitView> HXBreakViewController::buttonForRect(gfx::Rect rect, const gfx::Image::Ptr& screen,
                                                                           gfx::Point position, bool top,
                                                                           bool transparent, bool openingUp) {
    const double S = ScreenScale();
    gfx::Image::Ptr piece = screen && rect.height() > 0 && rect.width() > 0 ? cropToRect(*screen, rect) : nullptr;
    auto half = std::make_shared<HXBreakViewSplitView>(rect);
    half->setTop(top);
    half->setPosition(position);
    auto& layer = half->layer();
    layer->setContents(transparent ? nullptr : piece);
    layer->setContentsGravity(gfx::ContentsGravity::Center);
    layer->setContentsScale(S);
    half->highlight()->setOpacity(0);
    half->setOpeningUp(openingUp);
    half->setDarkensBackground(darkensBackground_);
    const bool stationary = (openingUp && !top) || (!openingUp && top);
    layer->setShouldRasterize(stationary);
    if (stationary) layer->setRasterizationScale(screen ? screen->scale() : S);
    half->setShowsNotch(showsNotch_);
    return half;
}

gfx::Image::Ptr HXBreakViewController::filledNotchImageWithColor(gfx::Color color, gfx::Color backgroundColor) const {
    auto context = gfx::Context::makeImage(gfx::Size{kNotchWidth, kNotchDepth}, false, ScreenScale());
    if (!context) return nullptr;
    context->setFillColor(backgroundColor);
    context->fillRect(gfx::Rect(0, 0, kNotchWidth, kNotchDepth));
    context->setFillColor(color);
    addNotchTriangle(*context, direction_ == 1);
    context->fillPath();
    return context->makeImage();
}

gfx::Image::Ptr HXBreakViewController::filledNotchImageWithHighlightView() const {
    const gfx::Color fill = filledNotchColor_.value_or(gfx::Color::clear());
    auto fallback = [&] { return filledNotchImageWithColor(fill, gfx::Color::clear()); };
    if (!highlightView_) return fallback();
    const double alpha = highlightView_->alpha();
    highlightView_->setAlpha(1);
    gfx::Image::Ptr cell = renderToImage(*highlightView_);
    highlightView_->setAlpha(alpha);
    const gfx::Size size = highlightView_->frame().size;
    auto lit = gfx::Context::makeImage(size, false, ScreenScale());
    if (!cell || !lit) return fallback();
    lit->setFillColor(fill);
    lit->fillRect(gfx::Rect(gfx::Point(), size));
    cell->draw(*lit, gfx::Rect(gfx::Point(), size));
    gfx::Image::Ptr litImage = lit->makeImage();
    const double top = direction_ == 1 ? 0 : size.height - kNotchDepth;
    const gfx::Rect crop(position_.x - kNotchWidth / 2, top, kNotchWidth, kNotchDepth);
    if (!litImage || crop.x() < 0 || crop.y() < 0 || crop.maxX() > size.width || crop.maxY() > size.height)
        return fallback();
    gfx::Image::Ptr piece = cropToRect(*litImage, crop);
    auto notch = gfx::Context::makeImage(gfx::Size{kNotchWidth, kNotchDepth}, false, ScreenScale());
    if (!piece || !notch) return fallback();
    // Only the triangle of the lit cell shows: a piece of it reaching into the notch.
    addNotchTriangle(*notch, direction_ == 1);
    notch->clip();
    piece->draw(*notch, gfx::Rect(0, 0, kNotchWidth, kNotchDepth));
    return notch->makeImage();
}
