#pragma once
// A named view class for interface files; it behaves as a plain view.

#include "Platform/UIKit/View.h"

class HXGradientView : public ui::View {
    FND_OBJECT()
public:
    using View::View;
};
