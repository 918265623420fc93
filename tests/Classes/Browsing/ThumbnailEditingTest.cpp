// The folder screen opens the custom thumbnail chooser out of the tapped thumbnail and closes it
// again, keeping an in-place edit open meanwhile.
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Import/ImageImportSourceViewController.h"
#include "Classes/Import/MediaThumbnailImportViewController.h"
#include "Classes/Browsing/ThumbnailModalTransitionViewController.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/Video.h"
#include "SafeMediaFixture.h"
#include "support/MediaClips.h"

namespace safemediatest {
namespace {

class ThumbnailEditingTest : public SafeMediaTest {
protected:
    std::shared_ptr<Picture> picture(const std::shared_ptr<Folder>& folder, const std::string& name) {
        fnd::FileManager::createDirectory(libraryPath(folder->relativePath()), true);
        auto p = Picture::importFile(makePicture(name, 200, 150), false, folder, library,
                                     cache, name);
        EXPECT_TRUE(waitForQueueIdle());
        return p;
    }
    static std::vector<std::string> sourceTitles(const MediaThumbnailImportViewController& chooser) {
        std::vector<std::string> titles;
        for (const auto& source : chooser.sourceControllers()) titles.push_back(source->title());
        return titles;
    }
    // The list cell that shows the item.
    std::shared_ptr<ListCell> cellOf(SafeMediaViewController& screen, const std::shared_ptr<File>& file) {
        auto list = screen.presentation().listViewController();
        if (!list) return nullptr;
        const auto files = screen.listing().files();
        const auto at = std::find(files.begin(), files.end(), file);
        if (at == files.end()) return nullptr;
        return std::dynamic_pointer_cast<ListCell>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(int(at - files.begin()), 0)));
    }
};

TEST_F(ThumbnailEditingTest, TheChooserZoomsOpenFromAListCellAndClosesAgain) {
    auto folder = makeFolder("Trips");
    auto item = picture(folder, "beach.png");
    auto screen = open(folder);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    drainLoadingQueue();
    settle();
    std::shared_ptr<File> listed;
    for (const auto& f : screen->listing().files())
        if (f->filename() == "beach.png") listed = f;
    ASSERT_TRUE(listed);
    auto cell = cellOf(*screen, listed);
    ASSERT_TRUE(cell);
    auto framed = cell->thumbnailView();
    const auto frame = framed->frameImage();

    screen->mediaContentEditThumbnail(*screen->presentation().listViewController(), framed, listed);
    EXPECT_TRUE(screen->supressClosingInlineEdit());
    auto chooser = std::dynamic_pointer_cast<MediaThumbnailImportViewController>(screen->thumbnailViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(sourceTitles(*chooser), (std::vector<std::string>{"Local", "iCloud", "Device"}));
    EXPECT_FALSE(chooser->wantFrameImage()); // a list on the phone: the frame stays with the cell
    EXPECT_EQ(chooser->modalPresentationStyle(), ui::ModalPresentationStyle::FormSheet);
    EXPECT_EQ(chooser->button(), cell->thumbnailViewButton());
    EXPECT_FALSE(framed->frameImage());
    settle(0.15); // the button has faded out
    if (auto button = cell->thumbnailViewButton()) {
        EXPECT_DOUBLE_EQ(button->alpha(), 0);
    }
    auto transition = screen->thumbnailModalTransitionViewController();
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->animationStyle(), 0);
    EXPECT_DOUBLE_EQ(framed->alpha(), 0);
    EXPECT_EQ(framed->frameImage(), frame);
    settle(0.5);
    EXPECT_TRUE(chooser->presentingViewController());
    EXPECT_FALSE(chooser->headerView()->imageView()->frameImage());

    // Done: the picture flies back, and the thumbnail shows again once it has landed.
    chooser->done();
    settle(0.4);
    EXPECT_DOUBLE_EQ(framed->alpha(), 1);
    EXPECT_FALSE(screen->thumbnailModalTransitionViewController());
    EXPECT_FALSE(screen->supressClosingInlineEdit());
    // The chooser goes once the button has faded back in.
    if (chooser->button()) {
        EXPECT_TRUE(screen->thumbnailViewController());
    }
    settle(0.2);
    EXPECT_FALSE(screen->thumbnailViewController());
    if (auto button = cell->thumbnailViewButton()) {
        EXPECT_DOUBLE_EQ(button->alpha(), 1);
    }
    EXPECT_FALSE(chooser->presentingViewController());
    EXPECT_TRUE(item->hasCustomThumbnail() || std::dynamic_pointer_cast<MediaFile>(listed)->hasCustomThumbnail());
}

TEST_F(ThumbnailEditingTest, AVideoOffersItsOwnFramesFirst) {
    auto folder = makeFolder("Movies");
    fnd::FileManager::createDirectory(libraryPath("Movies"), true);
    auto video = Video::importFile(testsupport::makeClip(scratch(""), {.name = "v.mp4", .seconds = 3}), false, folder,
                                   library, cache, std::string("v.mp4"));
    ASSERT_TRUE(video);
    ASSERT_TRUE(waitForQueueIdle());
    auto screen = open(folder);
    auto view = std::make_shared<TBFramedImageView>(gfx::Rect{10, 100, 80, 60});
    screen->view()->addSubview(view);
    screen->editThumbnail(nullptr, view, video);
    auto chooser = std::dynamic_pointer_cast<MediaThumbnailImportViewController>(screen->thumbnailViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(sourceTitles(*chooser), (std::vector<std::string>{"Video", "Local", "iCloud", "Device"}));
    EXPECT_TRUE(chooser->wantFrameImage()); // a grid
    settle(1);
    chooser->cancel();
    settle(1);
    EXPECT_FALSE(screen->thumbnailViewController());
    EXPECT_FALSE(video->hasCustomThumbnail());
}

TEST_F(ThumbnailEditingTest, TheEditorOpensNothingForAnItemNotOnTheDevice) {
    auto folder = makeFolder("Trips");
    auto screen = open(folder);
    auto editor = std::make_shared<InLineEditViewController>();
    screen->setInLineEditViewController(editor);
    auto pending = std::make_shared<QNConvertFile>();
    screen->inLineEditViewControllerEditThumbnail(std::make_shared<TBFramedImageView>(), pending);
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Item has not downloaded yet");
    EXPECT_FALSE(screen->thumbnailViewController());
    EXPECT_FALSE(screen->supressClosingInlineEdit());
    EXPECT_FALSE(editor->supressHideOnKeyboard());

    // An item on the device opens the chooser and keeps the editor up until the chooser closes.
    auto item = picture(folder, "beach.png");
    auto view = std::make_shared<TBFramedImageView>(gfx::Rect{10, 100, 80, 60});
    screen->view()->addSubview(view);
    screen->inLineEditViewControllerEditThumbnail(view, item);
    EXPECT_TRUE(screen->thumbnailViewController());
    EXPECT_TRUE(screen->supressClosingInlineEdit());
    EXPECT_TRUE(editor->supressHideOnKeyboard());
    screen->closeInLineEditViewController();
    EXPECT_FALSE(editor->wasClosed());
    settle(1);
    std::dynamic_pointer_cast<MediaThumbnailImportViewController>(screen->thumbnailViewController())->cancel();
    settle(1);
    EXPECT_FALSE(screen->supressClosingInlineEdit());
    EXPECT_FALSE(editor->supressHideOnKeyboard());
    screen->setInLineEditViewController(nullptr);
}

} // namespace
} // namespace safemediatest
