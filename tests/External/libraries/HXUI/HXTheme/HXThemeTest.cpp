#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "Platform/Foundation/Assert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using fnd::text::Ordering;

class HXThemeTest : public ::testing::Test {
protected:
    void define(const std::string& name, HXThemeValue value) {
        (*theme.constants())[name] = std::move(value);
    }
    static std::string assertionOf(const std::function<void()>& lookup) {
        try {
            lookup();
        } catch (const fnd::AssertionFailure& failure) {
            return failure.what();
        }
        return "(no assertion)";
    }

    HXTheme theme;
};

TEST_F(HXThemeTest, ColoursAreOpaqueHexAndMissingOnesAreNone) {
    define("Tint", "#336699");
    define("Doubled", "##336699");
    define("NoDigits", "#zz");
    define("Parsed", gfx::Color(1, 0, 0, 0.5));

    auto tint = theme.colorForConstant("Tint");
    ASSERT_TRUE(tint);
    EXPECT_NEAR(tint->red() * 255, 51, 1e-9);
    EXPECT_NEAR(tint->green() * 255, 102, 1e-9);
    EXPECT_NEAR(tint->blue() * 255, 153, 1e-9);
    EXPECT_EQ(tint->alpha(), 1);
    EXPECT_EQ(theme.colorForConstant("Doubled"), tint);
    EXPECT_FALSE(theme.colorForConstant("NoDigits"));
    EXPECT_FALSE(theme.colorForConstant("Missing"));
    EXPECT_EQ(theme.colorForConstant("Parsed"), gfx::Color(1, 0, 0, 0.5));
}

TEST_F(HXThemeTest, TypedLookupsReadTheirTagWhereverItIs) {
    define("Tagged", "(CGSize){64, 64}");
    define("Untagged", "{64, 64}");
    define("Rect", "(CGRect){{1, 2}, {30, 40}}");
    define("Insets", "(UIEdgeInsets){1, 2, 3, 4}");
    define("Height", "(float)56.5");
    define("Style", "(int)2");
    define("Yes", "(BOOL)YES");
    define("No", "(BOOL)NO");
    define("Garbage", "(float)tall");

    EXPECT_EQ(theme.sizeForConstant("Tagged"), (fnd::Size{64, 64}));
    EXPECT_EQ(theme.sizeForConstant("Untagged"), (fnd::Size{64, 64}));
    EXPECT_EQ(theme.rectForConstant("Rect"), (fnd::Rect{{1, 2}, {30, 40}}));
    EXPECT_EQ(theme.insetsForConstant("Insets"), (fnd::EdgeInsets{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(theme.floatForConstant("Height"), 56.5f);
    EXPECT_EQ(theme.intForConstant("Style"), 2);
    EXPECT_TRUE(theme.boolForConstant("Yes"));
    EXPECT_FALSE(theme.boolForConstant("No"));
    EXPECT_EQ(theme.floatForConstant("Garbage"), 0.0f); // present but unreadable: the parser's zero
}

TEST_F(HXThemeTest, MissingConstantsAssertNamingThem) {
    struct Case {
        std::function<void()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {[&] { theme.sizeForConstant("ThumbnailSize"); }, "Size ThumbnailSize cannot be found"},
        {[&] { theme.rectForConstant("Frame"); }, "Rect Frame cannot be found"},
        {[&] { theme.floatForConstant("ListPhotoCellHeight"); }, "Float ListPhotoCellHeight cannot be found"},
        {[&] { theme.intForConstant("StatusBarStyle"); }, "Int StatusBarStyle cannot be found"},
        {[&] { theme.boolForConstant("UIToolbarTranslucent"); }, "BOOL UIToolbarTranslucent cannot be found"},
        {[&] { theme.insetsForConstant("Padding"); }, "Insets Padding cannot be found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assertionOf(c.lookup), c.message);
    // Colours and images answer none for a missing constant instead.
    EXPECT_EQ(assertionOf([&] { EXPECT_FALSE(theme.colorForConstant("Nope")); }), "(no assertion)");
    EXPECT_EQ(assertionOf([&] { EXPECT_FALSE(theme.imageForConstant("Nope")); }), "(no assertion)");
}

TEST_F(HXThemeTest, StoredImagesComeBackAsFreshCopies) {
    auto frame = [](int w) { return gfx::Image::make(gfx::Bitmap::make(w, 2)); };
    auto animation = gfx::Image::animated({frame(1), frame(2), frame(3)}, 0.9);
    define("Spinner", animation);
    define("Still", frame(5)->stretchable(2, 0));

    auto first = theme.imageForConstant("Spinner");
    auto second = theme.imageForConstant("Spinner");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, animation);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->images(), animation->images());
    EXPECT_DOUBLE_EQ(first->duration(), 0.9);

    auto still = theme.imageForConstant("Still");
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->images().empty());
    EXPECT_EQ(still->pixelWidth(), 5);
}

TEST_F(HXThemeTest, AnImageConstantNamingNoPictureAsserts) {
    define("Ghost", "(UIImage)no-such-picture-anywhere.png");
    EXPECT_EQ(assertionOf([&] { theme.imageForConstant("Ghost"); }), "Image Ghost cannot be found");
}

TEST_F(HXThemeTest, SortByOrderComparesOrderIndexes) {
    HXTheme low, high, same;
    low.setOrderIndex(1);
    high.setOrderIndex(2);
    same.setOrderIndex(1);
    EXPECT_EQ(low.sortByOrder(high), Ordering::Ascending);
    EXPECT_EQ(high.sortByOrder(low), Ordering::Descending);
    EXPECT_EQ(low.sortByOrder(same), Ordering::Same);
}

} // namespace

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TextField.h"

namespace {

TEST(HXThemeTextAttributesTest, KnownKeysReachTheLabel) {
    HXTextAttributes attributes;
    auto font = gfx::Font::boldSystemFont(13);
    attributes.values = {
        {"textColor", gfx::Color(1, 0, 0)},
        {"highlightedTextColor", gfx::Color(0, 1, 0)},
        {"font", font},
        {"textAlignment", 1},
        {"lineBreakMode", 4},
        {"backgroundColor", gfx::Color(0, 0, 1)},
        {"numberOfLines", 0},
        {"shadowColor", gfx::Color(0, 0, 0, 0.5)},
        {"shadowOffset", fnd::Size{0, 1}},
    };
    ui::Label label;
    label.setNumberOfLines(3);
    HXTheme::applyTextAttributes(attributes, label);
    EXPECT_EQ(label.textColor(), gfx::Color(1, 0, 0));
    EXPECT_EQ(label.highlightedTextColor(), gfx::Color(0, 1, 0));
    EXPECT_EQ(label.font(), font);
    EXPECT_EQ(label.textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(label.lineBreakMode(), gfx::LineBreakMode::TruncateTail);
    EXPECT_EQ(label.backgroundColor(), gfx::Color(0, 0, 1));
    EXPECT_EQ(label.numberOfLines(), 0); // unlimited
    EXPECT_EQ(label.shadowColor(), gfx::Color(0, 0, 0, 0.5));
    EXPECT_EQ(label.shadowOffset(), (fnd::Size{0, 1}));
}

TEST(HXThemeTextAttributesTest, KeysAreCaseSensitive) {
    HXTextAttributes attributes;
    attributes.values = {{"TextColor", gfx::Color(1, 0, 0)}, {"NumberOfLines", 0}};
    ui::Label label;
    const auto before = label.textColor();
    HXTheme::applyTextAttributes(attributes, label);
    EXPECT_EQ(label.textColor(), before);
    EXPECT_EQ(label.numberOfLines(), 1);
}

// A text field takes the colour, font, alignment and background of the same dictionary; the
// label-only keys leave it as it was.
TEST(HXThemeTextAttributesTest, TextFieldsTakeTheirFourKeys) {
    HXTextAttributes attributes;
    auto font = gfx::Font::systemFont(15);
    attributes.values = {
        {"textColor", gfx::Color(1, 0, 0)},       {"font", font},
        {"textAlignment", 2},                     {"backgroundColor", gfx::Color(0, 0, 1)},
        {"shadowColor", gfx::Color(0, 1, 0)},     {"numberOfLines", 3},
        {"highlightedTextColor", gfx::Color(0, 1, 0)},
    };
    ui::TextField field;
    HXTheme::applyTextAttributes(attributes, field);
    EXPECT_EQ(field.textColor(), gfx::Color(1, 0, 0));
    EXPECT_EQ(field.font(), font);
    EXPECT_EQ(field.textAlignment(), gfx::TextAlignment::Right);
    EXPECT_EQ(field.backgroundColor(), gfx::Color(0, 0, 1));

    // An alignment outside left, centre and right reads as left; a colour key holding no colour
    // leaves the field's colour alone.
    HXTextAttributes odd;
    odd.values = {{"textAlignment", 7}, {"textColor", std::string("#00FF00")}};
    HXTheme::applyTextAttributes(odd, field);
    EXPECT_EQ(field.textAlignment(), gfx::TextAlignment::Left);
    EXPECT_EQ(field.textColor(), gfx::Color(1, 0, 0));
}

} // namespace
