#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/Theme.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The application's own themes, as every screen reads them.
class HXThemeManagerTest : public ::testing::Test {
protected:
    HXThemeManagerTest() { reset(); }
    ~HXThemeManagerTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        reset();
    }
    static void reset() {
        fnd::Device::resetForTesting();
        HXThemeManager::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
    }
    static void useIdiom(fnd::InterfaceIdiom idiom) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
    }
    // Records the theme notifications with the current theme's identifier at that moment.
    std::vector<std::string>& listen() {
        for (const char* name : {kHXThemeWillChangeNotification, kHXThemeDidChangeNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const auto& n) {
                auto theme = HXThemeManager::defaultManager().currentTheme();
                heard.push_back(n.name + " " + (theme ? theme->identifier() : "none"));
            });
        return heard;
    }

    std::vector<std::string> heard;
};

// Every constant the screens read from a "ui" theme, by the lookup they use.
const char* const kColours[] = {"MediaViewBackgroundColor", "SettingsInfoSlideViewBackgroundColor",
                                "SettingsTableViewBackgroundColor", "USBExportViewBackgroundColor"};
const char* const kFloats[] = {"ListFolderCellHeight", "ListPhotoCellHeight", "ListVideoCellHeight",
                               "ListConvertCellHeight"};
const char* const kInts[] = {"StatusBarStyle", "ToolbarButtonPaddingY"};
const char* const kSizes[] = {"ThumbnailSize", "GridFolderCellSize", "GridPhotoCellSize", "GridVideoCellSize",
                              "GridConvertCellSize"};
const char* const kBools[] = {"UINavigationBarBarStyle", "UINavigationBarTranslucent", "UIToolbarBarStyle",
                              "UIToolbarTranslucent"};
const char* const kImages[] = {"AddIconAlbumImage",
                               "AddIconBrowserImage",
                               "AddIconCameraImage",
                               "AddIconNewFolder",
                               "AddIconPasteClipboard",
                               "AddIconUSBImage",
                               "BarIconLogoutImage",
                               "BreadcrumbAddButtonImage",
                               "BreadcrumbGenericButtonImage",
                               "BreadcrumbGridButtonImage",
                               "BreadcrumbListButtonImage",
                               "BreadcrumbSidebarButtonImage",
                               "BreadcrumbSortButtonImage",
                               "FolderStatusCloudDownloadingImage",
                               "FolderStatusCloudUploadingImage",
                               "FolderStatusInCloudImage",
                               "GridFolderStatusCloudDownloadingImage",
                               "GridFolderStatusCloudNeedsUploadImage",
                               "GridFolderStatusCloudUploadingImage",
                               "GridFolderStatusLocalNeedsUploadImage",
                               "GridFolderStatusLocalUploadingImage",
                               "ImageProcessingLargeImage",
                               "NotAvailableYetThumbnail",
                               "ShareIconBluetoothImage",
                               "ShareIconCopy",
                               "ShareIconMorwenthImage",
                               "ShareIconEmailImage",
                               "ShareIconFacebookImage",
                               "ShareIconLink",
                               "ShareIconOpenIn",
                               "ShareIconSafariImage",
                               "ShareIconSendToAlbumImage",
                               "ShareIconTwitterImage",
                               "ToolbarBackgroundImage",
                               "ToolbarIconAddImage",
                               "ToolbarIconSettingsImage",
                               "ToolbarIconSortImage",
                               "ToolbarIconViewGridImage"};

TEST_F(HXThemeManagerTest, TheInstalledUiThemesListInOrder) {
    auto themes = HXThemeManager::defaultManager().themesForType("ui");
    ASSERT_TRUE(themes);
    std::vector<std::string> ids;
    for (const auto& theme : *themes) {
        ids.push_back(theme->identifier());
        EXPECT_FALSE(theme->title().empty());
        EXPECT_TRUE(theme->previewImage());
        theme->loadInterfaceType();
        EXPECT_EQ(theme->interfaceType(),
                  HXThemeBundle::InterfaceTypeiPad | HXThemeBundle::InterfaceTypeiPhone);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"default-iphone", "aluminium"}));
}

TEST_F(HXThemeManagerTest, EveryUiThemeDefinesWhatTheScreensReadOnBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Pad, fnd::InterfaceIdiom::Phone}) {
        useIdiom(idiom);
        for (const char* id : {"aluminium", "default-iphone"}) {
            SCOPED_TRACE(std::string(id) + (idiom == fnd::InterfaceIdiom::Pad ? " on iPad" : " on iPhone"));
            ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(id, "ui"));
            auto& theme = *HXThemeManager::defaultManager().currentTheme();
            // A missing constant asserts, and the test program's assertions throw.
            for (const char* name : kColours)
                EXPECT_TRUE(theme.colorForConstant(name)) << name;
            for (const char* name : kFloats)
                EXPECT_GT(theme.floatForConstant(name), 0) << name;
            for (const char* name : kInts)
                theme.intForConstant(name);
            for (const char* name : kSizes)
                EXPECT_GT(theme.sizeForConstant(name).width, 0) << name;
            for (const char* name : kBools)
                theme.boolForConstant(name);
            EXPECT_GT(theme.insetsForConstant("BarButtonInsets").left, 0);
            for (const char* name : kImages) {
                auto image = theme.imageForConstant(name);
                ASSERT_TRUE(image) << name;
                EXPECT_EQ(image->scale(), 2) << name; // drawn at 2x for the scale-2 screen
            }
        }
    }
}

TEST_F(HXThemeManagerTest, DeviceFilesSetTheFrameSizes) {
    useIdiom(fnd::InterfaceIdiom::Pad);
    HXThemeManager::defaultManager().loadThemeForIdentifier("aluminium", "ui");
    EXPECT_EQ(HXThemeManager::defaultManager().currentTheme()->sizeForConstant("ThumbnailSize"),
              (fnd::Size{64, 64}));
    useIdiom(fnd::InterfaceIdiom::Phone);
    HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
    EXPECT_EQ(HXThemeManager::defaultManager().currentTheme()->sizeForConstant("ThumbnailSize"),
              (fnd::Size{48, 48}));
}

TEST_F(HXThemeManagerTest, LoadingAnnouncesTheChangeAroundTheApply) {
    auto& heard = listen();
    ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier("aluminium", "ui"));
    EXPECT_EQ(heard, (std::vector<std::string>{"kHXThemeWillChangeNotification none",
                                               "kHXThemeDidChangeNotification aluminium"}));
    EXPECT_FALSE(HXThemeManager::defaultManager().currentTheme()->constants()->empty());

    heard.clear();
    EXPECT_FALSE(HXThemeManager::defaultManager().loadThemeForIdentifier("no-such-theme", "ui"));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(HXThemeManager::defaultManager().currentTheme()->identifier(), "aluminium");
}

TEST_F(HXThemeManagerTest, TheAuxiliaryBundlesOpenAndApply) {
    struct Case {
        const char* name;
        const char* type;
        const char* constant;
    };
    const Case cases[] = {{"chrome", "keypad", "sideImage"},
                          {"chrome", "calculator", "BackgroundColor"},
                          {"setup", "views", "BackgroundColor"},
                          {"default", "player", "HXMediaUINavigationBarStyle"}};
    for (const auto& c : cases) {
        HXThemeBundle bundle(c.name, c.type);
        bundle.apply();
        EXPECT_TRUE(bundle.hasConstant(c.constant)) << c.type;
    }
    HXThemeBundle keypad("chrome", "keypad");
    keypad.apply();
    EXPECT_GT(keypad.sizeForConstant("avatarSize").width, 0);
    for (const char* name : {"sideImage", "genericKeypadImage", "genericKeyboardImage"})
        EXPECT_TRUE(keypad.imageForConstant(name)) << name;
    EXPECT_TRUE(keypad.imageNamed("avatar-login.png"));
    HXThemeBundle player("default", "player");
    player.apply();
    EXPECT_TRUE(player.boolForConstant("HXMediaUINavigationBarTranslucent"));
    EXPECT_TRUE(player.imageNamed("player-controls-bg.png"));
}

TEST_F(HXThemeManagerTest, ThemesAreSupportedWhileTheProxiesServe) {
    EXPECT_TRUE(Theme::isSupported());
    EXPECT_TRUE(Theme::isDefault());
    Theme::setThemeFromSettings();
    EXPECT_EQ(HXThemeManager::defaultManager().currentTheme()->identifier(), "aluminium");
}

} // namespace
