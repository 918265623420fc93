#include "External/libraries/HXUI/HXTheme/Formats/HXThemeFormatPlist.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/UIKit/View.h"
#include "support/TempDir.h"
#include "support/ThemeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// A view with setters of the kinds theme files address: plain, and with one to three labels.
class SwatchView : public ui::View {
    FND_OBJECT()
public:
    void setFill(const gfx::Color&) {}
    void setFillForState(const gfx::Color&, int) {}
    void setPictureForBarMetrics(const gfx::Image::Ptr&, int) {}
    void setPictureForStateBarMetrics(const gfx::Image::Ptr&, int, int) {}
};
class HolderView : public ui::View {
    FND_OBJECT()
};

} // namespace

FND_DEFINE_CLASS(SwatchView, "HXTestSwatchView", ui::View, c) {
    c.factory();
    c.setter("setFill:", &SwatchView::setFill);
    c.setter("setFill:forState:", &SwatchView::setFillForState);
    c.setter("setPicture:forBarMetrics:", &SwatchView::setPictureForBarMetrics);
    c.setter("setPicture:forState:barMetrics:", &SwatchView::setPictureForStateBarMetrics);
    c.setter("setPadding:", [](SwatchView&, const fnd::EdgeInsets&) {});
    c.setter("setSpot:", [](SwatchView&, const fnd::Point&) {});
    c.setter("setExtent:", [](SwatchView&, const fnd::Size&) {});
    c.setter("setBox:", [](SwatchView&, const fnd::Rect&) {});
    c.setter("setCount:", [](SwatchView&, int) {});
    c.setter("setOn:", [](SwatchView&, bool) {});
    c.setter("setLevel:", [](SwatchView&, float) {});
    c.setter("setLook:", [](SwatchView&, const HXTextAttributesPtr&) {});
}
FND_DEFINE_CLASS(HolderView, "HXTestHolderView", ui::View, c) {
    c.factory();
}

namespace {

using testsupport::writePicture;
using testsupport::writePlist;

// A theme whose pictures are the PNG files of a folder.
class FolderTheme : public HXTheme {
public:
    explicit FolderTheme(std::string folder) : folder_(std::move(folder)) {}
    gfx::Image::Ptr imageNamed(const std::string& name) override {
        return gfx::Image::fromFile(folder_ + "/" + name);
    }

private:
    std::string folder_;
};

class HXThemeFormatPlistTest : public ::testing::Test {
protected:
    HXThemeFormatPlistTest() : theme(dir.path().string()) {
        HXAppearance::resetForTesting();
        writePicture(dir.path() / "bar.png", 7);
    }
    ~HXThemeFormatPlistTest() override { HXAppearance::resetForTesting(); }

    // Writes the file and loads it into the theme.
    void load(const fnd::Dictionary& root) {
        writePlist(dir.path() / "theme.plist", root);
        HXThemeFormatPlist(dir.file("theme.plist"), theme.constants(), theme).load();
    }
    void loadAppearance(const std::string& key, const fnd::Dictionary& properties) {
        load({{"appearance", fnd::Dictionary{{key, properties}}}});
    }
    const HXThemeValue* constant(const std::string& name) const { return theme.constant(name); }
    static const fnd::ClassInfo& swatch() { return SwatchView::staticClassInfo(); }
    static const fnd::ClassInfo& holder() { return HolderView::staticClassInfo(); }
    static std::string assertionOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const fnd::AssertionFailure& failure) {
            return failure.what();
        }
        return "(no assertion)";
    }

    testsupport::TempDir dir;
    FolderTheme theme;
};

TEST_F(HXThemeFormatPlistTest, ConstantsKeepTextAndParseTypedDictionaries) {
    load({{"constants",
           fnd::Dictionary{
               {"Accent", "#23A58C"},
               {"Bold", fnd::Dictionary{{"UIFont", fnd::Dictionary{{"size", 15}, {"weight", "bold"}}}}},
               {"Named", fnd::Dictionary{{"UIFont", fnd::Dictionary{{"name", "Helvetica"}, {"size", 15.7}}}}},
               {"Red", fnd::Dictionary{{"UIColor", fnd::Dictionary{{"r", 1}, {"g", 0}, {"b", 0}}}}},
               {"Bar", fnd::Dictionary{{"UIImage", fnd::Dictionary{{"name", "bar.png"}, {"leftCap", 3}}}}},
               {"Odd", fnd::Dictionary{{"UIWidget", fnd::Dictionary{{"size", 1}}}}},
               {"Number", 12},
           }}});
    ASSERT_TRUE(constant("Accent"));
    EXPECT_EQ(std::get<std::string>(*constant("Accent")), "#23A58C");

    auto bold = std::get<gfx::Font::Ptr>(*constant("Bold"));
    EXPECT_TRUE(bold->isBold());
    EXPECT_EQ(bold->pointSize(), 15);
    auto named = std::get<gfx::Font::Ptr>(*constant("Named"));
    EXPECT_EQ(named->pointSize(), 15); // the size is taken as an integer
    EXPECT_EQ(std::get<gfx::Color>(*constant("Red")), gfx::Color(1, 0, 0, 0)); // no "a": transparent

    auto bar = std::get<gfx::Image::Ptr>(*constant("Bar"));
    EXPECT_EQ(bar->pixelWidth(), 7);
    EXPECT_EQ(bar->leftCapWidth(), 3);

    EXPECT_FALSE(constant("Odd"));
    EXPECT_FALSE(constant("Number"));
}

TEST_F(HXThemeFormatPlistTest, TextAttributesConvertEachValueByItsKey) {
    load({{"constants", fnd::Dictionary{
                            {"Ink", "#102030"},
                            {"Small", fnd::Dictionary{{"UIFont", fnd::Dictionary{{"size", 11}}}}},
                            {"ZLabel", fnd::Dictionary{{"UITextAttributes",
                                                        fnd::Dictionary{
                                                            {"textColor", "$Ink"},
                                                            {"font", "$Small"},
                                                            {"shadowColor", "clearColor"},
                                                            {"shadowOffset", "{0, 1}"},
                                                            {"numberOfLines", 0},
                                                            {"textAlignment", "middle"},
                                                            {"lineBreakMode", "tailTruncation"},
                                                            {"backgroundColor", "$Nowhere"},
                                                            {"TextColor", "#ffffff"},
                                                            {"highlightedTextColor", "#zz"},
                                                            {"tracking", "wide"},
                                                        }}}},
                        }}});
    auto attributes = std::get<HXTextAttributesPtr>(*constant("ZLabel"));
    auto has = [&](const char* key) { return attributes->find(key) != nullptr; };
    EXPECT_EQ(std::get<gfx::Color>(*attributes->find("textColor")), gfx::Color::rgb8(0x10, 0x20, 0x30));
    EXPECT_EQ(std::get<gfx::Font::Ptr>(*attributes->find("font"))->pointSize(), 11);
    EXPECT_EQ(std::get<gfx::Color>(*attributes->find("shadowColor")), gfx::Color::clear());
    EXPECT_EQ(std::get<fnd::Size>(*attributes->find("shadowOffset")), (fnd::Size{0, 1}));
    EXPECT_EQ(std::get<int>(*attributes->find("numberOfLines")), 0);
    EXPECT_EQ(std::get<int>(*attributes->find("textAlignment")), 0);
    EXPECT_EQ(std::get<int>(*attributes->find("lineBreakMode")), 4);
    EXPECT_TRUE(has("TextColor"));        // the capitalised colour keys are read too
    EXPECT_FALSE(has("backgroundColor")); // a reference to a missing constant gives nothing
    EXPECT_FALSE(has("highlightedTextColor"));
    EXPECT_FALSE(has("tracking"));
}

TEST_F(HXThemeFormatPlistTest, AlignmentAndLineBreakWords) {
    const std::pair<const char*, int> alignments[] = {
        {"center", 1}, {"right", 2}, {"left", 0}, {"Center", 0}};
    const std::pair<const char*, int> breaks[] = {
        {"wordWrap", 0},       {"characterWrap", 1},    {"clip", 2},    {"headTruncation", 3},
        {"tailTruncation", 4}, {"middleTruncation", 5}, {"ellipsis", 0}};
    HXThemeFormatPlist reader(dir.file("none.plist"), theme.constants(), theme);
    for (auto [word, value] : alignments) {
        auto attributes = reader.parseUITextAttributes({{"textAlignment", word}});
        EXPECT_EQ(std::get<int>(*attributes->find("textAlignment")), value) << word;
    }
    for (auto [word, value] : breaks) {
        auto attributes = reader.parseUITextAttributes({{"lineBreakMode", word}});
        EXPECT_EQ(std::get<int>(*attributes->find("lineBreakMode")), value) << word;
    }
}

TEST_F(HXThemeFormatPlistTest, SelectorNamesCarryTheLabelsInOrder) {
    using L = HXThemeFormatPlist::Labels;
    EXPECT_EQ(HXThemeFormatPlist::selectorNameFromString("tintColor", {}), "setTintColor:");
    EXPECT_EQ(HXThemeFormatPlist::selectorNameFromString("titleColor", L{{"forState:", 1}}),
              "setTitleColor:forState:");
    EXPECT_EQ(HXThemeFormatPlist::selectorNameFromString("backgroundImage",
                                                         L{{"forState:", 0}, {"barMetrics:", 0}}),
              "setBackgroundImage:forState:barMetrics:");
}

TEST_F(HXThemeFormatPlistTest, ArgumentsFromTaggedText) {
    load({{"constants", fnd::Dictionary{{"Ink", "#336699"}, {"Link", "$Ink"}, {"Loop", "$Loop"}}}});
    HXThemeFormatPlist reader(dir.file("none.plist"), theme.constants(), theme);
    auto arg = [&](const char* text) { return reader.applyInvocationArgumentForString(text); };

    EXPECT_EQ(std::any_cast<gfx::Color>(arg("$Ink")), gfx::Color::rgb8(0x33, 0x66, 0x99));
    EXPECT_EQ(std::any_cast<gfx::Color>(arg("$Link")), gfx::Color::rgb8(0x33, 0x66, 0x99));
    EXPECT_FALSE(arg("$Missing").has_value());
    EXPECT_FALSE(arg("$Loop").has_value()); // a reference that names itself ends, unset
    EXPECT_EQ(std::any_cast<gfx::Image::Ptr>(arg("(UIImage)bar.png"))->pixelWidth(), 7);
    EXPECT_FALSE(arg("(UIColor)#ffffff").has_value());
    EXPECT_EQ(std::any_cast<fnd::EdgeInsets>(arg("(UIEdgeInsets){1, 2, 3, 4}")),
              (fnd::EdgeInsets{1, 2, 3, 4}));
    EXPECT_EQ(std::any_cast<fnd::Point>(arg("(CGPoint){5, 6}")), (fnd::Point{5, 6}));
    EXPECT_EQ(std::any_cast<fnd::Size>(arg("(CGSize){7, 8}")), (fnd::Size{7, 8}));
    EXPECT_EQ(std::any_cast<fnd::Size>(arg("{7, 8}")), (fnd::Size{7, 8})); // untagged braces: a size
    EXPECT_EQ(std::any_cast<fnd::Rect>(arg("(CGRect){{1, 2}, {3, 4}}")), (fnd::Rect{{1, 2}, {3, 4}}));
    EXPECT_EQ(std::any_cast<int>(arg("(int)12")), 12);
    EXPECT_EQ(std::any_cast<bool>(arg("(BOOL)YES")), true);
    EXPECT_FLOAT_EQ(std::any_cast<float>(arg("(float)0.5")), 0.5f);
    EXPECT_FALSE(arg("plain words").has_value());
}

TEST_F(HXThemeFormatPlistTest, KeysNameTheClassLastAndContainersInnermostFirst) {
    loadAppearance("HXTestHolderView UIView HXTestSwatchView", {{"fill", "#ff0000"}});
    auto parents = HXAppearance::appearanceParentsForClass(swatch());
    ASSERT_TRUE(parents);
    ASSERT_EQ(parents->size(), 1u);
    const auto& record = *parents->front();
    EXPECT_EQ(record.containedIn(),
              (HXThemeFormatPlist::Containers{&ui::View::staticClassInfo(), &holder()}));
    ASSERT_EQ(record.invocations().size(), 1u);
    EXPECT_EQ(record.invocations()[0].selector, "setFill:");
    EXPECT_EQ(std::any_cast<gfx::Color>(record.invocations()[0].arguments[0]), gfx::Color(1, 0, 0));
    EXPECT_TRUE(HXAppearance::appearanceForClass(swatch())->invocations().empty());
}

TEST_F(HXThemeFormatPlistTest, CommentsAndUnknownClassesAreSkipped) {
    load({{"appearance",
           fnd::Dictionary{
               {"HXTestHolderView #HXTestSwatchView", fnd::Dictionary{{"fill", "#ff0000"}}},
               {"NoSuchViewClass", fnd::Dictionary{{"fill", "#ff0000"}}},
               {"HXTestSwatchView", fnd::Dictionary{{"#fill", "note to self"}, {"fill", "#00ff00"}}},
           }}});
    EXPECT_FALSE(HXAppearance::appearanceParentsForClass(swatch()));
    const auto& plain = HXAppearance::appearanceForClass(swatch())->invocations();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(std::any_cast<gfx::Color>(plain[0].arguments[0]), gfx::Color(0, 1, 0));
}

TEST_F(HXThemeFormatPlistTest, AContainerOfAnUnknownClassIsLeftOutOfItsKeyAlone) {
    struct Case {
        const char* key;
        HXThemeFormatPlist::Containers containers; // innermost first; empty: the plain rule
    } cases[] = {
        {"NoSuchHolder HXTestSwatchView", {}},
        {"HXTestHolderView NoSuchHolder HXTestSwatchView", {&holder()}},
        {"NoSuchHolder HXTestHolderView UIView HXTestSwatchView", {&ui::View::staticClassInfo(), &holder()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        HXAppearance::resetForTesting();
        loadAppearance(c.key, {{"fill", "#0000ff"}});
        auto parents = HXAppearance::appearanceParentsForClass(swatch());
        const auto& plain = HXAppearance::appearanceForClass(swatch())->invocations();
        if (c.containers.empty()) {
            EXPECT_FALSE(parents);
            ASSERT_EQ(plain.size(), 1u);
            EXPECT_EQ(std::any_cast<gfx::Color>(plain[0].arguments[0]), gfx::Color(0, 0, 1));
            continue;
        }
        EXPECT_TRUE(plain.empty());
        ASSERT_TRUE(parents);
        ASSERT_EQ(parents->size(), 1u);
        EXPECT_EQ(parents->front()->containedIn(), c.containers);
        ASSERT_EQ(parents->front()->invocations().size(), 1u);
        EXPECT_EQ(parents->front()->invocations()[0].selector, "setFill:");
    }
}

TEST_F(HXThemeFormatPlistTest, EveryKindOfValueBecomesTheFirstArgument) {
    loadAppearance(
        "HXTestSwatchView",
        {
            {"padding", "(UIEdgeInsets){1, 2, 3, 4}"},
            {"spot", "(CGPoint){1, 2}"},
            {"extent", "{3, 4}"},
            {"box", "(CGRect){{1, 2}, {3, 4}}"},
            {"count", 3},
            {"on", "(BOOL)YES"},
            {"level", "(float)0.5"},
            {"look", fnd::Dictionary{{"UITextAttributes", fnd::Dictionary{{"textColor", "#000000"}}}}},
            {"fill", fnd::Array{}},
        });
    const auto& calls = HXAppearance::appearanceForClass(swatch())->invocations();
    ASSERT_EQ(calls.size(), 9u);
    // Every recorded call reaches its setter on a real view: the argument kinds fit the table.
    auto view = std::make_shared<SwatchView>();
    for (const auto& call : calls)
        EXPECT_TRUE(view->perform(call.selector, std::span<const std::any>(call.arguments)).ok())
            << call.selector;
    // The array sets nothing: passed as none, which the colour setter reads as clear.
    auto fill = std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.selector == "setFill:"; });
    ASSERT_NE(fill, calls.end());
    EXPECT_FALSE(fill->arguments[0].has_value());
}

TEST_F(HXThemeFormatPlistTest, ThemeFileFaultsAssert) {
    EXPECT_EQ(assertionOf([&] {
                  loadAppearance("HXTestSwatchView", {{"glow", "#ffffff"}});
              }),
              "selectorString setGlow: not found on HXTestSwatchView");
    EXPECT_EQ(
        assertionOf([&] {
            loadAppearance("UIView UIView UIView UIView UIView HXTestSwatchView", {{"fill", "#ffffff"}});
        }),
        "Contained in over 4 items not currently supported");
    EXPECT_FALSE(HXAppearance::appearanceParentsForClass(swatch()));
}

TEST_F(HXThemeFormatPlistTest, AMissingFileLoadsNothing) {
    HXThemeFormatPlist(dir.file("absent.theme.plist"), theme.constants(), theme).load();
    EXPECT_TRUE(theme.constants()->empty());
}

} // namespace

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Toolbar.h"

namespace {

// The platform's controls and bars, styled as the theme files style them.
TEST_F(HXThemeFormatPlistTest, ButtonStatesBecomeTheForStateLabel) {
    loadAppearance("UIButton",
                   {{"UIControlStateHighlighted", fnd::Dictionary{{"titleColor", "#ff0000"}, {"#why", "x"}}},
                    {"UIControlStateDisabled", fnd::Dictionary{{"titleColor", "#00ff00"}}},
                    {"UIControlStateNormal", fnd::Dictionary{{"backgroundImage", "(UIImage)bar.png"}}}});
    const auto& calls = HXAppearance::appearanceForClass(ui::Button::staticClassInfo())->invocations();
    ASSERT_EQ(calls.size(), 3u);
    auto find = [&](const std::string& selector, int state) {
        for (const auto& c : calls)
            if (c.selector == selector && std::any_cast<int>(c.arguments[1]) == state) return true;
        return false;
    };
    EXPECT_TRUE(find("setTitleColor:forState:", 1));
    EXPECT_TRUE(find("setTitleColor:forState:", 2));
    EXPECT_TRUE(find("setBackgroundImage:forState:", 0));

    auto parent = std::make_shared<ui::View>();
    auto button = std::make_shared<ui::Button>();
    parent->addSubview(button);
    EXPECT_EQ(button->titleColorForState(ui::ControlStateHighlighted), gfx::Color(1, 0, 0));
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateNormal)->pixelWidth(), 7);
}

TEST_F(HXThemeFormatPlistTest, BarMetricsAndToolbarPositionsBecomeLabels) {
    load({{"appearance",
           fnd::Dictionary{
               {"UINavigationBar", fnd::Dictionary{{"UIBarMetricsLandscapePhone",
                                                    fnd::Dictionary{{"backgroundImage", "(UIImage)bar.png"}}},
                                                   {"translucent", "(BOOL)YES"},
                                                   {"tintColor", "#123456"}}},
               {"UIToolbar", fnd::Dictionary{{"UIBarMetricsDefault",
                                              fnd::Dictionary{{"UIToolbarPositionBottom",
                                                               fnd::Dictionary{{"backgroundImage",
                                                                                "(UIImage)bar.png"}}}}}}},
           }}});
    auto parent = std::make_shared<ui::View>();
    auto navBar = std::make_shared<ui::NavigationBar>();
    auto toolbar = std::make_shared<ui::Toolbar>();
    parent->addSubview(navBar);
    parent->addSubview(toolbar);
    EXPECT_EQ(navBar->backgroundImage(ui::BarMetrics::LandscapePhone)->pixelWidth(), 7);
    EXPECT_FALSE(navBar->isTranslucent()); // translucency comes from the constants, not the proxy
    EXPECT_EQ(navBar->tintColor(), gfx::Color::rgb8(0x12, 0x34, 0x56));
    EXPECT_EQ(toolbar->backgroundImage(ui::ToolbarPosition::Bottom, ui::BarMetrics::Default)->pixelWidth(),
              7);

    const auto& toolCalls = HXAppearance::appearanceForClass(ui::Toolbar::staticClassInfo())->invocations();
    ASSERT_EQ(toolCalls.size(), 1u);
    EXPECT_EQ(toolCalls[0].selector, "setBackgroundImage:forToolbarPosition:barMetrics:");
    EXPECT_EQ(std::any_cast<int>(toolCalls[0].arguments[1]), 1);
    EXPECT_EQ(std::any_cast<int>(toolCalls[0].arguments[2]), 0);
}

// A navigation bar's title attributes come as a text-attribute dictionary under the platform's
// keys (the label's names work too) and reach the title the bar shows.
TEST_F(HXThemeFormatPlistTest, NavigationBarTitlesTakeTextAttributes) {
    load({{"constants",
           fnd::Dictionary{{"TitleFont", fnd::Dictionary{{"UIFont", fnd::Dictionary{{"size", 18}}}}}}},
          {"appearance",
           fnd::Dictionary{
               {"UINavigationBar",
                fnd::Dictionary{{"titleTextAttributes",
                                 fnd::Dictionary{{"UITextAttributes",
                                                  fnd::Dictionary{{"UITextAttributeFont", "$TitleFont"},
                                                                  {"UITextAttributeTextColor", "#ff0000"},
                                                                  {"shadowColor", "#000000"},
                                                                  {"shadowOffset", "{0, 1}"},
                                                                  {"numberOfLines", "2"}}}}}}}}}});
    auto parent = std::make_shared<ui::View>();
    auto navBar = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 320, 44));
    parent->addSubview(navBar);
    const ui::TextAttributes& a = navBar->titleTextAttributes();
    ASSERT_TRUE(a.font);
    EXPECT_EQ(a.font->pointSize(), 18);
    EXPECT_EQ(a.textColor, gfx::Color(1, 0, 0));
    EXPECT_EQ(a.textShadowColor, gfx::Color(0, 0, 0));
    EXPECT_EQ(a.textShadowOffset, (fnd::Size{0, 1}));

    navBar->pushNavigationItem(std::make_shared<ui::NavigationItem>("Vault"), false);
    auto title = navBar->titleLabel();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font(), a.font);
    EXPECT_EQ(title->textColor(), gfx::Color(1, 0, 0));
    EXPECT_EQ(title->shadowOffset(), (fnd::Size{0, 1}));

    // Nothing given: the bar's own title in the look's bar text colour.
    navBar->setTitleTextAttributes({});
    EXPECT_EQ(title->textColor(), ui::look::color("BarTextColor"));
    EXPECT_FALSE(title->shadowColor());
}

TEST_F(HXThemeFormatPlistTest, BarButtonItemsReadOnlyStyleEntries) {
    // Without style dictionaries nothing is set: plain keys are not read for bar button items.
    loadAppearance("UINavigationBar UIBarButtonItem", {{"tintColor", "#ffffff"}});
    EXPECT_FALSE(HXAppearance::appearanceParentsForClass(ui::BarButtonItem::staticClassInfo()));
    EXPECT_TRUE(
        HXAppearance::appearanceForClass(ui::BarButtonItem::staticClassInfo())->invocations().empty());
}

// Style, then metrics, then state: the styled setter for a style, the style-less one for plain;
// the items pick them up when a navigation bar shows them, and only there.
TEST_F(HXThemeFormatPlistTest, BarButtonItemFacesByStyleMetricsAndState) {
    writePicture(dir.path() / "done.png", 9);
    loadAppearance(
        "UINavigationBar UIBarButtonItem",
        {{"UIBarButtonItemStyleDone",
          fnd::Dictionary{{"UIBarMetricsDefault",
                           fnd::Dictionary{{"UIControlStateNormal",
                                            fnd::Dictionary{{"backgroundImage", "(UIImage)done.png"}}}}}}},
         {"UIBarButtonItemStylePlain",
          fnd::Dictionary{{"UIBarMetricsLandscapePhone",
                           fnd::Dictionary{{"UIControlStateHighlighted",
                                            fnd::Dictionary{{"backgroundImage", "(UIImage)bar.png"}}}}}}}});
    const auto& item = ui::BarButtonItem::staticClassInfo();
    auto records = HXAppearance::appearanceParentsForClass(item);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    const auto& calls = records->front()->invocations();
    ASSERT_EQ(calls.size(), 2u);
    auto labels = [](const HXAppearance::Invocation& call) {
        std::vector<int> values;
        for (std::size_t i = 1; i < call.arguments.size(); ++i)
            values.push_back(std::any_cast<int>(call.arguments[i]));
        return values;
    };
    EXPECT_EQ(calls[0].selector, "setBackgroundImage:forState:style:barMetrics:");
    EXPECT_EQ(labels(calls[0]), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(calls[1].selector, "setBackgroundImage:forState:barMetrics:");
    EXPECT_EQ(labels(calls[1]), (std::vector<int>{1, 1}));

    auto done = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done);
    auto navItem = std::make_shared<ui::NavigationItem>("Title");
    navItem->setRightBarButtonItem(done);
    auto navBar = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 320, 44));
    navBar->pushNavigationItem(navItem, false);
    EXPECT_EQ(done->backgroundImage(ui::ControlStateNormal, ui::BarButtonItemStyle::Done, ui::BarMetrics::Default)
                  ->pixelWidth(),
              9);
    EXPECT_EQ(done->backgroundImage(ui::ControlStateHighlighted, ui::BarMetrics::LandscapePhone)->pixelWidth(), 7);
    auto button = std::dynamic_pointer_cast<ui::Button>(navBar->viewForItem(done));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateNormal)->pixelWidth(), 9);

    // The bar's own back item is styled like any other item in it.
    loadAppearance("UINavigationBar UIBarButtonItem",
                   {{"UIBarButtonItemStylePlain",
                     fnd::Dictionary{
                         {"UIBarMetricsDefault",
                          fnd::Dictionary{{"UIControlStateNormal",
                                           fnd::Dictionary{{"backButtonBackgroundImage", "(UIImage)done.png"}}}}}}}});
    navBar->pushNavigationItem(std::make_shared<ui::NavigationItem>("Next"), false);
    ASSERT_TRUE(navBar->backButton());
    EXPECT_EQ(navBar->backButton()->backgroundImageForState(ui::ControlStateNormal)->pixelWidth(), 9);

    auto elsewhere = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done);
    auto toolbar = std::make_shared<ui::Toolbar>(ui::Rect(0, 0, 320, 44));
    toolbar->setItems({elsewhere});
    EXPECT_EQ(elsewhere->resolvedBackgroundImage(ui::ControlStateNormal, ui::BarMetrics::Default), nullptr);
}

} // namespace

#include "External/libraries/HXUI/HXTheme/HXTheme.h"

namespace {

TEST(HXThemeBarStyleTest, BarsFollowTheConstantsTheThemeHas) {
    HXTheme theme;
    ui::NavigationBar bar;
    ui::Toolbar toolbar;
    theme.applyStyleToNavigationBar(bar);
    theme.applyStyleToToolbar(toolbar);
    EXPECT_EQ(bar.barStyle(), ui::BarStyle::Default);
    EXPECT_FALSE(bar.isTranslucent());

    (*theme.constants())["UINavigationBarBarStyle"] = "(BOOL)YES";
    (*theme.constants())["UINavigationBarTranslucent"] = "(BOOL)YES";
    (*theme.constants())["UIToolbarBarStyle"] = "(BOOL)YES";
    (*theme.constants())["PlayerTranslucent"] = "(BOOL)YES";
    theme.applyStyleToNavigationBar(bar);
    theme.applyStyleToToolbar(toolbar, std::nullopt, std::string("PlayerTranslucent"));
    EXPECT_EQ(bar.barStyle(), ui::BarStyle::Black);
    EXPECT_TRUE(bar.isTranslucent());
    EXPECT_EQ(toolbar.barStyle(), ui::BarStyle::Black);
    EXPECT_TRUE(toolbar.isTranslucent());
}

} // namespace
