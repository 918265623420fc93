#include "Platform/UIKit/TabBarController.h"
#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using TabBarLog = std::vector<std::string>;

class Tab : public ViewController {
public:
    Tab(std::string name, std::shared_ptr<TabBarLog> log) : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }

protected:
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        log_->push_back(name_ + " will appear");
    }
    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        log_->push_back(name_ + " did appear");
    }
    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        log_->push_back(name_ + " will disappear");
    }
    void viewDidDisappear(bool animated) override {
        ViewController::viewDidDisappear(animated);
        log_->push_back(name_ + " did disappear");
    }

private:
    std::string name_;
    std::shared_ptr<TabBarLog> log_;
};

class Gatekeeper : public TabBarControllerDelegate {
public:
    explicit Gatekeeper(std::shared_ptr<TabBarLog> log) : log_(std::move(log)) {}
    std::string refused;
    bool tabBarControllerShouldSelectViewController(TabBarController&,
                                                    const std::shared_ptr<ViewController>& c) override {
        log_->push_back("should select " + c->title());
        return c->title() != refused;
    }
    void tabBarControllerDidSelectViewController(TabBarController&,
                                                 const std::shared_ptr<ViewController>& c) override {
        log_->push_back("did select " + c->title());
    }

private:
    std::shared_ptr<TabBarLog> log_;
};

using TabBarControllerTest = testsupport::InterfaceTest;

} // namespace

TEST_F(TabBarControllerTest, TappingATabAsksTheDelegateAndSwitchesTheShownChild) {
    auto log = std::make_shared<TabBarLog>();
    auto window = makeWindow();
    auto tabs = std::make_shared<TabBarController>();
    auto gate = std::make_shared<Gatekeeper>(log);
    tabs->setDelegate(gate);
    auto a = std::make_shared<Tab>("A", log), b = std::make_shared<Tab>("B", log),
         c = std::make_shared<Tab>("C", log);
    tabs->setViewControllers({a, b, c});
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(a->parentViewController(), tabs);
    window->setRootViewController(tabs);
    clock.advance(0.01);
    EXPECT_EQ(*log, (TabBarLog{"A will appear", "A did appear"}));
    EXPECT_EQ(tabs->tabBar()->items().size(), 3u);
    EXPECT_EQ(tabs->tabBar()->items()[1]->title(), "B") << "each child's tab item carries its title";

    auto tapTab = [&](int i) {
        auto v = tabs->tabBar()->viewForItem(tabs->tabBar()->items()[std::size_t(i)]);
        Rect r = v->convertRectToView(v->bounds(), nullptr);
        testsupport::Finger(window).tap({r.midX(), r.midY()});
    };

    log->clear();
    tapTab(2);
    EXPECT_EQ(*log, (TabBarLog{"should select C", "A will disappear", "C will appear", "A did disappear",
                         "C did appear", "did select C"}));
    EXPECT_EQ(tabs->selectedViewController(), c);
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(c->view()->frame().maxY(), tabs->view()->bounds().height() - TabBar::kHeight);

    log->clear();
    gate->refused = "B";
    tapTab(1);
    EXPECT_EQ(*log, (TabBarLog{"should select B"}));
    EXPECT_EQ(tabs->selectedViewController(), c);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), c->tabBarItem()) << "the bar's selection goes back";

    // From code: no delegate calls; an index out of range does nothing.
    log->clear();
    tabs->setSelectedIndex(0);
    tabs->setSelectedIndex(7);
    EXPECT_EQ(*log, (TabBarLog{"C will disappear", "A will appear", "C did disappear", "A did appear"}));
    EXPECT_EQ(tabs->selectedIndex(), 0);

    // New children: the selection stays on its controller when it is still there.
    tabs->setViewControllers({c, a});
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(b->parentViewController(), nullptr);
}
