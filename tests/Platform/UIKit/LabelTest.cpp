#include "Platform/UIKit/Label.h"
#include "Platform/Graphics/Context.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace ui;
using testsupport::countPixels;
using testsupport::picture;
using testsupport::pixelAt;

namespace {

using LabelTest = testsupport::InterfaceTest;

bool reddish(gfx::Pixel p) {
    return p.r > 150 && p.g < 100 && p.b < 100;
}

} // namespace

TEST_F(LabelTest, SizeThatFitsMeasuresOneLineWholeAndSeveralLinesWrapped) {
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 20));
    EXPECT_EQ(label->sizeThatFits({100, 100}), (Size{0, 0})) << "no text";
    std::string text = "the quick brown fox jumps over the lazy dog";
    label->setText(text);
    auto font = label->font();
    ASSERT_EQ(font->pointSize(), 17);
    Size one = label->sizeThatFits({100, 100});
    EXPECT_EQ(one, gfx::measureText(text, *font)) << "one line ignores the width";
    EXPECT_GT(one.width, 100);

    label->setNumberOfLines(0);
    Size all = label->sizeThatFits({100, 1000});
    EXPECT_LE(all.width, 100);
    EXPECT_GT(all.height, 3 * font->lineHeight());

    label->setNumberOfLines(2);
    Size two = label->sizeThatFits({100, 1000});
    EXPECT_LE(two.height, std::ceil(2 * font->lineHeight()));
    EXPECT_GT(two.height, font->lineHeight());

    label->sizeToFit();
    EXPECT_EQ(label->frame().size, label->sizeThatFits(label->bounds().size));
}

TEST_F(LabelTest, ShrinksToItsWidthButNotBelowTheMinimumFontSize) {
    auto label = std::make_shared<Label>(Rect(0, 0, 80, 30));
    label->setText("Shrinking text");
    label->setFont(gfx::Font::systemFont(20));
    EXPECT_EQ(label->displayFont()->pointSize(), 20) << "only when asked";
    label->setAdjustsFontSizeToFitWidth(true);
    double shrunk = label->displayFont()->pointSize();
    EXPECT_LT(shrunk, 20);
    EXPECT_LE(gfx::measureText("Shrinking text", *label->displayFont()).width, 80);
    EXPECT_GT(gfx::measureText("Shrinking text", *label->font()->withSize(shrunk + 1)).width, 80)
        << "the largest whole size that fits";

    label->setMinimumFontSize(18);
    EXPECT_EQ(label->displayFont()->pointSize(), 18) << "stops at the minimum even when it does not fit";
    label->setNumberOfLines(2);
    EXPECT_EQ(label->displayFont()->pointSize(), 20) << "several lines never shrink";
}

TEST_F(LabelTest, DrawsCentredTextInItsColoursAndShadow) {
    auto label = std::make_shared<Label>(Rect(0, 0, 200, 60));
    label->setText("WWWW");
    label->setFont(gfx::Font::boldSystemFont(20));
    label->setTextColor(gfx::Color(1, 0, 0));
    label->setTextAlignment(TextAlignment::Center);
    auto shot = picture(*label);
    ASSERT_TRUE(shot);
    gfx::Pixel corner = pixelAt(*shot, 2, 2);
    EXPECT_TRUE(testsupport::closeTo(corner, gfx::Pixel{255, 255, 255, 255}))
        << "white background: " << int(corner.r) << "," << int(corner.g) << "," << int(corner.b) << ","
        << int(corner.a);
    EXPECT_EQ(countPixels(*shot, Rect(0, 0, 200, 15), reddish), 0)
        << "centred vertically: nothing at the top";
    EXPECT_EQ(countPixels(*shot, Rect(0, 0, 50, 60), reddish), 0) << "centred across";
    EXPECT_GT(countPixels(*shot, Rect(50, 15, 100, 30), reddish), 100);

    label->setHighlightedTextColor(gfx::Color(0, 0, 1));
    label->setHighlighted(true);
    shot = picture(*label);
    EXPECT_EQ(countPixels(*shot, Rect(0, 0, 200, 60), reddish), 0);
    EXPECT_GT(countPixels(*shot, Rect(50, 15, 100, 30), [](gfx::Pixel p) { return p.b > 150 && p.r < 100; }),
              100);

    label->setHighlighted(false);
    label->setTextAlignment(TextAlignment::Left);
    label->setShadowColor(gfx::Color(0, 1, 0));
    label->setShadowOffset({0, 4});
    shot = picture(*label);
    EXPECT_GT(countPixels(*shot, Rect(0, 15, 80, 40), [](gfx::Pixel p) { return p.g > 150 && p.r < 100; }),
              20)
        << "the green shadow shows below the red text";
    EXPECT_EQ(countPixels(*shot, Rect(120, 0, 80, 60), reddish), 0) << "left aligned";
}

TEST_F(LabelTest, PatternTextColourPaintsThePatternThroughTheGlyphs) {
    auto label = std::make_shared<Label>(Rect(0, 0, 200, 60));
    label->setBackgroundColor(gfx::Color(0, 0, 0));
    label->setText("MMMM");
    label->setFont(gfx::Font::boldSystemFont(30));
    label->setTextColor(gfx::Color::pattern(testsupport::solidImage({4, 4}, gfx::Color(1, 0, 0))));
    auto shot = picture(*label);
    int red = countPixels(*shot, Rect(0, 0, 200, 60), reddish);
    EXPECT_GT(red, 300);
    EXPECT_LT(red, 200 * 60 * 4 / 2) << "only the glyphs, not the whole label";
    EXPECT_TRUE(testsupport::closeTo(pixelAt(*shot, 1, 1), gfx::Pixel{0, 0, 0, 255}));
}

// A label keeps its text's measure and layout between drawings; each change must still show, and
// look as it does on a label that never drew before.
TEST_F(LabelTest, DrawnAgainAfterAChangeLooksAsIfDrawnFirst) {
    struct Change {
        const char* name;
        std::function<void(Label&)> apply;
    };
    const std::vector<Change> changes = {
        {"nothing", [](Label&) {}},
        {"the text", [](Label& l) { l.setText("Holiday photos from the mountains"); }},
        {"the font", [](Label& l) { l.setFont(gfx::Font::boldSystemFont(21)); }},
        {"the alignment", [](Label& l) { l.setTextAlignment(TextAlignment::Right); }},
        {"the width", [](Label& l) { l.setFrame(Rect(0, 0, 90, 40)); }},
        {"the lines", [](Label& l) {
             l.setText("Holiday photos from the mountains in the early spring");
             l.setNumberOfLines(2);
             l.setLineBreakMode(LineBreakMode::WordWrap);
         }},
        {"the truncation", [](Label& l) { l.setLineBreakMode(LineBreakMode::TruncateMiddle); }},
        {"the colour and shadow", [](Label& l) {
             l.setTextColor(gfx::Color(0, 0, 1));
             l.setShadowColor(gfx::Color(0, 1, 0));
         }},
    };
    auto make = [] {
        auto label = std::make_shared<Label>(Rect(0, 0, 160, 40));
        label->setText("Photos of the trip to the sea");
        return label;
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        auto kept = make();
        ASSERT_TRUE(picture(*kept));
        change.apply(*kept);
        kept->setNeedsDisplay();
        auto again = picture(*kept);
        auto fresh = make();
        change.apply(*fresh);
        auto first = picture(*fresh);
        ASSERT_TRUE(again && first);
        EXPECT_EQ(again->bitmap()->bytes(), first->bitmap()->bytes());
    }
}
