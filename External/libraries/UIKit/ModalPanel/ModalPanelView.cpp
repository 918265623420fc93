#include "External/libraries/UIKit/ModalPanel/ModalPanelView.h"

#include "Platform/Foundation/TargetAction.h"
#include "Platform/Graphics/Font.h"

namespace {

const gfx::Color kDimming = gfx::Color::white(0, 0.4);
const gfx::Color kBoxColor = gfx::Color::whiteColor();
const gfx::Color kBorderColor = gfx::Color::white(0.75);
const gfx::Color kTitleBarColor = gfx::Color::white(0.95);
const gfx::Color kCloseColor = gfx::Color::white(0.15);

} // namespace

std::shared_ptr<ModalPanelView> ModalPanelView::make(ui::Rect frame, std::optional<std::string> title) {
    std::shared_ptr<ModalPanelView> panel(new ModalPanelView(frame));
    if (title) {
        panel->titleBar_ = std::make_shared<ui::View>();
        panel->titleBar_->setBackgroundColor(kTitleBarColor);
        panel->header_ = std::make_shared<ui::Label>();
        panel->header_->setText(*title);
        panel->header_->setFont(gfx::Font::boldSystemFont(17));
        panel->header_->setTextAlignment(ui::TextAlignment::Center);
        panel->header_->setBackgroundColor(std::nullopt);
        panel->titleBar_->addSubview(panel->header_);
        panel->box_->addSubview(panel->titleBar_);
    }
    panel->close_->addTarget(panel, fnd::Selector("closePressed"), &ModalPanelView::closePressed,
                             ui::ControlEventTouchUpInside);
    panel->setNeedsLayout();
    return panel;
}

ModalPanelView::ModalPanelView(ui::Rect frame) : View(frame) {
    setBackgroundColor(kDimming);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    box_ = std::make_shared<ui::View>();
    box_->setBackgroundColor(kBoxColor);
    box_->setClipsToBounds(true);
    box_->layer()->setBorderColor(kBorderColor);
    addSubview(box_);

    content_ = std::make_shared<ui::View>();
    box_->addSubview(content_);

    close_ = std::make_shared<ui::Button>(ui::Rect(0, 0, kCloseButtonSize, kCloseButtonSize));
    close_->setBackgroundColor(kCloseColor);
    close_->layer()->setCornerRadius(kCloseButtonSize / 2);
    close_->layer()->setBorderWidth(2);
    close_->layer()->setBorderColor(gfx::Color::whiteColor());
    close_->setTitle("\u00D7", ui::ControlStateNormal);
    close_->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    close_->titleLabel()->setFont(gfx::Font::boldSystemFont(20));
    addSubview(close_);
}

ui::Rect ModalPanelView::boxFrame() const {
    const ui::Rect b = bounds();
    const double left = outerPadding_.left + outerMargin_, top = outerPadding_.top + outerMargin_;
    const double right = outerPadding_.right + outerMargin_, bottom = outerPadding_.bottom + outerMargin_;
    return ui::Rect(b.minX() + left, b.minY() + top, std::max(0.0, b.width() - left - right),
                    std::max(0.0, b.height() - top - bottom));
}

void ModalPanelView::layoutSubviews() {
    const ui::Rect box = boxFrame();
    // The box may be scaled by the show animation: place it by centre and bounds.
    box_->setBounds(ui::Rect(0, 0, box.width(), box.height()));
    box_->setCenter(ui::Point{box.midX(), box.midY()});
    box_->layer()->setCornerRadius(cornerRadius_);
    box_->layer()->setBorderWidth(borderWidth_);

    const double inset = borderWidth_;
    double top = inset;
    if (titleBar_) {
        titleBar_->setFrame(ui::Rect(inset, inset, std::max(0.0, box.width() - 2 * inset), kTitleBarHeight));
        header_->setFrame(ui::Rect(kCloseButtonSize, 0, std::max(0.0, titleBar_->bounds().width() - 2 * kCloseButtonSize),
                                   kTitleBarHeight));
        top += kTitleBarHeight;
    }
    content_->setFrame(ui::Rect(inset + margin_, top + margin_, std::max(0.0, box.width() - 2 * (inset + margin_)),
                                std::max(0.0, box.height() - top - inset - 2 * margin_)));

    const double x = closeOnRight_ ? box.maxX() : box.minX();
    close_->setCenter(ui::Point{x, box.minY()});
    bringSubviewToFront(close_);
}

void ModalPanelView::setBorderWidth(double width) {
    borderWidth_ = width;
    setNeedsLayout();
}

void ModalPanelView::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    setNeedsLayout();
}

void ModalPanelView::setMargin(double margin) {
    margin_ = margin;
    setNeedsLayout();
}

void ModalPanelView::setOuterMargin(double margin) {
    outerMargin_ = margin;
    setNeedsLayout();
}

void ModalPanelView::setOuterPadding(gfx::EdgeInsets padding) {
    outerPadding_ = padding;
    setNeedsLayout();
}

void ModalPanelView::setCloseButtonOnRight(bool right) {
    closeOnRight_ = right;
    setNeedsLayout();
}

void ModalPanelView::closePressed() {
    if (onClose_) onClose_();
}

void ModalPanelView::showFromPoint(ui::Point point, bool animated) {
    layoutIfNeeded();
    if (!animated) return;
    const ui::Point centre = box_->center();
    box_->setCenter(point);
    box_->setTransform(gfx::AffineTransform::makeScale(0.01, 0.01));
    setAlpha(0);
    ui::View::animateWithDuration(kShowDuration, [this, centre] {
        box_->setCenter(centre);
        box_->setTransform(gfx::AffineTransform());
        setAlpha(1);
    });
}

void ModalPanelView::hideWithCompletion(std::function<void()> completion, bool animated) {
    if (!animated) {
        setAlpha(0);
        if (completion) completion();
        return;
    }
    ui::View::animateWithDuration(
        kHideDuration, [this] { setAlpha(0); },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}
