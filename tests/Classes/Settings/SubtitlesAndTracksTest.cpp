// The subtitle look and a server video's tracks: the subtitle settings screen (opened from the
// streaming settings with the account's settings), the overlay that shows cues in a web view, and
// the track options screen against the fake streaming server, with pictures on both frames.
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSubtitles.h"
#include "Classes/Settings/QNSettingsPellomarViewController.h"
#include "Classes/Settings/SubtitleSettingsViewController.h"
#include "Classes/Settings/VideoOptionsViewController.h"
#include "Classes/Streaming/SubtitleViewController.h"
#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "External/libraries/HXUI/Settings/SettingsListViewController.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/FontFamilies.h"
#include "Platform/UIKit/HTMLPage.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"
#include "SecurityScreensFixture.h"
#include "support/Command.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/Screenshots.h"
#include "support/StreamingFinding.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace {

using SubtitlesAndTracksPellomarServer = fakepellomar::PellomarServer;

std::shared_ptr<SettingsGUIItemList> row(const SettingsViewController& screen, const std::string& label) {
    for (const auto& section : screen.sections())
        for (const auto& item : section->items())
            if (auto list = std::dynamic_pointer_cast<SettingsGUIItemList>(item); list && list->label() == label)
                return list;
    return nullptr;
}

void choose(SettingsGUIItemList& list, const std::string& title) {
    for (std::size_t i = 0; i < list.items().size(); ++i)
        if (list.items()[i]->title() == title) {
            list.setSelectedIndex(static_cast<int>(i));
            list.itemChanged().invoke(&list);
            return;
        }
    ADD_FAILURE() << "no choice " << title;
}

std::vector<std::string> titles(const SettingsGUIItemList& list) {
    std::vector<std::string> out;
    for (const auto& item : list.items()) out.push_back(item->title());
    return out;
}

using testsupport::freeDatagramPort;

class SubtitlesTest : public securitytest::SecurityScreenTest {
protected:
    SubtitlesTest() {
        // The streaming settings search while open: in a registry and on a port of this test's.
        fnd::environment::set("TAMBLOR_SERVICE_REGISTRY", registryDir.path().string());
        fnd::environment::set("TAMBLOR_INFO_TBUDPPort", std::to_string(freeDatagramPort()));
        fnd::environment::set("TAMBLOR_INFO_PellomarLookupHost", "http://127.0.0.1:9");
        fnd::Bundle::resetForTesting();
        DiscoveryEngine::resetForTesting();
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        security().setAccounts({});
        owner = addAccount("Owner");
        security().setCurrentAccount(owner);
    }
    ~SubtitlesTest() override {
        nav.reset();
        window.reset();
        InterfaceEngine::resetForTesting();
        DiscoveryEngine::resetForTesting();
        fnd::environment::unset("TAMBLOR_SERVICE_REGISTRY");
        fnd::environment::unset("TAMBLOR_INFO_TBUDPPort");
        fnd::environment::unset("TAMBLOR_INFO_PellomarLookupHost");
        fnd::Bundle::resetForTesting();
    }
    // The subtitle screen as the streaming settings' row opens it.
    std::shared_ptr<SubtitleSettingsViewController> openFromStreamingSettings() {
        auto streaming = std::make_shared<QNSettingsPellomarViewController>();
        show(streaming);
        std::shared_ptr<SettingsGUIItemViewController> entry;
        for (const auto& section : streaming->sections())
            for (const auto& item : section->items())
                if (auto candidate = std::dynamic_pointer_cast<SettingsGUIItemViewController>(item);
                    candidate && candidate->viewController() == "SubtitleSettingsViewController")
                    entry = candidate;
        EXPECT_TRUE(entry);
        if (!entry) return nullptr;
        EXPECT_EQ(entry->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        entry->itemSelected(streaming);
        settle();
        return std::dynamic_pointer_cast<SubtitleSettingsViewController>(nav->topViewController());
    }

    testsupport::TempDir registryDir;
    std::shared_ptr<QNAccount> owner;
};

// An overlay's host: the movie time is whatever the test sets.
struct MovieClock : SubtitleViewControllerDelegate {
    double now = 0;
    double subtitleWantsMovieTime() override { return now; }
};

std::shared_ptr<File> videoWithSubtitle(const std::string& srt) {
    auto video = std::make_shared<File>();
    video->setAbsolutePath("/Films/clip.mkv");
    video->setSubtitle(std::make_shared<Subtitle>(srt));
    return video;
}

// The page's text element content, as the overlay's web view holds the page now.
std::string pageText(const SubtitleViewController& overlay) {
    const std::string& html = overlay.subtitleView()->page()->source();
    const auto open = html.find("<div id=\"text\">");
    const auto close = html.find("</div>", open);
    if (open == std::string::npos || close == std::string::npos) return "<none>";
    const auto start = open + std::string("<div id=\"text\">").size();
    return html.substr(start, close - start);
}

} // namespace

TEST_F(SubtitlesTest, ChoicesAreSavedInTheAccountAndAnnounced) {
    auto screen = openFromStreamingSettings();
    ASSERT_TRUE(screen) << "the row opens the subtitle screen by its class name";
    EXPECT_EQ(screen->title(), fnd::localized("SubtitleStreamsTitle"));
    ASSERT_EQ(screen->settingsSubtitle(), std::static_pointer_cast<SettingsSubtitles>(owner->subtitles()))
        << "the account's own settings are edited";

    auto colour = row(*screen, "Color");
    auto font = row(*screen, "Font");
    auto size = row(*screen, "SubtitleSize");
    ASSERT_TRUE(colour && font && size);
    EXPECT_EQ(titles(*colour), (std::vector<std::string>{"Yellow", "Red", "Orange", "Green", "Blue", "Light Blue",
                                                         "Purple", "White", "Gray", "Black"}));
    EXPECT_EQ(titles(*size), (std::vector<std::string>{"Small", "Medium", "Large", "Extra Large"}));
    ASSERT_TRUE(colour->selectedItem());
    EXPECT_EQ(colour->selectedItem()->title(), "Yellow") << "the default colour";

    // Only families this machine has (or a metric alias of) are offered, each keyed by its index.
    std::vector<std::string> offered;
    for (std::int32_t index = 0; index < 14; ++index) {
        const auto family = SettingsSubtitles::subtitleFontFamilyForFont(index);
        if (!gfx::presentFamily(family).empty()) offered.push_back(family);
    }
    EXPECT_EQ(titles(*font), offered);
    for (const auto& item : font->items()) EXPECT_TRUE(item->font()) << item->title();
    EXPECT_TRUE(std::find(offered.begin(), offered.end(), "Helvetica") != offered.end())
        << "Helvetica has a metric alias among the shipped fonts";
    EXPECT_TRUE(gfx::presentFamily("Papyrus").empty());

    int announced = 0;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kSettingsSubtitleChangedNotification, nullptr, [&](const fnd::Notification&) { ++announced; });
    choose(*colour, "Red");
    choose(*font, offered.front());
    choose(*size, "Extra Large");
    center.removeObserver(this);
    EXPECT_EQ(announced, 3);
    const auto fontIndex = font->selectedItem()->key();

    // Stored in the account, in the vault's settings archive as an outside tool reads it.
    const auto archive = fnd::UserDefaults::standard().dataForKey(QNSettings::kSecurityKey);
    ASSERT_TRUE(archive);
    testsupport::TempDir dir;
    const std::string file = dir.file("security.plist");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(archive->data()),
                                                std::streamsize(archive->size()));
    const auto xml = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(file) + " -f xml");
    ASSERT_EQ(xml.status, 0);
    EXPECT_NE(xml.output.find("<string>ff0000</string>"), std::string::npos);
    EXPECT_NE(xml.output.find("<key>subtitles</key>"), std::string::npos);

    nav.reset();
    window.reset();
    screen.reset();
    restart();
    auto reread = security().accountWithID(owner->identifier());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->subtitles()->colour(), "ff0000");
    EXPECT_EQ(reread->subtitles()->font(), fontIndex);
    EXPECT_EQ(reread->subtitles()->size(), 3);
}

TEST_F(SubtitlesTest, AStoredColourOfNoChoiceMarksNoneAndSwatchesShowTheirColour) {
    owner->subtitles()->setColour("123456");
    auto screen = openFromStreamingSettings();
    ASSERT_TRUE(screen);
    auto colour = row(*screen, "Color");
    EXPECT_FALSE(colour->selectedItem());

    ui::TableViewCell cell;
    SubtitleSettingsViewController::formatColorCell(cell, colour->items()[4]); // Blue
    ASSERT_TRUE(cell.imageView()->backgroundColor());
    EXPECT_EQ(*cell.imageView()->backgroundColor(), gfx::Color::rgb8(0x3f, 0x68, 0xec));
    EXPECT_TRUE(cell.imageView()->image()) << "the swatch's frame";
}

TEST_F(SubtitlesTest, TheOverlayFollowsTheMovieAndTheLook) {
    auto host = std::make_shared<MovieClock>();
    MovieClock& clock_ = *host;
    auto settings = std::make_shared<QNSettingsSubtitles>();
    settings->setColour("ff0000");
    settings->setFont(1);
    settings->setSize(7);

    // Without a subtitle the overlay stays hidden and runs no timer.
    auto plain = std::make_shared<SubtitleViewController>(std::make_shared<File>());
    plain->view();
    EXPECT_FALSE(plain->enabled());
    EXPECT_FALSE(plain->ticking());
    EXPECT_TRUE(plain->subtitleView()->isHidden());

    auto overlay = std::make_shared<SubtitleViewController>(videoWithSubtitle(
        "1\n00:00:01,000 --> 00:00:02,000\nIt's a \\ back<b>slash</b>\nsecond line\n\n"
        "2\n00:00:04,000 --> 00:00:05,000\nCaf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x8e\xac\n"));
    overlay->setDelegate(host);
    overlay->setSettingsSubtitles(settings);
    overlay->view();
    fnd::RunLoop::main().runPending();
    EXPECT_TRUE(overlay->enabled());
    EXPECT_TRUE(overlay->ticking());
    EXPECT_FALSE(overlay->subtitleView()->isHidden());
    for (const char* part : {"#ff0000", "Times New Roman", "x-large"})
        EXPECT_NE(overlay->subtitleView()->page()->source().find(part), std::string::npos) << part;

    // One script run for each changed text, however many ticks show it.
    const int runs = overlay->scriptRuns();
    const struct {
        double at;
        int runs;
        const char* shown;
    } steps[] = {
        {0.5, 0, ""},
        {1.2, 1, "<br>It&#39;s a \\ back&lt;b&gt;slash&lt;/b&gt;<br>second line"},
        {1.5, 1, "<br>It&#39;s a \\ back&lt;b&gt;slash&lt;/b&gt;<br>second line"},
        {1.9, 1, "<br>It&#39;s a \\ back&lt;b&gt;slash&lt;/b&gt;<br>second line"},
        {3.0, 2, ""},
        {3.5, 2, ""},
        {4.5, 3, "<br>Caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x8e\xac"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        clock_.now = step.at;
        clock.advance(SubtitleViewController::kTickInterval);
        fnd::RunLoop::main().runPending();
        EXPECT_EQ(overlay->scriptRuns() - runs, step.runs);
        EXPECT_EQ(pageText(*overlay), step.shown) << "quotes, backslashes, separators and markup reach the page as text";
    }

    // A new look restyles the open overlay.
    settings->setColour("00ff00");
    settings->setSize(2);
    fnd::NotificationCenter::defaultCenter().post(kSettingsSubtitleChangedNotification);
    fnd::RunLoop::main().runPending();
    EXPECT_NE(overlay->subtitleView()->page()->source().find("#00ff00"), std::string::npos);
    EXPECT_NE(overlay->htmlTemplate().find(SubtitleViewController::sizeTextForCode(2, false)), std::string::npos);

    // A player host's buffering hides it for a while.
    fnd::NotificationCenter::defaultCenter().post(kBufferingStartedNotification);
    EXPECT_FALSE(overlay->ticking());
    EXPECT_TRUE(overlay->subtitleView()->isHidden());
    fnd::NotificationCenter::defaultCenter().post(kBufferingStoppedNotification);
    EXPECT_TRUE(overlay->ticking());
}

TEST(SubtitleOverlay, SizesByFrameAndTheScriptEscaping) {
    const struct {
        int code;
        const char* phone;
        const char* pad;
    } sizes[] = {{0, "1.25em", "2em"}, {1, "0.85em", "1.5em"}, {2, "1.75em", "2.5em"},
                 {3, "2em", "3.0em"},  {4, "x-large", "x-large"}, {-1, "x-large", "x-large"}};
    for (const auto& s : sizes) {
        EXPECT_EQ(SubtitleViewController::sizeTextForCode(s.code, false), s.phone) << s.code;
        EXPECT_EQ(SubtitleViewController::sizeTextForCode(s.code, true), s.pad) << s.code;
    }
    const std::pair<const char*, const char*> scripts[] = {
        {"", "update_text(unescape(''));"},
        {"ab9", "update_text(unescape('ab9'));"},
        {"it's", "update_text(unescape('it%27s'));"},
        {"a\\b\n", "update_text(unescape('a%5Cb%0A'));"},
        {"\xc3\xa9\xe2\x80\xa8", "update_text(unescape('%E9%u2028'));"},
        {"\xf0\x9f\x8e\xac", "update_text(unescape('%uD83C%uDFAC'));"},
    };
    for (const auto& [text, script] : scripts) EXPECT_EQ(SubtitleViewController::scriptForText(text), script) << text;
}

namespace {

// A server video's tracks against the fake: /Films/tracks.mkv with one video track, two sound
// tracks, a text subtitle and a picture subtitle; /Films/clip.mp4 with a video track only.
class VideoOptionsTest : public SubtitlesTest {
protected:
    VideoOptionsTest() {
        const auto films = media.path() / "Films";
        std::filesystem::create_directories(films);
        testsupport::ClipSpec clip;
        testsupport::makeClip(films, clip);
        clip.name = "tracks.mkv";
        clip.audioTracks = 2;
        clip.subtitle = true;
        clip.pictureSubtitle = true;
        testsupport::makeClip(films, clip);
        SubtitlesAndTracksPellomarServer::Options o;
        o.media = media.path().string();
        // Before 1.4 subtitles come as files of their own, not in the stream.
        o.version = std::string("1.3");
        server = std::make_unique<SubtitlesAndTracksPellomarServer>(o);
        auto interface =
            std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server->port()));
        EXPECT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    }
    ~VideoOptionsTest() override {
        InterfaceEngine::resetForTesting();
        server.reset();
    }
    static std::shared_ptr<File> serverVideo(const std::string& path) {
        auto video = std::make_shared<File>();
        video->setAbsolutePath(path);
        return video;
    }
    // The screen in a modal navigation controller over a themed ground, as a host shows it.
    std::shared_ptr<VideoOptionsViewController> present(const std::shared_ptr<File>& video) {
        auto screen = std::make_shared<VideoOptionsViewController>();
        screen->setVideo(video);
        auto ground = std::make_shared<ui::ViewController>();
        show(ground);
        auto stack = HXNavigationController::withRootViewController(screen);
        if (const auto& theme = HXThemeManager::defaultManager().currentTheme())
            theme->applyStyleToNavigationBar(*stack->navigationBar());
        if (DeviceType::isiPadUI())
            stack->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        ground->presentViewController(stack, false);
        settle();
        return screen;
    }
    bool loaded(const VideoOptionsViewController& screen) {
        return testsupport::turnMainLoopUntil([&] { return !screen.loading(); }) && (settle(), true);
    }
    void select(VideoOptionsViewController& screen, int section, int row) {
        screen.tableViewDidSelectRowAtIndexPath(*screen.tableView(), ui::IndexPath::forRow(row, section));
    }
    // Work of the fetch threads reaches the main thread.
    bool until(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }
    std::size_t subtitleRequests() const {
        std::size_t n = 0;
        for (const auto& request : server->requests())
            if (request.target.rfind("/video/subtitle", 0) == 0) ++n;
        return n;
    }

    testsupport::TempDir media;
    std::unique_ptr<SubtitlesAndTracksPellomarServer> server;
};

struct Recorder : VideoOptionsViewControllerDelegate {
    std::vector<std::array<bool, 3>> updates;
    int fetched = 0;
    void videoOptionsUpdatedSelection(bool v, bool a, bool s) override { updates.push_back({v, a, s}); }
    void fetchedSubtitlesForFile(File&) override { ++fetched; }
};

} // namespace

TEST_F(VideoOptionsTest, TracksAreListedChosenAndSubtitlesFetchedOnce) {
    auto video = serverVideo("/Films/tracks.mkv");
    auto screen = present(video);
    auto& table = *screen->tableView();
    ASSERT_TRUE(loaded(*screen));
    ASSERT_EQ(screen->numberOfSectionsInTableView(table), 3);
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(table, 0), 0) << "one video track: nothing to choose";
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(table, 1), 2);
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(table, 2), 3) << "none, the text and the picture track";
    EXPECT_FALSE(screen->tableViewTitleForHeaderInSection(table, 0));
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(table, 1), fnd::localized("AudioStreamsTitle"));
    EXPECT_EQ(screen->tableViewCellForRowAtIndexPath(table, ui::IndexPath::forRow(0, 1))->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);

    auto delegate = std::make_shared<Recorder>();
    Recorder& recorder_ = *delegate;
    screen->setDelegate(delegate);
    select(*screen, 1, 0);
    EXPECT_TRUE(recorder_.updates.empty()) << "the chosen row again changes nothing";
    select(*screen, 1, 1);
    ASSERT_EQ(recorder_.updates.size(), 1u);
    EXPECT_EQ(recorder_.updates[0], (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(video->selectedAudioStreamIndex(), 1);

    // The text track is fetched, parsed and cached; chosen again later it comes from the cache.
    server->clearRequests();
    select(*screen, 2, 1);
    ASSERT_TRUE(until([&] { return recorder_.fetched == 1; }));
    ASSERT_TRUE(video->subtitle());
    EXPECT_EQ(video->subtitle()->items().size(), 1u);
    EXPECT_EQ(subtitleRequests(), 1u);
    const std::string cache = video->cacheSubtitleNameForID(*(*video->subtitleStreams())[1].streamID);
    EXPECT_TRUE(std::filesystem::exists(cache)) << cache;
    EXPECT_EQ(cache.substr(cache.size() - 9), ".subtitle");

    select(*screen, 2, 0);
    EXPECT_FALSE(video->subtitle()) << "none at once";
    select(*screen, 2, 1);
    ASSERT_TRUE(until([&] { return recorder_.fetched == 2; }));
    EXPECT_TRUE(video->subtitle());
    EXPECT_EQ(subtitleRequests(), 1u) << "read from the cache, nothing asked of the server";

    // A picture track cannot be shown: said so, and the video is left without subtitles.
    select(*screen, 2, 2);
    ASSERT_TRUE(until([&] { return recorder_.fetched == 3; }));
    EXPECT_FALSE(video->subtitle());
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), fnd::localized("SubtitleNotSupportedMessage"));
    EXPECT_EQ(video->selectedSubtitleStreamIndex(), 2) << "the row stays chosen";
}

TEST_F(VideoOptionsTest, NothingToChooseOrNoAnswerShowsOneRow) {
    auto screen = present(serverVideo("/Films/clip.mp4"));
    auto& table = *screen->tableView();
    ASSERT_TRUE(loaded(*screen));
    ASSERT_EQ(screen->numberOfSectionsInTableView(table), 1);
    EXPECT_EQ(screen->tableViewCellForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0))->textLabel()->text(),
              fnd::localized("NoVideoOptionsLabel"));

    // A server that is gone: the information alert, then the same row.
    server->stop();
    auto lost = present(serverVideo("/Films/tracks.mkv"));
    ASSERT_TRUE(loaded(*lost));
    ASSERT_TRUE(until([] { return MessageAlert::lastAlert() != nullptr; }));
    EXPECT_EQ(MessageAlert::lastAlert()->message(), fnd::localized("NoStreamInfoLabel"));
    EXPECT_EQ(lost->numberOfSectionsInTableView(*lost->tableView()), 1);
}

TEST_F(VideoOptionsTest, Screenshots) {
    const auto folder = testsupport::screenshotFolder("screens");
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        security().setAccounts({});
        owner = addAccount("Owner");
        security().setCurrentAccount(owner);
        const auto write = [&](const std::string& name) {
            settle();
            backend::Headless headless;
            EXPECT_TRUE(headless.writePNG((folder / (name + device + ".png")).string()));
        };
        const auto stack = [&] { return std::dynamic_pointer_cast<ui::NavigationController>(nav); };

        // The subtitle settings, then the colour and font lists they open.
        owner->subtitles()->setColour("ff8400");
        auto streaming = std::make_shared<QNSettingsPellomarViewController>();
        streaming->setTitle("Pellomar");
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        nav = HXNavigationController::withRootViewController(streaming);
        theme.applyStyleToNavigationBar(*nav->navigationBar());
        window->setRootViewController(nav);
        settle();
        std::shared_ptr<SettingsGUIItemViewController> entry;
        for (const auto& section : streaming->sections())
            for (const auto& item : section->items())
                if (auto candidate = std::dynamic_pointer_cast<SettingsGUIItemViewController>(item);
                    candidate && candidate->viewController() == "SubtitleSettingsViewController")
                    entry = candidate;
        ASSERT_TRUE(entry);
        entry->itemSelected(streaming);
        settle();
        auto subtitles = std::dynamic_pointer_cast<SubtitleSettingsViewController>(nav->topViewController());
        ASSERT_TRUE(subtitles);
        write("settings-subtitles");
        row(*subtitles, "Color")->itemSelected(subtitles);
        settle();
        write("settings-subtitles-colours");
        nav->popViewControllerAnimated(false);
        settle();
        row(*subtitles, "Font")->itemSelected(subtitles);
        settle();
        write("settings-subtitles-fonts");
        nav.reset();
        window.reset();
        (void)stack;

        // The track options of a server video, in a modal sheet.
        auto options = present(serverVideo("/Films/tracks.mkv"));
        ASSERT_TRUE(loaded(*options));
        write("video-options");
        options->actionDone();
        settle();
        nav.reset();
        window.reset();

        // The overlay over a frame of a video, with a cue of two lines.
        auto host = std::make_shared<MovieClock>();
        host->now = 1.5;
        auto look = std::make_shared<QNSettingsSubtitles>();
        look->setColour("fde465");
        look->setFont(0);
        look->setSize(0);
        auto overlay = std::make_shared<SubtitleViewController>(
            videoWithSubtitle("1\n00:00:01,000 --> 00:00:02,000\nThe ferry leaves at dawn.\nDon't be late.\n"));
        overlay->setDelegate(host);
        overlay->setSettingsSubtitles(look);
        auto player = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setRootViewController(player);
        const auto bounds = player->view()->bounds();
        const auto pixels = testsupport::ffmpegFrame(
            (media.path() / "Films" / "clip.mp4").string(), 1, int(bounds.size.width), int(bounds.size.height));
        auto frame = std::make_shared<ui::ImageView>(bounds);
        const int w = int(bounds.size.width), h = int(bounds.size.height);
        if (pixels.size() == std::size_t(w) * std::size_t(h) * 3)
            frame->setImage(gfx::Image::make(gfx::Bitmap::fromBytes(pixels.data(), w, h, std::size_t(w) * 3,
                                                                    gfx::BitmapLayout::RGB24)));
        player->view()->addSubview(frame);
        const double height = pad ? 240 : 140;
        overlay->view()->setFrame({0, bounds.size.height - height, bounds.size.width, height});
        player->view()->addSubview(overlay->view());
        settle();
        clock.advance(SubtitleViewController::kTickInterval);
        settle();
        EXPECT_NE(overlay->lastSubtitleText().find("dawn"), std::string::npos);
        write("subtitle-overlay");
        window.reset();
    });
}
