#pragma once
// The application on the iPad frame, unlocked into the split frame: helpers to turn the device,
// reach the panes and count the resize notices.

#include "Classes/Frame/AppDelegateFixture.h"
#include "Classes/Frame/iPad/QNRootViewController.h"
#include "Classes/Frame/iPad/iPadDetailViewController.h"
#include "Classes/Frame/iPad/iPadMasterViewController.h"
#include "Classes/Frame/iPad/iPadOstrelAppDelegate.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Device.h"

#include <gtest/gtest.h>

namespace frametest {

class iPadFrameTest : public AppDelegateTest {
protected:
    iPadFrameTest() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        auto& center = fnd::NotificationCenter::defaultCenter();
        center.addObserver(this, kUIResizeStart, nullptr, [this](const fnd::Notification&) { starts.push_back(fnd::Clock::now()); });
        center.addObserver(this, kUIResizeEnd, nullptr, [this](const fnd::Notification&) { ends.push_back(fnd::Clock::now()); });
    }
    ~iPadFrameTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

    void launchPad() {
        delegate = std::make_shared<iPadOstrelAppDelegate>();
        app().setDelegate(delegate);
        app().launch();
    }
    // An account with its library folders, unlocked into the split frame.
    void unlockAnn(const std::vector<std::string>& folders = {}, std::int32_t type = QNAccount::AccountTypeAdministrator) {
        auto ann = account("Ann", "1234", false, type);
        for (const auto& name : folders)
            fnd::FileManager::createDirectory(mediaFolder(ann->identifier()) + "/" + name, true);
        launchPad();
        unlockWith("1234");
        ASSERT_TRUE(root()) << "the split frame stands";
    }
    std::shared_ptr<iPadOstrelAppDelegate> pad() const { return std::dynamic_pointer_cast<iPadOstrelAppDelegate>(delegate); }
    std::shared_ptr<QNRootViewController> root() const { return pad() ? pad()->splitRootViewController() : nullptr; }
    std::shared_ptr<iPadDetailViewController> detail() const { return pad()->detailViewController(); }
    std::shared_ptr<iPadMasterViewController> master() const {
        return std::dynamic_pointer_cast<iPadMasterViewController>(root()->viewControllers().at(0));
    }
    gfx::Rect detailFrame() const { return detail()->view()->frame(); }
    gfx::Rect masterFrame() const { return master()->view()->frame(); }

    // Turns the device; the interface follows over the platform's rotation.
    void turn(ui::DeviceOrientation orientation) {
        ui::Device::currentDevice().setOrientation(orientation);
        ui::ViewController::attemptRotationToDeviceOrientation();
        settle(1);
    }
    void landscape() { turn(ui::DeviceOrientation::LandscapeLeft); }
    void portrait() { turn(ui::DeviceOrientation::Portrait); }

    std::vector<double> starts, ends;
};

} // namespace frametest
