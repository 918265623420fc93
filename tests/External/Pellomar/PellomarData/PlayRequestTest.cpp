#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsStreaming.h"
#include "External/Pellomar/PellomarData/VideoOptions.h"
#include "External/libraries/MediaItems/File.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Reachability.h"

#include "Platform/Foundation/Format.h"

#include "support/RawHTTPServer.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using Reach = fnd::Reachability::Status;

void configure(fnd::InterfaceIdiom idiom, double scale = 2) {
    auto device = fnd::DeviceConfiguration::forIdiom(idiom);
    device.screenScale = scale;
    fnd::Device::configure(device);
}

// The streaming server: it records each request and answers the play request with an address
// on itself; the thumbnail request carries the item's track lists in its headers.
class PlayRequest : public ::testing::Test {
protected:
    using Request = testsupport::RawHTTPServer::Request;
    using Response = testsupport::RawHTTPServer::Response;

    PlayRequest()
        : server([this](const Request& r) {
              {
                  std::lock_guard guard(lock);
                  seen.push_back(r);
              }
              if (r.target.rfind("/video/thumbnails/", 0) == 0)
                  return Response{200,
                                  {{"tb-videostreamcount", "1"}, {"tb-videostream.0.id", "v7"}, {"tb-audiostreamcount", "0"}},
                                  ""};
              return Response{200,
                              {{"Content-Type", "text/xml"}},
                              "<Pellomar><URL>http://127.0.0.1:" + std::to_string(port()) +
                                  "/video/stream/abc/list.m3u8</URL></Pellomar>"};
          }) {}
    ~PlayRequest() override {
        server.stop();
        fnd::Reachability::resetForTesting();
        fnd::Device::resetForTesting();
    }

    int port() const { return server.port(); }
    std::vector<Request> requests() {
        std::lock_guard guard(lock);
        return seen;
    }

    std::mutex lock;
    std::vector<Request> seen;
    testsupport::RawHTTPServer server;
};

std::shared_ptr<File> video(fnd::Size size) {
    auto file = std::make_shared<File>();
    file->setAbsolutePath("/Movies/A film.mkv");
    file->setVideoSize(size);
    return file;
}

FileStreamInfo track(std::optional<std::string> id) {
    return {std::move(id), "", "", ""};
}

TEST_F(PlayRequest, TheBodyAsksForTheQualityAndTheChosenTracks) {
    struct Case {
        const char* what;
        fnd::InterfaceIdiom idiom;
        Reach network;
        std::optional<std::string> version;
        std::int32_t quality;
        bool withTracks;
        std::int32_t subtitle;
        std::vector<std::string> targets;
        std::string body;
    };
    const std::string play = "/video/play/Movies/A%20film.mkv";
    const Case cases[] = {
        {"every gate open while the version is unknown", fnd::InterfaceIdiom::Phone, Reach::ReachableViaWiFi,
         std::nullopt, 0, true, 1, {play},
         "<Pellomar>\n"
         "\t\t<Resolution width=\"480\" height=\"320\" aspect=\"1.777778\"/>\n"
         "\t\t<Bitrate target=\"1517\" tolerance=\"1820\"/>\n"
         "\t\t<Streams Audio=\"a1\" Video=\"v0\" Subtitle=\"s1\"/>\n"
         "\t\t<PlayWithoutConversion/>\n"
         "</Pellomar>\n"},
        {"an old server: no tracks and no fetch of them", fnd::InterfaceIdiom::Phone, Reach::ReachableViaWWAN,
         "0.9.8", 0, false, 1, {play},
         "<Pellomar>\n"
         "\t\t<Resolution width=\"320\" height=\"160\" aspect=\"1.777778\"/>\n"
         "\t\t<Bitrate target=\"379\" tolerance=\"454\"/>\n"
         "\t\t<PlayWithoutConversion/>\n"
         "</Pellomar>\n"},
        {"tracks fetched first; no subtitles before 1.4", fnd::InterfaceIdiom::Pad, Reach::ReachableViaWiFi, "1.0.0",
         4, false, 1, {"/video/thumbnails/Movies/A%20film.mkv", play},
         "<Pellomar>\n"
         "\t\t<Resolution width=\"1920\" height=\"1080\" aspect=\"1.777778\"/>\n"
         "\t\t<Bitrate target=\"9000\" tolerance=\"10800\"/>\n"
         "\t\t<Streams Audio=\"\" Video=\"v7\"/>\n"
         "\t\t<PlayWithoutConversion/>\n"
         "</Pellomar>\n"},
        {"the first subtitle record stands for none", fnd::InterfaceIdiom::Phone, Reach::ReachableViaWiFi, "1.10",
         1, true, 0, {play},
         "<Pellomar>\n"
         "\t\t<Resolution width=\"480\" height=\"320\" aspect=\"1.777778\"/>\n"
         "\t\t<Bitrate target=\"1517\" tolerance=\"1820\"/>\n"
         "\t\t<Streams Audio=\"a1\" Video=\"v0\"/>\n"
         "\t\t<PlayWithoutConversion/>\n"
         "</Pellomar>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard guard(lock);
            seen.clear();
        }
        configure(c.idiom);
        fnd::Reachability::setOverrideStatus(c.network);
        ServerInterface server("127.0.0.1", port());
        server.setServerVersion(c.version);
        auto settings = std::make_shared<SettingsStreaming>();
        settings->setQuality(c.quality);
        server.setStreaming(settings);
        auto file = video({1920, 1080});
        file->setPlayWithoutConversion(true);
        file->setSelectedSubtitleStreamIndex(c.subtitle);
        if (c.withTracks) {
            file->setAudioStreams(std::vector{track("a0"), track("a1")});
            file->setVideoStreams(std::vector{track("v0")});
            file->setSubtitleStreams(std::vector{track(std::nullopt), track("s1")});
            file->setSelectedAudioStreamIndex(1);
        }

        const auto address = server.playFile(*file);
        EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(port()) + "/video/stream/abc/list.m3u8");
        EXPECT_EQ(file->uniqueID(), "abc");
        const auto got = requests();
        ASSERT_EQ(got.size(), c.targets.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].target, c.targets[i]);
        EXPECT_EQ(got.back().method, "POST");
        EXPECT_EQ(got.back().body, c.body);
    }
}

TEST_F(PlayRequest, AFinishedConversionIsAskedForByItsFileNameWithoutTheOldSession) {
    configure(fnd::InterfaceIdiom::Phone);
    fnd::Reachability::setOverrideStatus(Reach::ReachableViaWiFi);
    ServerInterface server("127.0.0.1", port());
    server.setSessionID("s2");
    server.setServerVersion("0.9.9");
    ConvertFile job;
    job.setDownloadURL("http://127.0.0.1:1/video/download/joined.mp4?SessionID=old");
    job.setVideoSize({640, 360});
    ASSERT_TRUE(server.playFile(job));
    const auto got = requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, "/video/playcached/joined.mp4?SessionID=s2");
    EXPECT_NE(got[0].body.find("<Resolution width=\"480\" height=\"320\" aspect=\"1.777778\"/>"), std::string::npos);
}

TEST_F(PlayRequest, ANewInterfaceAsksWithTheSavedQualitiesBeforeAnAccountHandsItsOwnOver) {
    testsupport::ScopedSandbox sandbox;
    configure(fnd::InterfaceIdiom::Pad);
    fnd::Reachability::setOverrideStatus(Reach::ReachableViaWiFi);
    auto file = video({1920, 1080});
    VideoOptions fallback(0), fallbackConversion(0);
    fallback.setupForStreaming(*file, true);
    fallbackConversion.setupForConversion(*file);
    // Levels whose requests differ from the defaults'.
    auto differing = [&](bool converts) {
        for (std::int32_t level = 1; level <= 5; ++level) {
            VideoOptions options(level);
            if (converts) options.setupForConversion(*file);
            else options.setupForStreaming(*file, true);
            if (options.videoSize() != (converts ? fallbackConversion : fallback).videoSize()) return level;
        }
        return 0;
    };
    const std::int32_t streamingLevel = differing(false), conversionLevel = differing(true);
    ASSERT_GT(streamingLevel, 0);
    ASSERT_GT(conversionLevel, 0);
    VideoOptions streaming(streamingLevel), converting(conversionLevel);
    streaming.setupForStreaming(*file, true);
    converting.setupForConversion(*file);
    Settings::resetForTesting();
    Settings::sharedInstance().streaming().setQuality(streamingLevel);
    Settings::sharedInstance().conversion().setQuality(conversionLevel);
    Settings::sharedInstance().save();
    Settings::resetForTesting(); // read back, as at the next launch
    auto resolution = [](const VideoOptions& options) {
        return fnd::format("<Resolution width=\"%i\" height=\"%i\"", int(options.videoSize().width),
                           int(options.videoSize().height));
    };

    ServerInterface server("127.0.0.1", port());
    server.setServerVersion("0.9.8");
    ASSERT_TRUE(server.playFile(*file));
    EXPECT_NE(requests().back().body.find(resolution(streaming)), std::string::npos) << requests().back().body;
    server.convertFile(*file);
    EXPECT_NE(requests().back().body.find(resolution(converting)), std::string::npos) << requests().back().body;
    Settings::resetForTesting();
}

TEST(VideoOptions, SizesAndBitratesFollowTheLevelTheLayoutAndTheNetwork) {
    struct Case {
        const char* what;
        fnd::InterfaceIdiom idiom;
        double scale;
        bool streaming, wifi;
        std::int32_t level;
        fnd::Size video;
        fnd::Size size;
        std::int32_t bitrate, keptLevel;
    };
    const Case cases[] = {
        {"HD on a tablet on Wi-Fi", fnd::InterfaceIdiom::Pad, 1, true, true, 4, {1920, 1080}, {1024, 768}, 8738, 4},
        {"each side cut on its own, odd made even", fnd::InterfaceIdiom::Pad, 1, true, true, 5, {641, 361}, {640, 362},
         2431, 5},
        {"a 1 x 1 video gets the maximum", fnd::InterfaceIdiom::Phone, 2, true, true, 1, {1, 1}, {480, 320}, 1517, 1},
        {"an unknown size gets the maximum", fnd::InterfaceIdiom::Phone, 2, true, true, 1, {0, 0}, {480, 320}, 1517, 1},
        {"automatic on a cellular phone is level 2", fnd::InterfaceIdiom::Phone, 2, true, false, 0, {1280, 720},
         {320, 160}, 379, 2},
        {"a conversion level out of range", fnd::InterfaceIdiom::Phone, 2, false, false, 7, {1280, 720}, {320, 240},
         948, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.idiom, c.scale);
        File file;
        file.setVideoSize(c.video);
        VideoOptions options(c.level);
        if (c.streaming)
            options.setupForStreaming(file, c.wifi);
        else
            options.setupForConversion(file);
        EXPECT_EQ(options.videoSize(), c.size);
        EXPECT_EQ(options.bitrate(), c.bitrate);
        EXPECT_EQ(options.conversionQuality(), c.keptLevel);
    }
    fnd::Device::resetForTesting();
    EXPECT_EQ(VideoOptions::calculateBitRateForQuality(0.25, {2, 2}, 256), 256) << "a product rounding to 0";
}

} // namespace
