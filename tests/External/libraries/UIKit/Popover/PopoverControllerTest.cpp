#include "External/libraries/UIKit/Popover/PopoverController/PopOverNotificationInfo.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverControllerSourceViewProtocol.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/Keyboard.h"
#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using gfx::Rect;
using gfx::Size;

gfx::Image::Ptr popoverBlank(double w, double h) {
    return gfx::Image::make(gfx::Bitmap::make(int(w), int(h)));
}

// Arrow pictures of known sizes under test names: up and down 20 × 10, left and right 10 × 20.
class PopoverTest : public testsupport::InterfaceTest {
protected:
    PopoverTest() {
        PopoverController::resetForTesting();
        previous_ = gfx::Image::exchangeNamedLookup([this](const std::string& name) -> gfx::Image::Ptr {
            if (name == "t-up" || name == "t-down") return popoverBlank(20, 10);
            if (name == "t-left" || name == "t-right") return popoverBlank(10, 20);
            return previous_ ? previous_(name) : nullptr;
        });
    }
    ~PopoverTest() override {
        gfx::Image::exchangeNamedLookup(previous_);
        PopoverController::resetForTesting();
    }

    // Background margins 10 (sides) and 15 (top, bottom), content margins 7: a content of 200 × 100
    // makes a bubble of 234 × 144.
    static PopoverContainerViewProperties::Ptr skin() {
        auto p = std::make_shared<PopoverContainerViewProperties>();
        p->upArrowImageName = "t-up";
        p->downArrowImageName = "t-down";
        p->leftArrowImageName = "t-left";
        p->rightArrowImageName = "t-right";
        p->leftBgMargin = p->rightBgMargin = 10;
        p->topBgMargin = p->bottomBgMargin = 15;
        p->leftContentMargin = p->rightContentMargin = p->topContentMargin = p->bottomContentMargin = 7;
        p->includeBorder = true;
        return p;
    }

    gfx::Image::NamedLookup previous_;
};

class Delegate : public PopoverControllerDelegate {
public:
    void popoverControllerDidDismissPopover(PopoverController&) override { ++didDismiss; }
    std::optional<bool> popoverControllerShouldDismissPopover(PopoverController&) override { return allow; }
    void popoverControllerWillDismissPopover(PopoverController&) override { ++willDismiss; }
    int didDismiss = 0, willDismiss = 0;
    std::optional<bool> allow;
};

std::shared_ptr<ui::ViewController> contentOfSize(Size size) {
    auto c = std::make_shared<ui::ViewController>();
    c->setContentSizeForViewInPopover(size);
    return c;
}

TEST_F(PopoverTest, ArrowDirectionSlidingAndFallbackFollowTheVisibleSurface) {
    const Rect display(0, 0, 320, 480);
    struct Case {
        const char* what;
        Rect anchor;
        unsigned permitted;
        unsigned direction;
        Rect frame;
        Rect arrow;
    };
    using namespace ui;
    const Case cases[] = {
        // Centred under the anchor, arrow in the middle of the top edge.
        {"up, centred", {150, 100, 20, 20}, PopoverArrowDirectionUp, PopoverArrowDirectionUp,
         {43, 115, 234, 144}, {107, 5, 20, 10}},
        // Near the right edge: the bubble slides left by 67 and the arrow right by as much.
        {"down, slid left", {260, 400, 20, 20}, PopoverArrowDirectionDown, PopoverArrowDirectionDown,
         {86, 261, 234, 144}, {174, 129, 20, 10}},
        // Room only above the anchor: down shows more of the bubble.
        {"down beats up", {150, 440, 20, 20}, PopoverArrowDirectionUp | PopoverArrowDirectionDown,
         PopoverArrowDirectionDown, {43, 301, 234, 144}, {107, 129, 20, 10}},
        // Both fully visible: the tie keeps the earlier direction.
        {"tie keeps up", {150, 230, 20, 20}, PopoverArrowDirectionUp | PopoverArrowDirectionDown,
         PopoverArrowDirectionUp, {43, 245, 234, 144}, {107, 5, 20, 10}},
        // The arrow would leave the straight edge: up is only a fallback, right wins.
        {"fallback loses", {310, 100, 10, 10}, PopoverArrowDirectionUp | PopoverArrowDirectionRight,
         PopoverArrowDirectionRight, {76, 33, 234, 144}, {224, 62, 10, 20}},
        // With nothing better the fallback is used.
        {"fallback used", {310, 100, 10, 10}, PopoverArrowDirectionUp, PopoverArrowDirectionUp,
         {86, 105, 239, 144}, {219, 5, 20, 10}},
        // Near the top: the bubble slides down to 0 and the arrow up by as much.
        {"right, clamped", {300, 5, 10, 10}, PopoverArrowDirectionRight, PopoverArrowDirectionRight,
         {66, 0, 234, 144}, {224, 0, 10, 20}},
        {"left", {0, 200, 10, 10}, PopoverArrowDirectionLeft, PopoverArrowDirectionLeft,
         {10, 133, 234, 144}, {0, 62, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = PopoverContainerView::make(Size{200, 100}, c.anchor, display, c.permitted, skin());
        EXPECT_EQ(v->arrowDirection(), c.direction);
        EXPECT_EQ(v->frame(), c.frame);
        EXPECT_EQ(v->arrowRect(), c.arrow);
        if (c.direction == PopoverArrowDirectionUp || c.direction == PopoverArrowDirectionDown) {
            // Wherever the bubble slid, the arrow still points at the anchor's centre (or as
            // near as the bubble allows).
            if (std::string(c.what) != "fallback used") {
                EXPECT_DOUBLE_EQ(v->frame().x() + v->arrowRect().midX(), c.anchor.midX());
            }
        }
    }
}

TEST_F(PopoverTest, ContentRectangleFollowsAnOverhangingArrowAndShiftsTheBorderOnce) {
    // The fallback case above: the up arrow at x 219..239 overhangs the content's right edge (217).
    auto v = PopoverContainerView::make(Size{200, 100}, Rect(310, 100, 10, 10), Rect(0, 0, 320, 480),
                                        ui::PopoverArrowDirectionUp, skin());
    EXPECT_EQ(v->contentRect(), Rect(44, 22, 200, 100));
    v->layoutIfNeeded();
    const Rect border = v->borderImageView()->frame();
    EXPECT_EQ(border, Rect(27, 0, 234, 144));
    for (int i = 0; i < 3; ++i) {
        (void)v->contentRect();
        v->setNeedsLayout();
        v->layoutIfNeeded();
    }
    EXPECT_EQ(v->borderImageView()->frame(), border);
    // A down arrow drops the content 2 points; a zero-width anchor fills the display area.
    auto down = PopoverContainerView::make(Size{200, 100}, Rect(150, 440, 20, 20), Rect(0, 0, 320, 480),
                                           ui::PopoverArrowDirectionDown, skin());
    EXPECT_EQ(down->contentRect(), Rect(17, 24, 200, 100));
    auto plain = PopoverContainerView::make(Size{200, 100}, Rect(), Rect(10, 20, 300, 200), 0, skin());
    EXPECT_EQ(plain->frame(), Rect(10, 20, 300, 200));
    EXPECT_TRUE(plain->arrowImageView()->isHidden());
}

TEST_F(PopoverTest, DefaultSkinDependsOnTheContentHeight) {
    struct Case {
        double height;
        const char* image;
        float side, topBottom;
        int capW, capH;
    };
    const Case cases[] = {{50, "popover-bg-small.png", 10, 15, 37, 42}, {59.5, "popover-bg-small.png", 10, 15, 37, 42},
                          {60, "popover-bg.png", 20, 28, 75, 84}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto popover = PopoverController::make(contentOfSize(Size{200, c.height}));
        auto p = popover->defaultContainerViewProperties();
        EXPECT_EQ(p->bgImageName, c.image);
        EXPECT_EQ(p->leftBgMargin, c.side);
        EXPECT_EQ(p->rightBgMargin, c.side);
        EXPECT_EQ(p->topBgMargin, c.topBottom);
        EXPECT_EQ(p->bottomBgMargin, c.topBottom);
        EXPECT_EQ(p->leftBgCapSize, c.capW);
        EXPECT_EQ(p->topBgCapSize, c.capH);
        EXPECT_EQ(p->topContentMargin, 7);
        EXPECT_EQ(p->downArrowImageName, "popover-arrow-down.png");
        EXPECT_TRUE(p->includeBorder);
        EXPECT_TRUE(p->clipsToBounds);
    }
    EXPECT_EQ(PopoverController::make(contentOfSize(Size{0, 300}))->popoverContentSize(), (Size{250, 100}));
}

TEST_F(PopoverTest, EveryDismissalPathReportsOnceAndLetsTheDelegateGo) {
    auto window = makeWindow();
    auto content = contentOfSize(Size{200, 100});
    auto popover = PopoverController::make(content);
    popover->setContainerViewProperties(skin());
    std::weak_ptr<PopoverController> weakPopover = popover;

    std::vector<std::string> posted;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {kCurrentPopOverDidAppearNotification, kCurrentPopOverDidDisappearNotification})
        center.addObserver(this, name, popover.get(), [&](const fnd::Notification& n) { posted.push_back(n.name); });

    auto delegate = std::make_shared<Delegate>();
    std::weak_ptr<Delegate> weakDelegate = delegate;
    popover->setDelegate(delegate);
    popover->presentPopoverFromRect(Rect(150, 100, 20, 20), window, ui::PopoverArrowDirectionUp, true);
    EXPECT_EQ(posted, std::vector<std::string>{kCurrentPopOverDidAppearNotification});
    EXPECT_TRUE(PopoverController::popOverIsVisible());
    EXPECT_FALSE(popover->popoverVisible());
    EXPECT_EQ(content->appearance(), ui::ViewController::Appearance::Appearing);
    clock.advance(PopoverController::kFadeDuration);
    EXPECT_TRUE(popover->popoverVisible());
    EXPECT_EQ(content->appearance(), ui::ViewController::Appearance::Appeared);
    EXPECT_EQ(popover->view()->alpha(), 1);

    // A tap on the content stays inside; a tap outside is refused by the delegate.
    testsupport::Finger finger(window);
    delegate->allow = false;
    finger.tap(popover->view()->convertPointToView(popover->view()->contentRect().origin, nullptr));
    finger.tap(gfx::Point(10, 400));
    EXPECT_EQ(delegate->willDismiss, 0);
    delegate->allow = true;
    finger.tap(gfx::Point(10, 400));
    EXPECT_EQ(delegate->willDismiss, 1);
    EXPECT_EQ(posted.back(), kCurrentPopOverDidDisappearNotification) << "posted before the fade ends";
    EXPECT_FALSE(PopoverController::popOverIsVisible());
    popover->dismissPopoverAnimated(true); // a second request while fading does nothing
    clock.advance(PopoverController::kFadeDuration / 2);
    EXPECT_EQ(delegate->didDismiss, 0);
    clock.advance(PopoverController::kFadeDuration / 2);
    EXPECT_EQ(delegate->didDismiss, 1);
    EXPECT_EQ(delegate->willDismiss, 1);
    EXPECT_EQ(popover->view(), nullptr);
    EXPECT_EQ(window->subviews().size(), 0u) << "bubble and dismiss button gone";
    EXPECT_EQ(content->appearance(), ui::ViewController::Appearance::Disappeared);
    EXPECT_EQ(popover->delegate(), nullptr) << "the delegate is let go once told";
    delegate.reset();
    EXPECT_TRUE(weakDelegate.expired());

    // The close notification fades out; a new presentation while fading ends the old one first.
    auto second = std::make_shared<Delegate>();
    popover->setDelegate(second);
    popover->presentPopoverFromRect(Rect(150, 100, 20, 20), window, ui::PopoverArrowDirectionUp, false);
    EXPECT_TRUE(popover->popoverVisible());
    center.post(kCurrentPopOverCloseNotification);
    EXPECT_TRUE(popover->dismissing());
    popover->presentPopoverFromRect(Rect(150, 100, 20, 20), window, ui::PopoverArrowDirectionUp, false);
    EXPECT_EQ(second->didDismiss, 1);
    clock.advance(1);
    EXPECT_EQ(second->didDismiss, 1);
    EXPECT_TRUE(popover->popoverVisible()) << "the old fade's end leaves the new bubble alone";
    EXPECT_EQ(PopoverController::shownCountForTesting(), 1);
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(PopoverController::shownCountForTesting(), 0);
    EXPECT_EQ(second->didDismiss, 1) << "the delegate was let go after its report";

    // Nothing shown: a dismissal does not leave the popover stuck as dismissing.
    popover->dismissPopoverAnimated(true);
    EXPECT_FALSE(popover->dismissing());
    center.removeObserver(this);
    popover.reset();
    EXPECT_TRUE(weakPopover.expired()) << "a hidden popover keeps nothing alive";
}

class SourceView : public ui::View, public PopoverControllerSourceViewProtocol {
public:
    using View::View;
    gfx::Rect popOverRect() const override { return Rect(5, 0, 10, 10); }
};

TEST_F(PopoverTest, PresentingFromAViewPointsAtItsRectAndNeedsBothViews) {
    auto window = makeWindow();
    auto popover = PopoverController::make(contentOfSize(Size{200, 100}));
    popover->setContainerViewProperties(skin());
    auto source = std::make_shared<SourceView>(Rect(100, 300, 40, 40));
    window->addSubview(source);
    popover->presentPopoverFromView(source, window, ui::PopoverArrowDirectionDown, false);
    ASSERT_NE(popover->view(), nullptr);
    EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowDirectionDown);
    EXPECT_DOUBLE_EQ(popover->view()->frame().x() + popover->view()->arrowRect().midX(), 110);
    popover->dismissPopoverAnimated(false);

    try {
        popover->presentPopoverFromView(nullptr, window, ui::PopoverArrowDirectionDown, false);
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "fromView is nil");
    }
    try {
        popover->presentPopoverFromView(source, nullptr, ui::PopoverArrowDirectionDown, false);
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "inView is nil");
    }
    EXPECT_EQ(popover->view(), nullptr);
}

TEST_F(PopoverTest, KeyboardOverTheContentMovesTheBubbleAndBack) {
    auto window = makeWindow();
    std::vector<std::pair<std::string, float>> moves;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name :
         {kCurrentPopOverMovedDueToKeyboardNotification, kCurrentPopOverRestoredDueToKeyboardNotification})
        center.addObserver(this, name, nullptr, [&](const fnd::Notification& n) {
            auto* info = static_cast<const PopOverNotificationInfo*>(n.object);
            moves.emplace_back(n.name, info->movementY);
            EXPECT_EQ(info->tag, 7);
        });

    struct Case {
        Rect anchor;
        std::vector<std::pair<std::string, float>> expected;
    };
    // The keyboard covers y 264..480 of the phone; a bubble below an anchor at 180..200 spans
    // 195..339, its content 217..317 (295 without the bottom margins), so it moves up by 75 until
    // its bottom meets the keyboard.
    const Case cases[] = {
        {Rect(150, 180, 20, 20),
         {{kCurrentPopOverMovedDueToKeyboardNotification, -75.f},
          {kCurrentPopOverRestoredDueToKeyboardNotification, 75.f}}},
        {Rect(150, 20, 20, 20), {{kCurrentPopOverRestoredDueToKeyboardNotification, 0.f}}},
    };
    for (const Case& c : cases) {
        moves.clear();
        auto popover = PopoverController::make(contentOfSize(Size{200, 100}));
        popover->setContainerViewProperties(skin());
        popover->setTag(7);
        popover->presentPopoverFromRect(c.anchor, window, ui::PopoverArrowDirectionUp, false);
        const double y = popover->view()->frame().y();
        ui::Keyboard::show();
        clock.advance(1);
        if (c.expected.size() == 2) {
            EXPECT_EQ(popover->view()->frame().maxY(), 264);
        }
        ui::Keyboard::hide();
        clock.advance(1);
        EXPECT_EQ(popover->view()->frame().y(), y);
        EXPECT_EQ(moves, c.expected);
        popover->dismissPopoverAnimated(false);
    }
    center.removeObserver(this);
}

} // namespace
