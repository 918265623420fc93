#include "Platform/UIKit/TabBar.h"
#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class RecordingTabBarDelegate : public TabBarDelegate {
public:
    std::vector<std::string> selected;
    void tabBarDidSelectItem(TabBar&, const TabBarItem::Ptr& item) override {
        selected.push_back(item->title());
    }
};

using TabBarTest = testsupport::InterfaceTest;

} // namespace

TEST_F(TabBarTest, ItemsShareTheWidthAndATapSelectsAndTellsTheDelegate) {
    auto window = makeWindow();
    auto bar = std::make_shared<TabBar>(Rect(0, 431, 320, 49));
    window->addSubview(bar);
    auto delegate = std::make_shared<RecordingTabBarDelegate>();
    bar->setDelegate(delegate);
    std::vector<TabBarItem::Ptr> items;
    for (const char* t : {"Vault", "Browser", "Settings", "More"})
        items.push_back(std::make_shared<TabBarItem>(t, nullptr, int(items.size())));
    bar->setItems(items);
    EXPECT_EQ(bar->selectedItem(), nullptr);

    double lastX = -1;
    for (const auto& item : items) {
        auto v = bar->viewForItem(item);
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->frame().width(), 79, 1);
        EXPECT_GT(v->frame().x(), lastX);
        lastX = v->frame().x();
    }

    auto v = bar->viewForItem(items[2]);
    Rect r = v->convertRectToView(v->bounds(), nullptr);
    testsupport::Finger(window).tap({r.midX(), r.midY()});
    EXPECT_EQ(bar->selectedItem(), items[2]);
    EXPECT_EQ(delegate->selected, (std::vector<std::string>{"Settings"}));

    // From code: no delegate call; an item of another bar is refused.
    bar->setSelectedItem(items[0]);
    EXPECT_EQ(bar->selectedItem(), items[0]);
    bar->setSelectedItem(std::make_shared<TabBarItem>("Stranger", nullptr, 9));
    EXPECT_EQ(bar->selectedItem(), items[0]);
    EXPECT_EQ(delegate->selected.size(), 1u);

    // A disabled item takes no selection.
    items[3]->setEnabled(false);
    v = bar->viewForItem(items[3]);
    r = v->convertRectToView(v->bounds(), nullptr);
    testsupport::Finger(window).tap({r.midX(), r.midY()});
    EXPECT_EQ(bar->selectedItem(), items[0]);

    // New items drop a selection that is not among them.
    bar->setItems({items[1], items[2]});
    EXPECT_EQ(bar->selectedItem(), nullptr);
    EXPECT_EQ(bar->viewForItem(items[0]), nullptr);
}
