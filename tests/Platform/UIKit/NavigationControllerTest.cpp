#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using NavigationLog = std::vector<std::string>;

// A screen that writes its appearance calls into a shared log.
class Page : public ViewController {
public:
    Page(std::string name, std::shared_ptr<NavigationLog> log) : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }

protected:
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        note("will appear");
    }
    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        note("did appear");
    }
    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        note("will disappear");
    }
    void viewDidDisappear(bool animated) override {
        ViewController::viewDidDisappear(animated);
        note("did disappear");
    }

private:
    void note(const std::string& what) { log_->push_back(name_ + " " + what); }
    std::string name_;
    std::shared_ptr<NavigationLog> log_;
};

class RecordingNavDelegate : public NavigationControllerDelegate {
public:
    explicit RecordingNavDelegate(std::shared_ptr<NavigationLog> log) : log_(std::move(log)) {}
    void navigationControllerWillShowViewController(NavigationController&,
                                                    const std::shared_ptr<ViewController>& c, bool) override {
        log_->push_back("will show " + c->title());
    }
    void navigationControllerDidShowViewController(NavigationController&,
                                                   const std::shared_ptr<ViewController>& c, bool) override {
        log_->push_back("did show " + c->title());
    }

private:
    std::shared_ptr<NavigationLog> log_;
};

class NavigationControllerTest : public testsupport::InterfaceTest {
protected:
    NavigationControllerTest() {
        window = makeWindow();
        root = screen("Root");
        nav = NavigationController::withRootViewController(root);
        nav->setDelegate(delegate);
        window->setRootViewController(nav);
        clock.advance(0.01);
        firstShowing = *log;
        log->clear();
    }

    std::shared_ptr<Page> screen(const std::string& name) { return std::make_shared<Page>(name, log); }

    std::shared_ptr<NavigationLog> log = std::make_shared<NavigationLog>();
    std::shared_ptr<RecordingNavDelegate> delegate = std::make_shared<RecordingNavDelegate>(log);
    std::shared_ptr<Window> window;
    std::shared_ptr<Page> root;
    NavigationController::Ptr nav;
    NavigationLog firstShowing; // what the window's showing the controller brought
};

} // namespace

TEST_F(NavigationControllerTest, PushAndPopCallAppearanceAndTheDelegateInOrder) {
    EXPECT_EQ(firstShowing, (NavigationLog{"will show Root", "Root will appear", "Root did appear", "did show Root"}));
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto next = screen("Next");
        nav->pushViewController(next, animated);
        EXPECT_EQ(nav->topViewController(), next);
        EXPECT_EQ(next->parentViewController(), nav);
        clock.advance(1);
        EXPECT_EQ(*log, (NavigationLog{"will show Next", "Root will disappear", "Next will appear",
                             "Root did disappear", "Next did appear", "did show Next"}));
        ASSERT_TRUE(next->view()->superview());
        EXPECT_TRUE(next->view()->superview()->isMemberOfClass("UIViewControllerWrapperView"));
        EXPECT_EQ(root->view()->superview(), nullptr) << "the covered view leaves the screen";
        EXPECT_EQ(nav->navigationBar()->topItem(), next->navigationItem());
        log->clear();

        EXPECT_EQ(nav->popViewControllerAnimated(animated), next);
        clock.advance(1);
        EXPECT_EQ(*log, (NavigationLog{"will show Root", "Next will disappear", "Root will appear",
                             "Next did disappear", "Root did appear", "did show Root"}));
        EXPECT_EQ(next->parentViewController(), nullptr);
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(nav->popViewControllerAnimated(animated), nullptr) << "the root stays";
        log->clear();
    }
}

TEST_F(NavigationControllerTest, AnAnimatedPushSlidesAndFinishesOnTheClock) {
    auto next = screen("Next");
    nav->pushViewController(next, true);
    EXPECT_TRUE(nav->isTransitioning());
    EXPECT_EQ(log->back(), "Next will appear") << "did- calls wait for the slide";
    clock.advance(NavigationController::kTransitionDuration / 2);
    const double midway = next->view()->layer()->presentationLayer()->frame().x();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 320);
    clock.advance(NavigationController::kTransitionDuration);
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(log->back(), "did show Next");

    // A change during a slide brings the slide to its end first, keeping the calls in step.
    log->clear();
    auto third = screen("Third");
    nav->pushViewController(third, true);
    nav->popToRootViewControllerAnimated(true);
    clock.advance(1);
    EXPECT_EQ(*log, (NavigationLog{"will show Third", "Next will disappear", "Third will appear", "Next did disappear",
                         "Third did appear", "did show Third", "will show Root", "Third will disappear",
                         "Root will appear", "Third did disappear", "Root did appear", "did show Root"}));
    EXPECT_EQ(nav->viewControllers(), (NavigationController::Controllers{root}));
}

TEST_F(NavigationControllerTest, TheBackButtonPopsTheTopController) {
    auto next = screen("Next");
    nav->pushViewController(next, false);
    auto back = nav->navigationBar()->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->titleForState(ControlStateNormal), "Root");
    Rect r = back->convertRectToView(back->bounds(), nullptr);
    testsupport::Finger(window).tap({r.midX(), r.midY()});
    clock.advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->navigationBar()->items().size(), 1u);
    EXPECT_EQ(log->back(), "did show Root");
}

TEST_F(NavigationControllerTest, PopToRootAndWholeStackReplacement) {
    auto a = screen("A"), b = screen("B"), c = screen("C");
    nav->pushViewController(a, false);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log->clear();
    auto popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (NavigationController::Controllers{a, b, c}));
    EXPECT_EQ(*log, (NavigationLog{"will show Root", "C will disappear", "Root will appear", "C did disappear",
                         "Root did appear", "did show Root"}))
        << "only the top and the new top hear of it";
    for (const auto& s : popped)
        EXPECT_EQ(s->parentViewController(), nullptr);

    log->clear();
    nav->setViewControllers({a, b}, false);
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(root->parentViewController(), nullptr);
    EXPECT_EQ(nav->navigationBar()->items().size(), 2u);
    EXPECT_EQ(log->front(), "will show B");

    EXPECT_THROW(nav->pushViewController(a, false), fnd::AssertionFailure);
}

TEST_F(NavigationControllerTest, BarsHiddenAndTranslucentDecideWhereContentGoes) {
    auto content = [&] { return nav->topViewController()->view()->frame(); };
    EXPECT_EQ(content().y(), 44) << "below an opaque bar";
    nav->navigationBar()->setTranslucent(true);
    nav->view()->setNeedsLayout();
    nav->view()->layoutIfNeeded();
    EXPECT_EQ(content().y(), 0) << "under a translucent bar";

    nav->setNavigationBarHidden(true, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->navigationBar()->isHidden());

    EXPECT_TRUE(nav->isToolbarHidden());
    auto item = std::make_shared<BarButtonItem>("Sort", BarButtonItemStyle::Bordered);
    root->setToolbarItems({item}, false);
    nav->setToolbarHidden(false, false);
    EXPECT_FALSE(nav->toolbar()->isHidden());
    EXPECT_EQ(nav->toolbar()->items(), (std::vector<BarButtonItem::Ptr>{item}));
    EXPECT_EQ(content().maxY(), nav->view()->bounds().height() - 44);
}
