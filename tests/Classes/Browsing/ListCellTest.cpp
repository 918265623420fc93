#include "Classes/Browsing/DisclosureView.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/ListTaggedView.h"
#include "Classes/Browsing/MediaBadgeView.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TextField.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

gfx::Image::Ptr listCellPicture(int w, int h) {
    return gfx::Image::make(gfx::Bitmap::make(w, h));
}

class ListCellTest : public testsupport::InterfaceTest {
protected:
    std::shared_ptr<ListCell> makeCell(int layout, int accessory) {
        auto cell = std::make_shared<ListCell>(layout, accessory, "Cell");
        cell->setFrame(gfx::Rect(0, 0, 320, 64));
        cell->thumbnailView()->setImage(listCellPicture(54, 54));
        return cell;
    }
    static double textWidth(const ui::Label& label) { return gfx::measureText(label.text(), *label.font()).width; }
};

TEST_F(ListCellTest, DetailsFollowEachOtherAndAnEmptyOneTakesNoRoom) {
    auto cell = makeCell(1, 1);
    cell->titleLabel()->setText("Holiday");
    cell->detailLabel()->setText("1:05");
    cell->detailThreeLabel()->setText("12-Mar");
    cell->layoutIfNeeded();
    const gfx::Rect title = cell->titleLabel()->frame();
    EXPECT_EQ(cell->thumbnailView()->frame(), gfx::Rect(0, 0, 54, 54));
    EXPECT_DOUBLE_EQ(title.x(), 54 + 10);
    const gfx::Rect one = cell->detailLabel()->frame();
    const gfx::Rect three = cell->detailThreeLabel()->frame();
    EXPECT_DOUBLE_EQ(one.x(), title.x());
    EXPECT_DOUBLE_EQ(three.x(), one.maxX() + 5) << "the empty second detail takes no room";
    EXPECT_EQ(cell->detailTwoLabel()->superview(), nullptr);
    // The title and the detail line together sit in the middle of the row.
    const double T = cell->titleLabel()->font()->lineHeight(), C = cell->detailLabel()->font()->lineHeight();
    const double top = (64 - (T + C)) * 0.5;
    EXPECT_DOUBLE_EQ(title.y(), std::floor(top));
    EXPECT_DOUBLE_EQ(one.y(), std::floor(top + T));
}

TEST_F(ListCellTest, AVideoWithoutAWatchedPictureLeavesNoGap) {
    auto cell = makeCell(2, 1);
    cell->titleLabel()->setText("Clip");
    cell->detailLabel()->setText("0:42");
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->detailLabel()->frame().x(), cell->titleLabel()->frame().x());
    cell->watchedIndicatorView()->setWatchedImage(listCellPicture(12, 8));
    cell->watchedIndicatorView()->setState(2);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->watchedIndicatorView()->frame().x(), cell->titleLabel()->frame().x());
    EXPECT_DOUBLE_EQ(cell->detailLabel()->frame().x(), cell->titleLabel()->frame().x() + 12 + 5);
}

TEST_F(ListCellTest, ALongFolderTitleGetsTheFreeWidthPlusTen) {
    auto cell = makeCell(0, 0);
    cell->titleLabel()->setText(std::string(80, 'W'));
    cell->layoutIfNeeded();
    const double W = cell->contentView()->bounds().width();
    // The slot is (free width + 10) wide before the title's left inset of 10 takes its share.
    EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().x(), 54 + 10);
    EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().width(), W - 54);
}

TEST_F(ListCellTest, AccessoriesSitRightToLeftAndAnEmptyBadgeTakesNoRoom) {
    auto cell = makeCell(1, 2);
    cell->accessoryDisclosureView()->setImage(listCellPicture(10, 14));
    cell->accessoryImageView()->setImage(listCellPicture(24, 24));
    cell->accessoryCountView()->setCountText(std::nullopt);
    cell->layoutIfNeeded();
    const auto area = cell->accessoryArea();
    // R + arrow + L + picture + R.
    EXPECT_DOUBLE_EQ(area->bounds().width(), 10 + 10 + 20 + 24 + 10);
    const gfx::Rect arrow = cell->accessoryDisclosureView()->frame();
    const gfx::Rect status = cell->accessoryImageView()->frame();
    EXPECT_DOUBLE_EQ(arrow.x(), area->bounds().width() - 10 - 10);
    EXPECT_DOUBLE_EQ(arrow.x() - status.maxX(), 20);
    EXPECT_EQ(cell->accessoryCountView()->frame(), gfx::Rect());
    // A count puts the badge between them; the content view gives the area its room.
    cell->accessoryCountView()->setCountText("12");
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(area->bounds().width(), 10 + 10 + 20 + 30 + 20 + 24 + 10);
    EXPECT_DOUBLE_EQ(cell->contentView()->frame().width(), 320 - area->bounds().width() - 20);
    // Without any picture the area takes nothing.
    auto bare = makeCell(1, 1);
    bare->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bare->accessoryArea()->bounds().width(), 0);
}

TEST_F(ListCellTest, EditingShiftsTheContentByTheTagWidthBeyondTheEditingControl) {
    struct Case {
        double taggingWidth, shift;
    };
    for (const auto& c : std::vector<Case>{{42, 10}, {60, 28}}) {
        auto cell = makeCell(1, 1);
        cell->setTaggingViewWidth(c.taggingWidth);
        cell->setEditing(true, false);
        cell->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(cell->thumbnailView()->frame().x(), c.shift) << c.taggingWidth;
        EXPECT_EQ(cell->taggedView()->frame(), gfx::Rect(0, 0, c.taggingWidth, 64));
        EXPECT_DOUBLE_EQ(cell->taggedView()->alpha(), 1.0);
    }
    // The indentation shifts it as well, by level times width.
    auto indented = makeCell(0, 2);
    indented->setIndentationWidth(20);
    indented->setIndentationLevel(2);
    indented->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(indented->thumbnailView()->frame().x(), 40);
}

TEST_F(ListCellTest, AShowingDeleteConfirmationHidesTheTagAndKeepsTheContentInPlace) {
    auto cell = makeCell(1, 1);
    cell->setEditing(true, false);
    cell->showDeleteConfirmation("Delete", [] {});
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->thumbnailView()->frame().x(), 0);
    EXPECT_DOUBLE_EQ(cell->taggedView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(cell->taggedView()->frame().x(), -42);
}

TEST_F(ListCellTest, LeavingEditingUntagsAndTakesTheThumbnailButtonAway) {
    auto cell = makeCell(1, 1);
    cell->setEditing(true, true);
    clock.advance(0.4);
    ASSERT_TRUE(cell->thumbnailViewButton());
    EXPECT_EQ(cell->thumbnailViewButton()->superview().get(), cell->thumbnailView().get());
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    cell->setTagged(ListCell::kTagged, false);
    EXPECT_EQ(cell->taggedView()->isOn(), 1);
    cell->setEditing(false, false);
    clock.advance(0.01);
    EXPECT_EQ(cell->tagged(), ListCell::kNotTagged);
    EXPECT_EQ(cell->thumbnailViewButton(), nullptr);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::Blue);
    // A list that lets the thumbnail select gets no button.
    auto picker = makeCell(1, 1);
    picker->setThumbnailSelectsWhenEditing(true);
    picker->setEditing(true, false);
    clock.advance(0.01);
    EXPECT_EQ(picker->thumbnailViewButton(), nullptr);
}

TEST_F(ListCellTest, TheTagAndThumbnailButtonsTellTheDelegate) {
    struct Recorder : ListCellDelegate {
        std::vector<std::string> calls;
        void listCellWasTagged(ListCell&) override { calls.push_back("tagged"); }
        void listCellSelectedThumbnail(ListCell&) override { calls.push_back("thumbnail"); }
    };
    auto recorder = std::make_shared<Recorder>();
    auto cell = makeCell(1, 1);
    cell->setDelegate(recorder);
    cell->setEditing(true, false);
    clock.advance(0.01);
    cell->tagButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    cell->thumbnailViewButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"tagged", "thumbnail"}));
}

TEST_F(ListCellTest, TextEditingMakesOneFieldAndRemovesItWhenDone) {
    auto cell = makeCell(1, 1);
    cell->titleLabel()->setText("Name");
    cell->layoutIfNeeded();
    cell->setTextEditing(false, false, {});
    EXPECT_FALSE(cell->isTextEditing());
    EXPECT_EQ(cell->textEdit(), nullptr);
    cell->setTextEditing(true, false, {});
    auto field = cell->textEdit();
    cell->setTextEditing(true, false, {});
    EXPECT_EQ(cell->textEdit(), field);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Name");
    const gfx::Rect title = cell->titleLabel()->frame();
    EXPECT_EQ(field->frame(), gfx::Rect(title.x(), title.y() - 5, cell->contentView()->bounds().width() - 20 - title.x(),
                                        title.height() + 10));
    EXPECT_DOUBLE_EQ(cell->titleLabel()->alpha(), 0);
    cell->setTextEditing(false, true, {});
    clock.advance(0.3);
    EXPECT_EQ(cell->textEdit(), nullptr);
    EXPECT_EQ(field->superview(), nullptr);
    EXPECT_DOUBLE_EQ(cell->titleLabel()->alpha(), 1);
}

} // namespace
