#include "Classes/Model/QNAccountPinPhotoPassword.h"

FND_DEFINE_CLASS(QNAccountPinPhotoPassword, "QNAccountPinPhotoPassword", QNAccountPin, c) {
    c.factory();
    c.decoder();
}

QNAccountPinPhotoPassword::QNAccountPinPhotoPassword(fnd::Coder& coder)
    : QNAccountPin(coder), gestureShapes_(coder.decodeObjects<GestureShape>("gestureShapes")),
      imageZoomScale_(coder.decodeFloat("imageZoomScale")),
      imageContentOffset_(coder.decodePoint("imageContentOffset")),
      imageDisplaySize_(coder.decodeSize("imageDisplaySize")) {}

void QNAccountPinPhotoPassword::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(gestureShapes_, "gestureShapes");
    coder.encodeFloat(imageZoomScale_, "imageZoomScale");
    coder.encodePoint(imageContentOffset_, "imageContentOffset");
    coder.encodeSize(imageDisplaySize_, "imageDisplaySize");
    QNAccountPin::encodeWithCoder(coder);
}
