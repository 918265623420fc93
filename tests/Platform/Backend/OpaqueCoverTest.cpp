// The screen is filled black only where no window paints it opaquely. Each case puts one kind of
// view on an otherwise empty window and checks the screen against a plain drawing of it: black
// everywhere, then the windows and the status bar over it. A view wrongly taken as covering leaves
// its pixels unfilled (stale from the drawing before), so every screen is drawn after one that
// was white.
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/LayerRenderer.h"
#include "Platform/UIKit/StatusBar.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ui;

namespace {

// The screen as drawn without leaving anything out.
std::shared_ptr<gfx::Context> plainDrawing(const std::shared_ptr<Window>& window) {
    auto screen = Screen::mainScreen();
    auto context = gfx::Context::makeImage(screen->bounds().size, true, screen->scale());
    context->setFillColor(gfx::Color::black());
    context->fillRect(screen->bounds());
    window->layoutIfNeeded();
    gfx::LayerRenderer(*context, true).renderLayer(*window->layer());
    StatusBar::draw(*context);
    return context;
}

std::shared_ptr<View> box(Rect frame, gfx::Color colour = gfx::Color(0.2, 0.6, 0.9)) {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(colour);
    return v;
}

struct Case {
    std::string name;
    std::function<void(Window&)> build;
};

} // namespace

using OpaqueCoverTest = testsupport::InterfaceTest;

TEST_F(OpaqueCoverTest, TheScreenIsBlackWhereNothingOpaqueCoversIt) {
    const std::vector<Case> cases = {
        {"an opaque window", [](Window& w) { w.setBackgroundColor(gfx::Color(0.9, 0.9, 0.8)); }},
        {"a box off the pixel grid", [](Window& w) { w.addSubview(box({10.25, 30.5, 100.3, 50.7})); }},
        {"a see-through box", [](Window& w) {
             auto v = box({10, 30, 100, 50});
             v->setAlpha(0.5);
             w.addSubview(v);
         }},
        {"a box in a see-through parent", [](Window& w) {
             auto parent = std::make_shared<View>(Rect(0, 20, 320, 200));
             parent->setAlpha(0.4);
             parent->addSubview(box({10, 10, 200, 100}));
             w.addSubview(parent);
         }},
        {"a see-through colour", [](Window& w) { w.addSubview(box({10, 30, 100, 50}, gfx::Color(1, 0, 0, 0.6))); }},
        {"a turned box", [](Window& w) {
             auto v = box({60, 100, 150, 90});
             v->setTransform(gfx::AffineTransform::makeRotation(0.3));
             w.addSubview(v);
         }},
        {"round corners", [](Window& w) {
             auto v = box({20, 60, 200, 120});
             v->layer()->setCornerRadius(16);
             w.addSubview(v);
         }},
        {"a box cut by its clipping parent", [](Window& w) {
             auto parent = std::make_shared<View>(Rect(30.5, 40.25, 120, 80));
             parent->setClipsToBounds(true);
             parent->addSubview(box({-20, -20, 300, 300}));
             w.addSubview(parent);
         }},
        {"a box in a round clipping parent", [](Window& w) {
             auto parent = std::make_shared<View>(Rect(30, 40, 120, 80));
             parent->setClipsToBounds(true);
             parent->layer()->setCornerRadius(20);
             parent->addSubview(box({0, 0, 120, 80}));
             w.addSubview(parent);
         }},
        {"a hidden parent", [](Window& w) {
             auto parent = std::make_shared<View>(Rect(0, 20, 320, 460));
             parent->setHidden(true);
             parent->addSubview(box({0, 0, 320, 460}));
             w.addSubview(parent);
         }},
        {"a masked box", [](Window& w) {
             auto v = box({20, 60, 200, 120});
             auto mask = gfx::Layer::make();
             mask->setFrame(Rect(10, 10, 50, 50));
             mask->setBackgroundColor(gfx::Color(0, 0, 0));
             v->layer()->setMask(mask);
             w.addSubview(v);
         }},
        {"a box seen from behind", [](Window& w) {
             auto v = box({20, 60, 200, 120});
             v->layer()->setDoubleSided(false);
             v->layer()->setTransform(gfx::Transform3D::makeRotation(3.0, 0, 1, 0));
             w.addSubview(v);
         }},
        {"a box in perspective", [](Window& w) {
             auto v = box({40, 80, 200, 160});
             gfx::Transform3D t;
             t.m34 = -1.0 / 500;
             v->layer()->setTransform(gfx::Transform3D::makeRotation(0.5, 0, 1, 0).concat(t));
             w.addSubview(v);
         }},
        {"a box moved by its parent's sublayer transform", [](Window& w) {
             auto parent = std::make_shared<View>(Rect(0, 20, 320, 460));
             parent->layer()->setSublayerTransform(gfx::Transform3D::makeTranslation(13.5, 7.25, 0));
             parent->addSubview(box({20, 20, 100, 100}));
             w.addSubview(parent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend::ScreenRenderer renderer(nullptr);
        {
            // White first: pixels the fill leaves out keep it.
            auto white = makeWindow();
            white->setBackgroundColor(gfx::Color::whiteColor());
            renderer.render();
            white->setHidden(true);
        }
        auto window = makeWindow();
        c.build(*window);
        auto shown = renderer.render()->makeBitmap();
        auto expected = plainDrawing(window)->makeBitmap();
        ASSERT_EQ(shown->width(), expected->width());
        int differing = 0;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x)
                if (shown->pixel(x, y) != expected->pixel(x, y) && !differing++)
                    ADD_FAILURE() << "first difference at pixel (" << x << ", " << y << ")";
        EXPECT_EQ(differing, 0);
        window->setHidden(true);
    }
}
