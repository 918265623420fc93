#include "External/libraries/HXUI/DividerView.h"
#include "External/libraries/HXUI/GradientView.h"
#include "External/libraries/HXUI/HXPageControl.h"
#include "External/libraries/HXUI/ViewEffects.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;
using testsupport::pixelAt;

namespace {

class PageLog : public HXPageControlDelegate {
public:
    std::vector<int> pages;
    void pageControlPageDidChange(HXPageControl& control) override { pages.push_back(control.currentPage()); }
};

class Receiver : public fnd::Object {
public:
    int calls = 0;
    void done() { ++calls; }
};

using PageControlTest = testsupport::InterfaceTest;
using ViewEffectsTest = testsupport::InterfaceTest;

} // namespace

TEST_F(PageControlTest, CountsAndPagesStayInRange) {
    auto dots = std::make_shared<HXPageControl>(Rect(0, 0, 100, 36));
    EXPECT_EQ(dots->currentPage(), -1);
    EXPECT_EQ(dots->backgroundColor(), gfx::Color::clear());
    struct Case {
        int pages, page;
        int wantPages, wantPage;
    };
    for (Case c : {Case{0, 0, 0, -1}, Case{5, -3, 5, 0}, Case{4, 10, 4, 3}, Case{-2, 1, 0, -1}, Case{3, 2, 3, 2}}) {
        dots->setNumberOfPages(c.pages);
        dots->setCurrentPage(c.page);
        EXPECT_EQ(dots->numberOfPages(), c.wantPages) << c.pages;
        EXPECT_EQ(dots->currentPage(), c.wantPage) << c.pages << " " << c.page;
    }
    // Fewer pages pull the current page back in.
    dots->setNumberOfPages(5);
    dots->setCurrentPage(4);
    dots->setNumberOfPages(2);
    EXPECT_EQ(dots->currentPage(), 1);
    dots->setNumberOfPages(0);
    dots->setNumberOfPages(5);
    EXPECT_EQ(dots->currentPage(), 0) << "from -1, raised to the first page";
    EXPECT_EQ(HXPageControl::sizeForNumberOfPages(4), (Size{60, 36}));
}

TEST_F(PageControlTest, ThreeDotsSpanThirtySevenPointsAroundTheCentre) {
    auto dots = std::make_shared<HXPageControl>(Rect(0, 0, 100, 36));
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    dots->setDotColorCurrentPage(gfx::Color(1, 0, 0));
    dots->setDotColorOtherPage(gfx::Color(0, 0, 1));
    EXPECT_DOUBLE_EQ(dots->firstDotX(), 50 - 18.5);
    auto shot = testsupport::picture(*dots);
    const double y = 18;
    EXPECT_EQ(pixelAt(*shot, 31.5 + 3.5, y), (gfx::Pixel{0, 0, 255, 255})) << "dot 0";
    EXPECT_EQ(pixelAt(*shot, 46.5 + 3.5, y), (gfx::Pixel{255, 0, 0, 255})) << "dot 1, current";
    EXPECT_EQ(pixelAt(*shot, 61.5 + 3.5, y), (gfx::Pixel{0, 0, 255, 255})) << "dot 2";
    EXPECT_EQ(pixelAt(*shot, 30.5, y).a, 0) << "nothing left of the row";
    EXPECT_EQ(pixelAt(*shot, 69.5, y).a, 0) << "nothing right of the row";
    EXPECT_EQ(pixelAt(*shot, 42.5, y).a, 0) << "the gap between dots";

    dots->setNumberOfPages(0);
    auto empty = testsupport::picture(*dots);
    EXPECT_EQ(pixelAt(*empty, 50, y).a, 0);
}

TEST_F(PageControlTest, TapsSelectTheirDotOnlyWithADelegate) {
    auto window = makeWindow();
    auto dots = std::make_shared<HXPageControl>(Rect(10, 100, 100, 36));
    dots->setNumberOfPages(4);
    window->addSubview(dots);
    testsupport::Finger finger(window);
    // The hit row is 60 wide and 15 high around the centre (60, 118): x 30..90, y 110.5..125.5.
    finger.tap({40, 118});
    EXPECT_EQ(dots->currentPage(), 0) << "no delegate: nothing changes";

    auto log = std::make_shared<PageLog>();
    dots->setDelegate(log);
    struct Case {
        double x, y;
        int want;
    };
    for (Case c : {Case{40, 118, 0}, Case{66, 118, 2}, Case{90, 118, 3}, Case{30, 118, 0}, Case{50, 118, 1}}) {
        finger.tap({c.x, c.y});
        EXPECT_EQ(dots->currentPage(), c.want) << c.x;
    }
    EXPECT_EQ(log->pages, (std::vector<int>{0, 2, 3, 0, 1}));
    finger.tap({91, 118});
    finger.tap({60, 126});
    EXPECT_EQ(log->pages.size(), 5u) << "outside the row: ignored";
    finger.tap({50, 118});
    EXPECT_EQ(log->pages.size(), 6u) << "told even when the page did not change";
}

TEST_F(ViewEffectsTest, FadesRunTheirCourseAndCallBack) {
    auto window = makeWindow();
    auto view = std::make_shared<View>(Rect(0, 100, 50, 50));
    window->addSubview(view);
    auto receiver = std::make_shared<Receiver>();
    fnd::TargetAction done(receiver, "done", &Receiver::done);

    // Visible at alpha 1: fading in does nothing; hidden at 1: only unhidden.
    ViewEffects::fadeInView(view, 0.3);
    EXPECT_FALSE(view->layer()->hasAnimations());
    view->setHidden(true);
    ViewEffects::fadeInView(view, 0.3);
    EXPECT_FALSE(view->isHidden());
    EXPECT_FALSE(view->layer()->hasAnimations());

    ViewEffects::fadeOutView(view, 0.3, done);
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_TRUE(view->layer()->hasAnimations());
    clock.advance(0.2);
    EXPECT_EQ(receiver->calls, 0);
    clock.advance(0.2);
    EXPECT_EQ(receiver->calls, 1);

    ViewEffects::fadeOutView(view, 0.3, done);
    clock.advance(1);
    EXPECT_EQ(receiver->calls, 1) << "already at 0: no animation, no call";

    view->setAlpha(0.5);
    ViewEffects::fadeInView(view, 0.25);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_TRUE(view->layer()->hasAnimations());
    clock.advance(0.3);
    EXPECT_FALSE(view->layer()->hasAnimations());
}

TEST_F(ViewEffectsTest, RemovalsWaitForTheirAnimationOrHappenAtOnce) {
    auto window = makeWindow();
    auto faded = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto moved = std::make_shared<View>(Rect(0, 80, 10, 40));
    auto invisible = std::make_shared<View>(Rect(0, 0, 10, 10));
    for (auto& v : {faded, moved, invisible}) window->addSubview(v);
    std::weak_ptr<View> watch = faded;

    ViewEffects::fadeOutAndRemoveView(faded, 0.5);
    ViewEffects::moveViewY(moved, 30, 0.5, true);
    invisible->setAlpha(0);
    ViewEffects::fadeOutAndRemoveView(invisible, 0.5);
    EXPECT_FALSE(invisible->superview()) << "nothing to animate: removed at once";
    EXPECT_TRUE(faded->superview());
    EXPECT_EQ(moved->center().y, 130);
    faded.reset();
    clock.advance(0.4);
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(moved->superview());
    clock.advance(0.2);
    EXPECT_TRUE(watch.expired()) << "removed, and the remover let it go";
    EXPECT_FALSE(moved->superview());
}

TEST_F(ViewEffectsTest, MovesAndPulses) {
    auto window = makeWindow();
    auto view = std::make_shared<View>(Rect(0, 80, 20, 40));
    window->addSubview(view);
    auto receiver = std::make_shared<Receiver>();
    ViewEffects::moveViewUp(view, 40, 0.2);
    EXPECT_EQ(view->center().y, 60);
    ViewEffects::moveViewDown(view, 10, 0.2);
    EXPECT_EQ(view->center().y, 70);
    ViewEffects::moveViewY(view, 5, 0.2, fnd::TargetAction(receiver, "done", &Receiver::done));
    clock.advance(0.25);
    EXPECT_EQ(receiver->calls, 1);

    ViewEffects::pulseView(view, 0.8, 1.2, 1.0);
    EXPECT_EQ(view->layer()->animationKeys(),
              (std::vector<std::string>{"transform.scale.x", "transform.scale.y"}));
    clock.advance(0.25);
    auto shown = view->layer()->presentationLayer();
    EXPECT_NEAR(std::get<double>(shown->valueForKeyPath("transform.scale.x")), 1.2, 1e-6);
    clock.advance(0.5);
    shown = view->layer()->presentationLayer();
    EXPECT_NEAR(std::get<double>(shown->valueForKeyPath("transform.scale.y")), 0.8, 1e-6);
    clock.advance(0.3);
    EXPECT_FALSE(view->layer()->hasAnimations()) << "played once and removed";
    EXPECT_TRUE(view->transform().isIdentity());
}

TEST_F(ViewEffectsTest, GradientViewPlacesItsLayersAndTakesColoursWhenBothAreSet) {
    auto view = std::make_shared<GradientView>(Rect(0, 0, 100, 50));
    EXPECT_EQ(view->layer()->sublayers().front(), view->gradientLayer());
    EXPECT_EQ(view->layer()->sublayers().back(), view->glossyLayer());
    view->setFrame(Rect(10, 10, 200, 80));
    EXPECT_EQ(view->glossyLayer()->frame(), Rect(0, 0, 200, 40));
    EXPECT_EQ(view->glossyLayer()->position(), (gfx::Point{100, 20}));
    EXPECT_EQ(view->gradientLayer()->frame(), Rect(0, 0, 200, 80));

    view->setGradientStartColor(gfx::Color(1, 0, 0));
    testsupport::picture(*view);
    EXPECT_TRUE(view->gradientLayer()->colors().empty()) << "no end colour yet";
    view->setGradientEndColor(gfx::Color(0, 0, 1));
    auto shot = testsupport::picture(*view);
    EXPECT_EQ(view->gradientLayer()->colors(), (std::vector<gfx::Color>{gfx::Color(1, 0, 0), gfx::Color(0, 0, 1)}));
    EXPECT_GT(pixelAt(*shot, 100, 1).r, 240);
    EXPECT_GT(pixelAt(*shot, 100, 79).b, 240);
    view->setGradientEndColor(std::nullopt);
    testsupport::picture(*view);
    EXPECT_EQ(view->gradientLayer()->colors().size(), 2u) << "keeps its previous colours";

    view->setIncludeGloss(true);
    auto glossy = testsupport::picture(*view);
    EXPECT_EQ(view->glossyLayer()->colors().size(), 2u);
    EXPECT_GT(pixelAt(*glossy, 100, 1).g, 200) << "the top is washed white";

    view->setBorderColor(gfx::Color(0, 1, 0));
    view->setCornerRadius(20);
    EXPECT_EQ(view->layer()->borderWidth(), 1);
    EXPECT_EQ(view->cornerRadius(), 5);
    EXPECT_TRUE(view->clipsToBounds());
}

TEST_F(ViewEffectsTest, DividerDrawsTwoLines) {
    auto divider = std::make_shared<DividerView>(Rect(0, 0, 40, 4));
    divider->setTopColor(gfx::Color(1, 0, 0));
    divider->setBottomColor(gfx::Color(0, 0, 1));
    auto shot = testsupport::picture(*divider);
    // At scale 2 the line at y 1 covers pixel rows 1 and 2 (points 0.5 to 1.5).
    EXPECT_EQ(pixelAt(*shot, 20, 1.0), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*shot, 20, 2.0), (gfx::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*shot, 20, 3.0).a, 0);
}
