// Alerts and action sheets shown while the device is turned read as the person holding it sees
// them: drawn on the headless screen and turned back upright, an alert's panel is its portrait
// picture, centred in the screen below the status bar, and a sheet rises from the bottom of the
// interface with its title upright, on both devices and in all four orientations. A turn while an
// alert is up takes the alert along. Pictures go to turned-overlays/ beside the test program.
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/ActionSheet.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace ui;

namespace {

// A screen that turns every way.
class AnyWayUp : public ViewController {
public:
    unsigned supportedInterfaceOrientations() const override { return 0x1E; }
    bool shouldAutorotate() const override { return true; }
};

struct Turn {
    const char* name;
    DeviceOrientation device;
    InterfaceOrientation interface;
};
constexpr Turn kTurns[] = {
    {"portrait", DeviceOrientation::Portrait, InterfaceOrientation::Portrait},
    {"upside-down", DeviceOrientation::PortraitUpsideDown, InterfaceOrientation::PortraitUpsideDown},
    {"landscape-left", DeviceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft},
    {"landscape-right", DeviceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight},
};

// Where a rectangle of the screen (points, as the screen stands in portrait) lies in the picture
// turned upright for the person holding the device in orientation `o`.
Rect uprightRect(const Rect& r, InterfaceOrientation o, Size screen) {
    switch (o) {
    case InterfaceOrientation::Portrait:
        return r;
    case InterfaceOrientation::PortraitUpsideDown:
        return Rect(screen.width - r.maxX(), screen.height - r.maxY(), r.width(), r.height());
    case InterfaceOrientation::LandscapeLeft:
        return Rect(r.minY(), screen.width - r.maxX(), r.height(), r.width());
    case InterfaceOrientation::LandscapeRight:
        return Rect(screen.height - r.maxY(), r.minX(), r.height(), r.width());
    }
    return r;
}

// The share of pixels that differ clearly between two equal areas (points) of two pictures.
double differing(const gfx::Image& a, const Rect& ra, const gfx::Image& b, const Rect& rb) {
    const double s = a.scale();
    const int w = int(std::round(ra.width() * s)), h = int(std::round(ra.height() * s));
    if (w <= 0 || h <= 0) return 1;
    int different = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = a.bitmap()->pixel(int(std::round(ra.minX() * s)) + x, int(std::round(ra.minY() * s)) + y);
            const auto q = b.bitmap()->pixel(int(std::round(rb.minX() * s)) + x, int(std::round(rb.minY() * s)) + y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++different;
        }
    return double(different) / (w * h);
}

class TurnedOverlaysTest : public testsupport::InterfaceTest {
protected:
    void startOn(fnd::InterfaceIdiom idiom) {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        window = makeWindow();
        root = std::make_shared<AnyWayUp>();
        window->setRootViewController(root);
        root->view()->setBackgroundColor(gfx::Color(0.9, 0.95, 1, 1));
        clock.advance(1);
    }
    void turn(const Turn& t) {
        ui::Device::currentDevice().setOrientation(t.device);
        ViewController::attemptRotationToDeviceOrientation();
        clock.advance(1);
        ASSERT_EQ(Application::sharedApplication().statusBarOrientation(), t.interface);
    }
    gfx::Image::Ptr shoot(const std::string& name) {
        backend::Headless headless;
        EXPECT_TRUE(headless.writeUprightPNG((testsupport::screenshotFolder("turned-overlays") / (name + ".png")).string()));
        return headless.uprightScreenshot();
    }
    Size screen() const { return Screen::mainScreen()->bounds().size; }

    std::shared_ptr<Window> window;
    std::shared_ptr<AnyWayUp> root;
};

} // namespace

TEST_F(TurnedOverlaysTest, AnAlertReadsUprightCentredBelowTheStatusBarEveryWayUp) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        startOn(idiom);
        gfx::Image::Ptr portrait;
        Rect portraitPanel;
        for (const Turn& t : kTurns) {
            SCOPED_TRACE(device + " " + t.name);
            turn(t);
            auto alert = std::make_shared<AlertView>("Delete?", "The item goes for good.", nullptr,
                                                     std::string("Cancel"), std::vector<std::string>{"Delete"});
            alert->show();
            clock.advance(1);
            auto shot = shoot(device + "-alert-" + t.name);
            ASSERT_TRUE(shot);
            const Rect panel = uprightRect(alert->frame(), t.interface, screen());
            const Size seen = shot->size();
            // Upright, the panel is as wide as in portrait, centred, and clear of the status bar.
            EXPECT_NEAR(panel.width(), AlertView::kWidth, 1);
            EXPECT_NEAR(panel.midX(), seen.width / 2, 1);
            EXPECT_GE(panel.minY(), Application::sharedApplication().statusBarHeight());
            EXPECT_LE(panel.maxY(), seen.height);
            if (!portrait) {
                portrait = shot;
                portraitPanel = panel;
            } else {
                // Turned back upright the sizes may differ in the last bits.
                ASSERT_NEAR(panel.width(), portraitPanel.width(), 1e-6);
                ASSERT_NEAR(panel.height(), portraitPanel.height(), 1e-6);
                EXPECT_LT(differing(*shot, panel, *portrait, portraitPanel), 0.01) << "the panel is turned";
            }
            alert->dismissWithClickedButtonIndex(0, false);
        }
    }
}

TEST_F(TurnedOverlaysTest, AnAlertTurnsWithTheInterfaceWhileItIsUp) {
    startOn(fnd::InterfaceIdiom::Pad);
    auto alert = std::make_shared<AlertView>("Copied", "", nullptr, std::string("OK"), std::vector<std::string>{});
    alert->show();
    clock.advance(1);
    const Rect before = alert->frame();
    turn(kTurns[2]);
    const Rect after = uprightRect(alert->frame(), InterfaceOrientation::LandscapeLeft, screen());
    EXPECT_EQ(after.size, before.size) << "the panel turned with the interface";
    EXPECT_NEAR(after.midX(), screen().height / 2, 1);
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(TurnedOverlaysTest, ASheetWithoutAViewRisesFromTheBottomOfTheTurnedInterface) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        startOn(idiom);
        gfx::Image::Ptr portrait;
        Rect portraitTitle;
        for (const Turn& t : kTurns) {
            SCOPED_TRACE(device + " " + t.name);
            turn(t);
            auto sheet = std::make_shared<ActionSheet>("Share this picture", nullptr, std::string("Cancel"),
                                                       std::nullopt, std::vector<std::string>{"Copy", "Mail"});
            sheet->showInView(nullptr);
            clock.advance(1);
            auto shot = shoot(device + "-sheet-" + t.name);
            ASSERT_TRUE(shot);
            const Size seen = shot->size();
            const Rect area = uprightRect(sheet->convertRectToView(sheet->bounds(), nullptr), t.interface, screen());
            EXPECT_NEAR(area.width(), seen.width, 1) << "across the interface";
            EXPECT_NEAR(area.maxY(), seen.height, 1) << "at its bottom";
            // The title, cut to its text's size around its centre, reads as in portrait.
            auto title = sheet->titleLabel();
            const Rect label = uprightRect(title->convertRectToView(title->bounds(), nullptr), t.interface, screen());
            const Rect text(std::round(label.midX()) - 70, std::round(label.midY()) - 8, 140, 16);
            if (!portrait) {
                portrait = shot;
                portraitTitle = text;
            } else {
                EXPECT_LT(differing(*shot, text, *portrait, portraitTitle), 0.02) << "the title is turned";
            }
            sheet->dismissWithClickedButtonIndex(0, false);
        }
    }
}

// A turned screen looked at again without a change is the same picture, turned once; a change
// (here the background's colour) shows in the next look, every way up.
TEST_F(TurnedOverlaysTest, ALookAtATurnedScreenShowsItsLatestChange) {
    startOn(fnd::InterfaceIdiom::Phone);
    backend::Headless headless;
    for (const Turn& t : kTurns) {
        SCOPED_TRACE(t.name);
        turn(t);
        root->view()->setBackgroundColor(gfx::Color(1, 0, 0, 1));
        clock.advance(1);
        const auto red = headless.uprightScreenshot();
        ASSERT_TRUE(red);
        const auto again = headless.uprightScreenshot();
        if (t.interface != InterfaceOrientation::Portrait) {
            EXPECT_EQ(again.get(), red.get()) << "turned again, unchanged";
        }
        const auto& shown = *red->bitmap();
        const auto middle = [](const gfx::Bitmap& b) { return b.pixel(b.width() / 2, b.height() / 2); };
        EXPECT_GT(middle(shown).r, 200);
        EXPECT_LT(middle(shown).b, 50);
        root->view()->setBackgroundColor(gfx::Color(0, 0, 1, 1));
        clock.advance(1);
        const auto blue = headless.uprightScreenshot();
        EXPECT_NE(blue.get(), red.get());
        EXPECT_LT(middle(*blue->bitmap()).r, 50);
        EXPECT_GT(middle(*blue->bitmap()).b, 200);
    }
}
