// The bars and the alert as a person sees them: a screen with a navigation bar, a toolbar and a tab
// bar in the platform's own flat look, then an alert over it, rendered by the headless backend (PNGs left in
// the build folder for a look) and tapped at screen points.

#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/TabBar.h"
#include "Platform/UIKit/Toolbar.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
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

    // The navigation bar: flat, in the look's bar colour, with a dark hairline at its foot.
    auto near = [](gfx::Pixel p, const gfx::Color& c, int tolerance) {
        return testsupport::closeTo(p,
                                    {std::uint8_t(std::lround(c.red() * 255)),
                                     std::uint8_t(std::lround(c.green() * 255)),
                                     std::uint8_t(std::lround(c.blue() * 255)), 255},
                                    tolerance);
    };
    gfx::Pixel barTop = px(*shot, 160, 21), barFoot = px(*shot, 160, 63), below = px(*shot, 160, 70);
    EXPECT_TRUE(near(barTop, barBaseColor(BarStyle::Default, std::nullopt), 3));
    EXPECT_EQ(barTop, px(*shot, 160, 60)) << "no gradient";
    EXPECT_LT(brightness(barFoot), brightness(px(*shot, 160, 60)));
    EXPECT_EQ(below, (gfx::Pixel{255, 255, 255, 255}));
    // The Done button's accent face, beside its title.
    Rect doneFrame = navBar->viewForItem(done)->frame();
    gfx::Pixel doneFace = px(*shot, doneFrame.x() + 3, 20 + doneFrame.midY());
    EXPECT_TRUE(near(doneFace, look::color("AccentColor"), 3));
    // The title is drawn in white in the middle of the bar.
    int whiteInTitle = 0;
    for (double x = 130; x < 190; x += 0.5)
        for (double y = 32; y < 52; y += 0.5)
            whiteInTitle += brightness(px(*shot, x, y)) > 700;
    EXPECT_GT(whiteInTitle, 20);

    // The black toolbar and the dark tab bar, with the selected tab lighter than the others.
    EXPECT_LT(brightness(px(*shot, 150, 420)), 150);
    EXPECT_LT(brightness(px(*shot, 300, 478)), 150);
    // The selected tab's title in the accent, the others' in the quiet ink.
    auto accentIn = [&](const gfx::Image& image, const Rect& r) {
        return testsupport::countPixels(
            image, r, [&](gfx::Pixel p) { return near(p, look::color("AccentTextColor"), 30); });
    };
    EXPECT_GT(accentIn(*shot, Rect(0, 460, 106, 20)), 10);
    EXPECT_EQ(accentIn(*shot, Rect(214, 460, 106, 20)), 0);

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
    EXPECT_TRUE(near(panel, look::color("AlertPanelColor"), 3)) << "the alert's lifted panel";
    EXPECT_GT(brightness(px(*withAlert, a.x() + 0.5, a.midY())), brightness(panel)) << "its lighter rim";
    Rect okFrame = alert->buttonAtIndex(1)->frame();
    gfx::Pixel okFace = px(*withAlert, a.x() + okFrame.x() + 3, a.y() + okFrame.midY());
    EXPECT_TRUE(near(okFace, look::color("AlertButtonColor"), 3)) << "buttons set into the panel";

    // The right button of the row is Delete (index 1), the left one Cancel (index 0).
    headless.tap({a.x() + okFrame.midX(), a.y() + okFrame.midY()});
    EXPECT_EQ(log->clicked, (std::vector<int>{1}));
    clock.advance(1);
    EXPECT_FALSE(alert->isVisible());
    auto after = headless.screenshot();
    EXPECT_EQ(px(*after, 160, 70), (gfx::Pixel{255, 255, 255, 255})) << "the dimming went with the alert";
}
