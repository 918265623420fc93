#include "Platform/Foundation/Bundle.h"

#include "Platform/Foundation/Environment.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(BundleTest, MainBundleIsTheShippedResources) {
    auto main = fnd::Bundle::mainBundle();
    ASSERT_TRUE(main);
    EXPECT_EQ(fnd::Bundle::mainBundle(), main);
    EXPECT_TRUE(fs::is_directory(main->bundlePath()));
    EXPECT_EQ(fs::path(main->bundlePath()).filename(), "Resources");
    EXPECT_EQ(main->bundleIdentifier(), "com.brellix.tamblor2");
    EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleVersion").stringValue(), "2.0.0");
    EXPECT_EQ(main->pathForResource("Info", "plist"), main->bundlePath() + "/Info.plist");
    EXPECT_EQ(fnd::localized("A key nobody translated"), "A key nobody translated");
}

// Service addresses are configuration: the environment overrides the main bundle's values.
TEST(BundleTest, EnvironmentOverridesTheMainBundlesInfoValues) {
    auto main = fnd::Bundle::mainBundle();
    std::string shipped = main->objectForInfoDictionaryKey("HelpURL").stringValue();
    ASSERT_FALSE(shipped.empty());

    fnd::environment::set("TAMBLOR_INFO_HelpURL", "http://127.0.0.1:8080/help");
    fnd::environment::set("TAMBLOR_INFO_TBUDPPort", "5555");
    EXPECT_EQ(main->objectForInfoDictionaryKey("HelpURL").stringValue(), "http://127.0.0.1:8080/help");
    EXPECT_EQ(main->objectForInfoDictionaryKey("TBUDPPort").intValue(), 5555);
    fnd::Dictionary info = main->infoDictionary();
    EXPECT_EQ(info["HelpURL"].stringValue(), "http://127.0.0.1:8080/help");
    EXPECT_EQ(info["TBUDPPort"].stringValue(), "5555");
    EXPECT_EQ(info["CFBundleIdentifier"].stringValue(), "com.brellix.tamblor2");
    fnd::environment::unset("TAMBLOR_INFO_HelpURL");
    fnd::environment::unset("TAMBLOR_INFO_TBUDPPort");

    EXPECT_EQ(main->objectForInfoDictionaryKey("HelpURL").stringValue(), shipped);
    EXPECT_EQ(main->objectForInfoDictionaryKey("TBUDPPort").intValue(), 8684) << "the shipped value again";
}

// A theme-like bundle with resources at the top, in en.lproj and in sub-bundles.
class BundleFixture : public testing::Test {
protected:
    void SetUp() override {
        fs::path b = dir_.path() / "chrome.keypad.theme.bundle";
        write(b / "photo.png", "png");
        ASSERT_TRUE(fnd::Value(fnd::Dictionary{{"CFBundleIdentifier", "com.example.theme"}, {"order", 3}})
                        .writePlistFile((b / "Info.plist").string()));
        write(b / "en.lproj/only-localized.txt", "txt");
        write(b / "en.lproj/photo.png", "localized png");
        write(b / "login-images.bundle/login-1.jpg", "jpg");
        write(b / "HXBreakView.bundle/shadow_top.png", "png");
        write(b / "secret.txt", "outside the sub-bundle");
        write(b / "en.lproj/Localizable.strings",
              "\"Done\" = \"Finished\";\n\"Both\" = \"from Localizable\";\n");
        write(b / "en.lproj/Other.strings",
              "/* other table */ \"Extra\" = \"from Other\"; \"Both\" = \"from Other\";");
        write(b / "en.lproj/Broken.strings", "\"Half\" = ");
        bundle_ = fnd::Bundle::bundleWithPath(b.string());
        ASSERT_TRUE(bundle_);
    }

    testsupport::TempDir dir_;
    std::shared_ptr<fnd::Bundle> bundle_;
};

TEST_F(BundleFixture, FindsResourcesAtTheTopThenInTheLocalisation) {
    struct {
        const char* name;
        const char* type;
        const char* subdirectory;
        const char* found; // relative to the bundle; null: none
    } cases[] = {
        {"photo", "png", "", "photo.png"}, // the top wins over en.lproj
        {"photo", ".png", "", "photo.png"},
        {"photo.png", "", "", "photo.png"},
        {"only-localized", "txt", "", "en.lproj/only-localized.txt"},
        {"login-images", "bundle", "", "login-images.bundle"},
        {"shadow_top", "png", "HXBreakView.bundle", "HXBreakView.bundle/shadow_top.png"},
        {"HXBreakView.bundle/shadow_top", "png", "", "HXBreakView.bundle/shadow_top.png"},
        {"missing", "png", "", nullptr},
        {"", "png", "", nullptr},
        {"../secret", "txt", "login-images.bundle", nullptr},
        {"secret", "txt", "login-images.bundle/..", nullptr},
        {"../../etc/passwd", "", "", nullptr},
    };
    for (const auto& c : cases) {
        auto path = bundle_->pathForResource(c.name, c.type, c.subdirectory);
        if (c.found) {
            EXPECT_EQ(path, bundle_->bundlePath() + "/" + c.found) << c.name << "." << c.type;
        } else {
            EXPECT_FALSE(path) << c.name << "." << c.type << " in " << c.subdirectory;
        }
    }
}

TEST_F(BundleFixture, InfoValuesAndSubBundles) {
    EXPECT_EQ(bundle_->bundleIdentifier(), "com.example.theme");
    EXPECT_EQ(bundle_->objectForInfoDictionaryKey("order").intValue(), 3);
    EXPECT_TRUE(bundle_->objectForInfoDictionaryKey("missing").isNull());

    // Only the main bundle takes values from the environment.
    fnd::environment::set("TAMBLOR_INFO_order", "9");
    EXPECT_EQ(bundle_->objectForInfoDictionaryKey("order").intValue(), 3);
    fnd::environment::unset("TAMBLOR_INFO_order");

    auto images = fnd::Bundle::bundleWithPath(*bundle_->pathForResource("login-images", "bundle"));
    ASSERT_TRUE(images);
    EXPECT_TRUE(images->pathForResource("login-1", "jpg"));
    EXPECT_FALSE(images->bundleIdentifier());
    EXPECT_TRUE(images->infoDictionary().empty());

    EXPECT_FALSE(fnd::Bundle::bundleWithPath(dir_.file("nothing-here")));
    EXPECT_FALSE(fnd::Bundle::bundleWithPath(bundle_->bundlePath() + "/photo.png"));
    EXPECT_FALSE(fnd::Bundle::bundleWithPath(""));
}

TEST_F(BundleFixture, LocalisedTexts) {
    struct {
        const char* key;
        const char* value;
        const char* table;
        const char* text;
    } cases[] = {
        {"Done", "", "", "Finished"},
        {"Extra", "", "", "from Other"},      // any table when none is named
        {"Both", "", "", "from Localizable"}, // Localizable first
        {"Both", "", "Other", "from Other"},
        {"Done", "", "Other", "Done"},            // a named table only
        {"Untranslated", "", "", "Untranslated"}, // missing: the key itself
        {"Untranslated", "Fallback", "", "Fallback"},
        {"Half", "", "Broken", "Half"}, // a malformed table is not used
        {"Done", "", "NoSuchTable", "Done"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle_->localizedString(c.key, c.value, c.table), c.text) << c.key << " in " << c.table;
}

} // namespace
