#include "External/libraries/HXUI/HXBreakView/HXBreakViewContainerView.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewController.h"
#include "External/libraries/HXUI/UIView+HXUIViewRender.h"

#include "Platform/Foundation/Assert.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using gfx::Point;
using gfx::Rect;

// A screen of coloured rows, a row to open at and a content view to reveal.
class HXBreakViewTest : public testsupport::InterfaceTest {
protected:
    HXBreakViewTest() {
        window_ = makeWindow();
        container_ = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
        container_->setBackgroundColor(gfx::Color::rgb8(243, 245, 247));
        for (int i = 0; i < 10; ++i) {
            auto row = std::make_shared<ui::View>(Rect(0, i * 48, 320, 47));
            row->setBackgroundColor(gfx::Color::rgb8(20 * i, 120, 255 - 20 * i));
            container_->addSubview(row);
            rows_.push_back(row);
        }
        window_->addSubview(container_);
        content_ = std::make_shared<ui::View>(Rect(0, 0, 320, 100));
        content_->setBackgroundColor(gfx::Color::rgb8(35, 165, 140));
    }

    std::shared_ptr<HXBreakViewController> open(int direction, Point at = Point(160, 192)) {
        auto controller = HXBreakViewController::breakView();
        configure(*controller);
        controller->openFolder(content_, at, container_, nullptr, nullptr, [this] { ++completions_; }, direction);
        return controller;
    }

    std::function<void(HXBreakViewController&)> configure = [](HXBreakViewController&) {};
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::View> container_;
    std::vector<std::shared_ptr<ui::View>> rows_;
    std::shared_ptr<ui::View> content_;
    int completions_ = 0;
};

double shownY(const ui::View& view) {
    return view.layer()->presentationLayer()->position().y;
}

TEST_F(HXBreakViewTest, WithoutANotchTheGapIsTheContentAndTheMovingHalfTravelsByIt) {
    struct Case {
        const char* name;
        int direction;
        Rect gap;
        bool upperMoves;
        double travel;
    };
    const Case cases[] = {
        {"downwards", 2, Rect(0, 192, 320, 100), false, 100},
        {"upwards", 1, Rect(0, 92, 320, 100), true, -100},
        {"direction 0 counts as upwards", 0, Rect(0, 92, 320, 100), true, -100},
        {"negative counts as upwards", -3, Rect(0, 92, 320, 100), true, -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions_ = 0;
        auto controller = open(c.direction);
        EXPECT_EQ(controller->direction(), c.direction >= 2 ? c.direction : 1);
        EXPECT_EQ(controller->contentViewContainer()->frame(), c.gap);
        EXPECT_EQ(content_->frame(), Rect(0, 0, 320, 100));
        const auto& moving = c.upperMoves ? controller->top() : controller->bottom();
        const auto& still = c.upperMoves ? controller->bottom() : controller->top();
        // Model values are at the end of the motion at once.
        EXPECT_EQ(controller->top()->frame(), Rect(0, c.upperMoves ? c.travel : 0, 320, 192));
        EXPECT_EQ(controller->bottom()->frame(), Rect(0, c.upperMoves ? 192 : 192 + c.travel, 320, 288));
        EXPECT_DOUBLE_EQ(controller->folderPoint().y, moving->layer()->position().y - c.travel);
        EXPECT_DOUBLE_EQ(shownY(*moving), controller->folderPoint().y) << "the motion starts at the fold";
        clock.advance(0.2);
        const double mid = shownY(*moving) - controller->folderPoint().y;
        EXPECT_GT(std::abs(mid), 20);
        EXPECT_LT(std::abs(mid), 80);
        clock.advance(0.25);
        EXPECT_DOUBLE_EQ(shownY(*moving), controller->folderPoint().y + c.travel);
        EXPECT_DOUBLE_EQ(still->layer()->presentationLayer()->position().y, still->layer()->position().y);
        controller.reset(); // it holds itself while open
        moving->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        clock.advance(0.45);
        EXPECT_EQ(completions_, 1);
        EXPECT_FALSE(content_->superview());
        EXPECT_EQ(container_->subviews().size(), rows_.size()) << "every created view is gone";
    }
}

TEST_F(HXBreakViewTest, ANotchMakesTheGapTwelvePointsTallerOnItsSide) {
    const gfx::Color gap = gfx::Color::rgb8(35, 165, 140);
    configure = [gap](HXBreakViewController& c) {
        c.setShowsNotch(true);
        c.setContentBackgroundColor(gap);
    };
    auto down = open(2, Point(100, 192));
    EXPECT_EQ(down->contentViewContainer()->frame(), Rect(0, 180, 320, 112)) << "12 above the split line";
    EXPECT_EQ(content_->frame(), Rect(0, 12, 320, 100));
    EXPECT_TRUE(down->top()->layer()->mask()) << "the stationary half is cut";
    EXPECT_FALSE(down->bottom()->layer()->mask());
    EXPECT_EQ(content_->backgroundColor(), gfx::Color::clear());
    clock.advance(0.45);
    // The V cut into the upper half's lower edge shows the gap; beside it the row stays.
    auto shown = testsupport::picture(*container_);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shown, 100, 189), {35, 165, 140, 255}, 30));
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shown, 80, 189), {60, 120, 195, 255}, 30));
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shown, 100, 170), {60, 120, 195, 255}, 30));
    down->close();
    clock.advance(0.5);

    auto up = open(1, Point(100, 192));
    EXPECT_EQ(up->contentViewContainer()->frame(), Rect(0, 92, 320, 112)) << "taller at its lower end";
    EXPECT_EQ(content_->frame(), Rect(0, 0, 320, 100));
    EXPECT_TRUE(up->bottom()->layer()->mask());
    clock.advance(0.45);
    shown = testsupport::picture(*container_);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shown, 100, 195), {35, 165, 140, 255}, 30))
        << "the V points up out of the lower half";
    up->close();
    clock.advance(0.5);
    EXPECT_EQ(completions_, 2);
}

TEST_F(HXBreakViewTest, ClosingDuringTheOpeningRunsBackFromWhereTheHalfIs) {
    int opened = 0, closed = 0;
    auto controller = HXBreakViewController::breakView();
    controller->openFolder(
        content_, Point(160, 192), container_,
        [&](const ui::View::Ptr& v, double duration, const gfx::MediaTimingFunction&) {
            EXPECT_EQ(v, content_);
            EXPECT_DOUBLE_EQ(duration, 0.4);
            ++opened;
        },
        [&](const ui::View::Ptr&, double duration, const gfx::MediaTimingFunction&) {
            EXPECT_DOUBLE_EQ(duration, 0.4);
            ++closed;
        },
        [&] { ++completions_; }, 2);
    clock.advance(0.15);
    EXPECT_EQ(opened, 1);
    const double reached = shownY(*controller->bottom());
    ASSERT_GT(reached, controller->folderPoint().y + 1);
    controller->close();
    controller->close(); // a second close changes nothing
    EXPECT_EQ(closed, 1);
    clock.advance(0.01);
    EXPECT_NEAR(shownY(*controller->bottom()), reached, 1) << "no jump to the open position";
    clock.advance(0.2);
    EXPECT_LT(shownY(*controller->bottom()), reached);
    EXPECT_EQ(completions_, 0);
    clock.advance(0.25);
    EXPECT_EQ(completions_, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_DOUBLE_EQ(controller->bottom()->layer()->position().y, controller->folderPoint().y);
    EXPECT_FALSE(controller->isOpen());
}

TEST_F(HXBreakViewTest, TheHighlightStaysLitOnTheStillHalfAndComesBackAfterwards) {
    auto row = rows_[3];
    const Rect former = row->frame();
    configure = [row](HXBreakViewController& c) {
        c.setHighlightView(row);
        c.setShowsNotch(true);
        c.setFilledNotchColor(gfx::Color::rgb8(35, 165, 140));
    };
    auto controller = open(2, Point(160, 192));
    EXPECT_EQ(row->superview(), controller->top()) << "the upper half stays when opening downwards";
    EXPECT_EQ(row->frame(), former) << "the upper half starts at the container's top";
    EXPECT_EQ(row->alpha(), 1);
    ASSERT_TRUE(controller->filledNotchView());
    EXPECT_EQ(controller->filledNotchView()->layer()->presentationLayer()->frame(), Rect(147, 180, 26, 12))
        << "inside the notch";
    EXPECT_EQ(controller->filledNotchView()->frame(), Rect(147, 292, 26, 12)) << "moving with the lower half";
    controller->close();
    clock.advance(0.45);
    EXPECT_EQ(row->superview(), container_);
    EXPECT_EQ(row->frame(), former);
    EXPECT_FALSE(content_->superview());
    EXPECT_FALSE(controller->filledNotchView());
}

TEST_F(HXBreakViewTest, TheHalvesShowTheSnapshotPixelForPixel) {
    auto snapshot = renderToImage(*container_);
    ASSERT_TRUE(snapshot);
    auto controller = open(2, Point(160, 200));
    for (const auto& half : {controller->top(), controller->bottom()}) {
        const auto& piece = half->layer()->contents();
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->size(), half->frame().size);
        const Rect f = half == controller->top() ? Rect(0, 0, 320, 200) : Rect(0, 200, 320, 280);
        for (double y : {0.5, f.height() / 2, f.height() - 0.5})
            for (double x : {0.5, 160.0, 319.5})
                EXPECT_EQ(testsupport::pixelAt(*piece, x, y), testsupport::pixelAt(*snapshot, x, f.y() + y))
                    << x << "," << y;
    }
    controller->close();
    clock.advance(0.5);
}

TEST_F(HXBreakViewTest, MissingViewsAndAFilledNotchUpwardsAreProgrammingErrors) {
    auto controller = HXBreakViewController::breakView();
    EXPECT_THROW(controller->openFolder(nullptr, Point(), container_, nullptr, nullptr, nullptr, 2),
                 fnd::AssertionFailure);
    EXPECT_THROW(controller->openFolder(content_, Point(), nullptr, nullptr, nullptr, nullptr, 2),
                 fnd::AssertionFailure);
    controller->setShowsNotch(true);
    controller->setFilledNotchColor(gfx::Color::black());
    EXPECT_THROW(controller->openFolder(content_, Point(160, 192), container_, nullptr, nullptr, nullptr, 1),
                 fnd::AssertionFailure);
    EXPECT_FALSE(content_->superview()) << "nothing was changed";
    EXPECT_EQ(container_->subviews().size(), rows_.size());
}

TEST_F(HXBreakViewTest, AContainerPatternBecomesTheGapBackground) {
    auto tile = testsupport::solidImage(gfx::Size(4, 4), gfx::Color::rgb8(200, 10, 10));
    HXBreakViewContainerView view;
    view.setBackgroundColorPatternImage(tile);
    ASSERT_TRUE(view.backgroundColor());
    EXPECT_TRUE(fnd::ClassRegistry::shared().classNamed("HXBreakViewContainerView")) << "themes style it by name";
}

} // namespace
