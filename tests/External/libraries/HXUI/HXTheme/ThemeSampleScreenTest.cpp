// A sample screen in each of the application's "ui" themes, on both device frames: a navigation
// bar, a list of folders with thumbnails, labels and status icons, buttons, share icons and a
// toolbar, then an alert over it. The pictures go to theme-samples/ beside the test program for a
// person to look at; the test checks that the theme's colours and pictures reached the views.

#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Toolbar.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace {

using ui::Rect;

std::filesystem::path samplesFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto folder = (ec ? std::filesystem::current_path() : exe.parent_path()) / "theme-samples";
    std::filesystem::create_directories(folder);
    return folder;
}

int distance(gfx::Pixel p, const gfx::Color& c) {
    return std::abs(p.r - int(c.red() * 255 + 0.5)) + std::abs(p.g - int(c.green() * 255 + 0.5)) +
           std::abs(p.b - int(c.blue() * 255 + 0.5));
}

class ThemeSampleScreenTest : public testsupport::InterfaceTest {
protected:
    ~ThemeSampleScreenTest() override { resetThemes(); }

    static void resetThemes() {
        HXThemeManager::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
    }

    static std::shared_ptr<ui::Label> label(HXTheme& theme, const std::string& text, const char* attributes,
                                            Rect frame) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setText(text);
        l->setBackgroundColor(gfx::Color::clear());
        if (auto a = theme.constant(attributes))
            HXTheme::applyTextAttributes(*std::get<HXTextAttributesPtr>(*a), *l);
        return l;
    }

    static std::shared_ptr<ui::ImageView> picture(HXTheme& theme, const char* constant, ui::Point center) {
        auto view = std::make_shared<ui::ImageView>(theme.imageForConstant(constant));
        view->setCenter(center);
        return view;
    }

    static std::shared_ptr<ui::View> panel(HXTheme& theme, const char* colour, Rect frame, double radius) {
        auto view = std::make_shared<ui::View>(frame);
        view->setBackgroundColor(theme.colorForConstant(colour));
        view->layer()->setCornerRadius(radius);
        return view;
    }

    // Builds the screen as the screens read the current theme; returns its window.
    std::shared_ptr<ui::Window> buildScreen(HXTheme& theme) {
        auto window = makeWindow();
        const double W = window->bounds().width(), H = window->bounds().height();
        const bool pad = fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
        const auto accent = *theme.colorForConstant("AccentColor");
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));

        auto status = std::make_shared<ui::View>(Rect(0, 0, W, 20));
        status->setBackgroundColor(theme.colorForConstant("BarColor"));
        window->addSubview(status);

        auto navBar = std::make_shared<ui::NavigationBar>(Rect(0, 20, W, 44));
        theme.applyStyleToNavigationBar(*navBar);
        window->addSubview(navBar);
        auto item = std::make_shared<ui::NavigationItem>("Vault");
        item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            theme.imageForConstant("BarIconLogoutImage"), ui::BarButtonItemStyle::Bordered));
        auto edit = std::make_shared<ui::BarButtonItem>("Edit", ui::BarButtonItemStyle::Bordered);
        edit->setTintColor(accent);
        item->setRightBarButtonItem(edit);
        navBar->pushNavigationItem(item, false);

        // The folder list: a rounded card of rows.
        const double margin = pad ? 40 : 10;
        const double rowHeight = theme.floatForConstant("ListFolderCellHeight");
        const auto thumbSize = theme.sizeForConstant("ThumbnailSize");
        const double thumb = std::min({thumbSize.width, thumbSize.height, rowHeight - 12});
        const double cardWidth = W - 2 * margin;
        window->addSubview(label(theme, "ALBUMS", "DetailTextAttributes", Rect(margin + 6, 74, 200, 16)));
        struct Row {
            const char* title;
            const char* detail;
            const char* status;
        };
        const Row rows[] = {{"Family", "124 photos, 6 videos", "FolderStatusInCloudImage"},
                            {"Travel 2026", "86 photos", "FolderStatusCloudUploadingImage"},
                            {"Documents", "12 photos", nullptr},
                            {"Private", "3 videos", "FolderStatusCloudDownloadingImage"}};
        const int count = int(std::size(rows));
        auto card = panel(theme, "SurfaceColor", Rect(margin, 94, cardWidth, rowHeight * count), 10);
        card->setClipsToBounds(true);
        window->addSubview(card);
        for (int i = 0; i < count; ++i) {
            const double y = i * rowHeight;
            auto frame =
                panel(theme, "SecondarySurfaceColor", Rect(12, y + (rowHeight - thumb) / 2, thumb, thumb), 6);
            card->addSubview(frame);
            frame->addSubview(
                picture(theme, i == 2 ? "AddIconNewFolder" : "AddIconAlbumImage", {thumb / 2, thumb / 2}));
            const double textX = 24 + thumb;
            card->addSubview(label(theme, rows[i].title, "TitleTextAttributes",
                                   Rect(textX, y + rowHeight / 2 - 20, 240, 21)));
            card->addSubview(label(theme, rows[i].detail, "DetailTextAttributes",
                                   Rect(textX, y + rowHeight / 2 + 3, 240, 16)));
            if (rows[i].status)
                card->addSubview(picture(theme, rows[i].status, {cardWidth - 24, y + rowHeight / 2}));
            if (i + 1 < count) {
                auto line =
                    std::make_shared<ui::View>(Rect(textX, y + rowHeight - 0.5, cardWidth - textX, 0.5));
                line->setBackgroundColor(theme.colorForConstant("SeparatorColor"));
                card->addSubview(line);
            }
        }

        // Actions: the accent button and a quiet one beside it.
        const double buttonsY = card->frame().maxY() + 20;
        auto primary = std::make_shared<ui::Button>(Rect(margin, buttonsY, cardWidth / 2 - 5, 44));
        primary->setBackgroundImage(theme.imageNamed("button.png")->stretchable(10, 0),
                                    ui::ControlStateNormal);
        primary->setTitle("Import Photos", ui::ControlStateNormal);
        primary->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
        primary->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
        window->addSubview(primary);
        auto secondary =
            std::make_shared<ui::Button>(Rect(margin + cardWidth / 2 + 5, buttonsY, cardWidth / 2 - 5, 44));
        secondary->setBackgroundColor(theme.colorForConstant("SecondarySurfaceColor"));
        secondary->layer()->setCornerRadius(9);
        secondary->setTitle("New Folder", ui::ControlStateNormal);
        secondary->setTitleColor(accent, ui::ControlStateNormal);
        secondary->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
        window->addSubview(secondary);

        // Share targets: icons over their names, where the frame has room for them.
        const double shareY = buttonsY + 76;
        if (shareY + 80 > H - 44) return finish(theme, window);
        window->addSubview(
            label(theme, "SHARE", "DetailTextAttributes", Rect(margin + 6, shareY - 22, 200, 16)));
        const std::pair<const char*, const char*> shares[] = {{"ShareIconEmailImage", "Mail"},
                                                              {"ShareIconLink", "Link"},
                                                              {"ShareIconSendToAlbumImage", "Album"},
                                                              {"ShareIconBluetoothImage", "Nearby"},
                                                              {"ShareIconOpenIn", "Open In"}};
        const double step = cardWidth / double(std::size(shares));
        for (std::size_t i = 0; i < std::size(shares); ++i) {
            const double cx = margin + step * (double(i) + 0.5);
            auto tile = panel(theme, "SurfaceColor", Rect(cx - 28, shareY, 56, 56), 14);
            window->addSubview(tile);
            tile->addSubview(picture(theme, shares[i].first, {28, 28}));
            auto name =
                label(theme, shares[i].second, "DetailTextAttributes", Rect(cx - 40, shareY + 62, 80, 16));
            name->setTextAlignment(gfx::TextAlignment::Center);
            window->addSubview(name);
        }
        return finish(theme, window);
    }

    static std::shared_ptr<ui::Window> finish(HXTheme& theme, const std::shared_ptr<ui::Window>& window) {
        const double W = window->bounds().width(), H = window->bounds().height();
        auto toolbar = std::make_shared<ui::Toolbar>(Rect(0, H - 44, W, 44));
        theme.applyStyleToToolbar(*toolbar);
        auto tool = [&](const char* constant) {
            return std::make_shared<ui::BarButtonItem>(theme.imageForConstant(constant),
                                                       ui::BarButtonItemStyle::Plain);
        };
        auto flexible = [] {
            return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
        };
        toolbar->setItems({tool("ToolbarIconAddImage"), flexible(), tool("ToolbarIconViewGridImage"),
                           tool("ToolbarIconSortImage"), flexible(), tool("ToolbarIconSettingsImage")});
        window->addSubview(toolbar);
        return window;
    }
};

TEST_F(ThemeSampleScreenTest, EachUiThemeOnBothFrames) {
    const auto folder = samplesFolder();
    for (const char* id : {"aluminium", "default-iphone"}) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
            const std::string name =
                std::string(id) + (idiom == fnd::InterfaceIdiom::Pad ? "-ipad" : "-iphone");
            SCOPED_TRACE(name);
            testsupport::resetInterface();
            resetThemes();
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
            ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(id, "ui"));
            auto& theme = *HXThemeManager::defaultManager().currentTheme();
            auto window = buildScreen(theme);

            backend::Headless headless;
            auto shot = headless.screenshot();
            ASSERT_TRUE(shot);
            EXPECT_TRUE(headless.writePNG((folder / (name + ".png")).string()));
            auto px = [&](const gfx::Image& image, double x, double y) {
                return image.bitmap()->pixel(int(x * image.scale()), int(y * image.scale()));
            };
            const double W = window->bounds().width(), H = window->bounds().height();
            const auto bar = *theme.colorForConstant("BarColor");
            // The bars wear the theme's flat bar pictures, the content its background.
            EXPECT_LT(distance(px(*shot, W / 2 + 100, 30), bar), 12);
            EXPECT_LT(distance(px(*shot, 2, H - 30), bar), 12);
            EXPECT_LT(distance(px(*shot, 3, 80), *theme.colorForConstant("BackgroundColor")), 6);

            // The alert takes the theme's surface and accent buttons through the appearance proxy.
            auto alert =
                std::make_shared<ui::AlertView>("Delete 3 Items?", "They leave the vault for good.", nullptr,
                                                "Cancel", std::vector<std::string>{"Delete"});
            alert->show();
            clock.advance(1);
            auto withAlert = headless.screenshot();
            EXPECT_TRUE(headless.writePNG((folder / (name + "-alert.png")).string()));
            EXPECT_EQ(alert->panelColor(), theme.colorForConstant("SurfaceColor"));
            const Rect a = alert->frame();
            EXPECT_LT(distance(px(*withAlert, a.x() + 6, a.midY()), *theme.colorForConstant("SurfaceColor")),
                      12);
            const Rect b = alert->buttonAtIndex(1)->frame();
            EXPECT_LT(distance(px(*withAlert, a.x() + b.x() + 12, a.y() + b.midY()),
                               *theme.colorForConstant("AccentColor")),
                      12);
            alert->dismissWithClickedButtonIndex(0, false);
            clock.advance(1);
        }
    }
}

} // namespace
