#include "Classes/Model/QNMediaControllerState.h"

FND_DEFINE_CLASS(QNMediaControllerState, "QNMediaControllerState", fnd::Object, c) {
    c.factory();
    c.decoder();
}

QNMediaControllerState::QNMediaControllerState(fnd::Coder& coder)
    : sortMode_(coder.decodeInt("sortMode")), sortOrder_(coder.decodeInt("sortOrder")),
      viewStyle_(coder.decodeInt("viewStyle")) {}

void QNMediaControllerState::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeInt(sortMode_, "sortMode");
    coder.encodeInt(sortOrder_, "sortOrder");
    coder.encodeInt(viewStyle_, "viewStyle");
}
