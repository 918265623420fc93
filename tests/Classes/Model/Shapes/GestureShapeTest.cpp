#include "Classes/Model/Shapes/GestureShape.h"
#include "Classes/Model/Shapes/CircleGestureShape.h"
#include "Classes/Model/Shapes/DotGestureShape.h"
#include "Classes/Model/Shapes/LineGestureShape.h"
#include "Classes/Model/Shapes/TriangleGestureShape.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Graphics/Context.h"
#include "support/Command.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

using Points = GestureShape::TouchPoints;

// Evenly spaced points from `from` to `to`, both included, `segments` steps.
Points stroke(fnd::Point from, fnd::Point to, int segments) {
    Points points;
    for (int i = 0; i <= segments; ++i) {
        const double t = double(i) / segments;
        points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    return points;
}

// Appends a stroke to a trace, without repeating the joining point.
void extend(Points& trace, fnd::Point to, int segments) {
    Points more = stroke(trace.back(), to, segments);
    trace.insert(trace.end(), more.begin() + 1, more.end());
}

// A loop started at the top of a circle; clockwise on the screen when `clockwise`, over
// `degrees` of travel in 12-degree steps.
Points loop(fnd::Point centre, double radius, bool clockwise, double degrees = 360) {
    Points points;
    for (double a = 0; a <= degrees + 1e-9; a += 12) {
        const double r = a * std::numbers::pi / 180;
        points.push_back({centre.x + (clockwise ? 1 : -1) * radius * std::sin(r), centre.y - radius * std::cos(r)});
    }
    return points;
}

// A triangle drawn from `corners[0]` through the other two and back, `perSide` steps a side.
Points triangle(std::array<fnd::Point, 3> corners, int perSide = 10) {
    Points trace{corners[0]};
    extend(trace, corners[1], perSide);
    extend(trace, corners[2], perSide);
    extend(trace, corners[0], perSide);
    return trace;
}

std::string kindOf(const std::shared_ptr<GestureShape>& shape) {
    return shape ? std::string(shape->className()) : "none";
}

class GestureShapeTest : public ::testing::Test {
protected:
    void SetUp() override { Relaymark::resetForTesting(); }
    void TearDown() override { Relaymark::resetForTesting(); }
    void setFirstMatch(bool on) {
        Relaymark::sharedInstance().setApplicationProperties({{"photoPasswordFirstMatch", on}});
    }
    testsupport::ScopedSandbox sandbox;
};

TEST_F(GestureShapeTest, RegistryHoldsTheFourKindsInTieBreakingOrder) {
    EXPECT_EQ(GestureShape::registeredShapeClassNames(),
              (std::vector<std::string>{"CircleGestureShape", "DotGestureShape", "LineGestureShape",
                                        "TriangleGestureShape"}));
}

TEST_F(GestureShapeTest, TracesGiveTheExpectedKind) {
    // A stroke straight up whose middle points wander to both sides of the vertical.
    Points wandering;
    // The same stroke wandering to one side only stays within the bearing limit.
    Points oneSided;
    for (int i = 0; i <= 10; ++i) {
        const bool end = i == 0 || i == 10;
        wandering.push_back({100.0 + (end ? 0 : (i % 2 ? 1 : -1)), 300.0 - 20 * i});
        oneSided.push_back({100.0 + (end ? 0 : (i % 2 ? 1 : 0)), 300.0 - 20 * i});
    }
    // A closed loop that runs on past its start along the tangent, ending `gap` from the start.
    auto overshoot = [](double gap) {
        Points trace = loop({160, 200}, 100, true);
        extend(trace, {160 + gap, 100}, 3);
        return trace;
    };
    // A triangle whose last side stops `gap` short of the start.
    auto openTriangle = [](double gap) {
        Points trace{{100, 300}};
        extend(trace, {200, 100}, 10);
        extend(trace, {300, 300}, 10);
        extend(trace, {100 + gap, 300}, 10);
        return trace;
    };
    struct Case {
        const char* name;
        Points points;
        std::string kind;
        float score;
    };
    const Case cases[] = {
        {"single point", {{50, 50}}, "DotGestureShape", 1.0f},
        {"tap", {{50, 50}, {50, 50}}, "DotGestureShape", 1.0f},
        {"7 apart", {{50, 50}, {57, 50}}, "DotGestureShape", 1.0f},
        {"10 apart", {{50, 50}, {60, 50}}, "DotGestureShape", 0.8f},
        {"15 apart", {{50, 50}, {50, 65}}, "DotGestureShape", 0.8f},
        {"16 apart", {{50, 50}, {66, 50}}, "none", 0},
        // A real finger moves a pixel or two between press and release: still a tap.
        {"tap that moved a pixel", {{50, 50}, {51, 50}, {51, 50}}, "DotGestureShape", 1.0f},
        {"tap that wandered 12", {{50, 50}, {56, 50}, {62, 50}, {58, 51}}, "DotGestureShape", 0.8f},
        {"touch that strayed 16 and came back", {{50, 50}, {66, 50}, {50, 50}}, "none", 0},
        {"straight stroke of 5 points", stroke({20, 20}, {200, 20}, 4), "LineGestureShape", 0.75f},
        {"straight stroke of 4 points", stroke({20, 20}, {200, 20}, 3), "none", 0},
        {"long straight stroke", stroke({20, 300}, {300, 20}, 40), "LineGestureShape", 0.75f},
        {"wandering upward stroke", wandering, "none", 0},
        {"upward stroke wandering to one side", oneSided, "LineGestureShape", 0.75f},
        {"clockwise loop", loop({160, 200}, 60, true), "CircleGestureShape", 1.0f},
        {"counter-clockwise loop", loop({160, 200}, 60, false), "CircleGestureShape", 1.0f},
        {"loop ending 150 from its start", overshoot(150), "CircleGestureShape", -1},
        {"loop ending 151 from its start", overshoot(151), "none", 0},
        {"half a loop", loop({160, 200}, 60, true, 180), "none", 0},
        {"tiny loop", loop({160, 200}, 8, true), "none", 0},
        {"closed triangle", triangle({fnd::Point{100, 300}, {200, 100}, {300, 300}}), "TriangleGestureShape", 0.75f},
        {"triangle ending 100 from its start", openTriangle(100), "TriangleGestureShape", 0.5f},
        {"triangle ending 101 from its start", openTriangle(101), "none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = GestureShape::shapeForTouches(c.points);
        EXPECT_EQ(kindOf(shape), c.kind);
        if (shape && c.score >= 0) {
            EXPECT_FLOAT_EQ(shape->score(), c.score);
        }
    }
}

TEST_F(GestureShapeTest, RecognisedFieldsDescribeTheTrace) {
    auto line = std::dynamic_pointer_cast<LineGestureShape>(GestureShape::shapeForTouches(stroke({20, 40}, {200, 40}, 9)));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->startPoint(), (fnd::Point{20, 40}));
    EXPECT_EQ(line->endPoint(), (fnd::Point{200, 40}));

    auto clockwise = std::dynamic_pointer_cast<CircleGestureShape>(GestureShape::shapeForTouches(loop({160, 200}, 60, true)));
    auto counter = std::dynamic_pointer_cast<CircleGestureShape>(GestureShape::shapeForTouches(loop({160, 200}, 60, false)));
    ASSERT_TRUE(clockwise && counter);
    EXPECT_EQ(clockwise->direction(), 0);
    EXPECT_EQ(counter->direction(), 1);
    EXPECT_NEAR(clockwise->centerPoint().x, 160, 0.01);
    EXPECT_NEAR(clockwise->centerPoint().y, 200, 0.01);
    EXPECT_NEAR(clockwise->radius(), 60, 0.01);
    EXPECT_FALSE(clockwise->roughlyMatchesShape(*counter)); // drawn the other way round

    // A and B are the first corners met (the point just past each), C where the trace began.
    auto tri = std::dynamic_pointer_cast<TriangleGestureShape>(
        GestureShape::shapeForTouches(triangle({fnd::Point{100, 300}, {200, 100}, {300, 300}})));
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->pointC(), (fnd::Point{100, 300}));
    EXPECT_NEAR(tri->pointA().x, 210, 0.01);
    EXPECT_NEAR(tri->pointA().y, 120, 0.01);
    EXPECT_NEAR(tri->pointB().x, 280, 0.01);
    EXPECT_NEAR(tri->pointB().y, 300, 0.01);
}

// Edges of a triangle: two straight sides and a third that zigzags by 12 degrees per point. The
// circle's recogniser takes it (score 0.5: two straight edges, many shallow turns); the
// triangle's takes it too with 0.75.
Points circleAndTriangle() {
    Points trace{{100, 300}};
    extend(trace, {175, 105}, 10);
    extend(trace, {250, 300}, 10);
    const fnd::Point from = trace.back(), to{100, 300};
    const int m = 20;
    const double h = std::tan(6 * std::numbers::pi / 180) * (150.0 / m);
    for (int i = 1; i <= m; ++i)
        trace.push_back({from.x + (to.x - from.x) * i / m, from.y + (i % 2 ? h : 0)});
    return trace;
}

TEST_F(GestureShapeTest, FirstMatchPropertyLetsTheCircleWinWhateverTheScores) {
    const Points trace = circleAndTriangle();
    auto circle = CircleGestureShape::shapeFromTouches(trace);
    auto tri = TriangleGestureShape::shapeFromTouches(trace);
    ASSERT_TRUE(circle && tri);
    ASSERT_FLOAT_EQ(circle->score(), 0.5f);
    ASSERT_FLOAT_EQ(tri->score(), 0.75f);

    EXPECT_EQ(kindOf(GestureShape::shapeForTouches(trace)), "TriangleGestureShape"); // absent reads as NO
    setFirstMatch(true);
    EXPECT_EQ(kindOf(GestureShape::shapeForTouches(trace)), "CircleGestureShape");
    setFirstMatch(false);
    EXPECT_EQ(kindOf(GestureShape::shapeForTouches(trace)), "TriangleGestureShape");
}

TEST_F(GestureShapeTest, MatchingNeedsTheSameKindAndClosePoints) {
    const CircleGestureShape circle({100, 100}, 50, 0);
    const DotGestureShape dot({100, 100});
    const LineGestureShape line({0, 0}, {200, 0});
    const TriangleGestureShape tri({100, 100}, {0, 0}, {200, 0}, {100, 200});
    struct Case {
        const char* name;
        const GestureShape& a;
        std::shared_ptr<GestureShape> b;
        bool matches;
    };
    const Case cases[] = {
        {"circle 75 away, radius 75 off", circle, std::make_shared<CircleGestureShape>(fnd::Point{175, 100}, 125, 0), true},
        {"circle 76 away", circle, std::make_shared<CircleGestureShape>(fnd::Point{176, 100}, 50, 0), false},
        {"circle radius 76 off", circle, std::make_shared<CircleGestureShape>(fnd::Point{100, 100}, 126, 0), false},
        {"circle other direction", circle, std::make_shared<CircleGestureShape>(fnd::Point{100, 100}, 50, 1), false},
        {"circle against dot", circle, std::make_shared<DotGestureShape>(fnd::Point{100, 100}), false},
        {"dot 50 away", dot, std::make_shared<DotGestureShape>(fnd::Point{130, 140}), true},
        {"dot 51 away", dot, std::make_shared<DotGestureShape>(fnd::Point{151, 100}), false},
        {"line ends 100 away", line, std::make_shared<LineGestureShape>(fnd::Point{0, 100}, fnd::Point{200, -100}), true},
        {"line end 101 away", line, std::make_shared<LineGestureShape>(fnd::Point{0, 0}, fnd::Point{301, 0}), false},
        {"line reversed", line, std::make_shared<LineGestureShape>(fnd::Point{200, 0}, fnd::Point{0, 0}), false},
        {"triangle within 70", tri,
         std::make_shared<TriangleGestureShape>(fnd::Point{100, 170}, fnd::Point{0, 70}, fnd::Point{200, 70},
                                                fnd::Point{100, 270}),
         true},
        {"triangle corner 71 off", tri,
         std::make_shared<TriangleGestureShape>(fnd::Point{100, 100}, fnd::Point{0, 0}, fnd::Point{271, 0},
                                                fnd::Point{100, 200}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.roughlyMatchesShape(*c.b), c.matches);
    }
}

TEST_F(GestureShapeTest, TriangleDrawnFromAnotherCornerIsAnotherPassword) {
    const fnd::Point a{100, 300}, b{200, 100}, c{300, 300};
    auto first = GestureShape::shapeForTouches(triangle({a, b, c}));
    auto again = GestureShape::shapeForTouches(triangle({fnd::Point{110, 290}, {205, 110}, {290, 305}}));
    auto otherCorner = GestureShape::shapeForTouches(triangle({b, c, a}));
    auto otherSense = GestureShape::shapeForTouches(triangle({a, c, b}));
    ASSERT_EQ(kindOf(first), "TriangleGestureShape");
    ASSERT_EQ(kindOf(again), "TriangleGestureShape");
    ASSERT_EQ(kindOf(otherCorner), "TriangleGestureShape");
    ASSERT_EQ(kindOf(otherSense), "TriangleGestureShape");
    EXPECT_TRUE(first->roughlyMatchesShape(*again));
    EXPECT_FALSE(first->roughlyMatchesShape(*otherCorner));
    EXPECT_FALSE(first->roughlyMatchesShape(*otherSense));
}

TEST_F(GestureShapeTest, DegenerateTracesNeverGiveNaN) {
    // Repeated points make zero-length segments; they turn by nothing rather than by NaN.
    EXPECT_EQ(GestureShape::angleBetweenLineA({5, 5}, {5, 5}, {0, 0}, {1, 0}), 0.0f);
    EXPECT_EQ(GestureShape::angleBetweenLineA({0, 0}, {3, 3}, {0, 0}, {3, 3}), 0.0f);
    EXPECT_FLOAT_EQ(GestureShape::angleBetweenLineA({0, 0}, {1, 0}, {0, 0}, {-1, 0}), 180.0f);
    EXPECT_FALSE(std::isnan(GestureShape::angleFromPointA({5, 5}, {5, 5})));
    const struct {
        fnd::Point to;
        float bearing;
    } bearings[] = {{{0, -10}, 0}, {{10, 0}, 90}, {{0, 10}, 180}, {{-10, 0}, 270}, {{10, -10}, 45}, {{-10, -10}, 315}};
    for (const auto& b : bearings) EXPECT_FLOAT_EQ(GestureShape::angleFromPointA({0, 0}, b.to), b.bearing);

    // A finger held still is a dot, however many times it was sampled.
    Points repeated(200, fnd::Point{40, 40});
    auto held = GestureShape::shapeForTouches(repeated);
    EXPECT_EQ(kindOf(held), "DotGestureShape");
    if (held) {
        EXPECT_FALSE(std::isnan(held->score()));
    }
    Points stuttering;
    for (const fnd::Point& p : loop({160, 200}, 60, true)) stuttering.insert(stuttering.end(), 3, p);
    auto shape = GestureShape::shapeForTouches(stuttering);
    if (shape) {
        EXPECT_FALSE(std::isnan(shape->score()));
    }
    // Thousands of points: a dense loop is still a circle, with finite fields.
    Points dense;
    for (int i = 0; i <= 5000; ++i) {
        const double r = 2 * std::numbers::pi * i / 5000;
        dense.push_back({160 + 80 * std::sin(r), 200 - 80 * std::cos(r)});
    }
    auto denseShape = GestureShape::shapeForTouches(dense);
    if (auto circle = std::dynamic_pointer_cast<CircleGestureShape>(denseShape)) {
        EXPECT_FALSE(std::isnan(circle->radius()));
    }
    EXPECT_EQ(GestureShape::shapeForTouches({}), nullptr);
}

TEST_F(GestureShapeTest, ArchivesKeepKindAndFieldsOnlyAndReadBackWithPlistutil) {
    std::vector<std::shared_ptr<GestureShape>> shapes{
        std::make_shared<CircleGestureShape>(fnd::Point{10.5, 20.25}, 33.5f, 1),
        std::make_shared<DotGestureShape>(fnd::Point{7, 8}),
        std::make_shared<LineGestureShape>(fnd::Point{1, 2}, fnd::Point{3, 4}),
        std::make_shared<TriangleGestureShape>(fnd::Point{5, 6}, fnd::Point{1, 1}, fnd::Point{2, 2}, fnd::Point{3, 3}),
    };
    for (auto& shape : shapes) {
        shape->setRenderColor(gfx::Color::rgb(0, 0, 1));
        shape->setRenderAlpha(0.3f);
        shape->setScore(0.75f);
    }
    const fnd::Coder::ClassList allowed{"CircleGestureShape", "DotGestureShape", "LineGestureShape",
                                        "TriangleGestureShape"};
    fnd::Data data = fnd::Coder::archivedData(fnd::ArchiveValue(shapes));
    ASSERT_FALSE(data.empty());
    auto root = fnd::Coder::unarchive(data, allowed);
    ASSERT_TRUE(root && root->array());
    ASSERT_EQ(root->array()->size(), 4u);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        auto back = (*root->array())[i].objectAs<GestureShape>();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->className(), shapes[i]->className());
        EXPECT_EQ(back->renderColor(), gfx::Color::rgb(1, 0, 0));
        EXPECT_EQ(back->renderAlpha(), 1.0f);
        EXPECT_EQ(back->score(), 0.0f);
        shapes[i]->setScore(0);
        EXPECT_EQ(back->description(), shapes[i]->description());
    }
    // Only the four kinds are rebuilt.
    EXPECT_FALSE(fnd::Coder::unarchive(data, {"CircleGestureShape", "DotGestureShape"}));

    // The archive is an ordinary binary property list that the stock tool reads.
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "shapes.plist").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    auto xml = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(path) + " -f xml");
    ASSERT_EQ(xml.status, 0);
    for (const char* key : {"CircleGestureShape", "centerPoint", "radius", "direction", "dotPoint", "startPoint",
                            "endPoint", "TriangleGestureShape", "pointA", "pointB", "pointC"})
        EXPECT_NE(xml.output.find(key), std::string::npos) << key;
    EXPECT_EQ(xml.output.find("score"), std::string::npos);
}

TEST_F(GestureShapeTest, MissingKeysReadAsZero) {
    fnd::Data data = fnd::Coder::archivedData(fnd::ArchiveValue(std::make_shared<CircleGestureShape>()));
    // An empty circle archive: every field reads as zero.
    auto circle = fnd::Coder::unarchiveObject<CircleGestureShape>(data, {"CircleGestureShape"});
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->centerPoint(), (fnd::Point{0, 0}));
    EXPECT_EQ(circle->radius(), 0.0f);
    EXPECT_EQ(circle->direction(), 0);
}

TEST_F(GestureShapeTest, TheBaseKindIsAbstract) {
    class Bare : public GestureShape {};
    Bare bare;
    DotGestureShape dot({1, 1});
    EXPECT_THROW(bare.description(), fnd::AssertionFailure);
    EXPECT_THROW(bare.roughlyMatchesShape(dot), fnd::AssertionFailure);
    EXPECT_FALSE(dot.roughlyMatchesShape(bare)); // not of the dot's class
    EXPECT_EQ(GestureShape::shapeFromTouches({{1, 1}}), nullptr);
}

TEST_F(GestureShapeTest, DrawsAColouredFigureWithABlackOutline) {
    auto context = gfx::Context::makeImage({100, 60}, false, 1);
    ASSERT_TRUE(context);
    LineGestureShape line({10, 30}, {90, 30});
    line.setRenderColor(gfx::Color::rgb(0, 1, 0));
    line.drawShapeInContext(*context);
    auto image = context->makeImage();
    const gfx::Bitmap& bitmap = *image->bitmap();
    EXPECT_EQ(bitmap.pixel(25, 30), (gfx::Pixel{0, 255, 0, 255}));  // inner stroke
    EXPECT_EQ(bitmap.pixel(25, 25), (gfx::Pixel{0, 0, 0, 255}));    // outline, 1 beyond the colour
    EXPECT_EQ(bitmap.pixel(25, 15).a, 0);                              // clear elsewhere

    auto hidden = gfx::Context::makeImage({100, 60}, false, 1);
    line.setRenderAlpha(0);
    line.drawShapeInContext(*hidden);
    EXPECT_EQ(hidden->makeImage()->bitmap()->pixel(25, 30).a, 0);

    // The triangle's start mark is drawn over a cleared disc.
    auto marked = gfx::Context::makeImage({120, 120}, false, 1);
    TriangleGestureShape tri({60, 60}, {20, 20}, {100, 20}, {60, 100});
    tri.drawShapeInContext(*marked);
    EXPECT_EQ(marked->makeImage()->bitmap()->pixel(60, 100), (gfx::Pixel{255, 0, 0, 255}));
}

} // namespace
