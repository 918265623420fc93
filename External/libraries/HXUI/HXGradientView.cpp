#include "External/libraries/HXUI/HXGradientView.h"

FND_DEFINE_CLASS(HXGradientView, "HXGradientView", ui::View, c) {
    c.factory();
}
