#pragma once
// A photo password: the gestures drawn on the account's picture, and the zoom and offset the
// picture had while they were drawn, so entry screens show it the same way.
//
// Keyed archive: "gestureShapes" (array of gesture shapes), "imageZoomScale" (float),
// "imageContentOffset" (point), "imageDisplaySize" (size), then the base's "securityType".

#include "Classes/Model/QNAccountPin.h"
#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <vector>

class QNAccountPinPhotoPassword : public QNAccountPin {
    FND_OBJECT()
public:
    QNAccountPinPhotoPassword() { setSecurityType(2); }
    explicit QNAccountPinPhotoPassword(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    const std::vector<std::shared_ptr<GestureShape>>& gestureShapes() const { return gestureShapes_; }
    void setGestureShapes(std::vector<std::shared_ptr<GestureShape>> shapes) {
        gestureShapes_ = std::move(shapes);
    }
    float imageZoomScale() const { return imageZoomScale_; }
    void setImageZoomScale(float scale) { imageZoomScale_ = scale; }
    fnd::Point imageContentOffset() const { return imageContentOffset_; }
    void setImageContentOffset(fnd::Point offset) { imageContentOffset_ = offset; }
    fnd::Size imageDisplaySize() const { return imageDisplaySize_; }
    void setImageDisplaySize(fnd::Size size) { imageDisplaySize_ = size; }

private:
    std::vector<std::shared_ptr<GestureShape>> gestureShapes_;
    float imageZoomScale_ = 0;
    fnd::Point imageContentOffset_;
    fnd::Size imageDisplaySize_;
};
