// The bars and the alert as a person sees them: a screen with a navigation bar, a toolbar and a tab
// bar, then an alert over it, rendered by the headless backend (PNGs left in the build folder for a
// look) and tapped at screen points.

#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/TabBar.h"
#include "Platform/UIKit/Toolbar.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ui;

namespace {

class AnswerLog : public AlertViewDelegate {
public:
    std::vector<int> clicked;
    void alertViewClickedButtonAtIndex(AlertView&, int index) override { clicked.push_back(index); }
};

int brightness(gfx::Pixel p) {
    return p.r + p.g + p.b;
}

using BarsAndAlertScreenshotTest = testsupport::InterfaceTest;

} // namespace

TEST_F(BarsAndAlertScreenshotTest, BarsAndAnAlertShowTheirColoursAndTheAlertAnswersTaps) {
    auto window = makeWindow();
    window->setBackgroundColor(gfx::Color(1, 1, 1));

    auto navBar = std::make_shared<NavigationBar>(Rect(0, 20, 320, 44));
    window->addSubview(navBar);
    auto item = std::make_shared<NavigationItem>("Vault");
    auto cancel = std::make_shared<BarButtonItem>(BarButtonSystemItem::Cancel);
    auto done = std::make_shared<BarButtonItem>(BarButtonSystemItem::Done);
    item->setLeftBarButtonItem(cancel);
    item->setRightBarButtonItem(done);
    navBar->pushNavigationItem(item, false);

    auto toolbar = std::make_shared<Toolbar>(Rect(0, 387, 320, 44));
    toolbar->setBarStyle(BarStyle::Black);
    toolbar->setItems({std::make_shared<BarButtonItem>(BarButtonSystemItem::Trash),
                       std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace),
                       std::make_shared<BarButtonItem>("Select", BarButtonItemStyle::Bordered)});
    window->addSubview(toolbar);

    auto tabBar = std::make_shared<TabBar>(Rect(0, 431, 320, 49));
    std::vector<TabBarItem::Ptr> tabs;
    for (const char* t : {"Vault", "Browser", "Settings"})
        tabs.push_back(std::make_shared<TabBarItem>(t, nullptr, int(tabs.size())));
    tabBar->setItems(tabs);
    tabBar->setSelectedItem(tabs[0]);
    window->addSubview(tabBar);

    backend::Headless headless;
    auto shot = headless.screenshot();
    ASSERT_TRUE(shot);
    headless.writePNG((std::filesystem::current_path() / "bars.png").string());
    auto px = [&](const gfx::Image& image, double x, double y) {
        return image.bitmap()->pixel(int(x * image.scale()), int(y * image.scale()));
    };

    // The navigation bar: slate blue-grey, lighter at the top, a dark hairline at its foot.
    gfx::Pixel barTop = px(*shot, 160, 21), barFoot = px(*shot, 160, 63), below = px(*shot, 160, 70);
    EXPECT_GT(barTop.b, barTop.r);
    EXPECT_GT(brightness(barTop), brightness(px(*shot, 160, 60)));
    EXPECT_LT(brightness(barFoot), brightness(px(*shot, 160, 60)));
    EXPECT_EQ(below, (gfx::Pixel{255, 255, 255, 255}));
    // The Done button's blue face, beside its title.
    Rect doneFrame = navBar->viewForItem(done)->frame();
    gfx::Pixel doneFace = px(*shot, doneFrame.x() + 3, 20 + doneFrame.midY());
    EXPECT_GT(doneFace.b, 150);
    EXPECT_GT(doneFace.b, doneFace.r + 80);
    // The title is drawn in white in the middle of the bar.
    int whiteInTitle = 0;
    for (double x = 130; x < 190; x += 0.5)
        for (double y = 32; y < 52; y += 0.5)
            whiteInTitle += brightness(px(*shot, x, y)) > 700;
    EXPECT_GT(whiteInTitle, 20);

    // The black toolbar and the dark tab bar, with the selected tab lighter than the others.
    EXPECT_LT(brightness(px(*shot, 150, 420)), 150);
    EXPECT_LT(brightness(px(*shot, 300, 478)), 150);
    EXPECT_GT(brightness(px(*shot, 10, 440)), brightness(px(*shot, 300, 440)));

    // An alert over it all: the screen dims, the alert's panel and buttons show in the middle.
    auto log = std::make_shared<AnswerLog>();
    auto alert = std::make_shared<AlertView>("Delete Item?", "This cannot be undone.", log, "Cancel",
                                             std::vector<std::string>{"Delete"});
    alert->show();
    clock.advance(1);
    auto withAlert = headless.screenshot();
    headless.writePNG((std::filesystem::current_path() / "bars-and-alert.png").string());
    EXPECT_LT(brightness(px(*withAlert, 160, 70)), brightness(below) * 3 / 4) << "dimmed behind the alert";
    const Rect a = alert->frame();
    gfx::Pixel panel = px(*withAlert, a.x() + 8, a.midY());
    EXPECT_GT(panel.b, panel.r + 20) << "the alert's dark blue panel";
    EXPECT_LT(brightness(panel), 300);
    EXPECT_GT(brightness(px(*withAlert, a.x() + 0.5, a.midY())), 500) << "its light border";
    Rect okFrame = alert->buttonAtIndex(1)->frame();
    gfx::Pixel okFace = px(*withAlert, a.x() + okFrame.x() + 3, a.y() + okFrame.midY());
    EXPECT_GT(brightness(okFace), brightness(panel)) << "buttons lighter than the panel";

    // The right button of the row is Delete (index 1), the left one Cancel (index 0).
    headless.tap({a.x() + okFrame.midX(), a.y() + okFrame.midY()});
    EXPECT_EQ(log->clicked, (std::vector<int>{1}));
    clock.advance(1);
    EXPECT_FALSE(alert->isVisible());
    auto after = headless.screenshot();
    EXPECT_EQ(px(*after, 160, 70), (gfx::Pixel{255, 255, 255, 255})) << "the dimming went with the alert";
}
