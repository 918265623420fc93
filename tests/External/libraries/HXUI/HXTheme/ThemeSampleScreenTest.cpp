// The look, drawn for a person to see side by side: a sample screen in each of the application's
// "ui" themes on both device frames (a navigation bar, a list of folders with thumbnails, labels
// and status icons, buttons, share icons and a toolbar), every alert kind over it, the heads-up
// message in its four kinds over the light and the dark screen, and the platform's own bars with
// the status bar. The pictures go to theme-samples/ beside the test program; the tests check that
// the theme's colours and pictures reached the views, that destructive buttons wear the
// destructive colour, that the dark alert stands out from the dimmed screen with legible text, and
// that the status bar shows the clock's time.

#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/ActivityMessageProgressBar.h"
#include "External/libraries/HXUI/ChromeAlertView.h"
#include "External/libraries/HXUI/CustomAlertView.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/TextAlertView.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/StatusBar.h"
#include "Platform/UIKit/TabBar.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/Toolbar.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace {

using ui::Rect;

std::filesystem::path samplesFolder() {
    auto folder = testsupport::screenshotFolder("theme-samples");
    return folder;
}

int distance(gfx::Pixel p, const gfx::Color& c) {
    return std::abs(p.r - int(c.red() * 255 + 0.5)) + std::abs(p.g - int(c.green() * 255 + 0.5)) +
           std::abs(p.b - int(c.blue() * 255 + 0.5));
}

// Relative luminance and the contrast ratio of two pixels, as accessibility guidelines define them.
double luminance(gfx::Pixel p) {
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
}

double contrast(gfx::Pixel a, gfx::Pixel b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The strongest contrast any pixel of the rectangle (points) makes with a background pixel: what
// the ink of a text inside it reaches.
double inkContrast(const gfx::Image& image, const Rect& r, gfx::Pixel background) {
    double best = 1;
    const double s = image.scale();
    for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
        for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x)
            best = std::max(best, contrast(image.bitmap()->pixel(x, y), background));
    return best;
}

// How many pixels of the rectangle (points) lie near a colour.
int pixelsNear(const gfx::Image& image, const Rect& r, const gfx::Color& c, int tolerance = 40) {
    return testsupport::countPixels(image, r, [&](gfx::Pixel p) { return distance(p, c) < tolerance; });
}

const char* idiomName(fnd::InterfaceIdiom idiom) {
    return idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
}

// The folders of the sample list: each row a thumbnail tile, a title over a detail line and, for
// folders kept in the cloud, a status picture; the texts styled by the theme's text attributes,
// the rest by its appearance records for tables and cells.
class FolderRows : public ui::TableViewDataSource {
public:
    FolderRows(HXTheme& theme, int count)
        : rowHeight(theme.floatForConstant("ListFolderCellHeight")), theme_(theme), count_(count) {}

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return count_; }

    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override {
        struct Row {
            const char* title;
            const char* detail;
            const char* status;
            const char* icon;
        };
        static const Row rows[] = {
            {"Family", "124 photos, 6 videos", "FolderStatusInCloudImage", "AddIconAlbumImage"},
            {"Travel 2026", "86 photos", "FolderStatusCloudUploadingImage", "AddIconAlbumImage"},
            {"Documents", "12 photos", nullptr, "FolderIconDocumentsImage"},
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
        cell->setAccessoryView(
            row.status ? std::make_shared<ui::ImageView>(theme_.imageForConstant(row.status)) : nullptr);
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

        // The folder list: a table of rows in a rounded card, at the look's content margin.
        const double margin = ui::look::metric(pad ? "ContentMarginPad" : "ContentMarginPhone");
        const double cardWidth = W - 2 * margin;
        const int count = pad ? 8 : 4;
        window->addSubview(label(theme, "ALBUMS", "DetailTextAttributes", Rect(margin, 74, 200, 16)));
        folders = std::make_shared<FolderRows>(theme, count);
        table = std::make_shared<ui::TableView>(
            // One point short: the last row's separator falls outside the card.
            Rect(margin, 94, cardWidth, folders->rowHeight * count - 1), ui::TableViewStyle::Plain);
        table->setRowHeight(folders->rowHeight);
        table->setScrollEnabled(false);
        table->setBackgroundColor(theme.colorForConstant("SurfaceColor"));
        table->layer()->setCornerRadius(ui::look::metric("CornerRadiusCard"));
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
        secondary->layer()->setCornerRadius(ui::look::metric("CornerRadiusButton"));
        secondary->setTitle("New Folder", ui::ControlStateNormal);
        secondary->setTitleColor(accent, ui::ControlStateNormal);
        secondary->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
        window->addSubview(secondary);

        // Share targets: icons over their names, where the frame has room for them.
        const double shareY = buttonsY + 44 + 52;
        if (shareY + 80 > H - 44) return finish(theme, window);
        window->addSubview(label(theme, "SHARE", "DetailTextAttributes", Rect(margin, shareY - 22, 200, 16)));
        const std::pair<const char*, const char*> shares[] = {{"ShareIconEmailImage", "Mail"},
                                                              {"ShareIconLink", "Link"},
                                                              {"ShareIconSendToAlbumImage", "Album"},
                                                              {"ShareIconBluetoothImage", "Nearby"},
                                                              {"ShareIconOpenIn", "Open In"}};
        // The first tile under the card's left edge, the last under its right edge, even gaps between.
        const double side = 56;
        const double step = (cardWidth - side) / double(std::size(shares) - 1);
        for (std::size_t i = 0; i < std::size(shares); ++i) {
            const double cx = margin + side / 2 + step * double(i);
            auto tile = panel(theme, "SurfaceColor", Rect(cx - side / 2, shareY, side, side),
                              ui::look::metric("CornerRadiusTile"));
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

    // Each "ui" theme on each frame: the interface reset, the theme loaded, the sample screen built
    // and handed to `check` with its name ("aluminium-iphone") and theme.
    template <class F> void forEachSample(F check) {
        for (const char* id : {"aluminium", "default-iphone"}) {
            for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
                const std::string name = std::string(id) + "-" + idiomName(idiom);
                SCOPED_TRACE(name);
                testsupport::resetInterface();
                resetThemes();
                fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
                ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(id, "ui"));
                auto& theme = *HXThemeManager::defaultManager().currentTheme();
                // The status bar in the theme's style, as the application's frame sets it.
                ui::Application::sharedApplication().setStatusBarStyle(
                    static_cast<ui::StatusBarStyle>(theme.intForConstant("StatusBarStyle")));
                auto window = buildScreen(theme);
                check(name, theme, window);
            }
        }
    }

    std::shared_ptr<FolderRows> folders;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::BarButtonItem> edit;
    const std::filesystem::path folder = samplesFolder();
};

gfx::Pixel px(const gfx::Image& image, double x, double y) {
    return testsupport::pixelAt(image, x, y);
}

TEST_F(ThemeSampleScreenTest, EachUiThemeOnBothFrames) {
    forEachSample([&](const std::string& name, HXTheme& theme, const std::shared_ptr<ui::Window>& window) {
        backend::Headless headless;
        auto shot = headless.screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(headless.writePNG((folder / (name + ".png")).string()));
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
        // The separator under a row starts where its text does, not at the card's edge.
        const Rect text = cell->textLabel()->convertRectToView(cell->textLabel()->bounds(), nullptr);
        const auto separator = *theme.colorForConstant("SeparatorColor");
        EXPECT_GT(distance(px(*shot, row.minX() + 4, row.maxY() - 0.5), separator), 6);
        EXPECT_LT(distance(px(*shot, text.minX() + 20, row.maxY() - 0.5), separator), 12);
    });
}

// One alert of each kind, its second button destructive, over the sample screen.
TEST_F(ThemeSampleScreenTest, EveryAlertKindOverEverySample) {
    forEachSample([&](const std::string& name, HXTheme& theme, const std::shared_ptr<ui::Window>& window) {
        backend::Headless headless;
        const std::string title = "Delete 3 Items?", message = "They leave the vault for good.";
        const std::vector<std::string> delete_{"Delete"};
        struct Kind {
            const char* name;
            std::shared_ptr<ui::AlertView> alert;
            double rim; // the transparent margin around the panel
        };
        auto chrome = std::make_shared<ChromeAlertView>(title, message, nullptr, "Cancel", delete_);
        auto text = std::make_shared<TextAlertView>("New Folder", "A name for the folder.", nullptr, "Cancel",
                                                    "Create");
        text->textField()->setPlaceholder("Folder name");
        const Kind kinds[] = {
            {"platform", std::make_shared<ui::AlertView>(title, message, nullptr, "Cancel", delete_), 0},
            {"custom", std::make_shared<CustomAlertView>(title, message, nullptr, "Cancel", delete_), 0},
            {"chrome", chrome, chrome->dropShadowSize()},
            {"text", text, 0},
        };
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.name);
            auto& alert = *kind.alert;
            if (kind.alert != text) alert.setDestructiveButtonIndex(1);
            if (auto custom = std::dynamic_pointer_cast<CustomAlertView>(kind.alert))
                custom->showInView(window);
            else
                alert.show();
            clock.advance(1);
            auto shot = headless.screenshot();
            ASSERT_TRUE(shot);
            EXPECT_TRUE(headless.writePNG((folder / (name + "-alert-" + kind.name + ".png")).string()));

            // The panel stands out from the dimmed screen behind it, its texts from the panel.
            const Rect frame = alert.convertRectToView(alert.bounds(), nullptr);
            const Rect panelRect = gfx::inset(frame, kind.rim, kind.rim);
            const Rect titleRect =
                alert.titleLabel()->convertRectToView(alert.titleLabel()->bounds(), nullptr);
            const gfx::Pixel panel = px(*shot, panelRect.minX() + 5, titleRect.midY());
            const gfx::Pixel behind = px(*shot, frame.minX() - 6, titleRect.midY());
            EXPECT_GE(contrast(panel, behind), 3.0);
            EXPECT_GE(inkContrast(*shot, titleRect, panel), 4.5);
            const Rect messageRect =
                alert.messageLabel()->convertRectToView(alert.messageLabel()->bounds(), nullptr);
            EXPECT_GE(inkContrast(*shot, messageRect, panel), 4.5);

            // Every drawn panel keeps the one alert margin (the chrome keeps its own padding).
            if (kind.alert != chrome) {
                EXPECT_DOUBLE_EQ(alert.messageLabel()->frame().minX(), ui::look::metric("AlertMargin"));
            }

            if (kind.alert == text) {
                // The field lines up with the buttons; its caret wears the accent.
                const Rect field = text->textField()->convertRectToView(text->textField()->bounds(), nullptr);
                const Rect button =
                    alert.buttonAtIndex(0)->convertRectToView(alert.buttonAtIndex(0)->bounds(), nullptr);
                EXPECT_DOUBLE_EQ(field.minX(), button.minX());
                EXPECT_GT(pixelsNear(*shot, field, *theme.colorForConstant("AccentColor"), 30), 10);
                text->textField()->resignFirstResponder();
            } else {
                // The destructive button's title wears the destructive colour; the other does not.
                auto destructive = alert.buttonAtIndex(1), cancel = alert.buttonAtIndex(0);
                const auto ink = *destructive->titleColorForState(ui::ControlStateNormal);
                EXPECT_EQ(ink, kind.alert == chrome
                                   ? ui::look::color("DestructiveColor", ui::look::Family::Light)
                                   : *theme.colorForConstant("DestructiveColor"));
                EXPECT_NE(cancel->titleColorForState(ui::ControlStateNormal), ink);
                const Rect d = destructive->convertRectToView(destructive->bounds(), nullptr);
                const Rect c = cancel->convertRectToView(cancel->bounds(), nullptr);
                EXPECT_GT(pixelsNear(*shot, d, ink), 20);
                EXPECT_EQ(pixelsNear(*shot, c, ink), 0);
            }
            alert.dismissWithClickedButtonIndex(0, false);
            clock.advance(1);
        }
    });
}

// The heads-up message in its four kinds over the light and the dark screen.
TEST_F(ThemeSampleScreenTest, HeadsUpMessageInItsFourKinds) {
    forEachSample([&](const std::string& name, HXTheme&, const std::shared_ptr<ui::Window>&) {
        backend::Headless headless;
        auto& hud = *ActivityMessage::currentMessage();
        const std::pair<const char*, std::function<void()>> kinds[] = {
            {"activity", [&] { hud.displayActivity("Importing photos"); }},
            {"progress", [&] { hud.displayProgress(0.4, "Copying 3 of 8", false); }},
            {"completed", [&] { hud.displayCompleted("Saved to Family", 5); }},
            {"info", [&] { hud.displayInfo("Grid view", ActivityMessage::IconGrid, 5.0); }},
        };
        for (const auto& [kind, display] : kinds) {
            SCOPED_TRACE(kind);
            display();
            clock.advance(0.5);
            auto shot = headless.screenshot();
            ASSERT_TRUE(shot);
            EXPECT_TRUE(headless.writePNG((folder / (name + "-hud-" + kind + ".png")).string()));
            const Rect frame = hud.frame();
            // White text on the plate reads on light and dark screens alike.
            const gfx::Pixel plate = px(*shot, frame.minX() + 4, frame.midY());
            EXPECT_GE(contrast(plate, {255, 255, 255, 255}), 4.5);
            // The text keeps to one line where it can, inside the plate.
            const auto label = hud.subMessageLabel();
            ASSERT_TRUE(label);
            EXPECT_LT(label->frame().height(), 1.5 * label->font()->lineHeight());
            EXPECT_GE(label->frame().minX(), 0);
            EXPECT_LE(label->frame().maxX(), frame.width());
            if (auto bar = hud.progressView()) {
                // The empty part of the bar stands apart from the plate.
                const Rect b = bar->convertRectToView(bar->bounds(), nullptr);
                EXPECT_GT(
                    distance(px(*shot, b.maxX() - 8, b.midY()), gfx::Color::rgb8(plate.r, plate.g, plate.b)),
                    60);
            }
        }
        hud.hide();
        clock.advance(1);
        ActivityMessage::resetForTesting();
    });
}

// The platform's own bars as a screen without a theme shows them: navigation bar, toolbar and tab
// bar with icons, the status bar in its light and dark styles, and the platform alert.
TEST_F(ThemeSampleScreenTest, PlatformBarsOnBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        SCOPED_TRACE(idiomName(idiom));
        testsupport::resetInterface();
        resetThemes();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        auto window = makeWindow();
        const double W = window->bounds().width(), H = window->bounds().height();
        window->setBackgroundColor(ui::look::color("BackgroundColor", ui::look::Family::Light));

        auto navBar = std::make_shared<ui::NavigationBar>(Rect(0, 20, W, 44));
        window->addSubview(navBar);
        navBar->pushNavigationItem(std::make_shared<ui::NavigationItem>("Vault"), false);
        auto item = std::make_shared<ui::NavigationItem>("Family");
        auto done = std::make_shared<ui::BarButtonItem>("Done", ui::BarButtonItemStyle::Done);
        item->setRightBarButtonItem(done);
        navBar->pushNavigationItem(item, false);

        auto toolbar = std::make_shared<ui::Toolbar>(Rect(0, H - 49 - 44, W, 44));
        auto flexible = [] {
            return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
        };
        auto system = [](ui::BarButtonSystemItem i) { return std::make_shared<ui::BarButtonItem>(i); };
        toolbar->setItems({system(ui::BarButtonSystemItem::Action), flexible(),
                           system(ui::BarButtonSystemItem::Add), flexible(),
                           system(ui::BarButtonSystemItem::Trash)});
        window->addSubview(toolbar);

        auto tabBar = std::make_shared<ui::TabBar>(Rect(0, H - 49, W, 49));
        std::vector<ui::TabBarItem::Ptr> tabs;
        int tag = 0;
        for (auto [title, glyph] : {std::pair{"Vault", ui::BarButtonSystemItem::Organize},
                                    std::pair{"Search", ui::BarButtonSystemItem::Search},
                                    std::pair{"Camera", ui::BarButtonSystemItem::Camera},
                                    std::pair{"Settings", ui::BarButtonSystemItem::Bookmarks}})
            tabs.push_back(std::make_shared<ui::TabBarItem>(title, ui::systemItemGlyph(glyph), tag++));
        tabBar->setItems(tabs);
        tabBar->setSelectedItem(tabs.front());
        window->addSubview(tabBar);

        backend::Headless headless;
        for (auto style : {ui::StatusBarStyle::Default, ui::StatusBarStyle::BlackOpaque}) {
            ui::Application::sharedApplication().setStatusBarStyle(style);
            auto shot = headless.screenshot();
            ASSERT_TRUE(shot);
            const std::string tone = style == ui::StatusBarStyle::Default ? "light" : "dark";
            EXPECT_TRUE(headless.writePNG(
                (folder / (std::string("bars-") + idiomName(idiom) + "-" + tone + "-status.png")).string()));
            EXPECT_LT(distance(px(*shot, W - 60, 10), ui::StatusBar::fillColor(style)), 6);
            // Flat bars in the look's bar colour; Done in the accent.
            EXPECT_LT(
                distance(px(*shot, W / 2 - 100, 24), ui::barBaseColor(ui::BarStyle::Default, std::nullopt)),
                6);
            EXPECT_LT(
                distance(px(*shot, W / 2 - 100, H - 47), ui::barBaseColor(ui::BarStyle::Black, std::nullopt)),
                12);
            const Rect d = navBar->frame();
            EXPECT_GT(pixelsNear(*shot, Rect(d.maxX() - 70, d.minY() + 8, 65, 28),
                                 ui::look::color("AccentColor"), 12),
                      200);
            // The selected tab's icon in the accent, the others in the quiet ink.
            EXPECT_GT(pixelsNear(*shot, Rect(0, H - 49, W / 4, 34), ui::look::color("AccentTextColor"), 30),
                      20);
            EXPECT_GT(
                pixelsNear(*shot, Rect(W / 4, H - 49, W / 4, 34), ui::look::color("SecondaryTextColor"), 30),
                20);
        }

        // The platform alert in its own look: the destructive button in the destructive colour.
        auto alert = std::make_shared<ui::AlertView>("Sign Out?", "The vault locks until the next login.",
                                                     nullptr, "Cancel", std::vector<std::string>{"Sign Out"});
        alert->setDestructiveButtonIndex(1);
        alert->show();
        clock.advance(1);
        auto shot = headless.screenshot();
        EXPECT_TRUE(
            headless.writePNG((folder / (std::string("bars-") + idiomName(idiom) + "-alert.png")).string()));
        const auto signOut = alert->buttonAtIndex(1);
        EXPECT_EQ(signOut->titleColorForState(ui::ControlStateNormal), ui::look::color("DestructiveColor"));
        EXPECT_GT(pixelsNear(*shot, signOut->convertRectToView(signOut->bounds(), nullptr),
                             ui::look::color("DestructiveColor")),
                  20);
        alert->dismissWithClickedButtonIndex(0, false);
        clock.advance(1);
    }
}

// The status bar shows the clock's time, centred in the bar's ink, and follows the clock.
TEST_F(ThemeSampleScreenTest, StatusBarShowsTheClocksTime) {
    const std::string zone = fnd::TimeZone::defaultIdentifier();
    fnd::TimeZone::setDefault("UTC");
    // The manual clock starts at 22:13:20 UTC; each case moves it on a minute.
    int minute = 13;
    auto at = [](int m) { return "10:" + std::to_string(m) + " PM"; };
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        for (auto style : {ui::StatusBarStyle::Default, ui::StatusBarStyle::BlackOpaque}) {
            SCOPED_TRACE(std::string(idiomName(idiom)) +
                         (style == ui::StatusBarStyle::Default ? " light" : " dark"));
            testsupport::resetInterface();
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
            auto window = makeWindow();
            window->setBackgroundColor(gfx::Color::rgb8(200, 40, 160)); // nothing of it shows in the bar
            ui::Application::sharedApplication().setStatusBarStyle(style);
            const double W = window->bounds().width();
            const Rect time(W / 2 - 45, 0, 90, 20);

            // What the time should look like: the text centred in the bar in its ink and font.
            auto expected = [&](const std::string& text) {
                auto c = gfx::Context::makeImage({W, 20}, true, 2);
                c->setFillColor(ui::StatusBar::fillColor(style));
                c->fillRect(Rect(0, 0, W, 20));
                auto font = gfx::Font::boldSystemFont(ui::look::metric("TypeSizeStatusBar"));
                gfx::drawText(*c, text, Rect(0, (20 - font->lineHeight()) / 2, W, font->lineHeight()), *font,
                              gfx::LineBreakMode::Clip, gfx::TextAlignment::Center,
                              ui::StatusBar::inkColor(style));
                return c->makeImage();
            };
            auto mismatches = [&](const gfx::Image& shot, const gfx::Image& reference) {
                int n = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = int(time.minX() * 2); x < int(time.maxX() * 2); ++x) {
                        const auto a = shot.bitmap()->pixel(x, y), b = reference.bitmap()->pixel(x, y);
                        n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
                    }
                return n;
            };
            const auto ink = ui::StatusBar::inkColor(style);

            backend::Headless headless;
            auto first = headless.screenshot();
            ASSERT_TRUE(first);
            EXPECT_GT(pixelsNear(*first, time, ink), 40) << "the time is drawn";
            EXPECT_LT(mismatches(*first, *expected(at(minute))), 12);
            EXPECT_GT(mismatches(*first, *expected(at(minute + 1))), 12);

            clock.advance(60);
            EXPECT_TRUE(headless.writePNGIfChanged((folder / "status-bar-later.png").string()))
                << "a new minute redraws the screen";
            auto later = headless.screenshot();
            EXPECT_LT(mismatches(*later, *expected(at(minute + 1))), 12);
            EXPECT_GT(mismatches(*later, *expected(at(minute))), 12);
            ++minute;
        }
    }
    fnd::TimeZone::setDefault(zone);
}

// The bar runs along the top of the interface as it is turned, and is gone while hidden.
TEST_F(ThemeSampleScreenTest, StatusBarFollowsTheInterfaceOrientation) {
    auto window = makeWindow();
    const gfx::Color back = gfx::Color::rgb8(200, 40, 160);
    window->setBackgroundColor(back);
    auto& app = ui::Application::sharedApplication();
    app.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    const double W = window->bounds().width(), H = window->bounds().height();
    const auto fill = ui::StatusBar::fillColor(ui::StatusBarStyle::BlackOpaque);
    const auto ink = ui::StatusBar::inkColor(ui::StatusBarStyle::BlackOpaque);
    struct Case {
        ui::InterfaceOrientation orientation;
        Rect strip;
    };
    const Case cases[] = {
        {ui::InterfaceOrientation::Portrait, Rect(0, 0, W, 20)},
        {ui::InterfaceOrientation::PortraitUpsideDown, Rect(0, H - 20, W, 20)},
        {ui::InterfaceOrientation::LandscapeLeft, Rect(W - 20, 0, 20, H)},
        {ui::InterfaceOrientation::LandscapeRight, Rect(0, 0, 20, H)},
    };
    backend::Headless headless;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        app.setStatusBarOrientation(c.orientation);
        auto shot = headless.screenshot();
        ASSERT_TRUE(shot);
        const Rect strip = c.strip;
        EXPECT_GT(pixelsNear(*shot, strip, fill, 6), int(strip.width() * strip.height() * 4 * 0.7));
        EXPECT_GT(pixelsNear(*shot, strip, ink), 40) << "signal, time and battery";
        EXPECT_EQ(pixelsNear(*shot, gfx::inset(Rect(0, 0, W, H), 24, 24), fill, 6), 0) << "nothing elsewhere";
    }
    app.setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
    app.setStatusBarHidden(true);
    auto hidden = headless.screenshot();
    EXPECT_LT(distance(px(*hidden, W / 2, 10), back), 6);
}

} // namespace
