// Browsing screens drawn for a person to see, in both "ui" themes on both device frames: one
// loading and one showing its empty state, under the bars of a navigation controller. The
// pictures go to screens/ beside the test program.

#include "BrowsingFixture.h"

#include "Classes/Browsing/MediaView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "support/Screenshots.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>

using namespace browsingtest;

namespace {

class BrowsingScreenshotsTest : public BrowsingTest {
protected:
    ~BrowsingScreenshotsTest() override {
        open();
        drainLoadingQueue();
    }

    // Each frame in each theme; `shoot` gets the picture's name suffix.
    template <class F> void forEachFrameAndTheme(F shoot) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad})
            for (const char* theme : {"default-iphone", "aluminium"}) {
                const bool pad = idiom == fnd::InterfaceIdiom::Pad;
                SCOPED_TRACE(std::string(pad ? "ipad " : "iphone ") + theme);
                window.reset();
                useFrame(idiom, theme);
                auto& current = *HXThemeManager::defaultManager().currentTheme();
                ui::Application::sharedApplication().setStatusBarStyle(
                    static_cast<ui::StatusBarStyle>(current.intForConstant("StatusBarStyle")));
                shoot(std::string(pad ? "-ipad-" : "-iphone-") + theme);
            }
    }

    // A folder screen titled like a vault folder, in a navigation controller filling the window.
    std::shared_ptr<ScriptedScreen> showInNavigation(const std::shared_ptr<ScriptedScreen>& screen) {
        screen->setTitle("Holiday");
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        auto nav = HXNavigationController::withRootViewController(screen);
        window->setRootViewController(nav);
        settle();
        return screen;
    }

    std::shared_ptr<ScriptedScreen> emptyScreen() {
        auto screen = std::make_shared<ScriptedScreen>();
        screen->setRequiresConnection(false);
        screen->background = false;
        screen->emptyItem = std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
            "No Photos or Videos", "Add pictures and videos with the + button below.", "empty-image-no-media.png", {}));
        return screen;
    }
    // A screen whose load waits on the loading queue until open().
    std::shared_ptr<ScriptedScreen> loadingScreen() {
        auto screen = std::make_shared<ScriptedScreen>();
        screen->setRequiresConnection(false);
        screen->background = true;
        auto gate = gate_;
        screen->duringLoad = [gate] {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
        };
        return screen;
    }
    void open() {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->open = true;
        }
        gate_->opened.notify_all();
    }
    void rearm() {
        open();
        drainLoadingQueue();
        gate_ = std::make_shared<Gate>();
    }

    void settle() {
        fnd::RunLoop::main().runPending();
        clock.advance(1);
        fnd::RunLoop::main().runPending();
        if (window) window->layoutIfNeeded();
    }
    void write(const std::string& name) {
        settle();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((folder / (name + ".png")).string()));
    }

    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::shared_ptr<ui::Window> window;
    const std::filesystem::path folder = testsupport::screenshotFolder("screens");
};

} // namespace

TEST_F(BrowsingScreenshotsTest, LoadingAndEmptyUnderTheBars) {
    forEachFrameAndTheme([&](const std::string& suffix) {
        auto loading = showInNavigation(loadingScreen());
        ASSERT_TRUE(loading->loadingView());
        EXPECT_EQ(loading->loadingView()->superview(), loading->view());
        EXPECT_EQ(loading->loadingView()->frame().size, loading->view()->bounds().size);
        write("browsing-loading" + suffix);
        rearm();
        ASSERT_TRUE(pumpUntil([&] { return loading->loadedData(); }));

        auto empty = showInNavigation(emptyScreen());
        ASSERT_TRUE(empty->messageView());
        EXPECT_FALSE(empty->messageView()->isHidden());
        write("browsing-empty" + suffix);
    });
}
