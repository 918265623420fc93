#include "Platform/Foundation/PushChannel.h"

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/JSONSerialization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SHA256.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace fnd {

namespace {

constexpr std::size_t kTokenBytes = 32;
// A payload is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxPayloadBytes = 64 * 1024;
// A delivery the watch missed is still found this often.
constexpr int kRescanMilliseconds = 2000;

bool isTokenHex(std::string_view text) {
    return text.size() == kTokenBytes * 2 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The folder is ours alone to write into: made with mode 0700, or found owned by this user with
// no one else allowed to write.
bool ownFolder(const std::string& dir, std::string* error) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = "cannot make " + dir;
        return false;
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0022) != 0) {
        if (error) *error = dir + " is not a folder only this user can write into";
        return false;
    }
    return true;
}

std::optional<Data> readOrMakeToken(const std::string& path) {
    if (auto kept = FileManager::contentsAtPath(path); kept && kept->size() == kTokenBytes) return kept;
    Data token(kTokenBytes);
    if (::getrandom(token.data(), token.size(), 0) != static_cast<ssize_t>(token.size())) return std::nullopt;
    if (!FileManager::writeData(path, std::span<const std::uint8_t>(token), true, nullptr, 0600)) return std::nullopt;
    return token;
}

// Takes every payload waiting in `dir`: read, removed, and kept when it is a JSON object.
std::vector<Dictionary> takePayloads(const std::string& dir) {
    std::vector<Dictionary> taken;
    auto names = FileManager::contentsOfDirectory(dir);
    if (!names) return taken;
    std::sort(names->begin(), names->end()); // a service's names sort in the order it sent them
    for (const auto& name : *names) {
        if (name.empty() || name.front() == '.') continue; // a delivery still being written
        const std::string path = dir + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        std::string bytes;
        if (fd >= 0) {
            char buffer[4096];
            ssize_t n = 0;
            while (bytes.size() <= kMaxPayloadBytes && (n = ::read(fd, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, static_cast<std::size_t>(n));
            ::close(fd);
        }
        ::unlink(path.c_str());
        if (bytes.size() > kMaxPayloadBytes) continue;
        auto value = JSONSerialization::JSONObjectWithData(std::string_view(bytes));
        if (value && value->dictionary()) taken.push_back(*value->dictionary());
    }
    return taken;
}

} // namespace

struct PushChannel::Listener {
    std::thread thread;
    int wakeFd = -1;
    std::atomic<bool> quit{false};

    ~Listener() {
        quit = true;
        if (wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
        }
        if (thread.joinable()) thread.join();
        if (wakeFd >= 0) ::close(wakeFd);
    }
};

std::string PushChannel::spoolPath() {
    if (auto over = environment::get("TAMBLOR_PUSH_SPOOL"); over && !over->empty()) return *over;
    if (auto runtime = environment::get("XDG_RUNTIME_DIR"); runtime && !runtime->empty())
        return *runtime + "/tamblor-push";
    return "/tmp/tamblor-push-" + std::to_string(::getuid());
}

bool PushChannel::deliver(std::string_view tokenHex, std::string_view jsonPayload) {
    if (!isTokenHex(tokenHex) || jsonPayload.size() > kMaxPayloadBytes) return false;
    auto value = JSONSerialization::JSONObjectWithData(jsonPayload);
    if (!value || !value->dictionary()) return false;
    const std::string folder = spoolPath() + "/" + std::string(tokenHex);
    if (!FileManager::isDirectory(folder)) return false;
    static std::atomic<unsigned> sent{0};
    Data nonce(4);
    if (::getrandom(nonce.data(), nonce.size(), 0) != static_cast<ssize_t>(nonce.size())) return false;
    // Names sort in the order they were sent: the machine's monotonic time, then this process's count.
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char order[64];
    std::snprintf(order, sizeof order, "%012lld%09ld-%010u-", static_cast<long long>(now.tv_sec), now.tv_nsec,
                  sent++);
    const std::string name = order + hexLower(nonce) + ".json";
    // Written under a hidden name and renamed into place, so the device never reads half of it.
    return FileManager::writeData(folder + "/" + name, jsonPayload, true, nullptr, 0600);
}

std::unique_ptr<PushChannel> PushChannel::open(const std::string& tokenPath, Receiver receive, std::string* error) {
    const std::string spool = spoolPath();
    if (!ownFolder(spool, error)) return nullptr;
    auto token = readOrMakeToken(tokenPath);
    if (!token) {
        if (error) *error = "cannot keep a device token at " + tokenPath;
        return nullptr;
    }
    std::unique_ptr<PushChannel> channel(new PushChannel);
    channel->token_ = *token;
    channel->folder_ = spool + "/" + hexLower(*token);
    if (!ownFolder(channel->folder_, error)) return nullptr;

    auto listener = std::make_unique<Listener>();
    listener->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    RunLoop* loop = &RunLoop::current();
    Listener* l = listener.get();
    l->thread = std::thread([l, dir = channel->folder_, loop, receive = std::move(receive)] {
        const int inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotifyFd >= 0) ::inotify_add_watch(inotifyFd, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        while (!l->quit) {
            for (auto& payload : takePayloads(dir))
                loop->perform([receive, payload = std::move(payload)] { receive(payload); });
            pollfd fds[2] = {{l->wakeFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
            ::poll(fds, inotifyFd >= 0 ? 2 : 1, kRescanMilliseconds);
            if (inotifyFd >= 0 && (fds[1].revents & POLLIN)) {
                char buffer[4096];
                while (::read(inotifyFd, buffer, sizeof buffer) > 0) {
                }
            }
        }
        if (inotifyFd >= 0) ::close(inotifyFd);
    });
    channel->listener_ = std::move(listener);
    return channel;
}

PushChannel::~PushChannel() {
    listener_.reset();
    // Deliveries to a device that no longer listens are refused rather than piled up.
    if (!folder_.empty()) {
        takePayloads(folder_);
        ::rmdir(folder_.c_str());
    }
}

} // namespace fnd
