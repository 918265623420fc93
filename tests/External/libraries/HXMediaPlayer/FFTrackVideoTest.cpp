#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerView.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideoSoftware.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieView.h"

#include "support/Command.h"
#include "support/MediaClips.h"
#include "support/PictureChecks.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Window.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <thread>

using testsupport::ClipSpec;

namespace {

// A container with a video track over its first stream of video, fed by hand.
struct OpenClip {
    AVFormatContext* format = nullptr;
    std::unique_ptr<FFTrackVideoSoftware> track;
    AVPacket* packet = av_packet_alloc();
    int index = -1;

    OpenClip(const std::string& path, int pixelFormat, std::shared_ptr<GLMovieView> view = nullptr) {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return;
        avformat_find_stream_info(format, nullptr);
        index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0) return;
        track = std::make_unique<FFTrackVideoSoftware>(format->streams[index], index);
        track->setPixelFormat(pixelFormat);
        track->setMovieView(std::move(view));
    }
    ~OpenClip() {
        track.reset();
        av_packet_free(&packet);
        avformat_close_input(&format);
    }
    // Queues the next packet of the video stream; false at the end.
    bool feed() {
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                track->decodePacket(packet);
                return true;
            }
            av_packet_unref(packet);
        }
        track->setEndOfStream(true);
        return false;
    }
    // Decodes until `pictures` more pictures are in the ring or nothing more comes.
    void fillRing(int pictures) {
        int target = track->videoBuffer().count() + pictures;
        while (track->videoBuffer().count() < target) {
            if (track->decodeFrame()) continue;
            if (track->pictureReady()) return; // ring full
            if (!feed() && !track->hasMoreToDecode()) return;
        }
    }
};

// The 160 × 90 H.264 clip of MediaClips.h with `seconds` seconds at `fps`.
std::string patternClip(const std::filesystem::path& dir, const std::string& name, int seconds, int fps) {
    ClipSpec spec;
    spec.name = name;
    spec.seconds = seconds;
    spec.fps = fps;
    return testsupport::makeClip(dir, spec);
}

std::shared_ptr<GLMovieView> sizedView(double width, double height) {
    auto view = GLMovieView::create({{0, 0}, {width, height}});
    view->setNeedsLayout();
    view->layoutIfNeeded();
    return view;
}

} // namespace

TEST(FFTrackVideo, PicturesAreSizedAndTexturedByTheirWidth) {
    testsupport::TempDir dir;
    struct Case {
        int width, height;
        double displayW, displayH;
        unsigned texW, texH;
    } cases[] = {
        {1024, 576, 1024, 576, 1024, 1024},
        {1280, 720, 1024, 576, 1024, 1024},
        {160, 90, 160, 90, 256, 128},
        {200, 120, 200, 120, 256, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ClipSpec spec;
        spec.name = "size" + std::to_string(c.width) + ".mp4";
        spec.width = c.width;
        spec.height = c.height;
        spec.seconds = 1;
        std::string path = testsupport::makeClip(dir.path(), spec);
        ASSERT_FALSE(path.empty());
        auto view = sizedView(c.displayW, c.displayH);
        ASSERT_TRUE(view->renderer());
        view->renderer()->setPixelFormat(GL_UNSIGNED_BYTE);
        OpenClip clip(path, AV_PIX_FMT_RGBA, view);
        ASSERT_TRUE(clip.track && clip.track->setup());
        EXPECT_EQ(clip.track->videoDisplaySize(), (fnd::Size{c.displayW, c.displayH}));
        EXPECT_FLOAT_EQ(view->renderer()->maxS(), float(c.displayW / c.texW));
        EXPECT_FLOAT_EQ(view->renderer()->maxT(), float(c.displayH / c.texH));
    }
    EXPECT_EQ(nextPowerOfTwo(1), 1u);
    EXPECT_EQ(nextPowerOfTwo(576), 1024u);
    EXPECT_EQ(nextPowerOfTwo(1024), 1024u);
    EXPECT_EQ(nextPowerOfTwo(1025), 2048u);
}

TEST(FFTrackVideo, DrawnPicturesShowTheClipInBothPixelFormats) {
    testsupport::TempDir dir;
    std::string path = patternClip(dir.path(), "pattern.mp4", 4, 2);
    ASSERT_FALSE(path.empty());
    struct Case {
        int avFormat;
        unsigned glType;
    } cases[] = {{AV_PIX_FMT_RGBA, GL_UNSIGNED_BYTE}, {AV_PIX_FMT_RGB565LE, GL_UNSIGNED_SHORT_5_6_5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glType);
        auto view = sizedView(160, 90);
        ASSERT_TRUE(view->renderer());
        view->renderer()->setPixelFormat(c.glType);
        OpenClip clip(path, c.avFormat, view);
        ASSERT_TRUE(clip.track && clip.track->setup());
        // Pictures are drawn from the decode thread; the context moves between threads.
        std::thread([&] {
            clip.fillRing(8);
            for (int picture = 0; picture < 8; ++picture) {
                std::int64_t pts = -1;
                ASSERT_TRUE(clip.track->presentFrame(pts));
                EXPECT_EQ(pts, picture * 500'000);
                auto pixels = view->shownPicture();
                ASSERT_TRUE(pixels);
                ASSERT_EQ(pixels->width(), 160);
                EXPECT_EQ(testsupport::secondShownAt(*pixels, 80, 60, 4), picture / 2);
                EXPECT_TRUE(testsupport::isWhite(pixels->pixel(80, 5))); // the band on top
            }
        }).join();
    }
}

TEST(FFTrackVideo, ARelayoutKeepsThePictureOnScreenInTheDrawable) {
    testsupport::TempDir dir;
    std::string path = patternClip(dir.path(), "relayout.mp4", 2, 1);
    ASSERT_FALSE(path.empty());
    auto view = sizedView(160, 90);
    ASSERT_TRUE(view->renderer());
    view->renderer()->setPixelFormat(GL_UNSIGNED_BYTE);
    OpenClip clip(path, AV_PIX_FMT_RGBA, view);
    ASSERT_TRUE(clip.track && clip.track->setup());
    clip.fillRing(2);
    std::int64_t pts = -1;
    ASSERT_TRUE(clip.track->presentFrame(pts));
    ASSERT_TRUE(clip.track->presentFrame(pts)); // second 1
    // The same size again, a new size, and back: the drawable holds the picture throughout.
    const fnd::Size sizes[] = {{160, 90}, {320, 180}, {160, 90}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        view->setFrame({{0, 0}, size});
        view->setNeedsLayout();
        view->layoutIfNeeded();
        auto pixels = view->shownPicture();
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width(), int(size.width));
        EXPECT_EQ(testsupport::secondShownAt(*pixels, pixels->width() / 2, pixels->height() * 3 / 4, 2), 1);
        EXPECT_TRUE(testsupport::isWhite(pixels->pixel(pixels->width() / 2, 3)));
    }
}

TEST(FFTrackVideo, APictureOfAnotherShapeThanTheDrawableShowsWholeWithBars) {
    // The 160 x 90 clip, drawn as it is or turned upright by a quarter, into drawables of other
    // shapes: the picture's middle always shows, the white band on its top too, and black bars
    // fill what it leaves.
    testsupport::TempDir dir;
    std::string path = patternClip(dir.path(), "shapes.mp4", 2, 1);
    ASSERT_FALSE(path.empty());
    struct Case {
        int rotation;
        fnd::Size drawable;
        fnd::Rect picture; // where the picture lies in the drawable
    } cases[] = {
        {90, {160, 90}, {{(160 - 90 * 90.0 / 160) / 2, 0}, {90 * 90.0 / 160, 90}}}, // upright video, wide view
        {0, {120, 90}, {{0, (90 - 120 * 9.0 / 16) / 2}, {120, 120 * 9.0 / 16}}},    // wide video, 4:3 view
        {0, {90, 160}, {{0, (160 - 90 * 9.0 / 16) / 2}, {90, 90 * 9.0 / 16}}},      // wide video, tall view
        {90, {120, 90}, {{(120 - 90 * 90.0 / 160) / 2, 0}, {90 * 90.0 / 160, 90}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "turned " << c.rotation << " into " << c.drawable.width << " x "
                                        << c.drawable.height);
        auto view = sizedView(c.drawable.width, c.drawable.height);
        ASSERT_TRUE(view->renderer());
        view->renderer()->setPixelFormat(GL_UNSIGNED_BYTE);
        view->renderer()->setRotation(c.rotation);
        OpenClip clip(path, AV_PIX_FMT_RGBA, view);
        ASSERT_TRUE(clip.track && clip.track->setup());
        clip.fillRing(1);
        std::int64_t pts = -1;
        ASSERT_TRUE(clip.track->presentFrame(pts));
        auto pixels = view->shownPicture();
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width(), int(c.drawable.width));
        const auto& p = c.picture;
        auto black = [&](double x, double y) {
            const auto px = pixels->pixel(int(x), int(y));
            return px.r + px.g + px.b < 40;
        };
        EXPECT_FALSE(black(p.midX(), p.midY())) << "the middle";
        EXPECT_EQ(testsupport::secondShownAt(*pixels, int(p.midX()), int(p.midY()), 2), 0) << "the middle";
        // The stored top's band: at the top upright, at the right when turned a quarter clockwise.
        if (c.rotation == 90)
            EXPECT_TRUE(testsupport::isWhite(pixels->pixel(int(p.maxX() - 2), int(p.midY())))) << "the band, right";
        else
            EXPECT_TRUE(testsupport::isWhite(pixels->pixel(int(p.midX()), int(p.minY() + 2)))) << "the band, top";
        if (p.minX() >= 4) {
            EXPECT_TRUE(black(p.minX() / 2, p.midY())) << "a bar on the left";
            EXPECT_TRUE(black((p.maxX() + c.drawable.width) / 2, p.midY())) << "a bar on the right";
        }
        if (p.minY() >= 4) {
            EXPECT_TRUE(black(p.midX(), p.minY() / 2)) << "a bar above";
            EXPECT_TRUE(black(p.midX(), (p.maxY() + c.drawable.height) / 2)) << "a bar below";
        }
    }
}

using FFTrackVideoOnScreen = testsupport::InterfaceTest;

TEST_F(FFTrackVideoOnScreen, PicturesShownAsTheyAreGoOntoTheLayerAtTheSizeShownAndStayUntouched) {
    // Nothing to turn: each picture is converted once, at the view's size in the screen's pixels,
    // into the bitmap the layer shows. A bitmap on screen is never written again, however far
    // decoding runs ahead.
    testsupport::TempDir dir;
    std::string path = patternClip(dir.path(), "direct.mp4", 8, 1);
    ASSERT_FALSE(path.empty());
    auto window = makeWindow();
    auto view = GLMovieView::create({{0, 100}, {160, 90}});
    window->addSubview(view);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    OpenClip clip(path, AV_PIX_FMT_RGBA, view);
    ASSERT_TRUE(clip.track && clip.track->setup());
    const double scale = ui::Screen::mainScreen()->scale();
    std::vector<std::shared_ptr<const gfx::Bitmap>> onScreen;
    for (int second = 0; second < 8; ++second) {
        SCOPED_TRACE(second);
        clip.fillRing(9);
        std::int64_t pts = -1;
        ASSERT_TRUE(clip.track->presentFrame(pts));
        EXPECT_EQ(pts, second * 1'000'000);
        fnd::RunLoop::main().runPending();
        const auto& contents = view->layer()->contents();
        ASSERT_TRUE(contents && contents->bitmap());
        EXPECT_EQ(contents->bitmap()->width(), int(160 * scale));
        EXPECT_EQ(contents->bitmap()->height(), int(90 * scale));
        onScreen.push_back(contents->bitmap());
        for (std::size_t k = 0; k < onScreen.size(); ++k)
            EXPECT_EQ(testsupport::secondShownAt(*onScreen[k], int(80 * scale), int(60 * scale), 8), int(k)) << k;
    }
    EXPECT_EQ(view->presentedCount(), 8);
}

TEST_F(FFTrackVideoOnScreen, TheScreenShowsTheWholePictureWithBarsInAViewOfAnotherShape) {
    // The clip's own shape and others, in movie views of other shapes on a window: the screen shows
    // the whole picture as large as the view holds it, black bars where it leaves room, turned
    // upright where the stream says so.
    testsupport::TempDir dir;
    struct Case {
        int width, height, rotation;
        fnd::Size view;
        fnd::Rect picture; // where the picture lies in the view, in points
    } cases[] = {
        {160, 90, 0, {160, 90}, {{0, 0}, {160, 90}}},
        {160, 90, 0, {120, 90}, {{0, (90 - 120 * 9.0 / 16) / 2}, {120, 120 * 9.0 / 16}}}, // wide video, 4:3 view
        {120, 90, 0, {160, 90}, {{20, 0}, {120, 90}}},                                    // 4:3 video, wide view
        {90, 160, 0, {160, 90}, {{(160 - 90 * 90.0 / 160) / 2, 0}, {90 * 90.0 / 160, 90}}}, // upright video
        {160, 90, 90, {160, 90}, {{(160 - 90 * 90.0 / 160) / 2, 0}, {90 * 90.0 / 160, 90}}}, // turned upright
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " turned " << c.rotation << " into "
                                        << c.view.width << " x " << c.view.height);
        ClipSpec spec;
        spec.name = "shape" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".mp4";
        spec.width = c.width;
        spec.height = c.height;
        spec.seconds = 2;
        std::string path = testsupport::makeClip(dir.path(), spec);
        ASSERT_FALSE(path.empty());
        auto window = makeWindow();
        const fnd::Point origin{40, 100};
        auto view = GLMovieView::create({origin, c.view});
        window->addSubview(view);
        view->setNeedsLayout();
        view->layoutIfNeeded();
        if (c.rotation) {
            ASSERT_TRUE(view->renderer());
            view->renderer()->setPixelFormat(GL_UNSIGNED_BYTE);
            view->renderer()->setRotation(c.rotation);
        }
        OpenClip clip(path, AV_PIX_FMT_RGBA, view);
        ASSERT_TRUE(clip.track && clip.track->setup());
        std::thread([&] {
            clip.fillRing(1);
            std::int64_t pts = -1;
            ASSERT_TRUE(clip.track->presentFrame(pts));
        }).join();
        fnd::RunLoop::main().runPending();
        backend::Headless display;
        auto shot = display.screenshot();
        ASSERT_TRUE(shot && shot->bitmap());
        const gfx::Bitmap& screen = *shot->bitmap();
        const double k = ui::Screen::mainScreen()->scale();
        const fnd::Rect p = gfx::offset(c.picture, origin.x, origin.y);
        auto at = [&](double x, double y) { return screen.pixel(int(x * k), int(y * k)); };
        auto black = [&](double x, double y) {
            const auto px = at(x, y);
            return px.r + px.g + px.b < 40;
        };
        EXPECT_EQ(testsupport::secondShownAt(screen, int(p.midX() * k), int(p.midY() * k), 2), 0) << "the middle";
        if (c.rotation == 90)
            EXPECT_TRUE(testsupport::isWhite(at(p.maxX() - 2, p.midY()))) << "the band, right";
        else
            EXPECT_TRUE(testsupport::isWhite(at(p.midX(), p.minY() + 2))) << "the band, top";
        const fnd::Rect v{origin, c.view};
        if (p.minX() - v.minX() >= 4) {
            EXPECT_TRUE(black((v.minX() + p.minX()) / 2, p.midY())) << "a bar on the left";
            EXPECT_TRUE(black((p.maxX() + v.maxX()) / 2, p.midY())) << "a bar on the right";
        }
        if (p.minY() - v.minY() >= 4) {
            EXPECT_TRUE(black(p.midX(), (v.minY() + p.minY()) / 2)) << "a bar above";
            EXPECT_TRUE(black(p.midX(), (p.maxY() + v.maxY()) / 2)) << "a bar below";
        }
        view->removeFromSuperview();
    }
}

TEST(FFTrackVideo, TheRingHoldsNinePicturesAndEmptiesOnClear) {
    testsupport::TempDir dir;
    ClipSpec spec;
    spec.name = "ring.mp4";
    spec.seconds = 2;
    spec.fps = 10;
    std::string path = testsupport::makeClip(dir.path(), spec);
    OpenClip clip(path, AV_PIX_FMT_RGBA);
    ASSERT_TRUE(clip.track && clip.track->setup());
    clip.fillRing(20);
    EXPECT_EQ(clip.track->videoBuffer().count(), 9);
    EXPECT_EQ(clip.track->pictureReady(), 1); // the tenth waits for a free slot
    EXPECT_FALSE(clip.track->decodeFrame());

    std::int64_t pts = 0;
    ASSERT_TRUE(clip.track->presentFrame(pts)); // no view: nothing drawn, the slot is freed
    EXPECT_TRUE(clip.track->decodeFrame());
    EXPECT_EQ(clip.track->videoBuffer().count(), 9);

    clip.track->clearDataQueue();
    clip.track->setPictureReady(0);
    EXPECT_FALSE(clip.track->presentFrame(pts));
    EXPECT_TRUE(clip.track->queueIsEmpty());
    EXPECT_EQ(clip.track->queueCount(), 0);
}

TEST(FFTrackVideo, TimeStampsNeverGoBackAcrossASplice) {
    testsupport::TempDir dir;
    // Two transport streams joined byte for byte: the second one's clock starts again.
    ClipSpec spec;
    spec.name = "part.ts";
    spec.seconds = 2;
    spec.fps = 5;
    std::string part = testsupport::makeClip(dir.path(), spec);
    ASSERT_FALSE(part.empty());
    std::string joined = (dir.path() / "joined.ts").string();
    ASSERT_EQ(testsupport::runCommand("cat " + part + " " + part + " > " + joined).status, 0);

    OpenClip clip(joined, AV_PIX_FMT_RGBA);
    ASSERT_TRUE(clip.track && clip.track->setup());
    std::vector<std::int64_t> stamps;
    for (;;) {
        clip.fillRing(1);
        std::int64_t pts = 0;
        if (!clip.track->presentFrame(pts)) break;
        stamps.push_back(pts);
    }
    EXPECT_EQ(stamps.size(), 20u);
    for (std::size_t i = 1; i < stamps.size(); ++i)
        EXPECT_GE(stamps[i], stamps[i - 1]) << i;
}

TEST(FFTrackVideo, AStreamWithoutPictureSizeIsRefused) {
    testsupport::TempDir dir;
    std::string path = testsupport::makeClip(dir.path(), ClipSpec{});
    OpenClip clip(path, AV_PIX_FMT_RGBA);
    ASSERT_TRUE(clip.track);
    clip.format->streams[clip.index]->codecpar->width = 0;
    clip.format->streams[clip.index]->codecpar->height = 0;
    // The decoder reads the size from the stream's parameters when it opens; without one, nothing
    // can be scaled or given a texture.
    clip.track->setupVideoCodec();
    EXPECT_FALSE(clip.track->setupMovieView());
}

TEST(FFMoviePlayerView, TheMovieViewFollowsAspectAndScalingMode) {
    // Aspect fit shows the whole picture with bars beside or above it; aspect fill covers the
    // view and lets the overhang go; the other modes fill the width.
    struct Case {
        int mode;
        float aspect;
        fnd::Size container;
        fnd::Rect expected;
    } cases[] = {
        {1, 16.0f / 9, {480, 320}, {{0, 25}, {480, 270}}},                       // wider: bars above and below
        {1, 4.0f / 3, {480, 320}, {{(480 - 320 * 4.0 / 3) / 2, 0}, {320 * 4.0 / 3, 320}}}, // 4:3 sideways: bars beside
        {1, 9.0f / 16, {480, 320}, {{(480 - 180) / 2, 0}, {180, 320}}},         // a phone's upright video sideways
        {1, 9.0f / 16, {320, 480}, {{(320 - 270) / 2, 0}, {270, 480}}},         // and upright
        {1, 16.0f / 9, {320, 480}, {{0, 150}, {320, 180}}},
        {2, 4.0f / 3, {480, 320}, {{0, -20}, {480, 360}}},                      // fill: the overhang clipped
        {2, 16.0f / 9, {480, 320}, {{(480 - 320 * 16.0 / 9) / 2, 0}, {320 * 16.0 / 9, 320}}},
        {2, 9.0f / 16, {480, 320}, {{0, (320 - 480 * 16.0 / 9) / 2}, {480, 480 * 16.0 / 9}}},
        {0, 4.0f / 3, {480, 320}, {{0, -20}, {480, 360}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", aspect " << c.aspect << ", " << c.container.width
                                        << " x " << c.container.height);
        auto container = std::make_shared<FFMoviePlayerView>(fnd::Rect{{0, 0}, c.container});
        auto movie = std::make_shared<ui::View>(fnd::Rect{{0, 0}, {10, 10}});
        container->setMovieView(movie);
        container->addSubview(movie);
        container->setScalingMode(c.mode);
        container->setAspect(c.aspect);
        container->setNeedsLayout();
        container->layoutIfNeeded();
        EXPECT_NEAR(movie->frame().origin.x, c.expected.origin.x, 0.01);
        EXPECT_NEAR(movie->frame().origin.y, c.expected.origin.y, 0.01);
        EXPECT_NEAR(movie->frame().size.width, c.expected.size.width, 0.01);
        EXPECT_NEAR(movie->frame().size.height, c.expected.size.height, 0.01);
    }
}

TEST(FFTrackVideo, PicturesAreConvertedIntoAlignedPaddedRowsAndDrawnWhole) {
    // FFmpeg's scaler writes whole vector blocks past a row's last pixel: every slot is 64-byte
    // aligned with rows padded to 64 bytes, and the padding never shows on screen.
    struct Slot {
        int width, height, format;
    } slots[] = {{170, 96, AV_PIX_FMT_RGBA}, {170, 96, AV_PIX_FMT_RGB565LE}, {1, 1, AV_PIX_FMT_RGBA},
                 {1024, 576, AV_PIX_FMT_RGBA}};
    for (const auto& s : slots) {
        SCOPED_TRACE(s.width);
        FFVideoFrameData data;
        ASSERT_TRUE(data.allocate(s.width, s.height, s.format));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data.data()) % 64, 0u);
        EXPECT_EQ(data.lineSize() % 64, 0);
        EXPECT_GE(data.lineSize(), s.width * (s.format == AV_PIX_FMT_RGBA ? 4 : 2));
        const std::uint8_t* before = data.data();
        ASSERT_TRUE(data.allocate(s.width, s.height, s.format));
        EXPECT_EQ(data.data(), before) << "kept while it fits";
    }
    FFVideoFrameData none;
    EXPECT_FALSE(none.allocate(0, 10, AV_PIX_FMT_RGBA));

    testsupport::TempDir dir;
    ClipSpec spec;
    spec.name = "odd.mp4";
    spec.width = 170; // 680 and 340 bytes a row: neither a multiple of 64
    spec.height = 96;
    spec.seconds = 2;
    std::string path = testsupport::makeClip(dir.path(), spec);
    ASSERT_FALSE(path.empty());
    const auto reference = testsupport::ffmpegFrame(path, 0, 170, 96);
    ASSERT_FALSE(reference.empty());
    struct Case {
        int avFormat;
        unsigned glType;
        double tolerance;
    } cases[] = {{AV_PIX_FMT_RGBA, GL_UNSIGNED_BYTE, 6}, {AV_PIX_FMT_RGB565LE, GL_UNSIGNED_SHORT_5_6_5, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glType);
        auto view = sizedView(170, 96);
        ASSERT_TRUE(view->renderer());
        view->renderer()->setPixelFormat(c.glType);
        OpenClip clip(path, c.avFormat, view);
        ASSERT_TRUE(clip.track && clip.track->setup());
        std::thread([&] {
            clip.fillRing(1);
            std::int64_t pts = -1;
            ASSERT_TRUE(clip.track->presentFrame(pts));
            auto pixels = view->shownPicture();
            ASSERT_TRUE(pixels);
            // Rows read at the wrong length would shear the picture.
            EXPECT_LT(testsupport::meanDifference(*pixels, reference), c.tolerance);
        }).join();
    }
}
