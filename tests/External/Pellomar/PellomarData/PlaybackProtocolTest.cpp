#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsConversion.h"
#include "External/Pellomar/PellomarData/SettingsStreaming.h"
#include "External/Pellomar/PellomarData/VideoOptions.h"
#include "External/libraries/MediaItems/File.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Reachability.h"

#include "support/Command.h"
#include "support/MediaClips.h"
#include "support/RawHTTPServer.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include "FakeSession.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <cstring>
#include <fstream>

namespace {

using fakepellomar::PellomarServer;
using PlaybackProtocolMisbehaviour = PellomarServer::Misbehaviour;
namespace fs = std::filesystem;

// Real clips made by ffmpeg once per test program:
//   /Films/clip.mp4     3 s, 160 × 90
//   /Films/tracks.mkv   3 s, two sound tracks (330 and 440 Hz) and a SubRip track
//   /Films/sidecar.mp4  1 s, beside "sidecar.srt" (UTF-8)
//   /Films/latin.mp4    1 s, beside "latin.srt" (Latin-1 bytes)
class Library {
public:
    static const Library& shared() {
        static Library library;
        return library;
    }
    std::string root() const { return dir_.path().string(); }

private:
    Library() {
        const fs::path films = dir_.path() / "Films";
        fs::create_directories(films);
        testsupport::ClipSpec clip;
        testsupport::makeClip(films, clip);
        clip.name = "tracks.mkv";
        clip.audioTracks = 2;
        clip.subtitle = true;
        testsupport::makeClip(films, clip);
        testsupport::ClipSpec small;
        small.seconds = 1;
        small.name = "sidecar.mp4";
        testsupport::makeClip(films, small);
        small.name = "latin.mp4";
        testsupport::makeClip(films, small);
        std::ofstream(films / "sidecar.srt") << "1\n00:00:00,000 --> 00:00:01,000\nCaf\xc3\xa9\n";
        std::ofstream(films / "latin.srt") << "1\n00:00:00,000 --> 00:00:01,000\nCaf\xe9\n";
    }
    testsupport::TempDir dir_;
};

std::shared_ptr<File> serverFile(const std::string& path) {
    auto file = std::make_shared<File>();
    file->setAbsolutePath(path);
    return file;
}

// GET of an address on the fake, with an optional Range header.
httplib::Result fetch(const PellomarServer& server, const std::string& address, const std::string& range = {}) {
    const std::string base = server.baseURL();
    EXPECT_EQ(address.rfind(base, 0), 0u) << address;
    httplib::Client client(base);
    client.set_read_timeout(300);
    httplib::Headers headers;
    if (!range.empty()) headers.emplace("Range", range);
    return client.Get(address.substr(base.size()), headers);
}

class PlaybackProtocol : public ::testing::Test {
protected:
    PlaybackProtocol() { reset(); }
    ~PlaybackProtocol() override { reset(); }
    static void reset() {
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        // The fake runs ffmpeg for each stream and conversion, which a loaded machine may take long
        // to do; these tests are about the requests, not the time-out.
        HTTPRequest::setTimeoutForTesting(300);
        fnd::Device::resetForTesting();
        fnd::Reachability::resetForTesting();
    }
    static PellomarServer::Options options() {
        PellomarServer::Options o;
        o.media = Library::shared().root();
        o.videoSegmentLength = 1;
        return o;
    }
    static std::shared_ptr<ServerInterface> connected(const PellomarServer& server) {
        return testsupport::interfaceWithSession(server);
    }
    static std::string session(const PellomarServer& server) { return "?SessionID=" + server.sessionID(); }

    testsupport::ScopedSandbox sandbox;
};

} // namespace

TEST_F(PlaybackProtocol, PlayRequestsAsTheFakeReceivesThem) {
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    PellomarServer server(options());
    auto interface = connected(server);
    const std::string sid = session(server);
    File sized;
    sized.setVideoSize({160, 90});
    VideoOptions quality(0);
    quality.setupForStreaming(sized, true);
    const std::string fitted =
        fnd::format("\t\t<Resolution width=\"%i\" height=\"%i\" aspect=\"1.777778\"/>\n"
                    "\t\t<Bitrate target=\"%i\" tolerance=\"%i\"/>\n",
                    int(quality.videoSize().width), int(quality.videoSize().height), quality.bitrate(),
                    int(quality.bitrate() * 1.2));
    struct Case {
        const char* what;
        std::optional<std::string> version;
        std::int32_t subtitle;
        bool direct;
        std::string body;
        std::string served; // the end of the stream address
    };
    const Case cases[] = {
        {"subtitle record 1 on 1.4", "1.4", 1, false,
         "<Pellomar>\n" + fitted + "\t\t<Streams Audio=\"2\" Video=\"0\" Subtitle=\"3\"/>\n</Pellomar>\n",
         "/list.m3u8"},
        {"subtitle record 0 stands for none", "1.4", 0, false,
         "<Pellomar>\n" + fitted + "\t\t<Streams Audio=\"2\" Video=\"0\"/>\n</Pellomar>\n", "/list.m3u8"},
        {"no subtitles before 1.4", "1.0.1", 1, false,
         "<Pellomar>\n" + fitted + "\t\t<Streams Audio=\"2\" Video=\"0\"/>\n</Pellomar>\n", "/list.m3u8"},
        {"no tracks and no fetch below 1.0.0", "0.9.9", 1, false,
         "<Pellomar>\n" + fitted + "</Pellomar>\n", "/list.m3u8"},
        {"without conversion", "1.4", 0, true,
         "<Pellomar>\n" + fitted + "\t\t<Streams Audio=\"2\" Video=\"0\"/>\n\t\t<PlayWithoutConversion/>\n</Pellomar>\n",
         "/tracks.mkv"},
    };
    int streams = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        interface->setServerVersion(c.version);
        auto file = serverFile("/Films/tracks.mkv");
        file->setVideoSize({160, 90});
        file->setSelectedAudioStreamIndex(1);
        file->setSelectedSubtitleStreamIndex(c.subtitle);
        file->setPlayWithoutConversion(c.direct);
        server.clearRequests();

        const auto address = interface->playFile(*file);
        const std::string id = "P" + std::to_string(++streams);
        ASSERT_TRUE(address);
        EXPECT_EQ(*address, server.baseURL() + "/video/stream/" + id + c.served);
        EXPECT_EQ(file->uniqueID(), id);
        auto sent = server.requests();
        const bool fetched = interface->supportsVideoOptions();
        ASSERT_EQ(sent.size(), fetched ? 2u : 1u);
        if (fetched) {
            EXPECT_EQ(sent[0].target, "/video/thumbnails/Films/tracks.mkv" + sid);
            EXPECT_EQ(sent[0].body, "<Pellomar>\n\t\t<resolution width=\"4\" height=\"4\"/>\n"
                                    "\t\t<TimeOffset seconds=\"1\"></TimeOffset>\n</Pellomar>\n");
        }
        EXPECT_EQ(sent.back().method, "POST");
        EXPECT_EQ(sent.back().target, "/video/play/Films/tracks.mkv" + sid);
        EXPECT_EQ(sent.back().contentType, "multipart/form-data; boundary=0xKhTmLbOuNdArY");
        EXPECT_EQ(sent.back().body, c.body);

        // What the address serves: the whole HLS playlist, or the file itself by Range.
        if (c.direct) {
            auto part = fetch(server, *address, "bytes=0-3");
            ASSERT_TRUE(part);
            EXPECT_EQ(part->status, 206);
            EXPECT_EQ(part->body, std::string("\x1a\x45\xdf\xa3", 4)) << "the Matroska signature";
        } else {
            auto playlist = fetch(server, *address);
            ASSERT_TRUE(playlist);
            EXPECT_NE(playlist->body.find("segment-0.ts"), std::string::npos) << playlist->body;
            EXPECT_NE(playlist->body.find("#EXT-X-ENDLIST"), std::string::npos) << playlist->body;
        }
    }
}

TEST_F(PlaybackProtocol, StopSeekTimeAndSegmentTouch) {
    PellomarServer server(options());
    auto interface = connected(server);
    const std::string sid = session(server);
    auto file = serverFile("/Films/clip.mp4");
    file->setVideoSize({160, 90});
    ASSERT_TRUE(interface->playFile(*file));
    ASSERT_EQ(file->uniqueID(), "P1");
    server.clearRequests();

    EXPECT_EQ(interface->lastSeekRequestTime(*file), 0) << "no segment asked for yet";
    interface->touchSegment(2, *file);
    EXPECT_EQ(interface->lastSeekRequestTime(*file), 2) << "segment 2 of 1 s segments";
    EXPECT_TRUE(interface->stopFile(*file));
    server.stop();
    EXPECT_TRUE(interface->stopFile(*file)) << "also without an answer";
    EXPECT_EQ(interface->lastSeekRequestTime(*file), 0);

    const auto sent = server.requests();
    const std::vector<std::string> targets = {
        "/video/lastseektime/P1/lastseektime" + sid, "/video/stream/P1/segment-2.ts" + sid,
        "/video/lastseektime/P1/lastseektime" + sid, "/video/stop/Films/clip.mp4" + sid};
    ASSERT_EQ(sent.size(), targets.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].method, "GET");
        EXPECT_EQ(sent[i].target, targets[i]);
        EXPECT_EQ(sent[i].body, "");
    }
}

TEST_F(PlaybackProtocol, SubtitlesComeAsTextOrNotAtAll) {
    PellomarServer server(options());
    auto interface = connected(server);
    const std::string sid = session(server);
    struct Case {
        const char* what;
        const char* path;
        const char* id;
        std::optional<std::string> contains;
    };
    const Case cases[] = {
        {"the file's own text track", "/Films/tracks.mkv", "3", "-->"},
        {"a sidecar in UTF-8", "/Films/sidecar.mp4", "sidecar", "Caf\xc3\xa9"},
        {"a sidecar that is not UTF-8", "/Films/latin.mp4", "sidecar", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        const auto text = interface->subtitleForFile(*serverFile(c.path), c.id);
        ASSERT_EQ(text.has_value(), c.contains.has_value()) << text.value_or("");
        if (text) {
            EXPECT_NE(text->find(*c.contains), std::string::npos) << *text;
        }
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].target, std::string("/video/subtitle") + c.path + sid);
        EXPECT_EQ(sent[0].body, fnd::format("<Pellomar>\n\t\t<ID>%@</ID>\n</Pellomar>\n", c.id));
    }

    // The sidecar is offered with the file's tracks.
    auto film = serverFile("/Films/sidecar.mp4");
    ASSERT_TRUE(interface->thumbnailForFile(*film, 4, 4, 0));
    ASSERT_TRUE(film->subtitleStreams());
    ASSERT_EQ(film->subtitleStreams()->size(), 2u) << "None and the sidecar";
    EXPECT_EQ((*film->subtitleStreams())[1].streamID, "sidecar");
}

TEST_F(PlaybackProtocol, AConversionRunsFromQueuedToADownloadableFile) {
    auto o = options();
    o.manualConversions = true;
    PellomarServer server(o);
    auto interface = connected(server);
    const std::string sid = session(server);
    const std::string me = ServerInterface::conversionClientIdentifier();
    auto conversion = std::make_shared<SettingsConversion>();
    conversion->setQuality(2);
    interface->setConversion(conversion);

    // The size is not known yet: it is fetched first, and the lists with it.
    auto file = serverFile("/Films/clip.mp4");
    interface->convertFile(*file);
    ASSERT_EQ(file->videoSize(), fnd::Size(160, 90));
    VideoOptions expected(2);
    expected.setupForConversion(*file);
    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].target, "/video/thumbnails/Films/clip.mp4" + sid);
    EXPECT_EQ(sent[1].body, "<Pellomar>\n\t\t<resolution width=\"32\" height=\"32\"/>\n"
                            "\t\t<TimeOffset seconds=\"30\"></TimeOffset>\n</Pellomar>\n");
    EXPECT_EQ(sent[2].method, "POST");
    EXPECT_EQ(sent[2].target, "/video/convert/Films/clip.mp4" + sid);
    EXPECT_EQ(sent[2].body,
              fnd::format("<Pellomar>\n\t\t<ClientIdentifier>%@</ClientIdentifier>"
                          "\t\t<Resolution width=\"%i\" height=\"%i\" aspect=\"1.777778\"/>\n"
                          "\t\t<Bitrate target=\"%i\" tolerance=\"%i\"/>\n"
                          "\t\t<Streams Audio=\"\" Video=\"0\"/>\n</Pellomar>\n",
                          me, int(expected.videoSize().width), int(expected.videoSize().height),
                          expected.bitrate(), int(expected.bitrate() * 1.1)));

    // This client's job and every client's are listed; another client's is not.
    server.addConversion({"/Films/other.mp4", "someone else", "Queued", 0, ""});
    server.addConversion({"/Films/shared.mp4", "*", "Active", 40, ""});
    auto names = [&] {
        std::string out;
        for (const auto& job : interface->convertingFiles())
            out += fnd::format("%@:%i ", job->absolutePath(), job->status());
        return out;
    };
    EXPECT_EQ(names(), "/Films/clip.mp4:0 /Films/shared.mp4:1 ");
    server.stepConversions();
    EXPECT_EQ(names(), "/Films/clip.mp4:1 /Films/shared.mp4:1 ");
    server.stepConversions();
    auto jobs = interface->convertingFiles();
    ASSERT_EQ(jobs.size(), 2u);
    auto job = jobs[0];
    EXPECT_EQ(job->status(), ConvertFile::StatusReady);
    EXPECT_EQ(job->clientIdentifier(), me);
    EXPECT_EQ(job->downloadURL(), server.baseURL() + "/video/converted/C1-clip.mp4" + sid)
        << "the session is added to an address without one";

    // The converted file is an MP4 that ffprobe reads.
    testsupport::TempDir downloads;
    auto download = fetch(server, *job->downloadURL());
    ASSERT_TRUE(download);
    ASSERT_EQ(download->status, 200);
    std::ofstream(downloads.file("converted.mp4"), std::ios::binary) << download->body;
    const auto duration = testsupport::probeDuration(downloads.file("converted.mp4"));
    ASSERT_TRUE(duration);
    EXPECT_NEAR(*duration, 3.0, 0.2);

    // Played from the server's cache, by its file name.
    server.clearRequests();
    auto address = interface->playFile(*job);
    ASSERT_TRUE(address);
    EXPECT_EQ(server.requests().back().target, "/video/playcached/C1-clip.mp4" + sid);
    auto playlist = fetch(server, *address);
    ASSERT_TRUE(playlist);
    EXPECT_NE(playlist->body.find("segment-0.ts"), std::string::npos);

    // A second job is cancelled; the first is deleted once downloaded.
    interface->convertFile(*file);
    EXPECT_EQ(names(), "/Films/clip.mp4:2 /Films/shared.mp4:1 /Films/clip.mp4:0 ");
    server.clearRequests();
    interface->cancelConvertFile(*interface->convertingFiles()[2]);
    interface->deleteConvertFile(*job);
    EXPECT_EQ(names(), "/Films/shared.mp4:1 ");
    sent = server.requests();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1].target, "/video/convertcancel/Films/clip.mp4" + sid);
    EXPECT_EQ(sent[2].target, "/video/convertdelete//video/converted/C1-clip.mp4" + sid);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sent[i].method, "GET");
        EXPECT_EQ(sent[i].body, "");
    }
}

TEST_F(PlaybackProtocol, ASizeThatStaysUnknownIsSentAsNan) {
    PellomarServer server(options());
    auto interface = connected(server);
    server.misbehave("/video/thumbnails", PlaybackProtocolMisbehaviour::Error, 2);
    auto file = serverFile("/Films/clip.mp4");
    interface->convertFile(*file);
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 4u) << "announce, the size, the tracks, the conversion";
    EXPECT_NE(sent[3].body.find("aspect=\"nan\"/>\n"), std::string::npos) << sent[3].body;
    EXPECT_EQ(sent[3].body.find("<Streams"), std::string::npos);
}

TEST_F(PlaybackProtocol, DirectDownloadsNeedALiveSession) {
    PellomarServer server(options());
    auto interface = connected(server);
    auto file = serverFile("/Films/clip.mp4");
    const std::string address = interface->directDownloadUrl(*file);
    EXPECT_EQ(address, server.baseURL() + "/video/direct/Films/clip.mp4" + session(server));
    EXPECT_EQ(server.requests().size(), 1u) << "nothing sent but the announce";

    auto whole = fetch(server, address);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body.size(), fs::file_size(Library::shared().root() + "/Films/clip.mp4"));
    auto part = fetch(server, address, "bytes=4-7");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "ftyp");

    server.lapseSession();
    auto refused = fetch(server, address);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << "a refusal that a download cannot save as the file";
}

TEST_F(PlaybackProtocol, BadRepliesGiveNothingAndHangNothing) {
    PellomarServer server(options());
    auto interface = connected(server);
    auto file = serverFile("/Films/clip.mp4");
    file->setVideoSize({160, 90});
    file->setUniqueID("kept");

    // A reply without an address.
    server.misbehave("/video/play", PlaybackProtocolMisbehaviour::Truncated);
    EXPECT_FALSE(interface->playFile(*file));
    // A reply later than the (shortened) time-out.
    HTTPRequest::setTimeoutForTesting(0.5);
    server.misbehave("/video/play", PlaybackProtocolMisbehaviour::Hold);
    EXPECT_FALSE(interface->playFile(*file));
    server.release();
    HTTPRequest::setTimeoutForTesting(300);
    EXPECT_EQ(file->uniqueID(), "kept");

    // A cut status list, then one of 10,000 jobs.
    server.misbehave("/video/convertstatus", PlaybackProtocolMisbehaviour::Cut);
    EXPECT_TRUE(interface->convertingFiles().empty());
    server.misbehave("/video/convertstatus", PlaybackProtocolMisbehaviour::Truncated);
    EXPECT_TRUE(interface->convertingFiles().empty());
    for (int i = 0; i < 10000; ++i)
        server.addConversion({"/Films/" + std::to_string(i) + ".mp4", "*", "Queued", 0, ""});
    EXPECT_EQ(interface->convertingFiles().size(), 10000u);

    // A subtitle request to a server that is gone.
    server.stop();
    EXPECT_FALSE(interface->subtitleForFile(*file, "3"));
    EXPECT_TRUE(interface->convertingFiles().empty());
}

TEST_F(PlaybackProtocol, TheChosenSoundTrackIsTheOneStreamed) {
    PellomarServer server(options());
    auto interface = connected(server);
    // ffmpeg decodes the stream's sound; a tone of f Hz crosses zero 2f times a second.
    auto crossingsPerSecond = [&](const std::string& address) {
        const auto pcm = testsupport::runCommand("ffmpeg -v error -nostdin -i " + testsupport::shellQuote(address) +
                                                 " -map 0:a:0 -ac 1 -ar 8000 -f s16le - 2>/dev/null");
        std::vector<std::int16_t> samples(pcm.output.size() / 2);
        std::memcpy(samples.data(), pcm.output.data(), samples.size() * 2);
        int crossings = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        return samples.empty() ? 0.0 : crossings / (double(samples.size()) / 8000);
    };
    for (const auto& [track, tone] : {std::pair{0, 330.0}, std::pair{1, 440.0}}) {
        SCOPED_TRACE(tone);
        auto file = serverFile("/Films/tracks.mkv");
        file->setVideoSize({160, 90});
        file->setAudioStreams(std::vector<FileStreamInfo>{{"1", "eng", "", ""}, {"2", "fra", "", ""}});
        file->setVideoStreams(std::vector<FileStreamInfo>{{"0", "", "", ""}});
        file->setSelectedAudioStreamIndex(track);
        const auto address = interface->playFile(*file);
        ASSERT_TRUE(address);
        EXPECT_NEAR(crossingsPerSecond(*address), 2 * tone, 0.05 * tone);
    }
}

TEST(PlayReplies, AnAddressOfFivePartsIsAnsweredButNamesNoStream) {
    using Request = testsupport::RawHTTPServer::Request;
    using Response = testsupport::RawHTTPServer::Response;
    std::string url;
    testsupport::RawHTTPServer http([&](const Request&) {
        return Response{200, {{"Content-Type", "text/xml"}}, "<Pellomar><URL>" + url + "</URL></Pellomar>"};
    });
    ServerInterface server("127.0.0.1", http.port());
    server.setServerVersion("0.9.8");
    const std::string base = "http://127.0.0.1:" + std::to_string(http.port());
    const struct {
        std::string url;
        std::optional<std::string> answer, uniqueID;
    } cases[] = {
        {base + "/video/x", base + "/video/x", "kept"},
        {base + "/video/stream/a b/list.m3u8", base + "/video/stream/a%20b/list.m3u8", "a b"},
        {"  ", std::nullopt, "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        url = c.url;
        File file;
        file.setUniqueID("kept");
        EXPECT_EQ(server.playFile(file), c.answer);
        EXPECT_EQ(file.uniqueID(), c.uniqueID);
    }
    http.stop();
}
