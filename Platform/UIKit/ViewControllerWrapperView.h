#pragma once
// The view a navigation controller holds its top controller's view in. Code that looks at a
// controller's surroundings recognises it by its class name.

#include "Platform/UIKit/View.h"

namespace ui {

class ViewControllerWrapperView : public View {
    FND_OBJECT()
public:
    using View::View;
};

} // namespace ui
