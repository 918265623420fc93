#pragma once
// Stands in for the phone's iCloud ubiquity containers. A container is a folder of the iCloud root
// (fnd::Sandbox::icloudRoot(), which two simulated devices may share): "<iCloud root>/<identifier>".
// Items in it are real files. What the phone's iCloud daemon knows about each item (downloaded,
// downloading, uploaded, uploading, percentages) is kept per process, the simulated device: an
// item starts downloaded and uploaded, and only the daemon's test hook (UbiquityDaemon) changes
// that.
//
// Changes: each container keeps a picture of its tree (items, kinds, sizes, modification times).
// A refresh compares the disk with it and announces the differences, items that appeared, went
// away or changed content, to the file presenters above them (FileCoordinator). Coordinated writes
// refresh the item they wrote and leave out the writer's own presenter; metadata queries refresh
// whole containers at each batching interval, which is how changes made by another process or
// another device are found.
//
// Every call is thread-safe and never throws; failures return false or null and fill `error`.

#include "Platform/Foundation/FileError.h"
#include "Platform/Foundation/URL.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

class FilePresenter;

// What the daemon knows about an item (percentages 0 to 100).
struct UbiquitousItemStatus {
    bool isDownloaded = true;
    bool isDownloading = false;
    double percentDownloaded = 100.0;
    bool isUploaded = true;
    bool isUploading = false;
    double percentUploaded = 100.0;

    bool operator==(const UbiquitousItemStatus&) const = default;
};

class UbiquityContainer {
public:
    // --- The platform's calls --------------------------------------------------------------------

    // The container's folder, created when missing; null while iCloud is unavailable (the daemon
    // hook can say so) or when the folder cannot be made. May be asked from any thread.
    static std::optional<URL> URLForUbiquityContainerIdentifier(const std::string& identifier);
    // Asks the daemon to bring the item's content to this device. False (ENOENT) when the item is
    // missing, (EINVAL) when it lies in no container, (EIO) when the daemon refuses.
    static bool startDownloadingUbiquitousItemAtURL(const URL& item, FileError* error = nullptr);
    // Moves an item into a container (true) or out of one (false) to `destination`, never
    // replacing what is there. The item must lie outside, respectively inside, a container and
    // the destination inside, respectively outside.
    static bool setUbiquitous(bool ubiquitous, const URL& item, const URL& destination,
                              FileError* error = nullptr);
    // A link others can download the item from: the configured publishing base address (Info.plist
    // "UbiquityPublishingBaseURL", which TAMBLOR_INFO_UbiquityPublishingBaseURL overrides)
    // followed by the container identifier and the item's path in the container, else the item's
    // file address. Null when the item is missing or in no container.
    static std::optional<URL> URLForPublishingUbiquitousItemAtURL(const URL& item,
                                                                  FileError* error = nullptr);
    // The item's resource values; null when they cannot be read (missing, in no container).
    static std::optional<bool> ubiquitousItemIsDownloaded(const URL& item);
    static std::optional<bool> ubiquitousItemIsDownloading(const URL& item);

    // --- For the rest of the stand-in (coordinator, metadata query, daemon hook) -----------------

    // The container holding `path` (an absolute path) or null. Only containers of the current
    // iCloud root are found.
    static std::shared_ptr<UbiquityContainer> containerForPath(std::string_view path);
    // Containers looked up in this process so far: the metadata query's scope.
    static std::vector<std::shared_ptr<UbiquityContainer>> knownContainers();

    const std::string& identifier() const { return identifier_; }
    const std::string& path() const { return path_; }

    // Compares the item at `path` (inside this container), everything below it and the folders
    // above it with the picture, and announces what changed to the presenters, leaving out
    // `excluded`. Returns whether anything changed.
    bool refresh(const std::string& path, const FilePresenter* excluded = nullptr);
    bool refreshAll() { return refresh(path_); }
    // Takes the first picture when there is none yet, so that the next refresh sees what changes
    // from now on (a coordinated write calls it before writing).
    void ensurePicture();
    // Moves on each change of the picture or of a status.
    std::uint64_t generation() const;

    struct Item {
        std::string path; // absolute
        bool isDirectory = false;
        UbiquitousItemStatus status;
    };
    // Every item of the picture (the container folder itself left out), in path order.
    std::vector<Item> items() const;
    // The status of an item that exists; null otherwise.
    std::optional<UbiquitousItemStatus> statusOfItem(const std::string& path) const;

    // internal: use the static functions
    UbiquityContainer(std::string identifier, std::string path);

private:
    friend class UbiquityDaemon;

    struct Entry {
        bool isDirectory = false;
        std::uint64_t size = 0;
        std::int64_t modified = 0; // nanoseconds
        bool operator==(const Entry&) const = default;
    };

    std::string relativePath(std::string_view path) const; // "" for the container itself
    void rescan(const std::string& relative, std::map<std::string, Entry>& found) const;
    UbiquitousItemStatus statusLocked(const std::string& relative) const;
    void takePictureLocked();

    const std::string identifier_;
    const std::string path_;
    mutable std::mutex mutex_;
    bool pictured_ = false;
    std::map<std::string, Entry> picture_;                 // by relative path
    std::map<std::string, UbiquitousItemStatus> statuses_; // items that are not plainly current
    std::set<std::string> downloadRequests_;               // relative paths asked for
    std::uint64_t generation_ = 0;
};

} // namespace fnd
