#pragma once
// The vault viewer over photos of a real vault folder, each its own colour, shown modal on the
// iPhone frame or embedded in an iPad preview pane, with an owner that records what it is told.

#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "support/ManualClock.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include "Classes/support/VaultFixture.h"

#include <gtest/gtest.h>

#include <future>

namespace viewertest {

class Owner : public QNViewerViewControllerDelegate {
public:
    void viewerShouldPlayVideo(const std::shared_ptr<File>& file) override { played.push_back(file); }
    bool viewerCanShareFile(const std::shared_ptr<File>&) override { return share; }
    bool viewerCanDeleteFile(const std::shared_ptr<File>&) override { return remove; }
    void viewerDidDeleteFile(const std::shared_ptr<File>& file) override { deleted.push_back(file); }
    void viewerShouldClose() override { ++closes; }
    void viewerControlsHidden() override { ++hidden; }
    void viewerControlsShown() override { ++shown; }
    void viewerWantsToShare(QNViewerViewController&, const std::shared_ptr<ui::BarButtonItem>&) override { ++shares; }

    bool share = true;
    bool remove = true;
    std::vector<std::shared_ptr<File>> played, deleted;
    int closes = 0, hidden = 0, shown = 0, shares = 0;
};

// An owner that leaves out every optional call, as the iPad detail pane does.
class PlainOwner : public QNViewerViewControllerDelegate {
public:
    void viewerShouldPlayVideo(const std::shared_ptr<File>&) override {}
    bool viewerCanDeleteFile(const std::shared_ptr<File>&) override { return true; }
    void viewerDidDeleteFile(const std::shared_ptr<File>&) override {}
    void viewerShouldClose() override {}
    void viewerWantsToShare(QNViewerViewController&, const std::shared_ptr<ui::BarButtonItem>&) override {}
};

class ViewerTest : public testsupport::VaultFixture {
protected:
    ViewerTest() { testsupport::resetInterface(); }
    ~ViewerTest() override {
        if (holdPictures) releasePictures();
        // Previews and thumbnails a test's pages set going are written into its folder: they end
        // before the folder goes, or they would make it again. The slide show's loader and the
        // job queue stop as at the application's end (a video's job may stay queued for good: it
        // is stopped, not waited for); the viewer's queue outlives the viewer here, so that
        // pictures the main loop still asks of it below are made while the folder is there.
        testsupport::stopPictureWork();
        std::shared_ptr<fnd::DispatchQueue> pictures = viewer ? viewer->backgroundQueue() : nullptr;
        if (pictures) pictures->drain();
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        viewer.reset();
        host.reset();
        window.reset();
        // A picture's hand-back on the main loop may ask the viewer's queue (or the job queue) for
        // the next one: they are emptied again until the main loop has nothing left to hand back.
        do {
            if (pictures) pictures->drain();
            testsupport::stopPictureWork();
        } while (fnd::RunLoop::main().runPending() > 0);
        MediaFile::setProcessingLargeImageSource(nullptr);
        DownloadManager::resetForTesting();
        fnd::Reachability::resetForTesting();
        clock.reset();
        testsupport::resetInterface();
    }

    static gfx::Color colour(int i) { return gfx::Color(0.1 + 0.2 * (i % 5), 0.9 - 0.15 * (i % 6), 0.5); }

    void useIPad() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        ui::Screen::resetForTesting();
    }

    // `count` photos, previews and thumbnails made, in a transient folder as the browsing screens
    // hand it over.
    void makePhotos(int count, gfx::Size size = {1600, 1200}) {
        auto album = Folder::folderWithPath("Album", library, cache);
        for (int i = 0; i < count; ++i) {
            auto picture = Picture::fromImage(testsupport::solidImage(size, colour(i)), album, library, cache,
                                              "p" + std::to_string(i) + ".jpg");
            ASSERT_TRUE(picture);
            items.push_back(picture);
        }
        EXPECT_TRUE(waitForQueueIdle());
        for (auto& item : items)
            if (auto media = std::dynamic_pointer_cast<MediaFile>(item)) {
                media->getImageImmediately();
                media->getThumbnailImage();
            }
        EXPECT_TRUE(waitForQueueIdle());
    }
    std::shared_ptr<Picture> brokenPhoto(const std::string& name) {
        EXPECT_TRUE(library->storeFile(name, fnd::Data{1, 2, 3}));
        return std::make_shared<Picture>(name, library, cache);
    }
    std::shared_ptr<Video> brokenVideo(const std::string& name) {
        EXPECT_TRUE(library->storeFile(name, fnd::Data{0, 0, 0, 0}));
        return std::make_shared<Video>(name, library, cache);
    }

    void startClock() {
        if (!clock) clock = std::make_unique<testsupport::ManualClock>();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
    }

    std::shared_ptr<QNViewerViewController> makeViewer(int index, bool modal) {
        folder = Folder::folderWithFileSubItems(items);
        auto v = std::make_shared<QNViewerViewController>();
        v->setQNViewerDelegate(owner);
        v->setIsModalViewer(modal);
        v->setFolder(folder);
        v->setPicIndex(index);
        return v;
    }

    // The modal viewer filling the window, under the bars a photo modal puts over it and hands in.
    void openModal(int index) {
        startClock();
        viewer = makeViewer(index, true);
        if (holdPictures) {
            auto opened = gate.get_future().share();
            viewer->backgroundQueue()->async([opened] { opened.wait(); });
        }
        host = std::make_shared<ui::ViewController>();
        host->setWantsFullScreenLayout(true);
        window->setRootViewController(host);
        host->view()->setBackgroundColor(gfx::Color::black());
        const ui::Rect b = host->view()->bounds();
        toolbar = std::make_shared<ui::Toolbar>(ui::Rect(0, b.height() - 44, b.width(), 44));
        toolbar->setBarStyle(ui::BarStyle::Black);
        toolbar->setTranslucent(true);
        // Under the status bar, wherever the window puts the screen.
        const double top = std::max(0.0, ui::Application::kStatusBarHeight - host->view()->frame().y());
        navigationBar = std::make_shared<ui::NavigationBar>(ui::Rect(0, top, b.width(), 44));
        navigationBar->setBarStyle(ui::BarStyle::Black);
        navigationBar->setTranslucent(true);
        navigationBar->pushNavigationItem(viewer->navigationItem(), false);
        viewer->setToolbar(toolbar);
        viewer->setNavigationBar(navigationBar);
        viewer->setWantsFullScreenLayout(true);
        host->addChildViewController(viewer);
        viewer->view()->setFrame(b);
        host->view()->addSubview(viewer->view());
        host->view()->addSubview(toolbar);
        host->view()->addSubview(navigationBar);
        viewer->viewDidAppear(false);
        window->layoutIfNeeded();
    }

    // The embedded viewer in an iPad preview pane.
    void openEmbedded(int index, ui::Rect pane = {300, 64, 468, 560}) {
        useIPad();
        startClock();
        host = std::make_shared<ui::ViewController>();
        window->setRootViewController(host);
        host->view()->setBackgroundColor(gfx::Color(0.97, 0.97, 0.98));
        paneView = std::make_shared<ui::View>(pane);
        paneView->setBackgroundColor(gfx::Color(0.93, 0.94, 0.95));
        host->view()->addSubview(paneView);
        viewer = makeViewer(index, false);
        host->addChildViewController(viewer);
        viewer->view()->setFrame(paneView->bounds());
        paneView->addSubview(viewer->view());
        viewer->prepareForContent();
        window->layoutIfNeeded();
    }

    // Lets the viewer's queue and the main loop finish what they have.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            viewer->backgroundQueue()->drain();
            fnd::RunLoop::main().runPending();
        }
    }

    std::shared_ptr<ImageSlideShow> show() const { return viewer->slideShowView(); }
    int colourIndexOf(const gfx::Image::Ptr& image) const {
        if (!image) return -1;
        auto p = testsupport::pixelAt(*image, image->size().width / 2, image->size().height / 2);
        for (int i = 0; i < 12; ++i) {
            gfx::Color c = colour(i);
            if (std::abs(p.r - c.red() * 255) < 10 && std::abs(p.g - c.green() * 255) < 10 && std::abs(p.b - c.blue() * 255) < 10)
                return i;
        }
        return -1;
    }

    // Set before opening: the picture queue waits until releasePictures().
    bool holdPictures = false;
    void releasePictures() {
        gate.set_value();
        holdPictures = false;
    }
    std::promise<void> gate;

    std::unique_ptr<testsupport::ManualClock> clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    ui::View::Ptr paneView;
    std::shared_ptr<ui::Toolbar> toolbar;
    std::shared_ptr<ui::NavigationBar> navigationBar;
    std::vector<std::shared_ptr<File>> items;
    std::shared_ptr<Folder> folder;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<QNViewerViewController> viewer;
};

} // namespace viewertest
