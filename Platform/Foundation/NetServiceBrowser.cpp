#include "Platform/Foundation/NetServiceBrowser.h"

#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/NetServiceRegistry.h"
#include "Platform/Foundation/RunLoop.h"

#include <atomic>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fnd {

namespace {
// Rescan this often even without an event: a publisher that dies releases its lock without
// touching the folder in a way that is sure to arrive after the lock is gone.
constexpr int kRescanMilliseconds = 200;
} // namespace

struct NetServiceBrowser::Watcher {
    std::thread thread;
    int wakeFd = -1;
    std::atomic<bool> quit{false};

    ~Watcher() {
        quit = true;
        if (wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
        }
        if (thread.joinable()) thread.join();
        if (wakeFd >= 0) ::close(wakeFd);
    }
};

std::shared_ptr<NetServiceBrowser> NetServiceBrowser::make() {
    return std::make_shared<NetServiceBrowser>();
}

NetServiceBrowser::NetServiceBrowser() = default;

NetServiceBrowser::~NetServiceBrowser() = default; // the watcher joins its thread

void NetServiceBrowser::searchForServicesOfType(std::string type, std::string domain) {
    watcher_.reset();
    found_.clear();
    type_ = serviceregistry::normalType(type);
    domain_ = serviceregistry::normalDomain(domain);

    const std::string dir = serviceregistry::path();
    serviceregistry::ensureFolder(dir);
    auto watcher = std::make_shared<Watcher>();
    watcher->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    watcher_ = watcher;

    RunLoop* loop = &RunLoop::current();
    std::weak_ptr<NetServiceBrowser> weakSelf = weak_from_this();
    std::weak_ptr<Watcher> weakWatcher = watcher;
    Watcher* w = watcher.get();
    w->thread = std::thread([w, dir, loop, weakSelf, weakWatcher] {
        const int inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotifyFd >= 0)
            ::inotify_add_watch(inotifyFd, dir.c_str(),
                                IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE);
        std::map<std::string, std::string> last;
        bool first = true;
        while (!w->quit) {
            auto snapshot = serviceregistry::liveRecords(dir);
            if (first || snapshot != last) {
                first = false;
                last = snapshot;
                loop->perform([weakSelf, weakWatcher, snapshot = std::move(snapshot)] {
                    auto self = weakSelf.lock();
                    auto watcher = weakWatcher.lock();
                    // A change from a search that has since stopped or restarted is dropped.
                    if (self && watcher && self->watcher_ == watcher) self->apply(snapshot);
                });
            }
            pollfd fds[2] = {{w->wakeFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
            ::poll(fds, inotifyFd >= 0 ? 2 : 1, kRescanMilliseconds);
            if (inotifyFd >= 0 && (fds[1].revents & POLLIN)) {
                char buffer[4096];
                while (::read(inotifyFd, buffer, sizeof buffer) > 0) {
                }
            }
        }
        if (inotifyFd >= 0) ::close(inotifyFd);
    });
}

void NetServiceBrowser::apply(const std::map<std::string, std::string>& snapshot) {
    std::vector<std::shared_ptr<NetService>> removed;
    std::vector<std::shared_ptr<NetService>> added;
    for (auto it = found_.begin(); it != found_.end();) {
        auto now = snapshot.find(it->first);
        if (now == snapshot.end() || now->second != it->second.first) {
            removed.push_back(it->second.second);
            it = found_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [file, contents] : snapshot) {
        if (found_.count(file)) continue;
        auto record = Value::fromPlistData(
            std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
        if (!record || !record->isDictionary()) continue;
        if ((*record)["type"].stringValue() != type_ || (*record)["domain"].stringValue() != domain_) continue;
        auto service = NetService::fromRecord(*record);
        found_.emplace(file, std::make_pair(contents, service));
        added.push_back(service);
    }
    auto delegate = delegate_.lock();
    if (!delegate) return;
    std::size_t left = removed.size() + added.size();
    for (auto& service : removed) delegate->netServiceBrowserDidRemoveService(*this, service, --left > 0);
    for (auto& service : added) delegate->netServiceBrowserDidFindService(*this, service, --left > 0);
}

void NetServiceBrowser::stop() {
    if (!watcher_) return;
    watcher_.reset();
    found_.clear();
    std::weak_ptr<NetServiceBrowser> weak = weak_from_this();
    RunLoop::current().perform([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate_.lock()) d->netServiceBrowserDidStopSearch(*self);
    });
}

} // namespace fnd
