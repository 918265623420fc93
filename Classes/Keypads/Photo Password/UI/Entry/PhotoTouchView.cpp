#include "Classes/Keypads/Photo Password/UI/Entry/PhotoTouchView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Touch.h"

FND_DEFINE_CLASS(PhotoTouchView, "PhotoTouchView", ui::View, c) {}

namespace {
constexpr const char* kResetSelector = "resetTouchPoints";
}

std::shared_ptr<PhotoTouchView> PhotoTouchView::make(ui::Rect frame) {
    auto view = std::make_shared<PhotoTouchView>(frame);
    view->shapesView_->setDelegate(view);
    return view;
}

PhotoTouchView::PhotoTouchView(ui::Rect frame)
    : ui::View(frame), drawColor_(gfx::Color::whiteColor()) {
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    photoView_ = std::make_shared<ui::ImageView>(frame);
    photoView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    shapesView_ = std::make_shared<PhotoShapeView>(frame);
    shapesView_->setBackgroundColor(gfx::Color::clear());
    shapesView_->setOpaque(false);
}

PhotoTouchView::~PhotoTouchView() { fnd::RunLoop::main().cancelPreviousPerformRequests(this); }

void PhotoTouchView::setDrawColor(const gfx::Color& color) {
    drawColor_ = color;
    setNeedsDisplay();
}

void PhotoTouchView::keepPhotoUnderneath() {
    auto parent = superview();
    if (!parent) return;
    auto self = sharedSelf<ui::View>();
    if (!self) return;
    photoView_->setFrame(frame());
    parent->insertSubviewBelowSubview(photoView_, self);
    shapesView_->setFrame(frame());
    parent->insertSubviewBelowSubview(shapesView_, self);
}

void PhotoTouchView::didMoveToSuperview() { keepPhotoUnderneath(); }

void PhotoTouchView::layoutSubviews() { keepPhotoUnderneath(); }

void PhotoTouchView::resetTouchPoints() {
    drawColor_ = gfx::Color::whiteColor();
    currentTouchPoints_.clear();
    setNeedsDisplay();
}

void PhotoTouchView::drawTouchPointsAsErrorAndClear() {
    setDrawColor(gfx::Color::rgb(1, 0, 0));
    std::weak_ptr<PhotoTouchView> weak = sharedSelf<PhotoTouchView>();
    fnd::RunLoop::main().performAfterDelay(kErrorClearDelay, this, kResetSelector, fnd::Value(), [weak] {
        if (auto view = weak.lock()) view->resetTouchPoints();
    });
}

void PhotoTouchView::drawToPhotoShapeView(gfx::Context& context) {
    if (auto delegate = delegate_.lock()) delegate->photoTouchViewDrawToContext(*this, context);
}

fnd::Point PhotoTouchView::location(const ui::TouchSet& touches) const {
    return touches.empty() ? fnd::Point{} : touches.front()->locationInView(this);
}

void PhotoTouchView::touchesBegan(const ui::TouchSet& touches, const ui::Event*) {
    if (!allowDrawingShapes_) return;
    // A new gesture must not lose its first points to the clearing of the last failed one.
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kResetSelector);
    drawColor_ = gfx::Color::whiteColor();
    detectedShape_ = nullptr;
    currentTouchPoints_.clear();
    currentTouchPoints_.push_back(location(touches));
    tracing_ = true;
    setNeedsDisplay();
}

void PhotoTouchView::touchesMoved(const ui::TouchSet& touches, const ui::Event*) {
    if (!allowDrawingShapes_) return;
    currentTouchPoints_.push_back(location(touches));
    if (auto delegate = delegate_.lock()) delegate->photoTouchViewDidBeginShapeTracking(*this);
    setNeedsDisplay();
}

void PhotoTouchView::touchesEnded(const ui::TouchSet& touches, const ui::Event*) {
    if (allowDrawingShapes_) {
        currentTouchPoints_.push_back(location(touches));
        detectedShape_ = GestureShape::shapeForTouches(currentTouchPoints_);
        auto self = sharedSelf<PhotoTouchView>(); // the delegate may let go of this view
        if (auto delegate = delegate_.lock()) {
            if (detectedShape_)
                delegate->photoTouchViewDidRecogniseShape(*this, detectedShape_);
            else
                delegate->photoTouchViewFailedToRecogniseShape(*this);
        }
        setNeedsDisplay();
    }
    tracing_ = false;
}

void PhotoTouchView::drawRect(gfx::Context& context, const ui::Rect&) {
    if (!allowDrawingShapes_) return;
    if (!tracing_) {
        if (auto delegate = delegate_.lock()) delegate->photoTouchViewDrawToContext(*this, context);
    }
    if (traceTouches_ && !currentTouchPoints_.empty()) {
        // A light line with a dark border reads on any picture.
        drawTouchesInColor(gfx::Color::black(), 5, context);
        drawTouchesInColor(drawColor_, 3, context);
    }
}

void PhotoTouchView::drawTouchesInColor(const gfx::Color& color, float width, gfx::Context& context) const {
    if (currentTouchPoints_.empty()) return;
    context.save();
    context.setLineWidth(width);
    context.setStrokeColor(color);
    context.setFillColor(color);
    context.setAlpha(1);
    const fnd::Point first = currentTouchPoints_.front(), last = currentTouchPoints_.back();
    context.beginPath();
    context.addEllipse({first.x - 3, first.y - 3, 5, 5});
    context.drawPath(gfx::PathDrawingMode::FillStroke);
    context.beginPath();
    context.moveTo(first.x, first.y);
    for (const fnd::Point& p : currentTouchPoints_) context.lineTo(p.x, p.y);
    context.strokePath();
    context.beginPath();
    context.addRect({last.x - 3, last.y - 3, 5, 5});
    context.drawPath(gfx::PathDrawingMode::FillStroke);
    context.restore();
}
