#include "External/libraries/UIKit/Popover/PopoverController/PopoverActionsViewController.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/NavigationController.h"
#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using gfx::Rect;
using gfx::Size;

gfx::Image::Ptr blank(double w, double h) {
    return gfx::Image::make(gfx::Bitmap::make(int(w), int(h)));
}

// Something the actions are aimed at.
class Receiver : public fnd::Object {
public:
    void jump(PopoverAction* action) {
        ASSERT_NE(action, nullptr);
        received.push_back(std::any_cast<int>(action->userInfo()));
    }
    std::vector<int> received;
};

class PopoverActionsTest : public testsupport::InterfaceTest {
protected:
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();

    PopoverAction::Ptr action(int seconds, bool dismiss = false) {
        return PopoverAction::actionWithImage(
            blank(30, 30), fnd::TargetAction(receiver, fnd::Selector("jump:"), &Receiver::jump), seconds, dismiss);
    }

    // The time-jump menu: a row of four 49 × 43 picture buttons under a hidden navigation bar.
    std::shared_ptr<PopoverActionsViewController> jumpMenu(std::shared_ptr<ui::NavigationController>& nav) {
        auto menu = std::make_shared<PopoverActionsViewController>();
        menu->setAlignment(1);
        menu->setButtonImage(nullptr);
        menu->setButtonWidth(49);
        menu->setButtonHeight(43);
        menu->setButtonPaddingX(10);
        menu->setButtonPaddingY(0);
        menu->setSeperatorImage(blank(1, 43));
        menu->setActions({action(-60), action(-30), action(30), action(60)});
        nav = ui::NavigationController::withRootViewController(menu);
        nav->setNavigationBarHidden(true);
        return menu;
    }
};

TEST_F(PopoverActionsTest, RowAndColumnSizeThemselvesFromTheButtonMetrics) {
    std::shared_ptr<ui::NavigationController> nav;
    auto menu = jumpMenu(nav);
    menu->view();
    EXPECT_EQ(menu->displaySize(), (Size{276, 43}));
    EXPECT_EQ(menu->contentSizeForViewInPopover(), (Size{276, 43}));
    std::vector<double> buttons, separators;
    for (auto& b : menu->buttons()) {
        buttons.push_back(b->frame().x());
        EXPECT_EQ(b->frame().size, (Size{49, 43}));
    }
    for (auto& s : menu->separators()) separators.push_back(s->frame().x());
    EXPECT_EQ(buttons, (std::vector<double>{10, 79, 148, 217}));
    EXPECT_EQ(separators, (std::vector<double>{69, 138, 207, 276}));

    // A column of three with the initial metrics on the phone: 3 × 34 + 3 × 8 + 1 high, 16 more
    // when a navigation bar counts as shown (or there is no navigation controller).
    for (bool barHidden : {true, false}) {
        auto column = std::make_shared<PopoverActionsViewController>();
        column->setActions({action(1), action(2), action(3)});
        auto columnNav = ui::NavigationController::withRootViewController(column);
        columnNav->setNavigationBarHidden(barHidden);
        column->view();
        EXPECT_EQ(column->displaySize(), (Size{250, barHidden ? 127.0 : 143.0}));
        ASSERT_EQ(column->buttons().size(), 3u);
        EXPECT_EQ(column->buttons()[0]->frame().width(), 250);
        // Slots of 127 / 3 each, the button centred in its slot (rounded outwards).
        EXPECT_EQ(column->buttons()[1]->frame(), gfx::integral(Rect(0, (barHidden ? 0 : 8) + 127 / 3.0 * 1.5 - 17, 250, 34)));
    }
    auto loose = std::make_shared<PopoverActionsViewController>();
    loose->setActions({action(1), action(2), action(3)});
    loose->view();
    EXPECT_EQ(loose->displaySize(), (Size{250, 143}));
    auto empty = std::make_shared<PopoverActionsViewController>();
    empty->setAlignment(1);
    EXPECT_EQ(empty->view()->frame().size, (Size{0, 66})) << "no actions, no division by zero";
}

TEST_F(PopoverActionsTest, ButtonsCallTheirTargetAndCloseThePopoverOnlyWhenAsked) {
    auto window = makeWindow();
    std::shared_ptr<ui::NavigationController> nav;
    auto menu = jumpMenu(nav);
    menu->setActions({action(-60), action(-30), action(30), action(60, true)});
    auto popover = PopoverController::make(nav);
    menu->setPopoverController(popover);
    EXPECT_EQ(popover->popoverContentSize(), (Size{276, 43}));
    popover->presentPopoverFromRect(Rect(140, 420, 40, 40), window, ui::PopoverArrowDirectionDown, false);
    ASSERT_TRUE(popover->popoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowDirectionDown);

    testsupport::Finger finger(window);
    auto tapButton = [&](std::size_t i) {
        auto b = menu->buttons()[i];
        finger.tap(b->convertPointToView(gfx::Point(b->bounds().midX(), b->bounds().midY()), nullptr));
    };
    tapButton(1);
    tapButton(2);
    EXPECT_EQ(receiver->received, (std::vector<int>{-30, 30}));
    EXPECT_TRUE(popover->popoverVisible()) << "jumps leave the menu open";
    tapButton(3);
    EXPECT_EQ(receiver->received.back(), 60);
    EXPECT_TRUE(popover->dismissing());
    clock.advance(PopoverController::kFadeDuration);
    EXPECT_FALSE(popover->popoverVisible());
}

TEST_F(PopoverActionsTest, TitlesAreLocalisedAndUseTheFontManagerOnlyWhenPresent) {
    auto menu = std::make_shared<PopoverActionsViewController>();
    menu->setActions({PopoverAction::actionWithTitle(
        "No Such Key In Any Table", fnd::TargetAction(receiver, fnd::Selector("jump:"), &Receiver::jump), 0)});
    menu->view();
    ASSERT_EQ(menu->buttons().size(), 1u);
    auto button = menu->buttons()[0];
    std::shared_ptr<ui::Label> title;
    for (auto& v : button->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l != button->titleLabel()) title = l;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "No Such Key In Any Table");
    if (!PopoverActionsViewController::titleFontStyler()) {
        // Without the font manager: the bold system font over the whole button.
        EXPECT_EQ(title->font()->pointSize(), 13);
        EXPECT_TRUE(title->font()->isBold());
        EXPECT_EQ(title->frame(), button->bounds());
    } else {
        EXPECT_EQ(title->frame(), Rect(0, 0, button->bounds().width() - 10, button->bounds().height() - 5));
    }
    // A given button font wins, with the inset label; the label inset moves it.
    auto fonted = std::make_shared<PopoverActionsViewController>();
    fonted->setButtonFont(gfx::Font::systemFont(11));
    fonted->setButtonLabelInset(gfx::EdgeInsets{3, 4, 0, 0});
    fonted->setActions(menu->actions());
    fonted->view();
    for (auto& v : fonted->buttons()[0]->subviews()) {
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l != fonted->buttons()[0]->titleLabel()) {
            const Rect b = fonted->buttons()[0]->bounds();
            EXPECT_EQ(l->frame(), Rect(4, 3, b.width() - 10, b.height() - 5));
        }
    }

    // A missing navigation-bar font keeps the bold system font of 22.
    menu->setNavBarTitleFont(gfx::Font::named("NoSuchFace-Bold", 22));
    ASSERT_NE(menu->navBarTitleFont(), nullptr);
    EXPECT_EQ(menu->navBarTitleFont()->pointSize(), 22);
}

} // namespace
