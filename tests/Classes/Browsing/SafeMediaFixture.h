#pragma once
// The vault folder screen's tests: a vault with a library store, a device frame with its theme, the
// manual clock, and the screen in a navigation controller on a window.

#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNMediaControllerState.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ImagePickerController.h"
#include "Platform/UIKit/Window.h"
#include "support/ManualClock.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"
#include "Classes/support/VaultFixture.h"
#include "Classes/support/ThemedFrame.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace safemediatest {

// A folder screen with a saved view state of its own: no account is logged in here.
class StatefulScreen : public SafeMediaViewController {
public:
    using SafeMediaViewController::SafeMediaViewController;
    std::shared_ptr<QNMediaControllerState> state = std::make_shared<QNMediaControllerState>();
    std::shared_ptr<QNMediaControllerState> mediaControllerState() override { return state; }
};

class SafeMediaTest : public testsupport::VaultFixture {
protected:
    SafeMediaTest() {
        // Downloads stay queued: nothing starts without a network.
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
        useFrame(fnd::InterfaceIdiom::Phone);
    }
    ~SafeMediaTest() override {
        if (auto alert = MessageAlert::lastAlert()) alert->dismissWithClickedButtonIndex(0, false);
        if (window) window->setHidden(true);
        window.reset();
        navigation.reset();
        fnd::RunLoop::main().runPending();
        // Loads and thumbnail loads queued by the screens finish while the vault is still there
        // (a thumbnail load waits for the main thread, so the main loop turns meanwhile).
        drainLoadingQueue();
        if (auto images = MediaThumbnailFeeder::diskImageLoadQueue()) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            images->async([done] { *done = true; });
            pumpUntil([done] { return done->load(); });
        }
        DownloadManager::resetForTesting();
        AssetImportManager::resetForTesting();
        ActivityMessage::resetForTesting();
        ui::ImagePickerController::resetForTesting();
        fnd::Reachability::resetForTesting();
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        InterfaceEngine::resetForTesting();
        testsupport::resetInterface();
    }

    void useFrame(fnd::InterfaceIdiom idiom) {
        if (window) window->setHidden(true);
        window.reset();
        navigation.reset();
        ASSERT_TRUE(testsupport::useThemedFrame(idiom));
    }
    static bool pad() { return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad; }

    // A folder of the library with `count` files named p0.jpg... (of `bytes` content, or the
    // picture made for the test).
    std::shared_ptr<Folder> makeFolder(const std::string& path, int count = 0, const std::string& picture = {}) {
        auto folder = Folder::folderWithPath(path, library, cache);
        for (int i = 0; i < count; ++i) {
            const auto target = libraryPath(path + "/p" + std::to_string(i) + ".jpg");
            if (picture.empty())
                fnd::FileManager::writeData(target, std::string_view("x"), false);
            else
                fnd::FileManager::copyItem(picture, target);
        }
        return folder;
    }

    // The screen on a fresh folder object for the folder, on view in a navigation controller.
    std::shared_ptr<SafeMediaViewController> open(const std::shared_ptr<Folder>& folder,
                                                  std::uint32_t types = SafeMediaViewController::kFileSystemLocal) {
        std::shared_ptr<SafeMediaViewController> screen = std::make_shared<StatefulScreen>(folder);
        screen->setFileSystemTypes(types);
        show(screen);
        return screen;
    }
    void show(const std::shared_ptr<SafeMediaViewController>& screen) {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        navigation = HXNavigationController::withRootViewController(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        drainLoadingQueue();
        settle();
    }

    // As long as it takes: a bound would fail a good test on a loaded machine (ctest's time-out
    // ends one that waits for ever).
    static bool pumpUntil(const std::function<bool()>& done) {
        return fnd::RunLoop::main().runUntil(done, std::numeric_limits<double>::infinity());
    }
    static bool drainLoadingQueue() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        MediaLoadState::dataLoadingQueue()->async([done] { *done = true; });
        return pumpUntil([done] { return done->load(); });
    }
    void settle(double seconds = 1) {
        fnd::RunLoop::main().runPending();
        clock.advance(seconds);
        fnd::RunLoop::main().runPending();
        if (window) window->layoutIfNeeded();
    }
    // The screen as shown once settled, written as a PNG too.
    gfx::Image::Ptr write(const std::string& name) {
        settle();
        backend::Headless headless;
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("folder-screens") / (name + ".png")).string()));
        return shot;
    }
    std::string frameName() const { return pad() ? "ipad" : "iphone"; }

    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HXNavigationController> navigation;
};

} // namespace safemediatest
