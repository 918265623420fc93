// The screen renderer keeps its last picture and draws again only what changed. Each case changes
// one thing on a busy screen and checks the kept picture against a whole new drawing: a damage box
// too small, a layer wrongly skipped or a change that goes unnoticed shows as stale pixels, far
// off. Only the smoothing of a path's edge may differ by a few levels, where Cairo cuts the path to
// the redrawn part before filling it.
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GradientLayer.h"
#include "Platform/Graphics/ShapeLayer.h"
#include "Platform/Graphics/Text.h"
#include "Platform/Graphics/TransformLayer.h"
#include "Platform/UIKit/ImageView.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

using namespace ui;

namespace {

// Draws its text, so a new text is new content of its own layer.
class Caption : public View {
public:
    using View::View;
    std::string text = "Tamblor";

protected:
    void drawRect(gfx::Context& c, const Rect& r) override {
        gfx::drawText(c, text, r, *gfx::Font::boldSystemFont(18), gfx::LineBreakMode::Clip,
                      gfx::TextAlignment::Center, gfx::Color(1, 1, 1));
    }
};

// A picture with detail everywhere, drawn shrunk so that it is resampled.
gfx::Image::Ptr photo(double tint) {
    auto c = gfx::Context::makeImage(Size{400, 600}, true, 1);
    for (int i = 0; i < 12; ++i) {
        c->setFillColor(gfx::Color(0.1 + tint, 0.05 * i, 0.9 - 0.06 * i));
        c->fillRect(Rect(0, i * 50, 400, 50));
        c->setFillColor(gfx::Color(0.9, 0.8 - tint, 0.1 * (i % 5)));
        c->fillEllipse(Rect(30 * i, 40 * i, 90, 70));
    }
    return c->makeImage();
}

struct Scene {
    std::shared_ptr<Window> window, above;
    std::shared_ptr<ImageView> backdrop;
    std::shared_ptr<View> card, cardChild, shadowed, shadowChild, scroller, scrolled, turned;
    std::shared_ptr<Caption> caption;
    std::shared_ptr<gfx::ShapeLayer> shape;
    std::shared_ptr<gfx::GradientLayer> gradient;
    std::shared_ptr<gfx::Layer> masked, mask, perspective, perspectiveChild, faceA, faceB;
    std::shared_ptr<gfx::TransformLayer> cube;

    explicit Scene(std::shared_ptr<Window> w) : window(std::move(w)) {
        window->setBackgroundColor(gfx::Color(0.2, 0.2, 0.25));
        backdrop = std::make_shared<ImageView>(window->bounds());
        backdrop->setContentMode(ViewContentMode::ScaleAspectFill);
        backdrop->setImage(photo(0));
        window->addSubview(backdrop);

        card = std::make_shared<View>(Rect(20, 40, 140, 100));
        card->setBackgroundColor(gfx::Color(0.9, 0.9, 0.95));
        card->setAlpha(0.8);
        card->layer()->setCornerRadius(12);
        cardChild = std::make_shared<View>(Rect(100, 60, 80, 60)); // stands out of the card
        cardChild->setBackgroundColor(gfx::Color(0.8, 0.1, 0.2));
        card->addSubview(cardChild);
        window->addSubview(card);

        shadowed = std::make_shared<View>(Rect(190, 50, 100, 80));
        shadowed->layer()->setShadowOpacity(0.8);
        shadowed->layer()->setShadowRadius(6);
        shadowed->layer()->setShadowOffset({4, 6});
        shadowChild = std::make_shared<View>(Rect(10, 10, 40, 30));
        shadowChild->setBackgroundColor(gfx::Color(0.1, 0.6, 0.3));
        shadowed->addSubview(shadowChild);
        window->addSubview(shadowed);

        caption = std::make_shared<Caption>(Rect(20, 170, 200, 30));
        window->addSubview(caption);

        scroller = std::make_shared<View>(Rect(20, 220, 120, 90));
        scroller->setClipsToBounds(true);
        scroller->setBackgroundColor(gfx::Color(0, 0, 0));
        scrolled = std::make_shared<View>(Rect(10, 10, 60, 150));
        scrolled->setBackgroundColor(gfx::Color(1, 0.8, 0));
        scroller->addSubview(scrolled);
        window->addSubview(scroller);

        turned = std::make_shared<View>(Rect(180, 230, 90, 50));
        turned->setBackgroundColor(gfx::Color(0.3, 0.4, 1));
        turned->setTransform(gfx::AffineTransform::makeRotation(0.3));
        window->addSubview(turned);

        shape = gfx::ShapeLayer::make();
        shape->setFrame(Rect(40, 330, 10, 10)); // its path goes well outside its bounds
        gfx::Path p;
        p.moveTo({0, 0});
        p.lineTo({120, 20});
        p.lineTo({60, 70});
        p.close();
        shape->setPath(p);
        shape->setFillColor(gfx::Color(0.9, 0.4, 0.1));
        shape->setStrokeColor(gfx::Color(1, 1, 1));
        shape->setLineWidth(3);
        window->layer()->addSublayer(shape);

        gradient = std::make_shared<gfx::GradientLayer>();
        gradient->setFrame(Rect(200, 320, 100, 40));
        gradient->setColors({gfx::Color(1, 0, 0), gfx::Color(0, 0, 1)});
        window->layer()->addSublayer(gradient);

        masked = gfx::Layer::make();
        masked->setFrame(Rect(200, 380, 100, 60));
        masked->setBackgroundColor(gfx::Color(0.5, 1, 0.5));
        mask = gfx::Layer::make();
        mask->setFrame(Rect(10, 10, 50, 30));
        mask->setBackgroundColor(gfx::Color(0, 0, 0));
        masked->setMask(mask);
        window->layer()->addSublayer(masked);

        perspective = gfx::Layer::make();
        perspective->setFrame(Rect(30, 400, 120, 60));
        perspective->setBackgroundColor(gfx::Color(0.9, 0.9, 0.2));
        gfx::Transform3D t = gfx::Transform3D::makeRotation(0.6, 0, 1, 0);
        t.m34 = -1.0 / 300;
        perspective->setTransform(t);
        perspectiveChild = gfx::Layer::make();
        perspectiveChild->setFrame(Rect(10, 10, 30, 30));
        perspectiveChild->setBackgroundColor(gfx::Color(0.2, 0.2, 0.9));
        perspective->addSublayer(perspectiveChild);
        window->layer()->addSublayer(perspective);

        cube = gfx::TransformLayer::make();
        cube->setFrame(Rect(160, 440, 40, 30));
        faceA = gfx::Layer::make();
        faceA->setFrame(Rect(0, 0, 40, 30));
        faceA->setBackgroundColor(gfx::Color(1, 0, 1));
        faceA->setZPosition(5);
        faceB = gfx::Layer::make();
        faceB->setFrame(Rect(10, 5, 40, 30));
        faceB->setBackgroundColor(gfx::Color(0, 1, 1));
        cube->addSublayer(faceA);
        cube->addSublayer(faceB);
        window->layer()->addSublayer(cube);
    }
};

// Where two drawings first differ by more than edge smoothing can, or "" when they agree.
std::string difference(gfx::Context& a, gfx::Context& b) {
    auto x = a.data(), y = b.data();
    if (x.size() != y.size()) return "sizes differ";
    std::size_t count = 0, first = 0;
    int most = 0;
    constexpr int kSmoothing = 12;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::abs(int(x[i]) - int(y[i])) > kSmoothing) {
            if (!count++) first = i;
            most = std::max(most, std::abs(int(x[i]) - int(y[i])));
        }
    if (!count) return "";
    const std::size_t pixel = first / 4;
    return std::to_string(count) + " bytes differ by up to " + std::to_string(most) + ", the first at pixel (" +
           std::to_string(pixel % std::size_t(a.pixelWidth())) + ", " +
           std::to_string(pixel / std::size_t(a.pixelWidth())) + ")";
}

class RetainedFrameTest : public testsupport::InterfaceTest {
protected:
    // The kept picture after `change` matches a whole new drawing, and differs from the picture
    // before it.
    void expectRedrawn(const std::string& name, const std::function<void(Scene&)>& change) {
        SCOPED_TRACE(name);
        Scene scene(makeWindow());
        backend::ScreenRenderer kept(nullptr);
        auto before = kept.render()->makeImage(); // the renderer's picture is not held on to
        change(scene);
        auto now = kept.render();
        backend::ScreenRenderer fresh(nullptr);
        auto whole = fresh.render();
        EXPECT_EQ(difference(*now, *whole), "");
        auto old = gfx::Context::makeImage(before->size(), true, before->scale());
        old->setFillColor(gfx::Color::black());
        before->draw(*old, Rect(Point{0, 0}, before->size()));
        EXPECT_NE(difference(*now, *old), "") << "the change shows nothing";
        // Drawn again with nothing changed, the kept picture stays the same.
        EXPECT_EQ(difference(*kept.render(), *whole), "");
    }
};

} // namespace

TEST_F(RetainedFrameTest, EveryKindOfChangeRedrawsWhatItCovered) {
    const std::vector<std::pair<std::string, std::function<void(Scene&)>>> cases = {
        {"background colour", [](Scene& s) { s.cardChild->setBackgroundColor(gfx::Color(0, 0, 1)); }},
        {"moved", [](Scene& s) { s.cardChild->setFrame(Rect(-10, 30, 80, 60)); }},
        {"resized", [](Scene& s) { s.turned->setBounds(Rect(0, 0, 140, 70)); }},
        {"opacity of a parent", [](Scene& s) { s.card->setAlpha(0.3); }},
        {"turned", [](Scene& s) { s.turned->setTransform(gfx::AffineTransform::makeRotation(-0.5)); }},
        {"turned half way round",
         [](Scene& s) { s.turned->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi)); }},
        {"hidden", [](Scene& s) { s.card->setHidden(true); }},
        {"fully transparent", [](Scene& s) { s.shadowed->setAlpha(0); }},
        {"removed", [](Scene& s) { s.cardChild->removeFromSuperview(); }},
        {"added",
         [](Scene& s) {
             auto v = std::make_shared<View>(Rect(250, 150, 50, 50));
             v->setBackgroundColor(gfx::Color(1, 1, 1));
             s.window->addSubview(v);
         }},
        {"brought to the front", [](Scene& s) { s.window->bringSubviewToFront(s.backdrop); }},
        {"z position", [](Scene& s) { s.faceB->setZPosition(10); }},
        {"new picture", [](Scene& s) { s.backdrop->setImage(photo(0.3)); }},
        {"new text",
         [](Scene& s) {
             s.caption->text = "Vault";
             s.caption->setNeedsDisplay();
         }},
        {"path outside the bounds",
         [](Scene& s) {
             gfx::Path p;
             p.addEllipse(Rect(-30, 20, 150, 40));
             s.shape->setPath(p);
         }},
        {"gradient colours", [](Scene& s) { s.gradient->setColors({gfx::Color(0, 1, 0), gfx::Color(1, 1, 1)}); }},
        {"mask moved", [](Scene& s) { s.mask->setFrame(Rect(40, 20, 50, 30)); }},
        {"child of a shadow caster",
         [](Scene& s) { s.shadowChild->setFrame(Rect(50, 40, 40, 30)); }}, // the shadow moves with it
        {"shadow radius", [](Scene& s) { s.shadowed->layer()->setShadowRadius(12); }},
        {"child of a perspective layer", [](Scene& s) { s.perspectiveChild->setBackgroundColor(gfx::Color(1, 0, 0)); }},
        {"scrolled", [](Scene& s) { s.scroller->setBounds(Rect(0, 50, 120, 90)); }},
        {"sublayer transform",
         [](Scene& s) { s.scroller->layer()->setSublayerTransform(gfx::Transform3D::makeScale(0.5, 0.5, 1)); }},
        {"window above",
         [](Scene& s) {
             s.above = std::make_shared<Window>(Rect(60, 100, 150, 150));
             s.above->setBackgroundColor(gfx::Color(0.1, 0.9, 0.9));
             s.above->makeKeyAndVisible();
         }},
        {"window hidden", [](Scene& s) { s.window->setHidden(true); }},
        {"status bar style", [](Scene&) { Application::sharedApplication().setStatusBarStyle(StatusBarStyle::BlackOpaque); }},
    };
    for (const auto& [name, change] : cases)
        expectRedrawn(name, change);
}

TEST_F(RetainedFrameTest, AnimationsRedrawEachFrameAndStopWhereTheyEnd) {
    Scene scene(makeWindow());
    backend::ScreenRenderer kept(nullptr);
    kept.render();
    View::beginAnimations("test");
    View::setAnimationDuration(1);
    scene.card->setAlpha(0.1);
    scene.turned->setCenter({100, 120});
    View::commitAnimations();
    for (double t : {0.25, 0.25, 0.3, 0.3}) {
        clock.advance(t);
        auto now = kept.render();
        backend::ScreenRenderer fresh(nullptr);
        EXPECT_EQ(difference(*now, *fresh.render()), "") << t;
    }
}

TEST_F(RetainedFrameTest, HeldPictureStaysAsItWasWhenTheNextIsDrawn) {
    Scene scene(makeWindow());
    backend::ScreenRenderer kept(nullptr);
    auto first = kept.render();
    auto copy = first->makeImage();
    scene.card->setBackgroundColor(gfx::Color(0, 1, 0));
    auto second = kept.render();
    EXPECT_NE(first, second);
    auto old = gfx::Context::makeImage(copy->size(), true, copy->scale());
    copy->draw(*old, Rect(Point{0, 0}, copy->size()));
    EXPECT_EQ(difference(*first, *old), "");
    backend::ScreenRenderer fresh(nullptr);
    EXPECT_EQ(difference(*second, *fresh.render()), "");
    // Nothing changed: the same picture comes back, drawn on no more.
    first.reset();
    const gfx::Context* kept2 = second.get();
    second.reset();
    EXPECT_EQ(kept.render().get(), kept2);
}

TEST_F(RetainedFrameTest, PicturesShareTheDrawingUntilTheNextRenderNeedsIt) {
    Scene scene(makeWindow());
    backend::ScreenRenderer kept(nullptr);
    auto asDrawing = [](const gfx::Image& picture) {
        auto drawing = gfx::Context::makeImage(picture.size(), true, picture.scale());
        picture.draw(*drawing, Rect(Point{0, 0}, picture.size()));
        return drawing;
    };
    // A held picture stays as it was when the next one is drawn.
    auto first = kept.renderImage();
    ASSERT_TRUE(first);
    auto firstDrawn = asDrawing(*first);
    backend::ScreenRenderer before(nullptr);
    EXPECT_EQ(difference(*firstDrawn, *before.render()), "");
    scene.card->setBackgroundColor(gfx::Color(0, 1, 0));
    auto second = kept.renderImage();
    EXPECT_EQ(difference(*asDrawing(*first), *firstDrawn), "") << "the held picture changed";
    backend::ScreenRenderer fresh(nullptr);
    EXPECT_EQ(difference(*asDrawing(*second), *fresh.render()), "");
    EXPECT_NE(difference(*asDrawing(*second), *firstDrawn), "");

    // A picture let go of at once leaves the drawing to be drawn on again, not copied.
    first.reset();
    second.reset();
    const gfx::Context* drawing = kept.render().get();
    kept.renderImage();
    scene.card->setBackgroundColor(gfx::Color(1, 0, 1));
    auto third = kept.render();
    EXPECT_EQ(third.get(), drawing);
    backend::ScreenRenderer after(nullptr);
    EXPECT_EQ(difference(*third, *after.render()), "");
}
