#include "Platform/UIKit/View.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ui;
using gfx::AffineTransform;

namespace {

constexpr double kPi = std::numbers::pi;

bool viewNear(Point a, Point b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}
bool viewNear(const Rect& a, const Rect& b) {
    return viewNear(a.origin, b.origin) && std::abs(a.width() - b.width()) < 1e-9 &&
           std::abs(a.height() - b.height()) < 1e-9;
}

View::Ptr view(Rect frame) {
    return std::make_shared<View>(frame);
}

// Records the calls a view receives, in one shared log.
class ViewProbe : public View {
public:
    ViewProbe(std::vector<std::string>* log, std::string name, Rect frame = {})
        : View(frame), log_(log), name_(name) {}

    std::function<void(ViewProbe&)> onLayout;
    bool inside = true;     // pointInside answers within the bounds only when true
    bool canBecome = false; // first responder

    bool pointInside(Point p, const Event* e) const override {
        return inside ? View::pointInside(p, e) : false;
    }
    bool canBecomeFirstResponder() const override { return canBecome; }
    Size sizeThatFits(Size) const override { return {42, 17}; }

protected:
    void layoutSubviews() override {
        log_->push_back(name_ + " layout");
        if (onLayout) onLayout(*this);
    }
    void willMoveToSuperview(const Ptr& s) override {
        log_->push_back(name_ + (s ? " willMoveToSuperview" : " willMoveToSuperview(nil)"));
    }
    void didMoveToSuperview() override { log_->push_back(name_ + " didMoveToSuperview"); }
    void willMoveToWindow(const std::shared_ptr<Window>& w) override {
        log_->push_back(name_ + (w ? " willMoveToWindow" : " willMoveToWindow(nil)"));
    }
    void didMoveToWindow() override { log_->push_back(name_ + " didMoveToWindow"); }
    void didAddSubview(const Ptr&) override { log_->push_back(name_ + " didAddSubview"); }
    void willRemoveSubview(const Ptr&) override { log_->push_back(name_ + " willRemoveSubview"); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

class Drawing : public View {
public:
    using View::View;
    int draws = 0;

protected:
    void drawRect(gfx::Context& c, const Rect&) override {
        ++draws;
        c.setFillColor(gfx::Color(0, 0, 1));
        c.fillRect(Rect(0, 0, 10, 10));
    }
};

// A view with a look of its own but no drawing.
class Backdrop : public View {
public:
    using View::View;
};

} // namespace

using ViewTest = testsupport::InterfaceTest;

TEST_F(ViewTest, FrameBoundsCenterAndTransformAgree) {
    auto v = view({10, 20, 100, 50});
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), Rect(-50, -25, 100, 50));
    v->setBounds(Rect(5, 5, 20, 10));
    EXPECT_EQ(v->frame(), Rect(-10, -5, 20, 10)) << "the bounds' size changes about the centre";
    v->setTransform(AffineTransform::makeScale(2, 3));
    EXPECT_EQ(v->frame(), Rect(-20, -15, 40, 30));
    EXPECT_EQ(v->bounds(), Rect(5, 5, 20, 10)) << "the transform leaves the bounds";
    v->setTransform(AffineTransform::makeRotation(kPi / 2));
    EXPECT_TRUE(viewNear(v->frame(), Rect(-5, -10, 10, 20)));
    v->setTransform({});
    v->setFrame(Rect(1, 2, 3, 4));
    EXPECT_EQ(v->center(), (Point{2.5, 4}));
    EXPECT_EQ(v->bounds(), Rect(5, 5, 3, 4)) << "setting the frame keeps the bounds' origin";
    auto p = std::make_shared<ViewProbe>(nullptr, "p", Rect(3, 4, 10, 10));
    p->sizeToFit();
    EXPECT_EQ(p->frame(), Rect(3, 4, 42, 17));
}

TEST_F(ViewTest, ConversionAndHitTestingFollowTransformsAndOrder) {
    auto window = makeWindow();
    auto a = view({20, 30, 100, 100});
    auto b = view({10, 10, 50, 50});
    auto c = view({70, 0, 30, 30});
    window->addSubview(a);
    a->addSubview(b);
    a->addSubview(c);
    struct Case {
        const char* what;
        const View* from;
        Point p;
        const View* to;
        Point expected;
    } cases[] = {
        {"to the window", b.get(), {0, 0}, nullptr, {30, 40}},
        {"to the window by name", b.get(), {0, 0}, window.get(), {30, 40}},
        {"to a sibling", b.get(), {0, 0}, c.get(), {-60, 10}},
        {"to itself", b.get(), {5, 5}, b.get(), {5, 5}},
    };
    for (const auto& cs : cases)
        EXPECT_TRUE(viewNear(cs.from->convertPointToView(cs.p, cs.to), cs.expected)) << cs.what;
    EXPECT_TRUE(viewNear(c->convertPointFromView({0, 0}, b.get()), {-60, 10}));
    EXPECT_TRUE(viewNear(b->convertRectToView(Rect(0, 0, 10, 10), nullptr), Rect(30, 40, 10, 10)));

    a->setTransform(AffineTransform::makeScale(2, 2)); // about a's centre (70, 80) in the window
    EXPECT_TRUE(viewNear(b->convertPointToView({0, 0}, nullptr), {-10, 0}));
    EXPECT_TRUE(viewNear(b->convertPointFromView({-10, 0}, nullptr), {0, 0}));
    a->setTransform({});

    auto hit = [&](Point p) { return window->hitTest(p, nullptr); };
    EXPECT_EQ(hit({35, 45}), b);
    EXPECT_EQ(hit({95, 35}), c) << "the later subview is on top";
    EXPECT_EQ(hit({25, 100}), a);
    EXPECT_EQ(hit({300, 400}), window);
    b->setUserInteractionEnabled(false);
    EXPECT_EQ(hit({35, 45}), a) << "a view that takes no touches passes them to its superview";
    b->setUserInteractionEnabled(true);
    b->setHidden(true);
    EXPECT_EQ(hit({35, 45}), a);
    b->setHidden(false);
    b->setAlpha(0.005);
    EXPECT_EQ(hit({35, 45}), a) << "an invisible view is not hit";
    b->setAlpha(1);
    // A subview outside its superview's bounds is only reached when the superview says inside.
    auto outside = view({150, 0, 20, 20});
    a->addSubview(outside);
    EXPECT_EQ(hit({175, 35}), window);
    std::vector<std::string> log;
    auto wide = std::make_shared<ViewProbe>(&log, "wide", Rect(0, 0, 10, 10));
    wide->inside = false;
    a->addSubview(wide);
    EXPECT_EQ(hit({25, 35}), a) << "pointInside says no";
}

TEST_F(ViewTest, AutoresizingMasksShareTheChange) {
    struct Case {
        const char* what;
        unsigned mask;
        Rect before; // in a 200 × 100 superview that grows to 300 × 200
        Rect after;
    } cases[] = {
        {"fixed", ViewAutoresizingNone, {10, 10, 50, 20}, {10, 10, 50, 20}},
        {"flexible width keeps both margins",
         ViewAutoresizingFlexibleWidth,
         {10, 10, 150, 20},
         {10, 10, 250, 20}},
        {"flexible left margin keeps to the right",
         ViewAutoresizingFlexibleLeftMargin,
         {10, 10, 50, 20},
         {110, 10, 50, 20}},
        {"both margins share in proportion",
         ViewAutoresizingFlexibleLeftMargin | ViewAutoresizingFlexibleRightMargin,
         {50, 10, 50, 20},
         {83.333333333333, 10, 50, 20}},
        {"width and height",
         ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight,
         {0, 0, 200, 100},
         {0, 0, 300, 200}},
        {"top margin", ViewAutoresizingFlexibleTopMargin, {10, 60, 50, 40}, {10, 160, 50, 40}},
        {"height and bottom",
         ViewAutoresizingFlexibleHeight | ViewAutoresizingFlexibleBottomMargin,
         {0, 20, 10, 40},
         {0, 20, 10, 90}},
    };
    for (const auto& c : cases) {
        auto parent = view({0, 0, 200, 100});
        auto child = view(c.before);
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame(Rect(0, 0, 300, 200));
        Rect f = child->frame();
        EXPECT_NEAR(f.x(), c.after.x(), 1e-6) << c.what;
        EXPECT_NEAR(f.y(), c.after.y(), 1e-6) << c.what;
        EXPECT_NEAR(f.width(), c.after.width(), 1e-6) << c.what;
        EXPECT_NEAR(f.height(), c.after.height(), 1e-6) << c.what;
    }
    auto parent = view({0, 0, 200, 100});
    auto child = view({10, 10, 180, 80});
    child->setAutoresizingMask(ViewAutoresizingFlexibleWidth);
    parent->addSubview(child);
    parent->setAutoresizesSubviews(false);
    parent->setFrame(Rect(0, 0, 400, 100));
    EXPECT_EQ(child->frame().width(), 180) << "switched off";
    parent->setAutoresizesSubviews(true);
    parent->setFrame(Rect(0, 0, 100, 100));
    EXPECT_EQ(child->frame().width(), 0) << "never below zero";
}

TEST_F(ViewTest, LayoutPassRunsParentsFirstAndOnlyWhereMarked) {
    std::vector<std::string> log;
    auto window = makeWindow();
    auto parent = std::make_shared<ViewProbe>(&log, "parent", Rect(0, 0, 100, 100));
    auto child = std::make_shared<ViewProbe>(&log, "child", Rect(0, 0, 50, 50));
    parent->addSubview(child);
    window->addSubview(parent);
    parent->onLayout = [&](ViewProbe&) { child->setFrame(Rect(0, 0, 60, 60)); };
    window->layoutIfNeeded();
    std::vector<std::string> layouts;
    for (auto& l : log)
        if (l.find("layout") != std::string::npos) layouts.push_back(l);
    EXPECT_EQ(layouts, (std::vector<std::string>{"parent layout", "child layout"}));
    log.clear();
    window->layoutIfNeeded();
    EXPECT_TRUE(log.empty()) << "nothing marked, nothing laid out";
    child->setNeedsLayout();
    child->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"child layout"}));
    log.clear();
    child->setBounds(Rect(0, 0, 61, 61)); // a new size marks the view
    window->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"child layout"}));
}

TEST_F(ViewTest, MovesAnnounceSuperviewAndWindowChangesInOrder) {
    std::vector<std::string> log;
    auto window = makeWindow();
    auto holder = std::make_shared<ViewProbe>(&log, "holder");
    auto leaf = std::make_shared<ViewProbe>(&log, "leaf");
    holder->addSubview(leaf);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf willMoveToSuperview", "leaf didMoveToSuperview",
                                             "holder didAddSubview"}));
    log.clear();
    window->addSubview(holder);
    EXPECT_EQ(log, (std::vector<std::string>{"holder willMoveToSuperview", "holder willMoveToWindow",
                                             "leaf willMoveToWindow", "holder didMoveToWindow",
                                             "leaf didMoveToWindow", "holder didMoveToSuperview"}));
    EXPECT_EQ(leaf->window(), window);
    log.clear();
    holder->removeFromSuperview();
    EXPECT_EQ(log,
              (std::vector<std::string>{"holder willMoveToSuperview(nil)", "holder willMoveToWindow(nil)",
                                        "leaf willMoveToWindow(nil)", "holder didMoveToWindow",
                                        "leaf didMoveToWindow", "holder didMoveToSuperview"}));
    EXPECT_EQ(leaf->window(), nullptr);
    log.clear();
    leaf->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"holder willRemoveSubview", "leaf willMoveToSuperview(nil)",
                                             "leaf didMoveToSuperview"}));
}

TEST_F(ViewTest, SubviewOrderAndLayerOrderMatch) {
    auto parent = view({0, 0, 10, 10});
    auto a = view({}), b = view({}), c = view({}), d = view({});
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubviewAtIndex(c, 1);
    EXPECT_EQ(parent->subviews(), (std::vector<View::Ptr>{a, c, b}));
    parent->insertSubviewBelowSubview(d, a);
    EXPECT_EQ(parent->subviews(), (std::vector<View::Ptr>{d, a, c, b}));
    parent->bringSubviewToFront(d);
    EXPECT_EQ(parent->subviews(), (std::vector<View::Ptr>{a, c, b, d}));
    parent->sendSubviewToBack(b);
    EXPECT_EQ(parent->subviews(), (std::vector<View::Ptr>{b, a, c, d}));
    parent->insertSubviewAboveSubview(b, c);
    EXPECT_EQ(parent->subviews(), (std::vector<View::Ptr>{a, c, b, d}));
    parent->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(parent->subviews(), (std::vector<View::Ptr>{d, c, b, a}));
    std::vector<gfx::Layer::Ptr> layers;
    for (const auto& v : parent->subviews())
        layers.push_back(v->layer());
    EXPECT_EQ(parent->layer()->sublayers(), layers);
    c->setTag(7);
    auto grandchild = view({});
    grandchild->setTag(9);
    b->addSubview(grandchild);
    EXPECT_EQ(parent->viewWithTag(7), c);
    EXPECT_EQ(parent->viewWithTag(9), grandchild);
    EXPECT_EQ(parent->viewWithTag(8), nullptr);
    b->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr) << "a view cannot go inside its own subtree";
}

TEST_F(ViewTest, ViewsDrawOnlyWhenTheyOverrideDrawRectAndWhenMarked) {
    auto window = makeWindow();
    auto drawing = std::make_shared<Drawing>(Rect(0, 0, 20, 20));
    auto plain = view({0, 0, 20, 20});
    window->addSubview(drawing);
    window->addSubview(plain);
    auto context = gfx::Context::makeImage(Size{320, 480}, false, 2);
    window->renderInContext(*context);
    EXPECT_EQ(drawing->draws, 1);
    ASSERT_TRUE(drawing->layer()->contents());
    EXPECT_EQ(drawing->layer()->contents()->pixelWidth(), 40) << "drawn at the screen's scale";
    EXPECT_FALSE(plain->layer()->contents()) << "a view that does not draw keeps no picture";
    window->renderInContext(*context);
    EXPECT_EQ(drawing->draws, 1);
    drawing->setNeedsDisplay();
    window->renderInContext(*context);
    EXPECT_EQ(drawing->draws, 2);
    EXPECT_EQ(context->makeBitmap()->pixel(5, 5), (gfx::Pixel{0, 0, 255, 255}));
}

TEST_F(ViewTest, AKindOfViewFoundNotToDrawIsGivenNoPictureAgain) {
    auto window = makeWindow();
    auto first = std::make_shared<Backdrop>(Rect(0, 0, 20, 20));
    first->setBackgroundColor(gfx::Color(1, 0, 0));
    window->addSubview(first);
    auto context = gfx::Context::makeImage(Size{320, 480}, false, 2);
    window->renderInContext(*context);
    EXPECT_FALSE(first->layer()->contents());

    auto second = std::make_shared<Backdrop>(Rect(20, 0, 20, 20));
    second->setBackgroundColor(gfx::Color(0, 1, 0));
    auto drawing = std::make_shared<Drawing>(Rect(40, 0, 20, 20));
    EXPECT_FALSE(second->layer()->delegate()->mayDrawLayer(*second->layer()));
    EXPECT_TRUE(drawing->layer()->delegate()->mayDrawLayer(*drawing->layer()));
    window->addSubview(second);
    window->addSubview(drawing);
    window->renderInContext(*context);
    EXPECT_FALSE(second->layer()->contents());
    EXPECT_EQ(drawing->draws, 1);
    auto bitmap = context->makeBitmap();
    EXPECT_EQ(bitmap->pixel(50, 10), (gfx::Pixel{0, 255, 0, 255})) << "its background is drawn all the same";
    EXPECT_EQ(bitmap->pixel(90, 10), (gfx::Pixel{0, 0, 255, 255}));
}

TEST_F(ViewTest, FirstResponderIsOneViewInAWindow) {
    std::vector<std::string> log;
    auto window = makeWindow();
    auto a = std::make_shared<ViewProbe>(&log, "a");
    auto b = std::make_shared<ViewProbe>(&log, "b");
    EXPECT_FALSE(a->becomeFirstResponder()) << "not willing";
    a->canBecome = b->canBecome = true;
    EXPECT_FALSE(a->becomeFirstResponder()) << "not in a window";
    window->addSubview(a);
    window->addSubview(b);
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder()) << "the old one resigned";
    b->removeFromSuperview();
    EXPECT_FALSE(b->isFirstResponder()) << "leaving the window resigns";
    EXPECT_EQ(Application::sharedApplication().firstResponder(), nullptr);

    // The chain: a controller's view answers to its controller, the controller to the superview.
    auto controller = std::make_shared<ViewController>();
    window->addSubview(controller->view());
    EXPECT_EQ(controller->view()->nextResponder(), controller);
    EXPECT_EQ(controller->nextResponder(), window);
    EXPECT_EQ(window->nextResponder().get(), &Application::sharedApplication());
}

TEST_F(ViewTest, AWindowConvertsToItselfUnchanged) {
    // The window as both ends of a conversion, by name or as "none": nothing moves, wherever the
    // window lies, however it is turned and wherever its bounds start.
    struct Case {
        const char* what;
        Rect frame;
        double turn;
        Point boundsOrigin;
    } cases[] = {
        {"the screen's window", Rect(0, 0, 320, 480), 0, {0, 0}},
        {"a window away from the corner", Rect(40, 60, 200, 100), 0, {0, 0}},
        {"a turned window", Rect(0, 0, 768, 1024), kPi / 2, {0, 0}},
        {"a window with shifted bounds", Rect(10, 10, 300, 300), 0, {25, -15}},
    };
    const Rect r(5, 7, 30, 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_shared<Window>(c.frame);
        window->makeKeyAndVisible();
        if (c.turn != 0) window->setTransform(AffineTransform::makeRotation(c.turn));
        Rect bounds = window->bounds();
        bounds.origin = c.boundsOrigin;
        window->setBounds(bounds);
        for (const View* to : {static_cast<const View*>(window.get()), static_cast<const View*>(nullptr)}) {
            EXPECT_TRUE(viewNear(window->convertRectToView(r, to), r));
            EXPECT_TRUE(viewNear(window->convertRectFromView(r, to), r));
            EXPECT_TRUE(viewNear(window->convertPointToView(r.origin, to), r.origin));
            EXPECT_TRUE(viewNear(window->convertPointFromView(r.origin, to), r.origin));
        }
        // A subview's rectangle reaches the window the same way by either name.
        auto child = view({12, 14, 40, 30});
        window->addSubview(child);
        const Rect expected(12 + 5, 14 + 7, 30, 20); // frames are in the window's bounds space
        EXPECT_TRUE(viewNear(child->convertRectToView(r, window.get()), expected));
        EXPECT_TRUE(viewNear(child->convertRectToView(r, nullptr), expected));
        EXPECT_TRUE(viewNear(window->convertRectToView(expected, child.get()), r));
        window->setHidden(true);
    }
}
