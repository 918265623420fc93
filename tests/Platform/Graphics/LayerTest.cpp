#include "Platform/Graphics/Layer.h"
#include "Platform/Graphics/AlphaBlur.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/GradientLayer.h"
#include "Platform/Graphics/LayerRenderer.h"
#include "Platform/Graphics/MediaTimingFunction.h"
#include "Platform/Graphics/ShapeLayer.h"
#include "Platform/Graphics/TransformLayer.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace gfx;

namespace {

constexpr double kLayerPi = std::numbers::pi;

bool near(Point a, Point b, double eps = 1e-9) {
    return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps;
}
bool near(const Rect& a, const Rect& b, double eps = 1e-9) {
    return near(a.origin, b.origin, eps) && std::abs(a.width() - b.width()) < eps &&
           std::abs(a.height() - b.height()) < eps;
}

Layer::Ptr layer(Rect frame, std::optional<Color> bg = std::nullopt) {
    auto l = Layer::make();
    l->setFrame(frame);
    l->setBackgroundColor(bg);
    return l;
}

// Renders a root layer (placed by its own frame) into a 1:1 picture of w × h points.
std::shared_ptr<Bitmap> render(Layer& root, int w, int h, double scale = 1) {
    auto c = Context::makeImage(Size{double(w), double(h)}, false, scale);
    LayerRenderer(*c, false).renderLayer(root);
    return c->makeBitmap();
}

bool close(Pixel p, Pixel q, int tolerance = 3) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

const Pixel kLayerRed{255, 0, 0, 255}, kLayerGreen{0, 255, 0, 255}, kLayerBlue{0, 0, 255, 255}, kLayerClear{0, 0, 0, 0};

} // namespace

TEST(Layer, GeometryFollowsPositionAnchorAndTransform) {
    struct Case {
        const char* what;
        Point position;
        Rect bounds;
        Point anchor;
        Transform3D transform;
        Rect frame;
    } cases[] = {
        {"centred anchor", {50, 40}, {0, 0, 20, 10}, {0.5, 0.5}, {}, {40, 35, 20, 10}},
        {"top-left anchor", {50, 40}, {0, 0, 20, 10}, {0, 0}, {}, {50, 40, 20, 10}},
        {"bounds origin does not move the frame", {50, 40}, {7, 9, 20, 10}, {0.5, 0.5}, {}, {40, 35, 20, 10}},
        {"quarter turn swaps the box",
         {50, 40},
         {0, 0, 20, 10},
         {0.5, 0.5},
         Transform3D::makeRotation(kLayerPi / 2, 0, 0, 1),
         {45, 30, 10, 20}},
        {"scale about the anchor",
         {50, 40},
         {0, 0, 20, 10},
         {0, 0},
         Transform3D::makeScale(2, 3, 1),
         {50, 40, 40, 30}},
    };
    for (const auto& c : cases) {
        auto l = Layer::make();
        l->setBounds(c.bounds);
        l->setAnchorPoint(c.anchor);
        l->setPosition(c.position);
        l->setTransform(c.transform);
        EXPECT_TRUE(near(l->frame(), c.frame, 1e-9)) << c.what;
    }
    auto l = Layer::make();
    l->setAnchorPoint({0, 1});
    l->setFrame(Rect(10, 20, 30, 40));
    EXPECT_EQ(l->position(), (Point{10, 60})) << "setting the frame places the anchor point";
    EXPECT_EQ(l->bounds(), Rect(0, 0, 30, 40));
    l->setFrame(Rect(10, 20, -30, 40));
    EXPECT_EQ(l->frame(), Rect(-20, 20, 30, 40)) << "a negative size is standardised";
}

TEST(Layer, ConvertsPointsThroughTransformsAndSublayerTransforms) {
    auto root = layer({0, 0, 200, 200});
    auto a = layer({20, 30, 100, 100});
    auto b = layer({10, 10, 40, 40});
    root->addSublayer(a);
    a->addSublayer(b);
    EXPECT_TRUE(near(b->convertPointToLayer({0, 0}, root.get()), {30, 40}));
    EXPECT_TRUE(near(root->convertPointToLayer({30, 40}, b.get()), {0, 0}));
    a->setBounds(Rect(5, 5, 100, 100)); // scrolls a's content by (5, 5)
    EXPECT_TRUE(near(b->convertPointToLayer({0, 0}, root.get()), {25, 35}));
    a->setBounds(Rect(0, 0, 100, 100));
    a->setTransform(Transform3D::makeRotation(kLayerPi / 2, 0, 0, 1)); // about a's centre (70, 80)
    // b's origin is (10, 10) in a, 40 up-left of a's centre; a quarter turn (clockwise on screen)
    // takes (-40, -40) to (40, -40).
    EXPECT_TRUE(near(b->convertPointToLayer({0, 0}, root.get()), {110, 40}));
    Point there = b->convertPointToLayer({3, 7}, root.get());
    EXPECT_TRUE(near(b->convertPointFromLayer(there, root.get()), {3, 7}, 1e-9)) << "round trip";
    a->setTransform({});
    root->setSublayerTransform(Transform3D::makeScale(2, 2, 1)); // about root's centre (100, 100)
    EXPECT_TRUE(near(a->convertPointToLayer({0, 0}, root.get()), {-60, -40}));
    Rect r = b->convertRectToLayer(Rect(0, 0, 10, 10), root.get());
    EXPECT_TRUE(near(r, Rect(-40, -20, 20, 20)));
}

TEST(Layer, TreeOperationsKeepOneParentAndRefuseCycles) {
    auto root = Layer::make(), a = Layer::make(), b = Layer::make(), c = Layer::make();
    root->addSublayer(a);
    root->addSublayer(b);
    root->insertSublayerBelow(c, a.get());
    ASSERT_EQ(root->sublayers(), (std::vector<Layer::Ptr>{c, a, b}));
    root->insertSublayerAbove(c, b.get());
    EXPECT_EQ(root->sublayers(), (std::vector<Layer::Ptr>{a, b, c}));
    root->insertSublayer(c, 0);
    EXPECT_EQ(root->sublayers(), (std::vector<Layer::Ptr>{c, a, b}));
    a->addSublayer(b);
    EXPECT_EQ(root->sublayers(), (std::vector<Layer::Ptr>{c, a}))
        << "adding elsewhere removes from the old parent";
    EXPECT_EQ(b->superlayer(), a);
    b->addSublayer(root);
    EXPECT_EQ(root->superlayer(), nullptr) << "an ancestor cannot become a sublayer";
    auto d = Layer::make();
    root->replaceSublayer(c.get(), d);
    EXPECT_EQ(root->sublayers(), (std::vector<Layer::Ptr>{d, a}));
    EXPECT_EQ(c->superlayer(), nullptr);
    a->removeFromSuperlayer();
    EXPECT_EQ(root->sublayers(), (std::vector<Layer::Ptr>{d}));
    EXPECT_TRUE(b->isDescendantOf(a.get()));
    EXPECT_EQ(&b->rootLayer(), a.get());
}

TEST(Layer, LayoutRunsTopDownFromTheHighestLayerThatNeedsIt) {
    struct Recorder : LayerDelegate {
        Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
        std::vector<std::string>* log;
        std::string name;
        std::function<void()> extra;
        void layoutSublayersOfLayer(Layer&) override {
            log->push_back(name);
            if (extra) extra();
        }
    };
    std::vector<std::string> log;
    auto root = Layer::make(), child = Layer::make(), grandchild = Layer::make();
    root->addSublayer(child);
    child->addSublayer(grandchild);
    Recorder r(&log, "root"), c(&log, "child"), g(&log, "grandchild");
    root->setDelegate(&r);
    child->setDelegate(&c);
    grandchild->setDelegate(&g);
    // The root's layout resizes the grandchild, which then needs layout in the same pass.
    r.extra = [&] { grandchild->setBounds(Rect(0, 0, 5, 5)); };
    root->setNeedsLayout();
    child->setNeedsLayout();
    grandchild->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "child", "grandchild"}));
    log.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty()) << "nothing left to lay out";
    root->setDelegate(nullptr);
    child->setDelegate(nullptr);
    grandchild->setDelegate(nullptr);
}

TEST(Layer, KeyPathsReadAndWriteParts) {
    auto l = Layer::make();
    l->setFrame(Rect(10, 20, 30, 40));
    EXPECT_EQ(std::get<Point>(l->valueForKeyPath("position")), (Point{25, 40}));
    EXPECT_EQ(std::get<double>(l->valueForKeyPath("position.y")), 40);
    EXPECT_EQ(std::get<double>(l->valueForKeyPath("bounds.size.width")), 30);
    EXPECT_FALSE(hasValue(l->valueForKeyPath("nonsense")));
    EXPECT_TRUE(l->setValueForKeyPath("position.x", 5.0));
    EXPECT_EQ(l->position(), (Point{5, 40}));
    EXPECT_TRUE(l->setValueForKeyPath("bounds.size", Size{8, 9}));
    EXPECT_EQ(l->bounds(), Rect(0, 0, 8, 9));
    EXPECT_FALSE(l->setValueForKeyPath("opacity", Point{1, 2})) << "a value of the wrong kind is refused";
    EXPECT_TRUE(l->setValueForKeyPath("transform.rotation.z", kLayerPi / 3));
    EXPECT_NEAR(std::get<double>(l->valueForKeyPath("transform.rotation.z")), kLayerPi / 3, 1e-9);
    EXPECT_TRUE(l->setValueForKeyPath("transform.scale", 2.0));
    EXPECT_NEAR(std::get<double>(l->valueForKeyPath("transform.scale.x")), 2, 1e-9);
    EXPECT_NEAR(std::get<double>(l->valueForKeyPath("transform.rotation.z")), kLayerPi / 3, 1e-9)
        << "setting the scale keeps the rotation";
    Point p = l->transform().apply(Point{1, 0});
    EXPECT_NEAR(p.x, 2 * std::cos(kLayerPi / 3), 1e-9);
    EXPECT_NEAR(p.y, 2 * std::sin(kLayerPi / 3), 1e-9);
}

TEST(LayerRenderer, DrawsBackgroundsCornersBordersAndClips) {
    auto root = layer({0, 0, 100, 100}, Color(1, 1, 1));
    auto box = layer({10, 10, 60, 60}, Color(1, 0, 0));
    box->setCornerRadius(20);
    box->setBorderWidth(4);
    box->setBorderColor(Color(0, 0, 1));
    box->setMasksToBounds(true);
    auto inner = layer({40, 40, 60, 60}, Color(0, 1, 0)); // reaches past the box: clipped
    box->addSublayer(inner);
    root->addSublayer(box);
    auto bm = render(*root, 100, 100);
    EXPECT_EQ(bm->pixel(30, 30), kLayerRed);
    EXPECT_EQ(bm->pixel(11, 11), (Pixel{255, 255, 255, 255})) << "the round corner leaves the background";
    EXPECT_EQ(bm->pixel(40, 11), kLayerBlue) << "the border runs along the edge";
    EXPECT_EQ(bm->pixel(60, 60), kLayerGreen);
    EXPECT_EQ(bm->pixel(80, 60), (Pixel{255, 255, 255, 255})) << "the sublayer is clipped to the box";
    box->setMasksToBounds(false);
    bm = render(*root, 100, 100);
    EXPECT_EQ(bm->pixel(80, 60), kLayerGreen);
    box->setHidden(true);
    bm = render(*root, 100, 100);
    EXPECT_EQ(bm->pixel(30, 30), (Pixel{255, 255, 255, 255}))
        << "a hidden layer and its sublayers are not drawn";
}

TEST(LayerRenderer, ShadowsOpacityMasksAndContents) {
    auto root = layer({0, 0, 100, 100}, Color(1, 1, 1));
    auto card = layer({20, 20, 40, 40}, Color(1, 0, 0));
    card->setShadowOpacity(1);
    card->setShadowOffset({10, 10});
    card->setShadowRadius(0);
    root->addSublayer(card);
    auto bm = render(*root, 100, 100);
    EXPECT_TRUE(close(bm->pixel(65, 65), Pixel{0, 0, 0, 255})) << "a hard shadow below and to the right";
    EXPECT_EQ(bm->pixel(15, 15), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(bm->pixel(40, 40), kLayerRed);
    card->setShadowPath(Path::rect(Rect(0, 0, 10, 10))); // a small shadow from the path alone
    bm = render(*root, 100, 100);
    EXPECT_TRUE(close(bm->pixel(35, 35), kLayerRed));
    EXPECT_EQ(bm->pixel(65, 65), (Pixel{255, 255, 255, 255}));
    card->setShadowOpacity(0);

    card->setOpacity(0.5);
    bm = render(*root, 100, 100);
    EXPECT_TRUE(close(bm->pixel(40, 40), Pixel{255, 128, 128, 255}));
    card->setOpacity(1);

    auto mask = layer({0, 0, 20, 40}, Color(0, 0, 0)); // keeps the left half
    card->setMask(mask);
    bm = render(*root, 100, 100);
    EXPECT_EQ(bm->pixel(25, 40), kLayerRed);
    EXPECT_EQ(bm->pixel(50, 40), (Pixel{255, 255, 255, 255}));
    card->setMask(nullptr);

    auto pictureContext = Context::makeImage(Size{2, 1}, false, 1);
    pictureContext->setFillColor(Color(0, 0, 1));
    pictureContext->fillRect(Rect(0, 0, 1, 1));
    pictureContext->setFillColor(Color(0, 1, 0));
    pictureContext->fillRect(Rect(1, 0, 1, 1));
    card->setContents(pictureContext->makeImage());
    card->setContentsGravity(ContentsGravity::Resize);
    bm = render(*root, 100, 100);
    EXPECT_EQ(bm->pixel(22, 40), kLayerBlue);
    EXPECT_EQ(bm->pixel(58, 40), kLayerGreen);
    card->setContentsGravity(ContentsGravity::TopLeft);
    bm = render(*root, 100, 100);
    EXPECT_EQ(bm->pixel(20, 20), kLayerBlue) << "at its natural size in the top left corner";
    EXPECT_EQ(bm->pixel(21, 20), kLayerGreen);
    EXPECT_EQ(bm->pixel(30, 30), kLayerRed);
}

// A shadow kept from an earlier frame never outlives what it was cast from: after a change of any
// of its inputs the picture is the one drawn with nothing kept, and it is not the one before.
TEST(LayerRenderer, KeptShadowsFollowEveryChange) {
    // A card that casts by what it draws: a picture filling part of it and a sublayer.
    auto picture = [](const Rect& filled) {
        auto c = Context::makeImage(Size{40, 40}, false, 1);
        c->setFillColor(Color(1, 0, 0));
        c->fillRect(filled);
        return c->makeImage();
    };
    auto scene = [&](bool byPath) {
        auto root = layer({0, 0, 100, 100}, Color(1, 1, 1));
        auto card = layer({20, 20, 40, 40});
        card->setContents(picture(Rect(0, 0, 20, 40)));
        card->setContentsGravity(ContentsGravity::Resize);
        card->addSublayer(layer({26, 4, 8, 8}, Color(0, 1, 0)));
        card->setShadowOpacity(0.8);
        card->setShadowRadius(3);
        card->setShadowOffset({6, 6});
        if (byPath) card->setShadowPath(Path::roundedRect(Rect(0, 0, 40, 40), 8));
        root->addSublayer(card);
        return std::pair{root, card};
    };
    struct Case {
        const char* what;
        bool byPath;
        std::function<void(Layer& card, double& scale)> change;
    };
    const Case cases[] = {
        {"radius", false, [](Layer& c, double&) { c.setShadowRadius(6); }},
        {"offset", false, [](Layer& c, double&) { c.setShadowOffset({-5, 7}); }},
        {"colour", false, [](Layer& c, double&) { c.setShadowColor(Color(0, 0, 1)); }},
        {"opacity", false, [](Layer& c, double&) { c.setShadowOpacity(0.3); }},
        {"contents", false, [&](Layer& c, double&) { c.setContents(picture(Rect(0, 0, 40, 15))); }},
        {"background", false, [](Layer& c, double&) { c.setBackgroundColor(Color(0, 0, 1, 0.5)); }},
        {"a sublayer moved", false, [](Layer& c, double&) { c.sublayers()[0]->setPosition({8, 30}); }},
        {"a sublayer hidden", false, [](Layer& c, double&) { c.sublayers()[0]->setHidden(true); }},
        {"size", false, [](Layer& c, double&) { c.setBounds(Rect(0, 0, 30, 50)); }},
        {"scale", false, [](Layer&, double& scale) { scale = 2; }},
        {"path", true, [](Layer& c, double&) { c.setShadowPath(Path::ellipse(Rect(0, 0, 40, 40))); }},
        {"radius under a path", true, [](Layer& c, double&) { c.setShadowRadius(1); }},
        {"scale under a path", true, [](Layer&, double& scale) { scale = 2; }},
        {"colour under a path", true, [](Layer& c, double&) { c.setShadowColor(Color(1, 0, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetKeptBlurs();
        auto [root, card] = scene(c.byPath);
        double scale = 1;
        const auto before = render(*root, 100, 100, scale)->bytes();
        const std::uint64_t hits = keptBlurHits();
        EXPECT_EQ(render(*root, 100, 100, scale)->bytes(), before);
        EXPECT_EQ(keptBlurHits(), hits + 1) << "an unchanged shadow is not blurred again";
        c.change(*card, scale);
        const auto after = render(*root, 100, 100, scale)->bytes();
        EXPECT_NE(after, before);
        forgetKeptBlurs();
        EXPECT_EQ(after, render(*root, 100, 100, scale)->bytes()) << "drawn as if nothing were kept";
    }
}

// A see-through layer whose look is an opaque picture over its background shows both at its
// opacity over what lies behind: the picture where it is placed, the background around it (bars
// of a fitted picture), upright or turned, fitted or filling.
TEST(LayerRenderer, FadingPictureShowsPictureAndBackgroundAtItsOpacity) {
    auto red = Context::makeImage(Size{128, 64}, true, 1);
    red->setFillColor(Color(1, 0, 0));
    red->fillRect(Rect(0, 0, 128, 64));
    const Image::Ptr picture = red->makeImage();
    const Pixel redOverWhite{255, 128, 128, 255}, blueOverWhite{128, 128, 255, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* what;
        ContentsGravity gravity;
        Transform3D transform;
        Pixel bar; // 2 points inside the top edge, where a fitted picture leaves a bar
    } cases[] = {
        {"fitted", ContentsGravity::ResizeAspect, {}, blueOverWhite},
        {"filling", ContentsGravity::ResizeAspectFill, {}, redOverWhite},
        {"fitted and turned a little", ContentsGravity::ResizeAspect, Transform3D::makeRotation(0.02, 0, 0, 1),
         blueOverWhite},
    };
    for (const Case& c : cases) {
        auto root = layer({0, 0, 100, 100}, Color(1, 1, 1));
        auto card = layer({20, 20, 60, 40}, Color(0, 0, 1)); // a 2:1 picture fitted leaves 5-point bars
        card->setContents(picture);
        card->setContentsGravity(c.gravity);
        card->setTransform(c.transform);
        card->setMasksToBounds(true);
        card->setOpacity(0.5);
        root->addSublayer(card);
        auto bm = render(*root, 100, 100);
        EXPECT_TRUE(close(bm->pixel(50, 40), redOverWhite, 4)) << c.what;
        EXPECT_TRUE(close(bm->pixel(50, 22), c.bar, 4)) << c.what;
        EXPECT_EQ(bm->pixel(10, 10), white) << c.what;
        EXPECT_EQ(bm->pixel(90, 90), white) << c.what;
    }
}

TEST(LayerRenderer, GradientAndShapeLayers) {
    auto root = layer({0, 0, 100, 100}, Color(1, 1, 1));
    auto g = GradientLayer::make();
    g->setFrame(Rect(0, 0, 100, 50));
    g->setColors({Color(1, 0, 0), Color(0, 0, 1)});
    root->addSublayer(g);
    auto s = ShapeLayer::make();
    s->setFrame(Rect(0, 50, 100, 50));
    s->setPath(Path::ellipse(Rect(25, 0, 50, 50)));
    s->setFillColor(Color(0, 1, 0));
    root->addSublayer(s);
    auto bm = render(*root, 100, 100);
    EXPECT_GT(bm->pixel(50, 2).r, 240);
    EXPECT_GT(bm->pixel(50, 47).b, 240);
    Pixel mid = bm->pixel(50, 25);
    EXPECT_NEAR(mid.r, 128, 12);
    EXPECT_NEAR(mid.b, 128, 12);
    EXPECT_EQ(bm->pixel(50, 75), kLayerGreen);
    EXPECT_EQ(bm->pixel(27, 52), (Pixel{255, 255, 255, 255})) << "outside the ellipse";
}

TEST(LayerRenderer, PerspectiveDoubleSidedAndTransformLayers) {
    auto root = layer({0, 0, 200, 100}, Color(1, 1, 1));
    auto face = layer({50, 0, 100, 100}, Color(1, 0, 0));
    root->addSublayer(face);
    Transform3D persp;
    persp.m34 = -1.0 / 200;
    // Turned a little about the vertical axis with perspective: the right edge comes nearer and
    // grows, the left edge goes away and shrinks.
    face->setTransform(Transform3D::makeRotation(kLayerPi / 5, 0, 1, 0).concat(persp));
    auto bm = render(*root, 200, 100);
    auto columnHeight = [&](int x) {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            n += bm->pixel(x, y).g < 100 && bm->pixel(x, y).r > 200;
        return n;
    };
    int left = 0, right = 199;
    while (left < 200 && columnHeight(left) == 0)
        ++left;
    while (right >= 0 && columnHeight(right) == 0)
        --right;
    ASSERT_LT(left, right);
    EXPECT_GT(std::abs(columnHeight(left + 2) - columnHeight(right - 2)), 10) << "the far edge is shorter";
    EXPECT_LT(right - left, 100) << "the turned face is narrower";

    face->setTransform(Transform3D::makeRotation(kLayerPi, 0, 1, 0)); // seen from behind
    face->setDoubleSided(false);
    bm = render(*root, 200, 100);
    EXPECT_EQ(bm->pixel(100, 50), (Pixel{255, 255, 255, 255})) << "a back face that is not double-sided";
    face->setDoubleSided(true);
    bm = render(*root, 200, 100);
    EXPECT_EQ(bm->pixel(100, 50), kLayerRed);
    face->removeFromSuperlayer();

    // A card of two faces in a transform layer: turning the card shows the back.
    auto card = TransformLayer::make();
    card->setFrame(Rect(50, 0, 100, 100));
    auto front = layer({0, 0, 100, 100}, Color(1, 0, 0));
    auto back = layer({0, 0, 100, 100}, Color(0, 0, 1));
    front->setDoubleSided(false);
    back->setDoubleSided(false);
    back->setTransform(Transform3D::makeRotation(kLayerPi, 0, 1, 0));
    card->addSublayer(front);
    card->addSublayer(back);
    root->addSublayer(card);
    bm = render(*root, 200, 100);
    EXPECT_EQ(bm->pixel(100, 50), kLayerRed);
    card->setTransform(Transform3D::makeRotation(kLayerPi, 0, 1, 0));
    bm = render(*root, 200, 100);
    EXPECT_EQ(bm->pixel(100, 50), kLayerBlue);
}

TEST(LayerRenderer, DrawsLayersThatDrawAndRendersModelValuesInTheirOwnSpace) {
    struct Drawer : LayerDelegate {
        int draws = 0;
        bool drawLayer(Layer&, Context& c) override {
            ++draws;
            c.setFillColor(Color(0, 0, 1));
            c.fillRect(Rect(0, 0, 5, 5));
            return true;
        }
    } drawer;
    auto l = layer({30, 30, 10, 10}, Color(1, 0, 0));
    l->setDelegate(&drawer);
    l->setNeedsDisplay();
    auto c = Context::makeImage(Size{10, 10}, false, 2);
    l->renderInContext(*c); // in the layer's own space: its position does not matter
    auto bm = c->makeBitmap();
    EXPECT_EQ(bm->pixel(2, 2), kLayerBlue);
    EXPECT_EQ(bm->pixel(15, 15), kLayerRed);
    EXPECT_EQ(drawer.draws, 1);
    ASSERT_TRUE(l->contents());
    EXPECT_EQ(l->contents()->pixelWidth(), 10) << "drawn at the layer's contents scale (1)";
    l->renderInContext(*c);
    EXPECT_EQ(drawer.draws, 1) << "the picture is kept until setNeedsDisplay";
    l->setNeedsDisplay();
    l->renderInContext(*c);
    EXPECT_EQ(drawer.draws, 2);
    l->setDelegate(nullptr);
}

namespace {

// A layer with an animatable property of its own that its drawing depends on.
class ProgressLayer : public Layer {
public:
    ProgressLayer() = default;
    double progress = 0;
    bool needsDisplayForKey(std::string_view key) const override { return key == "progress"; }
    AnimationValue valueForKeyPath(std::string_view key) const override {
        return key == "progress" ? AnimationValue(progress) : Layer::valueForKeyPath(key);
    }
    bool setValueForKeyPath(std::string_view key, const AnimationValue& v) override {
        if (key != "progress") return Layer::setValueForKeyPath(key, v);
        progress = std::get<double>(v);
        return true;
    }
    void drawInContext(Context& c) override {
        c.setFillColor(Color(1, 0, 0));
        c.fillRect(Rect(0, 0, bounds().width() * progress, bounds().height()));
    }

protected:
    ProgressLayer(const ProgressLayer&) = default;
    Ptr makeCopy() const override { return Ptr(new ProgressLayer(*this)); }
};

} // namespace

TEST(LayerRenderer, ACustomPropertyThatTheDrawingDependsOnIsDrawnAsItMoves) {
    testsupport::ManualClock clock;
    auto layer = std::make_shared<ProgressLayer>();
    layer->setFrame(Rect(0, 0, 100, 10));
    layer->progress = 1;
    layer->setNeedsDisplay();
    auto grow = BasicAnimation::make("progress");
    grow->setFromValue(0.0);
    grow->setToValue(1.0);
    grow->setDuration(1);
    grow->setTimingFunction(MediaTimingFunction::named(MediaTimingFunction::Name::Linear));
    layer->addAnimation(grow, "progress");
    clock.advance(0.5);
    auto shown = [&] {
        auto c = Context::makeImage(Size{100, 10}, false, 1);
        LayerRenderer(*c, true).renderLayer(*layer);
        return c->makeBitmap();
    };
    auto bm = shown();
    EXPECT_EQ(bm->pixel(40, 5), kLayerRed);
    EXPECT_EQ(bm->pixel(60, 5), kLayerClear) << "half drawn at half time";
    clock.advance(0.5);
    bm = shown();
    EXPECT_EQ(bm->pixel(90, 5), kLayerRed) << "the model's own drawing once the animation is over";
}

// An opaque, square, upright sublayer as large as the drawing hides what lies under it, which is
// then not drawn at all; a cover that lets anything through (see-through, rounded, turned, short
// of the edge) must leave it drawn.
TEST(LayerRenderer, OnlyAWholeOpaqueCoverHidesWhatLiesUnderIt) {
    struct Case {
        const char* name;
        std::function<void(Layer&)> setUp;
        Point probe;
        bool coverShows; // the probe shows the cover's blue alone
    } cases[] = {
        {"opaque", [](Layer&) {}, {50, 50}, true},
        {"opaque, at a corner", [](Layer&) {}, {0.5, 0.5}, true},
        {"see-through colour", [](Layer& l) { l.setBackgroundColor(Color(0, 0, 1, 0.5)); }, {50, 50}, false},
        {"half opacity", [](Layer& l) { l.setOpacity(0.5); }, {50, 50}, false},
        {"rounded", [](Layer& l) { l.setCornerRadius(30); }, {1.5, 1.5}, false},
        {"turned",
         [](Layer& l) { l.setTransform(Transform3D::makeRotation(0.05, 0, 0, 1)); },
         {0.5, 0.5},
         false},
        {"short of the edge", [](Layer& l) { l.setFrame({0, 0, 100, 99}); }, {50, 99.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = layer({0, 0, 100, 100}, Color(1, 0, 0));
        root->addSublayer(layer({0, 0, 100, 100}, Color(0, 1, 0)));
        auto cover = layer({0, 0, 100, 100}, Color(0, 0, 1));
        c.setUp(*cover);
        root->addSublayer(cover);
        const Pixel p = render(*root, 100, 100)->pixel(int(c.probe.x), int(c.probe.y));
        if (c.coverShows)
            EXPECT_EQ(p, kLayerBlue);
        else
            EXPECT_NE(p, kLayerBlue);
    }
}
