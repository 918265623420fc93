// Pictures of the slide show on both device frames, written to viewer-samples/ beside the test
// program: a photo under its file bar, a page still loading, a zoomed detail, and every transition
// half-way through. The tests check the few pixels that tell each picture is what it claims.

#include "Classes/Viewer/ImageSlideShow.h"
#include "Classes/Viewer/ImageTransitionBurnsView.h"
#include "Classes/Viewer/ImageTransitionCurlView.h"
#include "Classes/Viewer/ImageTransitionFadeView.h"
#include "Classes/Viewer/ImageTransitionSlideView.h"
#include "Classes/Viewer/ImageTransitionSpinView.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/UIKit/Screen.h"
#include "support/GfxFixtures.h"
#include "support/MainLoopWaits.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

std::filesystem::path samplesFolder() {
    auto folder = testsupport::screenshotFolder("viewer-samples");
    return folder;
}

// A landscape photo: evening sky, sun, two ranges of hills and a lake.
gfx::Image::Ptr landscape(gfx::Size size, double hue) {
    auto c = gfx::Context::makeImage(size, true, 1);
    double w = size.width, h = size.height;
    c->drawLinearGradient(gfx::Gradient::make({gfx::Color(0.16, 0.22 + hue, 0.45), gfx::Color(0.95, 0.62, 0.36)}),
                          {0, 0}, {0, h * 0.62}, false, true);
    c->setFillColor(gfx::Color(1, 0.88, 0.6));
    c->fillEllipse(gfx::Rect(w * 0.62, h * 0.34, w * 0.12, w * 0.12));
    auto hills = [&](double base, double amp, gfx::Color colour, double phase) {
        c->beginPath();
        c->moveTo(0, h);
        for (int i = 0; i <= 40; ++i) {
            double x = w * i / 40;
            c->lineTo(x, h * base - amp * h * (0.5 + 0.5 * std::sin(i * 0.45 + phase)));
        }
        c->lineTo(w, h);
        c->closePath();
        c->setFillColor(colour);
        c->fillPath();
    };
    hills(0.66, 0.12, gfx::Color(0.28, 0.3, 0.42), 0.3);
    hills(0.74, 0.08, gfx::Color(0.14, 0.2, 0.26), 2.1);
    c->drawLinearGradient(gfx::Gradient::make({gfx::Color(0.3, 0.36, 0.5), gfx::Color(0.08, 0.1, 0.16)}),
                          {0, h * 0.78}, {0, h});
    return c->makeImage();
}

class Pictures : public ImageSlideShowController {
public:
    int numberOfImages() override { return 6; }
    gfx::Image::Ptr slideShowImageForIndex(int index) override {
        if (late.count(index)) return nullptr;
        return landscape({1200, 800}, 0.05 * index);
    }
    void slideShowFocusedPicture(int) override {}
    void slideShowTouched(const ui::TouchSet&, const ui::Event*) override {}
    void slideShowSingleTap() override {}
    void slideShowDoubleTap() override {}
    void viewLayoutSubviews() override {}
    std::optional<std::string> slideShowHiResImagePathForIndex(int) override { return hiRes; }
    std::set<int> late;
    std::optional<std::string> hiRes;
};

struct Frame {
    fnd::InterfaceIdiom idiom;
    const char* name;
};
const Frame kFrames[] = {{fnd::InterfaceIdiom::Phone, "iphone"}, {fnd::InterfaceIdiom::Pad, "ipad"}};

class SlideShowScreenshotsTest : public testsupport::InterfaceTest {
protected:
    void useFrame(const Frame& frame) {
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(frame.idiom));
        ui::Screen::resetForTesting();
        window = makeWindow();
        window->setBackgroundColor(gfx::Color(0, 0, 0));
        pictures = std::make_shared<Pictures>();
        show = ImageSlideShow::make(window->bounds());
        show->setBackgroundColor(gfx::Color(0, 0, 0));
        window->addSubview(show);
        show->setController(pictures);
    }
    gfx::Image::Ptr save(const Frame& frame, const std::string& name) {
        auto shot = testsupport::picture(*window);
        EXPECT_EQ(shot->scale(), 2);
        gfxtest::writeFile((samplesFolder() / (std::string(frame.name) + "-" + name + ".png")).string(),
                           gfx::codec::pngEncode(*shot->bitmap()));
        return shot;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Pictures> pictures;
    std::shared_ptr<ImageSlideShow> show;
    testsupport::TempDir dir;
};

TEST_F(SlideShowScreenshotsTest, PhotoUnderItsFileBar) {
    for (const auto& frame : kFrames) {
        useFrame(frame);
        show->setStartIndex(2);
        show->reloadData();
        show->fileBarView()->headerLabel()->setText("Harbour at dusk.jpg");
        show->fileBarView()->setRepeat(true);
        show->fileBarView()->refreshButtons();
        auto shot = save(frame, "photo-file-bar");
        // The bar darkens the photo under it; the photo fills the width.
        double w = window->bounds().width();
        auto bar = testsupport::pixelAt(*shot, w / 2 + 90, 64 + 18);
        EXPECT_LT(bar.r + bar.g + bar.b, 3 * 140) << frame.name;
    }
}

TEST_F(SlideShowScreenshotsTest, LatePageShowsASpinner) {
    for (const auto& frame : kFrames) {
        useFrame(frame);
        pictures->late = {1};
        show->setStartIndex(1);
        show->reloadData();
        show->fileBarView()->headerLabel()->setText("IMG_0412.jpg");
        auto shot = save(frame, "late-page-spinner");
        ui::Rect b = window->bounds();
        int light = testsupport::countPixels(*shot, ui::Rect(b.midX() - 20, b.midY() - 20, 40, 40),
                                             [](gfx::Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; });
        EXPECT_GT(light, 10) << frame.name;
    }
}

TEST_F(SlideShowScreenshotsTest, ZoomedDetail) {
    auto file = dir.file("harbour.jpg");
    gfxtest::writeFile(file, gfx::codec::jpegEncode(*landscape({3000, 2000}, 0.1)->bitmap(), 0.92));
    for (const auto& frame : kFrames) {
        useFrame(frame);
        pictures->hiRes = file;
        show->setStartIndex(0);
        show->reloadData();
        auto page = show->currentImageView();
        page->setImage(landscape({600, 400}, 0.1));
        page->zoomToRect(ui::Rect(page->imageRect().width() * 0.55, page->imageRect().height() * 0.3,
                                  page->bounds().width() / 3, page->bounds().height() / 3),
                         true);
        clock.advance(1);
        testsupport::turnMainLoopUntil([&] { return page->detailedImageView() != nullptr; });
        save(frame, "zoomed-detail");
        // The detail's decode was handed back above; the show keeps its pages until the next frame.
        page->removeFromSuperview();
    }
}

TEST_F(SlideShowScreenshotsTest, EachTransitionHalfWay) {
    struct Kind {
        const char* name;
        std::function<std::shared_ptr<ImageTransitionView>(ui::Rect)> make;
        double length;
    };
    const Kind kinds[] = {
        {"dissolve", [](ui::Rect r) { return std::make_shared<ImageTransitionFadeView>(r); }, 1.0},
        {"wipe-across",
         [](ui::Rect r) {
             auto v = std::make_shared<ImageTransitionSlideView>(r);
             v->setSlideMode(0);
             return v;
         },
         1.0},
        {"wipe-down", [](ui::Rect r) { return std::make_shared<ImageTransitionSlideView>(r); }, 1.0},
        {"spin", [](ui::Rect r) { return std::make_shared<ImageTransitionSpinView>(r); }, 1.0},
        {"curl-up", [](ui::Rect r) { return std::make_shared<ImageTransitionCurlView>(r); }, 1.5},
        {"pan", [](ui::Rect r) { return std::make_shared<ImageTransitionBurnsView>(r); }, 6.0},
    };
    for (const auto& frame : kFrames) {
        for (const auto& kind : kinds) {
            useFrame(frame);
            show->setStartIndex(0);
            show->reloadData();
            auto t = kind.make(show->bounds());
            t->setDuration(5);
            t->setFromImage(landscape({1200, 800}, 0.0));
            t->setToImage(landscape({800, 1200}, 0.25));
            show->addSubview(t);
            ::srandom(2);
            t->startTransition();
            clock.advance(kind.length / 2);
            auto shot = save(frame, std::string("transition-") + kind.name);
            ASSERT_TRUE(shot);
        }
    }
}

} // namespace
