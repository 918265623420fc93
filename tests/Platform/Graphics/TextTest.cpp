#include "Platform/Graphics/Text.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/TextLayout.h"

#include "support/GfxFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numbers>

using namespace gfx;

namespace {

const char* kLong = "The quick brown fox jumps over the lazy dog while the cat watches from the window";

// Columns that hold any ink in the bitmap.
std::pair<int, int> inkColumns(const Bitmap& bm) {
    int lo = bm.width(), hi = -1;
    for (int y = 0; y < bm.height(); ++y)
        for (int x = 0; x < bm.width(); ++x)
            if (bm.pixel(x, y).a > 0) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

} // namespace

TEST(Font, NamesMapToShippedFonts) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
    } cases[] = {
        {"Helvetica", "Liberation Sans", false},           {"Helvetica-Bold", "Liberation Sans", true},
        {"HelveticaNeue-Light", "Liberation Sans", false}, {"MyriadPro-Bold", "Liberation Sans", true},
        {"MyriadPro-Regular", "Liberation Sans", false},   {"digital-7", "DSEG7 Classic", false},
        {"Liberation Sans", "Liberation Sans", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Font::named(c.name, 12);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->familyName(), c.family);
        EXPECT_EQ(f->isBold(), c.bold);
        EXPECT_EQ(f->fontName(), c.name);
    }
    EXPECT_FALSE(Font::named("NoSuchFace-Bold", 12));
    EXPECT_FALSE(Font::named("Helvetica", 0));
    EXPECT_TRUE(Font::boldSystemFont(14)->isBold());
    auto families = Font::familyNames();
    EXPECT_TRUE(std::binary_search(families.begin(), families.end(), "Liberation Sans"));
    EXPECT_TRUE(std::binary_search(families.begin(), families.end(), "DSEG7 Classic"));
}

TEST(Font, MetricsInPoints) {
    auto f = Font::systemFont(20);
    // Liberation Sans: ascent 0.905 em, descent 0.212 em, x-height 0.519 em, cap height 0.688 em.
    EXPECT_NEAR(f->ascender(), 18.1, 0.1);
    EXPECT_NEAR(f->descender(), -4.24, 0.1);
    EXPECT_NEAR(f->lineHeight(), f->ascender() - f->descender(), 1e-9);
    EXPECT_NEAR(f->xHeight(), 10.4, 0.3);
    EXPECT_NEAR(f->capHeight(), 13.76, 0.2);
    auto bigger = f->withSize(40);
    EXPECT_NEAR(bigger->ascender(), 2 * f->ascender(), 0.05);
}

TEST(Font, OneFaceAtOneSizeIsMadeOnce) {
    // Made once and shared: a font is never changed, and each new label asks for its own.
    auto f = Font::systemFont(17);
    EXPECT_EQ(Font::systemFont(17), f);
    EXPECT_EQ(Font::named("Helvetica", 17), f) << "the system font by its name";
    EXPECT_EQ(f->withSize(17), f);
    EXPECT_NE(Font::systemFont(17.5), f);
    EXPECT_NE(Font::boldSystemFont(17), f);
    EXPECT_TRUE(Font::boldSystemFont(17)->isBold());
    EXPECT_DOUBLE_EQ(Font::systemFont(17.5)->pointSize(), 17.5);
    // Fonts registered later may serve a family: the next request makes the font afresh.
    Font::registerFonts("/nonexistent-font-folder");
    auto again = Font::systemFont(17);
    EXPECT_NE(again, f);
    EXPECT_DOUBLE_EQ(again->ascender(), f->ascender());
}

TEST(Text, MeasurementIsStableAndWraps) {
    auto f = Font::systemFont(17);
    Size one = measureText("Hello, world", *f);
    EXPECT_EQ(one, measureText("Hello, world", *f));
    EXPECT_EQ(one, (Size{89, 19})) << "whole points in the shipped font";
    EXPECT_EQ(measureText("", *f), (Size{0, 0}));

    double line = std::ceil(f->lineHeight());
    Size wrapped = measureText(kLong, *f, {150, kUnbounded}, LineBreakMode::WordWrap);
    EXPECT_LE(wrapped.width, 150);
    EXPECT_GE(wrapped.height, 4 * f->lineHeight());
    // A bounded height keeps the lines that fit (at least one).
    Size clipped = measureText(kLong, *f, {150, 2.5 * f->lineHeight()}, LineBreakMode::Clip);
    EXPECT_EQ(clipped.height, std::ceil(2 * f->lineHeight()));
    EXPECT_EQ(measureText(kLong, *f, {150, 1}, LineBreakMode::WordWrap).height, line);
    // Truncation on one line stays inside the width.
    Size tail = measureText(kLong, *f, {120, line}, LineBreakMode::TruncateTail);
    EXPECT_LE(tail.width, 120);
    EXPECT_EQ(tail.height, line);
    // Character wrapping breaks inside a long word.
    Size chars = measureText("abcdefghijklmnopqrstuvwxyz", *f, {60, kUnbounded}, LineBreakMode::CharWrap);
    EXPECT_LE(chars.width, 60);
    EXPECT_GT(chars.height, 2 * f->lineHeight());
}

TEST(Text, MeasuresKeptForATextAnswerOnlyTheConstraintsTheyFit) {
    // Once a text's natural size is known, a constraint it fits in gives that size, and a tighter
    // one is laid out anew: each answer is the size drawing the text in that box gives.
    auto f = Font::systemFont(15);
    const Size natural = measureText(kLong, *f);
    EXPECT_EQ(natural.height, std::ceil(f->lineHeight())) << "one line without a width";
    const double line = std::ceil(f->lineHeight());
    const struct Case {
        Size constraint;
        LineBreakMode mode;
    } cases[] = {{{natural.width + 10, kUnbounded}, LineBreakMode::WordWrap},
                 {{natural.width + 10, natural.height}, LineBreakMode::TruncateTail},
                 {{150, kUnbounded}, LineBreakMode::WordWrap},
                 {{150, 2.5 * line}, LineBreakMode::Clip},
                 {{120, line}, LineBreakMode::TruncateTail},
                 {{kUnbounded, 1}, LineBreakMode::Clip}};
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.constraint.width << " x " << c.constraint.height << ", round " << round);
            auto ctx = Context::makeImage(Size{400, 200}, false, 1);
            const Size drawn = drawText(*ctx, kLong, Rect(Point{0, 0}, c.constraint), *f, c.mode);
            Size expected = drawn;
            if (c.constraint.width < kUnbounded) expected.width = std::min(expected.width, std::ceil(c.constraint.width));
            EXPECT_EQ(measureText(kLong, *f, c.constraint, c.mode), expected);
        }
}

TEST(Text, DrawsAlignedInColourWithShadow) {
    auto f = Font::boldSystemFont(20);
    struct Case {
        TextAlignment alignment;
        int minInk, maxInk; // where the ink of "Hi" must fall in a 200-point row
    } cases[] = {
        {TextAlignment::Left, 0, 40}, {TextAlignment::Center, 80, 120}, {TextAlignment::Right, 160, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        auto ctx = Context::makeImage(Size{200, 30}, false, 1);
        Size drawn = drawText(*ctx, "Hi", Rect(0, 0, 200, 30), *f, LineBreakMode::WordWrap, c.alignment,
                              Color(1, 0, 0));
        EXPECT_EQ(drawn, measureText("Hi", *f, {200, 30}));
        auto bm = ctx->makeBitmap();
        auto [lo, hi] = inkColumns(*bm);
        EXPECT_GE(lo, c.minInk);
        EXPECT_LE(hi, c.maxInk);
    }
    auto ctx = Context::makeImage(Size{60, 40}, false, 1);
    drawText(*ctx, "I", Rect(10, 5, 40, 30), *f, LineBreakMode::WordWrap, TextAlignment::Left, Color(1, 0, 0),
             TextShadow{Color(0, 0, 1, 1), Size{20, 0}, 0});
    auto bm = ctx->makeBitmap();
    bool red = false, blue = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            Pixel p = bm->pixel(x, y);
            red |= p.r > 200 && p.b == 0 && x < 30;
            blue |= p.b > 200 && p.r == 0 && x >= 30;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue) << "the shadow falls 20 points to the right";
}

TEST(Text, ShrinkingAFontUntilTheTextFits) {
    auto f = Font::named("Helvetica", 30.7);
    auto fitted = fontShrunkToFit(kLong, *f, 200, 60, 6);
    ASSERT_TRUE(fitted);
    EXPECT_LT(fitted->pointSize(), 30);
    EXPECT_EQ(fitted->pointSize(), std::trunc(fitted->pointSize()));
    EXPECT_LE(measureText(kLong, *fitted, {200, kUnbounded}).height, 60);
    auto oneBigger = f->withSize(fitted->pointSize() + 1);
    EXPECT_GT(measureText(kLong, *oneBigger, {200, kUnbounded}).height, 60) << "the largest size that fits";
    // Text that already fits keeps the truncated size; the minimum stops the search one above it.
    EXPECT_EQ(fontShrunkToFit("a", *f, 200, 60, 6)->pointSize(), 30);
    EXPECT_EQ(fontShrunkToFit(kLong, *f, 200, 5, 20)->pointSize(), 21);
}

TEST(Text, ALineCutShortWithinAHeightEndsInAnEllipsis) {
    // A name too long for its one line, laid out in a height that fits that line (a label's), at
    // the screen's scales: cut at its end with an ellipsis reaching the width, not at the last
    // word that fits. The word's cut would leave a quarter of the width empty.
    const std::string name = "Video - 16-Dec-2026 16:26:42";
    auto f = Font::boldSystemFont(12);
    const Rect rect(0, 0, 140, f->lineHeight() + 1);
    ASSERT_GT(measureText(name, *f).width, rect.width());
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto ctx = Context::makeImage(Size{160, 40}, false, scale);
        TextLayout layout(f, LineBreakMode::TruncateTail, TextAlignment::Left);
        const Size kept = layout.draw(*ctx, name, rect, Color(0, 0, 0));
        const Size fresh = drawText(*ctx, name, rect, *f, LineBreakMode::TruncateTail);
        for (const Size& drawn : {kept, fresh}) {
            EXPECT_GT(drawn.width, rect.width() - 10);
            EXPECT_LE(drawn.width, rect.width());
            EXPECT_EQ(drawn.height, std::ceil(f->lineHeight()));
        }
    }
    const Size measured = measureText(name, *f, rect.size, LineBreakMode::TruncateTail);
    EXPECT_GT(measured.width, rect.width() - 10);
}

TEST(TextLayout, DrawsWhatDrawTextDrawsThroughChanges) {
    // One layout kept across a run of drawings, each checked against drawText() drawing afresh:
    // a new text, a new width, another scale, a quarter turn, and back.
    TextLayout layout(Font::boldSystemFont(14), LineBreakMode::Clip, TextAlignment::Center);
    struct Case {
        const char* text;
        double width;
        double scale;
        bool turned;
    } cases[] = {
        {"9:41 AM", 160, 2, false}, {"9:41 AM", 160, 2, false},  {"9:42 AM", 160, 2, false},
        {"9:42 AM", 120, 2, false}, {"9:42 AM", 120, 1, false},  {"9:42 AM", 120, 2, true},
        {"12:00 PM", 120, 2, true}, {"12:00 PM", 160, 2, false}, {"", 160, 2, false},
    };
    const Color ink(0.1, 0.2, 0.9);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.width) + (c.turned ? " turned" : ""));
        const Rect rect(2, 3, c.width, Font::boldSystemFont(14)->lineHeight());
        auto draw = [&](const std::function<Size(Context&)>& text) {
            auto ctx = Context::makeImage(Size{170, 170}, false, c.scale);
            if (c.turned) {
                ctx->translate(170, 0);
                ctx->rotate(std::numbers::pi / 2);
            }
            Size drawn = text(*ctx);
            return std::make_pair(drawn, ctx->makeBitmap());
        };
        auto [kept, keptPicture] = draw([&](Context& ctx) { return layout.draw(ctx, c.text, rect, ink); });
        auto [fresh, freshPicture] = draw([&](Context& ctx) {
            return drawText(ctx, c.text, rect, layout.font(), LineBreakMode::Clip, TextAlignment::Center,
                            ink);
        });
        EXPECT_EQ(kept, fresh);
        ASSERT_EQ(keptPicture->width(), freshPicture->width());
        int differing = 0, inked = 0;
        for (int y = 0; y < keptPicture->height(); ++y)
            for (int x = 0; x < keptPicture->width(); ++x) {
                differing += keptPicture->pixel(x, y) != freshPicture->pixel(x, y);
                inked += freshPicture->pixel(x, y).a > 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(inked > 0, *c.text != '\0');
    }
}
