#include "Classes/Browsing/CollectionTaggedView.h"
#include "Classes/Browsing/GridCloudPhotoCell.h"
#include "Classes/Browsing/GridCloudVideoCell.h"
#include "Classes/Browsing/GridConvertCell.h"
#include "Classes/Browsing/GridFolderCell.h"
#include "Classes/Browsing/GridPhotoCell.h"
#include "Classes/Browsing/GridVideoCell.h"
#include "Classes/Browsing/MediaBadgeView.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/CircularProgressView.h"
#include "Platform/UIKit/Label.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

gfx::Image::Ptr collectionCellPicture(int w, int h) {
    return gfx::Image::make(gfx::Bitmap::make(w, h));
}

class CollectionCellTest : public testsupport::InterfaceTest {};

TEST_F(CollectionCellTest, EachClassBuildsTheViewsOfItsStyle) {
    struct Case {
        std::shared_ptr<CollectionCell> cell;
        int style;
        bool text, detail, watched, ring;
    };
    const std::vector<Case> cases = {
        {std::make_shared<GridPhotoCell>(), 0, false, false, false, false},
        {std::make_shared<GridCloudPhotoCell>(), 1, false, false, false, true},
        {std::make_shared<GridFolderCell>(), 3, true, true, false, false},
        {std::make_shared<GridVideoCell>(), 4, true, true, true, false},
        {std::make_shared<GridCloudVideoCell>(), 5, true, true, true, true},
        {std::make_shared<GridConvertCell>(), 6, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(c.cell->layoutStyle(), c.style);
        EXPECT_EQ(c.cell->textLabel() != nullptr, c.text);
        EXPECT_EQ(c.cell->detailLabel() != nullptr, c.detail);
        EXPECT_EQ(c.cell->watchedIndicatorView() != nullptr, c.watched);
        EXPECT_EQ(c.cell->progressView() != nullptr, c.ring);
        EXPECT_NE(c.cell->accessoryImageView(), nullptr);
    }
    EXPECT_EQ(GridCloudVideoCell::defaultReuseIdentifier(), "GridCloudVideoCell");
    // A later style is only stored.
    auto folder = std::make_shared<GridFolderCell>();
    folder->setLayoutStyle(6);
    EXPECT_EQ(folder->layoutStyle(), 6);
    EXPECT_EQ(folder->progressView(), nullptr);
}

TEST_F(CollectionCellTest, RingsAreCentredOnTheThumbnailInBothLayouts) {
    auto video = std::make_shared<GridCloudVideoCell>(gfx::Rect(0, 0, 104, 140));
    video->layoutNow();
    EXPECT_EQ(video->progressView()->frame(), gfx::Rect(21, 21, 62, 62));
    auto photo = std::make_shared<GridCloudPhotoCell>(gfx::Rect(0, 0, 104, 104));
    photo->layoutNow();
    EXPECT_EQ(photo->progressView()->frame(), gfx::Rect(35, 35, 34, 34));
}

TEST_F(CollectionCellTest, TheDetailStartsAfterAShownWatchedMark) {
    auto video = std::make_shared<GridVideoCell>(gfx::Rect(0, 0, 104, 140));
    video->textLabel()->setText("Clip");
    video->detailLabel()->setText("1:00");
    video->layoutNow();
    EXPECT_DOUBLE_EQ(video->detailLabel()->frame().x(), video->textLabel()->frame().x());
    EXPECT_DOUBLE_EQ(video->textLabel()->frame().y(), 104 + 2);
    video->watchedIndicatorView()->setNotWatchedImage(collectionCellPicture(10, 6));
    video->watchedIndicatorView()->setState(0);
    video->layoutNow();
    EXPECT_DOUBLE_EQ(video->detailLabel()->frame().x(), 10 + 3);
    EXPECT_DOUBLE_EQ(video->detailLabel()->frame().width(), 104 - 10);
    const auto mark = video->watchedIndicatorView()->frame();
    EXPECT_GE(mark.minY(), video->textLabel()->frame().maxY());

    // Without a detail (a length not known yet) the mark still keeps clear of the name.
    video->detailLabel()->setText("");
    video->layoutNow();
    EXPECT_GE(video->watchedIndicatorView()->frame().minY(), video->textLabel()->frame().maxY());
    EXPECT_NEAR(video->watchedIndicatorView()->frame().minY(), mark.minY(), 1) << "on the same line";
}

TEST_F(CollectionCellTest, TagMarksAppearAndGoAtOnceWithoutAnimationAndFadeWithIt) {
    auto cell = std::make_shared<GridVideoCell>(gfx::Rect(0, 0, 104, 140));
    cell->setIsTagged(true);
    auto mark = cell->taggedView();
    ASSERT_TRUE(mark);
    EXPECT_DOUBLE_EQ(mark->alpha(), 1);
    EXPECT_EQ(cell->contentView()->subviews().back(), mark) << "the mark lies above everything";
    cell->setIsTagged(true, true);
    EXPECT_EQ(cell->taggedView(), mark);
    cell->setIsTagged(false);
    EXPECT_EQ(cell->taggedView(), nullptr);
    EXPECT_EQ(mark->superview(), nullptr);

    cell->setIsTagged(true, true);
    clock.advance(0.3);
    auto faded = cell->taggedView();
    cell->setIsTagged(false, true);
    EXPECT_EQ(cell->taggedView(), faded) << "the mark fades out first";
    clock.advance(0.3);
    EXPECT_EQ(cell->taggedView(), nullptr);
    // Reuse clears it at once.
    cell->setIsTagged(true);
    cell->prepareForReuse();
    EXPECT_EQ(cell->taggedView(), nullptr);
}

TEST_F(CollectionCellTest, ATallPhotosMarkCoversExactlyThePicture) {
    auto photo = std::make_shared<GridPhotoCell>(gfx::Rect(0, 0, 104, 104));
    photo->thumbnailView()->setImage(collectionCellPicture(50, 100));
    photo->setIsTagged(true);
    photo->layoutNow();
    const auto& inner = photo->thumbnailView()->thumbImageView();
    const gfx::Rect shown = inner->convertRectToView(inner->bounds(), photo->contentView().get());
    EXPECT_LT(shown.width(), 104);
    EXPECT_EQ(photo->taggedView()->frame(), shown);
    photo->taggedView()->layoutIfNeeded();
    const gfx::Rect icon = photo->taggedView()->imageView()->frame();
    EXPECT_DOUBLE_EQ(icon.x(), std::round(0.1 * shown.width()));
    EXPECT_DOUBLE_EQ(icon.y(), std::round(0.1 * shown.height()));
}

TEST_F(CollectionCellTest, BadgesComeAndGoWithTheirTextAndSitOnThePicturesCorner) {
    auto folder = std::make_shared<GridFolderCell>(gfx::Rect(0, 0, 104, 140));
    folder->setBadgeText("3");
    auto badge = folder->badgeView();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->superview().get(), folder.get());
    folder->setBadgePadding({4, -2, 0, 0});
    folder->layoutNow();
    const auto& inner = folder->thumbnailView()->thumbImageView();
    const gfx::Rect thumb = folder->thumbnailView()->frame();
    EXPECT_EQ(badge->center(), gfx::Point(thumb.x() + inner->frame().maxX() - 2, thumb.y() + inner->frame().y() + 4));
    folder->setBadgeText("");
    EXPECT_EQ(folder->badgeView(), nullptr);
    EXPECT_EQ(badge->superview(), nullptr);
    folder->setBadgeText("4");
    EXPECT_NE(folder->badgeView(), badge);
}

TEST_F(CollectionCellTest, ExternalEditingHidesTheTextsOnceAndShowsThemAgain) {
    auto video = std::make_shared<GridVideoCell>(gfx::Rect(0, 0, 104, 140));
    video->setIsExternalEditing(true, false);
    EXPECT_DOUBLE_EQ(video->textLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(video->watchedIndicatorView()->alpha(), 0);
    video->setIsExternalEditing(true, true);
    clock.advance(1.1);
    EXPECT_DOUBLE_EQ(video->detailLabel()->alpha(), 0);
    video->setIsExternalEditing(false, true);
    clock.advance(1.1);
    EXPECT_DOUBLE_EQ(video->detailLabel()->alpha(), 1);
}

} // namespace
