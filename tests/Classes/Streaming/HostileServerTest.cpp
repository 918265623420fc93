// A streaming server that means harm, played by the fake streaming server program (the one a
// person starts) with each of its hostile switches on, against the streaming client of this
// process while a vault folder screen and a server folder screen are open. For each switch the
// client is driven as the screens drive it, and then:
//   - nothing crashes and nothing hangs: everything the case set going is joined, however long that
//     takes (a hostile reply still under way ends when the fake is stopped);
//   - nothing is written outside the application's places (the sandbox's data root), nor beside the
//     served videos, and nothing is sent to another host;
//   - the process never holds twice its idle size, at any moment (not at samples);
//   - within 5 s of the clock the process is idle: over the next 20 s of it, it asks the server no
//     more than its keep-alive and a retry a second would, and then, the clock standing, it
//     spends under a quarter of a core;
//   - the vault folder screen loads its folder while the hostile reply is under way and after it.

#include "Classes/Browsing/SafeMediaFixture.h"

#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Streaming/StreamViewController.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/ChildEnvironment.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/RawHTTPServer.h"
#include "support/StreamingFinding.h"
#include "support/TempDir.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer's allocator: hooks it calls on every allocation and release, and its own count.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
std::size_t __sanitizer_get_current_allocated_bytes();
}
#define TAMBLOR_HEAP_HOOKS 1
#endif

namespace {

namespace fs = std::filesystem;

// ---- what the process holds and spends ----

std::int64_t statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::atoll(line.c_str() + std::strlen(name)) * 1024;
    return 0;
}

// The process's size: idle, its resident size; at its largest since idle, that plus the most the
// heap held above its idle level at any moment. Under a sanitizer the heap is the allocator's own
// count, with hooks on every allocation and release for the peak: the resident size of a
// sanitized process also holds freed memory waiting in the quarantine, which tells nothing about
// what the process keeps. Without one, the kernel's high-water mark of the resident size, reset
// when idle.
class MemoryMeter {
public:
    static const char* what() {
#ifdef TAMBLOR_HEAP_HOOKS
        return "resident size when idle, plus the heap's rise over its idle level at its highest "
               "(the sanitizer's allocator, every allocation and release hooked)";
#else
        return "resident size when idle, and the kernel's high-water mark of it since";
#endif
    }
    MemoryMeter() {
#ifdef TAMBLOR_HEAP_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
        EXPECT_TRUE(installed);
#endif
    }
    // Now is idle: its size is taken, and the peak starts from it.
    void idle() {
        idleResident_ = statusField("VmRSS:");
#ifdef TAMBLOR_HEAP_HOOKS
        idleHeap_ = heapInUse();
        const std::int64_t now = change().load();
        from_ = now;
        peakChange().store(now);
#else
        std::ofstream("/proc/self/clear_refs") << "5";
#endif
    }
    std::int64_t idleSize() const { return idleResident_; }
    std::int64_t peakSize() const {
#ifdef TAMBLOR_HEAP_HOOKS
        return idleResident_ + std::max<std::int64_t>(0, peakChange().load() - from_);
#else
        return std::max(idleResident_, statusField("VmHWM:"));
#endif
    }
    // The heap's bytes in use now (the resident size without a sanitizer).
    static std::int64_t heapInUse() {
#ifdef TAMBLOR_HEAP_HOOKS
        return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
        return statusField("VmRSS:");
#endif
    }
    std::int64_t idleHeap() const { return idleHeap_; }

private:
#ifdef TAMBLOR_HEAP_HOOKS
    // The heap's change since the hooks went in, and its highest value since idle.
    static std::atomic<std::int64_t>& change() {
        static std::atomic<std::int64_t> bytes{0};
        return bytes;
    }
    static std::atomic<std::int64_t>& peakChange() {
        static std::atomic<std::int64_t> bytes{0};
        return bytes;
    }
    static void onMalloc(const volatile void*, std::size_t size) {
        const std::int64_t now = change().fetch_add(std::int64_t(size), std::memory_order_relaxed) + std::int64_t(size);
        std::int64_t peak = peakChange().load(std::memory_order_relaxed);
        while (now > peak && !peakChange().compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    static void onFree(const volatile void* pointer) {
        if (pointer)
            change().fetch_sub(std::int64_t(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
    }
    std::int64_t from_ = 0;
#endif
    std::int64_t idleResident_ = 0, idleHeap_ = 0;
};

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    return text;
}

// Every regular file under a folder with its size.
std::map<std::string, std::uintmax_t> filesUnder(const fs::path& dir) {
    std::map<std::string, std::uintmax_t> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) found[it->path().string()] = it->file_size(sizeError);
    }
    return found;
}

// ---- the fake, as a person starts it ----

// The fake streaming server program on 127.0.0.1 over a folder of videos, switched through its
// control routes (the switches its console's help lists). Stopped, it ends the replies it is
// still making, and every connection to it closes.
class FakeProgram {
public:
    explicit FakeProgram(const std::string& media) {
        int out[2];
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> args = {TAMBLOR_FAKE_PELLOMAR, "--media", media, "--port", "0",
                                         "--no-registry", "--no-udp", "--convert-pace", "manual"};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        testsupport::ChildEnvironment environment;
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environment.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = ::fdopen(out[0], "r");
        char line[512];
        while (port_ <= 0 && output_ && std::fgets(line, sizeof line, output_)) {
            const std::string text = line;
            if (auto at = text.find(" at http://127.0.0.1:"); text.starts_with("serving ") && at != std::string::npos)
                port_ = std::atoi(text.c_str() + at + std::strlen(" at http://127.0.0.1:"));
        }
        EXPECT_GT(port_, 0) << "the fake said where it serves";
    }
    ~FakeProgram() {
        stop();
        if (output_) std::fclose(output_);
    }
    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // A control route's answer ("" when the fake did not answer).
    std::string control(const std::string& route, const httplib::Params& params = {}) const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(600, 0); // a conversion step waits for ffmpeg, however loaded the machine
        auto answer = client.Get(route, params, httplib::Headers{});
        return answer && answer->status == 200 ? answer->body : std::string();
    }
    // Every request the fake was sent so far, as "METHOD target".
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        const std::string log = control("/fake/log");
        for (std::size_t at = 0; at < log.size();) {
            const auto end = log.find('\n', at);
            lines.push_back(log.substr(at, end - at));
            const auto next = log.find("\n--\n", at);
            if (next == std::string::npos) break;
            at = next + 4;
        }
        return lines;
    }
    // Terminated, and waited for: its replies still under way end and their connections close.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fake ended cleanly";
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = -1;
    FILE* output_ = nullptr;
};

// ---- the cases ----

// What the client does that meets the hostile reply.
enum class Drive {
    Thumbnail,      // the grid's pictures of a video and of a folder (its first video's)
    Play,           // a tap on a video: the play request, for the address to play
    ConversionList, // the conversion list read, and every finished job it names downloaded
    Download,       // a direct download of a video into the caches, its size as listed
    FolderListing,  // the open server folder screen loads its listing again
    KeepAlive,      // the connected engine keeps its session, and lists the root once a minute
};

struct Case {
    const char* name; // the case's test name
    const char* part; // every request whose address holds this misbehaves
    const char* how;  // the switch, as the fake's help names it
    Drive drive;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Pictures and addresses the client is handed.
const Case kHandedOver[] = {
    {"ThumbnailBomb", "thumbnail", "bomb", Drive::Thumbnail},
    {"PlayAddressOnThisMachine", "/video/play", "fileurl", Drive::Play},
    {"PlayAddressOnAnotherHost", "/video/play", "foreign", Drive::Play},
    {"DownloadAddressOnThisMachine", "/video/convertstatus", "fileurl", Drive::ConversionList},
    {"DownloadAddressOnAnotherHost", "/video/convertstatus", "foreign", Drive::ConversionList},
};
// Replies that never end, loop or break.
const Case kUnending[] = {
    {"DownloadWithoutEnd", "/video/direct", "endless", Drive::Download},
    {"RedirectionLoop", "/video/direct", "redirect", Drive::Download},
    {"ListingAtOneByteASecond", "/video/files/Films", "trickle", Drive::FolderListing},
    {"ListingBrokenMidReply", "/video/files", "cut", Drive::FolderListing},
};
// What the session's keep-alive meets.
const Case kSession[] = {
    {"HugeSessionIdentifier", "/video/announce", "hugesession", Drive::KeepAlive},
    {"HugeRoot", "/video/files/?", "hugeroot", Drive::KeepAlive},
};

// A file item of the server.
std::shared_ptr<File> serverItem(const std::string& path, bool folder = false) {
    auto file = std::make_shared<File>();
    file->setAbsolutePath(path);
    file->setName(fs::path(path).filename().string());
    file->setFilename(fs::path(path).filename().string());
    file->setIsDirectory(folder);
    return file;
}

class HostileServerTest : public safemediatest::SafeMediaTest, public ::testing::WithParamInterface<Case> {
protected:
    HostileServerTest() {
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        // The fake is a sanitized program too, slow on a loaded machine.
        HTTPRequest::setTimeoutForTesting(120);
        fs::create_directories(media.path() / "Films");
        testsupport::ClipSpec clip;
        clip.seconds = 1;
        EXPECT_FALSE(testsupport::makeClip(media.path() / "Films", clip).empty());
    }
    ~HostileServerTest() override {
        if (fake) fake->stop();
        if (stream) drainStreamQueue();
        stream.reset();
        DownloadManager::resetForTesting();
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        HTTPRequest::setTimeoutForTesting(0);
    }

    static InterfaceEngine& engine() { return InterfaceEngine::sharedInstance(); }

    // Connected as Settings › Streaming's manual entry connects, the keep-alive's first round
    // over (the root listed), and the server's Films folder open on its screen.
    void connectAndOpenFilms() {
        engine().connectTo(std::make_shared<ServerHost>("127.0.0.1", "Den", fake->port()), true);
        pumpUntil([] {
            return engine().status() == InterfaceEngine::kInterfaceStatusConnected && engine().rootFolder()->subItems();
        });
        stream = std::make_shared<StreamViewController>(serverItem("/Films", true));
        stream->view()->setFrame({0, 0, 320, 480});
        stream->reloadData();
        drainStreamQueue();
        ASSERT_EQ(stream->listing().files().size(), 1u) << "the folder's clip is listed";
    }

    static void offMain(const std::function<void()>& work) { testsupport::runOffMain(work); }

    // Waits until the server folder screen's loading queue has run what was queued on it so far.
    void drainStreamQueue() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        stream->loadState().queue()->async([done] { *done = true; });
        pumpUntil([done] { return done->load(); });
    }

    // The vault folder screen loads its folder again, on the vault's loading queue, while the
    // main loop turns: true once it shows every item.
    ::testing::AssertionResult vaultAnswers() {
        vault->reloadData();
        pumpUntil([&] { return !vault->loadState().isLoading(); });
        if (vault->listing().files().size() == kVaultItems) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the vault folder shows " << vault->listing().files().size() << " of "
                                             << kVaultItems << " items";
    }
    // The CPU the process spends in `seconds` of the machine's time while the clock stands and
    // the main loop turns: nothing is due, so an idle process spends next to nothing.
    static double still(double seconds) {
        const double cpu = cpuSeconds();
        fnd::RunLoop::main().runUntil([] { return false; }, seconds);
        return cpuSeconds() - cpu;
    }

    struct Span {
        double seconds = 0; // of the clock
        double cpu = 0, wall = 0;
        std::size_t requests = 0;
        double cpuPerSecond() const { return cpu / seconds; }
    };
    // The clock moves `seconds` in half-second steps, the main loop turning a little at each, as
    // the application's loop turns with time passing; what the process spent meanwhile, and how
    // often it asked the server.
    Span span(double seconds) {
        Span s;
        s.seconds = seconds;
        const std::size_t asked = fake->requests().size();
        const double cpu = cpuSeconds(), wall = wallSeconds();
        for (double moved = 0; moved < seconds; moved += 0.5) {
            fnd::RunLoop::main().runUntil([] { return false; }, 0.02);
            clock.advance(0.5);
        }
        fnd::RunLoop::main().runUntil([] { return false; }, 0.02);
        s.cpu = cpuSeconds() - cpu;
        s.wall = wallSeconds() - wall;
        s.requests = fake->requests().size() - asked; // control routes are not logged
        return s;
    }

    static constexpr std::size_t kVaultItems = 101; // loaded in the background, on the vault's queue

    testsupport::PrivateStreamingFinding finding; // no other server on this machine is found
    testsupport::TempDir media;
    std::unique_ptr<FakeProgram> fake;
    std::shared_ptr<StreamViewController> stream;
    std::shared_ptr<SafeMediaViewController> vault;
};

} // namespace

TEST_P(HostileServerTest, LeavesTheVaultAnsweringAndTheProcessIdleSmallAndInItsPlaces) {
    const Case& c = GetParam();
    MemoryMeter memory;
    // Another host, which hostile addresses lead to: it must never be asked.
    std::atomic<int> foreignAsked{0};
    testsupport::RawHTTPServer elsewhere([&](const testsupport::RawHTTPServer::Request&) {
        ++foreignAsked;
        return testsupport::RawHTTPServer::Response{404, {}, ""};
    });
    // Real pictures: their thumbnails are made once, and the folder then rests.
    vault = open(makeFolder("Trips", int(kVaultItems), makePicture("trip.jpg", 64, 48)));
    ASSERT_TRUE(vaultAnswers());
    settle(2);
    waitForQueueIdle();
    const auto served = filesUnder(media.path());

    fake = std::make_unique<FakeProgram>(media.path().string());
    ASSERT_GT(fake->port(), 0);
    fake->control("/fake/foreign", {{"base", "http://127.0.0.1:" + std::to_string(elsewhere.port())}});
    connectAndOpenFilms();
    if (HasFatalFailure()) return;
    auto interface = engine().currentInterface();
    ASSERT_TRUE(interface);
    std::vector<std::shared_ptr<ConvertFile>> jobs;
    if (c.drive == Drive::ConversionList) {
        // A finished conversion on the server.
        offMain([&] { interface->convertFile(*serverItem("/Films/clip.mp4")); });
        fake->control("/fake/convert/step");
        fake->control("/fake/convert/step");
        offMain([&] { jobs = interface->convertingFiles(); });
        ASSERT_EQ(jobs.size(), 1u);
        ASSERT_TRUE(jobs[0]->downloadURL()) << "the server's own address, before the switch";
        jobs.clear();
    }

    // Idle, everything open: what the process holds, and spends over a span of the clock.
    const auto before = filesUnder(sandbox.dir().path());
    const Span idle = span(10);
    memory.idle();

    // The switch on, for every request it names, and the client driven into it.
    ASSERT_EQ(fake->control("/fake/misbehave", {{"path", c.part}, {"how", c.how}, {"count", "-1"}}), "ok\n");
    std::atomic<bool> driven{false};
    std::thread worker;
    gfx::Image::Ptr pictures[2];
    std::optional<std::string> playAddress;
    std::vector<std::shared_ptr<Download>> downloads;
    auto& queue = DownloadManager::sharedInstance();
    auto download = [&](const std::string& url, const std::string& name, std::int64_t bytes) {
        auto d = std::make_shared<Download>();
        d->setURL(url);
        d->setDescription(name);
        d->setTargetFilePath(ApplicationCategories::cacheDirectory() + "/" + name);
        d->setBytes(bytes);
        downloads.push_back(d);
        queue.queueDownload(d);
    };
    switch (c.drive) {
    case Drive::Thumbnail:
        worker = std::thread([&] {
            auto video = serverItem("/Films/clip.mp4");
            pictures[0] = interface->thumbnailForFile(*video, 160, 90, 0);
            auto folder = serverItem("/Films", true);
            folder->setSubItems(std::make_shared<File::FileList>(File::FileList{serverItem("/Films/clip.mp4")}));
            pictures[1] = interface->thumbnailForFolder(*folder, 160, 90, 0);
            driven = true;
        });
        break;
    case Drive::Play:
        worker = std::thread([&] {
            auto video = serverItem("/Films/clip.mp4");
            video->setPlayWithoutConversion(true);
            playAddress = interface->playFile(*video);
            driven = true;
        });
        break;
    case Drive::ConversionList:
        offMain([&] { jobs = interface->convertingFiles(); });
        for (const auto& job : jobs)
            if (job->downloadURL()) download(*job->downloadURL(), "converted.mp4", 0);
        driven = true;
        break;
    case Drive::Download:
        download(interface->directDownloadUrl(*serverItem("/Films/clip.mp4")), "clip.mp4", 3 * 1024 * 1024);
        break;
    case Drive::FolderListing:
        stream->reloadData();
        break;
    case Drive::KeepAlive: {
        // The keep-alive's next root listing is a minute after the last.
        std::atomic<bool> rootTold{false};
        const auto told = fnd::NotificationCenter::defaultCenter().addObserver(
            this, kInterfaceEngineNotificationUpdatedFolder, nullptr,
            [&](const fnd::Notification&) { rootTold = true; });
        for (double moved = 0; moved < InterfaceEngine::kRootWatchInterval; moved += 0.5) {
            fnd::RunLoop::main().runUntil([] { return false; }, 0.02);
            clock.advance(0.5);
        }
        // A root listing of another length is told once it has arrived and been read, which takes
        // the time it takes on this machine, not the clock's: idleness counts from there.
        if (std::string_view(c.how) == "hugeroot") pumpUntil([&] { return rootTold.load(); });
        fnd::NotificationCenter::defaultCenter().removeObserver(told);
        break;
    }
    }
    // The vault's screen answers while the reply is under way (a trickling listing still is).
    EXPECT_TRUE(vaultAnswers()) << "while the server misbehaves";

    // 5 s of the clock, and from then on the process is idle.
    span(5);
    const Span after = span(20);
    const double stillCPU = still(1);
    EXPECT_TRUE(vaultAnswers()) << "after the hostile reply";

    // Ended: the fake stops (a reply still under way breaks off) and the work joins.
    fake->stop();
    if (worker.joinable()) {
        pumpUntil([&] { return driven.load(); });
        worker.join();
    }
    for (const auto& d : downloads)
        pumpUntil([&] {
            const auto& pending = queue.pendingDownloads();
            return d->status() >= Download::Completed && std::find(pending.begin(), pending.end(), d) == pending.end();
        });
    drainStreamQueue();
    const std::int64_t peak = memory.peakSize(), heapAfter = MemoryMeter::heapInUse();

    // What the client made of the reply.
    switch (c.drive) {
    case Drive::Thumbnail:
        EXPECT_FALSE(pictures[0]) << "the bomb is no picture";
        EXPECT_FALSE(pictures[1]) << "nor the folder's";
        break;
    case Drive::Play:
        EXPECT_FALSE(playAddress) << *playAddress;
        break;
    case Drive::ConversionList:
        EXPECT_EQ(jobs.size(), 1u);
        EXPECT_TRUE(downloads.empty()) << "no address to download from";
        break;
    case Drive::Download:
        ASSERT_EQ(downloads.size(), 1u);
        EXPECT_EQ(downloads[0]->status(), Download::Failed);
        EXPECT_LE(downloads[0]->receivedContentLength(), downloads[0]->bytes() + 1024 * 1024);
        EXPECT_FALSE(fs::exists(downloads[0]->targetFilePath()));
        break;
    case Drive::FolderListing: {
        auto message =
            std::dynamic_pointer_cast<EmptyMessageView>(std::get<std::shared_ptr<ui::View>>(stream->getEmptyItem()));
        EXPECT_TRUE(stream->listing().files().empty());
        EXPECT_EQ(message ? message->title().value_or("") : "", fnd::localized("ListingFailedTitle"));
        break;
    }
    case Drive::KeepAlive:
        EXPECT_LT(interface->sessionID().value_or("").size(), 1024u) << "no huge session kept";
        break;
    }

    // Nothing written outside the application's places, nor beside the served videos; nothing
    // sent to the other host.
    const std::string places = fnd::Sandbox::root() + "/";
    for (const auto& [path, size] : filesUnder(sandbox.dir().path()))
        if (!before.contains(path)) {
            EXPECT_EQ(path.rfind(places, 0), 0u) << "written outside its places: " << path;
        }
    EXPECT_EQ(filesUnder(media.path()), served) << "the served folder is as it was";
    EXPECT_EQ(foreignAsked.load(), 0) << "nothing went to the other host";

    // Under twice the idle size at every moment. Idle within 5 s: over the next 20 s of the clock
    // the process asks the server no more than the keep-alive's announce every 5 s and a new
    // attempt a second (its announce and listings) would, and then, the clock standing, spends
    // under a quarter of a core: no loop of its own runs.
    EXPECT_LT(peak, 2 * memory.idleSize()) << "idle " << megabytes(memory.idleSize()) << ", peak " << megabytes(peak);
    EXPECT_LE(after.requests, std::size_t(3 * after.seconds)) << "requests in " << after.seconds << " s";
    EXPECT_LT(stillCPU, 0.25) << "s of CPU in a second with nothing due";
    std::printf("[ measured ] %-28s size idle %s, peak %s (%.2fx); heap idle %s, after %s | CPU %.3f s in 1 s with "
                "the clock standing; %.3f s per clock second (idle %.3f) | %zu requests in %.0f s of the clock "
                "(idle %zu in %.0f s)\n",
                c.name, megabytes(memory.idleSize()).c_str(), megabytes(peak).c_str(),
                double(peak) / double(memory.idleSize()), megabytes(memory.idleHeap()).c_str(),
                megabytes(heapAfter).c_str(), stillCPU, after.cpuPerSecond(), idle.cpuPerSecond(), after.requests,
                after.seconds, idle.requests, idle.seconds);
    std::printf("[ measured ] size as %s\n", MemoryMeter::what());
}

INSTANTIATE_TEST_SUITE_P(HandedOver, HostileServerTest, ::testing::ValuesIn(kHandedOver),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Unending, HostileServerTest, ::testing::ValuesIn(kUnending),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Session, HostileServerTest, ::testing::ValuesIn(kSession),
                         [](const auto& info) { return std::string(info.param.name); });
