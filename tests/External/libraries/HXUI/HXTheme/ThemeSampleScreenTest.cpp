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
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/TableView.h"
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

// The folders of the sample list: each row a thumbnail tile, a title over a detail line and, for
// folders kept in the cloud, a status picture; the texts styled by the theme's text attributes,
// the rest by its appearance records for tables and cells.
class FolderRows : public ui::TableViewDataSource {
public:
    FolderRows(HXTheme& theme, int count)
        : rowHeight(theme.floatForConstant("ListFolderCellHeight")), theme_(theme), count_(count) {}

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return count_; }

    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override {
        struct Row {
            const char* title;
            const char* detail;
            const char* status;
            const char* icon;
        };
        static const Row rows[] = {
            {"Family", "124 photos, 6 videos", "FolderStatusInCloudImage", "AddIconAlbumImage"},
            {"Travel 2026", "86 photos", "FolderStatusCloudUploadingImage", "AddIconAlbumImage"},
            {"Documents", "12 photos", nullptr, "AddIconNewFolder"},
            {"Private", "3 videos", "FolderStatusCloudDownloadingImage", "AddIconCameraImage"},
            {"Screenshots", "41 photos", nullptr, "AddIconAlbumImage"},
            {"Receipts", "19 photos", "FolderStatusInCloudImage", "AddIconPasteClipboard"},
            {"Saved from Web", "7 photos", nullptr, "AddIconBrowserImage"},
            {"From Computer", "2 videos", nullptr, "AddIconUSBImage"},
        };
        const Row& row = rows[std::size_t(indexPath.row) % std::size(rows)];
        auto cell = table.dequeueReusableCellWithIdentifier("Folder");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Folder");
        cell->textLabel()->setText(row.title);
        cell->detailTextLabel()->setText(row.detail);
        for (auto [label, attributes] : {std::pair{cell->textLabel(), "TitleTextAttributes"},
                                         std::pair{cell->detailTextLabel(), "DetailTextAttributes"}})
            if (auto a = theme_.constant(attributes))
                HXTheme::applyTextAttributes(*std::get<HXTextAttributesPtr>(*a), *label);
        cell->imageView()->setImage(tile(row.icon));
        cell->setAccessoryView(row.status ? std::make_shared<ui::ImageView>(theme_.imageForConstant(row.status))
                                          : nullptr);
        return cell;
    }

    const double rowHeight;

private:
    // The folder's picture on a rounded tile of the theme's secondary surface.
    gfx::Image::Ptr tile(const char* icon) {
        const auto size = theme_.sizeForConstant("ThumbnailSize");
        const double side = std::min({size.width, size.height, rowHeight - 12});
        gfx::beginImageContext({side, side}, false, 0);
        gfx::Context* c = gfx::currentContext();
        c->addPath(gfx::Path::roundedRect(gfx::Rect(0, 0, side, side), side / 8));
        c->setFillColor(*theme_.colorForConstant("SecondarySurfaceColor"));
        c->fillPath();
        auto picture = theme_.imageForConstant(icon);
        const auto p = picture->size();
        picture->draw(*c, gfx::Rect((side - p.width) / 2, (side - p.height) / 2, p.width, p.height));
        auto image = gfx::imageFromCurrentImageContext();
        gfx::endImageContext();
        return image;
    }

    HXTheme& theme_;
    const int count_;
};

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
        edit = std::make_shared<ui::BarButtonItem>("Edit", ui::BarButtonItemStyle::Bordered);
        item->setRightBarButtonItem(edit);
        navBar->pushNavigationItem(item, false);

        // The folder list: a table of rows in a rounded card.
        const double margin = pad ? 40 : 10;
        const double cardWidth = W - 2 * margin;
        const int count = pad ? 8 : 4;
        window->addSubview(label(theme, "ALBUMS", "DetailTextAttributes", Rect(margin + 6, 74, 200, 16)));
        folders = std::make_shared<FolderRows>(theme, count);
        table = std::make_shared<ui::TableView>(
            // One point short: the last row's separator falls outside the card.
            Rect(margin, 94, cardWidth, folders->rowHeight * count - 1), ui::TableViewStyle::Plain);
        table->setRowHeight(folders->rowHeight);
        table->setScrollEnabled(false);
        table->setBackgroundColor(theme.colorForConstant("SurfaceColor"));
        table->layer()->setCornerRadius(10);
        table->setClipsToBounds(true);
        table->setDataSource(folders);
        window->addSubview(table);
        table->reloadData();
        table->layoutIfNeeded();
        const auto card = table;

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
        const double shareY = buttonsY + 44 + 52;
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

    std::shared_ptr<FolderRows> folders;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::BarButtonItem> edit;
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
            // The table and its cells wear the theme's appearance records, the bar buttons its faces.
            EXPECT_EQ(table->separatorColor(), *theme.colorForConstant("SeparatorColor"));
            auto cell = table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->backgroundColor(), theme.colorForConstant("SurfaceColor"));
            const Rect row = cell->convertRectToView(cell->bounds(), nullptr);
            EXPECT_LT(distance(px(*shot, row.maxX() - 60, row.midY()), *theme.colorForConstant("SurfaceColor")),
                      6);
            EXPECT_TRUE(edit->backgroundImage(ui::ControlStateNormal, ui::BarMetrics::Default));
            EXPECT_TRUE(edit->backgroundImage(ui::ControlStateNormal, ui::BarButtonItemStyle::Done,
                                              ui::BarMetrics::LandscapePhone));

            // The alert takes the theme's surface, rim and quiet buttons with accent titles through
            // the appearance proxy.
            auto alert =
                std::make_shared<ui::AlertView>("Delete 3 Items?", "They leave the vault for good.", nullptr,
                                                "Cancel", std::vector<std::string>{"Delete"});
            alert->show();
            clock.advance(1);
            auto withAlert = headless.screenshot();
            EXPECT_TRUE(headless.writePNG((folder / (name + "-alert.png")).string()));
            EXPECT_EQ(alert->panelColor(), theme.colorForConstant("SurfaceColor"));
            EXPECT_EQ(alert->panelBorderColor(), theme.colorForConstant("SeparatorColor"));
            const Rect a = alert->frame();
            EXPECT_LT(distance(px(*withAlert, a.x() + 6, a.midY()), *theme.colorForConstant("SurfaceColor")),
                      12);
            EXPECT_LT(distance(px(*withAlert, a.x() + 1, a.midY()), *theme.colorForConstant("SeparatorColor")),
                      24);
            for (int index : {0, 1}) {
                auto button = alert->buttonAtIndex(index);
                const Rect b = button->frame();
                EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), theme.colorForConstant("AccentColor"));
                EXPECT_LT(distance(px(*withAlert, a.x() + b.x() + 6, a.y() + b.midY()),
                                   *theme.colorForConstant("SecondarySurfaceColor")),
                          12);
            }
            alert->dismissWithClickedButtonIndex(0, false);
            clock.advance(1);
        }
    }
}

} // namespace
