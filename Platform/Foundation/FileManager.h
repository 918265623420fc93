#pragma once
// Files and folders as the platform's file manager offers them, thin over POSIX.
//
// Decisions that hold for every call:
// - Copies and moves never replace an existing destination (a symbolic link, even a dangling
//   one, counts as existing). Moves use renameat2(RENAME_NOREPLACE), falling back to link and
//   unlink where the file system lacks it; across devices a move copies, then removes.
// - Linux cannot set a creation date, so a set one is kept in the extended attribute
//   "user.creationdate" (8 bytes: the fnd::Date seconds as a native little-endian double). The
//   creation date reads as that attribute, else the birth time statx reports, else the
//   modification time. Copies and moves keep it.
// - Attributes describe the item itself: a symbolic link is reported as a link, not followed.
// - Listings and enumerations give each folder's entries sorted by name (byte order), so a walk
//   comes out the same on every machine; "." and ".." never appear.
//
// Every call is thread-safe (no shared state) and never throws; failures return false or nullopt
// and fill `error` when it is given.

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/FileError.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fnd {

enum class FileType { Regular, Directory, SymbolicLink, Other };

struct FileAttributes {
    FileType type = FileType::Other;
    std::uint64_t size = 0;
    Date modificationDate;
    Date creationDate;
    std::uint32_t permissions = 0; // the mode's permission bits (07777)
};

struct VolumeAttributes {
    std::uint64_t freeBytes = 0; // available to this (unprivileged) process
    std::uint64_t totalBytes = 0;
};

// One entry of a folder listing. The type is the entry's own (a symbolic link is reported as one,
// not as what it points to), from the directory entry where the file system records it.
struct DirectoryEntry {
    std::string name;
    FileType type = FileType::Other;
    bool operator<(const DirectoryEntry& other) const { return name < other.name; }
};

// Pre-order, depth-first walk below a folder. Symbolic links are reported, never followed.
class DirectoryEnumerator {
public:
    // The next entry as a path relative to the root ("a", "a/b", ...), or nullopt at the end. A
    // folder that cannot be opened is skipped with its contents.
    std::optional<std::string> next();
    // Do not descend into the folder that next() just returned.
    void skipDescendants() { skipPending_ = true; }
    // Type of the entry next() just returned.
    FileType entryType() const { return entryType_; }

    // Use FileManager::enumerator().
    explicit DirectoryEnumerator(std::string root) : root_(std::move(root)) {}

private:
    friend class FileManager;
    struct Level {
        std::string relative; // folder relative to the root ("" for the root)
        std::vector<DirectoryEntry> entries;
        size_t index = 0;
    };
    bool pushLevel(const std::string& relative);

    std::string root_;
    std::vector<Level> stack_;
    std::optional<std::string> pendingFolder_; // last folder returned, entered on the next call
    bool skipPending_ = false;
    bool started_ = false;
    FileType entryType_ = FileType::Other;
};

// A read-only memory mapping of a whole file, unmapped when the object goes away.
class MappedFile {
public:
    static std::optional<MappedFile> map(const std::string& path, FileError* error = nullptr);

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    size_t size() const { return size_; }

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

private:
    MappedFile(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
    const std::uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

class FileManager {
public:
    // Listing options, with the platform's values (callers pass 4).
    enum ListingOptions : unsigned {
        ListingNone = 0,
        SkipsHiddenFiles = 4, // leave out names that begin with "."
    };

    static constexpr const char* kCreationDateAttribute = "creationdate"; // stored as user.creationdate

    // Existence follows a final symbolic link, so a dangling link does not exist.
    static bool fileExists(const std::string& path);
    static bool fileExists(const std::string& path, bool* isDirectory);
    static bool isDirectory(const std::string& path);

    // Fails when the item exists (even as a folder) unless `withIntermediates`, which accepts an
    // existing folder as the platform does.
    static bool createDirectory(const std::string& path, bool withIntermediates, FileError* error = nullptr);

    // Names of a folder's entries.
    static std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path,
                                                                       FileError* error = nullptr);
    // A folder's entries with their types, by name, without a stat per entry where the file
    // system gives the type in the listing.
    static std::optional<std::vector<DirectoryEntry>>
    contentsOfDirectoryWithTypes(const std::string& path, FileError* error = nullptr);
    // Full paths of a folder's entries ("<path>/<name>").
    static std::optional<std::vector<std::string>>
    contentsOfDirectoryPaths(const std::string& path, unsigned options, FileError* error = nullptr);
    // File URLs of a folder's entries, folders marked as such from the listing's types (a link is
    // looked through).
    static std::optional<std::vector<URL>>
    contentsOfDirectoryURLs(const std::string& path, unsigned options, FileError* error = nullptr);
    // How many entries contentsOfDirectoryURLs would list, counted up to `limit` (the answer is
    // then `limit`); nothing is built for an entry. Null when the folder cannot be read.
    static std::optional<std::size_t> countOfDirectory(const std::string& path, unsigned options,
                                                       std::size_t limit = SIZE_MAX, FileError* error = nullptr);
    // A walk below `path`; null when it is not a readable folder.
    static std::unique_ptr<DirectoryEnumerator> enumerator(const std::string& path,
                                                           FileError* error = nullptr);

    // Removes a file, a link or a folder with everything in it. Fails when nothing is there.
    static bool removeItem(const std::string& path, FileError* error = nullptr);
    // Copies a file, a link (as a link) or a folder tree with permission bits, user extended
    // attributes and dates. Fails with EEXIST when the destination exists; a failed copy leaves
    // no partial destination behind.
    static bool copyItem(const std::string& source, const std::string& destination,
                         FileError* error = nullptr);
    // The same, the copies being the owner's alone (no permission bits for group or others):
    // for what the application copies out of its bundle into the user's data.
    static bool copyItemForOwner(const std::string& source, const std::string& destination,
                                 FileError* error = nullptr);
    // A hidden name beside `path` for a file made before it takes its place:
    // ".<name>.tmp-<pid>-<n>-<random>", the form the start removes once its process is gone.
    static std::string temporarySiblingPath(const std::string& path);
    // Moves or renames. Fails with EEXIST when the destination exists, leaving both in place.
    static bool moveItem(const std::string& source, const std::string& destination,
                         FileError* error = nullptr);

    static bool createSymbolicLink(const std::string& path, const std::string& destination,
                                   FileError* error = nullptr);
    // A second name `path` for the file `destination` (a hard link: no bytes are copied). Fails
    // with EEXIST when `path` exists; a folder or a symbolic link as `destination` is refused.
    static bool linkItem(const std::string& path, const std::string& destination, FileError* error = nullptr);
    static std::optional<std::string> destinationOfSymbolicLink(const std::string& path,
                                                                FileError* error = nullptr);

    static std::optional<FileAttributes> attributesOfItem(const std::string& path,
                                                          FileError* error = nullptr);
    // The attributes of the file that `path` names after following its symbolic links.
    static std::optional<FileAttributes> attributesOfItemThroughLinks(const std::string& path,
                                                                      FileError* error = nullptr);
    // The size attributesOfItem gives, without reading the dates: for walks over many items.
    static std::optional<std::uint64_t> sizeOfItem(const std::string& path, FileError* error = nullptr);
    static bool setModificationDate(const std::string& path, Date date, FileError* error = nullptr);
    static bool setCreationDate(const std::string& path, Date date, FileError* error = nullptr);

    // Free and total bytes of the volume that holds `path`.
    static std::optional<VolumeAttributes> attributesOfFileSystem(const std::string& path,
                                                                  FileError* error = nullptr);

    static std::optional<Data> contentsAtPath(const std::string& path, FileError* error = nullptr);
    // Atomically: written to a new file in the same folder, synced, then renamed over `path`, so
    // readers see the old or the new content and never a mix. Otherwise truncated and written in
    // place. New files get `permissions` less the umask.
    static bool writeData(const std::string& path, std::span<const std::uint8_t> bytes, bool atomically,
                          FileError* error = nullptr, mode_t permissions = 0666);
    static bool writeData(const std::string& path, std::string_view text, bool atomically,
                          FileError* error = nullptr, mode_t permissions = 0666) {
        return writeData(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, atomically,
                         error, permissions);
    }

private:
    static bool copyItem(const std::string& source, const std::string& destination, FileError* error,
                         mode_t modeMask);
};

} // namespace fnd
