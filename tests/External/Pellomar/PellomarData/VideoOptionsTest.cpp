#include "External/Pellomar/PellomarData/VideoOptions.h"

#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Device.h"

#include <gtest/gtest.h>

namespace {

void videoOptionsConfigure(fnd::InterfaceIdiom idiom, double scale) {
    auto device = fnd::DeviceConfiguration::forIdiom(idiom);
    device.screenScale = scale;
    fnd::Device::configure(device);
}

} // namespace

// What each level means on both frames at both scales, as the settings screen shows it: the
// level's maximum size and the bitrate of that size. Level 0 streams as 1 on Wi-Fi, else as 2.
TEST(VideoOptions, EveryLevelOnBothFramesAtBothScales) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        double scale;
        bool streaming, wifi;
        std::int32_t level;
        fnd::Size size;
        std::int32_t bitrate, keptLevel;
    };
    const Case cases[] = {
        {fnd::InterfaceIdiom::Pad, 1, true, true, 0, {768, 576}, 4096, 1},
        {fnd::InterfaceIdiom::Pad, 1, true, true, 4, {1024, 768}, 8738, 4},
        {fnd::InterfaceIdiom::Pad, 1, true, true, 5, {640, 480}, 3224, 5},
        {fnd::InterfaceIdiom::Pad, 1, true, true, 1, {768, 576}, 4096, 1},
        {fnd::InterfaceIdiom::Pad, 1, true, true, 2, {576, 288}, 922, 2},
        {fnd::InterfaceIdiom::Pad, 1, true, true, 3, {384, 288}, 256, 3},
        {fnd::InterfaceIdiom::Pad, 1, true, false, 0, {384, 288}, 256, 2},
        {fnd::InterfaceIdiom::Pad, 1, true, false, 4, {768, 576}, 2048, 4},
        {fnd::InterfaceIdiom::Pad, 1, true, false, 5, {384, 288}, 512, 5},
        {fnd::InterfaceIdiom::Pad, 1, true, false, 1, {640, 480}, 1024, 1},
        {fnd::InterfaceIdiom::Pad, 1, true, false, 2, {384, 288}, 256, 2},
        {fnd::InterfaceIdiom::Pad, 1, true, false, 3, {384, 288}, 128, 3},
        {fnd::InterfaceIdiom::Pad, 1, false, false, 3, {1024, 768}, 8738, 3},
        {fnd::InterfaceIdiom::Pad, 1, false, false, 0, {768, 576}, 3550, 0},
        {fnd::InterfaceIdiom::Pad, 1, false, false, 1, {576, 288}, 922, 1},
        {fnd::InterfaceIdiom::Pad, 1, false, false, 2, {576, 288}, 512, 2},
        {fnd::InterfaceIdiom::Pad, 1, false, false, 9, {320, 240}, 948, 9},
        {fnd::InterfaceIdiom::Pad, 2, true, true, 0, {768, 576}, 4096, 1},
        {fnd::InterfaceIdiom::Pad, 2, true, true, 4, {2048, 1536}, 9000, 4},
        {fnd::InterfaceIdiom::Pad, 2, true, true, 5, {640, 480}, 3224, 5},
        {fnd::InterfaceIdiom::Pad, 2, true, true, 1, {768, 576}, 4096, 1},
        {fnd::InterfaceIdiom::Pad, 2, true, true, 2, {576, 288}, 922, 2},
        {fnd::InterfaceIdiom::Pad, 2, true, true, 3, {384, 288}, 256, 3},
        {fnd::InterfaceIdiom::Pad, 2, true, false, 0, {384, 288}, 256, 2},
        {fnd::InterfaceIdiom::Pad, 2, true, false, 4, {768, 576}, 2048, 4},
        {fnd::InterfaceIdiom::Pad, 2, true, false, 5, {384, 288}, 512, 5},
        {fnd::InterfaceIdiom::Pad, 2, true, false, 1, {640, 480}, 1024, 1},
        {fnd::InterfaceIdiom::Pad, 2, true, false, 2, {384, 288}, 256, 2},
        {fnd::InterfaceIdiom::Pad, 2, true, false, 3, {384, 288}, 128, 3},
        {fnd::InterfaceIdiom::Pad, 2, false, false, 3, {2048, 1536}, 9000, 3},
        {fnd::InterfaceIdiom::Pad, 2, false, false, 0, {768, 576}, 3550, 0},
        {fnd::InterfaceIdiom::Pad, 2, false, false, 1, {576, 288}, 922, 1},
        {fnd::InterfaceIdiom::Pad, 2, false, false, 2, {576, 288}, 512, 2},
        {fnd::InterfaceIdiom::Pad, 2, false, false, 9, {320, 240}, 948, 9},
        {fnd::InterfaceIdiom::Phone, 1, true, true, 0, {480, 320}, 1517, 1},
        {fnd::InterfaceIdiom::Phone, 1, true, true, 4, {480, 320}, 1612, 4},
        {fnd::InterfaceIdiom::Phone, 1, true, true, 5, {240, 160}, 119, 5},
        {fnd::InterfaceIdiom::Phone, 1, true, true, 1, {480, 320}, 1517, 1},
        {fnd::InterfaceIdiom::Phone, 1, true, true, 2, {320, 213}, 505, 2},
        {fnd::InterfaceIdiom::Phone, 1, true, true, 3, {240, 160}, 119, 3},
        {fnd::InterfaceIdiom::Phone, 1, true, false, 0, {320, 160}, 379, 2},
        {fnd::InterfaceIdiom::Phone, 1, true, false, 4, {480, 320}, 1612, 4},
        {fnd::InterfaceIdiom::Phone, 1, true, false, 5, {240, 160}, 119, 5},
        {fnd::InterfaceIdiom::Phone, 1, true, false, 1, {480, 320}, 1517, 1},
        {fnd::InterfaceIdiom::Phone, 1, true, false, 2, {320, 160}, 379, 2},
        {fnd::InterfaceIdiom::Phone, 1, true, false, 3, {240, 160}, 119, 3},
        {fnd::InterfaceIdiom::Phone, 1, false, false, 3, {320, 240}, 948, 3},
        {fnd::InterfaceIdiom::Phone, 1, false, false, 0, {480, 320}, 500, 0},
        {fnd::InterfaceIdiom::Phone, 1, false, false, 1, {320, 160}, 379, 1},
        {fnd::InterfaceIdiom::Phone, 1, false, false, 2, {240, 160}, 213, 2},
        {fnd::InterfaceIdiom::Phone, 1, false, false, 9, {320, 240}, 948, 9},
        {fnd::InterfaceIdiom::Phone, 2, true, true, 0, {480, 320}, 1517, 1},
        {fnd::InterfaceIdiom::Phone, 2, true, true, 4, {960, 640}, 4096, 4},
        {fnd::InterfaceIdiom::Phone, 2, true, true, 5, {240, 160}, 119, 5},
        {fnd::InterfaceIdiom::Phone, 2, true, true, 1, {480, 320}, 1517, 1},
        {fnd::InterfaceIdiom::Phone, 2, true, true, 2, {320, 213}, 505, 2},
        {fnd::InterfaceIdiom::Phone, 2, true, true, 3, {240, 160}, 119, 3},
        {fnd::InterfaceIdiom::Phone, 2, true, false, 0, {320, 160}, 379, 2},
        {fnd::InterfaceIdiom::Phone, 2, true, false, 4, {480, 320}, 1612, 4},
        {fnd::InterfaceIdiom::Phone, 2, true, false, 5, {240, 160}, 119, 5},
        {fnd::InterfaceIdiom::Phone, 2, true, false, 1, {480, 320}, 1517, 1},
        {fnd::InterfaceIdiom::Phone, 2, true, false, 2, {320, 160}, 379, 2},
        {fnd::InterfaceIdiom::Phone, 2, true, false, 3, {240, 160}, 119, 3},
        {fnd::InterfaceIdiom::Phone, 2, false, false, 3, {320, 240}, 948, 3},
        {fnd::InterfaceIdiom::Phone, 2, false, false, 0, {960, 640}, 1000, 0},
        {fnd::InterfaceIdiom::Phone, 2, false, false, 1, {320, 160}, 379, 1},
        {fnd::InterfaceIdiom::Phone, 2, false, false, 2, {240, 160}, 213, 2},
        {fnd::InterfaceIdiom::Phone, 2, false, false, 9, {320, 240}, 948, 9},
    };
    for (const Case& c : cases) {
        videoOptionsConfigure(c.idiom, c.scale);
        VideoOptions options(c.level);
        if (c.streaming) options.setupForStreaming(c.wifi);
        else options.setupForConversion();
        const std::string what = std::string(c.idiom == fnd::InterfaceIdiom::Pad ? "tablet" : "phone") + " x" +
                                 std::to_string(int(c.scale)) + (c.streaming ? " streaming" : " conversion") +
                                 (c.wifi ? " Wi-Fi" : "") + " level " + std::to_string(c.level);
        EXPECT_EQ(options.videoSize(), c.size) << what;
        EXPECT_EQ(options.bitrate(), c.bitrate) << what;
        EXPECT_EQ(options.conversionQuality(), c.keptLevel) << what;
    }
    fnd::Device::resetForTesting();
}

TEST(VideoOptions, TheVideosOwnSizeOnBothFrames) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        double scale;
        std::int32_t level;
        fnd::Size video, size;
        std::int32_t bitrate;
    };
    const Case cases[] = {
        // HD streaming on Wi-Fi: the tablet's maximum doubles at scale 2, the cap holds.
        {fnd::InterfaceIdiom::Pad, 1, 4, {1920, 1080}, {1024, 768}, 8738},
        {fnd::InterfaceIdiom::Pad, 2, 4, {1920, 1080}, {1920, 1080}, 9000},
        {fnd::InterfaceIdiom::Phone, 1, 4, {1920, 1080}, {480, 320}, 1612},
        {fnd::InterfaceIdiom::Phone, 2, 4, {1920, 1080}, {960, 640}, 4096},
        // Each side on its own, odd made even; under 10 pixels gives the maximum.
        {fnd::InterfaceIdiom::Pad, 2, 5, {641, 361}, {640, 362}, 2431},
        {fnd::InterfaceIdiom::Phone, 1, 1, {101.4, 99.5}, {102, 100}, 101},
        {fnd::InterfaceIdiom::Phone, 2, 1, {9, 400}, {10, 320}, 32},
        {fnd::InterfaceIdiom::Phone, 2, 1, {7, 400}, {480, 320}, 1517},
        {fnd::InterfaceIdiom::Pad, 1, 3, {1, 1}, {384, 288}, 256},
    };
    for (const Case& c : cases) {
        videoOptionsConfigure(c.idiom, c.scale);
        File file;
        file.setVideoSize(c.video);
        VideoOptions options(c.level);
        options.setupForStreaming(file, true);
        EXPECT_EQ(options.videoSize(), c.size) << c.video.width << " x " << c.video.height;
        EXPECT_EQ(options.bitrate(), c.bitrate) << c.video.width << " x " << c.video.height;
    }
    fnd::Device::resetForTesting();
}
