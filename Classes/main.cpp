// The tamblor application: creates the device's sandbox under the data root, shows the device's
// screen (in an SDL window when there is a display, else as a PNG under the sandbox's tmp/ that is
// rewritten whenever the screen changes) and runs until interrupted or the window is closed.

#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Frame/iPad/iPadOstrelAppDelegate.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Backend/SDLBackend.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/DocumentInbox.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

constexpr const char* usage =
    "usage: tamblor [--home DIR] [--icloud DIR] [--device iphone|ipad] [--no-mail] [--open URL]... [--play FILE]...\n"
    "               [FILE]...\n"
    "       tamblor --list-classes\n"
    "       tamblor --help\n"
    "\n"
    "  --home DIR        the data root holding the device's sandbox\n"
    "  --icloud DIR      the folder standing in for iCloud (default: DIR/iCloud under the home)\n"
    "  --device IDIOM    the device to show: iphone or ipad\n"
    "  --no-mail         a device without a mail account: no outbox is made, and mail the vault\n"
    "                    sends goes to the desktop's mail program as a mailto: link (an outbox\n"
    "                    made before still counts as an account)\n"
    "  --open URL        hand the URL to the application as another application would\n"
    "                    (a file to import, or tamblor://connect/host[:port])\n"
    "  --play FILE       open the player on the video files given, in order\n"
    "  FILE              hand the file over as another application's \"Open In\" would: it is\n"
    "                    copied into Documents/Inbox and imported after the next login\n"
    "  --list-classes    print the classes registered by name, one a line, and exit\n"
    "  --help            print this text and exit\n"
    "\n"
    "  In the window: F2 plugs a TV in or out, F3 turns the device on its side and back.\n"
    "  The device has a mail account: mail sent from the vault is written to DIR/Outbox/Mail as\n"
    "  one .eml file each, drafts to DIR/Outbox/Mail/Drafts.\n";

// How long the threads of the application get to end once it has ended.
constexpr double kThreadsEndWithin = 10.0;

int usageError(const char* format, const char* argument) {
    FND_LOG_ERROR("tamblor", format, argument);
    std::fputs(usage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Everything the vault writes is its owner's alone: files 0600, folders 0700.
    ::umask(077);
    std::string home = fnd::Sandbox::defaultRoot();
    std::string icloud; // empty: <home>/iCloud
    std::vector<HXMediaFile::Ptr> playlist;
    std::vector<std::string> opened;
    std::vector<std::string> documents;
    bool mailAccount = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool takesValue =
            arg == "--home" || arg == "--icloud" || arg == "--device" || arg == "--play" || arg == "--open";
        if (takesValue && i + 1 >= argc) return usageError("%s needs a value", argv[i]);
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--list-classes") {
            for (const std::string& name : fnd::ClassRegistry::shared().classNames())
                std::printf("%s\n", name.c_str());
            return 0;
        } else if (arg == "--home") {
            home = argv[++i];
        } else if (arg == "--icloud") {
            icloud = argv[++i];
        } else if (arg == "--no-mail") {
            mailAccount = false;
        } else if (arg == "--open") {
            opened.push_back(argv[++i]);
        } else if (arg == "--play") {
            playlist.push_back(HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(argv[++i])));
        } else if (arg == "--device") {
            auto idiom = fnd::Device::idiomNamed(argv[++i]);
            if (!idiom) return usageError("--device takes iphone or ipad, not %s", argv[i]);
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(*idiom));
        } else if (!arg.starts_with("-")) {
            // Only a file can be handed over: a stray word is a mistyped option, not a document.
            std::error_code error;
            if (!std::filesystem::is_regular_file(std::filesystem::path(arg), error))
                return usageError("%s is not a file", argv[i]);
            documents.emplace_back(arg);
        } else {
            return usageError("unknown option %s", argv[i]);
        }
    }
    if (!fnd::Sandbox::configure(home, icloud)) {
        FND_LOG_ERROR("tamblor", "cannot create the sandbox under %s", home.c_str());
        return 1;
    }
    // A phone with a mail account: the composer sheet opens and sends into the outbox. Without the
    // outbox the vault hands its mail over as a link, which shows nothing without a desktop.
    if (mailAccount && !fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true))
        FND_LOG_WARNING("tamblor", "cannot create the mail outbox %s", svc::MailComposer::outboxDirectory().c_str());

    // SIGINT and SIGTERM are blocked before any thread starts, so every thread inherits the mask
    // and only the watcher below receives them; it stops the main loop from outside any signal
    // handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        int received = 0;
        sigwait(&signals, &received);
        if (!finished) fnd::RunLoop::main().stop();
    });

    // The platform movie player decodes with the FFmpeg player.
    FFMoviePlayerEngine::install();
    ui::Application& app = ui::Application::sharedApplication();
    app.setOpensURLsExternally(true);
    // Pushes arrive through this machine's push spool (the fake sync service writes into it).
    app.setPushChannelEnabled(true);
    // Whoever ends the application (the lock-out after the last wrong code) ends the program.
    app.setTerminationHandler([] { fnd::RunLoop::main().stop(); });
    // The delegate makes the window and decides what it shows: first run, the lock or the vault.
    // The iPad has a delegate of its own, which builds the split frame.
    std::shared_ptr<OstrelAppDelegate> delegate = DeviceType::isiPadUI() ? std::make_shared<iPadOstrelAppDelegate>()
                                                                         : std::make_shared<OstrelAppDelegate>();
    app.setDelegate(delegate);
    app.launch();
    for (const std::string& text : opened) {
        // A path names a file; anything else must be an address.
        auto url = text.find("://") == std::string::npos ? std::optional<fnd::URL>(fnd::URL::fileURLWithPath(text))
                                                          : fnd::URL::parse(text);
        if (!url || !app.openIncomingURL(*url, "tamblor"))
            FND_LOG_WARNING("tamblor", "the application did not take %s", text.c_str());
    }
    for (const std::string& path : documents)
        if (ui::DocumentInbox::openDocument(path, "tamblor").empty())
            FND_LOG_WARNING("tamblor", "the application did not take %s", path.c_str());
    // The player on the files given; the media keys drive it and F2 plugs in a TV.
    std::shared_ptr<HXMediaPlayerViewController> player;
    if (!playlist.empty()) {
        player = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(playlist));
        auto stage = delegate->currentBaseView();
        player->view()->setFrame(stage->bounds());
        stage->addSubview(player->view());
        player->mediaPlayerView()->interfaceView()->enablePositionSlider();
        for (const char* done : {HXMediaPlayerUserStoppedNotification, HXMediaPlayerPlaylistFinishedNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(
                &player, done, player.get(), [](const fnd::Notification&) { fnd::RunLoop::main().stop(); });
        player->play();
    }

    backend::SDLBackend sdl;
    std::unique_ptr<backend::Headless> headless;
    std::shared_ptr<fnd::Timer> screenWriter;
    if (!(hasDisplay() && sdl.start("Tamblor"))) {
        headless = std::make_unique<backend::Headless>();
        std::string png = fnd::Sandbox::tmpDirectory() + "/screen.png";
        if (headless->writePNG(png))
            FND_LOG_WARNING("tamblor", "no display; the screen is in %s", png.c_str());
        screenWriter = fnd::Timer::scheduled(fnd::RunLoop::main(), 0.1, true, [&headless, png](fnd::Timer&) {
            headless->writePNGIfChanged(png);
        });
    }

    fnd::RunLoop::main().run();

    if (player) {
        fnd::NotificationCenter::defaultCenter().removeObserver(&player);
        player->close();
    }
    if (screenWriter) screenWriter->invalidate();
    // The application ends as on the device: it leaves the foreground (the navigation path is
    // saved, the Bluetooth receiver stops, the lock closes the vault), then hears that it ends and
    // stops the services it started. The lock-out has already ended it.
    if (!app.isTerminated()) app.enterBackground();
    app.terminate();
    sdl.stop();
    finished = true;
    pthread_kill(watcher.native_handle(), SIGTERM); // wakes the watcher if no signal came
    watcher.join();
    // Every thread the application started ends and is joined before any static goes: a queue
    // thread still running then would use what is being destroyed.
    std::vector<std::string> running = fnd::Thread::endAll(kThreadsEndWithin);
    if (!running.empty()) {
        for (const std::string& thread : running)
            FND_LOG_ERROR("tamblor", "%s did not end", thread.c_str());
        std::fflush(nullptr);
        std::_Exit(1); // returning would destroy what those threads still use
    }
    FND_LOG_INFO("tamblor", "stopped");
    return 0;
}
