#include "Platform/UIKit/CircularProgressView.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class CircularProgressViewTest : public testsupport::InterfaceTest {};

bool isRed(gfx::Pixel p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
bool isBlue(gfx::Pixel p) {
    return p.b > 200 && p.r < 60 && p.g < 60;
}

TEST_F(CircularProgressViewTest, TheArcRunsClockwiseFromTheTopOverTheTrack) {
    auto ring = std::make_shared<CircularProgressView>(Rect(0, 0, 100, 60));
    ring->setTrackTintColor(gfx::Color(0, 0, 1));
    ring->setProgressTintColor(gfx::Color(1, 0, 0));
    struct Case {
        double progress;
        gfx::Point red, blue; // a point on the arc, one on the track only
    };
    // The ring: centre (50, 30), outer radius 30, thickness 7.5.
    const std::vector<Case> cases = {
        {0.25, {68.5, 11.5}, {31.5, 11.5}}, // upper right, not upper left
        {0.5, {50, 56}, {24, 30}},          // down to the bottom, not the left
        {0.75, {31.5, 48.5}, {31.5, 11.5}}, // lower left, not yet the upper left
        {1.0, {31.5, 11.5}, {1000, 0}},     // all of it
    };
    for (const auto& c : cases) {
        ring->setProgress(c.progress);
        auto image = testsupport::picture(*ring);
        EXPECT_TRUE(isRed(testsupport::pixelAt(*image, c.red.x, c.red.y))) << c.progress;
        if (c.blue.x < 100) {
            EXPECT_TRUE(isBlue(testsupport::pixelAt(*image, c.blue.x, c.blue.y))) << c.progress;
        }
        EXPECT_EQ(testsupport::pixelAt(*image, 50, 30).a, 0) << "the middle stays clear";
        EXPECT_EQ(testsupport::pixelAt(*image, 5, 5).a, 0) << "the ring fits the smaller side";
    }
}

TEST_F(CircularProgressViewTest, ProgressIsHeldBetweenNoneAndAll) {
    CircularProgressView ring;
    for (auto [in, out] : std::vector<std::pair<double, double>>{{-1, 0}, {0.3, 0.3}, {7, 1}, {NAN, 0}}) {
        ring.setProgress(in);
        EXPECT_DOUBLE_EQ(ring.progress(), out) << in;
    }
}

} // namespace
