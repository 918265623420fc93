#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Writes down what the bar asks and tells, and answers the should-questions as told.
class RecordingBarDelegate : public NavigationBarDelegate {
public:
    std::vector<std::string> calls;
    bool allowPush = true;
    bool allowPop = true;
    bool navigationBarShouldPushItem(NavigationBar&, const NavigationItem::Ptr& item) override {
        calls.push_back("should push " + item->title());
        return allowPush;
    }
    void navigationBarDidPushItem(NavigationBar&, const NavigationItem::Ptr& item) override {
        calls.push_back("did push " + item->title());
    }
    bool navigationBarShouldPopItem(NavigationBar&, const NavigationItem::Ptr& item) override {
        calls.push_back("should pop " + item->title());
        return allowPop;
    }
    void navigationBarDidPopItem(NavigationBar&, const NavigationItem::Ptr& item) override {
        calls.push_back("did pop " + item->title());
    }
};

// A target of bar button actions.
class Pressed : public fnd::Object {
public:
    std::vector<const fnd::Object*> senders;
    void press(fnd::Object* sender) { senders.push_back(sender); }
};

class NavigationBarTest : public testsupport::InterfaceTest {
protected:
    NavigationBarTest() {
        window = makeWindow();
        bar = std::make_shared<NavigationBar>(Rect(0, 20, 320, 44));
        window->addSubview(bar);
        bar->setDelegate(delegate);
    }

    NavigationItem::Ptr push(const std::string& title) {
        auto item = std::make_shared<NavigationItem>(title);
        bar->pushNavigationItem(item, false);
        return item;
    }
    // Taps the middle of a view of the bar with a finger on the window.
    void tap(const View::Ptr& v) {
        ASSERT_TRUE(v);
        Rect r = v->convertRectToView(v->bounds(), nullptr);
        testsupport::Finger(window).tap({r.midX(), r.midY()});
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& i : bar->items())
            t.push_back(i->title());
        return t;
    }

    std::shared_ptr<Window> window;
    NavigationBar::Ptr bar;
    std::shared_ptr<RecordingBarDelegate> delegate = std::make_shared<RecordingBarDelegate>();
};

} // namespace

TEST_F(NavigationBarTest, PushedItemsStackUpAndTheBackButtonNamesTheItemBelow) {
    auto root = push("Albums");
    EXPECT_EQ(bar->topItem(), root);
    EXPECT_EQ(bar->backItem(), nullptr);
    EXPECT_EQ(bar->backButton(), nullptr) << "nothing to go back to";
    ASSERT_TRUE(bar->titleLabel());
    EXPECT_EQ(bar->titleLabel()->text(), "Albums");

    auto top = push("Holiday");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Albums", "Holiday"}));
    EXPECT_EQ(bar->backItem(), root);
    EXPECT_EQ(top->navigationBar(), bar);
    ASSERT_TRUE(bar->backButton());
    EXPECT_EQ(bar->backButton()->titleForState(ControlStateNormal), "Albums");
    EXPECT_EQ(bar->titleLabel()->text(), "Holiday");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should push Albums", "did push Albums",
                                                         "should push Holiday", "did push Holiday"}));

    // The back button's title follows the item below: its own back item, else its title, else "Back".
    struct Case {
        std::string rootTitle;
        std::string backItemTitle;
        std::string shown;
    } cases[] = {{"Albums", "", "Albums"}, {"Albums", "All", "All"}, {"", "", "Back"}};
    for (const auto& c : cases) {
        root->setTitle(c.rootTitle);
        root->setBackBarButtonItem(
            c.backItemTitle.empty()
                ? nullptr
                : std::make_shared<BarButtonItem>(c.backItemTitle, BarButtonItemStyle::Bordered));
        ASSERT_TRUE(bar->backButton());
        EXPECT_EQ(bar->backButton()->titleForState(ControlStateNormal), c.shown)
            << c.rootTitle << "/" << c.backItemTitle;
    }
}

TEST_F(NavigationBarTest, TheBackButtonGoesWhenHiddenOrReplacedByLeftItems) {
    push("Albums");
    auto top = push("Holiday");
    ASSERT_TRUE(bar->backButton());

    top->setHidesBackButton(true, false);
    EXPECT_EQ(bar->backButton(), nullptr);
    top->setHidesBackButton(false, false);
    ASSERT_TRUE(bar->backButton());

    auto cancel = std::make_shared<BarButtonItem>(BarButtonSystemItem::Cancel);
    top->setLeftBarButtonItem(cancel);
    EXPECT_EQ(bar->backButton(), nullptr) << "a left item takes the back button's place";
    auto view = bar->viewForItem(cancel);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), bar);
    EXPECT_EQ(view->frame().x(), 5);
}

TEST_F(NavigationBarTest, ShouldPopAnswerIsHonouredForTheBackButton) {
    push("Albums");
    push("Holiday");
    delegate->calls.clear();

    delegate->allowPop = false;
    tap(bar->backButton());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Albums", "Holiday"})) << "the delegate said no";
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should pop Holiday"}));

    delegate->allowPop = true;
    delegate->calls.clear();
    tap(bar->backButton());
    clock.advance(1);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Albums"}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should pop Holiday", "did pop Holiday"}));
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), "Albums");
}

TEST_F(NavigationBarTest, StackEdgesRefusalsAndWholeStackChanges) {
    auto root = push("Root");
    EXPECT_EQ(bar->popNavigationItemAnimated(false), nullptr) << "the last item stays";

    delegate->allowPush = false;
    push("Refused");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Root"}));
    delegate->allowPush = true;

    auto a = push("A");
    auto b = push("B");
    delegate->calls.clear();
    auto popped = bar->popToNavigationItem(root, false);
    EXPECT_EQ(popped, (std::vector<NavigationItem::Ptr>{a, b}));
    EXPECT_TRUE(delegate->calls.empty()) << "popping to an item does not ask";
    EXPECT_EQ(a->navigationBar(), nullptr);

    bar->setItems({a, b}, false);
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(root->navigationBar(), nullptr);
    EXPECT_EQ(bar->backButton()->titleForState(ControlStateNormal), "A");

    // An item lives on one bar at a time.
    auto other = std::make_shared<NavigationBar>(Rect(0, 0, 320, 44));
    EXPECT_THROW(other->pushNavigationItem(b, false), fnd::AssertionFailure);
}

TEST_F(NavigationBarTest, ItemsSitAtTheEdgesAndTheTitleOrTitleViewInTheMiddle) {
    auto item = push("Title");
    auto done = std::make_shared<BarButtonItem>(BarButtonSystemItem::Done);
    auto edit = std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::Bordered);
    item->setRightBarButtonItems({done, edit});
    auto custom = std::make_shared<View>(Rect(0, 0, 40, 20));
    item->setLeftBarButtonItem(std::make_shared<BarButtonItem>(custom));
    bar->layoutIfNeeded();

    auto doneView = bar->viewForItem(done), editView = bar->viewForItem(edit);
    ASSERT_TRUE(doneView && editView);
    EXPECT_EQ(doneView->frame().maxX(), 315) << "the first right item at the right edge";
    EXPECT_LT(editView->frame().maxX(), doneView->frame().x());
    EXPECT_EQ(custom->superview(), bar);
    EXPECT_EQ(custom->frame(), Rect(5, 12, 40, 20)) << "a custom view keeps its size, centred on the bar";
    Rect title = bar->titleLabel()->frame();
    EXPECT_NEAR(title.midX(), 160, 1);
    EXPECT_GT(title.x(), custom->frame().maxX());

    auto titleView = std::make_shared<View>(Rect(0, 0, 100, 30));
    item->setTitleView(titleView);
    EXPECT_EQ(titleView->superview(), bar);
    EXPECT_EQ(titleView->frame(), Rect(110, 7, 100, 30));
    EXPECT_EQ(bar->titleLabel(), nullptr);

    // Changing a shown item's title reaches its button.
    edit->setTitle("Change");
    bar->layoutIfNeeded();
    EXPECT_EQ(std::static_pointer_cast<Button>(bar->viewForItem(edit))->titleForState(ControlStateNormal),
              "Change");
}

TEST_F(NavigationBarTest, ABarButtonSendsItsActionWithTheItemWhenTappedAndEnabled) {
    auto target = std::make_shared<Pressed>();
    auto item = push("Title");
    auto done = std::make_shared<BarButtonItem>(BarButtonSystemItem::Done,
                                                fnd::TargetAction(target, "press:", &Pressed::press));
    item->setRightBarButtonItem(done);
    bar->layoutIfNeeded();

    tap(bar->viewForItem(done));
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], done.get());

    done->setEnabled(false);
    bar->layoutIfNeeded();
    tap(bar->viewForItem(done));
    EXPECT_EQ(target->senders.size(), 1u) << "a disabled item does nothing";
    EXPECT_EQ(done->displayTitle(), "Done");
}

TEST_F(NavigationBarTest, BackgroundImagePerBarMetricsReplacesTheDefaultLook) {
    push("Title");
    auto red = testsupport::solidImage({4, 4}, gfx::Color(1, 0, 0));
    auto blue = testsupport::solidImage({4, 4}, gfx::Color(0, 0, 1));

    auto plain = testsupport::picture(*bar);
    gfx::Pixel p = testsupport::pixelAt(*plain, 2, 2);
    EXPECT_FALSE(testsupport::closeTo(p, {255, 0, 0, 255}, 40));

    bar->setBackgroundImage(red, BarMetrics::Default);
    bar->setBackgroundImage(blue, BarMetrics::LandscapePhone);
    EXPECT_EQ(bar->backgroundImage(BarMetrics::Default), red);
    auto shown = testsupport::picture(*bar);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shown, 2, 2), {255, 0, 0, 255}));

    // A landscape phone bar is shorter and takes the landscape image.
    bar->setFrame(Rect(0, 20, 480, 32));
    auto landscape = testsupport::picture(*bar);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*landscape, 2, 2), {0, 0, 255, 255}));

    // The tint colours the default look.
    bar->setBackgroundImage(nullptr, BarMetrics::Default);
    bar->setBackgroundImage(nullptr, BarMetrics::LandscapePhone);
    bar->setTintColor(gfx::Color(0, 0.6, 0));
    auto tinted = testsupport::picture(*bar);
    gfx::Pixel t = testsupport::pixelAt(*tinted, 2, 20);
    EXPECT_GT(t.g, t.r + 60);
    EXPECT_GT(t.g, t.b + 60);
}
