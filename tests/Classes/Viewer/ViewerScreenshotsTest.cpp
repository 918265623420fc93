// Pictures of the vault viewer on both device frames, written to viewer-samples/ beside the test
// program: the modal viewer with its bars and without, the iPad viewer in its preview pane and
// half-way through growing to the whole screen, and the download bar in both its forms. Each test
// checks the few pixels that tell the picture is what it claims.

#include "ViewerFixture.h"

#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Codecs.h"
#include "support/GfxFixtures.h"
#include "support/Screenshots.h"

#include <atomic>

using namespace viewertest;

namespace {

struct ViewerScreenshotsFrame {
    fnd::InterfaceIdiom idiom;
    const char* name;
};
const ViewerScreenshotsFrame kViewerScreenshotsFrames[] = {{fnd::InterfaceIdiom::Phone, "iphone"}, {fnd::InterfaceIdiom::Pad, "ipad"}};

class ViewerScreenshotsTest : public ViewerTest {
protected:
    void useFrame(const ViewerScreenshotsFrame& frame) {
        viewer.reset();
        window.reset();
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(frame.idiom));
        ui::Screen::resetForTesting();
    }
    // The photo strips draw their thumbnails on their own queues and hand them to the main thread:
    // lets every strip in the window finish what it was asked for.
    void settleStrips(const ui::View& view) {
        if (auto strip = std::dynamic_pointer_cast<TBPhotoScrubber>(const_cast<ui::View&>(view).sharedSelf<ui::View>())) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            strip->getDispatchQueue()->async([done] { done->store(true); });
            while (!done->load())
                fnd::RunLoop::main().runPending();
            fnd::RunLoop::main().runPending();
        }
        for (const auto& sub : view.subviews())
            settleStrips(*sub);
    }
    gfx::Image::Ptr save(const std::string& name) {
        settleStrips(*window);
        window->layoutIfNeeded();
        auto shot = testsupport::picture(*window);
        EXPECT_EQ(shot->scale(), 2);
        auto folder = testsupport::screenshotFolder("viewer-samples");
        gfxtest::writeFile((folder / (name + ".png")).string(), gfx::codec::pngEncode(*shot->bitmap()));
        return shot;
    }
    static int brightness(gfx::Pixel p) { return p.r + p.g + p.b; }
};

TEST_F(ViewerScreenshotsTest, ModalViewerWithAndWithoutBars) {
    makePhotos(5);
    for (const auto& frame : kViewerScreenshotsFrames) {
        useFrame(frame);
        openModal(2);
        settle();
        clock->advance(0.5);
        const ui::Rect b = window->bounds();
        auto shot = save(std::string(frame.name) + "-modal-viewer-bars");
        // The photo fills the middle; the toolbar darkens the bottom edge.
        EXPECT_EQ(colourIndexOf(shot), 2) << frame.name;
        EXPECT_LT(brightness(testsupport::pixelAt(*shot, 4, b.height() - 4)), 3 * 90) << frame.name;

        viewer->slideShowFullScreen(false);
        shot = save(std::string(frame.name) + "-modal-viewer-no-bars");
        EXPECT_EQ(toolbar->alpha(), 0);
        EXPECT_EQ(colourIndexOf(shot), 2) << frame.name;
    }
}

TEST_F(ViewerScreenshotsTest, PadViewerWindowedAndMidGrowth) {
    makePhotos(5);
    openEmbedded(1);
    settle();
    clock->advance(0.5); // the bar's buttons cross-fade in
    auto shot = save("ipad-viewer-windowed");
    // The pane's light background around the preview, the viewer's dark toolbar inside it.
    const ui::Point corner = paneView->convertPointToView({2, 2}, nullptr);
    EXPECT_GT(brightness(testsupport::pixelAt(*shot, 100, 500)), 3 * 200);
    EXPECT_LT(brightness(testsupport::pixelAt(*shot, corner.x, corner.y)), 3 * 90) << "the viewer's own toolbar";
    EXPECT_EQ(colourIndexOf(show()->getCurrentImage()), 1);
    const ui::Point middle = paneView->convertPointToView({234, 300}, nullptr);
    auto photo = testsupport::pixelAt(*shot, middle.x, middle.y);
    EXPECT_TRUE(testsupport::closeTo(photo, testsupport::pixelAt(*show()->getCurrentImage(), 10, 10), 12));

    viewer->actionZoom();
    clock->advance(0.1 + 0.2);
    shot = save("ipad-viewer-mid-growth");
    // Half-way: the black background has faded in part over the pane, and the picture is on its way.
    auto left = testsupport::pixelAt(*shot, 100, 500);
    EXPECT_LT(brightness(left), 3 * 200);
    EXPECT_GT(brightness(left), 3 * 20);
    clock->advance(0.25);
    shot = save("ipad-viewer-full-screen");
    EXPECT_LT(brightness(testsupport::pixelAt(*shot, 10, 1010)), 3 * 90);
}

TEST_F(ViewerScreenshotsTest, BothDownloadBars) {
    makePhotos(2);
    for (const auto& frame : kViewerScreenshotsFrames) {
        useFrame(frame);
        openModal(0);
        settle();
        const ui::Rect b = window->bounds();
        std::dynamic_pointer_cast<MediaFile>(items[0])->setSyncStatus(MediaFile::SyncStatusOnDemand);
        fnd::NotificationCenter::defaultCenter().post(kFileStoreFileDownloadProgressUpdated, nullptr);
        clock->advance(0.3); // the fill's animation
        auto bar = viewer->loadingProgressBar();
        EXPECT_FALSE(bar->isHidden()) << frame.name;
        EXPECT_FALSE(bar->indefinite()) << frame.name;
        EXPECT_EQ(bar->superview(), toolbar->superview()) << frame.name << ": over the bars";
        auto shot = save(std::string(frame.name) + "-download-bar-photo");
        auto filled = testsupport::pixelAt(*shot, b.width() - 2, b.height() - 2);
        EXPECT_GT(filled.b, 220) << frame.name << ": the filled bar along the bottom";

        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
        auto download = std::make_shared<Download>();
        download->setTargetFilePath(items[0]->absolutePath());
        DownloadManager::sharedInstance().queueDownload(download);
        fnd::NotificationCenter::defaultCenter().post(kDownloadManagerUpdatedNotification, download.get());
        clock->advance(0.1);
        EXPECT_EQ(bar->frame().height(), 16) << frame.name;
        shot = save(std::string(frame.name) + "-download-bar-video");
        int white = testsupport::countPixels(*shot, ui::Rect(b.width() / 2 - 60, b.height() - 16, 120, 16),
                                             [](gfx::Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; });
        EXPECT_GT(white, 20) << frame.name << ": the title";
        // The next frame starts without the queue this one saved.
        DownloadManager::resetForTesting();
        fnd::UserDefaults::standard().removeObjectForKey(DownloadManager::kSaveStateKey);
        std::dynamic_pointer_cast<MediaFile>(items[0])->setSyncStatus(MediaFile::SyncStatusOnDevice);
    }
}

} // namespace
