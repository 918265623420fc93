#pragma once
// What the browsing screens' tests share: a screen whose loads are scripted, a list content
// controller written for the tests, and a fixture on the manual clock with a device frame, the
// "ui" theme of that frame and a fresh streaming engine.

#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/QNMediaControllerState.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/TBRemoteImageProcessor.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/HXTheme/Theme.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"

#include "Platform/UIKit/Window.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace browsingtest {

// Picks `entry` ("Select All", "Select None", "Invert Selection") of the screen's Select sheet, as
// the user does; the sheet closes.
inline void pickFromSelectSheet(MediaViewController& screen, const std::string& entry) {
    screen.actionSelectMore(nullptr);
    const auto sheet = screen.actionSheets().currentActionSheet();
    ASSERT_TRUE(sheet);
    bool picked = false;
    for (const auto& item : sheet->items())
        if (item->title() == entry) picked = item->action().invoke();
    EXPECT_TRUE(picked) << entry;
    sheet->dismissAnimated(false);
}

// Taps the Done button the navigation bar shows while a multiple selection runs.
inline void tapDone(MediaViewController& screen) {
    const auto done = screen.navigationItem() ? screen.navigationItem()->rightBarButtonItem() : nullptr;
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->targetAction().invoke());
}

// Keeps a serial queue busy until opened, so that work queued on it meanwhile waits.
class QueueGate {
public:
    explicit QueueGate(const std::shared_ptr<fnd::DispatchQueue>& queue) {
        queue->async([state = state_] {
            std::unique_lock lock(state->mutex);
            state->opened.wait(lock, [&] { return state->open; });
        });
    }
    ~QueueGate() { open(); }
    void open() {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = true;
        }
        state_->opened.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A list that reports the visible range and the scrolling the test sets, and notes which items'
// cells it was asked to redraw.
class TestContent : public FileListViewController {
public:
    using FileListViewController::FileListViewController;

    fnd::Range range;
    std::vector<std::shared_ptr<File>> updated;
    bool showRows = true; // false: the table draws no rows (whose cells would load thumbnails)

    // How the cells draw thumbnails, when told; otherwise as the shown rows say.
    std::optional<ui::ImageDrawing> drawing;

    fnd::Range visibleRange() override { return range; }
    std::optional<ui::ImageDrawing> thumbnailDrawing() override {
        return drawing ? drawing : FileListViewController::thumbnailDrawing();
    }
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override {
        return showRows ? FileListViewController::tableViewNumberOfRowsInSection(table, section) : 0;
    }
    void updatedFile(const std::shared_ptr<File>& file) override {
        updated.push_back(file);
        FileListViewController::updatedFile(file);
    }
};

// A screen whose loads hand out the lists queued in `results`, one per load (the last one again
// when they run out), and count themselves.
class ScriptedScreen : public MediaViewController {
public:
    ScriptedScreen() { setSearches(false); }
    bool background = true;
    MediaViewController::EmptyItem emptyItem;
    std::atomic<int> loads{0};
    std::atomic<int> finished{0};
    std::function<void()> duringLoad; // runs inside loadData (on the loading queue when background)

    void queueResult(FileList files) {
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(files));
    }
    void loadData() override {
        ++loads;
        if (duringLoad) duringLoad();
        FileList next;
        {
            std::lock_guard lock(mutex_);
            if (!results_.empty()) {
                next = results_.front();
                if (results_.size() > 1) results_.pop_front();
            }
        }
        setFiles(next);
    }
    bool controllerRequiresBackgroundLoad() override { return background; }
    EmptyItem getEmptyItem() override { return emptyItem; }
    void finishedLoadingData() override {
        MediaViewController::finishedLoadingData();
        ++finished;
    }
    // Shows the items through a content controller of the test's own.
    void installContent(const std::shared_ptr<FileListViewController>& content) {
        presentation().setListViewController(content);
        content->setDelegate(contentDelegate().shared());
        content->view()->setFrame(view()->bounds());
        view()->addSubview(content->view());
    }
    // A screen that can search makes a search overlay; these do not, so that tests stay small.
    void setSearches(bool on) {
        auto capabilities = this->capabilities();
        capabilities.searchLocal = capabilities.searchGlobal = on;
        setCapabilities(std::move(capabilities));
    }
    // The saved view choices: a record of the screen's own unless the account's is wanted.
    bool useAccountState = false;
    std::shared_ptr<QNMediaControllerState> ownState = std::make_shared<QNMediaControllerState>();
    std::shared_ptr<QNMediaControllerState> mediaControllerState() override {
        return useAccountState ? MediaViewController::mediaControllerState() : ownState;
    }

private:
    std::mutex mutex_;
    std::deque<FileList> results_;
};

// Plain items (not vault items): a name and whether they are folders.
inline std::shared_ptr<File> item(const std::string& name, bool directory = false) {
    auto file = std::make_shared<File>();
    file->setName(name);
    file->setFilename(name);
    file->setIsDirectory(directory);
    return file;
}
inline MediaViewController::FileList items(int count, const std::string& prefix = "item") {
    MediaViewController::FileList list;
    for (int i = 0; i < count; ++i)
        list.push_back(item(prefix + std::to_string(i)));
    return list;
}

class BrowsingTest : public testsupport::InterfaceTest {
protected:
    explicit BrowsingTest(fnd::InterfaceIdiom idiom = fnd::InterfaceIdiom::Phone) { useFrame(idiom); }
    ~BrowsingTest() override {
        // The streaming items' list icons are fetched on a worker and written from the background
        // queue: both finish while this test's sandbox is still there.
        TBRemoteImageProcessor::resetForTesting();
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->drain();
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        InterfaceEngine::resetForTesting();
    }

    // The device frame with its theme ("default-iphone" on the phone, "aluminium" on the tablet,
    // unless named).
    void useFrame(fnd::InterfaceIdiom idiom, std::string theme = {}) {
        testsupport::resetInterface();
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        InterfaceEngine::resetForTesting();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        if (theme.empty()) theme = idiom == fnd::InterfaceIdiom::Pad ? "aluminium" : "default-iphone";
        ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(theme, "ui"));
    }

    // Turns the main loop until `done` holds (background loads wait for it).
    // As long as it takes: a bound would fail a good test on a loaded machine (ctest's time-out
    // ends one that waits for ever).
    static bool pumpUntil(const std::function<bool()>& done) {
        return fnd::RunLoop::main().runUntil(done, std::numeric_limits<double>::infinity());
    }
    // Waits until the loading queue has run what was queued so far, turning the main loop
    // meanwhile: a load waits for the main thread, so the main thread must never just wait for it.
    static bool drainLoadingQueue() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        MediaLoadState::dataLoadingQueue()->async([done] { *done = true; });
        return pumpUntil([done] { return done->load(); });
    }
    // Runs what the main loop has queued now.
    static void pump() { fnd::RunLoop::main().runPending(); }

    std::shared_ptr<ScriptedScreen> makeScreen(bool background = true) {
        auto screen = std::make_shared<ScriptedScreen>();
        screen->background = background;
        screen->loadState().setRequiresConnection(false);
        screen->view()->setFrame({0, 0, 320, 480});
        return screen;
    }
};

// Screens drawn to PNG files: a loading screen waits on the loading queue until open(), and
// every picture goes to screens/ beside the test program.
class BrowsingScreensTest : public BrowsingTest {
protected:
    ~BrowsingScreensTest() override {
        open();
        drainLoadingQueue();
    }

    std::shared_ptr<ScriptedScreen> quietScreen() {
        auto screen = std::make_shared<ScriptedScreen>();
        screen->loadState().setRequiresConnection(false);
        screen->background = false;
        return screen;
    }
    std::shared_ptr<ScriptedScreen> emptyScreen() {
        auto screen = quietScreen();
        screen->emptyItem = std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
            "No Photos or Videos", "Add pictures and videos with the + button below.", "empty-image-no-media.png", {}));
        return screen;
    }
    std::shared_ptr<ScriptedScreen> loadingScreen() {
        auto screen = quietScreen();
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
    // Lets the waiting loads finish and closes the gate again for the next screen.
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

// A thumbnail for screenshots: soft bands in a hue of its own (six hues, by `i`) under a pale sun.
inline gfx::Image::Ptr bandedThumbnail(int i) {
    gfx::beginImageContext({120, 120}, true, 2);
    auto* c = gfx::currentContext();
    const double hues[][3] = {{0.93, 0.62, 0.35}, {0.36, 0.62, 0.85}, {0.42, 0.74, 0.55}, {0.86, 0.45, 0.52},
                              {0.62, 0.52, 0.85}, {0.95, 0.80, 0.40}};
    const auto& h = hues[i % 6];
    for (int band = 0; band < 6; ++band) {
        const double k = 0.7 + 0.06 * band;
        c->setFillColor(gfx::Color(h[0] * k, h[1] * k, h[2] * k));
        c->fillRect(gfx::Rect(0, band * 20, 120, 20));
    }
    c->setFillColor(gfx::Color(1, 1, 1, 0.35));
    c->fillEllipse(gfx::Rect(70, 14, 30, 30));
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return image;
}

} // namespace browsingtest
