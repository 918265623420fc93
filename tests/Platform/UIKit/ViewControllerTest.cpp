#include "Platform/UIKit/ViewController.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Window.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

using ViewLog = std::vector<std::string>;

// Writes every life-cycle and rotation call into a shared log, prefixed with its name.
class Probe : public ViewController {
public:
    Probe(ViewLog* log, std::string name) : log_(log), name_(std::move(name)) {}

    bool forwards = true;
    unsigned mask = InterfaceOrientationMaskAll;
    std::optional<bool> oldStyleAnswer;

    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void viewWillLayoutSubviews() override { note("viewWillLayoutSubviews"); }
    void viewDidLayoutSubviews() override { note("viewDidLayoutSubviews"); }
    void willMoveToParentViewController(const Ptr& p) override {
        note(p ? "willMoveToParent" : "willMoveToParent(nil)");
    }
    void didMoveToParentViewController(const Ptr& p) override {
        note(p ? "didMoveToParent" : "didMoveToParent(nil)");
    }
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return forwards; }
    unsigned supportedInterfaceOrientations() const override { return mask; }
    std::optional<bool> shouldAutorotateToInterfaceOrientation(InterfaceOrientation) const override {
        return oldStyleAnswer;
    }
    void willRotateToInterfaceOrientation(InterfaceOrientation, double) override { note("willRotate"); }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) override {
        note("willAnimateRotation");
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation) override { note("didRotate"); }

private:
    void note(const std::string& what) { log_->push_back(name_ + " " + what); }
    ViewLog* log_;
    std::string name_;
};

ViewLog without(const ViewLog& log, const std::string& word) {
    ViewLog out;
    for (const auto& l : log)
        if (l.find(word) == std::string::npos) out.push_back(l);
    return out;
}

class ViewControllerTest : public testsupport::InterfaceTest {
protected:
    // A window showing a root controller named A.
    std::shared_ptr<Window> window;
    std::shared_ptr<Probe> root;
    ViewLog log;

    void showRoot() {
        window = std::make_shared<Window>(Screen::mainScreen()->bounds());
        root = std::make_shared<Probe>(&log, "A");
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
};

} // namespace

TEST_F(ViewControllerTest, TheWindowShowsItsRootControllerWithAppearanceAndLayoutCalls) {
    showRoot();
    EXPECT_EQ(log, (ViewLog{"A viewDidLoad", "A viewWillAppear", "A viewDidAppear", "A viewWillLayoutSubviews",
                        "A viewDidLayoutSubviews"}));
    EXPECT_EQ(root->view()->frame(), Screen::mainScreen()->applicationFrame());
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
}

TEST_F(ViewControllerTest, ModalPresentationCallsAppearanceInThePlatformsOrder) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        log.clear();
        showRoot();
        auto b = std::make_shared<Probe>(&log, "B");
        log.clear();
        int presented = 0;
        root->presentViewController(b, animated, [&] {
            ++presented;
            log.push_back("presented");
        });
        EXPECT_EQ(root->presentedViewController(), b);
        EXPECT_EQ(b->presentingViewController(), root);
        if (animated) {
            EXPECT_TRUE(b->isBeingPresented());
            EXPECT_TRUE(Application::sharedApplication().isIgnoringInteractionEvents());
            clock.advance(ViewController::kPresentationDuration / 2);
            double shownY = b->view()->layer()->presentationLayer()->position().y;
            EXPECT_GT(shownY, b->view()->center().y + 10) << "still sliding up";
            EXPECT_EQ(presented, 0);
            clock.advance(ViewController::kPresentationDuration / 2 + 0.01);
        }
        EXPECT_EQ(presented, 1);
        EXPECT_FALSE(b->isBeingPresented());
        EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
        EXPECT_EQ(without(log, "Layout"), (ViewLog{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear",
                                               "B viewDidAppear", "A viewDidDisappear", "presented"}));
        EXPECT_EQ(b->view()->window(), window);
        EXPECT_EQ(b->view()->frame(), Screen::mainScreen()->applicationFrame());
        EXPECT_FALSE(root->view()->window()) << "out of sight, out of the window";

        log.clear();
        b->dismissViewControllerAnimated(animated, [&] { log.push_back("dismissed"); });
        if (animated) {
            EXPECT_TRUE(b->isBeingDismissed());
            clock.advance(ViewController::kPresentationDuration + 0.01);
        }
        EXPECT_EQ(without(log, "Layout"), (ViewLog{"B viewWillDisappear", "A viewWillAppear",
                                               "B viewDidDisappear", "A viewDidAppear", "dismissed"}));
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_FALSE(b->presentingViewController());
        EXPECT_EQ(root->view()->window(), window);
        EXPECT_FALSE(b->view()->superview());
        EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
    }
}

TEST_F(ViewControllerTest, OnePresentationAtATimeAndChildrenPresentFromTheirRoot) {
    showRoot();
    auto child = std::make_shared<Probe>(&log, "C");
    root->addChildViewController(child);
    root->view()->addSubview(child->view());
    auto b = std::make_shared<Probe>(&log, "B");
    auto c = std::make_shared<Probe>(&log, "D");
    int calls = 0;
    child->presentViewController(b, true, [&] { ++calls; });
    EXPECT_EQ(b->presentingViewController(), root) << "the top of the containment chain presents";
    root->presentViewController(c, false, [&] { ++calls; });
    EXPECT_FALSE(c->presentingViewController()) << "refused while a presentation runs";
    clock.advance(1);
    root->presentViewController(c, false, [&] { ++calls; });
    EXPECT_FALSE(c->presentingViewController()) << "refused: already presenting";
    EXPECT_EQ(calls, 1);

    // A stack of two goes at once when the lower one is dismissed.
    b->presentViewController(c, false);
    EXPECT_EQ(c->presentingViewController(), b);
    root->dismissViewControllerAnimated(false);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(b->presentedViewController());
    EXPECT_FALSE(c->view()->window());
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
}

TEST_F(ViewControllerTest, SheetsOnThePadLeaveThePresentingControllerShowing) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    Screen::resetForTesting();
    showRoot();
    auto b = std::make_shared<Probe>(&log, "B");
    b->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    log.clear();
    root->presentViewController(b, false);
    EXPECT_EQ(without(log, "Layout"), (ViewLog{"B viewDidLoad", "B viewWillAppear", "B viewDidAppear"}));
    EXPECT_EQ(b->view()->bounds().size, (Size{540, 620}));
    Rect app = Screen::mainScreen()->applicationFrame();
    EXPECT_EQ(b->view()->center(), (Point{app.midX(), app.midY()}));
    EXPECT_EQ(root->view()->window(), window);
    ASSERT_GE(window->subviews().size(), 3u) << "root, dimming view, sheet";
    EXPECT_EQ(window->subviews()[1]->backgroundColor()->alpha(), 0.4);
    log.clear();
    b->dismissViewControllerAnimated(true);
    clock.advance(1);
    EXPECT_EQ(without(log, "Layout"), (ViewLog{"B viewWillDisappear", "B viewDidDisappear"}));
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ViewControllerTest, ChildrenHearAppearanceFromTheirParentOrAsTheParentForwardsByHand) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        log.clear();
        showRoot();
        root->forwards = automatic;
        auto child = std::make_shared<Probe>(&log, "C");
        log.clear();
        root->addChildViewController(child);
        root->view()->addSubview(child->view());
        child->didMoveToParentViewController(root);
        if (automatic)
            EXPECT_EQ(log, (ViewLog{"C willMoveToParent", "C viewDidLoad", "C viewWillAppear", "C viewDidAppear",
                                "C didMoveToParent"}));
        else
            EXPECT_EQ(log, (ViewLog{"C willMoveToParent", "C viewDidLoad", "C didMoveToParent"}));

        // The parent goes away and comes back under a presentation.
        log.clear();
        auto b = std::make_shared<Probe>(&log, "B");
        root->presentViewController(b, false);
        root->dismissViewControllerAnimated(false);
        ViewLog expected = automatic ? ViewLog{"B viewDidLoad",      "A viewWillDisappear", "C viewWillDisappear",
                                       "B viewWillAppear",   "B viewDidAppear",     "A viewDidDisappear",
                                       "C viewDidDisappear", "B viewWillDisappear", "A viewWillAppear",
                                       "C viewWillAppear",   "B viewDidDisappear",  "A viewDidAppear",
                                       "C viewDidAppear"}
                                 : ViewLog{"B viewDidLoad",    "A viewWillDisappear", "B viewWillAppear",
                                       "B viewDidAppear",  "A viewDidDisappear",  "B viewWillDisappear",
                                       "A viewWillAppear", "B viewDidDisappear",  "A viewDidAppear"};
        EXPECT_EQ(without(log, "Layout"), expected);

        if (!automatic) {
            // The container tells its child itself; a repeated begin is ignored.
            log.clear();
            child->beginAppearanceTransition(true, true);
            child->beginAppearanceTransition(true, true);
            child->endAppearanceTransition();
            child->endAppearanceTransition();
            EXPECT_EQ(log, (ViewLog{"C viewWillAppear", "C viewDidAppear"}));
        }

        log.clear();
        child->willMoveToParentViewController(nullptr);
        child->view()->removeFromSuperview();
        child->removeFromParentViewController();
        if (automatic)
            EXPECT_EQ(log, (ViewLog{"C willMoveToParent(nil)", "C viewWillDisappear", "C viewDidDisappear",
                                "C didMoveToParent(nil)"}));
        else
            EXPECT_EQ(log, (ViewLog{"C willMoveToParent(nil)", "C didMoveToParent(nil)"}));
        EXPECT_TRUE(root->childViewControllers().empty());
        EXPECT_FALSE(child->parentViewController());
    }
}

TEST_F(ViewControllerTest, RotationFollowsTheDeviceWhenTheTopControllerAllowsIt) {
    showRoot();
    auto child = std::make_shared<Probe>(&log, "C");
    root->addChildViewController(child);
    root->view()->addSubview(child->view());

    struct Case {
        const char* name;
        unsigned mask;
        std::optional<bool> oldStyle;
        DeviceOrientation device;
        bool turns;
    };
    const Case cases[] = {
        {"portrait only", InterfaceOrientationMaskPortrait, std::nullopt, DeviceOrientation::LandscapeLeft,
         false},
        {"the old question says no", InterfaceOrientationMaskAll, false, DeviceOrientation::LandscapeLeft,
         false},
        {"face up is no orientation", InterfaceOrientationMaskAll, std::nullopt, DeviceOrientation::FaceUp,
         false},
        {"landscape allowed", InterfaceOrientationMaskLandscape, std::nullopt,
         DeviceOrientation::LandscapeLeft, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        root->mask = c.mask;
        root->oldStyleAnswer = c.oldStyle;
        Device::currentDevice().setOrientation(c.device);
        EXPECT_EQ(ViewController::attemptRotationToDeviceOrientation(), c.turns);
        clock.advance(1);
        if (!c.turns) {
            EXPECT_TRUE(log.empty());
        }
    }
    EXPECT_EQ(without(log, "Layout"), (ViewLog{"A willRotate", "C willRotate", "A willAnimateRotation",
                                           "C willAnimateRotation", "A didRotate", "C didRotate"}));
    EXPECT_EQ(root->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(child->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(Application::sharedApplication().statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(root->view()->bounds().size, (Size{480, 300})) << "turned, less the status bar";
    Rect shown = root->view()->frame();
    EXPECT_NEAR(shown.x(), 20, 1e-9) << "the status bar on the left";
    EXPECT_NEAR(shown.height(), 480, 1e-9);
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
}

TEST_F(ViewControllerTest, TitleObserversHearChangesUntilRemoved) {
    auto vc = std::make_shared<ViewController>();
    std::vector<std::string> seen;
    int token = vc->addTitleObserver([&](ViewController& c) { seen.push_back(c.title()); });
    vc->setTitle("One");
    vc->setTitle("One");
    vc->setTitle("Two");
    vc->removeTitleObserver(token);
    vc->setTitle("Three");
    EXPECT_EQ(seen, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(ViewControllerTest, AnInterruptedPresentationStillBalancesTheInteractionCounter) {
    showRoot();
    auto b = std::make_shared<Probe>(&log, "B");
    int done = 0;
    root->presentViewController(b, true, [&] { ++done; });
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 1);
    // Taking the view off the window stops its animation early.
    b->view()->removeFromSuperview();
    clock.advance(0.01);
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(b->isBeingPresented());
}
