#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordImageView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordShapeView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordSymbolsView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoTouchView.h"
#include "Classes/Model/Shapes/CircleGestureShape.h"
#include "Classes/Model/Shapes/DotGestureShape.h"
#include "Classes/Model/Shapes/LineGestureShape.h"
#include "Classes/Model/Shapes/TriangleGestureShape.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Window.h"
#include "support/Finger.h"
#include "support/ManualClock.h"
#include "support/Pixels.h"
#include "support/ScopedSandbox.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

struct GestureLog : PhotoTouchViewDelegate {
    std::vector<std::string> events;
    void photoTouchViewDidBeginShapeTracking(PhotoTouchView&) override {
        if (events.empty() || events.back() != "tracking") events.push_back("tracking");
    }
    void photoTouchViewDidRecogniseShape(PhotoTouchView&, const std::shared_ptr<GestureShape>& shape) override {
        events.push_back(std::string(shape->className()));
    }
    void photoTouchViewFailedToRecogniseShape(PhotoTouchView& view) override {
        events.push_back("failed");
        view.drawTouchPointsAsErrorAndClear();
    }
};

// A picture with four coloured quarters, so zoom and offset show.
gfx::Image::Ptr quarters(double w, double h) {
    auto context = gfx::Context::makeImage({w, h}, true, 2);
    const gfx::Color colours[] = {gfx::Color::rgb8(0x2F, 0x6E, 0x9E), gfx::Color::rgb8(0xD9, 0x8C, 0x3B),
                                  gfx::Color::rgb8(0x4E, 0x9A, 0x55), gfx::Color::rgb8(0x8E, 0x4E, 0x9A)};
    for (int i = 0; i < 4; ++i) {
        context->setFillColor(colours[i]);
        context->fillRect({(i % 2) * w / 2, (i / 2) * h / 2, w / 2, h / 2});
    }
    return context->makeImage();
}

class PhotoPasswordViewsTest : public testsupport::InterfaceTest {
protected:
    void SetUp() override {
        Relaymark::resetForTesting();
        window = makeWindow();
        picture = PhotoPasswordImageView::make({10, 40, 300, 300});
        picture->setContentImage(quarters(300, 300));
        window->addSubview(picture);
        picture->touchView()->setDelegate(log);
        window->layoutIfNeeded();
    }
    void TearDown() override { Relaymark::resetForTesting(); }

    testsupport::ScopedSandbox sandbox;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PhotoPasswordImageView> picture;
    std::shared_ptr<GestureLog> log = std::make_shared<GestureLog>();
};

TEST_F(PhotoPasswordViewsTest, GesturesAreRecordedOnlyInGestureMode) {
    testsupport::Finger finger(window);
    finger.tap({60, 90});
    EXPECT_TRUE(log->events.empty()); // adjust mode: the picture takes touches

    picture->setGestureMode(true);
    // The photo and shapes views lie directly beneath the touch view, in its frame.
    const auto& views = picture->subviews();
    ASSERT_GE(views.size(), 3u);
    EXPECT_EQ(views[views.size() - 1], picture->touchView());
    EXPECT_EQ(views[views.size() - 2], picture->touchView()->shapesView());
    EXPECT_EQ(views[views.size() - 3], picture->touchView()->photoView());
    EXPECT_EQ(picture->touchView()->shapesView()->frame(), picture->touchView()->frame());

    finger.tap({60, 90}); // a tap records two equal points: a dot
    EXPECT_EQ(picture->touchView()->currentTouchPoints(), (GestureShape::TouchPoints{{50, 50}, {50, 50}}));
    auto dot = std::dynamic_pointer_cast<DotGestureShape>(picture->touchView()->detectedShape());
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->dotPoint(), (fnd::Point{50, 50}));

    finger.down({40, 240});
    for (int i = 1; i <= 8; ++i) finger.move({40.0 + 25 * i, 240});
    EXPECT_TRUE(picture->touchView()->isTracing());
    finger.up();
    EXPECT_FALSE(picture->touchView()->isTracing());
    EXPECT_EQ(log->events, (std::vector<std::string>{"DotGestureShape", "tracking", "LineGestureShape"}));
}

TEST_F(PhotoPasswordViewsTest, AFailedTraceTurnsRedAndClearsHalfASecondLater) {
    picture->setGestureMode(true);
    testsupport::Finger finger(window);
    finger.down({60, 90});
    finger.move({76, 90});
    finger.up();
    ASSERT_EQ(log->events.back(), "failed");
    auto touchView = picture->touchView();
    EXPECT_EQ(touchView->drawColor(), gfx::Color::rgb(1, 0, 0));
    auto shot = testsupport::picture(*picture);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 58, 50), {255, 0, 0, 255}, 40));
    clock.advance(0.49);
    EXPECT_EQ(touchView->currentTouchPoints().size(), 3u);
    clock.advance(0.02);
    EXPECT_TRUE(touchView->currentTouchPoints().empty());
    EXPECT_EQ(touchView->drawColor(), gfx::Color::whiteColor());

    // A new gesture begun within the half second keeps its points.
    finger.down({60, 90});
    finger.move({76, 90});
    finger.up();
    clock.advance(0.3);
    finger.down({100, 200});
    finger.move({110, 200});
    clock.advance(0.3);
    EXPECT_EQ(touchView->currentTouchPoints().size(), 2u);
    EXPECT_EQ(touchView->drawColor(), gfx::Color::whiteColor());
}

TEST_F(PhotoPasswordViewsTest, ZoomAndOffsetAreRememberedInAdjustModeAndFrozenInGestureMode) {
    backend::Headless headless;
    headless.pinch({160, 190}, 100, 150, 10, 0.3);
    clock.advance(1);
    EXPECT_NEAR(picture->zoom(), 1.5, 0.05);
    headless.drag({160, 190}, {120, 150}, 10, 0.3);
    clock.advance(3);
    const double zoom = picture->zoom();
    const fnd::Point offset = picture->contentOffset();
    EXPECT_GT(offset.x, 0);
    EXPECT_GT(offset.y, 0);

    picture->setNeedsLayout();
    picture->layoutIfNeeded();
    EXPECT_NEAR(picture->zoom(), zoom, 1e-6);
    EXPECT_NEAR(picture->contentOffset().x, offset.x, 1e-6);
    EXPECT_NEAR(picture->contentOffset().y, offset.y, 1e-6);

    picture->setGestureMode(true);
    headless.pinch({160, 190}, 100, 60, 10, 0.3);
    headless.drag({100, 150}, {200, 250}, 10, 0.3);
    clock.advance(3);
    EXPECT_NEAR(picture->zoom(), zoom, 1e-6);
    EXPECT_NEAR(picture->contentOffset().x, offset.x, 1e-6);
    picture->setNeedsLayout();
    picture->layoutIfNeeded();
    EXPECT_NEAR(picture->contentOffset().y, offset.y, 1e-6);

    // The stored values are what a new frame applies.
    picture->setGestureMode(false);
    picture->setZoom(1.8f);
    picture->setContentOffset({40, 30});
    picture->setFrame({0, 0, 160, 160});
    picture->layoutIfNeeded();
    EXPECT_NEAR(picture->zoom(), 1.8, 1e-6);
    EXPECT_EQ(picture->contentOffset(), (fnd::Point{40, 30}));
}

TEST_F(PhotoPasswordViewsTest, SymbolsShowTheKindsDrawnAndCycleForTheNext) {
    auto symbols = std::make_shared<PhotoPasswordSymbolsView>(fnd::Rect{0, 380, 320, 80});
    window->addSubview(symbols);
    window->layoutIfNeeded();
    EXPECT_EQ(symbols->symbolViews()[1]->frame(), (fnd::Rect{107 + 19, 5.5, 69, 69}));

    auto types = [&] {
        std::vector<int> t;
        for (const auto& symbol : symbols->symbolViews()) t.push_back(symbol->type());
        return t;
    };
    symbols->setSymbolState({std::make_shared<CircleGestureShape>(), std::make_shared<LineGestureShape>()});
    EXPECT_EQ(types(), (std::vector<int>{1, 2, 0}));
    std::vector<int> cycle;
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.5);
        cycle.push_back(symbols->symbolViews()[2]->type());
    }
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 3, 4, 1}));
    EXPECT_FALSE(symbols->symbolViews()[0]->isAlternating());

    symbols->setSymbolState({std::make_shared<DotGestureShape>()});
    EXPECT_TRUE(symbols->symbolViews()[1]->isAlternating());
    symbols->setSymbolState({});
    EXPECT_TRUE(symbols->symbolViews()[0]->isAlternating());
    EXPECT_FALSE(symbols->symbolViews()[1]->isAlternating());
    EXPECT_FALSE(symbols->symbolViews()[2]->isAlternating());
    EXPECT_EQ(symbols->symbolViews()[1]->type(), 0);
    EXPECT_EQ(symbols->symbolViews()[1]->imageView()->image(), nullptr);

    symbols->setSymbolState({std::make_shared<DotGestureShape>(), std::make_shared<TriangleGestureShape>(),
                             std::make_shared<CircleGestureShape>()});
    EXPECT_EQ(types(), (std::vector<int>{3, 4, 1}));
    for (const auto& symbol : symbols->symbolViews()) EXPECT_FALSE(symbol->isAlternating());
    EXPECT_TRUE(symbols->symbolViews()[0]->imageView()->image());
}

TEST_F(PhotoPasswordViewsTest, ShapesOverThePictureAndTheShake) {
    picture->addShape(std::make_shared<LineGestureShape>(fnd::Point{40, 150}, fnd::Point{260, 150}), false, std::nullopt);
    picture->addShape(std::make_shared<DotGestureShape>(fnd::Point{150, 60}), true, gfx::Color::rgb(0, 1, 0));
    ASSERT_EQ(picture->gestureShapeViews().size(), 2u);
    EXPECT_EQ(picture->subviews().back(), picture->gestureShapeViews().back());
    EXPECT_EQ(picture->gestureShapeViews()[1]->alpha(), 1); // the model value at once
    clock.advance(0.3);
    auto shot = testsupport::picture(*picture);
    // No colour given: light grey with a black rim.
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 100, 150), {0xcf, 0xcf, 0xcf, 255}, 6));
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 100, 145.5), {0, 0, 0, 255}, 30));

    picture->removeGestureShapesAnimated(true);
    EXPECT_TRUE(picture->gestureShapeViews().empty());
    EXPECT_EQ(picture->subviews().back(), picture->overlayView());

    const gfx::AffineTransform before = picture->transform();
    picture->shake();
    EXPECT_NE(picture->transform(), before);
    clock.advance(0.07 * 8 + 0.1);
    EXPECT_EQ(picture->transform(), before);
}

// The picture with three gestures and the symbols on both frames, as the entry and the set-up
// show them.
TEST_F(PhotoPasswordViewsTest, PictureWithGesturesOnBothFrames) {
    const auto folder = testsupport::screenshotFolder("photo-password");
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        auto screen = makeWindow();
        const bool pad = idiom == fnd::InterfaceIdiom::Pad;
        const double W = screen->bounds().width();
        const double side = pad ? 600 : 300;
        auto backdrop = std::make_shared<ui::View>(screen->bounds());
        backdrop->setBackgroundColor(gfx::Color::rgb8(0x0F, 0x12, 0x15));
        screen->addSubview(backdrop);
        auto view = PhotoPasswordImageView::make({(W - side) / 2, pad ? 120.0 : 40.0, side, side});
        view->setContentImage(quarters(side, side));
        screen->addSubview(view);
        const double k = side / 300;
        view->addShape(std::make_shared<CircleGestureShape>(fnd::Point{90 * k, 90 * k}, 45 * k, 0), false, std::nullopt);
        view->addShape(std::make_shared<LineGestureShape>(fnd::Point{170 * k, 80 * k}, fnd::Point{250 * k, 160 * k}),
                       false, std::nullopt);
        view->addShape(std::make_shared<TriangleGestureShape>(fnd::Point{150 * k, 225 * k}, fnd::Point{150 * k, 190 * k},
                                                              fnd::Point{190 * k, 255 * k}, fnd::Point{110 * k, 255 * k}),
                       false, std::nullopt);
        auto symbols = std::make_shared<PhotoPasswordSymbolsView>(
            fnd::Rect{(W - side) / 2, (pad ? 120.0 : 40.0) + side + 20, side, 80});
        screen->addSubview(symbols);
        symbols->setSymbolState({view->gestureShapeViews()[0]->shape(), view->gestureShapeViews()[1]->shape()});
        clock.advance(0.5);
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((folder / (std::string("picture-") + (pad ? "ipad" : "iphone") + ".png")).string()));
    }
}

} // namespace
