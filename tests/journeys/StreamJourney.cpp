// The streaming screens against a streaming server the journey starts on loopback: the root with
// its conversion entry and its title, a listing the server breaks, a server folder as list and
// grid with the server's thumbnails, a search, a direct download into a vault folder, a conversion
// followed to its download into a vault folder, the PIN screen while the server waits for its PIN,
// and another server chosen while a folder of the first is open.
//
// The server is added by address, as Settings › Streaming's manual entry does: the journey does
// not depend on discovery.
#include "journeys/Journey.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/HistoryHeaderView.h"
#include "Classes/Browsing/HistoryHeaderViewController.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "Classes/Frame/iPad/iPadMasterView.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Streaming/StreamRootFoldersViewController.h"
#include "Classes/Streaming/StreamViewController.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/SpinnerView.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Screen.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace journeys {
namespace {

using Server = fakepellomar::PellomarServer;

// A journey with a streaming server on loopback serving a folder of clips.
class StreamingJourney : public Journey {
protected:
    StreamingJourney() {
        // ffmpeg prepares thumbnails and conversions at the server, slowly on a loaded machine.
        HTTPRequest::setTimeoutForTesting(120);
    }
    ~StreamingJourney() override {
        quit();
        server.reset();
        other.reset();
        InterfaceEngine::resetForTesting();
        ConvertManager::resetForTesting();
        HTTPRequest::setTimeoutForTesting(0);
    }

    // Films: three short clips; the server is started over them.
    void startServer(std::optional<std::string> pin = std::nullopt, int seconds = 3) {
        std::filesystem::create_directories(media.path() / "Films");
        for (const char* name : {"Red Fox.mp4", "Blue Harbour.mp4", "Night Train.mkv"}) {
            testsupport::ClipSpec spec;
            spec.name = name;
            spec.seconds = seconds;
            check(!clip(media.path() / "Films", spec).empty(), std::string("ffmpeg made ") + name);
        }
        Server::Options options;
        options.media = media.path().string();
        options.pin = std::move(pin);
        options.manualConversions = true;
        server = std::make_unique<Server>(options);
    }
    // As Settings › Streaming's manual entry: the engine connects to the address given.
    void connect() {
        InterfaceEngine::sharedInstance().connectTo(std::make_shared<ServerHost>("127.0.0.1", "Den", server->port()),
                                                    true);
    }
    // A row of the iPad's side bar, laid over the pane in portrait.
    void sideBar(const std::string& row) {
        tap("crumb-sidebar");
        waitForQuiet();
        // The side bar's own: a folder of the pane under it may bear the same name. The side bar
        // takes the server's folders in when it hears of the listing, which on a busy machine may
        // be after the pane showed them.
        std::vector<Element> rows;
        waitUntil("the side bar to offer " + row, [&] {
            rows.clear();
            for (const auto& found : findAll(row))
                for (auto view = found.view; view; view = view->superview())
                    if (dynamic_cast<iPadMasterView*>(view.get())) {
                        rows.push_back(found);
                        break;
                    }
            return !rows.empty();
        });
        tap(rows.front());
        waitForQuiet();
    }
    // The streaming root: the iPhone's Stream segment, the iPad's side bar entry.
    void openStreaming() {
        if (pad()) return sideBar("Streaming");
        auto all = findAll("Stream");
        check(!all.empty(), "a segment named Stream");
        tap(*std::max_element(all.begin(), all.end(), [](const Element& a, const Element& b) {
            return a.screenRect().y() < b.screenRect().y();
        }));
    }
    // The bar over the streaming screens reads the title (the iPhone's after its Stream segment;
    // the iPad's crumb, upper-cased).
    void titled(const std::string& title) {
        waitForQuiet();
        if (pad()) {
            std::string upper = title;
            for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            return check(sees(upper), "the crumb reads " + upper);
        }
        std::string all;
        for (const auto& bar : allShown<ui::NavigationBar>())
            for (const auto& text : textsIn(Element{bar, bar->bounds(), "bar"})) {
                if (text == title) return;
                all += (all.empty() ? "" : ", ") + text;
            }
        fail("a bar reads " + title + "; the bars show: " + all);
    }
    // Back to the streaming root: the iPhone's back button, the iPad's side bar entry.
    void backToRoot() {
        if (pad()) return sideBar("Streaming");
        tapAt({33, 42});
    }
    // The list row of an item, and what it shows: its length and its watched mark.
    ListCell* listRow(const std::string& name) {
        const auto all = findAll(name);
        for (const auto& found : all)
            for (auto view = found.view; view; view = view->superview())
                if (auto* row = dynamic_cast<ListCell*>(view.get())) return row;
        return nullptr;
    }
    // The streaming root's recently streamed strip shows the item (the strip may be scrolled
    // out of sight: what it holds is what it draws).
    bool stripHolds(const std::string& name) {
        std::shared_ptr<HistoryHeaderViewController> strip;
        std::function<void(const ui::View::Ptr&)> walk = [&](const ui::View::Ptr& view) {
            if (auto* header = dynamic_cast<HistoryHeaderView*>(view.get())) {
                auto controller = std::dynamic_pointer_cast<HistoryHeaderViewController>(header->nextResponder());
                if (controller && std::dynamic_pointer_cast<StreamRootFoldersViewController>(controller->delegate()))
                    strip = controller;
            }
            for (const auto& sub : view->subviews()) walk(sub);
        };
        for (const auto& window : ui::Application::sharedApplication().windows()) walk(window);
        if (!strip || !strip->collectionViewController()) return false;
        for (const auto& file : strip->collectionViewController()->files())
            if (file && file->name().value_or("").starts_with(name)) return true;
        return false;
    }

    // Time passes until the condition holds; the server works in real time meanwhile.
    void waitReal(const std::string& what, const std::function<bool()>& condition, double seconds = 60) {
        waitUntil(what, condition, seconds);
    }
    // What the server sends (a listing, a job's state) takes real time, which a loaded machine
    // stretches: the wait looks with the server's pace, then as a person does.
    void waitForServer(const std::string& shows, double seconds = 60) {
        waitReal("\"" + shows + "\" to show", [&] { return sees(shows); }, seconds);
        // A listing read again meanwhile lays "Loading" over what shows until it arrives.
        waitReal("the listing to arrive", [&] { return !sees("Loading"); }, seconds);
        waitFor(shows);
    }

    // The second of the clip whose colour the grid cell of that name shows as its thumbnail, or -1
    // while it shows none (the placeholder).
    int thumbnailSecond(const std::string& name) {
        const auto all = findAll(name);
        if (all.empty()) return -1;
        ui::View::Ptr frame;
        for (auto view = all.front().view; view && !frame; view = view->superview())
            for (const auto& sub : view->subviews())
                if (dynamic_cast<TBFramedImageView*>(sub.get())) frame = sub;
        if (!frame) return -1;
        const auto rect = frame->convertRectToView(frame->bounds(), nullptr);
        auto shot = screenshot();
        const double scale = shot->bitmap()->width() / ui::Screen::mainScreen()->bounds().width();
        const int x = int(rect.midX() * scale), y = int(rect.midY() * scale);
        const int second = testsupport::secondShownAt(*shot->bitmap(), x, y, 3);
        return testsupport::colourDistance(shot->bitmap()->pixel(x, y), testsupport::secondColour(second)) < 60 ? second
                                                                                                                : -1;
    }

    testsupport::TempDir media;
    std::unique_ptr<Server> server;
    // A second server, for choosing another one.
    testsupport::TempDir otherMedia;
    std::unique_ptr<Server> other;
};

} // namespace

#define STREAM_JOURNEY(Name)                                                                           \
    class Name##Journey : public StreamingJourney {};                                                  \
    INSTANTIATE_TEST_SUITE_P(Devices, Name##Journey,                                                   \
                             ::testing::Values(::journeys::Device::iPhone, ::journeys::Device::iPad), \
                             [](const auto& info) { return ::journeys::deviceName(info.param); });    \
    TEST_P(Name##Journey, Run)

STREAM_JOURNEY(StreamBrowse) {
    startServer();
    auto ann = account("Ann", "1234");
    const std::string trips = mediaFolder(ann->identifier()) + "/Trips";
    std::filesystem::create_directories(trips);
    launch();
    unlockWith("1234");
    waitFor("Photos");
    connect();
    waitUntil("connected", [] {
        return InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected;
    }, 30);
    openStreaming();
    waitForServer("Films");
    if (!pad()) check(sees("Conversions"), "the iPhone's root lists the conversion entry");
    titled("Streaming");
    waitForQuiet();
    step("root");
    if (pad()) {
        // The side bar lists the server's folders under its streaming heading, after the
        // conversion row; a row opens its folder.
        sideBar("Films");
        waitForServer("Red Fox");
        waitForQuiet();
        step("sidebar-folder");
        backToRoot();
        waitForServer("Films");
    }

    // A listing the server breaks says so; opened again, the folder lists.
    server->misbehave("/video/files/Films", Server::Misbehaviour::Error, Server::kForever);
    tap("Films");
    waitForServer(fnd::localized("ListingFailedTitle"));
    check(!sees(fnd::localized("NoVideosTitle")), "not called an empty folder");
    step("folder-not-read");
    server->behave();
    backToRoot();
    waitForServer("Films");

    // A server folder, as a list and as a grid.
    tap("Films");
    waitForServer("Red Fox");
    // The server draws each thumbnail with ffmpeg, in real time; each shows a second of its clip.
    for (const char* name : {"Red Fox", "Blue Harbour", "Night Train"})
        waitUntil(std::string("the thumbnail of ") + name, [&] { return thumbnailSecond(name) >= 0; }, 120, 0.5);
    waitForQuiet();
    step("folder");
    tap(pad() ? "crumb-list" : "toolbar-list");
    waitFor("Night Train");
    waitForQuiet();
    step("folder-list");
    tap(pad() ? "crumb-grid" : "toolbar-grid");
    waitForQuiet();
    step("folder-grid");

    // Search among the folder's videos.
    swipe("Red Fox", Direction::Down, 120);
    waitUntil("the search bar", [&] { return firstShown<UISpinnerSearchBar>() != nullptr; });
    auto bar = firstShown<UISpinnerSearchBar>();
    tap(Element{bar, bar->bounds(), "search bar"});
    typeText("fox");
    waitFor("1 Video", 5);
    check(sees("Red Fox"), "the search finds Red Fox");
    step("search");
    typeText("\b\b\bzzz");
    waitFor("No Results", 5);
    step("search-empty");
    tap("Cancel");
    waitFor("Blue Harbour");

    // A direct download into a vault folder, from the video's sheet.
    longPress("Red Fox");
    waitFor("Convert");
    step("sheet");
    tap("Download");
    waitFor("Trips");
    waitForQuiet();
    step("destination");
    tap("Trips");
    tap("Done");
    const std::string source = (media.path() / "Films" / "Red Fox.mp4").string();
    waitUntil("Red Fox in Trips", [&] { return !findUnder(trips, "Red Fox.mp4").empty(); }, 60);
    check(md5(findUnder(trips, "Red Fox.mp4")) == md5(source), "the stored video equals the server's");

    // A conversion from the sheet, followed on the conversion list and downloaded.
    longPress("Blue Harbour");
    tap("Convert");
    waitUntil("the server lists the job", [&] { return !server->conversions().empty(); }, 30);
    if (pad()) {
        sideBar("Conversions");
    } else {
        tapAt({33, 42}); // the bar's back button, back to the root
        waitFor("Conversions");
        tap("Conversions");
    }
    waitForServer("Blue Harbour", 30);
    waitForQuiet();
    step("conversions-waiting");
    server->stepConversions();
    server->stepConversions();
    waitForServer(fnd::localized("ReadyLabel"), 30);
    step("conversions-ready");
    tap("Blue Harbour");
    waitFor("Trips");
    waitForQuiet();
    tap("Trips");
    tap("Done");
    // The converted file comes down once, into the folder. (A request the server refused because
    // its session was replaced meanwhile is asked again under the new session: each session asks
    // for the file once.)
    auto convertedSessions = [&] {
        std::vector<std::string> sessions;
        for (const auto& r : server->requests())
            if (r.target.rfind("/video/converted/", 0) == 0) sessions.push_back(r.target.substr(r.target.find('?')));
        return sessions;
    };
    waitUntil("the converted file is downloading", [&] { return !convertedSessions().empty(); }, 60);
    waitForQuiet();
    step("conversions-downloading");
    waitUntil("Blue Harbour in Trips", [&] { return !findUnder(trips, "Blue Harbour.mp4").empty() || sees("Download failed"); }, 60);
    check(!sees("Download failed"), "the converted download does not fail");
    settle(2);
    const auto sessions = convertedSessions();
    check(std::set<std::string>(sessions.begin(), sessions.end()).size() == sessions.size(),
          "the converted file is fetched once, not " + std::to_string(sessions.size()) + " times");
    int copies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(trips))
        copies += entry.path().extension() == ".mp4" && entry.path().stem().string().rfind("Blue Harbour", 0) == 0;
    check(copies == 1, "one converted video in Trips, not " + std::to_string(copies));
    step("conversions-downloaded");
}

// A video of a server folder plays in the viewer: the picture shows the second playing and moves.
// On the iPad a clip stored on its side plays upright and whole.
// Watched, it shows in the recently streamed strip at once, and in the folder's list after a
// restart with its length and watched mark.
STREAM_JOURNEY(StreamPlay) {
    constexpr int kClipSeconds = 10;
    // A clip stored on its side with a quarter turn to show it, as a phone records one held upright
    // (named to come before Red Fox, which must be the folder's last to end its play alone).
    std::filesystem::create_directories(media.path() / "Films");
    testsupport::ClipSpec turnedSpec;
    turnedSpec.name = "Lighthouse.mov";
    turnedSpec.width = 320;
    turnedSpec.height = 180;
    turnedSpec.rotate = 90;
    check(!clip(media.path() / "Films", turnedSpec).empty(), "ffmpeg made Lighthouse.mov");
    startServer(std::nullopt, kClipSeconds);
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    connect();
    waitUntil("connected", [] {
        return InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected;
    }, 30);
    openStreaming();
    waitForServer("Films");
    tap("Films");
    waitForServer("Red Fox");
    waitForQuiet();
    tap("Red Fox");
    // The viewer shows the server's preview picture first, with the play button over it.
    waitFor("video-preview-overlay", 60);
    waitForQuiet();
    step("viewer");
    tap("video-preview-overlay");
    settle(1);
    auto player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    check(player != nullptr, "the server's clip plays in the viewer");
    std::shared_ptr<FFMoviePlayer> movie;
    waitReal("the clip opened", [&] { return (movie = testsupport::decoderOf(player)) != nullptr; }, 60);
    // Two moments a second apart: the middle of the screen carries the colour of the second
    // playing, and the two pictures differ.
    auto at = [&](double seconds) {
        check(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= seconds; }, 30),
              "the clip reached " + std::to_string(seconds) + " s");
        const auto b = ui::Screen::mainScreen()->bounds();
        check(notBlack({b.midX() - 40, b.midY() - 10, 80, 40}), "the picture is not black at " + std::to_string(seconds) + " s");
        auto shot = screenshot();
        const int shown = testsupport::secondShownAt(*shot->bitmap(), int(b.midX() * shot->scale()),
                                                     int((b.midY() + 10) * shot->scale()), kClipSeconds);
        check(shown == int(seconds), "the picture shows second " + std::to_string(int(seconds)) + ", not " +
                                         std::to_string(shown));
        return shot;
    };
    auto first = at(1.0);
    step("playing-1s");
    auto second = at(2.0);
    step("playing-2s");
    check(difference(first, second) > 0.05, "the picture moves");

    // Played to its end, the clip gives the page back: its picture and play button show again and
    // answer a tap, where a finished player sat answering nothing.
    check(testsupport::playUntil(
              movie.get(), [] { return !QNMoviePhotoViewer::sharedInstance().mediaPlayer(); },
              kClipSeconds + 5),
          "the player left the page at the clip's end");
    waitFor("video-preview-overlay", 10);
    waitForQuiet();
    step("ended");
    tap("video-preview-overlay");
    settle(1);
    player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    check(player != nullptr, "the clip plays again from its page");

    // Stopped part way, the place is kept: the streaming root's recently streamed strip holds the
    // clip as soon as the root shows again, and after a restart the folder's list shows its length
    // and that it was watched, and offers to resume it.
    waitReal("the clip opened again", [&] { return (movie = testsupport::decoderOf(player)) != nullptr; }, 60);
    check(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= 6.5; }, 30),
          "the clip reached 6.5 s");
    // The controls hide by themselves while the clip plays: a tap brings them back, with the
    // viewer's back button, which leaves the clip where it is.
    auto controls = player->mediaPlayerView()->interfaceView();
    if (controls->controlsHidden()) {
        const auto middle = ui::Screen::mainScreen()->bounds();
        tapAt({middle.midX(), middle.midY()});
    }
    waitUntil("the controls to show", [&] { return !controls->controlsHidden(); }, 2);
    tapAt({33, 42}); // the viewer's back button, to the folder
    waitUntil("the player to close", [] { return !QNMoviePhotoViewer::sharedInstance().mediaPlayer(); }, 10);
    waitFor("Night Train");
    waitForQuiet();
    step("stopped");
    backToRoot();
    waitForServer("Films");
    waitUntil("the strip to hold Red Fox", [&] { return stripHolds("Red Fox"); }, 3);
    step("recent");

    // On the iPad, the turned clip plays upright and whole, bars beside it.
    if (pad()) {
        tap("Films");
        waitForServer("Lighthouse");
        waitForQuiet();
        tap("Lighthouse");
        waitFor("video-preview-overlay", 60);
        waitForQuiet();
        tap("video-preview-overlay");
        settle(1);
        auto turned = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
        check(turned != nullptr, "the turned clip plays in the viewer");
        waitReal("the turned clip opened", [&] { return (movie = testsupport::decoderOf(turned)) != nullptr; }, 60);
        check(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= 0.5; }, 30),
              "the turned clip reached 0.5 s");
        const auto natural = movie->naturalSize();
        check(natural.height > natural.width, "the turned clip is taller than wide");
        auto holder = movie->view();
        check(holder && holder->movieView(), "the turned clip has a picture view");
        const auto area = holder->convertRectToView(holder->bounds(), nullptr);
        const auto shown = holder->movieView()->convertRectToView(holder->movieView()->bounds(), nullptr);
        check(std::abs(shown.width() / shown.height() - natural.width / natural.height) < 0.02,
              "the picture has the decoded picture's shape");
        check(shown.minX() >= area.minX() - 0.5 && shown.maxX() <= area.maxX() + 0.5 &&
                  shown.minY() >= area.minY() - 0.5 && shown.maxY() <= area.maxY() + 0.5,
              "the whole picture lies inside the player");
        // The stored top (the white band) runs down one side, not along the top.
        auto shot = screenshot();
        const auto white = [&](double x, double y) {
            return testsupport::isWhite(testsupport::pixelAt(*shot, x, y));
        };
        check(white(shown.minX() + shown.width() / 16, shown.midY()) !=
                  white(shown.maxX() - shown.width() / 16, shown.midY()),
              "the band runs down one side of the picture");
        check(!white(shown.midX(), shown.minY() + shown.height() / 16), "not along the top");
        const gfx::Pixel bar = testsupport::pixelAt(*shot, area.minX() + 4, shown.midY());
        check(int(bar.r) + bar.g + bar.b < 60, "a bar beside the picture");
        step("turned-playing");
        auto turnedControls = turned->mediaPlayerView()->interfaceView();
        if (turnedControls->controlsHidden()) tapAt({area.midX(), area.midY()});
        waitUntil("the controls to show", [&] { return !turnedControls->controlsHidden(); }, 2);
        tapAt({33, 42}); // back to the folder
        waitUntil("the player to close", [] { return !QNMoviePhotoViewer::sharedInstance().mediaPlayer(); }, 10);
        waitForQuiet();
    }

    restart();
    unlockWith("1234");
    waitFor("Photos");
    connect();
    waitUntil("connected again", [] {
        return InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected;
    }, 30);
    openStreaming();
    waitForServer("Films");
    tap("Films");
    waitForServer("Red Fox");
    if (sees(pad() ? "crumb-list" : "toolbar-list")) tap(pad() ? "crumb-list" : "toolbar-list");
    waitUntil("the list's row of Red Fox", [&] { return listRow("Red Fox") != nullptr; }, 5);
    waitForQuiet();
    step("list-after-restart");
    auto* row = listRow("Red Fox");
    check(row->detailLabel() && !row->detailLabel()->text().empty(), "the row shows the clip's length");
    check(row->watchedIndicatorView() && row->watchedIndicatorView()->state() > 0, "the row shows the clip watched");
    tap("Red Fox");
    waitFor("video-preview-overlay", 60);
    waitForQuiet();
    tap("video-preview-overlay");
    waitFor("Resume Video", 10);
    step("resume-asked");
    tap("Beginning");
    settle(1);
}

// The messages that stand in for a list (searching for the server, an empty vault folder, the shared
// area's sign-up) lie between the bars, upright and turned, and follow the turn.
STREAM_JOURNEY(StreamStatesTurned) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    launch();
    unlockWith("1234");
    waitFor("Photos");
    // The message and its picture, in each orientation, turned there and back.
    const auto clearInEachTurn = [&](const std::string& text, const std::string& name) {
        for (auto turn : {ui::DeviceOrientation::LandscapeLeft, ui::DeviceOrientation::Portrait}) {
            rotate(turn);
            waitFor(text);
            waitForQuiet();
            const std::string how = turn == ui::DeviceOrientation::Portrait ? "upright" : "turned";
            check(clearOfBars(find(text, false)), "\"" + text + "\" clear of the bars " + how);
            for (const auto& shown : allShown<EmptyMessageView>()) {
                const auto image = static_cast<EmptyMessageView&>(*shown).spinnerView();
                if (!image || image->isHidden() || image->bounds().height() <= 0) continue;
                check(clearOfBars(Element{image, image->bounds(), "picture"}), name + "'s picture clear of the bars " + how);
            }
            step(name + "-" + how);
        }
    };
    openStreaming();
    clearInEachTurn("Searching for server", "searching");
    if (pad()) {
        sideBar(QNSettings::sharedInstance().localLibraryName());
    } else {
        auto all = findAll(QNSettings::sharedInstance().localLibraryName());
        tap(*std::max_element(all.begin(), all.end(), [](const Element& a, const Element& b) {
            return a.screenRect().y() < b.screenRect().y();
        }));
    }
    waitFor("Photos");
    makeFolder(library, "Empty");
    openFolder("Empty");
    clearInEachTurn(fnd::localized("NoMediaTitle"), "empty-folder");
    if (pad()) return; // the iPad lists the shared area in its side bar, tested with it
    tapAt({33, 42}); // back to the root
    waitFor("Photos");
    auto shared = findAll("Shared");
    check(!shared.empty(), "a segment named Shared");
    tap(*std::max_element(shared.begin(), shared.end(), [](const Element& a, const Element& b) {
        return a.screenRect().y() < b.screenRect().y();
    }));
    clearInEachTurn("Email", "shared");
}

STREAM_JOURNEY(StreamPin) {
    startServer(std::string("4821"));
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    connect();
    openStreaming();
    waitUntil("the PIN shows", [&] { return sees("4") && sees("8") && sees("2") && sees("1"); }, 30);
    waitForQuiet();
    step("pin");
    server->authorise();
    waitForServer("Films");
    check(!sees("8"), "the PIN is gone once the server accepted the device");
    waitForQuiet();
    step("accepted");

    // Another server chosen while a folder of this one is open: its folders close, and the
    // streaming root lists the other server's.
    tap("Films");
    waitForServer("Red Fox");
    std::filesystem::create_directories(otherMedia.path() / "Cartoons");
    testsupport::ClipSpec spec;
    spec.name = "Moon.mp4";
    check(!clip(otherMedia.path() / "Cartoons", spec).empty(), "ffmpeg made Moon.mp4");
    Server::Options options;
    options.media = otherMedia.path().string();
    other = std::make_unique<Server>(options);
    InterfaceEngine::sharedInstance().connectTo(std::make_shared<ServerHost>("127.0.0.1", "Attic", other->port()), true);
    waitForServer("Cartoons");
    check(!sees("Red Fox") && !sees("Films"), "nothing of the first server shows");
    waitForQuiet();
    step("other-server");
}

} // namespace journeys
