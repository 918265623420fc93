#include "Platform/UIKit/ViewControllerWrapperView.h"

FND_DEFINE_CLASS(ui::ViewControllerWrapperView, "UIViewControllerWrapperView", ui::View, c) {
    c.factory();
}
