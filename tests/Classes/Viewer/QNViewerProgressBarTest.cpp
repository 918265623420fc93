// The viewer's download bar: how far it fills, its stripes and their timer, and its animations.

#include "Classes/Viewer/QNViewerProgressBar.h"

#include "Platform/Graphics/PropertyAnimation.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class QNViewerProgressBarTest : public testsupport::InterfaceTest {
protected:
    QNViewerProgressBarTest() {
        bar = std::make_shared<QNViewerProgressBar>(ui::Rect(0, 0, 320, 4));
        bar->setAlpha(1);
    }
    ~QNViewerProgressBarTest() override { bar.reset(); }

    // The pixel near the bar's right end, and whether it is the fill's colour (c3ddf2) rather than
    // the background's (3b7db6).
    bool filledAt(double x) {
        auto shot = testsupport::picture(*bar);
        auto p = testsupport::pixelAt(*shot, x, 2);
        return p.r > 150 && p.g > 190;
    }

    std::shared_ptr<QNViewerProgressBar> bar;
};

TEST_F(QNViewerProgressBarTest, TheFractionIsKeptBetweenEmptyAndFull) {
    struct Case {
        double progress;
        double kept;
        bool leftFilled, rightFilled;
    };
    const Case cases[] = {{1.5, 1.0, true, true}, {-0.2, 0.0, false, false}, {0.5, 0.5, true, false}};
    for (const auto& c : cases) {
        bar->setProgress(c.progress, false, false, std::nullopt);
        EXPECT_DOUBLE_EQ(bar->progress(), c.kept) << c.progress;
        EXPECT_EQ(filledAt(2), c.leftFilled) << c.progress;
        EXPECT_EQ(filledAt(316), c.rightFilled) << c.progress;
    }
}

TEST_F(QNViewerProgressBarTest, StripesCoverTheBarAndRunOnATimerWhileNoFractionIsKnown) {
    EXPECT_EQ(VKProgressLayer::stripeRange({320, 4}), std::make_pair(-1, 44));
    bar->setProgress(0.3, false, false, std::nullopt);
    EXPECT_FALSE(bar->animationTimer());

    // From a known fraction to none: no animation even when asked, stripes at once.
    bar->setProgress(0, true, true, std::string("Downloading video"));
    EXPECT_TRUE(bar->indefinite());
    EXPECT_TRUE(bar->currentLayer().showLines());
    EXPECT_FALSE(bar->currentLayer().animationForKey("progress"));
    ASSERT_TRUE(bar->animationTimer());
    EXPECT_EQ(bar->titleLabelView()->text(), "Downloading video");

    // Each redraw moves the stripes one point on, wrapping after 15.
    const double before = bar->currentLayer().moveFactor();
    testsupport::picture(*bar);
    clock.advance(QNViewerProgressBar::kStripesInterval);
    testsupport::picture(*bar);
    EXPECT_EQ(bar->currentLayer().moveFactor(), std::fmod(before + 2, 16));

    // The same call again changes nothing: the timer is the same one.
    auto timer = bar->animationTimer();
    bar->setProgress(0, true, true, std::string("Downloading video"));
    EXPECT_EQ(bar->animationTimer(), timer);
    EXPECT_EQ(bar->titleLabelView()->text(), "Downloading video");
    // A new title alone is a change.
    bar->setProgress(0, true, true, std::nullopt);
    EXPECT_TRUE(bar->titleLabelView()->text().empty());
    EXPECT_EQ(bar->animationTimer(), timer);

    bar->setProgress(0.4, false, false, std::nullopt);
    EXPECT_FALSE(bar->animationTimer());
    EXPECT_FALSE(bar->currentLayer().showLines());
}

TEST_F(QNViewerProgressBarTest, AnAnimatedChangeLastsAQuarterSecondWhicheverWayItGoes) {
    bar->setProgress(0.2, false, false, std::nullopt);
    for (double to : {0.8, 0.1}) {
        bar->setProgress(to, false, true, std::nullopt);
        auto animation = std::dynamic_pointer_cast<gfx::PropertyAnimation>(bar->currentLayer().animationForKey("progress"));
        ASSERT_TRUE(animation) << to;
        EXPECT_DOUBLE_EQ(animation->duration(), QNViewerProgressBar::kProgressAnimationDuration) << to;
        EXPECT_DOUBLE_EQ(bar->progress(), to) << "the model value changes at once";
        clock.advance(0.3);
        EXPECT_FALSE(bar->currentLayer().animationForKey("progress")) << to;
    }
}

TEST_F(QNViewerProgressBarTest, TheAnimationsCopyOfTheLayerDropsTheStripes) {
    bar->setProgress(0.1, true, false, std::nullopt);
    bar->setProgress(0.6, true, true, std::nullopt); // still indefinite: this change animates
    ASSERT_TRUE(bar->currentLayer().animationForKey("progress"));
    clock.advance(0.1);
    auto shown = std::dynamic_pointer_cast<VKProgressLayer>(bar->currentLayer().presentationLayer());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(bar->currentLayer().showLines());
    EXPECT_FALSE(shown->showLines());
    EXPECT_GT(shown->progress(), 0.1);
    EXPECT_LT(shown->progress(), 0.6);
    EXPECT_EQ(shown->progressColor(), bar->currentLayer().progressColor());
}

} // namespace
