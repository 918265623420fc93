// The iPhone frame's main interface drawn for a person to see (320 x 480 points at scale 2, the
// phone theme): the segmented root with its header and the shared toolbar, a second layer pushed
// over it, and the top layer half dragged away. The pictures go to screens/ beside the test
// program; the tests check that the header, the bars and the dimmed layer drew where they stand.

#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/StatusBar.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// A list of rows on the theme's surfaces, as the browsing screens will show folders.
class RowsScreen : public ui::ViewController {
public:
    RowsScreen(std::string title, std::vector<std::string> rows, HXTheme& theme, double top)
        : rows_(std::move(rows)), theme_(theme), top_(top) {
        setTitle(std::move(title));
    }
    void viewDidLoad() override {
        auto v = view();
        v->setBackgroundColor(theme_.colorForConstant("BackgroundColor"));
        double y = top_;
        for (const auto& text : rows_) {
            auto row = std::make_shared<ui::View>(ui::Rect{0, y, 320, 52});
            row->setBackgroundColor(theme_.colorForConstant("SurfaceColor"));
            row->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
            auto label = std::make_shared<ui::Label>(ui::Rect{15, 0, 290, 52});
            label->setText(text);
            label->setFont(gfx::Font::boldSystemFont(17));
            label->setTextColor(theme_.colorForConstant("TextColor").value_or(gfx::Color::whiteColor()));
            label->setBackgroundColor(gfx::Color::clear());
            row->addSubview(label);
            auto line = std::make_shared<ui::View>(ui::Rect{15, 51, 305, 1});
            line->setBackgroundColor(theme_.colorForConstant("SeparatorColor"));
            row->addSubview(line);
            v->addSubview(row);
            y += 52;
        }
    }

private:
    std::vector<std::string> rows_;
    HXTheme& theme_;
    double top_;
};

class LayeredScreenshotsTest : public testsupport::InterfaceTest {
protected:
    LayeredScreenshotsTest() {
        HXThemeManager::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
    }
    ~LayeredScreenshotsTest() override {
        window.reset();
        HXThemeManager::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
    }
    void settle() {
        fnd::RunLoop::main().runPending();
        clock.advance(1);
        fnd::RunLoop::main().runPending();
        window->layoutIfNeeded();
    }
    gfx::Image::Ptr write(const std::string& name) {
        window->layoutIfNeeded();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("screens") / (name + ".png")).string()));
        return headless.screenshot();
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(LayeredScreenshotsTest, MainInterfaceTwoLayersAndAHalfDrag) {
    ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui"));
    auto& theme = *HXThemeManager::defaultManager().currentTheme();
    ASSERT_EQ(ui::Screen::mainScreen()->bounds().size, (gfx::Size{320, 480}));
    ASSERT_EQ(ui::Screen::mainScreen()->scale(), 2);

    // Content starts under the status bar, the navigation bar and the header.
    const double top = 64 + 32;
    auto library = std::make_shared<RowsScreen>("Library", std::vector<std::string>{"Photos", "Videos", "Travel", "Documents"},
                                                theme, top);
    auto cloud = std::make_shared<RowsScreen>("iCloud", std::vector<std::string>{"Shared album"}, theme, top);
    auto stream = std::make_shared<RowsScreen>("Stream", std::vector<std::string>{"Living room"}, theme, top);
    auto segmented =
        std::make_shared<SegmentedViewController>(std::vector<ui::ViewController::Ptr>{library, cloud, stream});
    segmented->setTitle("Library");

    auto container = LayeredNavigationController::make(std::make_shared<ui::ViewController>(), [](const auto& item) {
        item->setHasChrome(true);
        item->setNextItemDistance(0);
        item->setWidth(320);
    }, nullptr);
    window = makeWindow();
    window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
    window->setRootViewController(container);
    // The layers put their bars below the status bar, so the frame reaches under it.
    container->view()->setFrame(window->bounds());
    container->setViewControllers({segmented});
    segmented->updateSegmentedControl();
    segmented->setSelectedIndex(0);
    theme.applyStyleToNavigationBar(*container->navigationBar());
    auto flexible = [] { return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace); };
    container->setToolbarItems({std::make_shared<ui::BarButtonItem>(theme.imageNamed("toolbar-add.png"),
                                                                    ui::BarButtonItemStyle::Plain),
                                flexible(),
                                std::make_shared<ui::BarButtonItem>(theme.imageNamed("toolbar-settings.png"),
                                                                    ui::BarButtonItemStyle::Plain)});
    theme.applyStyleToToolbar(*container->toolbar());
    settle();

    auto header = segmented->segmentedControl();
    ASSERT_EQ(header->numberOfSegments(), 3u);
    EXPECT_EQ(segmented->segmentedControlContainer()->frame().y(), 64);
    EXPECT_EQ(container->toolbar()->frame().maxY(), 480);
    auto main = write("layers-iphone-main");
    ASSERT_TRUE(main);
    // The header strip is mist under a dark bar.
    const auto strip = testsupport::pixelAt(*main, 30, 70);
    const auto bar = testsupport::pixelAt(*main, 30, 40);
    EXPECT_GT(strip.r, bar.r + 100);

    auto folder = std::make_shared<RowsScreen>("Travel", std::vector<std::string>{"Lisbon", "Kyoto"}, theme, 64);
    container->pushViewController(folder, true);
    theme.applyStyleToNavigationBar(*container->navigationBar());
    settle();
    EXPECT_EQ(container->layeredViewControllers().back()->view()->frame().x(), 0);
    write("layers-iphone-two-layers");

    testsupport::Finger finger(window);
    finger.down({40, 300});
    for (int x = 50; x <= 200; x += 10) {
        clock.advance(0.02);
        finger.move({double(x), 300});
    }
    window->layoutIfNeeded();
    EXPECT_EQ(container->layeredViewControllers().back()->view()->frame().x(), 160);
    auto dragged = write("layers-iphone-mid-drag");
    ASSERT_TRUE(dragged);
    // Left of the top layer the dimmed segmented root shows through.
    const auto left = testsupport::pixelAt(*dragged, 20, 300);
    const auto right = testsupport::pixelAt(*dragged, 250, 300);
    EXPECT_FALSE(testsupport::closeTo(left, right, 2));
    finger.cancel();
    settle();
}

} // namespace
