#include "Platform/Foundation/GeometryText.h"

#include <gtest/gtest.h>

using namespace fnd::text;
using fnd::EdgeInsets;
using fnd::Point;
using fnd::Rect;
using fnd::Size;

TEST(GeometryText, PrintingUsesShortestNumbers) {
    EXPECT_EQ(stringFromSize(Size{10, 20}), "{10, 20}");
    EXPECT_EQ(stringFromSize(Size{0.5, 1}), "{0.5, 1}");
    EXPECT_EQ(stringFromPoint(Point{-3.25, 0}), "{-3.25, 0}");
    EXPECT_EQ(stringFromPoint(Point{-0.0, 0.1}), "{0, 0.1}");
    EXPECT_EQ(stringFromRect(Rect(1, 2, 320, 480)), "{{1, 2}, {320, 480}}");
    EXPECT_EQ(stringFromEdgeInsets(EdgeInsets{12, 10, 16, 41}), "{12, 10, 16, 41}");
    EXPECT_EQ(stringFromSize(Size{1e20, 1.0 / 3}), "{1e+20, 0.3333333333333333}");
}

TEST(GeometryText, ReadingIsLenient) {
    struct SizeCase {
        const char* text;
        Size expected;
    };
    const SizeCase sizes[] = {
        {"{64, 64}", {64, 64}},
        {"{64,64}", {64, 64}},
        {" { 64 , 32 } ", {64, 32}},
        {"{64, 64", {64, 64}},
        {"{1.5, -2}", {1.5, -2}},
        {"{7}", {7, 0}},
        {"{}", {0, 0}},
        {"", {0, 0}},
        {"{a, 5}", {0, 5}},
        {"{3px, 4pt}", {3, 4}},
        {"{1e2, .5}", {100, 0.5}},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(sizeFromString(c.text), c.expected) << c.text;

    EXPECT_EQ(pointFromString("{10, -20}"), (Point{10, -20}));
    EXPECT_EQ(rectFromString("{{1, 2}, {3, 4}}"), Rect(1, 2, 3, 4));
    EXPECT_EQ(rectFromString("{{1,2},{3,4}}"), Rect(1, 2, 3, 4));
    EXPECT_EQ(rectFromString("{{1, 2}}"), Rect(1, 2, 0, 0));
    EXPECT_EQ(edgeInsetsFromString("{12, 10, 16, 41}"), (EdgeInsets{12, 10, 16, 41}));
    EXPECT_EQ(edgeInsetsFromString("{5, 6}"), (EdgeInsets{5, 6, 0, 0}));
}

TEST(GeometryText, PrintedTextsReadBackExactly) {
    const Rect rects[] = {Rect(0, 0, 0, 0), Rect(0.1, -7.75, 1024, 768), Rect(1e-7, 3e21, 0.3, 2.0 / 3)};
    for (const Rect& r : rects)
        EXPECT_EQ(rectFromString(stringFromRect(r)), r) << stringFromRect(r);
    const EdgeInsets insets{0.25, 1, 2.5, 1e-9};
    EXPECT_EQ(edgeInsetsFromString(stringFromEdgeInsets(insets)), insets);
}
