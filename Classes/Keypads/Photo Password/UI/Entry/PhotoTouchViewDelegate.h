#pragma once
// Whoever uses the gestures drawn on a photo password's picture (the entry and the set-up). Every
// operation is optional.

#include <memory>

namespace gfx {
class Context;
}
class GestureShape;
class PhotoTouchView;

class PhotoTouchViewDelegate {
public:
    virtual ~PhotoTouchViewDelegate() = default;
    // On every move of the finger.
    virtual void photoTouchViewDidBeginShapeTracking(PhotoTouchView&) {}
    // At lift-off, with the recognised shape or without one.
    virtual void photoTouchViewDidRecogniseShape(PhotoTouchView&, const std::shared_ptr<GestureShape>&) {}
    virtual void photoTouchViewFailedToRecogniseShape(PhotoTouchView&) {}
    // Lets the delegate draw into the touch view and its shapes view.
    virtual void photoTouchViewDrawToContext(PhotoTouchView&, gfx::Context&) {}
};
