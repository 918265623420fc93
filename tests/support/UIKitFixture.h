#pragma once
// A test on the manual clock with a fresh application, screens, device and animation switch, left
// as it found them. Header-only, for test programs that link the interface library.

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/Window.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace testsupport {

inline void resetInterface() {
    fnd::Device::resetForTesting();
    ui::Application::resetForTesting();
    ui::Screen::resetForTesting();
    ui::Device::resetForTesting();
    ui::Keyboard::resetForTesting();
    ui::View::setAnimationsEnabled(true);
}

class InterfaceTest : public ::testing::Test {
protected:
    InterfaceTest() { resetInterface(); }
    ~InterfaceTest() override { resetInterface(); }

    // A visible key window filling the main screen.
    std::shared_ptr<ui::Window> makeWindow() {
        auto w = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        w->makeKeyAndVisible();
        return w;
    }

    ManualClock clock;
};

} // namespace testsupport
