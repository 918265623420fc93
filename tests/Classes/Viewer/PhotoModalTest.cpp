// The photo modal over a folder screen: the thumbnail flies out of its cell and back, a pinch below
// scale 1 closes while 1 springs back, a third finger freezes the photo, rotation waits for the
// pinch, the folder follows the viewer 0.2 s after paging, and with no cell to fly to the photo
// shrinks at the centre and fades.

#include "Classes/Browsing/CollectionCell.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Viewer/QNPhotoModalViewController.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "Classes/Viewer/SystemTray.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/UIKit/Application.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"
#include "Classes/support/VaultFixture.h"

#include <gtest/gtest.h>

namespace {

// A folder screen's content: one cell, for the first item, and a record of the scrolls asked.
class OneCellContent : public MediaContentViewController {
public:
    std::shared_ptr<File> withCell;
    std::shared_ptr<CollectionCell> cell;
    std::vector<std::shared_ptr<File>> scrolledTo;

    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) override { return file == withCell ? cell : nullptr; }
    using MediaContentViewController::scrollToFile;
    void scrollToFile(const std::shared_ptr<File>& file, bool, bool) override { scrolledTo.push_back(file); }
};

class Folks : public QNPhotoModalViewControllerDelegate {
public:
    std::vector<std::string> heard;
    bool rotate = true;
    void photoModalWillShow(QNPhotoModalViewController&) override { heard.push_back("willShow"); }
    void photoModalDidShow(QNPhotoModalViewController&) override { heard.push_back("didShow"); }
    void photoModalWillHide(QNPhotoModalViewController&) override { heard.push_back("willHide"); }
    void photoModalDidHide(QNPhotoModalViewController&) override { heard.push_back("didHide"); }
    bool photoModalShouldRotate(QNPhotoModalViewController&) override { return rotate; }
};

class PhotoModalTest : public testsupport::VaultFixture {
protected:
    PhotoModalTest() {
        testsupport::resetInterface();
        folder = Folder::folderWithPath("Album", library, cache);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Picture::fromImage(testsupport::solidImage({800, 600}, gfx::Color(0.8, 0.3 * i, 0.2)), folder,
                                           library, cache, "p" + std::to_string(i) + ".jpg"));
        folder = Folder::folderWithPath("Album", library, cache);
        folder->loadAllSubItems();
        EXPECT_TRUE(waitForQueueIdle());
        items = *folder->subItems();
        clock = std::make_unique<testsupport::ManualClock>();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        base = std::make_shared<ui::ViewController>();
        window->setRootViewController(base);
        content = std::make_shared<OneCellContent>();
        content->withCell = items[0];
        content->cell = std::make_shared<CollectionCell>(gfx::Rect(20, 100, 100, 100));
        content->cell->setLayoutStyle(0);
        content->cell->thumbnailView()->setImage(testsupport::solidImage({100, 75}, gfx::Color(0.8, 0, 0.2)));
        base->view()->addSubview(content->cell);
        content->cell->layoutIfNeeded();
        content->cell->thumbnailView()->setFrame({10, 10, 80, 60});
        content->cell->thumbnailView()->layoutIfNeeded();
        folks = std::make_shared<Folks>();
    }
    ~PhotoModalTest() override {
        modal.reset();
        window.reset();
        clock.reset();
        testsupport::resetInterface();
    }

    // The modal over the screen, opened on item `index`, its opening finished.
    void open(int index, bool finish = true) {
        auto viewer = std::make_shared<QNViewerViewController>();
        viewer->setIsModalViewer(true);
        viewer->setFolder(Folder::folderWithFileSubItems(items));
        viewer->setPicIndex(index);
        modal = std::make_shared<QNPhotoModalViewController>(viewer);
        modal->setParentTitle(std::string("Holidays"));
        modal->setDelegate(folks);
        modal->view()->setFrame(base->view()->bounds());
        modal->viewWillAppear(false);
        base->view()->addSubview(modal->view());
        modal->showFromContentViewController(content, items[std::size_t(index)]);
        viewer->slideShowView()->setStartIndex(index);
        viewer->slideShowView()->reloadData();
        if (finish) clock->advance(1);
    }
    int ignoring() const { return ui::Application::sharedApplication().ignoringInteractionEventsCount(); }

    std::unique_ptr<testsupport::ManualClock> clock;
    std::shared_ptr<Folder> folder;
    std::vector<std::shared_ptr<File>> items;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<OneCellContent> content;
    std::shared_ptr<Folks> folks;
    std::shared_ptr<QNPhotoModalViewController> modal;
};

TEST_F(PhotoModalTest, TheThumbnailFliesOutOfItsCellAndTheChromeFadesIn) {
    const int before = ignoring();
    open(0, false);
    auto thumb = content->cell->thumbnailView();
    EXPECT_TRUE(thumb->isHidden()) << "the flying picture stands for it";
    ASSERT_TRUE(modal->thumbImageView());
    const gfx::Rect from = thumb->thumbImageView()->convertRectToView(thumb->thumbImageView()->bounds(), modal->view().get());
    EXPECT_EQ(modal->thumbImageView()->layer()->presentationLayer()->frame(), from);
    EXPECT_EQ(modal->thumbImageView()->frame(), modal->view()->bounds()) << "where it flies to";
    EXPECT_EQ(ignoring(), before + 1);
    EXPECT_EQ(modal->navigationBar()->layer()->presentationLayer()->opacity(), 0);
    clock->advance(0.15);
    EXPECT_GT(modal->navigationBar()->layer()->presentationLayer()->opacity(), 0);
    EXPECT_LT(modal->navigationBar()->layer()->presentationLayer()->opacity(), 1);
    clock->advance(0.16);
    EXPECT_FALSE(modal->thumbImageView());
    EXPECT_FALSE(thumb->isHidden());
    EXPECT_EQ(ignoring(), before);
    EXPECT_EQ(modal->navigationBar()->alpha(), 1);
    EXPECT_EQ(modal->slideShowViewController()->view()->alpha(), 1);
    EXPECT_EQ(folks->heard, (std::vector<std::string>{"willShow", "didShow"}));
    ASSERT_EQ(modal->navigationBar()->items().size(), 2u);
    EXPECT_EQ(modal->navigationBar()->items().front()->title(), "Holidays") << "the back item";
    EXPECT_TRUE(modal->systemTray() && modal->systemTray()->parentView() == modal->view());

    // Back closes instead of popping: the photo flies into its cell.
    EXPECT_FALSE(modal->navigationBarShouldPopItem(*modal->navigationBar(), modal->navigationBar()->items().back()));
    EXPECT_EQ(modal->thumbnailTargetRect(), from);
    clock->advance(0.31);
    EXPECT_EQ(modal->thumbImageView()->frame(), from);
    EXPECT_EQ(folks->heard.back(), "didHide");
    EXPECT_EQ(ignoring(), before);
}

TEST_F(PhotoModalTest, APinchBelowOneClosesAtOneSpringsBackAndAThirdFingerFreezes) {
    struct Case {
        double releaseSpread; // of 120 at the start
        bool closes;
    } cases[] = {{118.8, true}, {120, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.releaseSpread);
        open(0);
        folks->heard.clear();
        testsupport::Finger a(window), b(window), third(window);
        a.down({100, 240});
        b.down({220, 240});
        b.move({215, 240});
        b.move({205, 240});
        b.move({200, 240});
        ASSERT_TRUE(modal->inGesture()) << "a pinch that starts by closing the fingers";
        EXPECT_FALSE(modal->shouldAutorotate()) << "no rotation while pinching";
        const auto frozen = modal->thumbImageView()->transform();
        third.down({160, 100});
        b.move({190, 240});
        EXPECT_EQ(modal->thumbImageView()->transform(), frozen) << "three fingers: the photo stays";
        third.up();
        b.move({100 + c.releaseSpread, 240});
        EXPECT_NEAR(modal->pinchGesture()->scale(), c.releaseSpread / 120, 1e-9);
        b.up();
        a.up();
        clock->advance(1);
        EXPECT_FALSE(modal->inGesture());
        if (c.closes) {
            EXPECT_EQ(folks->heard, (std::vector<std::string>{"willHide", "didHide"}));
            EXPECT_EQ(modal->thumbImageView()->frame(), modal->thumbnailTargetRect());
        } else {
            EXPECT_TRUE(folks->heard.empty());
            EXPECT_FALSE(modal->thumbImageView());
            auto show = modal->slideShowViewController()->slideShowView();
            ASSERT_TRUE(show->currentImageView()) << "the page went back into the slide show";
            EXPECT_EQ(show->currentImageView()->superview(), show->scrollView());
            EXPECT_FALSE(modal->slideShowViewController()->isTransitioning());
            EXPECT_TRUE(modal->shouldAutorotate());
            EXPECT_EQ(modal->navigationBar()->alpha(), 1);
        }
        modal->view()->removeFromSuperview();
    }
}

TEST_F(PhotoModalTest, WithNoCellToFlyToThePhotoShrinksAtTheCentreAndFades) {
    open(2);
    modal->hide();
    clock->advance(1);
    const gfx::Rect b = modal->view()->bounds();
    ASSERT_TRUE(modal->thumbImageView());
    EXPECT_EQ(modal->thumbImageView()->frame(), gfx::Rect(b.midX(), b.midY(), 0, 0));
    EXPECT_EQ(modal->thumbImageView()->alpha(), 0);
    EXPECT_EQ(folks->heard.back(), "didHide");
}

TEST_F(PhotoModalTest, TheFolderFollowsOnce0Point2SecondsAfterTheLastPageChange) {
    open(2);
    content->scrolledTo.clear(); // the opening's own page change
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(ImageSlideShowChangedIndexNotification, modal->slideShowViewController().get());
    clock->advance(0.1);
    center.post(ImageSlideShowChangedIndexNotification, modal->slideShowViewController().get());
    clock->advance(0.15);
    EXPECT_TRUE(content->scrolledTo.empty());
    clock->advance(0.06);
    ASSERT_EQ(content->scrolledTo.size(), 1u);
    EXPECT_EQ(content->scrolledTo.front(), items[2]) << "the item without a cell";

    // Deleting the viewer's last item closes the modal.
    center.post(kQNViewerDeletedLastItemNotification, modal->slideShowViewController().get());
    clock->advance(1);
    EXPECT_EQ(folks->heard.back(), "didHide");
}

} // namespace
