#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "support/TempDir.h"
#include "support/ThemeFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::makeThemeBundle;
using testsupport::writePicture;
using testsupport::writePlist;

class HXThemeBundleTest : public ::testing::Test {
protected:
    HXThemeBundleTest() {
        useIdiom(fnd::InterfaceIdiom::Phone);
        HXThemeBundle::resetForTesting();
    }
    ~HXThemeBundleTest() override {
        HXThemeBundle::resetForTesting();
        fnd::Device::resetForTesting();
        HXThemeManager::resetForTesting();
        fnd::NotificationCenter::resetForTesting();
    }
    static void useIdiom(fnd::InterfaceIdiom idiom) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
    }
    std::shared_ptr<HXThemeBundle> open(const std::string& name, const std::string& type = "ui") {
        return std::make_shared<HXThemeBundle>(name, type, folder());
    }
    std::string folder() const { return dir.path().string(); }
    static std::string assertionOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const fnd::AssertionFailure& failure) {
            return failure.what();
        }
        return "(no assertion)";
    }
    // A theme file that marks itself loaded and claims the shared constant "Winner".
    static void writeThemeFile(const std::filesystem::path& bundle, const std::string& file) {
        writePlist(bundle / file,
                   {{"constants", fnd::Dictionary{{"Loaded " + file, "(BOOL)YES"}, {"Winner", file}}}});
    }

    testsupport::TempDir dir;
};

TEST_F(HXThemeBundleTest, ListsBundlesOfTheTypeByOrder) {
    makeThemeBundle(dir.path(), "Alpha", "ui", {{"order", 2}, {"title", "Alpha"}});
    makeThemeBundle(dir.path(), "Beta", "ui", {{"order", "1"}});
    makeThemeBundle(dir.path(), "Gamma", "ui");                     // no order: 0
    makeThemeBundle(dir.path(), "Delta", "ui", {{"order", 2}});     // ties keep name order
    makeThemeBundle(dir.path(), "Keys", "keypad", {{"order", -5}}); // another type
    std::filesystem::create_directories(dir.path() / "loose-folder");

    auto themes = HXThemeManager::defaultManager().themesForType("ui", folder());
    ASSERT_TRUE(themes);
    std::vector<std::string> ids;
    for (const auto& t : *themes)
        ids.push_back(t->identifier());
    EXPECT_EQ(ids, (std::vector<std::string>{"Gamma", "Beta", "Alpha", "Delta"}));
    EXPECT_EQ((*themes)[2]->title(), "Alpha");
    EXPECT_EQ((*themes)[2]->orderIndex(), 2);
    EXPECT_TRUE((*themes)[2]->constants()->empty()); // listing opens, it does not apply

    EXPECT_FALSE(HXThemeManager::defaultManager().themesForType("ui", folder() + "/does-not-exist"));
}

TEST_F(HXThemeBundleTest, InterfaceTypeComesFromTheDeviceFiles) {
    struct Case {
        std::vector<std::string> files;
        int type;
    };
    const std::vector<Case> cases = {
        {{"ipad.theme.plist"}, 2},
        {{"theme.plist"}, 0},
        {{"ipad.theme.plist", "iphone.theme.plist"}, 6},
        {{"osx.theme.plist", "theme.plist", "notes.plist"}, 8},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "T" + std::to_string(n++);
        auto path = makeThemeBundle(dir.path(), name, "ui");
        for (const auto& f : c.files)
            writeThemeFile(path, f);
        auto bundle = open(name);
        EXPECT_EQ(bundle->interfaceType(), 0);
        bundle->loadInterfaceType();
        EXPECT_EQ(bundle->interfaceType(), c.type) << name;
    }
}

TEST_F(HXThemeBundleTest, ApplyLoadsTheFilesThatServeTheDeviceInNameOrder) {
    auto path = makeThemeBundle(dir.path(), "Both", "ui");
    for (auto f :
         {"theme.plist", "ipad.theme.plist", "iphone.theme.plist", "osx.theme.plist", "zz-extra.theme.plist"})
        writeThemeFile(path, f);

    struct Case {
        fnd::InterfaceIdiom idiom;
        std::vector<std::string> loaded;
        std::string winner;
    };
    const Case cases[] = {
        {fnd::InterfaceIdiom::Phone,
         {"iphone.theme.plist", "theme.plist", "zz-extra.theme.plist"},
         "zz-extra.theme.plist"},
        {fnd::InterfaceIdiom::Pad,
         {"ipad.theme.plist", "theme.plist", "zz-extra.theme.plist"},
         "zz-extra.theme.plist"},
    };
    for (const auto& c : cases) {
        useIdiom(c.idiom);
        auto bundle = open("Both");
        bundle->apply();
        std::vector<std::string> loaded;
        for (const auto& [name, value] : *bundle->constants())
            if (name.starts_with("Loaded ")) loaded.push_back(name.substr(7));
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(std::get<std::string>(*bundle->constant("Winner")), c.winner);
    }
}

TEST_F(HXThemeBundleTest, PreviewFallsBackToTheCommonPicture) {
    auto path = makeThemeBundle(dir.path(), "Pics", "ui",
                                {{"previewImage", "any.png"}, {"previewImageiPhone", "phone.png"}});
    writePicture(path / "any.png", 3);
    writePicture(path / "phone.png", 5);
    makeThemeBundle(dir.path(), "Bare", "ui", {{"title", "Bare"}});
    useIdiom(fnd::InterfaceIdiom::Pad);
    EXPECT_EQ(open("Pics")->previewImage()->pixelWidth(), 3);
    useIdiom(fnd::InterfaceIdiom::Phone);
    EXPECT_EQ(open("Pics")->previewImage()->pixelWidth(), 5);
    EXPECT_FALSE(open("Bare")->previewImage());
}

TEST_F(HXThemeBundleTest, PicturesAreSharedByNameUntilAnyBundleApplies) {
    auto one = makeThemeBundle(dir.path(), "One", "ui");
    auto two = makeThemeBundle(dir.path(), "Two", "keypad");
    writePicture(one / "badge.png", 3);
    writePicture(two / "badge.png", 9);
    auto first = open("One");
    auto second = open("Two", "keypad");

    auto fromFirst = first->imageNamed("badge.png");
    EXPECT_EQ(fromFirst->pixelWidth(), 3);
    EXPECT_EQ(second->imageNamed("badge.png"), fromFirst); // the name alone is the key

    second->apply(); // any bundle's apply empties the cache
    EXPECT_EQ(second->imageNamed("badge.png")->pixelWidth(), 9);
}

TEST_F(HXThemeBundleTest, ScaleTwoPicturesArePreferredOnAScaleTwoScreen) {
    auto path = makeThemeBundle(dir.path(), "Sharp", "ui");
    writePicture(path / "dot.png", 4);
    writePicture(path / "dot@2x.png", 8);
    writePicture(path / "plain.png", 4);
    auto bundle = open("Sharp");
    ASSERT_EQ(gfx::Image::screenScale(), 2);
    auto dot = bundle->imageNamed("dot.png");
    EXPECT_EQ(dot->pixelWidth(), 8);
    EXPECT_EQ(dot->size().width, 4);
    EXPECT_EQ(bundle->imageNamed("plain.png")->scale(), 1);
}

TEST_F(HXThemeBundleTest, AnimationsReadNumberedFramesUpToTheFirstGap) {
    auto path = makeThemeBundle(dir.path(), "Moving", "ui");
    for (int i = 1; i <= 3; ++i)
        writePicture(path / ("spin" + std::to_string(i) + ".png"), i);
    writePicture(path / "spin5.png", 5);
    writePicture(path / "wave1.gif", 1);
    writePicture(path / "wave2.gif", 2);
    auto bundle = open("Moving");

    auto spin = bundle->animatedImageNamed("spin", 1.5);
    ASSERT_TRUE(spin);
    ASSERT_EQ(spin->images().size(), 3u);
    EXPECT_EQ(spin->images()[2]->pixelWidth(), 3);
    EXPECT_DOUBLE_EQ(spin->duration(), 1.5);
    EXPECT_EQ(bundle->animatedImageNamed("spin", 9.0), spin); // cached under the name alone

    auto wave = bundle->animatedImageNamed("wave.gif", 1);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->images().size(), 2u);
    EXPECT_FALSE(bundle->animatedImageNamed("still", 1));
}

TEST_F(HXThemeBundleTest, MissingBundlesAndPicturesAssert) {
    EXPECT_EQ(assertionOf([&] { open("Nowhere"); }), "Bundle Nowhere could not be found");
    makeThemeBundle(dir.path(), "Thin", "ui");
    auto bundle = open("Thin");
    EXPECT_EQ(assertionOf([&] { bundle->imageNamed("ghost.png"); }), "Image ghost.png cannot be found");
}

TEST_F(HXThemeBundleTest, NameAndTypeDefaultToTheApplicationsUiThemes) {
    HXThemeBundle bundle("aluminium");
    EXPECT_EQ(bundle.identifier(), "aluminium");
    EXPECT_EQ(bundle.bundle()->bundlePath(),
              fnd::Bundle::mainBundle()->bundlePath() + "/aluminium.ui.theme.bundle");
}

} // namespace
