#include "Classes/Viewer/LargeScrollImage.h"
#include "Classes/Viewer/ScrollImage.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/Context.h"
#include "support/Finger.h"
#include "support/GfxFixtures.h"
#include "support/MainLoopWaits.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using testsupport::solidImage;

// Stands in for the slide show: records what the page asks and tells.
class SlideShowRecorder : public ZoomScrollViewDelegate {
public:
    std::optional<std::string> scrollImageViewHiResImagePath(LargeScrollImage&) override {
        ++pathAsks;
        return path;
    }
    void zoomScrollViewExitToLeft() override { exits.push_back("left"); }
    void zoomScrollViewExitToRight() override { exits.push_back("right"); }
    std::optional<std::string> path;
    int pathAsks = 0;
    std::vector<std::string> exits;
};

// A picture whose every pixel tells where it is: red grows to the right, green downwards.
std::shared_ptr<gfx::Bitmap> gradientBitmap(int w, int h) {
    auto bm = gfx::Bitmap::make(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bm->mutableData() + std::size_t(y) * bm->stride());
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000u | std::uint32_t(x * 255 / (w - 1)) << 16 | std::uint32_t(y * 255 / (h - 1)) << 8 | 96u;
    }
    bm->markDirty();
    return bm;
}

class ZoomableImagesTest : public testsupport::InterfaceTest {
protected:
    ZoomableImagesTest() {
        window = makeWindow();
        host = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
        window->addSubview(host);
        recorder = std::make_shared<SlideShowRecorder>();
    }
    ~ZoomableImagesTest() override {
        // Decodes still on their way are handed back before the next test: the pages go first,
        // or the wait would wait for the fixture's own views.
        host->removeFromSuperview();
        host.reset();
        window.reset();
        testsupport::turnMainLoopUntil([] { return LargeScrollImage::currentInstances() == 0; });
    }

    std::shared_ptr<LargeScrollImage> page(gfx::Image::Ptr picture, ui::Rect frame = {0, 0, 320, 480}) {
        auto view = LargeScrollImage::make(frame);
        view->setSlideShowDelegate(recorder);
        host->addSubview(view);
        view->setImage(std::move(picture));
        return view;
    }

    // Zooms with animation as the user's gesture would end, and lets it settle.
    void zoomTo(LargeScrollImage& view, double scale) {
        view.setZoomScale(scale, true);
        clock.advance(1);
    }

    std::string writeJpeg(const std::string& name, int w, int h) {
        auto file = dir.file(name);
        gfxtest::writeFile(file, gfx::codec::jpegEncode(*gradientBitmap(w, h), 0.95));
        return file;
    }

    // As long as it takes: a large decode under the sanitizers on a busy machine takes many seconds.
    bool waitForDecode(LargeScrollImage& view) {
        return testsupport::turnMainLoopUntil([&] { return view.CGImage() != nullptr; });
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<SlideShowRecorder> recorder;
    testsupport::TempDir dir;
};

TEST_F(ZoomableImagesTest, DoubleTapZoomsInAboutTheTapAndBackOut) {
    auto view = page(solidImage({320, 480}, gfx::Color(0.5, 0.5, 0.5)));
    testsupport::Finger finger(window);
    finger.down({80, 120}, 2);
    finger.up();
    clock.advance(1);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 2.0);
    EXPECT_DOUBLE_EQ(view->lastScale(), 2.0);
    EXPECT_TRUE(view->zoomingAnimated());
    // The tapped point stays under the finger: (80, 120) of the picture sits at 160, 240 of the
    // content, and the view shows the quarter around it.
    EXPECT_EQ(view->contentOffset(), (ui::Point{0, 0}));

    finger.down({200, 300}, 2);
    finger.up();
    clock.advance(1);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 1.0);

    // Back out also from below 1.
    view->setLastScale(0.8);
    finger.down({200, 300}, 2);
    finger.up();
    clock.advance(1);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 1.0);
}

TEST_F(ZoomableImagesTest, PullingPastAnEdgeHandsOverOnTheLeftAtNinetyFiveOnly) {
    auto view = page(solidImage({320, 480}, gfx::Color(0.5, 0.5, 0.5)));
    view->setZoomScale(2.0, false);
    ASSERT_DOUBLE_EQ(view->contentSize().width, 640);
    struct Case {
        double offsetX;
        std::vector<std::string> exits;
    };
    // Right: content 640 - offset - owner 320 must fall below -95, that is the offset above 415.
    const Case cases[] = {{-95, {"left"}}, {-94.5, {}}, {415, {}}, {415.5, {"right"}}};
    for (const auto& c : cases) {
        recorder->exits.clear();
        view->setContentOffset({c.offsetX, 0});
        view->scrollViewWillBeginDecelerating(*view);
        EXPECT_EQ(recorder->exits, c.exits) << "offset " << c.offsetX;
    }
    // Not zoomed: no hand-over at all.
    view->setZoomScale(1.0, false);
    recorder->exits.clear();
    view->setContentOffset({-200, 0});
    view->scrollViewWillBeginDecelerating(*view);
    EXPECT_TRUE(recorder->exits.empty());
}

TEST_F(ZoomableImagesTest, HighResolutionPathIsAskedOnceZoomPassesOneSeventyFive) {
    auto view = page(solidImage({320, 480}, gfx::Color(0.5, 0.5, 0.5)));
    zoomTo(*view, 1.75);
    EXPECT_EQ(recorder->pathAsks, 0);
    EXPECT_FALSE(view->fetchedHiRes());
    zoomTo(*view, 1.76);
    EXPECT_EQ(recorder->pathAsks, 1);
    EXPECT_TRUE(view->fetchedHiRes());
    zoomTo(*view, 3);
    EXPECT_EQ(recorder->pathAsks, 1);
    // A new picture asks afresh.
    view->setImage(solidImage({320, 480}, gfx::Color(0.2, 0.2, 0.2)));
    view->setZoomScale(1, false);
    zoomTo(*view, 2);
    EXPECT_EQ(recorder->pathAsks, 2);
}

TEST_F(ZoomableImagesTest, SmallOrUnreadableDecodesGiveNoDetailAndGiveTheirCountBack) {
    auto small = writeJpeg("small.jpg", 320, 480);
    auto corrupt = dir.file("corrupt.jpg");
    gfxtest::writeFile(corrupt, fnd::Data{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
    auto empty = dir.file("empty.png");
    gfxtest::writeFile(empty, {});

    // The displayed picture is as large as the file: no detail.
    auto view = page(gfx::Image::make(gradientBitmap(320, 480)));
    recorder->path = small;
    zoomTo(*view, 2);
    ASSERT_TRUE(waitForDecode(*view));
    EXPECT_TRUE(view->smallImage());
    EXPECT_FALSE(view->detailedImageView());
    EXPECT_EQ(LargeScrollImage::currentInstances(), 1);
    view->removeFromSuperview();
    view.reset();
    EXPECT_EQ(LargeScrollImage::currentInstances(), 0);

    for (const auto& path : {corrupt, empty, dir.file("gone.jpg")}) {
        auto failing = page(solidImage({32, 48}, gfx::Color(0.5, 0.5, 0.5)));
        recorder->path = path;
        zoomTo(*failing, 2);
        testsupport::turnMainLoopUntil([] { return LargeScrollImage::currentInstances() == 0; });
        fnd::RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_FALSE(failing->CGImage()) << path;
        EXPECT_FALSE(failing->detailedImageView()) << path;
    }
}

TEST_F(ZoomableImagesTest, DetailMatchesTheSameRegionOfTheFileAtThreeTimes) {
    auto file = writeJpeg("large.jpg", 1600, 2400);
    auto view = page(gfx::Image::make(gradientBitmap(160, 240)));
    recorder->path = file;
    zoomTo(*view, 3);
    ASSERT_TRUE(waitForDecode(*view));
    ASSERT_TRUE(view->detailedImageView());
    auto detail = view->detailedImageView()->image();
    ASSERT_TRUE(detail);
    // At 3× the view shows a third of the picture's width; the detail covers that part of the
    // decode, whose pixels are the file's own.
    ui::Point offset = view->contentOffset();
    double rx = view->imageRect().width() / 1600;
    int x0 = int(std::trunc(std::trunc(std::max(0.0, offset.x)) / 3 / rx));
    int y0 = int(std::trunc(std::trunc(std::max(0.0, offset.y)) / 3 / rx));
    EXPECT_NEAR(detail->pixelWidth(), 1600 / 3, 2);
    auto reference = gradientBitmap(1600, 2400);
    for (auto [x, y] : {std::pair{5, 5}, {200, 300}, {detail->pixelWidth() - 5, detail->pixelHeight() - 5}}) {
        gfx::Pixel got = detail->bitmap()->pixel(x, y);
        gfx::Pixel want = reference->pixel(x0 + x, y0 + y);
        EXPECT_NEAR(got.r, want.r, 6) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 6) << x << "," << y;
    }
}

// The detail against an outside program's crop and resize of the file: the region the view shows
// at 3x, from a file larger than the device's cap so that the decode is shrunk too. Smooth waves
// keep the comparison to the region and the scale (resampling filters and JPEG noise differ by a
// level or two; a region a few pixels off, or a wrong scale, by far more).
TEST_F(ZoomableImagesTest, DetailAtThreeTimesMatchesImageMagicksCropAndScale) {
    const std::string convert = gfxtest::imageMagick("convert");
    if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed: no peer to compare the detail with";
    auto config = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad);
    config.machine = "iPad1,1"; // decodes capped at 2048 px
    fnd::Device::configure(config);
    const int fw = 3000, fh = 4500;
    auto waves = gfx::Bitmap::make(fw, fh);
    const double k = 2 * std::numbers::pi;
    for (int y = 0; y < fh; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(waves->mutableData() + std::size_t(y) * waves->stride());
        for (int x = 0; x < fw; ++x) {
            auto level = [](double v) { return std::uint32_t(std::lround(128 + 90 * v)); };
            row[x] = 0xFF000000u | level(std::sin(x * k / 160) * std::cos(y * k / 220)) << 16 |
                     level(std::sin((x + 2 * y) * k / 300)) << 8 | level(std::cos((3 * x - y) * k / 400));
        }
    }
    waves->markDirty();
    const std::string file = dir.file("waves.jpg");
    gfxtest::writeFile(file, gfx::codec::jpegEncode(*waves, 0.95));

    auto view = page(gfx::Image::make(waves->scaled(300, 450))); // the slide's picture, as shown
    recorder->path = file;
    zoomTo(*view, 3);
    ASSERT_TRUE(waitForDecode(*view));
    ASSERT_TRUE(view->detailedImageView());
    auto detail = view->detailedImageView()->image();
    ASSERT_TRUE(detail);
    const int dw = detail->pixelWidth(), dh = detail->pixelHeight();
    const double shrink = double(view->CGImage()->width()) / fw;
    ASSERT_LT(shrink, 0.5); // the decode is shrunk, so the detail is a crop of a scaled picture

    // The region of the file the view shows: the part of the picture under the view at 3x.
    const gfx::Rect picture = view->imageRect();
    const gfx::Point offset = view->contentOffset();
    const double filePerPoint = fw / picture.width();
    const double x = (offset.x / 3 - picture.x()) * filePerPoint, y = (offset.y / 3 - picture.y()) * filePerPoint;
    const double w = dw / shrink, h = dh / shrink;

    // Mean absolute error per channel and PSNR of the detail against the program's pixels.
    auto compare = [&](double rx, double ry) {
        const std::string geometry = std::to_string(std::lround(w)) + "x" + std::to_string(std::lround(h)) + "+" +
                                     std::to_string(std::lround(rx)) + "+" + std::to_string(std::lround(ry));
        const std::string rgb = gfxtest::run(convert + " " + file + " -crop " + geometry + " +repage -resize " +
                                             std::to_string(dw) + "x" + std::to_string(dh) + "! -depth 8 rgb:-");
        EXPECT_EQ(rgb.size(), std::size_t(dw) * dh * 3) << geometry;
        if (rgb.size() != std::size_t(dw) * dh * 3) return std::pair{255.0, 0.0};
        double sum = 0, squares = 0;
        for (int py = 0; py < dh; ++py)
            for (int px = 0; px < dw; ++px) {
                const gfx::Pixel got = detail->bitmap()->pixel(px, py);
                const auto* want = reinterpret_cast<const unsigned char*>(rgb.data()) + (std::size_t(py) * dw + px) * 3;
                for (int c = 0; c < 3; ++c) {
                    const double d = double(c == 0 ? got.r : c == 1 ? got.g : got.b) - want[c];
                    sum += std::abs(d);
                    squares += d * d;
                }
            }
        const double n = double(dw) * dh * 3;
        return std::pair{sum / n, 10 * std::log10(255.0 * 255.0 / std::max(squares / n, 1e-9))};
    };
    const auto [mae, psnr] = compare(x, y);
    EXPECT_LT(mae, 4) << "PSNR " << psnr;
    EXPECT_GT(psnr, 34) << "mean absolute error " << mae;
    // The measure tells regions apart: the same size a little to the right is far off.
    const auto [shiftedMae, shiftedPsnr] = compare(x + 25, y);
    EXPECT_GT(shiftedMae, 3 * mae) << "PSNR " << shiftedPsnr;
}

TEST_F(ZoomableImagesTest, SecondFetchOfOnePageDoesNotWaitOnItself) {
    auto file = writeJpeg("again.jpg", 1200, 1800);
    auto view = page(gfx::Image::make(gradientBitmap(120, 180)));
    recorder->path = file;
    zoomTo(*view, 2);
    ASSERT_TRUE(waitForDecode(*view));
    auto first = view->CGImage();
    EXPECT_EQ(LargeScrollImage::currentInstances(), 1);

    // A new picture on the same page, zoomed again: the earlier decode is handed back first.
    view->setImage(gfx::Image::make(gradientBitmap(120, 180)));
    view->setZoomScale(1, false);
    zoomTo(*view, 2);
    testsupport::turnMainLoopUntil([&] { return view->CGImage() && view->CGImage() != first; });
    EXPECT_EQ(LargeScrollImage::currentInstances(), 1);
    view->removeFromSuperview();
    view.reset();
    EXPECT_EQ(LargeScrollImage::currentInstances(), 0);
}

TEST_F(ZoomableImagesTest, TenPagesInARowEachFreeTheirDecode) {
    auto file = writeJpeg("row.jpg", 800, 1200);
    for (int i = 0; i < 10; ++i) {
        auto view = page(gfx::Image::make(gradientBitmap(80, 120)));
        recorder->path = file;
        zoomTo(*view, 2);
        ASSERT_TRUE(waitForDecode(*view)) << i;
        EXPECT_TRUE(view->detailedImageView()) << i;
        view->removeFromSuperview();
    }
    EXPECT_EQ(LargeScrollImage::currentInstances(), 0);
}

TEST_F(ZoomableImagesTest, DecodeFinishingAfterThePageLeftIsDropped) {
    auto file = writeJpeg("late.jpg", 800, 1200);
    auto view = page(gfx::Image::make(gradientBitmap(80, 120)));
    recorder->path = file;
    zoomTo(*view, 2);
    view->removeFromSuperview();
    testsupport::turnMainLoopUntil([] { return LargeScrollImage::currentInstances() == 0; });
    fnd::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_FALSE(view->CGImage());
}

TEST_F(ZoomableImagesTest, DisabledZoomStaysAtOneAndReEnabledAllowsTwelve) {
    auto view = page(solidImage({320, 480}, gfx::Color(0.5, 0.5, 0.5)));
    view->setZoomScale(3, false);
    view->setZoomDisabled(true);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 1.0);
    view->setZoomScale(4, false);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 1.0);
    view->setZoomDisabled(false);
    view->setZoomScale(20, false);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 12.0);
}

TEST_F(ZoomableImagesTest, InsetsFollowTheLayout) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        ui::Rect frame;
        gfx::EdgeInsets insets;
    };
    // A square picture: 480 wide leaves 160 on the phone's landscape width; 320 leaves 160 of 480
    // in height.
    const Case cases[] = {
        {fnd::InterfaceIdiom::Phone, {0, 0, 480, 320}, {0, 0, 0, 80}},
        {fnd::InterfaceIdiom::Phone, {0, 0, 320, 480}, {0, 0, 80, 0}},
        {fnd::InterfaceIdiom::Pad, {0, 0, 1024, 768}, {0, 0, 0, 0}},
        {fnd::InterfaceIdiom::Pad, {0, 0, 768, 1024}, {0, 0, 128, 0}},
    };
    for (const auto& c : cases) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        auto view = page(solidImage({100, 100}, gfx::Color(0.5, 0.5, 0.5)), c.frame);
        EXPECT_EQ(view->contentInset(), c.insets) << c.frame.width() << "x" << c.frame.height();
        view->removeFromSuperview();
    }
}

TEST_F(ZoomableImagesTest, DecodeIsCappedByDevice) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        const char* machine;
        int cap;
    };
    const Case cases[] = {{fnd::InterfaceIdiom::Phone, "iPhone4,1", 4096},
                          {fnd::InterfaceIdiom::Pad, "iPad1,1", 2048},
                          {fnd::InterfaceIdiom::Pad, "iPad3,4", 6144}};
    for (const auto& c : cases) {
        auto config = fnd::DeviceConfiguration::forIdiom(c.idiom);
        config.machine = c.machine;
        fnd::Device::configure(config);
        EXPECT_EQ(LargeScrollImage::largestPixelSize(), c.cap) << c.machine;
    }
}

TEST_F(ZoomableImagesTest, PlaceholderFitsItsPictureAndZoomsToFive) {
    auto view = ScrollImage::make({0, 0, 320, 480});
    host->addSubview(view);
    view->setImage(solidImage({200, 100}, gfx::Color(1, 0, 0)));
    EXPECT_EQ(view->imageView()->frame(), ui::Rect(0, 160, 320, 160));
    view->setZoomScale(9, false);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 5.0);
}

} // namespace
