#include "External/libraries/UIKit/UI Categories/UILabel+Categories.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

using UILabelCategories = testsupport::InterfaceTest;

TEST_F(UILabelCategories, ResizeToTextTakesTheMeasuredSizeAtTheSameOrigin) {
    auto label = std::make_shared<Label>(Rect(10.5, 20, 100, 200));
    resizeToText(*label);
    EXPECT_EQ(label->frame(), Rect(10.5, 20, 100, 200)) << "no text: nothing changes";

    std::string text = "a label with enough words to wrap over lines";
    label->setText(text);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    Size expected = gfx::measureText(text, *label->font(), {100, 200}, LineBreakMode::WordWrap);
    resizeToText(*label);
    EXPECT_EQ(label->frame().origin, (Point{10, 20})) << "made whole outward";
    EXPECT_EQ(label->frame().width(), std::ceil(10.5 + expected.width) - 10);
    EXPECT_EQ(label->frame().height(), expected.height);
    EXPECT_GT(expected.height, label->font()->lineHeight()) << "the text wrapped within the width";
}

TEST_F(UILabelCategories, SizeFontToRectShrinksUntilTheTextFitsTheHeight) {
    auto label = std::make_shared<Label>(Rect(0, 0, 120, 40));
    label->setText("several words that need more than one line at large sizes");
    label->setFont(gfx::Font::systemFont(30.7));
    label->setMinimumFontSize(8);
    sizeFontToRect(*label, Rect(0, 0, 1000, 1000));
    double size = label->font()->pointSize();
    EXPECT_EQ(size, std::trunc(size)) << "whole sizes from the truncated start";
    EXPECT_LT(size, 30);
    auto fits = [&](double s) {
        return gfx::measureText(label->text(), *label->font()->withSize(s), {120, gfx::kUnbounded}).height <=
               40;
    };
    EXPECT_TRUE(fits(size) || size == 9);
    EXPECT_FALSE(fits(size + 1)) << "the largest size that fits";

    // A text that never fits stops one point above the minimum.
    label->setText(std::string(400, 'w'));
    label->setFont(gfx::Font::systemFont(20));
    label->setMinimumFontSize(12);
    sizeFontToRect(*label, {});
    EXPECT_EQ(label->font()->pointSize(), 13);
}
