// The chooser's sources on a real vault: frames of a video made by the test, vault pictures in
// their folders, and the camera roll.
#include "Classes/Import/AssetPickerViewController.h"
#include "Classes/Import/RootFoldersImportViewController.h"
#include "Classes/Import/SafeMediaImportViewController.h"
#include "Classes/Model/QNImageProcessingInfo.h"
#include "Classes/Model/QNImageProcessor.h"
#include "ThumbnailChooserFixture.h"
#include "support/Finger.h"

namespace choosertest {
namespace {

// The colour the clips show for second s, as the frame's centre reads.
bool showsSecond(const gfx::Image::Ptr& image, int second) {
    if (!image || !image->bitmap()) return false;
    const auto& bitmap = *image->bitmap();
    const auto p = bitmap.pixel(bitmap.width() / 2, bitmap.height() * 3 / 4);
    const auto want = testsupport::secondColour(second);
    return std::abs(p.r - want.r) < 40 && std::abs(p.g - want.g) < 40 && std::abs(p.b - want.b) < 40;
}

class VideoSourceTest : public ThumbnailChooserTest {
protected:
    std::shared_ptr<VideoFramePickerViewController> picker() {
        auto source = std::dynamic_pointer_cast<ImageImportSourceVideoViewController>(chooser->sourceControllers()[0]);
        return source ? source->picker() : nullptr;
    }
    void waitForJobs(VideoFramePickerViewController& p, int jobs) {
        EXPECT_TRUE(pumpUntil([&] { return p.finishedFrameJobCount() >= jobs; }));
    }
};

TEST_F(VideoSourceTest, ARestingFingerMakesTheFrameUnderItTheCandidate) {
    auto video = addVideo("walk.mp4");
    present(video);
    auto p = picker();
    ASSERT_TRUE(p);
    ASSERT_EQ(chooser->sourceControllers()[0]->title(), "Video");
    auto strip = p->vfpView()->pickerView();
    EXPECT_DOUBLE_EQ(strip->duration(), video->duration());
    // The cells in sight fill with small frames of the video.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& cell : strip->frameViews())
            if (!cell->image() && cell->frame().maxX() <= strip->contentView()->bounds().width()) return false;
        return !strip->frameViews().empty();
    }));
    EXPECT_LE(strip->frameViews()[0]->image()->size().width, 120.0); // 60 points at scale 2

    p->view()->setFrame({0, 0, 320, 370});
    p->framePicker(*strip, 5.2);
    EXPECT_EQ(p->frameJobCount(), 0);
    settle(0.1);
    EXPECT_EQ(p->frameJobCount(), 1);
    EXPECT_EQ(p->lastFrameRequestSize(), fnd::Size(640, 740));
    waitForJobs(*p, 1);
    EXPECT_TRUE(showsSecond(chooser->headerView()->image(), 5));
    EXPECT_EQ(chooser->selectedImage(), p->vfpView()->imageView()->image());

    // Two choices 0.05 s apart make one job; 0.2 s apart two, and the later one shows whichever
    // finishes last.
    p->framePicker(*strip, 1.2);
    settle(0.05);
    p->framePicker(*strip, 2.2);
    settle(0.1);
    EXPECT_EQ(p->frameJobCount(), 2);
    waitForJobs(*p, 2);
    EXPECT_TRUE(showsSecond(chooser->selectedImage(), 2));
    p->framePicker(*strip, 6.6);
    settle(0.2);
    p->framePicker(*strip, 3.1);
    settle(0.2);
    EXPECT_EQ(p->frameJobCount(), 4);
    waitForJobs(*p, 4);
    EXPECT_TRUE(showsSecond(chooser->selectedImage(), 3));
    EXPECT_TRUE(showsSecond(p->vfpView()->imageView()->image(), 3));
    chooser->done();
    EXPECT_TRUE(video->hasCustomThumbnail());
}

TEST_F(VideoSourceTest, ACorruptVideoLeavesTheCellsEmptyAndTheCandidateAsItWas) {
    auto into = Folder::folderWithPath("Movies", library, cache);
    fnd::FileManager::createDirectory(libraryPath("Movies"), true);
    // Imports refuse such a file; it still reaches the vault from sync, iCloud or an older vault.
    const std::string bytes(4096, 'x');
    ASSERT_TRUE(library->storeFile("Movies/bad.mp4", fnd::Data(bytes.begin(), bytes.end())));
    auto broken = std::make_shared<Video>("Movies/bad.mp4", library, cache);
    into->addSubItem(broken);
    broken->saveMetaData();
    auto& processor = QNImageProcessor::defaultProcessor();
    processor.addOperation(QNImageProcessingInfo::OperationPreview, broken, QNImageProcessingInfo::PriorityBackground);
    processor.addOperation(QNImageProcessingInfo::OperationThumbnail, broken, QNImageProcessingInfo::PriorityBackground);
    ASSERT_TRUE(waitForQueueIdle());
    present(broken);
    auto p = picker();
    const auto before = chooser->selectedImage();
    auto strip = p->vfpView()->pickerView();
    p->framePicker(*strip, 1.0);
    settle(0.1);
    waitForJobs(*p, p->frameJobCount());
    settle(0.5);
    EXPECT_EQ(chooser->selectedImage(), before);
    for (const auto& cell : strip->frameViews()) EXPECT_FALSE(cell->image());
}

TEST_F(ThumbnailChooserTest, VaultPicturesAreChosenInTheirFolders) {
    auto beach = addPicture("Trips", "beach.png");
    auto hills = addPicture("Trips", "hills.png", "-negate");
    auto deep = addPicture("Trips/Inner", "deep.png", "-fill green -colorize 70%");
    auto item = addPicture("Other", "item.png", "-flip");
    present(item);
    auto local = std::dynamic_pointer_cast<ImageImportSourceLibraryMediaViewController>(chooser->sourceControllers()[0]);
    ASSERT_TRUE(local);
    chooser->segmentedController()->setSelectedIndex(0);
    auto roots = local->rootFolders();
    roots->loadData();
    settle();
    drainLoadingQueue();
    settle();
    EXPECT_EQ(roots->presentation().viewStyle(), MediaViewController::ViewStyleGrid);
    EXPECT_EQ(roots->presentation().contentInset().top, 190);
    const auto allows = roots->allows();
    EXPECT_FALSE(allows.canEdit() || allows.canSort() || allows.canImport() || roots->capabilities().searchLocal);

    roots->selectedItem(Folder::folderWithPath("Trips", library, cache));
    settle();
    drainLoadingQueue();
    settle();
    auto layers = chooser->viewControllers();
    ASSERT_EQ(layers.size(), 2u);
    auto trips = std::dynamic_pointer_cast<SafeMediaImportViewController>(layers.back());
    ASSERT_TRUE(trips);
    EXPECT_TRUE(trips->selection().active());
    EXPECT_EQ(trips->presentation().contentInset().top, 146);
    // A pushed folder shows Done only.
    EXPECT_TRUE(trips->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(trips->navigationItem()->leftBarButtonItem());

    auto find = [&](SafeMediaViewController& screen, const std::string& name) -> std::shared_ptr<File> {
        for (const auto& f : screen.listing().files())
            if (f->filename() == name) return f;
        return nullptr;
    };
    auto first = find(*trips, "beach.png"), second = find(*trips, "hills.png");
    ASSERT_TRUE(first && second);
    trips->selectedItem(first);
    EXPECT_TRUE(samePicture(chooser->selectedImage(), beach->getThumbnailImage()));
    trips->selectedItem(second);
    EXPECT_TRUE(samePicture(chooser->selectedImage(), hills->getThumbnailImage()));
    ASSERT_EQ(trips->selection().items().size(), 1u);
    EXPECT_EQ(trips->selection().items()[0], second);
    EXPECT_EQ(first->tagged(), 0);

    // A sub-folder pushes another screen of the same source; its picks reach the same chooser.
    auto inner = std::dynamic_pointer_cast<Folder>(find(*trips, "Inner"));
    ASSERT_TRUE(inner);
    trips->selectedItem(inner);
    settle();
    drainLoadingQueue();
    settle();
    ASSERT_EQ(chooser->viewControllers().size(), 3u);
    auto innerScreen = std::dynamic_pointer_cast<SafeMediaImportViewController>(chooser->viewControllers().back());
    ASSERT_TRUE(innerScreen);
    innerScreen->selectedItem(find(*innerScreen, "deep.png"));
    EXPECT_TRUE(samePicture(chooser->selectedImage(), deep->getThumbnailImage()));
    chooser->done();
    EXPECT_TRUE(samePicture(item->getThumbnailImage(), deep->getThumbnailImage()));
}

TEST_F(ThumbnailChooserTest, TheCameraRollHandsOverItsSquareThumbnail) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        if (chooser) root->dismissViewControllerAnimated(false);
        window.reset();
        useFrame(idiom);
        addCameraRollPhoto("IMG_0001.png");
        auto item = addPicture("Other", "item.png", "-flip");
        present(item);
        auto device = std::dynamic_pointer_cast<ImageImportSourceCameraRollViewController>(chooser->sourceControllers()[2]);
        ASSERT_TRUE(device);
        auto list = device->albumList();
        EXPECT_EQ(list->tableView()->contentInset().top, pad() ? 210 : 190);
        EXPECT_FALSE(list->includeVideos());
        chooser->segmentedController()->setSelectedIndex(2);
        settle();
        ASSERT_FALSE(list->groups().empty());
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(0, 0));
        settle();
        auto grid = list->currentAssetPicker();
        ASSERT_TRUE(grid);
        ASSERT_TRUE(grid->gridListView());
        EXPECT_EQ(grid->gridListView()->scrollView()->contentInset().top, pad() ? 180 : 160);
        grid->listViewDidSelectItemAtIndex(*grid->gridListView(), 0);
        ASSERT_TRUE(chooser->selectedImage());
        EXPECT_EQ(chooser->selectedImage()->size().width, chooser->selectedImage()->size().height);
        auto roots = std::dynamic_pointer_cast<ImageImportSourceLibraryMediaViewController>(chooser->sourceControllers()[0]);
        EXPECT_EQ(roots->rootFolders()->presentation().contentInset().top, pad() ? 210 : 190);
        EXPECT_EQ(SafeMediaImportViewController::topInset(), pad() ? 166 : 146);
    }
}

} // namespace
} // namespace choosertest

namespace choosertest {
namespace {

TEST_F(VideoSourceTest, FilmstripScreenshots) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        if (chooser) root->dismissViewControllerAnimated(false);
        window.reset();
        useFrame(idiom);
        auto video = addVideo("walk.mp4", 30);
        present(video);
        auto p = picker();
        ASSERT_TRUE(p);
        auto strip = p->vfpView()->pickerView();
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& cell : strip->frameViews())
                if (!cell->image() && cell->frame().maxX() <= strip->contentView()->bounds().width()) return false;
            return true;
        }));
        testsupport::Finger finger(window);
        const auto at = strip->contentView()->convertPointToView({strip->contentView()->bounds().width() * 0.4, 14},
                                                                 window.get());
        finger.down(at);
        settle(0.3);
        shoot("strip-normal");
        EXPECT_FALSE(strip->zoomedScrubbing());
        settle(0.8); // held for a second: fine scrubbing
        ASSERT_TRUE(strip->zoomedScrubbing());
        settle(0.4);
        ASSERT_TRUE(pumpUntil([&] {
            int filled = 0;
            for (const auto& cell : strip->frameViews()) filled += cell->image() ? 1 : 0;
            return filled >= 10;
        }));
        shoot("strip-fine");
        finger.up();
        settle(0.5);
    }
}

} // namespace
} // namespace choosertest
