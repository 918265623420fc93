#include "Classes/Model/QNAccountPin.h"

FND_DEFINE_CLASS(QNAccountPin, "QNAccountPin", fnd::Object, c) {
    c.factory();
    c.decoder();
}
