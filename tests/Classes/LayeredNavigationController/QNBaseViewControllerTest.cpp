// The window's root: full-size layers that hear of appearing once each, the see-through modal,
// the background picture and who decides the orientations.

#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Platform/UIKit/Window.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// A controller that writes down the events it hears, with their animated flag.
class Layer : public ui::ViewController {
public:
    explicit Layer(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void viewWillAppear(bool a) override { note("will appear", a); }
    void viewDidAppear(bool a) override { note("did appear", a); }
    void viewWillDisappear(bool a) override { note("will disappear", a); }
    void viewDidDisappear(bool a) override { note("did disappear", a); }
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return forwards; }
    bool shouldAutorotate() const override { return rotates; }
    unsigned supportedInterfaceOrientations() const override { return mask; }

    bool forwards = true;
    bool rotates = true;
    unsigned mask = ui::InterfaceOrientationMaskAll;

private:
    void note(const char* what, bool animated) {
        log_->push_back(name_ + " " + what + (animated ? " (animated)" : ""));
    }
    std::string name_;
    std::vector<std::string>* log_;
};

class QNBaseViewControllerTest : public testsupport::InterfaceTest {
protected:
    // The container as the window's root, on screen.
    void showContainer() {
        window = makeWindow();
        window->setRootViewController(base);
        window->layoutIfNeeded();
    }
    std::shared_ptr<Layer> layer(const std::string& name) { return std::make_shared<Layer>(name, &log); }

    std::vector<std::string> log;
    std::shared_ptr<QNBaseViewController> base = std::make_shared<QNBaseViewController>();
    std::shared_ptr<ui::Window> window;
};

TEST_F(QNBaseViewControllerTest, ALayerHearsOfAppearingOnceWhetherOrNotTheContainerShows) {
    for (bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen ? "container on screen" : "container not yet shown");
        log.clear();
        base = std::make_shared<QNBaseViewController>();
        if (onScreen) showContainer();
        auto lock = layer("lock");
        base->addViewController(lock);
        EXPECT_EQ(log, (std::vector<std::string>{"lock will appear", "lock did appear"}));
        EXPECT_EQ(lock->view()->frame(), base->view()->bounds());
        EXPECT_EQ(lock->view()->superview(), base->view());
        EXPECT_EQ(base->view()->subviews().back(), lock->view());
        EXPECT_EQ(lock->parentViewController(), base);

        log.clear();
        base->removeViewController(lock);
        EXPECT_EQ(log, (std::vector<std::string>{"lock will disappear", "lock did disappear"}));
        EXPECT_FALSE(lock->view()->superview());
        EXPECT_FALSE(lock->parentViewController());
        window.reset();
    }
}

TEST_F(QNBaseViewControllerTest, AppearingReachesGrandchildrenUnlessTheirParentPassesItOnItself) {
    auto root = layer("root"); // leaves its children to the container
    auto sized = layer("sized");
    auto unsized = layer("unsized");
    root->addChildViewController(sized);
    root->addChildViewController(unsized);
    sized->view()->setFrame({5, 5, 100, 100});
    unsized->view()->setFrame({0, 0, 0, 0});
    auto own = layer("own");
    own->forwards = false; // tells its children itself
    auto hidden = layer("hidden");
    own->addChildViewController(hidden);

    showContainer();
    base->addViewController(root);
    base->addViewController(own);
    EXPECT_EQ(log, (std::vector<std::string>{"root will appear", "sized will appear", "unsized will appear",
                                             "root did appear", "sized did appear", "unsized did appear",
                                             "own will appear", "own did appear"}));
    EXPECT_EQ(sized->view()->frame(), (ui::Rect{5, 5, 100, 100})); // laid out already: kept
    EXPECT_EQ(unsized->view()->frame(), root->view()->bounds());   // never laid out: the parent's size
}

TEST_F(QNBaseViewControllerTest, TheSeeThroughModalComesAndGoesOnTop) {
    showContainer();
    base->dismissTransparentModalViewController(); // none: nothing happens
    EXPECT_TRUE(log.empty());

    auto browsing = layer("browsing");
    base->addViewController(browsing);
    auto viewer = layer("viewer");
    std::weak_ptr<Layer> weakViewer = viewer;
    log.clear();
    base->presentTransparentModalViewController(viewer);
    EXPECT_EQ(base->transparentModalViewController(), viewer);
    EXPECT_EQ(base->view()->subviews().back(), viewer->view());
    EXPECT_EQ(viewer->view()->frame(), base->view()->bounds());
    EXPECT_EQ(log, (std::vector<std::string>{"viewer will appear", "viewer did appear"}));
    EXPECT_EQ(browsing->appearance(), ui::ViewController::Appearance::Appeared); // still shows under it

    log.clear();
    viewer.reset();
    base->dismissTransparentModalViewController();
    EXPECT_EQ(log, (std::vector<std::string>{"viewer will disappear", "viewer did disappear"}));
    EXPECT_FALSE(base->transparentModalViewController());
    EXPECT_TRUE(weakViewer.expired());
}

TEST_F(QNBaseViewControllerTest, TheBackgroundPictureIsMadeOnFirstAppearanceAndPutBackLowest) {
    EXPECT_FALSE(base->backgroundImageView());
    base->beginAppearanceTransition(true, false); // the application calls it before showing
    base->endAppearanceTransition();
    auto background = base->backgroundImageView();
    ASSERT_TRUE(background);
    ASSERT_TRUE(background->image());
    EXPECT_EQ(background->image()->size(), (gfx::Size{768, 1024}));
    EXPECT_EQ(background->frame(), base->view()->bounds());
    EXPECT_TRUE(background->isUserInteractionEnabled());

    auto lock = layer("lock");
    base->addViewController(lock);
    background->removeFromSuperview(); // the flip borrows it
    base->resetBackground();
    EXPECT_EQ(base->view()->subviews().front(), background);
    EXPECT_EQ(base->view()->subviews().back(), lock->view());
}

TEST_F(QNBaseViewControllerTest, TheTopLayerDecidesTheOrientations) {
    EXPECT_EQ(base->supportedInterfaceOrientations(), unsigned(ui::InterfaceOrientationMaskAll));
    EXPECT_TRUE(base->shouldAutorotate());

    auto main = layer("main");
    auto lock = layer("lock");
    lock->mask = ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
    base->addViewController(main);
    base->addViewController(lock);
    EXPECT_EQ(base->supportedInterfaceOrientations(), 6u);
    EXPECT_EQ(base->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::PortraitUpsideDown), true);
    EXPECT_EQ(base->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft), false);

    // One controller anywhere below that refuses to turn stops the turning.
    auto deep = layer("deep");
    deep->rotates = false;
    main->addChildViewController(deep);
    EXPECT_FALSE(base->shouldAutorotate());
    deep->removeFromParentViewController();
    EXPECT_TRUE(base->shouldAutorotate());
}

} // namespace
