#include "Classes/LayeredNavigationController/AppFrame.h"

#include "Platform/UIKit/Application.h"

std::shared_ptr<AppFrame> AppFrame::shared() {
    return std::dynamic_pointer_cast<AppFrame>(ui::Application::sharedApplication().delegate());
}
