#pragma once
// The custom thumbnail chooser's tests: a vault with pictures and a video made by the tests, the
// device frame with its theme, and the chooser with its four sources presented from a window's root
// screen, as the folder screen shows it.

#include "../Browsing/SafeMediaFixture.h"
#include "Classes/Import/ImageImportSourceCameraRollViewController.h"
#include "Classes/Import/ImageImportSourceLibraryMediaViewController.h"
#include "Classes/Import/ImageImportSourceVideoViewController.h"
#include "Classes/Import/MediaThumbnailImportViewController.h"
#include "Classes/Browsing/ThumbnailModalTransitionViewController.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/MediaClips.h"
#include "support/ScreenChecks.h"

namespace choosertest {

// What the folder screen does with the chooser's answers: it counts them.
struct ChooserOwner : ImageImportViewControllerDelegate {
    int done = 0, cancelled = 0;
    void imageImport(ImageImportViewController&, const gfx::Image::Ptr&) override { ++done; }
    void imageImportDidCancel(ImageImportViewController&) override { ++cancelled; }
};

class ThumbnailChooserTest : public safemediatest::SafeMediaTest {
protected:
    ~ThumbnailChooserTest() override {
        if (root && root->presentedViewController()) root->dismissViewControllerAnimated(false);
        chooser.reset();
        fnd::RunLoop::main().runPending();
    }

    // A picture of the library (a red-to-blue gradient, changed by `look`'s convert options), its
    // thumbnail made.
    std::shared_ptr<Picture> addPicture(const std::string& folder, const std::string& name,
                                        const std::string& look = "") {
        auto into = Folder::folderWithPath(folder, library, cache);
        fnd::FileManager::createDirectory(libraryPath(folder), true);
        const std::string source = makePicture(name, 240, 160, look);
        auto picture = Picture::importFile(source, false, into, library, cache, name);
        EXPECT_TRUE(picture);
        EXPECT_TRUE(waitForQueueIdle());
        if (picture) picture->getThumbnailImage();
        EXPECT_TRUE(waitForQueueIdle());
        return picture;
    }
    std::shared_ptr<Video> addVideo(const std::string& name, int seconds = 8) {
        auto into = Folder::folderWithPath("Movies", library, cache);
        fnd::FileManager::createDirectory(libraryPath("Movies"), true);
        const std::string clip = testsupport::makeClip(scratch(""), {.name = name, .width = 320, .height = 180,
                                                                     .seconds = seconds, .fps = 2});
        auto video = Video::importFile(clip, false, into, library, cache, name);
        EXPECT_TRUE(video);
        EXPECT_TRUE(waitForQueueIdle());
        if (!video) return video;
        video->duration();
        pumpUntil([&] { return video->duration() > 0; });
        video->getThumbnailImage();
        EXPECT_TRUE(waitForQueueIdle());
        return video;
    }
    // A photo in the device's camera roll.
    void addCameraRollPhoto(const std::string& name) {
        const std::string album = fnd::Sandbox::photoLibraryDirectory() + "/Camera Roll";
        fnd::FileManager::createDirectory(album, true);
        fnd::FileManager::copyItem(makePicture(name, 200, 150, "-fill yellow -colorize 50%"), album + "/" + name);
    }

    // The sources the folder screen offers for the item.
    static ImageImportViewController::Sources sourcesFor(const MediaFile& item) {
        ImageImportViewController::Sources sources;
        if (item.isVideo()) sources.push_back(ImageImportSourceVideoViewController::make());
        auto local = ImageImportSourceLibraryMediaViewController::make(SafeMediaViewController::kFileSystemLocal);
        local->setTitle("Local");
        sources.push_back(local);
        auto cloud = ImageImportSourceLibraryMediaViewController::make(SafeMediaViewController::kFileSystemICloud);
        cloud->setTitle("iCloud");
        sources.push_back(cloud);
        sources.push_back(ImageImportSourceCameraRollViewController::make());
        return sources;
    }

    // A window whose root screen shows a thumbnail of `height` points.
    void openRoot(double thumbnailHeight = 60) {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        thumbnail = std::make_shared<TBFramedImageView>(gfx::Rect{20, 120, thumbnailHeight * 4 / 3, thumbnailHeight});
        root->view()->addSubview(thumbnail);
        settle(0);
    }
    // The chooser for the item, presented (through the zoom when asked).
    std::shared_ptr<MediaThumbnailImportViewController> present(const std::shared_ptr<MediaFile>& item,
                                                                bool zoom = false, double thumbnailHeight = 60) {
        if (!window) openRoot(thumbnailHeight);
        thumbnail->setImage(item->getThumbnailImage());
        chooser = MediaThumbnailImportViewController::make(sourcesFor(*item));
        chooser->setImportDelegate(owner);
        chooser->setMediaFile(item);
        chooser->setSourceFramedImageView(thumbnail);
        chooser->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        if (zoom) {
            transition = std::make_shared<ThumbnailModalTransitionViewController>(chooser, thumbnail);
            transition->setAnimationStyle(0);
            transition->showAnimated(true);
        } else {
            root->presentViewController(chooser, false);
        }
        settle();
        drainLoadingQueue();
        settle();
        return chooser;
    }
    // The screen as shown now, written as a PNG too.
    gfx::Image::Ptr shoot(const std::string& name) {
        backend::Headless headless;
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG(
            (testsupport::screenshotFolder("thumbnail-screens") / (name + "-" + frameName() + ".png")).string()));
        return shot;
    }
    static bool samePicture(const gfx::Image::Ptr& a, const gfx::Image::Ptr& b) {
        if (!a || !b || !a->bitmap() || !b->bitmap()) return false;
        const auto& x = *a->bitmap();
        const auto& y = *b->bitmap();
        if (x.width() != y.width() || x.height() != y.height()) return false;
        for (int j = 0; j < x.height(); j += 7)
            for (int i = 0; i < x.width(); i += 7) {
                const auto p = x.pixel(i, j), q = y.pixel(i, j);
                if (std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24) return false;
            }
        return true;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<TBFramedImageView> thumbnail;
    std::shared_ptr<MediaThumbnailImportViewController> chooser;
    std::shared_ptr<ThumbnailModalTransitionViewController> transition;
    std::shared_ptr<ChooserOwner> owner = std::make_shared<ChooserOwner>();
};

} // namespace choosertest
