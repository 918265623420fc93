#include "Platform/Foundation/FileCoordinator.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace fnd {

namespace {

struct Registered {
    const FilePresenter* identity = nullptr;
    std::weak_ptr<FilePresenter> presenter;
};

// Presenters leave the registry from their destructors, and some are destroyed with the
// process's statics (a file store held by the current account's file system): the registry is
// never destroyed, so it outlives every one of them whatever order the statics go in.
struct Registry {
    std::mutex mutex;
    std::vector<Registered> entries;
};

Registry& presenters() {
    static Registry* const registry = new Registry;
    return *registry;
}

// Locks this thread holds, by lock file, with their depth.
std::map<std::string, int>& heldLocks() {
    thread_local std::map<std::string, int> held;
    return held;
}

enum class Relation { None, Same, Inside, Around };

// Where the presenter's item lies with respect to `path`: the same item, inside it, or around it.
Relation relationOf(const std::string& presented, const std::string& path) {
    auto contains = [](const std::string& outer, const std::string& inner) {
        if (outer == "/") return inner != "/";
        return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
               inner[outer.size()] == '/';
    };
    if (presented == path) return Relation::Same;
    if (contains(path, presented)) return Relation::Inside;
    if (contains(presented, path)) return Relation::Around;
    return Relation::None;
}

std::optional<std::string> presentedPath(const FilePresenter& presenter) {
    auto url = presenter.presentedItemURL();
    if (!url) return std::nullopt;
    return url->path();
}

void deliver(const std::shared_ptr<FilePresenter>& presenter, std::function<void()> message) {
    auto queue = presenter->presentedItemOperationQueue();
    if (!queue || DispatchQueue::current() == queue)
        message();
    else
        queue->async(std::move(message));
}

// A presenter's answer: the waiting side gets it once, or an answer of no error when the message
// is dropped without running (a queue that ends), so a coordination never waits for good.
class Answer {
public:
    std::future<std::optional<FileError>> future() { return promise_.get_future(); }
    void set(std::optional<FileError> error) {
        std::lock_guard guard(mutex_);
        if (answered_) return;
        answered_ = true;
        promise_.set_value(std::move(error));
    }
    ~Answer() { set(std::nullopt); }

private:
    std::mutex mutex_;
    bool answered_ = false;
    std::promise<std::optional<FileError>> promise_;
};

// Sends a message that ends with a completion handler, and waits for the handler.
std::optional<FileError>
ask(const std::shared_ptr<FilePresenter>& presenter,
    std::function<void(FilePresenter&, const FilePresenter::CompletionHandler&)> message) {
    auto answer = std::make_shared<Answer>();
    auto future = answer->future();
    deliver(presenter, [presenter, message = std::move(message), answer]() mutable {
        auto shared = std::move(answer);
        message(*presenter, [shared](std::optional<FileError> error) { shared->set(std::move(error)); });
    });
    return future.get();
}

struct Reacquire {
    std::shared_ptr<FilePresenter> presenter;
    FilePresenter::Reacquirer reacquirer;
};

// Asks the presenter to relinquish the item; keeps the reacquirer it may hand back.
void relinquish(const std::shared_ptr<FilePresenter>& presenter, bool toWriter,
                std::vector<Reacquire>& later) {
    auto kept = std::make_shared<FilePresenter::Reacquirer>();
    ask(presenter, [toWriter, kept](FilePresenter& p, const FilePresenter::CompletionHandler& done) {
        auto relinquisher = [kept, done](FilePresenter::Reacquirer reacquirer) {
            *kept = std::move(reacquirer);
            done(std::nullopt);
        };
        if (toWriter)
            p.relinquishPresentedItemToWriter(relinquisher);
        else
            p.relinquishPresentedItemToReader(relinquisher);
    });
    if (*kept) later.push_back({presenter, *kept});
}

// Takes an advisory lock on the lock file for the life of the object.
class LockFile {
public:
    LockFile(const std::string& path, bool exclusive, FileError* error) {
        FileManager::createDirectory(path.substr(0, path.find_last_of('/')), true);
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            FileError::fail(error, errno, "open", path);
            return;
        }
        int result;
        do {
            result = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            FileError::fail(error, errno, "flock", path);
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LockFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

void FileCoordinator::addFilePresenter(const std::shared_ptr<FilePresenter>& presenter) {
    if (!presenter) return;
    auto& [mutex, registry] = presenters();
    std::lock_guard guard(mutex);
    for (const auto& entry : registry)
        if (entry.identity == presenter.get()) return;
    registry.push_back({presenter.get(), presenter});
}

void FileCoordinator::removeFilePresenter(const FilePresenter* presenter) {
    auto& [mutex, registry] = presenters();
    std::lock_guard guard(mutex);
    std::erase_if(registry, [presenter](const Registered& entry) {
        return entry.identity == presenter || entry.presenter.expired();
    });
}

std::vector<std::shared_ptr<FilePresenter>> FileCoordinator::filePresenters() {
    auto& [mutex, registry] = presenters();
    std::lock_guard guard(mutex);
    std::vector<std::shared_ptr<FilePresenter>> live;
    std::erase_if(registry, [&live](const Registered& entry) {
        auto presenter = entry.presenter.lock();
        if (!presenter) return true;
        live.push_back(std::move(presenter));
        return false;
    });
    return live;
}

FileCoordinator::FileCoordinator(const std::shared_ptr<FilePresenter>& filePresenter)
    : presenter_(filePresenter), presenterIdentity_(filePresenter.get()) {}

std::string FileCoordinator::lockPathForItem(const std::string& path) {
    std::string folder = Sandbox::icloudRoot() + "/.coordination/";
    if (auto container = UbiquityContainer::containerForPath(path))
        return folder + container->identifier() + ".lock";
    return folder + "local.lock";
}

bool FileCoordinator::coordinateReadingItemAtURL(const URL& item, unsigned options, const Accessor& reader,
                                                 FileError* error) {
    return coordinate(item, false, options, reader, error);
}

bool FileCoordinator::coordinateWritingItemAtURL(const URL& item, unsigned options, const Accessor& writer,
                                                 FileError* error) {
    return coordinate(item, true, options, writer, error);
}

bool FileCoordinator::coordinate(const URL& item, bool writing, unsigned options, const Accessor& accessor,
                                 FileError* error) {
    const std::string path = text::stringByStandardizingPath(item.path());
    const std::string lockPath = lockPathForItem(path);
    auto& held = heldLocks();

    std::optional<LockFile> lock;
    if (held[lockPath] == 0) {
        lock.emplace(lockPath, writing, error);
        if (!lock->locked()) {
            held.erase(lockPath);
            return false;
        }
    }

    // The other presenters of the item make way, as the options ask.
    std::vector<Reacquire> reacquirers;
    for (const auto& presenter : filePresenters()) {
        if (presenter.get() == presenterIdentity_) continue;
        auto presented = presentedPath(*presenter);
        if (!presented) continue;
        Relation relation = relationOf(*presented, path);
        if (relation == Relation::None) continue;
        relinquish(presenter, writing, reacquirers);
        std::optional<FileError> refusal;
        if (writing && (options & WritingForDeleting)) {
            if (relation == Relation::Around)
                refusal =
                    ask(presenter, [&item](FilePresenter& p, const FilePresenter::CompletionHandler& done) {
                        p.accommodatePresentedSubitemDeletionAtURL(item, done);
                    });
            else
                refusal = ask(presenter, [](FilePresenter& p, const FilePresenter::CompletionHandler& done) {
                    p.accommodatePresentedItemDeletionWithCompletionHandler(done);
                });
        } else if (relation != Relation::Around &&
                   (writing ? !(options & (WritingForMoving | WritingForReplacing))
                            : !(options & ReadingWithoutChanges))) {
            refusal = ask(presenter, [](FilePresenter& p, const FilePresenter::CompletionHandler& done) {
                p.savePresentedItemChangesWithCompletionHandler(done);
            });
        }
        if (refusal) {
            if (error) *error = *refusal;
            if (held[lockPath] == 0) held.erase(lockPath);
            return false;
        }
    }

    std::shared_ptr<UbiquityContainer> container;
    if (writing && (container = UbiquityContainer::containerForPath(path))) container->ensurePicture();

    ++held[lockPath];
    struct Release {
        std::map<std::string, int>& held;
        const std::string& lockPath;
        ~Release() {
            if (--held[lockPath] == 0) held.erase(lockPath);
        }
    } release{held, lockPath};

    accessor(item);

    // What the write did is announced to everyone else, while the lock still keeps others out.
    if (container) container->refresh(path, presenterIdentity_);
    // A reacquirer usually refers to its presenter, which is kept until the reacquirer has run.
    for (auto& entry : reacquirers) {
        auto reacquirer = std::move(entry.reacquirer);
        deliver(entry.presenter, [presenter = entry.presenter, reacquirer] { reacquirer(); });
    }
    return true;
}

void FileCoordinator::announceChanges(const std::vector<std::string>& paths, const FilePresenter* excluded) {
    if (paths.empty()) return;
    for (const auto& presenter : filePresenters()) {
        if (presenter.get() == excluded) continue;
        auto presented = presentedPath(*presenter);
        if (!presented) continue;
        for (const auto& path : paths) {
            Relation relation = relationOf(*presented, path);
            if (relation == Relation::Same)
                deliver(presenter, [presenter] { presenter->presentedItemDidChange(); });
            else if (relation == Relation::Around)
                deliver(presenter, [presenter, url = URL::fileURLWithPath(path, false)] {
                    presenter->presentedSubitemDidChangeAtURL(url);
                });
        }
    }
}

} // namespace fnd
