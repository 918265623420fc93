#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/TBAccount.h"

#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/MediaClips.h"
#include "support/PictureChecks.h"
#include "support/RawHTTPServer.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

namespace {

using fakepellomar::PellomarServer;
using ServerProtocolMisbehaviour = PellomarServer::Misbehaviour;
namespace fs = std::filesystem;

// The library the tests serve: real clips made by ffmpeg once per test program.
//   /Films/        clip.mp4 (3 s), tracks.mkv (2 sound tracks, a subtitle), Old/ (empty)
//   /Private/      secret.mp4
//   /private.mp4   a video named as the hidden folder
class ServerProtocolLibrary {
public:
    static const ServerProtocolLibrary& shared() {
        static ServerProtocolLibrary library;
        return library;
    }
    std::string root() const { return dir_.path().string(); }
    std::string tracks() const { return dir_.file("Films/tracks.mkv"); }

private:
    ServerProtocolLibrary() {
        fs::create_directories(dir_.path() / "Films" / "Old");
        fs::create_directories(dir_.path() / "Private");
        testsupport::ClipSpec clip;
        clip.seconds = 3;
        testsupport::makeClip(dir_.path() / "Films", clip);
        clip.name = "tracks.mkv";
        clip.audioTracks = 2;
        clip.subtitle = true;
        testsupport::makeClip(dir_.path() / "Films", clip);
        testsupport::ClipSpec small;
        small.name = "secret.mp4";
        small.seconds = 1;
        testsupport::makeClip(dir_.path() / "Private", small);
        small.name = "private.mp4";
        testsupport::makeClip(dir_.path(), small);
        std::ofstream(dir_.file("Films/notes.txt")) << "not a video";
    }
    testsupport::TempDir dir_;
};

std::shared_ptr<File> serverFolder(const std::string& path) {
    auto folder = std::make_shared<File>();
    folder->setIsDirectory(true);
    folder->setAbsolutePath(path);
    return folder;
}

class ServerProtocol : public ::testing::Test {
protected:
    ServerProtocol() { reset(); }
    ~ServerProtocol() override {
        reset();
        HTTPRequest::setTimeoutForTesting(0);
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
    }
    static void reset() {
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        // The fake draws each thumbnail with ffmpeg, which a loaded machine may take longer than
        // 15 s to run; these tests are about the protocol, not the time-out.
        HTTPRequest::setTimeoutForTesting(kPatient);
        fnd::Device::resetForTesting();
    }
    static constexpr double kPatient = 300;
    static PellomarServer::Options options() {
        PellomarServer::Options o;
        o.media = ServerProtocolLibrary::shared().root();
        return o;
    }
    // An interface that announced itself to the server.
    static std::shared_ptr<ServerInterface> connected(const PellomarServer& server) {
        auto interface = std::make_shared<ServerInterface>(
            std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
        EXPECT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
        return interface;
    }
    // The engine connected to the interface, once the session ping's first round (its announce
    // and its listing of the root) is over; the next ping waits for the manual clock.
    static void connectEngine(const PellomarServer& server, const std::shared_ptr<ServerInterface>& interface) {
        auto& engine = InterfaceEngine::sharedInstance();
        engine.setCurrentInterface(interface);
        engine.setStatus(InterfaceEngine::kInterfaceStatusConnected);
        testsupport::turnMainLoopUntil([&] {
            for (const auto& request : server.requests())
                if (request.target.find("SubItems=0") != std::string::npos) return true;
            return false;
        });
    }
    static std::string names(const File::FileList& items) {
        std::string out;
        for (const auto& item : items)
            out += (out.empty() ? "" : " ") + item->filename().value_or("-") + (item->isDirectory() ? "/" : "");
        return out;
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::ManualClock clock;
};

} // namespace

TEST_F(ServerProtocol, TheAnnounceIsFixedByteForByte) {
    PellomarServer server(options());
    ServerInterface interface(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
    ASSERT_EQ(interface.announce(), ServerInterface::kAnnounceAccepted);

    ASSERT_EQ(server.requests().size(), 1u);
    const auto sent = server.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/video/announce/") << "no session query on the announce";
    EXPECT_EQ(sent.contentType, "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    const auto version = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    EXPECT_EQ(sent.body, "<Pellomar>\n\t<Announce>\n\t\t<Name>" + fnd::Device::name() +
                             "</Name>\n\t\t<UniqueID>" + *DeviceUDID::uniqueGlobalDeviceIdentifier() +
                             "</UniqueID>\n\t\t<DeviceType>iphone</DeviceType>\n\t\t<Version>6.1</Version>\n"
                             "\t\t<AppVersion>" +
                             (version.string() ? *version.string() : "") + "</AppVersion>\n\t</Announce>\n</Pellomar>\n");
    EXPECT_EQ(interface.sessionID(), server.sessionID());
    EXPECT_EQ(interface.lookupName(), "den-server");
    EXPECT_EQ(interface.serverVersion(), "1.4");
    EXPECT_EQ(interface.videoSegmentLength(), 10);
}

TEST_F(ServerProtocol, AnnounceResults) {
    struct Case {
        const char* what;
        std::function<void(PellomarServer&)> setUp;
        ServerInterface::AnnounceResult result;
        std::optional<std::string> version;
        std::int32_t segment;
    };
    const Case cases[] = {
        {"a session", [](PellomarServer&) {}, ServerInterface::kAnnounceAccepted, "1.4", 10},
        {"a session without a version", [](PellomarServer& s) { s.setVersion(std::nullopt); },
         ServerInterface::kAnnounceAccepted, "0.9.8", 10},
        {"accepted only", [](PellomarServer& s) { s.setAnnounceMode(PellomarServer::AnnounceMode::Accepted); },
         ServerInterface::kAnnounceAccepted, std::nullopt, 5},
        {"no decision", [](PellomarServer& s) { s.setAnnounceMode(PellomarServer::AnnounceMode::Undecided); },
         ServerInterface::kAnnounceUndecided, std::nullopt, 5},
        {"not the protocol", [](PellomarServer& s) { s.setAnnounceMode(PellomarServer::AnnounceMode::Foreign); },
         ServerInterface::kAnnounceFailed, std::nullopt, 5},
        {"an error page", [](PellomarServer& s) { s.misbehave("announce", ServerProtocolMisbehaviour::Error); },
         ServerInterface::kAnnounceFailed, std::nullopt, 5},
        {"no server", [](PellomarServer& s) { s.stop(); }, ServerInterface::kAnnounceFailed, std::nullopt, 5},
    };
    for (const Case& c : cases) {
        PellomarServer server(options());
        c.setUp(server);
        ServerInterface interface("127.0.0.1", server.port());
        EXPECT_EQ(interface.announce(), c.result) << c.what;
        EXPECT_EQ(interface.serverVersion(), c.version) << c.what;
        EXPECT_EQ(interface.videoSegmentLength(), c.segment) << c.what;
        EXPECT_EQ(interface.sessionID().has_value(), c.version.has_value()) << c.what;
        EXPECT_FALSE(interface.authPin()) << c.what;
    }

    // "Accepted" wins over a session in the same reply: nothing of it is read.
    testsupport::RawHTTPServer both([](const testsupport::RawHTTPServer::Request&) {
        return testsupport::RawHTTPServer::Response{
            200, {}, "<Pellomar><Status>Accepted</Status><SessionID>X</SessionID></Pellomar>"};
    });
    ServerInterface interface("127.0.0.1", both.port());
    EXPECT_EQ(interface.announce(), ServerInterface::kAnnounceAccepted);
    EXPECT_FALSE(interface.sessionID());
    EXPECT_TRUE(interface.supportsWebVVT()) << "no version known: every gate open";
}

TEST_F(ServerProtocol, APinIsAskedForUntilItIsTyped) {
    auto o = options();
    o.pin = "4711";
    PellomarServer server(o);
    ServerInterface interface("127.0.0.1", server.port());
    std::vector<std::thread::id> heard;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kNewAuthorisationPinNotification, nullptr,
                                                         [&](const fnd::Notification& n) {
                                                             EXPECT_EQ(n.object, nullptr);
                                                             heard.push_back(std::this_thread::get_id());
                                                         });
    std::thread announcer([&] { EXPECT_EQ(interface.announce(), ServerInterface::kAnnounceUnauthorized); });
    const auto announcing = announcer.get_id();
    announcer.join();
    EXPECT_EQ(interface.authPin(), "4711");
    EXPECT_FALSE(interface.sessionID());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], announcing) << "posted on the announcing thread";

    server.authorise();
    EXPECT_EQ(interface.announce(), ServerInterface::kAnnounceAccepted);
    EXPECT_EQ(interface.sessionID(), server.sessionID());
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ServerProtocol, VersionGates) {
    struct Case {
        std::optional<std::string> version;
        std::string system;
        // last seek, video options, streaming converted, without conversion, subtitles
        std::array<bool, 5> gates;
    };
    const Case cases[] = {
        {std::nullopt, "6.1", {true, true, true, true, true}},
        {"0.9.8", "6.1", {false, false, false, false, false}},
        {"0.9.9", "6.1", {true, false, false, false, false}},
        {"1.0.0", "6.1", {true, true, true, false, false}},
        {"1.0.1", "6.1", {true, true, true, true, false}},
        {"1.4", "6.1", {true, true, true, true, true}},
        {"1.4", "5.1", {true, true, true, true, false}},
        {"1.10", "6.0", {true, true, true, true, true}},
        {"1.9", "6.1", {true, true, true, true, true}},
        {"1.3.99", "6.1", {true, true, true, true, false}},
        {"", "6.1", {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        auto device = fnd::Device::current();
        device.systemVersion = c.system;
        fnd::Device::configure(device);
        ServerInterface interface("127.0.0.1", 8683);
        interface.setServerVersion(c.version);
        const std::array<bool, 5> gates = {interface.supportsLastSeekRequestTime(), interface.supportsVideoOptions(),
                                           interface.supportsStreamingConverted(),
                                           interface.supportsStreamingAndDownloadingWithOutConversion(),
                                           interface.supportsWebVVT()};
        EXPECT_EQ(gates, c.gates) << c.version.value_or("none") << " on " << c.system;
    }
}

TEST_F(ServerProtocol, RepliesAreReadAsTheProtocolSays) {
    struct Case {
        std::string reply;
        bool error;
    };
    for (const Case& c : {Case{"<Pellomar><ErrorMsg>Session is not authorized</ErrorMsg></Pellomar>", false},
                          Case{"<ErrorMsg>SESSION IS NOT AUTHORIZED</ErrorMsg>", false},
                          Case{"<ErrorMsg> Session is not authorized</ErrorMsg>", true}, // nothing is trimmed
                          Case{"<ErrorMsg>No such file</ErrorMsg>", true}, Case{"<Pellomar/>", true},
                          Case{"", true}, Case{"<ErrorMsg>Session is not authorized", true}})
        EXPECT_EQ(ServerInterface::errorForResult(c.reply), c.error) << c.reply;

    auto account = std::make_shared<TBAccount>();
    account->setDatabaseFile("0123456789abcdef0123456789abcdef");
    Settings::sharedInstance().security().setCurrentAccount(account);
    EXPECT_EQ(ServerInterface::conversionClientIdentifier(),
              fnd::md5Hex(*DeviceUDID::uniqueGlobalDeviceIdentifier() + "0123456789abcdef0123456789abcdef"));

    auto host = std::make_shared<ServerHost>("10.0.0.2", "Den", 9000);
    host->setLookupName("den");
    host->setPublicIP(true);
    EXPECT_EQ(host->description(), "10.0.0.2 Den 9000");
    auto copy = fnd::Coder::unarchiveObject<ServerHost>(fnd::Coder::archivedData(host), {"ServerHost"});
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqualToHost(*host));
    EXPECT_EQ(copy->name(), "Den");
    EXPECT_FALSE(copy->lookupName()) << "the lookup name is read, never written";
    EXPECT_FALSE(copy->publicIP());
    EXPECT_EQ(ServerHost("a", "den").sortByName(ServerHost("b", "DEN")), fnd::text::Ordering::Same);
    EXPECT_FALSE(ServerHost("10.0.0.2", "x", 1).isEqualToHost(ServerHost("10.0.0.2", "x", 2)));
}

TEST_F(ServerProtocol, ListingsOfRealFolders) {
    PellomarServer server(options());
    auto interface = connected(server);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    server.clearRequests();

    auto root = serverFolder("/");
    auto items = interface->filesForFolder(*root);
    EXPECT_EQ(names(items), "Films/ Private/ private.mp4");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/video/files/?SubItems=1&SessionID=" + server.sessionID());
    const auto& films = items[0];
    EXPECT_EQ(films->subItemCount(), 3);
    EXPECT_EQ(films->absolutePath(), "/Films/");
    ASSERT_TRUE(films->subItems());
    EXPECT_EQ(names(*films->subItems()), "Old/ clip.mp4 tracks.mkv");
    for (const auto& child : *films->subItems())
        EXPECT_EQ(child->parentAbsolutePath(), "/Films/");
    EXPECT_EQ((*films->subItems())[1]->absolutePath(), "/Films/clip.mp4");
    EXPECT_EQ(items[2]->parentAbsolutePath(), "/");
    {
        struct stat info {};
        ASSERT_EQ(::stat((ServerProtocolLibrary::shared().root() + "/private.mp4").c_str(), &info), 0);
        std::tm utc{};
        ::gmtime_r(&info.st_mtime, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        EXPECT_EQ(items[2]->dateString(), text);
    }

    // One level down, without sub-items.
    auto inFilms = interface->filesForFolder(*films, false, false);
    EXPECT_EQ(names(inFilms), "Old/ clip.mp4 tracks.mkv");
    EXPECT_EQ(server.requests().back().target, "/video/files/Films/?SubItems=0&SessionID=" + server.sessionID());
    EXPECT_FALSE(inFilms[0]->subItems());
    EXPECT_EQ(inFilms[1]->absolutePath(), "/Films/clip.mp4");

    // Hidden folders: any letter case, folders only, unless asked for.
    auto account = std::make_shared<TBAccount>();
    auto hidden = std::make_shared<File::FileList>();
    for (const char* name : {"PRIVATE", "private.MP4"}) {
        auto entry = std::make_shared<File>();
        entry->setFilename(name);
        hidden->push_back(entry);
    }
    account->setHiddenFolders(hidden);
    Settings::sharedInstance().security().setCurrentAccount(account);
    EXPECT_EQ(names(interface->filesForFolder(*root)), "Films/ private.mp4");
    EXPECT_EQ(names(interface->filesForFolder(*root, true)), "Films/ Private/ private.mp4");

    // A folder the server does not have, and a path that tries to leave the library.
    EXPECT_TRUE(interface->filesForFolder(*serverFolder("/Gone/")).empty());
    EXPECT_TRUE(interface->filesForFolder(*serverFolder("/Films/../../")).empty());
}

TEST_F(ServerProtocol, NoSessionNoQuery) {
    PellomarServer server(options());
    ServerInterface interface("127.0.0.1", server.port());
    EXPECT_TRUE(interface.filesForFolder(*serverFolder("/")).empty()) << "the server refuses it";
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/video/files/?SubItems=1");
}

TEST_F(ServerProtocol, ThumbnailsOfARealClip) {
    PellomarServer server(options());
    auto interface = connected(server);
    server.clearRequests();

    auto clip = std::make_shared<File>();
    clip->setAbsolutePath("/Films/tracks.mkv");
    for (int second : {0, 1, 2}) {
        auto image = interface->thumbnailForFile(*clip, 32, 18, float(second) + 0.5f);
        ASSERT_TRUE(image) << second;
        EXPECT_EQ(image->pixelWidth(), 32);
        EXPECT_EQ(image->pixelHeight(), 18);
        const gfx::Pixel p = image->bitmap()->pixel(16, 13); // below the white band
        const testsupport::RGB want = testsupport::secondColour(second);
        EXPECT_NEAR(p.r, want.r, 24) << second;
        EXPECT_NEAR(p.g, want.g, 24) << second;
        EXPECT_NEAR(p.b, want.b, 24) << second;
    }
    EXPECT_EQ(server.requests()[0].target, "/video/thumbnails/Films/tracks.mkv?SessionID=" + server.sessionID());
    EXPECT_EQ(server.requests()[0].contentType, "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    EXPECT_EQ(server.requests()[0].body, "<Pellomar>\n\t\t<resolution width=\"32\" height=\"18\"/>\n"
                                         "\t\t<TimeOffset seconds=\"0\"></TimeOffset>\n</Pellomar>\n");

    const auto probed = testsupport::probeDuration(ServerProtocolLibrary::shared().tracks());
    ASSERT_TRUE(probed);
    EXPECT_NEAR(clip->duration(), *probed, 0.001);
    EXPECT_EQ(clip->videoSize(), (fnd::Size{160, 90}));
    ASSERT_TRUE(clip->videoStreams() && clip->audioStreams() && clip->subtitleStreams());
    EXPECT_EQ(clip->videoStreams()->size(), 1u);
    ASSERT_EQ(clip->audioStreams()->size(), 2u);
    EXPECT_EQ((*clip->audioStreams())[0].locale, "eng");
    EXPECT_EQ((*clip->audioStreams())[1].locale, "fra");
    EXPECT_EQ((*clip->audioStreams())[1].streamID, "2");
    ASSERT_EQ(clip->subtitleStreams()->size(), 2u) << "no subtitles, then the clip's one";
    EXPECT_FALSE((*clip->subtitleStreams())[0].streamID);
    EXPECT_EQ((*clip->subtitleStreams())[0].descr, "None");
    EXPECT_EQ((*clip->subtitleStreams())[1].streamID, "3");

    // Half way (of 3 s) with 12.7 s given: the fraction wins, the seconds are sent whole.
    ASSERT_TRUE(interface->thumbnailForFile(*clip, 32, 18, 12.7f, 0.5f));
    EXPECT_EQ(server.requests().back().body, "<Pellomar>\n\t\t<resolution width=\"32\" height=\"18\"/>\n"
                                             "\t\t<TimeOffset percent=\"0.500000\" seconds=\"12\"></TimeOffset>\n"
                                             "</Pellomar>\n");

    // A folder has no picture of its own here: its first video answers, the figures go to it.
    auto films = serverFolder("/Films/");
    auto old = serverFolder("/Films/Old/");
    auto first = std::make_shared<File>();
    first->setAbsolutePath("/Films/clip.mp4");
    films->setSubItems(std::make_shared<File::FileList>(File::FileList{old, first}));
    ASSERT_TRUE(interface->thumbnailForFile(*films, 16, 9, 1));
    EXPECT_EQ(server.requests()[server.requests().size() - 2].target,
              "/video/folder/thumbnail/Films/?SessionID=" + server.sessionID());
    EXPECT_EQ(server.requests().back().target, "/video/thumbnails/Films/clip.mp4?SessionID=" + server.sessionID());
    EXPECT_GT(films->duration(), 2.9);
    EXPECT_EQ(first->duration(), 0);
}

// A clip stored on its side with a quarter turn to show it, as a phone records one held upright:
// the server tells its size as it shows and pictures it upright inside the size asked, never
// stretched to the asked shape.
TEST_F(ServerProtocol, ATurnedClipIsToldAndPicturedUpright) {
    testsupport::TempDir library;
    testsupport::ClipSpec spec;
    spec.name = "turned.mov";
    spec.seconds = 2;
    spec.rotate = 90;
    const std::string path = testsupport::makeClip(library.path(), spec);
    ASSERT_FALSE(path.empty());
    PellomarServer::Options o;
    o.media = library.path().string();
    PellomarServer server(o);
    auto interface = connected(server);

    auto clip = std::make_shared<File>();
    clip->setAbsolutePath("/turned.mov");
    auto image = interface->thumbnailForFile(*clip, 64, 36, 0.5f);
    ASSERT_TRUE(image);
    EXPECT_EQ(clip->videoSize(), (fnd::Size{90, 160})) << "the stored 160 x 90 turned a quarter";
    // 90 x 160 inside 64 x 36: 20 x 36, the whole picture.
    EXPECT_EQ(image->pixelHeight(), 36);
    EXPECT_NEAR(image->pixelWidth(), 20, 1);
    // The stored top (the white band) runs down the side ffmpeg turns it to, the second's colour
    // beside it.
    const auto upright = testsupport::ffmpegFrame(path, 0.5, 0, 0);
    ASSERT_EQ(upright.size(), 90u * 160 * 3);
    const bool bandLeft = upright[(80 * 90 + 2) * 3] > 200 && upright[(80 * 90 + 2) * 3 + 1] > 200;
    const auto& bitmap = *image->bitmap();
    const int w = int(image->pixelWidth()), h = int(image->pixelHeight());
    const gfx::Pixel band = bitmap.pixel(bandLeft ? 1 : w - 2, h / 2);
    EXPECT_TRUE(testsupport::isWhite(band)) << "the band down the " << (bandLeft ? "left" : "right");
    EXPECT_EQ(testsupport::secondShownAt(bitmap, bandLeft ? w * 3 / 4 : w / 4, h / 2, 2), 0);
    EXPECT_FALSE(testsupport::isWhite(bitmap.pixel(w / 2, 1))) << "not along the top";
}

TEST_F(ServerProtocol, BadRepliesGiveNothingAndKeepWhatWasThere) {
    struct Case {
        ServerProtocolMisbehaviour how;
        std::string listing; // what the root listing gives
    };
    const Case cases[] = {
        {ServerProtocolMisbehaviour::Truncated, ""}, {ServerProtocolMisbehaviour::Huge, ""},  {ServerProtocolMisbehaviour::WrongType, ""},
        {ServerProtocolMisbehaviour::Error, ""},     {ServerProtocolMisbehaviour::Cut, ""},   {ServerProtocolMisbehaviour::Hold, ""},
    };
    for (const Case& c : cases) {
        PellomarServer server(options());
        auto interface = connected(server);
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        HTTPRequest::setTimeoutForTesting(0.5); // only the held reply waits that long
        server.misbehave("/video/files", c.how);
        EXPECT_EQ(names(interface->filesForFolder(*serverFolder("/"))), c.listing) << int(c.how);

        auto clip = std::make_shared<File>();
        clip->setAbsolutePath("/Films/clip.mp4");
        clip->setDuration(42);
        server.misbehave("/video/thumbnails", c.how);
        EXPECT_FALSE(interface->thumbnailForFile(*clip, 16, 9, 1)) << int(c.how);
        EXPECT_EQ(clip->duration(), 42) << "the figures stay: " << int(c.how);
        EXPECT_FALSE(clip->audioStreams()) << int(c.how);
        server.release();
        HTTPRequest::setTimeoutForTesting(kPatient);

        // The server is well again.
        EXPECT_EQ(names(interface->filesForFolder(*serverFolder("/"))), "Films/ Private/ private.mp4") << int(c.how);
    }
}

TEST_F(ServerProtocol, ALapsedSessionIsRenewedOnceAndNoLogLineCarriesIt) {
    std::vector<std::string> lines;
    std::mutex linesLock;
    const auto previousLevel = fnd::logLevel();
    fnd::setLogLevel(fnd::LogLevel::Debug);
    auto previousSink = fnd::setLogSink([&](fnd::LogLevel, std::string_view component, std::string_view message) {
        std::lock_guard guard(linesLock);
        lines.push_back(std::string(component) + ": " + std::string(message));
    });

    PellomarServer server(options());
    auto& engine = InterfaceEngine::sharedInstance();
    auto interface = connected(server);
    connectEngine(server, interface);
    const std::string first = server.sessionID();

    server.lapseSession();
    server.clearRequests();
    EXPECT_EQ(names(interface->filesForFolder(*serverFolder("/"))), "Films/ Private/ private.mp4");
    const std::string second = server.sessionID();
    EXPECT_NE(first, second);
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[0].target, "/video/files/?SubItems=1&SessionID=" + first);
    EXPECT_EQ(server.requests()[1].target, "/video/announce/");
    EXPECT_EQ(server.requests()[2].target, "/video/files/?SubItems=1&SessionID=" + second)
        << "the address is put back before the session is joined again";
    EXPECT_EQ(interface->sessionID(), second);
    EXPECT_EQ(engine.status(), InterfaceEngine::kInterfaceStatusConnected);

    // The server no longer decides: the engine waits for the PIN, the first reply is answered.
    server.lapseSession();
    server.setAnnounceMode(PellomarServer::AnnounceMode::Undecided);
    EXPECT_TRUE(interface->filesForFolder(*serverFolder("/")).empty());
    EXPECT_EQ(engine.status(), InterfaceEngine::kInterfaceStatusUnauthorized);

    // No answer at all while connected: not connected, and a new search (on Wi-Fi, with no
    // server known, the search waits for discovery).
    server.setAnnounceMode(PellomarServer::AnnounceMode::Session);
    server.clearRequests();
    connectEngine(server, interface);
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    Settings::sharedInstance().general().setLastKnownHost(nullptr);
    server.stop();
    HTTPRequest request;
    request.setURL(interface->baseURL() + "/video/files/?SubItems=0");
    request.setMethod(1);
    EXPECT_FALSE(engine.executeAndValidateRequest(request));
    EXPECT_EQ(engine.findConnectionCount(), 1);
    EXPECT_EQ(engine.status(), InterfaceEngine::kInterfaceStatusSearching);
    fnd::Reachability::setOverrideStatus(std::nullopt);

    fnd::setLogSink(previousSink);
    fnd::setLogLevel(previousLevel);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(first), std::string::npos) << line;
        EXPECT_EQ(line.find(second), std::string::npos) << line;
    }
}

TEST_F(ServerProtocol, AReplyForAnEarlierInterfaceIsDropped) {
    PellomarServer server(options());
    auto& engine = InterfaceEngine::sharedInstance();
    auto interface = connected(server);
    connectEngine(server, interface);
    server.misbehave("/video/files", ServerProtocolMisbehaviour::Hold);
    server.clearRequests();

    std::optional<fnd::Data> reply = fnd::Data{1};
    bool tagged = true;
    std::thread loader([&] {
        HTTPRequest request;
        request.setURL(interface->baseURL() + "/video/files/?SubItems=1");
        request.setSessionID(interface->sessionID());
        request.setMethod(1);
        reply = engine.executeAndValidateRequest(request);
        tagged = request.userObject() != nullptr;
    });
    // Once the request waits at the server, another connection attempt begins.
    while (server.requests().empty())
        std::this_thread::yield();
    engine.connectTo(std::make_shared<ServerHost>("127.0.0.1", "Other", server.port()));
    server.release();
    loader.join();
    EXPECT_FALSE(reply);
    EXPECT_FALSE(tagged);
}
