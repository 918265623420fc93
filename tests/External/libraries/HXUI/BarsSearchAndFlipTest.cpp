#include "External/libraries/HXUI/FlipAnimationViewController.h"
#include "External/libraries/HXUI/Widgets/TBBreadCrumbNavigationBar.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/HXUI/Widgets/TBSideBarSearchView.h"
#include "External/libraries/HXUI/Widgets/TBTabBarButton.h"
#include "External/libraries/HXUI/Widgets/TBVolumeSlider.h"
#include "External/libraries/HXUI/Widgets/TBiPadTabBar.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/UIKit/Screen.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

using namespace ui;

namespace {

class Bars : public testsupport::InterfaceTest {
protected:
    Bars() { TBFontManager::resetForTesting(std::vector<std::string>{}); }
    ~Bars() override { TBFontManager::resetForTesting(); }
};

std::shared_ptr<NavigationItem> item(const std::string& title) {
    return std::make_shared<NavigationItem>(title);
}

class Taps : public BreadCrumbNavigationBarDelegate {
public:
    std::vector<std::string> titles;
    void breadcrumbSelectedNavigationItem(const std::shared_ptr<NavigationItem>& item) override {
        titles.push_back(item ? item->title() : "");
    }
};

} // namespace

TEST_F(Bars, BreadcrumbTrailLayout) {
    auto bar = std::make_shared<TBBreadCrumbNavigationBar>(Rect(0, 0, 739, 44));
    EXPECT_EQ(bar->titleInset().top, 5) << "system 6.1";
    EXPECT_EQ(bar->rootTitleInset().top, 5);
    bar->setCapitalise(true);
    auto root = item("Vault");
    bar->setItems({root}, false);
    ASSERT_EQ(bar->buttons().size(), 1u);
    EXPECT_TRUE(bar->separators().empty()) << "one breadcrumb, no separator";
    EXPECT_EQ(bar->buttons()[0]->titleLabel()->alpha(), 1);
    EXPECT_EQ(bar->buttons()[0]->titleEdgeInsets(), bar->rootTitleInset());
    EXPECT_EQ(bar->buttons()[0]->titleForState(ControlStateNormal), "VAULT");

    auto cloud = item("iCloud");
    auto longItem = item("A folder with a remarkably long name that cannot fit");
    bar->pushNavigationItem(cloud, false);
    bar->pushNavigationItem(longItem, false);
    EXPECT_EQ(bar->buttons()[1]->titleForState(ControlStateNormal), "iCloud") << "the cloud keeps its case";
    EXPECT_EQ(bar->buttons()[2]->frame().width(), 150) << "cut at itemMaxWidth";
    EXPECT_EQ(bar->buttons()[2]->titleLabel()->lineBreakMode(), gfx::LineBreakMode::TruncateTail);
    ASSERT_EQ(bar->separators().size(), 2u);
    EXPECT_EQ(bar->buttons()[0]->titleLabel()->alpha(), 0.5);
    EXPECT_EQ(bar->buttons()[1]->frame().minX(), bar->buttons()[0]->frame().maxX());
    const double sepWidth = bar->separators()[0]->frame().width();
    EXPECT_EQ(bar->separators()[0]->frame().maxX() + 0, bar->buttons()[0]->frame().maxX() + 0)
        << "a separator ends where its breadcrumb does";
    EXPECT_GT(sepWidth, 0);
    EXPECT_EQ(bar->endCapImageView()->frame().minX(), bar->barEndX() - 13);

    // Popping to an item that is not there changes nothing; popping to the last removes nothing.
    bar->popToNavigationItem(item("Elsewhere"), false);
    EXPECT_EQ(bar->items().size(), 3u);
    bar->popToNavigationItem(longItem, false);
    EXPECT_EQ(bar->items().size(), 3u);
    EXPECT_EQ(bar->separators().size(), 2u);
    auto popped = bar->buttons()[2];
    bar->popToNavigationItem(root, false);
    EXPECT_EQ(bar->items().size(), 1u);
    EXPECT_TRUE(bar->separators().empty());
    EXPECT_FALSE(popped->superview());
}

TEST_F(Bars, BreadcrumbTrailScrollsAndAccessoriesShareTheBar) {
    auto bar = std::make_shared<TBBreadCrumbNavigationBar>(Rect(0, 0, 1024, 44));
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (int i = 0; i < 12; ++i) items.push_back(item("Folder number " + std::to_string(i)));
    auto a = std::make_shared<View>(Rect(0, 0, 30, 30));
    auto b = std::make_shared<View>(Rect(0, 0, 30, 30));
    auto hidden = std::make_shared<View>(Rect(0, 0, 30, 30));
    hidden->setHidden(true);
    bar->setAccessoryViews({a, hidden, b});
    EXPECT_EQ(b->frame().minX(), 1024 - 3 - 30 - 4);
    EXPECT_EQ(hidden->frame().minX(), b->frame().minX() - 30 - 4 - 20) << "hidden still takes its room";
    EXPECT_EQ(a->frame().minX(), hidden->frame().minX() - 30 - 4 - 20);
    EXPECT_EQ(bar->accessoryViewsWidth(), 4 + 2 * (30 + 20)) << "but does not count";
    EXPECT_EQ(bar->barMaxWidth(), 1024 - 4 - 104);

    bar->setItems(items, false);
    ASSERT_GT(bar->barEndX(), bar->barMaxWidth());
    EXPECT_EQ(bar->containerViewX(), int(std::trunc(-(bar->barEndX() - bar->barMaxWidth())))) << "scrolls by the excess";
    EXPECT_EQ(bar->containerView()->frame().minX(), bar->containerViewX());

    auto side = std::make_shared<View>(Rect(0, 0, 40, 30));
    bar->setLeftAccessoryViews({side});
    EXPECT_EQ(side->frame().minX(), 4 + 3);
    EXPECT_EQ(bar->leftAccessoryViewsWidth(), 4 + 3 + 40 - 2);
    const int scrolled = int(std::trunc(-(bar->barEndX() - bar->barMaxWidth())));
    EXPECT_EQ(bar->containerViewX(), int(std::trunc(scrolled + bar->leftAccessoryViewsWidth())));

    bar->fadeNavigationControls();
    EXPECT_EQ(bar->buttons()[3]->alpha(), 0);
    EXPECT_FALSE(bar->buttons()[3]->isEnabled());
    bar->showNavigationControls();
    EXPECT_EQ(bar->separators()[3]->alpha(), 1);
}

TEST_F(Bars, BreadcrumbTapsAndAnimatedPushesOnTheClock) {
    auto window = makeWindow();
    auto bar = std::make_shared<TBBreadCrumbNavigationBar>(Rect(0, 20, 320, 44));
    window->addSubview(bar);
    auto taps = std::make_shared<Taps>();
    bar->setDelegate(taps);
    bar->setTextColor(gfx::Color(1, 1, 1));
    bar->setUnselectedTextColor(gfx::Color(0.5, 0.5, 0.5));
    bar->setItems({item("Vault")}, false);
    bar->pushNavigationItem(item("Photos"), true);
    auto pushed = bar->buttons()[1];
    EXPECT_EQ(pushed->alpha(), 0) << "fades in after the move";
    clock.advance(0.3);
    EXPECT_EQ(pushed->alpha(), 1);
    clock.advance(0.3);
    EXPECT_EQ(bar->buttons()[0]->titleLabel()->textColor(), gfx::Color(0.5, 0.5, 0.5));
    EXPECT_EQ(pushed->titleLabel()->textColor(), gfx::Color(1, 1, 1));

    testsupport::Finger finger(window);
    const Rect f = bar->buttons()[0]->convertRectToView(bar->buttons()[0]->bounds(), nullptr);
    finger.tap({f.midX(), f.midY()});
    EXPECT_EQ(taps->titles, (std::vector<std::string>{"Vault"}));

    bar->popToNavigationItem(bar->items()[0], true);
    EXPECT_TRUE(pushed->superview()) << "stays, invisible, for its short transaction";
    EXPECT_EQ(pushed->alpha(), 0);
    clock.advance(0.2);
    EXPECT_FALSE(pushed->superview());
}

TEST_F(Bars, TabBarSpreadsItemsAndKnowsTheSelection) {
    std::vector<std::shared_ptr<View>> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(std::make_shared<TBTabBarButton>(TBBarButton::Pair{}, TBBarButton::Pair{}));
    auto bar = std::make_shared<TBiPadTabBar>(Rect(0, 0, 500, 56));
    bar->setItems(items);
    std::vector<double> xs;
    for (const auto& it : items) {
        xs.push_back(it->frame().minX());
        EXPECT_EQ(it->frame().width(), 50);
    }
    EXPECT_EQ(xs, (std::vector<double>{38, 163, 288, 413}));
    EXPECT_EQ(bar->selectedItemIndex(), -1);
    bar->setSelectedItemIndex(3);
    EXPECT_EQ(bar->selectedItemIndex(), 3);
    EXPECT_EQ(bar->selectedBackgroundView()->frame(), Rect(413 - 15, 0, 80, 56));
    EXPECT_EQ(bar->indexOfButton(items[1].get()), 1);
    EXPECT_EQ(bar->indexOfButton(bar.get()), -1);
    bar->setItems({});
    EXPECT_FALSE(bar->arrowView()->superview());
}

TEST_F(Bars, TabButtonPlacesIconTitleAndBadge) {
    auto icon = gfx::Image::named("TBBarButtonLight-SideBar.png");
    ASSERT_TRUE(icon);
    auto tab = std::make_shared<TBTabBarButton>(TBBarButton::Pair{}, TBBarButton::Pair{icon, icon});
    tab->setTitle("Vault");
    tab->setFrame(Rect(0, 0, 50, 56));
    tab->setBadgeStyle(1);
    tab->setBadgeNumber(2);
    EXPECT_EQ(tab->iconAlignment(), 2);
    EXPECT_EQ(tab->iconView()->frame().minX(), std::round((50 - icon->size().width) * 0.5));
    EXPECT_EQ(tab->titleLabelView()->frame().minY(), 56 - 16);
    EXPECT_EQ(tab->badgeView()->alpha(), 1);
    EXPECT_EQ(tab->iconView()->alpha(), 0);
    tab->setBadgeNumber(0);
    EXPECT_EQ(tab->badgeView()->alpha(), 0);
    EXPECT_EQ(tab->sizeThatFits({50, 56}), (Size{50, 56}));
    tab->setBackgroundImage(icon);
    EXPECT_FALSE(tab->backgroundImage());
}

namespace {

class Searcher : public TBSideBarSearchViewDelegate {
public:
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<int> searches{0};
    std::atomic<bool> offMain{false};
    std::string seen;
    int finished = 0;
    void searchInBackground(TBSideBarSearchView& view) override {
        offMain = !fnd::RunLoop::isMainThread();
        seen = view.searchString();
        ++searches;
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return release; });
    }
    void searchFinished(TBSideBarSearchView& view) override {
        EXPECT_TRUE(fnd::RunLoop::isMainThread());
        EXPECT_FALSE(view.searching());
        ++finished;
    }
    void go() {
        std::lock_guard lock(m);
        release = true;
        cv.notify_all();
    }
};

} // namespace

TEST_F(Bars, SearchRunsOffTheMainThreadOneAtATime) {
    auto window = makeWindow();
    auto search = TBSideBarSearchView::make();
    search->setFrame(Rect(0, 100, 320, 50));
    search->setBackgroundImage(gfx::Image::named("TBSideBarSearchField.png"));
    window->addSubview(search);
    auto searcher = std::make_shared<Searcher>();
    search->setDelegate(searcher);
    EXPECT_EQ(search->sizeThatFits({240, 10}), (Size{240, 50}));

    // Return with an empty field: no spinner, no search.
    search->textFieldShouldReturn(*search->textField());
    EXPECT_FALSE(search->searching());
    EXPECT_EQ(searcher->searches, 0);

    search->textField()->setText("beach");
    search->textFieldShouldReturn(*search->textField());
    EXPECT_TRUE(search->searching());
    ASSERT_TRUE(search->busyView());
    search->layoutIfNeeded();
    EXPECT_EQ(search->busyView()->frame().minX(), 320 - 50);
    while (searcher->searches == 0) std::this_thread::yield();
    search->textField()->setText("sand");
    search->textFieldShouldReturn(*search->textField());
    EXPECT_EQ(searcher->searches, 1) << "Return while a search runs is ignored";
    searcher->go();
    while (searcher->finished == 0) clock.advance(0.01);
    EXPECT_TRUE(searcher->offMain);
    EXPECT_EQ(searcher->seen, "beach");
    EXPECT_FALSE(search->searching());
    EXPECT_EQ(searcher->searches, 1);
}

TEST_F(Bars, SearchPutsTheKeyboardAwayOnATapElsewhere) {
    auto window = makeWindow();
    auto search = TBSideBarSearchView::make();
    search->setFrame(Rect(0, 100, 320, 50));
    search->setBackgroundImage(gfx::Image::named("TBSideBarSearchField.png"));
    window->addSubview(search);
    search->layoutIfNeeded();
    ASSERT_TRUE(search->textField()->becomeFirstResponder());
    EXPECT_EQ(window->gestureRecognizers().size(), 1u);
    testsupport::Finger finger(window);
    finger.tap({160, 125});
    EXPECT_TRUE(search->isFirstResponder()) << "a tap inside goes through";
    finger.tap({160, 300});
    EXPECT_FALSE(search->isFirstResponder());
    EXPECT_TRUE(window->gestureRecognizers().empty());
}

namespace {

class VolumeLog : public TBVolumeSliderDelegate {
public:
    int volume = 0, route = 0;
    void volumeWasChanged() override { ++volume; }
    void volumeRouteChanged() override { ++route; }
};

class VolumeTest : public testsupport::InterfaceTest {
protected:
    VolumeTest() {
        av::AudioSession::resetForTesting();
        av::AudioSession::sharedInstance().initialize(fnd::RunLoop::main(), {});
    }
    ~VolumeTest() override { av::AudioSession::resetForTesting(); }
};

} // namespace

TEST_F(VolumeTest, SliderShowsOnlyWithARouteAndReportsChanges) {
    auto& session = av::AudioSession::sharedInstance();
    auto slider = std::make_shared<TBVolumeSlider>(Rect(0, 0, 200, 23));
    auto log = std::make_shared<VolumeLog>();
    slider->setDelegate(log);
    EXPECT_TRUE(slider->isHidden()) << "no route yet";
    int routeNotes = 0;
    int token = 0;
    auto observer = fnd::NotificationCenter::defaultCenter().addObserver(
        &token, "VolumeRouteChangedNotification", nullptr, [&](const fnd::Notification&) { ++routeNotes; });

    session.simulateRouteChange("Speaker");
    clock.advance(0.01);
    EXPECT_FALSE(slider->isHidden());
    EXPECT_EQ(slider->currentAudioRoute(), "Speaker");
    EXPECT_EQ(log->route, 1);
    EXPECT_EQ(routeNotes, 1);
    session.simulateOutputVolume(0.8f);
    clock.advance(0.01);
    EXPECT_EQ(log->volume, 1);
    EXPECT_NEAR(slider->volumeSlider()->value(), 0.8, 1e-6);

    // Posted from another thread: the slider waits for the main thread.
    std::thread poster([] { fnd::NotificationCenter::defaultCenter().post("VolumeRouteChangedNotification"); });
    poster.join();
    EXPECT_EQ(log->route, 1);
    clock.advance(0.01);
    EXPECT_EQ(log->route, 2);

    session.simulateRouteChange("");
    clock.advance(0.01);
    EXPECT_TRUE(slider->isHidden());
    slider->cleanup();
    session.simulateRouteChange("Headphones");
    clock.advance(0.01);
    EXPECT_EQ(log->route, 3) << "cleaned up: deaf, and the delegate is gone";
    EXPECT_EQ(routeNotes, 3) << "its listeners are gone too";
    fnd::NotificationCenter::defaultCenter().removeObserver(observer);
}

namespace {

class FlipLog : public FlipAnimationViewControllerDelegate {
public:
    int finished = 0;
    bool facesBack = false;
    bool touchesStillIgnored = false;
    std::shared_ptr<gfx::Layer> from, to, fromParent, toParent;
    void flipAnimationDidFinish(FlipAnimationViewController&) override {
        ++finished;
        facesBack = from->superlayer() == fromParent && to->superlayer() == toParent;
        touchesStillIgnored = Application::sharedApplication().isIgnoringInteractionEvents();
    }
};

class FlipTest : public testsupport::InterfaceTest {
protected:
    void pad() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        Screen::resetForTesting();
    }
};

} // namespace

TEST_F(FlipTest, DurationsByLayout) {
    EXPECT_EQ(std::make_shared<FlipAnimationViewController>()->animationDuration(), 0.75);
    pad();
    EXPECT_EQ(std::make_shared<FlipAnimationViewController>()->animationDuration(), 0.95);
}

TEST_F(FlipTest, TurnIgnoresTouchesAndRestoresBothFaces) {
    auto window = makeWindow();
    auto lock = std::make_shared<View>(window->bounds());
    auto app = std::make_shared<View>(window->bounds());
    window->addSubview(app);
    window->addSubview(lock);
    auto flip = std::make_shared<FlipAnimationViewController>();
    flip->view()->setFrame(window->bounds());
    window->addSubview(flip->view());
    flip->setSideImage(gfx::Image::named("flip-edge.png"));
    flip->setFlipDirection(1);
    auto log = std::make_shared<FlipLog>();
    log->from = lock->layer();
    log->to = app->layer();
    log->fromParent = window->layer();
    log->toParent = window->layer();
    flip->setDelegate(log);

    flip->animateFromView(lock, app);
    EXPECT_TRUE(flip->animating());
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 1);
    EXPECT_FALSE(flip->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft).value_or(true));
    flip->setForceAllowRotation(true);
    EXPECT_TRUE(flip->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft).value_or(false));
    EXPECT_FALSE(flip->shouldAutorotate());
    ASSERT_TRUE(flip->edgeLayer());
    // The edge stands on end, turned a quarter about y: seen from the front it is a line.
    EXPECT_EQ(flip->edgeLayer()->position().x, 320) << "direction 1: the edge on the right";
    EXPECT_EQ(flip->edgeLayer()->bounds().size, (Size{80, 480}));
    EXPECT_EQ(lock->layer()->superlayer(), flip->transformLayer());

    clock.advance(0.7);
    EXPECT_EQ(log->finished, 0);
    clock.advance(0.1);
    EXPECT_EQ(log->finished, 1);
    EXPECT_TRUE(log->facesBack) << "both faces back before the delegate hears";
    EXPECT_TRUE(log->touchesStillIgnored) << "touches come back after the delegate";
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
    EXPECT_FALSE(flip->animating());
    EXPECT_TRUE(lock->layer()->transform().isIdentity());
    EXPECT_EQ(lock->layer()->zPosition(), 0);
    EXPECT_EQ(window->layer()->sublayers()[1], lock->layer()) << "back in its place";
    EXPECT_FALSE(flip->contentsLayer());
    EXPECT_TRUE(flip->view()->layer()->sublayers().empty()) << "the black backdrop is gone";
}

TEST_F(FlipTest, AnInterruptedTurnEndsAsAFinishedOne) {
    auto window = makeWindow();
    auto lock = std::make_shared<View>(window->bounds());
    auto app = std::make_shared<View>(window->bounds());
    window->addSubview(app);
    window->addSubview(lock);
    auto flip = std::make_shared<FlipAnimationViewController>();
    flip->view()->setFrame(window->bounds());
    window->addSubview(flip->view());
    auto log = std::make_shared<FlipLog>();
    log->from = lock->layer();
    log->to = app->layer();
    log->fromParent = window->layer();
    log->toParent = window->layer();
    flip->setDelegate(log);
    flip->animateFromView(lock, app);
    clock.advance(0.3);
    flip->transformLayer()->removeAnimationForKey(FlipAnimationViewController::kFlipAnimationKey);
    clock.advance(0.01);
    EXPECT_EQ(log->finished, 1);
    EXPECT_TRUE(log->facesBack);
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
    clock.advance(1);
    EXPECT_EQ(log->finished, 1) << "told once";
}
