#include "External/libraries/HXUI/HXPopoverController/HXPopOverNotificationInfo.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/ViewController.h"
#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gfx::EdgeInsets;
using gfx::Rect;
using gfx::Size;

gfx::Image::Ptr popoverBlank(int w, int h) {
    return gfx::Image::make(gfx::Bitmap::make(w, h));
}

// The default skin's margins on pictures of the default skin's sizes.
void applySkin(HXPopoverContainerView& v) {
    v.setBgArrowDownImage(popoverBlank(78, 45));
    v.setBgArrowDownMargin(EdgeInsets{22, 25, 22, 23});
    v.setBgArrowDownContentMargin(EdgeInsets{10, 10, 26, 11});
    v.setBgArrowUpImage(popoverBlank(82, 57));
    v.setBgArrowUpMargin(EdgeInsets{22, 26, 44, 26});
    v.setBgArrowUpContentMargin(EdgeInsets{25, 10, 12, 10});
    v.setBgArrowLeftImage(popoverBlank(39, 92));
    v.setBgArrowLeftMargin(EdgeInsets{32, 21, 30, 25});
    v.setBgArrowLeftContentMargin(EdgeInsets{17, 26, 17, 14});
    v.setBgArrowRightImage(popoverBlank(48, 90));
    v.setBgArrowRightMargin(EdgeInsets{30, 25, 30, 22});
    v.setBgArrowRightContentMargin(EdgeInsets{17, 14, 17, 26});
}

class HXPopoverTest : public testsupport::InterfaceTest {
protected:
    HXPopoverTest() {
        HXAppearance::resetForTesting();
        HXPopoverController::setupDefaultTheme();
    }
    ~HXPopoverTest() override { HXAppearance::resetForTesting(); }
};

TEST_F(HXPopoverTest, GeometryPicksTheLargestSurfaceClampsAndShortens) {
    using namespace ui;
    struct Case {
        const char* what;
        Size content;
        Rect anchor;
        Rect area;
        unsigned permitted;
        unsigned direction;
        Rect frame;
        Rect arrow;
    };
    const Rect pad(0, 0, 768, 1024), phone(0, 0, 320, 480);
    const Case cases[] = {
        // Left and right measure alike (the right one with the left picture): the tie keeps left,
        // and their wider content margins beat up and down.
        {"all four", {100, 50}, {300, 400, 40, 40}, pad, PopoverArrowDirectionAny, PopoverArrowDirectionLeft,
         {340, 373, 140, 84}, {0, 32, 21, 30}},
        {"right only", {100, 50}, {300, 400, 40, 40}, pad, PopoverArrowDirectionRight, PopoverArrowDirectionRight,
         {160, 373, 140, 84}, {0, 32, 21, 30}},
        {"up beats down", {100, 50}, {300, 400, 40, 40}, pad, PopoverArrowDirectionUp | PopoverArrowDirectionDown,
         PopoverArrowDirectionUp, {259.5, 418, 120, 87}, {44, -22, 32, 22}},
        // At the right edge the bubble moves 40 left and the arrow 40 right.
        {"down, clamped", {100, 50}, {290, 300, 20, 20}, phone, PopoverArrowDirectionDown, PopoverArrowDirectionDown,
         {199, 236, 121, 86}, {85, 64, 31, 22}},
        // Too tall for the room above the anchor: cut at the top, then shortened to end at the anchor.
        {"down, shortened", {100, 200}, {150, 100, 20, 20}, phone, PopoverArrowDirectionDown,
         PopoverArrowDirectionDown, {99, 22, 121, 100}, {45, 78, 31, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HXPopoverContainerView v(c.content, c.anchor, c.area, c.permitted, false, true);
        applySkin(v);
        v.determineGeometryForSize(c.content, c.anchor, c.area, c.permitted);
        EXPECT_EQ(v.arrowDirection(), c.direction);
        EXPECT_EQ(gfx::offset(v.borderRect(), v.offset().x, v.offset().y), c.frame);
        EXPECT_EQ(v.arrowRect(), c.arrow);
    }
    // Nothing permitted: no direction, no rectangles.
    HXPopoverContainerView none(Size{100, 50}, Rect(10, 10, 10, 10), phone, 0, false, true);
    applySkin(none);
    none.determineGeometryForSize(Size{100, 50}, Rect(10, 10, 10, 10), phone, 0);
    EXPECT_EQ(none.arrowDirection(), ui::PopoverArrowDirectionUnknown);
    EXPECT_EQ(none.borderRect(), Rect());
}

class Delegate : public HXPopoverControllerDelegate {
public:
    void popoverControllerDidDismissPopover(HXPopoverController&) override { ++did; }
    void popoverControllerWillDismissPopover(HXPopoverController&) override { ++will; }
    int did = 0, will = 0;
};

std::shared_ptr<ui::ViewController> sized(Size s) {
    auto c = std::make_shared<ui::ViewController>();
    c->setContentSizeForViewInPopover(s);
    return c;
}

TEST_F(HXPopoverTest, DismissalsReportOnceAndTouchesOutsideTheContentFallThrough) {
    auto window = makeWindow();
    int behindTaps = 0;
    auto behind = std::make_shared<ui::Button>(window->bounds());
    behind->addTarget(fnd::TargetAction(behind, fnd::Selector("tap"), std::function<void(ui::Button&, fnd::Object*)>(
                                                                            [&](ui::Button&, fnd::Object*) { ++behindTaps; })),
                      ui::ControlEventTouchUpInside);
    window->addSubview(behind);

    auto popover = HXPopoverController::make(sized(Size{0, 40}));
    EXPECT_EQ(popover->popoverContentSize(), (Size{250, 100})) << "a zero width gives 250 × 100";
    auto delegate = std::make_shared<Delegate>();
    popover->setDelegate(delegate);
    popover->presentPopoverFromRect(Rect(140, 100, 40, 40), window, ui::PopoverArrowDirectionUp, true);
    ASSERT_NE(popover->view(), nullptr);
    EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowDirectionUp);
    EXPECT_NE(popover->view()->slices()[1]->image(), nullptr) << "skin from the default theme";
    clock.advance(HXPopoverController::kFadeDuration);
    EXPECT_TRUE(popover->popoverVisible());

    // The skin's rim outside the content is not the bubble's: that tap reaches the catcher.
    testsupport::Finger finger(window);
    const Rect content = popover->view()->convertRectToView(popover->view()->contentRect(), nullptr);
    finger.tap(gfx::Point(content.midX(), content.midY()));
    EXPECT_EQ(delegate->will, 0);
    finger.tap(gfx::Point(content.midX(), content.minY() - 3));
    EXPECT_EQ(delegate->will, 1);
    EXPECT_EQ(delegate->did, 0);
    clock.advance(HXPopoverController::kFadeDuration);
    EXPECT_EQ(delegate->did, 1);
    EXPECT_EQ(behindTaps, 0);

    // Shown again: the dismiss notice still closes it, at once.
    popover->presentPopoverFromRect(Rect(140, 100, 40, 40), window, ui::PopoverArrowDirectionUp, true);
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverDismissNotification);
    EXPECT_EQ(delegate->did, 2);
    EXPECT_EQ(popover->view(), nullptr);
    popover->dismissPopoverAnimated(true);
    EXPECT_EQ(delegate->did, 2) << "nothing shown, nothing reported";

    // Without a tap catcher, taps outside reach the views below.
    popover->setDoesNotRequireDismiss(true);
    popover->presentPopoverFromRect(Rect(140, 100, 40, 40), window, ui::PopoverArrowDirectionUp, false);
    finger.tap(gfx::Point(10, 470));
    EXPECT_EQ(behindTaps, 1);
    EXPECT_TRUE(popover->popoverVisible());
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(delegate->did, 3);
}

TEST_F(HXPopoverTest, EachUiThemeSkinsTheBubbleLikeTheDefaultSkin) {
    auto window = makeWindow();
    auto shown = [&] {
        auto popover = HXPopoverController::make(sized(Size{200, 120}));
        popover->presentPopoverFromRect(Rect(140, 150, 40, 40), window, ui::PopoverArrowDirectionUp, false);
        return popover;
    };
    auto reference = shown();
    for (const char* id : {"aluminium", "default-iphone"}) {
        SCOPED_TRACE(id);
        HXAppearance::resetForTesting();
        ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(id, "ui"));
        auto themed = shown();
        using Skin = HXPopoverContainerView::Skin;
        const std::pair<const Skin*, const Skin*> pairs[] = {
            {&themed->view()->upSkin(), &reference->view()->upSkin()},
            {&themed->view()->downSkin(), &reference->view()->downSkin()},
            {&themed->view()->leftSkin(), &reference->view()->leftSkin()},
            {&themed->view()->rightSkin(), &reference->view()->rightSkin()}};
        for (const auto& [mine, expected] : pairs) {
            ASSERT_NE(mine->image, nullptr);
            EXPECT_EQ(mine->image->size(), expected->image->size());
            EXPECT_EQ(mine->margin, expected->margin);
            EXPECT_EQ(mine->contentMargin, expected->contentMargin);
        }
        EXPECT_NE(themed->view()->slices()[1]->image(), nullptr);
        EXPECT_EQ(themed->view()->contentRect(), reference->view()->contentRect());
        themed->dismissPopoverAnimated(false);
    }
    reference->dismissPopoverAnimated(false);
    HXThemeManager::resetForTesting();
    HXThemeBundle::resetForTesting();
}

TEST_F(HXPopoverTest, NavigationContentResizesBeforeAPushAndAfterAPopToTheRoot) {
    auto window = makeWindow();
    auto root = sized(Size{250, 100});
    root->setTitle("Folders");
    auto nav = ui::NavigationController::withRootViewController(root);
    auto popover = HXPopoverController::make(nav);
    popover->presentPopoverFromRect(Rect(140, 20, 40, 40), window, ui::PopoverArrowDirectionUp, false);
    EXPECT_EQ(popover->popoverContentSize(), (Size{250, 144})) << "the content under the bar";
    ASSERT_NE(root->navigationItem()->titleView(), nullptr) << "the popover's title label";

    auto second = sized(Size{250, 300});
    nav->pushViewController(second, true);
    EXPECT_EQ(popover->popoverContentSize(), (Size{250, 344})) << "resized as the push starts";
    clock.advance(1);
    nav->popToRootViewControllerAnimated(true);
    EXPECT_EQ(popover->popoverContentSize(), (Size{250, 344})) << "kept while the pop runs";
    clock.advance(1);
    EXPECT_EQ(popover->popoverContentSize(), (Size{250, 144})) << "resized once back at the root";
    popover->dismissPopoverAnimated(false);
}

TEST_F(HXPopoverTest, KeyboardMovesTheBubbleUpAndBackWithOppositeMovements) {
    auto window = makeWindow();
    std::vector<float> moves;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name :
         {kCurrentPopOverMovedDueToKeyboardNotification, kCurrentPopOverRestoredDueToKeyboardNotification})
        center.addObserver(this, name, nullptr, [&](const fnd::Notification& n) {
            moves.push_back(static_cast<const HXPopOverNotificationInfo*>(n.object)->movementY);
        });
    auto popover = HXPopoverController::make(sized(Size{200, 120}));
    popover->presentPopoverFromRect(Rect(140, 150, 40, 40), window, ui::PopoverArrowDirectionUp, false);
    const double y = popover->view()->frame().y();
    ui::Keyboard::show();
    clock.advance(1);
    EXPECT_EQ(popover->view()->frame().maxY(), 264);
    ui::Keyboard::hide();
    clock.advance(1);
    EXPECT_EQ(popover->view()->frame().y(), y);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_LT(moves[0], 0);
    EXPECT_EQ(moves[1], -moves[0]);
    center.removeObserver(this);
    popover->dismissPopoverAnimated(false);
}

} // namespace

namespace {

// A screen that turns every way, with a button that only the portrait layout shows.
class TurningScreen : public ui::ViewController {
public:
    unsigned supportedInterfaceOrientations() const override { return 0x1E; }
    void viewDidLayoutSubviews() override {
        ui::ViewController::viewDidLayoutSubviews();
        const bool portrait = view()->bounds().height() > view()->bounds().width();
        stays->setFrame(Rect(20, 60, 44, 30));
        portraitOnly->setHidden(!portrait);
        portraitOnly->setFrame(Rect(200, 300, 44, 30));
    }
    std::shared_ptr<ui::Button> stays = std::make_shared<ui::Button>(Rect(20, 60, 44, 30));
    std::shared_ptr<ui::Button> portraitOnly = std::make_shared<ui::Button>(Rect(200, 300, 44, 30));
};

} // namespace

TEST_F(HXPopoverTest, ATurnMovesThePopoverWithItsAnchorOrDismissesItWhenTheAnchorWent) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        SCOPED_TRACE(idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone");
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        auto window = makeWindow();
        auto screen = std::make_shared<TurningScreen>();
        window->setRootViewController(screen);
        screen->view()->addSubview(screen->stays);
        screen->view()->addSubview(screen->portraitOnly);
        screen->view()->layoutIfNeeded();

        auto kept = HXPopoverController::make(sized(Size{200, 80}));
        kept->presentPopoverFromView(screen->stays, screen->view(), ui::PopoverArrowDirectionAny, false);
        auto lost = HXPopoverController::make(sized(Size{200, 80}));
        lost->setDoesNotRequireDismiss(true);
        lost->presentPopoverFromView(screen->portraitOnly, screen->view(), ui::PopoverArrowDirectionAny, false);
        ASSERT_TRUE(kept->popoverVisible() && lost->popoverVisible());

        ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::LandscapeLeft);
        ui::ViewController::attemptRotationToDeviceOrientation();
        clock.advance(1);
        ASSERT_EQ(ui::Application::sharedApplication().statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);

        EXPECT_FALSE(lost->popoverVisible()) << "its anchor went with the turn";
        EXPECT_EQ(lost->view(), nullptr);
        ASSERT_TRUE(kept->popoverVisible());
        // Still pointing at its anchor, inside the turned interface.
        const Rect anchor = screen->stays->convertRectToView(screen->stays->bounds(), screen->view().get());
        const Rect bubble = kept->view()->frame();
        const Rect room = screen->view()->bounds();
        EXPECT_TRUE(bubble.minX() >= room.minX() && bubble.maxX() <= room.maxX() && bubble.minY() >= room.minY() &&
                    bubble.maxY() <= room.maxY());
        const double dx = std::max({0.0, anchor.minX() - bubble.maxX(), bubble.minX() - anchor.maxX()});
        const double dy = std::max({0.0, anchor.minY() - bubble.maxY(), bubble.minY() - anchor.maxY()});
        EXPECT_LT(dx + dy, 30) << "next to its anchor";
        kept->dismissPopoverAnimated(false);
    }
}
