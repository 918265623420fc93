// The segmented container and its header: label places, selection rules, the header hiding
// itself, and standing in for the shown child inside a layer.

#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/Window.h"
#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// A child that wants to know the container that shows it.
class HeaderAwareScreen : public ui::ViewController, public SegmentedViewControllerChild {
    FND_OBJECT()
public:
    void setSegmentedViewController(std::weak_ptr<SegmentedViewController> container) override {
        container_ = container;
        ++calls;
    }
    std::shared_ptr<SegmentedViewController> container() const { return container_.lock(); }
    int calls = 0;

private:
    std::weak_ptr<SegmentedViewController> container_;
};

// A root screen as the application's are: it names itself on its container's navigation item as it
// appears, and counts what it is told.
class NamingScreen : public HeaderAwareScreen {
    FND_OBJECT()
public:
    explicit NamingScreen(std::string name) : name_(std::move(name)) {}
    void viewWillAppear(bool animated) override {
        ui::ViewController::viewWillAppear(animated);
        ++willAppear;
        if (auto c = container()) c->navigationItem()->setTitle(name_);
    }
    void viewDidAppear(bool animated) override {
        ui::ViewController::viewDidAppear(animated);
        ++didAppear;
    }
    void viewWillDisappear(bool animated) override {
        ui::ViewController::viewWillDisappear(animated);
        ++willDisappear;
    }
    void viewDidDisappear(bool animated) override {
        ui::ViewController::viewDidDisappear(animated);
        ++didDisappear;
    }
    int willAppear = 0, didAppear = 0, willDisappear = 0, didDisappear = 0;

private:
    std::string name_;
};

} // namespace

FND_DEFINE_CLASS(NamingScreen, "NamingScreen", HeaderAwareScreen, c) {}

FND_DEFINE_CLASS(HeaderAwareScreen, "HeaderAwareScreen", ui::ViewController, c) {}

namespace {

class Changes : public SegmentedViewControllerDelegate {
public:
    void segmentedViewControllerDidChangeSegment(SegmentedViewController&) override { ++count; }
    int count = 0;
};

class SegmentedViewControllerTest : public testsupport::InterfaceTest {
protected:
    std::shared_ptr<HeaderAwareScreen> screen(const std::string& title) {
        auto s = std::make_shared<HeaderAwareScreen>();
        s->setTitle(title);
        return s;
    }
    std::shared_ptr<SegmentedViewHeaderControl> header(std::vector<std::string> titles, double width = 320) {
        auto control = std::make_shared<SegmentedViewHeaderControl>(ui::Rect{0, 0, width, 0});
        for (std::size_t i = 0; i < titles.size(); ++i) control->insertSegmentWithTitle(titles[i], i);
        control->sizeToFit();
        control->layoutIfNeeded();
        return control;
    }
    static double centreX(const std::shared_ptr<ui::Label>& label) { return label->frame().midX(); }
};

TEST_F(SegmentedViewControllerTest, LabelsShareSixTenthsOfTheBarInEqualSlots) {
    struct Case {
        std::vector<std::string> titles;
        std::vector<double> centres;
    };
    for (const Case& c : {Case{{"Library", "iCloud", "Stream"}, {64, 160, 256}}, Case{{"Library"}, {160}},
                          Case{{"A", "B"}, {91, 229}}}) {
        auto control = header(c.titles);
        ASSERT_EQ(control->numberOfSegments(), c.centres.size());
        for (std::size_t i = 0; i < c.centres.size(); ++i)
            EXPECT_NEAR(centreX(control->items()[i]), c.centres[i], 0.5) << c.titles[i];
    }
}

TEST_F(SegmentedViewControllerTest, SelectionFollowsItsLabelAndClampsToTheLast) {
    auto control = header({"A", "B", "C"});
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    control->setSelectedSegmentIndex(1);
    control->layoutIfNeeded();
    const auto firstWell = control->selectedWellView()->frame(); // placed without animation
    EXPECT_NEAR(firstWell.midX(), 160, 1);
    EXPECT_EQ(firstWell.width(), control->items()[1]->frame().width() + 20);

    control->insertSegmentWithTitle("Z", 0); // before the selection: B stays selected
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    control->insertSegmentWithTitle("end", 99); // past the end: appended
    EXPECT_EQ(control->titleForSegmentAtIndex(99), "end");
    EXPECT_EQ(control->selectedSegmentIndex(), 2);

    for (int wanted : {-1, 4, 7}) {
        control->setSelectedSegmentIndex(0);
        control->setSelectedSegmentIndex(wanted);
        EXPECT_EQ(control->selectedSegmentIndex(), 4) << wanted;
    }

    // Removing the selected first segment leaves nothing selected and the well where it was.
    control->setSelectedSegmentIndex(0);
    control->layoutIfNeeded();
    clock.advance(0.3);
    const auto well = control->selectedWellView()->frame();
    control->removeSegmentAtIndex(0);
    control->layoutIfNeeded();
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    EXPECT_EQ(control->selectedWellView()->frame(), well);
}

TEST_F(SegmentedViewControllerTest, ImageSegmentsAreRefused) {
    // Test programs throw on assertions.
    auto control = header({"A"});
    EXPECT_THROW(control->insertSegmentWithImage(nullptr, 0), fnd::AssertionFailure);
    EXPECT_THROW(control->imageForSegmentAtIndex(0), fnd::AssertionFailure);
    EXPECT_THROW(control->setImage(nullptr, 0), fnd::AssertionFailure);
}

TEST_F(SegmentedViewControllerTest, TheContainerShowsTheSelectedChildAndHidesASingleHeader) {
    auto a = screen("Library"), b = screen(""), c = screen("Stream");
    auto container = std::make_shared<SegmentedViewController>(std::vector<ui::ViewController::Ptr>{a, b, c});
    auto delegate = std::make_shared<Changes>();
    container->setDelegate(delegate);
    auto window = makeWindow();
    window->setRootViewController(container);
    container->updateSegmentedControl();
    container->setSelectedIndex(0);
    window->layoutIfNeeded();

    EXPECT_EQ(container->segmentedControl()->titleForSegmentAtIndex(1), "Unknown");
    EXPECT_EQ(container->currentViewController(), a);
    EXPECT_EQ(a->container(), container);
    EXPECT_EQ(container->segmentedControlContainer()->frame().y(), 64) << "under the status and navigation bars";
    EXPECT_GT(container->headerHeight(), 0);

    for (int wanted : {5, -3, 2}) {
        container->setSelectedIndex(wanted);
        EXPECT_EQ(container->currentViewController(), c) << wanted;
    }
    EXPECT_FALSE(a->container()) << "the child that stopped showing was told";
    EXPECT_EQ(delegate->count, 0) << "only the user's picks are reported";

    // A tap on the label that is selected already shows the same child again and tells the delegate.
    testsupport::Finger finger(window);
    const auto label = container->segmentedControl()->items()[2];
    const int before = c->calls;
    finger.tap(label->convertPointToView({label->bounds().midX(), label->bounds().midY()}, nullptr));
    EXPECT_EQ(delegate->count, 1);
    EXPECT_EQ(c->calls, before + 2) << "removed and shown again";
    EXPECT_EQ(container->currentViewController(), c);

    // Fading leaves the flag alone; one child with the single-item rule hides the header.
    container->setHideByFading(true);
    container->setHeaderHidden(true);
    EXPECT_FALSE(container->headerHidden());
    EXPECT_EQ(container->segmentedControlContainer()->alpha(), 0);
    auto single = std::make_shared<SegmentedViewController>(std::vector<ui::ViewController::Ptr>{screen("Library")});
    single->setHidesHeaderWhenSingleItem(true);
    EXPECT_TRUE(single->headerHidden());
    EXPECT_EQ(single->headerHeight(), 0);
}

// A pane restored at launch: the segments are rebuilt after the choice (and again as the container
// goes into its layer); the header shows the chosen one, not none.
TEST_F(SegmentedViewControllerTest, RebuiltSegmentsKeepTheChosenOne) {
    for (int chosen : {0, 1, 2}) {
        SCOPED_TRACE(chosen);
        auto segmented = std::make_shared<SegmentedViewController>(
            std::vector<ui::ViewController::Ptr>{screen("Library"), screen("iCloud"), screen("Stream")});
        segmented->updateSegmentedControl();
        segmented->setSelectedIndex(chosen);
        segmented->updateSegmentedControl();
        auto container = LayeredNavigationController::make(
            segmented, [](const LayeredNavigationItem::Ptr& item) { item->setHasChrome(true); }, nullptr);
        auto window = makeWindow();
        window->setRootViewController(container);
        window->layoutIfNeeded();
        const auto control = segmented->segmentedControl();
        ASSERT_EQ(control->numberOfSegments(), 3u);
        EXPECT_EQ(control->selectedSegmentIndex(), chosen);
        const auto label = control->items()[static_cast<std::size_t>(chosen)];
        EXPECT_NEAR(control->selectedWellView()->frame().midX(), label->frame().midX(), 1) << "the well sits under it";
        EXPECT_EQ(segmented->currentViewController(), segmented->viewControllers()[static_cast<std::size_t>(chosen)]);
    }
}

// Switching segments in a shown layer: the child going away disappears once, the one coming
// appears once, and the layer's bar (and the back button of a layer pushed over it) reads the
// title the new child gave as it appeared.
TEST_F(SegmentedViewControllerTest, ASwitchedSegmentAppearsOnceAndTitlesTheBar) {
    auto local = std::make_shared<NamingScreen>("Local"), stream = std::make_shared<NamingScreen>("Streaming");
    local->setTitle("Local");
    stream->setTitle("Stream");
    auto segmented = std::make_shared<SegmentedViewController>(std::vector<ui::ViewController::Ptr>{local, stream});
    segmented->setTitle("Local");
    // The iPhone's root layer carries its bar.
    auto container = LayeredNavigationController::make(
        segmented, [](const LayeredNavigationItem::Ptr& item) { item->setHasChrome(true); }, nullptr);
    auto window = makeWindow();
    window->setRootViewController(container);
    segmented->updateSegmentedControl();
    segmented->setSelectedIndex(0);
    window->layoutIfNeeded();
    const auto layer = container->layeredViewControllers().front();
    ASSERT_TRUE(layer->navigationBar());
    const auto barTitle = [&] { return layer->navigationBar()->topItem()->title(); };
    ASSERT_EQ(local->appearance(), ui::ViewController::Appearance::Appeared);
    const auto told = [](const NamingScreen& s) {
        return std::vector<int>{s.willAppear, s.didAppear, s.willDisappear, s.didDisappear};
    };
    const auto plus = [](std::vector<int> counts, std::vector<int> more) {
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += more[i];
        return counts;
    };
    auto localBefore = told(*local), streamBefore = told(*stream);

    testsupport::Finger finger(window);
    const auto tapSegment = [&](std::size_t index) {
        const auto label = segmented->segmentedControl()->items()[index];
        finger.tap(label->convertPointToView({label->bounds().midX(), label->bounds().midY()}, nullptr));
    };
    tapSegment(1);
    EXPECT_EQ(stream->appearance(), ui::ViewController::Appearance::Appeared);
    EXPECT_EQ(local->appearance(), ui::ViewController::Appearance::Disappeared);
    EXPECT_EQ(told(*stream), plus(streamBefore, {1, 1, 0, 0}));
    EXPECT_EQ(told(*local), plus(localBefore, {0, 0, 1, 1}));
    EXPECT_EQ(barTitle(), "Streaming");
    EXPECT_EQ(segmented->title(), "Streaming");
    EXPECT_EQ(layer->layeredNavigationItem()->activeTitle(), "Streaming") << "what a layer above names its back button";

    localBefore = told(*local);
    streamBefore = told(*stream);
    tapSegment(0);
    EXPECT_EQ(barTitle(), "Local");
    EXPECT_EQ(told(*local), plus(localBefore, {1, 1, 0, 0}));
    EXPECT_EQ(told(*stream), plus(streamBefore, {0, 0, 1, 1}));
}

TEST_F(SegmentedViewControllerTest, InsideALayerTheChildReachesTheLayerAndItsToolbar) {
    auto child = screen("Library");
    auto segmented = std::make_shared<SegmentedViewController>(std::vector<ui::ViewController::Ptr>{child});
    auto container = LayeredNavigationController::make(std::make_shared<ui::ViewController>());
    container->pushViewController(segmented, false);
    segmented->setSelectedIndex(0);
    EXPECT_EQ(segmented->navigationController(), container);
    EXPECT_EQ(layeredNavigationController(*child), container);
    EXPECT_EQ(layeredNavigationItem(*child), container->layeredViewControllers().back()->layeredNavigationItem());

    auto item = std::make_shared<ui::BarButtonItem>("Edit", ui::BarButtonItemStyle::Bordered);
    segmented->setToolbarItems({item});
    ASSERT_TRUE(container->toolbar());
    EXPECT_EQ(container->toolbar()->items(), (std::vector<ui::BarButtonItem::Ptr>{item}));

    // Outside any layer nothing is found and nothing changes.
    auto loose = screen("loose");
    EXPECT_FALSE(layeredNavigationController(*loose));
    EXPECT_FALSE(layeredNavigationItem(*loose));
    setLayeredToolbarItems(*loose, {item}, false);
    EXPECT_TRUE(loose->toolbarItems().empty());
}

} // namespace
