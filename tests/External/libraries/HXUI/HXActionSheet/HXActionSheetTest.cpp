#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonCancel.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetIcon.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutButtons.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutIcons.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetPanel.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "Platform/Graphics/Bitmap.h"
#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using gfx::Rect;
using gfx::Size;

gfx::Image::Ptr blank(int w, int h) {
    return gfx::Image::make(gfx::Bitmap::make(w, h));
}

class Recorder : public HXActionSheetDelegate {
public:
    void hxActionSheetClickedButtonAtIndex(HXActionSheet&, int index) override { clicked.push_back(index); }
    std::optional<bool> hxActionSheetCancel(HXActionSheet&) override {
        if (!handlesCancel) return std::nullopt;
        ++cancels;
        return true;
    }
    void hxActionSheetDidDismissWithButtonIndex(HXActionSheet&, int index) override { dismissed.push_back(index); }
    std::vector<int> clicked, dismissed;
    bool handlesCancel = false;
    int cancels = 0;
};

class HXActionSheetTest : public testsupport::InterfaceTest {
protected:
    HXActionSheetTest() {
        HXAppearance::resetForTesting();
        HXPopoverController::setupDefaultTheme();
    }
    ~HXActionSheetTest() override { HXAppearance::resetForTesting(); }

    std::vector<HXActionSheetItem::Ptr> items(int* ran = nullptr, bool dismiss = true) {
        auto run = [ran] {
            if (ran) ++*ran;
        };
        return {HXActionSheetItem::actionWithTitle("Move", nullptr, 0, dismiss, run),
                HXActionSheetItem::actionWithTitle("Delete", nullptr, 2, dismiss, run),
                HXActionSheetItem::actionWithCancel()};
    }
    void tap(const std::shared_ptr<ui::Window>& window, const std::shared_ptr<ui::View>& v) {
        testsupport::Finger(window).tap(v->convertPointToView(gfx::Point(v->bounds().midX(), v->bounds().midY()), nullptr));
    }
};

TEST_F(HXActionSheetTest, ButtonColumnPlacesTheCancelSeparatorBetweenPaddings) {
    auto layout = std::make_shared<HXActionSheetLayoutButtons>();
    layout->setButtonPadding(Size{20, 10});
    layout->createButtonsFromItems(items(), true);
    layout->setSize(Size{320, 0});
    const float h = layout->layout();
    ASSERT_EQ(layout->buttons().size(), 3u);
    // Buttons 44 high (their pictures): y advances by 44 + 10 per button.
    EXPECT_EQ(layout->buttons()[0]->frame(), Rect(20, 5, 280, 44));
    EXPECT_EQ(layout->buttons()[1]->frame(), Rect(20, 59, 280, 44));
    ASSERT_EQ(layout->spacers().size(), 1u);
    EXPECT_EQ(layout->spacers()[0]->frame(), Rect(0, 108 + 10, 320, 2)) << "y + py";
    EXPECT_EQ(layout->buttons()[2]->frame().y(), 108 + 25) << "y + 2.5 py";
    EXPECT_EQ(h, 108 + 20 + 44 + 10);
    // Laying out again keeps one separator; without a cancel item there is none.
    layout->layout();
    EXPECT_EQ(layout->spacers().size(), 1u);
    layout->createButtonsFromItems(items(), false);
    layout->layout();
    EXPECT_TRUE(layout->spacers().empty());

    // A button whose pictures are all missing is 0 high.
    auto bare = std::make_shared<HXActionSheetLayoutButtons>();
    bare->createButtonsFromItems({HXActionSheetItem::actionWithTitle("Plain", [] {})}, true);
    std::static_pointer_cast<ui::Button>(bare->buttons()[0])->setBackgroundImage(nullptr, ui::ControlStateNormal);
    bare->setSize(Size{320, 0});
    bare->layout();
    EXPECT_EQ(bare->buttons()[0]->frame().height(), 0);
}

TEST_F(HXActionSheetTest, IconGridColumnsRowsAndOuterShift) {
    struct Case {
        int icons;
        double width;
        double column;
        int rows;
    };
    const Case cases[] = {{6, 320, 106, 2}, {4, 424, 106, 1}, {4, 250, 125, 2}, {1, 320, 320, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icons * 1000 + int(c.width));
        std::vector<HXActionSheetItem::Ptr> list;
        for (int i = 0; i < c.icons; ++i)
            list.push_back(HXActionSheetItem::actionWithTitle("Icon", blank(58, 58), [] {}));
        list.push_back(HXActionSheetItem::actionWithCancel());
        auto layout = std::make_shared<HXActionSheetLayoutIcons>();
        layout->setButtonPadding(Size{20, 10});
        layout->createButtonsFromItems(list, true);
        layout->setSize(Size{c.width, 0});
        const float h = layout->layout();
        EXPECT_EQ(h, c.rows * 106 + 20 + 44 + 10);
        // An eighth of the room beside the picture: in for the first column, out of the way for
        // the last (x + 2c reaching the width), none for a column that is both.
        const double b = (c.column - 58) / 8;
        auto shift = [&](double x) {
            const bool first = x == 0, last = x + 2 * c.column >= c.width;
            return first == last ? 0.0 : (first ? b : -b);
        };
        const int perRow = int(c.width / c.column);
        for (int col = 0; col < std::min(perRow, c.icons); ++col) {
            const double x = col * c.column;
            EXPECT_EQ(layout->buttons()[std::size_t(col)]->center(),
                      gfx::Point(std::round(x + c.column / 2 + shift(x)), 53));
        }
        EXPECT_EQ(layout->buttons().back()->frame().y(), c.rows * 106 + 25) << "cancel below the grid";
    }
}

TEST_F(HXActionSheetTest, BottomPanelReportsEachPathOnceAndBalancesTheInteractionCounter) {
    auto window = makeWindow();
    auto& app = ui::Application::sharedApplication();
    struct Case {
        const char* what;
        int expected;
    };
    const Case cases[] = {{"item", 0}, {"background", 2}, {"notice", 2}, {"cancel item", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ran = 0;
        auto recorder = std::make_shared<Recorder>();
        std::vector<int> handled;
        auto sheet = HXActionSheet::make("Choose", recorder, items(&ran));
        sheet->setDidDismissBlock([&](int i) { handled.push_back(i); });
        sheet->showInView(window);
        EXPECT_EQ(app.ignoringInteractionEventsCount(), 1) << "touches held while the panel slides";
        clock.advance(HXActionSheetPanel::kShowDuration);
        EXPECT_EQ(app.ignoringInteractionEventsCount(), 0);
        const auto& buttons = sheet->contentView()->layoutView()->buttons();
        if (std::string(c.what) == "item") tap(window, buttons[0]);
        if (std::string(c.what) == "cancel item") tap(window, buttons[2]);
        if (std::string(c.what) == "background") testsupport::Finger(window).tap(gfx::Point(160, 20));
        if (std::string(c.what) == "notice")
            fnd::NotificationCenter::defaultCenter().post(kHXActionSheetDismissNotification);
        clock.advance(1);
        fnd::NotificationCenter::defaultCenter().post(kHXActionSheetDismissNotification);
        clock.advance(1);
        EXPECT_EQ(recorder->dismissed, std::vector<int>{c.expected});
        EXPECT_EQ(handled, std::vector<int>{c.expected});
        EXPECT_EQ(ran, std::string(c.what) == "item" ? 1 : 0);
        EXPECT_EQ(sheet->superview(), nullptr);
        EXPECT_EQ(app.ignoringInteractionEventsCount(), 0);
    }

    // Closed while still sliding in: the interrupted slide gives its hold back too.
    auto sheet = HXActionSheet::make("Choose", std::shared_ptr<HXActionSheetDelegate>(), items());
    sheet->showInView(window);
    clock.advance(0.1);
    sheet->dismissWithClickedButtonIndex(1, true);
    clock.advance(1);
    EXPECT_EQ(app.ignoringInteractionEventsCount(), 0);
    EXPECT_TRUE(sheet->isDismissed());
}

TEST_F(HXActionSheetTest, TheBottomPanelCoversItsHostAndKeepsToItsBottomEdgeAsTheHostTurns) {
    // Shown upright or sideways, then the host turned and turned back: the sheet covers the host,
    // the panel's Cancel lies inside it on the bottom edge, and a tap on the dimmed ground near
    // the top closes the sheet as cancelled.
    auto window = makeWindow();
    struct Case {
        Size shown;
        std::vector<Size> turns;
    } cases[] = {{{320, 480}, {{480, 320}, {320, 480}}}, {{480, 320}, {{320, 480}, {480, 320}}},
                 {{320, 480}, {{480, 300}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown.width << " x " << c.shown.height << ", turned "
                                        << c.turns.size() << " times");
        auto host = std::make_shared<ui::View>(Rect(gfx::Point{}, c.shown));
        window->addSubview(host);
        auto recorder = std::make_shared<Recorder>();
        auto sheet = HXActionSheet::make("Choose", recorder, items());
        sheet->showInView(host);
        clock.advance(HXActionSheetPanel::kShowDuration);
        const auto cancel = sheet->contentView()->layoutView()->buttons().at(2);
        for (const Size& size : c.turns) {
            host->setFrame(Rect(gfx::Point{}, size));
            window->layoutIfNeeded();
            EXPECT_EQ(sheet->frame(), host->bounds());
            const Rect panel = sheet->contentView()->frame();
            EXPECT_DOUBLE_EQ(panel.maxY(), size.height) << "the panel on the bottom edge";
            EXPECT_DOUBLE_EQ(panel.width(), size.width);
            const Rect button = cancel->convertRectToView(cancel->bounds(), host.get());
            EXPECT_GE(button.minY(), 0);
            EXPECT_LE(button.maxY(), size.height) << "Cancel inside the host";
        }
        testsupport::Finger(window).tap(host->convertPointToView(gfx::Point(20, 10), nullptr));
        clock.advance(1);
        EXPECT_EQ(recorder->dismissed, std::vector<int>{2}) << "the dimmed ground closes the sheet";
        EXPECT_EQ(sheet->superview(), nullptr);
        host->removeFromSuperview();
    }
}

TEST_F(HXActionSheetTest, CancelDelegateAndNonDismissingItemsKeepTheSheetOpen) {
    auto window = makeWindow();
    auto recorder = std::make_shared<Recorder>();
    recorder->handlesCancel = true;
    int ran = 0;
    auto sheet = HXActionSheet::make("Choose", recorder, items(&ran, false));
    sheet->showInView(window, 0, false);
    const auto& buttons = sheet->contentView()->layoutView()->buttons();
    tap(window, buttons[0]);
    tap(window, buttons[2]);
    clock.advance(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_EQ(recorder->clicked, (std::vector<int>{0, 2}));
    EXPECT_TRUE(recorder->dismissed.empty());
    EXPECT_NE(sheet->superview(), nullptr);

    // An item with both an action and a handler runs only the action.
    struct Target : fnd::Object {
        void go(HXActionSheetItem*) { ++went; }
        int went = 0;
    };
    auto target = std::make_shared<Target>();
    int handler = 0;
    auto both = HXActionSheetItem::actionWithTitle("Both", nullptr,
                                                   fnd::TargetAction(target, fnd::Selector("go:"), &Target::go), {}, 0,
                                                   true);
    both->setBlock([&] { ++handler; });
    auto second = HXActionSheet::make("Two", recorder, {both});
    second->showInView(window, 0, false);
    tap(window, second->contentView()->layoutView()->buttons()[0]);
    clock.advance(1);
    EXPECT_EQ(target->went, 1);
    EXPECT_EQ(handler, 0);
    EXPECT_EQ(recorder->dismissed, std::vector<int>{0});
    sheet->dismissWithClickedButtonIndex(-1, false);
}

TEST_F(HXActionSheetTest, PopoverFormReportsTheItemOrMinusOneOnce) {
    auto window = makeWindow();
    for (bool byItem : {true, false}) {
        SCOPED_TRACE(byItem);
        auto recorder = std::make_shared<Recorder>();
        auto sheet = HXActionSheet::make("Choose", recorder, items());
        std::weak_ptr<HXActionSheet> weak = sheet;
        sheet->showFromRect(Rect(140, 100, 40, 40), window, false);
        ASSERT_NE(sheet->currentPopover(), nullptr);
        clock.advance(1);
        // The popover content has no cancel button: a tap outside cancels.
        EXPECT_EQ(sheet->contentView()->layoutView()->buttons().size(), 2u);
        if (byItem)
            tap(window, sheet->contentView()->layoutView()->buttons()[1]);
        else
            testsupport::Finger(window).tap(gfx::Point(10, 470));
        clock.advance(1);
        EXPECT_EQ(recorder->dismissed, std::vector<int>{byItem ? 1 : -1});
        EXPECT_EQ(sheet->currentPopover(), nullptr);
        sheet.reset();
        EXPECT_TRUE(weak.expired()) << "the popover let the sheet go";
    }

    // With a navigation controller no item closes the sheet and the title goes on the bar.
    auto recorder = std::make_shared<Recorder>();
    auto nav = ui::NavigationController::withRootViewController(std::make_shared<ui::ViewController>());
    auto sheet = HXActionSheet::make("Share to", recorder, items());
    sheet->showFromRect(Rect(140, 100, 40, 40), window, false, nav);
    clock.advance(1);
    EXPECT_EQ(nav->topViewController()->title(), "Share to");
    EXPECT_TRUE(sheet->contentView()->titleLabel()->isHidden());
    tap(window, sheet->contentView()->layoutView()->buttons()[0]);
    clock.advance(1);
    EXPECT_TRUE(recorder->dismissed.empty());
    sheet->dismissAnimated(false);
    EXPECT_EQ(recorder->dismissed, std::vector<int>{-1});
}

TEST_F(HXActionSheetTest, APopoverColumnOfThreeMakesRoomForTheNavigationBar) {
    auto window = makeWindow();
    auto three = [] {
        std::vector<HXActionSheetItem::Ptr> list;
        for (const char* title : {"Copy", "Move", "Rename"})
            list.push_back(HXActionSheetItem::actionWithTitle(title, nullptr, 0, true, [] {}));
        return list;
    };
    // Three 44-point buttons, each with 10 points of padding, make a column 162 high; the title
    // adds 35 above it, the navigation bar 44 (the title then goes on the bar).
    struct Case {
        bool navigation;
        Size size;
    };
    for (const Case& c : {Case{false, Size{250, 197}}, Case{true, Size{250, 162 + 44}}}) {
        SCOPED_TRACE(c.navigation ? "with a bar" : "titled, without a bar");
        auto nav = c.navigation ? ui::NavigationController::withRootViewController(std::make_shared<ui::ViewController>())
                                : nullptr;
        auto sheet = HXActionSheet::make("Send to", std::make_shared<Recorder>(), three());
        sheet->showFromRect(Rect(140, 100, 40, 40), window, false, nav);
        clock.advance(1);
        auto popover = sheet->currentPopover();
        ASSERT_NE(popover, nullptr);
        EXPECT_EQ(popover->popoverContentSize(), c.size);
        // The whole column shows inside the bubble, under the bar when there is one.
        const Rect content = popover->view()->convertRectToView(popover->view()->contentRect(), nullptr);
        EXPECT_EQ(content.size, c.size);
        auto buttons = sheet->contentView()->layoutView()->buttons();
        ASSERT_EQ(buttons.size(), 3u);
        const Rect last = buttons.back()->convertRectToView(buttons.back()->bounds(), nullptr);
        EXPECT_LE(last.maxY(), content.maxY());
        const Rect first = buttons.front()->convertRectToView(buttons.front()->bounds(), nullptr);
        EXPECT_GE(first.minY(), content.minY() + (c.navigation ? 44 : 0));
        sheet->dismissAnimated(false);
        clock.advance(1);
    }
}

TEST_F(HXActionSheetTest, InlineFormReportsAtOnceAndOddInputsShowNothingHarmful) {
    auto window = makeWindow();
    auto recorder = std::make_shared<Recorder>();
    auto sheet = HXActionSheet::make("Choose", recorder, items());
    auto host = std::make_shared<ui::View>(Rect(0, 0, 0, 300));
    window->addSubview(host);
    sheet->showInView(host, 1, true);
    EXPECT_EQ(sheet->frame().width(), 320) << "a host without width gets 320";
    EXPECT_EQ(sheet->backgroundButton(), nullptr);
    sheet->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(recorder->dismissed, std::vector<int>{0}) << "no hide animation to wait for";
    EXPECT_EQ(sheet->superview(), nullptr);

    // A layout style outside 0 and 1 gives a sheet without controls.
    auto odd = HXActionSheet::make("Odd", recorder, items());
    odd->setLayoutStyle(5);
    odd->showInView(window, 0, false);
    EXPECT_EQ(odd->contentView()->layoutView(), nullptr);
    odd->dismissWithClickedButtonIndex(odd->cancelButtonIndex(), false);
    EXPECT_EQ(recorder->dismissed.back(), 2);

    // Bar button items: nothing is shown.
    auto bar = HXActionSheet::make("Bar", recorder, items());
    bar->showFromBarButtonItem(nullptr, true);
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_EQ(bar->currentPopover(), nullptr);

    // The classic initialiser orders destructive, others, cancel.
    auto classic = HXActionSheet::make("Classic", recorder, std::string("Cancel"), std::string("Erase"),
                                       std::vector<std::string>{"Copy", "Move"});
    std::vector<std::pair<std::string, int>> order;
    for (auto& i : classic->items()) order.emplace_back(i->title(), i->style());
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"Erase", 2}, {"Copy", 0}, {"Move", 0}, {"Cancel", 1}}));
    EXPECT_EQ(classic->cancelButtonIndex(), 3);
}

} // namespace
