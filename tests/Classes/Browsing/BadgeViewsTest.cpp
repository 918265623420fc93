#include "Classes/Browsing/DisclosureView.h"
#include "Classes/Browsing/ListTaggedView.h"
#include "Classes/Browsing/MediaBadgeView.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "Platform/Graphics/Bitmap.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

gfx::Image::Ptr picture(int w, int h) {
    return gfx::Image::make(gfx::Bitmap::make(w, h));
}

class BadgeViewsTest : public testsupport::InterfaceTest {};

TEST_F(BadgeViewsTest, ABadgeTakesItsPicturesSizeWhateverTheDigitsAndNoRoomWhenEmpty) {
    MediaBadgeView badge(gfx::Rect(7, 9, 50, 50));
    struct Case {
        std::optional<std::string> text;
        gfx::Rect frame;
    };
    for (const auto& c : std::vector<Case>{{"0", {7, 9, 30, 30}},
                                           {"12345", {7, 9, 30, 30}},
                                           {std::nullopt, {0, 0, 0, 0}},
                                           {"", {0, 0, 0, 0}}}) {
        badge.setFrame(gfx::Rect(7, 9, 50, 50));
        badge.setCountText(c.text);
        badge.sizeToFit();
        EXPECT_EQ(badge.frame(), c.frame) << c.text.value_or("(none)");
    }
    badge.setBackgroundImage(picture(40, 22));
    badge.setFrame(gfx::Rect(3, 4, 1, 1));
    badge.setCountText("7");
    badge.sizeToFit();
    EXPECT_EQ(badge.frame(), gfx::Rect(3, 4, 40, 22));
    EXPECT_EQ(badge.badgeBackgroundImageView(), badge.backgroundImageView()->image());
    badge.setLabelPadding({2, 3, 4, 5});
    badge.layoutIfNeeded();
    EXPECT_EQ(badge.label()->frame(), gfx::Rect(3, 2, 32, 16));
}

TEST_F(BadgeViewsTest, TheWatchedMarkShowsTheStatesPictureAndPicksUpNewPictures) {
    WatchedIndicatorView mark;
    auto notWatched = picture(1, 1), started = picture(2, 1), watched = picture(3, 1);
    mark.setNotWatchedImage(notWatched);
    mark.setHalfWatchedImage(started);
    mark.setWatchedImage(watched);
    EXPECT_EQ(mark.image(), nullptr) << "a new mark shows nothing";
    struct Case {
        int state;
        gfx::Image::Ptr shown;
    };
    for (const auto& c : std::vector<Case>{{0, notWatched}, {1, started}, {2, watched}, {7, watched}, {3, nullptr}}) {
        mark.setState(c.state);
        EXPECT_EQ(mark.image(), c.shown) << c.state;
    }
    mark.setState(1);
    auto themed = picture(4, 4);
    mark.setHalfWatchedImage(themed);
    mark.layoutNow();
    EXPECT_EQ(mark.image(), themed);
}

TEST_F(BadgeViewsTest, TheTagMarkShowsOnAndOffIconsAtFullStrengthUnlessTaggedThroughAFolder) {
    ListTaggedView mark(gfx::Rect(0, 0, 42, 64));
    auto on = picture(20, 10), off = picture(16, 16);
    mark.setOnIconImage(on);
    mark.setOffIconImage(off);
    mark.setIsTaggable(true);
    struct Case {
        int isOn;
        gfx::Image::Ptr icon;
        double alpha;
    };
    for (const auto& c : std::vector<Case>{{2, on, 0.5}, {0, off, 1.0}, {1, on, 1.0}, {2, on, 0.5}, {0, off, 1.0}}) {
        mark.setIsOn(c.isOn);
        mark.layoutIfNeeded();
        EXPECT_EQ(mark.iconView()->image(), c.icon) << c.isOn;
        EXPECT_DOUBLE_EQ(mark.iconView()->alpha(), c.alpha) << c.isOn;
    }
    EXPECT_EQ(mark.iconView()->frame(), gfx::Rect(13, 24, 16, 16));
    mark.setIsOn(1);
    mark.layoutIfNeeded();
    EXPECT_EQ(mark.iconView()->frame(), gfx::Rect(11, 27, 20, 10));
    mark.setIsTaggable(false);
    EXPECT_TRUE(mark.iconView()->isHidden()) << "an item that cannot be tagged shows only the background";
}

TEST_F(BadgeViewsTest, TheDisclosureArrowIsAsLargeAsItsPicture) {
    DisclosureView arrow(gfx::Rect(5, 6, 1, 1));
    arrow.setImage(picture(9, 13));
    arrow.sizeToFit();
    EXPECT_EQ(arrow.frame(), gfx::Rect(5, 6, 9, 13));
}

} // namespace
