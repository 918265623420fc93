#pragma once
// Records one gesture at a time on a photo password's picture: the trace from touch-down to
// lift-off, drawn under the finger, recognised at lift-off (GestureShape::shapeForTouches) and
// reported to the delegate. Touches count only while drawing shapes is allowed. A failed trace
// turns red and clears half a second later.
//
// The touch view keeps a photo view and a shapes view directly beneath itself in its superview,
// each with its frame, so all three share one coordinate space.
//
// Main thread only. Make it with make(), which wires the shapes view back to it.

#include "Classes/Keypads/Photo Password/UI/Entry/PhotoShapeView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoTouchViewDelegate.h"
#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class PhotoTouchView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kErrorClearDelay = 0.5;

    static std::shared_ptr<PhotoTouchView> make(ui::Rect frame);
    explicit PhotoTouchView(ui::Rect frame = {});
    ~PhotoTouchView() override;

    const GestureShape::TouchPoints& currentTouchPoints() const { return currentTouchPoints_; }
    std::shared_ptr<PhotoTouchViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhotoTouchViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<GestureShape>& detectedShape() const { return detectedShape_; }
    bool allowDrawingShapes() const { return allowDrawingShapes_; }
    void setAllowDrawingShapes(bool allow) { allowDrawingShapes_ = allow; }
    bool traceTouches() const { return traceTouches_; }
    void setTraceTouches(bool trace) { traceTouches_ = trace; }
    const std::shared_ptr<PhotoShapeView>& shapesView() const { return shapesView_; }
    const std::shared_ptr<ui::ImageView>& photoView() const { return photoView_; }
    const gfx::Color& drawColor() const { return drawColor_; }
    void setDrawColor(const gfx::Color& color);
    bool isTracing() const { return tracing_; }

    // Puts the photo view, then the shapes view, directly beneath this view with its frame.
    void keepPhotoUnderneath();
    // White again, trace emptied.
    void resetTouchPoints();
    // Red now, reset after kErrorClearDelay.
    void drawTouchPointsAsErrorAndClear();
    void drawToPhotoShapeView(gfx::Context& context);
    void drawTouchesInColor(const gfx::Color& color, float width, gfx::Context& context) const;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void drawRect(gfx::Context& context, const ui::Rect& rect) override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    fnd::Point location(const ui::TouchSet& touches) const;

    GestureShape::TouchPoints currentTouchPoints_;
    std::weak_ptr<PhotoTouchViewDelegate> delegate_;
    std::shared_ptr<GestureShape> detectedShape_;
    bool allowDrawingShapes_ = false;
    bool traceTouches_ = false;
    std::shared_ptr<PhotoShapeView> shapesView_;
    std::shared_ptr<ui::ImageView> photoView_;
    gfx::Color drawColor_;
    bool tracing_ = false;
};
