#include "External/libraries/UIKit/ModalPanel/ModalPanelView.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class ModalPanelViewTest : public testsupport::InterfaceTest {};

TEST_F(ModalPanelViewTest, BoxTitleBarAndContentAreInsetByPaddingMarginsAndBorder) {
    auto plain = ModalPanelView::make(ui::Rect(0, 0, 320, 480));
    plain->setOuterPadding({5, 0, 0, 0});
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->roundedRect()->frame(), ui::Rect(20, 25, 280, 435));
    EXPECT_EQ(plain->contentView()->frame(), ui::Rect(10, 10, 260, 415)); // border 2 + margin 8
    EXPECT_EQ(plain->headerLabel(), nullptr);
    EXPECT_EQ(plain->closeButton()->center(), ui::Point(20, 25));

    auto titled = ModalPanelView::make(ui::Rect(0, 0, 768, 1024), std::string("News"));
    titled->setOuterMargin(200);
    titled->setCloseButtonOnRight(true);
    titled->layoutIfNeeded();
    EXPECT_EQ(titled->roundedRect()->frame(), ui::Rect(200, 200, 368, 624));
    EXPECT_EQ(titled->headerLabel()->text(), "News");
    EXPECT_EQ(titled->contentView()->frame(), ui::Rect(10, 2 + 40 + 8, 348, 624 - 42 - 2 - 16));
    EXPECT_EQ(titled->closeButton()->center(), ui::Point(568, 200));
}

TEST_F(ModalPanelViewTest, TheCloseButtonRunsTheCloseActionAndHidingCompletesAfterTheFade) {
    auto window = makeWindow();
    auto panel = ModalPanelView::make(window->bounds(), std::string("Title"));
    window->addSubview(panel);
    panel->showFromPoint(ui::Point(160, 240));
    clock.advance(ModalPanelView::kShowDuration);
    panel->layoutIfNeeded();

    int closes = 0;
    panel->setOnClosePressed([&] { ++closes; });
    testsupport::Finger finger(window);
    finger.tap(panel->closeButton()->center());
    EXPECT_EQ(closes, 1);
    finger.tap(panel->contentView()->convertPointToView(ui::Point(5, 5), window.get()));
    EXPECT_EQ(closes, 1); // the content is no close button

    bool hidden = false;
    panel->hideWithCompletion([&] { hidden = true; });
    clock.advance(ModalPanelView::kHideDuration / 2);
    EXPECT_FALSE(hidden);
    clock.advance(ModalPanelView::kHideDuration);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(panel->alpha(), 0);
}

} // namespace
