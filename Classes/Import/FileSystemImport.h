#pragma once
// Takes pictures, videos and zip archives that a computer drops into the file-sharing folder
// (the Documents folder, top level only) into a vault folder. A run watches the files it selected
// and takes each one only after its size and modification date stayed the same over a whole
// second, so a file still being copied is never moved half-written. Pictures and videos are moved
// into the folder; an archive is unpacked into it and then removed.
//
// Unpacking is confined to the folder: an entry whose name is absolute or a drive path, climbs out
// with "..", holds "." or a NUL or control byte, or that is a link, is refused whole (a name is
// never cut short), and nothing is written through a link. An entry is taken as the same file
// dropped loose would be: a picture that shows or a video that plays; an archive inside is
// unpacked where it lies; anything else, and an entry whose name the file system refuses, is left
// out. The archive's outcome names what was refused, for the user, in a few lines. An archive of
// which anything was left out, or that cannot be read whole (encrypted, damaged), stays in the
// file-sharing folder; a full disk stops it at that point. Files already written stay too. Only a
// file that became an item, or an archive unpacked, counts as imported; a file that failed is
// reported apart and left alone by this importer from then on (so it is not taken and counted
// again every half second).
//
// Threads: a run works on a thread of its own and hands every message to the delegate on the main
// thread, waiting until it has been handled. cancel() may come from any thread; it ends the
// current run before its next file and every later run of this importer.

#include "Classes/Import/FileSystemImportDelegate.h"

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/FileManager.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Folder;

class FileSystemImport : public std::enable_shared_from_this<FileSystemImport> {
public:
    static constexpr double kSettleInterval = 1.0;
    static constexpr const char* kArchiveExtension = "zip";
    static constexpr const char* kImportPrefix = "Picture Import";
    // A file or archive left in the file-sharing folder: its name, then why.
    static constexpr const char* kKeptFormat = "\"%@\" was left in the file-sharing folder: %@.";

    // Watches the Documents folder.
    FileSystemImport();

    // The top-level entries of `path` whose lower-cased extension is in `extensions` or whose name
    // begins with `prefix`, as full paths in listing order; empty when the folder cannot be read.
    std::vector<std::string> filesForExtensions(const std::vector<std::string>& extensions,
                                                const std::string& prefix) const;
    // How many files a run would take now (files that failed before are left out).
    int filesAvailable() const;
    // Starts a run into `folder` on a new thread and returns at once.
    void importFilesIntoFolder(const std::shared_ptr<Folder>& folder);
    void cancel() { cancelled_ = true; }
    // Where an archive entry is written: "Picture Import…" names without extension become
    // pictures ("<path>.jpg"); everything else as given.
    static std::string zipArchiveCheckPath(const std::string& path);
    // What became of a file or an archive: true when it went into the vault (an archive: every
    // entry read and every file written, and the archive then removed); otherwise `message`
    // tells the user which file stayed and why.
    struct ImportOutcome {
        bool unpacked = false;
        std::string message;
        operator bool() const { return unpacked; }
    };
    // Unpacks the archive into `folder`'s directory (see the top of this file).
    ImportOutcome unpackArchive(const std::string& archive, const std::shared_ptr<Folder>& folder);

    static std::optional<fnd::FileAttributes> fileAttributes(const std::string& path);
    static std::optional<fnd::Date> createdDateForPath(const std::string& path);
    static void sendRefreshViewsNotification();
    bool directoryExists() const;

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    std::shared_ptr<FileSystemImportDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FileSystemImportDelegate> delegate) { delegate_ = std::move(delegate); }
    bool importing() const { return importing_; }
    std::int32_t current() const { return current_; }
    bool hadfilesWithNoExtensions() const { return hadfilesWithNoExtensions_; }
    void setHadfilesWithNoExtensions(bool had) { hadfilesWithNoExtensions_ = had; }
    bool cancelled() const { return cancelled_; }
    // Files that failed during this importer's life.
    std::set<std::string> failedPaths() const;

    // How many times runs have gone to sleep before looking at their files again; a test moves
    // the clock once it has risen.
    int passesForTesting() const { return passes_; }
    // A run's thread is still going (a cancelled run leaves importing() set, but its thread ends).
    bool isRunning() const { return activeRuns_ > 0; }

private:
    std::vector<std::string> selection() const;
    void run(std::shared_ptr<Folder> folder);
    ImportOutcome importFile(const std::string& path, const std::shared_ptr<Folder>& folder);
    void tellDelegate(const std::function<void(FileSystemImportDelegate&)>& message);

    std::string path_;
    std::weak_ptr<FileSystemImportDelegate> delegate_;
    std::atomic<bool> importing_{false};
    std::atomic<std::int32_t> current_{0};
    std::atomic<bool> hadfilesWithNoExtensions_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<int> passes_{0};
    std::atomic<int> activeRuns_{0};
    mutable std::mutex failedLock_;
    std::set<std::string> failed_;
};
