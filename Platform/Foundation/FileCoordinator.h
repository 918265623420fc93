#pragma once
// Coordinated access to items, as the phone's file coordination offers it, so that the
// application, the iCloud daemon and other processes never touch an item at the same moment.
//
// Exclusion: a coordinated read holds a shared advisory lock (flock) and a coordinated write an
// exclusive one, on a lock file kept beside the containers in the iCloud root
// ("<iCloud root>/.coordination/<container>.lock"; "local.lock" for items in no container). Any
// two coordinations of one container therefore exclude each other as readers and writers do,
// whether they run on two threads or in two processes sharing the iCloud root. A coordination
// started on a thread that already holds one on the same lock (a store call inside a protected
// block) runs at once instead of waiting for itself.
//
// Presenters: before the access, the registered presenters whose item overlaps the coordinated
// one (the same item, one inside it or one around it), other than the coordinator's own, are asked
// to relinquish it; for writes they are also asked to save their changes, and for deletions to
// accommodate the deletion, as the options say. After a write, the item is refreshed in its
// container (UbiquityContainer::refresh) and the other presenters hear what changed.
//
// Thread-safe; nothing throws across these calls (an exception thrown by the accessor is rethrown
// after the lock is released).

#include "Platform/Foundation/FileError.h"
#include "Platform/Foundation/FilePresenter.h"
#include "Platform/Foundation/URL.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fnd {

class FileCoordinator {
public:
    // The platform's option values.
    enum ReadingOptions : unsigned {
        ReadingWithoutChanges = 1 << 0,
        ReadingResolvesSymbolicLink = 1 << 1,
    };
    enum WritingOptions : unsigned {
        WritingForDeleting = 1 << 0,
        WritingForMoving = 1 << 1,
        WritingForMerging = 1 << 2,
        WritingForReplacing = 1 << 3,
    };

    using Accessor = std::function<void(const URL& item)>;

    // Presenters are held weakly: one that goes away is forgotten.
    static void addFilePresenter(const std::shared_ptr<FilePresenter>& presenter);
    static void removeFilePresenter(const FilePresenter* presenter);
    static std::vector<std::shared_ptr<FilePresenter>> filePresenters();

    // A coordinator acting for `filePresenter` (held weakly), which is not told about its own
    // accesses.
    explicit FileCoordinator(const std::shared_ptr<FilePresenter>& filePresenter = nullptr);

    // Runs the accessor while reading (writing) the item is safe; false, with the accessor not run,
    // when the coordination fails (the lock file cannot be opened, a presenter refuses).
    bool coordinateReadingItemAtURL(const URL& item, unsigned options, const Accessor& reader,
                                    FileError* error = nullptr);
    bool coordinateWritingItemAtURL(const URL& item, unsigned options, const Accessor& writer,
                                    FileError* error = nullptr);

    // Tells the presenters above (or at) each path that it changed, leaving out `excluded`; used by
    // the containers' refresh. Messages go to each presenter's queue without waiting.
    static void announceChanges(const std::vector<std::string>& paths, const FilePresenter* excluded);

    // The lock file that coordinates `path`.
    static std::string lockPathForItem(const std::string& path);

private:
    bool coordinate(const URL& item, bool writing, unsigned options, const Accessor& accessor,
                    FileError* error);

    std::weak_ptr<FilePresenter> presenter_;
    const FilePresenter* presenterIdentity_ = nullptr;
};

} // namespace fnd
