// The widgets as a person sees them, on both device frames: the breadcrumb bar with accessories,
// the segmented control with its arrows, bar buttons with badge and light, the usage bar with its
// legend, the search field and the iPad tab bar; then the card flip at mid-turn. The pictures are
// left under the build folder (widget-samples/) for a look, and a few pixels are read back.

#include "External/libraries/HXUI/FlipAnimationViewController.h"
#include "External/libraries/HXUI/HXStackBar.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "External/libraries/HXUI/Widgets/TBAlternatingControl.h"
#include "External/libraries/HXUI/Widgets/TBBarButton.h"
#include "External/libraries/HXUI/Widgets/TBBreadCrumbNavigationBar.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/HXUI/Widgets/TBSegmentedControl.h"
#include "External/libraries/HXUI/Widgets/TBSideBarSearchView.h"
#include "External/libraries/HXUI/Widgets/TBTabBarButton.h"
#include "External/libraries/HXUI/Widgets/TBiPadTabBar.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ui;

namespace {

const gfx::Color kBackground = gfx::Color::rgb8(0x0F, 0x12, 0x15);
const gfx::Color kText = gfx::Color::rgb8(0xE9, 0xEC, 0xEF);
const gfx::Color kSecondary = gfx::Color::rgb8(0x8B, 0x95, 0xA0);
const gfx::Color kSurface = gfx::Color::rgb8(0x1B, 0x20, 0x26);

std::filesystem::path widgetSheetScreenshotSamples() {
    auto f = testsupport::screenshotFolder("widget-samples");
    return f;
}

void writeImage(const gfx::Image& image, const std::string& name) {
    fnd::Data png = gfx::codec::pngEncode(*image.bitmap());
    std::ofstream out(widgetSheetScreenshotSamples() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

std::shared_ptr<TBAlternatingControl> crumbButton(const std::string& title) {
    return TBAlternatingControl::withItems({title});
}

// The phone's width takes one accessory; the iPad's the whole set.
std::shared_ptr<TBBreadCrumbNavigationBar> breadcrumbBar(double width) {
    auto bar = std::make_shared<TBBreadCrumbNavigationBar>(Rect(0, 0, width, 44));
    bar->setCapitalise(true);
    bar->setTextColor(kText);
    bar->setUnselectedTextColor(kSecondary);
    if (width < 500) {
        bar->setAccessoryViews({crumbButton("Edit")});
    } else {
        bar->setLeftAccessoryViews({crumbButton("Folders")});
        bar->setAccessoryViews({crumbButton("Add"), crumbButton("Sort"), crumbButton("Grid"), crumbButton("Edit")});
    }
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const char* t : {"Vault", "Holidays", "iCloud", "Beach days 2026", "Evening swim"})
        items.push_back(std::make_shared<NavigationItem>(t));
    bar->setItems(items, false);
    bar->layoutIfNeeded();
    return bar;
}

std::shared_ptr<Label> caption(const std::string& text, Rect frame) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(kSecondary);
    label->setFont(gfx::Font::boldSystemFont(12));
    return label;
}

class WidgetSheet : public testsupport::InterfaceTest {
protected:
    WidgetSheet() { TBFontManager::resetForTesting(); }
    ~WidgetSheet() override { TBFontManager::resetForTesting(); }

    void device(fnd::InterfaceIdiom idiom) {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        Screen::resetForTesting();
    }
};

} // namespace

TEST_F(WidgetSheet, EveryWidgetOnBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        device(idiom);
        const std::string name = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        SCOPED_TRACE(name);
        auto window = makeWindow();
        window->setBackgroundColor(kBackground);
        const double W = window->bounds().width();
        const double H = window->bounds().height();
        const bool pad = idiom == fnd::InterfaceIdiom::Pad;
        const double margin = pad ? 20 : 10;
        // The phone packs its sections closer, so the search field stays clear of the tab bar.
        const double sortTop = pad ? 80 : 72, sideBarStep = pad ? 70 : 60, storageStep = pad ? 140 : 130,
                     searchStep = pad ? 100 : 90;

        auto bar = breadcrumbBar(W);
        bar->setFrame(Rect(0, 20, W, 44));
        window->addSubview(bar);

        double y = sortTop;
        window->addSubview(caption("SORT", Rect(margin, y, 200, 16)));
        auto segmented =
            TBSegmentedControl::withItems({std::string("Name"), std::string("Date"), std::string("Size")});
        segmented->setSelectedSegmentIndex(1);
        segmented->setSelectedSegmentSortOrder(1);
        segmented->setFrame(Rect(margin, y + 20, segmented->bounds().width(), segmented->bounds().height()));
        window->addSubview(segmented);

        y += sideBarStep;
        window->addSubview(caption("SIDE BAR", Rect(margin, y, 200, 16)));
        auto photos = std::make_shared<TBBarButton>(TBBarButton::Pair{}, TBBarButton::Pair{});
        photos->setTitle("Photos");
        photos->setTitleOffset(16);
        photos->setFrame(Rect(margin, y + 20, std::min(W - 2 * margin, 300.0), 50));
        photos->setShowBadge(true);
        photos->setBadgeNumber(12);
        photos->setShowLight(true);
        window->addSubview(photos);
        auto selected = std::make_shared<TBBarButton>(TBBarButton::Pair{}, TBBarButton::Pair{});
        selected->setTitle("Videos");
        selected->setTitleOffset(16);
        selected->setSelected(true);
        selected->setFrame(Rect(margin, y + 70, std::min(W - 2 * margin, 300.0), 50));
        window->addSubview(selected);

        y += storageStep;
        window->addSubview(caption("STORAGE", Rect(margin, y, 200, 16)));
        auto segments = std::vector<std::shared_ptr<HXStackBarSegment>>{
            std::make_shared<HXStackBarSegment>(0.3, "Photos", "3.1 GB"),
            std::make_shared<HXStackBarSegment>(0.2, "Videos", "2.0 GB"),
            std::make_shared<HXStackBarSegment>(0, "Free", "5.2 GB", true)};
        auto usage = std::make_shared<HXStackBar>(Rect(margin, y + 22, W - 2 * margin, 15));
        usage->setSegments(segments);
        window->addSubview(usage);
        auto legend = std::make_shared<HXStackBarLegend>(Rect(margin, y + 46, W - 2 * margin, 36));
        legend->setSegments(segments);
        window->addSubview(legend);
        for (const auto& item : legend->segmentItemViews()) item->setSubLabelColor(kSecondary);

        y += searchStep;
        window->addSubview(caption("SEARCH", Rect(margin, y, 200, 16)));
        auto search = TBSideBarSearchView::make();
        search->setBackgroundImage(gfx::Image::named("TBSideBarSearchField.png"));
        search->setTextColor(kText);
        search->textField()->setText("beach");
        search->setFrame(Rect(margin, y + 14, std::min(W - 2 * margin, 300.0), 50));
        window->addSubview(search);

        std::vector<std::shared_ptr<View>> tabs;
        for (const char* t : {"Vault", "Browser", "Sync", "Settings"}) {
            auto tab = std::make_shared<TBTabBarButton>(TBBarButton::Pair{}, TBBarButton::Pair{});
            tab->setTitle(t);
            tabs.push_back(tab);
        }
        auto tabBar = std::make_shared<TBiPadTabBar>(Rect(0, H - 56, W, 56));
        tabBar->setItems(tabs);
        tabBar->setSelectedItemIndex(0);
        window->addSubview(tabBar);
        clock.advance(1);
        EXPECT_LE(search->frame().maxY() + 4, tabBar->frame().minY()) << "the search field clears the tab bar";

        backend::Headless headless;
        auto shot = headless.screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(headless.writePNG((widgetSheetScreenshotSamples() / ("widgets-" + name + ".png")).string()));
        auto px = [&](double x, double yy) { return testsupport::pixelAt(*shot, x, yy); };
        // The bar is the bar colour, the trail's body a step lighter, the usage bar's first
        // segment the accent.
        EXPECT_TRUE(testsupport::closeTo(px(W / 2, 21), {0x17, 0x1B, 0x20, 255}, 6));
        const Rect trail = bar->startCapImageView()->convertRectToView(bar->startCapImageView()->bounds(), nullptr);
        EXPECT_TRUE(testsupport::closeTo(px(trail.maxX() - 4, trail.maxY() - 2), {0x2B, 0x31, 0x39, 255}, 10));
        const Rect first = usage->segmentImageViews()[0]->convertRectToView(usage->segmentImageViews()[0]->bounds(), nullptr);
        EXPECT_GT(px(first.midX(), first.midY() + 3).g, 140);
        // The selected tab stands on its selection face.
        const Rect tab0 = tabs[0]->frame();
        EXPECT_NE(px(tab0.minX() - 8, H - 28), px(tab0.minX() - 8 + W / 4, H - 28));
    }
}

TEST_F(WidgetSheet, BreadcrumbBarAtBothWidths) {
    device(fnd::InterfaceIdiom::Pad);
    for (double width : {739.0, 1024.0}) {
        auto bar = breadcrumbBar(width);
        auto image = bar->snapshot();
        ASSERT_TRUE(image);
        writeImage(*image, "breadcrumbs-" + std::to_string(int(width)) + ".png");
        // The trail ends by the right-hand accessories and starts after the left one.
        EXPECT_LE(bar->containerViewX() + bar->barEndX(), width);
    }
}

TEST_F(WidgetSheet, FlipAtMidTurn) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        device(idiom);
        const std::string name = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        auto window = makeWindow();
        window->setBackgroundColor(kBackground);
        const Rect b = window->bounds();
        auto app = std::make_shared<View>(b);
        app->setBackgroundColor(gfx::Color::rgb8(0xF3, 0xF5, 0xF7));
        auto appTitle = caption("VAULT", Rect(0, b.height() / 2 - 10, b.width(), 20));
        appTitle->setTextAlignment(gfx::TextAlignment::Center);
        app->addSubview(appTitle);
        auto lock = std::make_shared<View>(b);
        lock->setBackgroundColor(kSurface);
        auto lockTitle = caption("LOCKED", Rect(0, b.height() / 2 - 10, b.width(), 20));
        lockTitle->setTextAlignment(gfx::TextAlignment::Center);
        lockTitle->setTextColor(kText);
        lock->addSubview(lockTitle);
        window->addSubview(app);
        window->addSubview(lock);
        auto flip = std::make_shared<FlipAnimationViewController>();
        flip->view()->setFrame(b);
        window->addSubview(flip->view());
        flip->setSideImage(gfx::Image::named("flip-edge.png"));
        flip->animateFromView(lock, app);
        clock.advance(flip->animationDuration() * 0.6);

        backend::Headless headless;
        auto shot = headless.screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(headless.writePNG((widgetSheetScreenshotSamples() / ("flip-" + name + ".png")).string()));
        // In perspective: the black backdrop shows beside the turning card, under the status bar.
        EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 2, 100), {0, 0, 0, 255}, 8));
        clock.advance(flip->animationDuration());
        EXPECT_FALSE(flip->animating());
    }
}
