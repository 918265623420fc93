#include "Classes/Import/FileSystemImport.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/TemporaryFiles.h"
#include "Classes/Model/Video.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace {

bool fileSystemImportContains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::vector<std::string> importExtensions() {
    std::vector<std::string> extensions = Picture::fileExtensions();
    const auto& videos = Video::fileExtensions();
    extensions.insert(extensions.end(), videos.begin(), videos.end());
    extensions.push_back(FileSystemImport::kArchiveExtension);
    return extensions;
}

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// An entry's name as components below the destination, a backslash read as "/", empty components
// (a folder's trailing "/") dropped. None for a name that must be refused whole: one holding a
// NUL or control byte (C functions would cut it short, "..\0x" being ".."), an absolute or drive
// path, or a "." or ".." component, which would reach outside the destination or name it twice.
std::optional<std::vector<std::string>> entryComponents(std::string name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/') return std::nullopt;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return std::nullopt;
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        if (component == ".." || component == ".") return std::nullopt;
        if (!component.empty()) components.push_back(std::move(component));
        start = end + 1;
    }
    return components;
}

// A name cut to its start and end around "…" when it is long, at whole characters, so a message
// naming it stays short whatever the archive holds.
std::string shortened(const std::string& name) {
    constexpr std::size_t kLongest = 80, kKept = 38;
    if (name.size() <= kLongest) return name;
    auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(name[at]) & 0xc0) == 0x80; };
    std::size_t head = kKept, tail = name.size() - kKept;
    while (head > 0 && continuation(head)) --head;
    while (tail < name.size() && continuation(tail)) ++tail;
    return name.substr(0, head) + "…" + name.substr(tail);
}

// An entry's name as the user can read it: the bytes that cannot be shown become "?".
std::string shownName(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shortened(name);
}

// Opens (making it when missing) the folder of the first `count` of `components` below `root`,
// never following a link; invalid, with `error` set, when the file system refuses.
Descriptor openFolder(int root, const std::vector<std::string>& components, std::size_t count, int& error) {
    Descriptor current(::dup(root));
    error = current.valid() ? 0 : errno;
    for (std::size_t i = 0; i < count && current.valid(); ++i) {
        const char* name = components[i].c_str();
        if (::mkdirat(current.get(), name, 0755) != 0 && errno != EEXIST) {
            error = errno;
            return Descriptor();
        }
        current = Descriptor(::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!current.valid()) error = errno;
    }
    return current;
}

// The entry's stored date as the local time it was written in.
std::optional<timespec> entryTime(const unz_file_info64& info) {
    std::tm tm{};
    tm.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    tm.tm_min = static_cast<int>(info.tmu_date.tm_min);
    tm.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    tm.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    tm.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    tm.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    tm.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&tm);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return timespec{seconds, 0};
}

bool isLinkEntry(const unz_file_info64& info) {
    const unsigned host = static_cast<unsigned>(info.version >> 8);
    constexpr unsigned kUnixHost = 3;
    return host == kUnixHost && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

// How writing an entry ended.
struct Written {
    enum Kind {
        Done,
        Damaged,  // the entry's data could not be read whole (the archive is damaged)
        Failed,   // the file system refused the file (`error` says why)
        NotMedia, // no picture that shows, or no video that plays: it would be an item that never does
    };
    Kind kind = Done;
    int error = 0;
    static Written failed(int error) { return {Failed, error ? error : EIO}; }
    // The file system is full: every entry after this one would fail alike.
    bool full() const { return kind == Failed && (error == ENOSPC || error == EDQUOT); }
};

// What an entry is, by its name's extension: the vault keeps pictures and videos, and unpacks
// archives; anything else stays out of it, as it does when dropped loose.
enum class EntryKind { Picture, Video, Archive, Other };

EntryKind entryKind(const std::string& name) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(name));
    if (fileSystemImportContains(Picture::fileExtensions(), extension)) return EntryKind::Picture;
    if (fileSystemImportContains(Video::fileExtensions(), extension)) return EntryKind::Video;
    if (extension == FileSystemImport::kArchiveExtension) return EntryKind::Archive;
    return EntryKind::Other;
}

// The vault's free name for the n-th taken one: "Trip - 1.jpg", as the other imports name it.
std::string numberedName(const std::string& name, int n) {
    const std::string base = fnd::text::stringByDeletingPathExtension(name);
    const std::string extension = fnd::text::pathExtension(name);
    return extension.empty() ? fnd::format("%@ - %d", base, n) : fnd::format("%@ - %d.%@", base, n, extension);
}

// Renames `temporary` to `name` in `folder`, or to the first free numbered name when it is taken:
// an import never replaces what is there (an item of the vault, or an earlier entry of the same
// archive). The rename itself refuses a taken name, so a name taken meanwhile is never replaced.
// `choosing` hears each free name just before the rename tries it.
bool placeUnderFreeName(int folder, const std::string& temporary, const std::string& name,
                        const std::function<void(const std::string&)>& choosing) {
    constexpr int kMaxNumber = 100000;
    for (int n = 0; n <= kMaxNumber; ++n) {
        const std::string candidate = n == 0 ? name : numberedName(name, n);
        struct stat taken {};
        if (::fstatat(folder, candidate.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) continue;
        if (choosing) choosing(candidate);
        if (::renameat2(folder, temporary.c_str(), folder, candidate.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without RENAME_NOREPLACE: a hard link refuses a taken name too.
        if (::linkat(folder, temporary.c_str(), folder, candidate.c_str(), 0) == 0) {
            ::unlinkat(folder, temporary.c_str(), 0);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Writes the current entry to a new temporary file in `folder`, named in `temporary`, which
// carries the entry's extension (the format probes may look at it). The temporary name carries the
// process and the device: the start removes those of a process that is gone, and in a folder other
// devices share (iCloud) only this device's. Anything but Done leaves no file.
Written extractEntry(unzFile zip, int folder, const std::string& extension, const unz_file_info64& info,
                     std::vector<char>& buffer, const std::string& device, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = ".unzip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + device;
        if (!extension.empty()) temporary += "." + extension;
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return Written::failed(errno);
    }
    if (fd < 0) return Written::failed(EEXIST);
    Written result{unzOpenCurrentFile(zip) == UNZ_OK ? Written::Done : Written::Damaged};
    std::uint64_t total = 0;
    while (result.kind == Written::Done) {
        const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (read < 0) result.kind = Written::Damaged;
        if (read <= 0) break;
        total += static_cast<std::uint64_t>(read);
        // More than the directory promised (and the expansion bound was judged on): stop at once.
        if (total > info.uncompressed_size) {
            result.kind = Written::Damaged;
            break;
        }
        const char* bytes = buffer.data();
        std::size_t left = static_cast<std::size_t>(read);
        while (result.kind == Written::Done && left > 0) {
            const ssize_t written = ::write(fd, bytes, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) result = Written::failed(written < 0 ? errno : ENOSPC);
            else {
                bytes += written;
                left -= static_cast<std::size_t>(written);
            }
        }
    }
    // Closing the entry checks the CRC of what was read; minizip checks it only when the size
    // the directory gives was reached, so a data stream that ends early is caught here.
    if (unzCloseCurrentFile(zip) != UNZ_OK && result.kind == Written::Done) result.kind = Written::Damaged;
    if (result.kind == Written::Done && total != info.uncompressed_size) result.kind = Written::Damaged;
    if (result.kind == Written::Done) {
        if (auto time = entryTime(info)) {
            const timespec times[2] = {*time, *time};
            ::futimens(fd, times);
        }
    }
    if (::close(fd) != 0 && result.kind == Written::Done) result = Written::failed(errno);
    if (result.kind != Written::Done) ::unlinkat(folder, temporary.c_str(), 0);
    return result;
}

// Writes the current entry, a picture or a video, to `name` in `folder` through a temporary name,
// so a failed write never leaves a half file under the real name; a taken name gets a free one.
// The file takes its name only once it is known to be what its name says, as a loose file is
// looked at before it becomes an item.
Written writeEntry(unzFile zip, int folder, const std::string& name, const unz_file_info64& info,
                   std::vector<char>& buffer, const std::string& device,
                   const std::function<void(const std::string&)>& choosing) {
    std::string temporary;
    Written result = extractEntry(zip, folder, fnd::text::lowercaseString(fnd::text::pathExtension(name)), info,
                                  buffer, device, temporary);
    if (result.kind != Written::Done) return result;
    const std::string written = "/proc/self/fd/" + std::to_string(folder) + "/" + temporary;
    const bool admitted =
        entryKind(name) == EntryKind::Video ? Video::isPlayableFile(written) : Picture::isReadableFile(written);
    if (!admitted) result.kind = Written::NotMedia;
    else if (!placeUnderFreeName(folder, temporary, name, choosing)) result = Written::failed(errno);
    if (result.kind != Written::Done) ::unlinkat(folder, temporary.c_str(), 0);
    return result;
}

// Little-endian numbers of the archive's end records.
std::uint64_t littleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Where the end record says the central directory lies and how many entries it holds.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t entries = 0;
};

// The end record (and its 64-bit form where the archive has one), found as minizip finds it: the
// last end signature within the last 64 KiB and the record's own size.
std::optional<Directory> readDirectoryEnd(const std::string& archive) {
    Descriptor fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    constexpr std::uint64_t kEndSize = 22;
    if (fileSize < kEndSize) return std::nullopt;
    const std::uint64_t span = std::min<std::uint64_t>(fileSize, 0xffff + kEndSize + 20 + 56);
    std::vector<unsigned char> tail(span);
    if (::pread(fd.get(), tail.data(), span, static_cast<off_t>(fileSize - span)) != static_cast<ssize_t>(span))
        return std::nullopt;
    for (std::uint64_t i = span - kEndSize + 1; i-- > 0;) {
        const unsigned char* end = tail.data() + i;
        if (littleEndian(end, 4) != 0x06054b50) continue;
        Directory directory{littleEndian(end + 16, 4), littleEndian(end + 12, 4), littleEndian(end + 10, 2)};
        const bool wide = directory.offset == 0xffffffff || directory.size == 0xffffffff || directory.entries == 0xffff;
        if (!wide) return directory;
        // The 64-bit locator just before, pointing at the 64-bit end record.
        if (i < 20 || littleEndian(end - 20, 4) != 0x07064b50) return std::nullopt;
        const std::uint64_t recordAt = littleEndian(end - 12, 8);
        unsigned char record[56];
        if (recordAt > fileSize - sizeof record ||
            ::pread(fd.get(), record, sizeof record, static_cast<off_t>(recordAt)) != static_cast<ssize_t>(sizeof record) ||
            littleEndian(record, 4) != 0x06064b50)
            return std::nullopt;
        return Directory{littleEndian(record + 48, 8), littleEndian(record + 40, 8), littleEndian(record + 32, 8)};
    }
    return std::nullopt;
}

// One entry of the central directory, as read before anything is written.
struct ArchiveEntry {
    std::string name; // every byte of it
    unz64_file_pos position{};
    unz_file_info64 info{};
};

// The whole central directory, or none when it does not hold together: every header where the
// one before ended, as many as the end record counts, ending where the directory ends. minizip
// stops at the first header it cannot read as if the list had ended there, and trusts the count,
// so an archive damaged there would look whole with entries missing.
std::optional<std::vector<ArchiveEntry>> readDirectory(unzFile zip, const std::string& archive) {
    const auto directory = readDirectoryEnd(archive);
    unz_global_info64 global{};
    if (!directory || unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry != directory->entries)
        return std::nullopt;
    std::vector<ArchiveEntry> entries;
    std::uint64_t expected = directory->offset;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        ArchiveEntry entry;
        if (unzGetFilePos64(zip, &entry.position) != UNZ_OK || entry.position.pos_in_zip_directory != expected ||
            unzGetCurrentFileInfo64(zip, &entry.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        // The name's every byte: minizip copies it whole, NULs included, and a check of a name
        // cut at its first NUL would pass a name the file system reads otherwise.
        entry.name.assign(entry.info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &entry.info, entry.name.data(), static_cast<uLong>(entry.name.size() + 1),
                                    nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        constexpr std::uint64_t kHeaderSize = 46;
        expected += kHeaderSize + entry.info.size_filename + entry.info.size_file_extra + entry.info.size_file_comment;
        entries.push_back(std::move(entry));
    }
    const bool whole = (status == UNZ_END_OF_LIST_OF_FILE || entries.empty()) && entries.size() == directory->entries &&
                       expected == directory->offset + directory->size;
    if (!whole) return std::nullopt;
    return entries;
}

// What stopped or was left out of an unpacking, in words for the user; the first few say which.
class Refusals {
public:
    void add(std::string reason) {
        ++count_;
        if (reasons_.size() < kShown) reasons_.push_back(std::move(reason));
    }
    bool empty() const { return count_ == 0; }
    std::size_t count() const { return count_; }
    std::string text() const {
        std::string text;
        for (const auto& reason : reasons_)
            text += (text.empty() ? "" : "; ") + reason;
        if (count_ > reasons_.size()) text += fnd::format("; and %d more", int(count_ - reasons_.size()));
        return text;
    }

private:
    static constexpr std::size_t kShown = 3;
    std::vector<std::string> reasons_;
    std::size_t count_ = 0;
};

// What went into the vault from one archive (known by its name and size), so
// a run that stopped part-way (a damaged entry, a full disk, the app killed) continues where it
// stopped on the next visit and never brings an entry in twice, nor back after the user deleted
// it. One append-only file per archive in the Library: "placing <entry> <path>" just before an
// entry's file takes its name, "placed <entry>" once it has. A placing line without its placed
// line is settled by looking at the path: the entry's bytes there mean it was placed. The file
// goes once the archive is gone.
class ArchiveRecord {
public:
    static std::string folder() { return fnd::Sandbox::libraryDirectory() + "/Archive Imports"; }

    explicit ArchiveRecord(const std::string& archive) {
        // Not its modification time: the same archive copied in again (mended, or as it was) is a
        // retry, and its entries are known by their own name, size and checksum.
        struct stat info {};
        std::string identity = fnd::text::lastPathComponent(archive);
        const bool found = ::stat(archive.c_str(), &info) == 0;
        if (found) identity += "\n" + std::to_string(info.st_size);
        path_ = folder() + "/" + fnd::md5Hex(identity) + ".record";
        // A record kept under the earlier name, which held the modification time too, carries on.
        const std::string earlier = folder() + "/" +
                                    fnd::md5Hex(identity + "\n" + std::to_string(info.st_mtim.tv_sec) + "." +
                                                std::to_string(info.st_mtim.tv_nsec)) +
                                    ".record";
        if (found && ::access(path_.c_str(), F_OK) != 0) ::rename(earlier.c_str(), path_.c_str());
        read();
    }
    // An entry's key: its place in the directory, name, size and checksum.
    static std::string key(std::size_t index, const ArchiveEntry& entry) {
        return std::to_string(index) + "-" + std::to_string(entry.info.uncompressed_size) + "-" +
               std::to_string(entry.info.crc) + "-" + hex(entry.name);
    }
    // The entry is in the vault already, or was and the user deleted it.
    bool placed(const std::string& key, const ArchiveEntry& entry) {
        if (placed_.contains(key)) return true;
        auto it = placing_.find(key);
        if (it == placing_.end() || !holds(it->second, entry)) return false;
        append("placed " + key);
        return true;
    }
    void placing(const std::string& key, const std::string& path) { append("placing " + key + " " + hex(path)); }
    void placed(const std::string& key) { append("placed " + key); }
    void remove() {
        file_.reset();
        ::unlink(path_.c_str());
    }

private:
    static std::string hex(const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }
    static std::string unhex(const std::string& text) {
        auto digit = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
        std::string out;
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            out += char(digit(text[i]) << 4 | digit(text[i + 1]));
        return out;
    }
    // The file at `path` holds the entry's bytes (by size and checksum).
    static bool holds(const std::string& path, const ArchiveEntry& entry) {
        Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || std::uint64_t(info.st_size) != entry.info.uncompressed_size)
            return false;
        uLong crc = ::crc32(0, nullptr, 0);
        std::vector<unsigned char> buffer(256 * 1024);
        for (ssize_t n; (n = ::read(fd.get(), buffer.data(), buffer.size())) > 0;)
            crc = ::crc32(crc, buffer.data(), static_cast<uInt>(n));
        return crc == entry.info.crc;
    }
    void read() {
        auto data = fnd::FileManager::contentsAtPath(path_);
        if (!data) return;
        const std::string text(data->begin(), data->end());
        std::size_t start = 0;
        // A line cut short by a kill has no newline yet: it never happened.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = text.substr(start, end - start);
            const auto space = line.find(' ');
            if (space == std::string::npos) continue;
            const std::string word = line.substr(0, space), rest = line.substr(space + 1);
            if (word == "placed") placed_.insert(rest);
            const auto second = rest.find(' ');
            if (word == "placing" && second != std::string::npos)
                placing_[rest.substr(0, second)] = unhex(rest.substr(second + 1));
        }
    }
    void append(const std::string& line) {
        if (!file_.valid()) {
            fnd::FileManager::createDirectory(folder(), true);
            file_ = Descriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        }
        const std::string text = line + "\n";
        // One write per line: a kill leaves whole lines and at most one cut last line.
        if (!file_.valid() || ::write(file_.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            FND_LOG_WARNING("FileSystemImport", "Could not record archive progress in %s", path_.c_str());
    }

    std::string path_;
    Descriptor file_;
    std::set<std::string> placed_;
    std::map<std::string, std::string> placing_;
};

// Bounds no photo or video archive reaches, so a hostile one cannot fill the disk or bury the
// folder picker under folders.
constexpr std::uint64_t kMaxExpansion = 200;                  // bytes written per byte stored, per entry
constexpr std::uint64_t kFreeSpaceMargin = 64ull * 1024 * 1024; // left to the rest of the system
constexpr std::size_t kMaxFolderDepth = 64;
// Archives inside the archive are unpacked as a dropped one is, this many levels down; an archive
// that holds itself (they exist) stops here.
constexpr int kMaxNesting = 3;

// The room left on the file system of `folder`, less the margin the rest of the system needs.
std::uint64_t roomBelow(int folder) {
    struct statvfs info {};
    if (::fstatvfs(folder, &info) != 0) return 0;
    const std::uint64_t free = std::uint64_t(info.f_bavail) * info.f_frsize;
    return free > kFreeSpaceMargin ? free - kFreeSpaceMargin : 0;
}

// Why the file system refused an entry's file or folder, for the user.
std::string refusedBecause(int error) {
    switch (error) {
    case ENAMETOOLONG: return "its name is too long";
    case ENOTDIR:
    case EEXIST:
    case EISDIR: return "a file of the same name is in its way";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    default: return fnd::format("the folder refused it (%@)", std::string(std::strerror(error)));
    }
}

// An entry to write, as the plan sees it before anything is written.
struct Planned {
    const ArchiveEntry* entry;
    std::vector<std::string> components; // the last one as it is written (see zipArchiveCheckPath)
    bool folder;
    EntryKind kind;
    std::string key; // in the archive's record
};

// One archive being unpacked: the one dropped, or one found inside it.
struct ArchiveScope {
    std::string path;        // its file
    std::string subject;     // how a message names it: "it" for the one dropped
    std::string whose;       // and names what it holds: "its"
    std::string entryPrefix; // before its entries' names in messages: "Trip/inner.zip/"
    std::string keyPrefix;   // before its entries' keys in the record
    std::size_t depth = 0;   // folders between the vault folder and where it unpacks
    int nesting = 0;         // archives it lies in
};

// Every entry of the archive below the folder open as `root`. The central directory is read
// whole first and every entry judged before anything is written: a damaged directory, a password,
// more than the free space or more than the archive's own size allows writes nothing. An entry
// refused for its name, for being a link, for expanding past what a photo does, for lying too
// deep, for being no picture, video or archive, or because its data is damaged, is no picture
// that shows or video that plays, or the file system refuses its name, is left out and the others
// go on; a full disk stops the archive. An archive inside is unpacked where it lies, as a dropped
// one is. Whatever kept the archive from being unpacked whole lands in `refusals`. False when the
// disk was full: nothing more is written.
bool unpackInto(const ArchiveScope& scope, int root, const std::string& rootPath, ArchiveRecord& record,
                Refusals& refusals) {
    auto entryName = [&](const std::string& name) { return shownName(scope.entryPrefix + name); };
    unzFile zip = unzOpen64(scope.path.c_str());
    if (!zip) {
        // minizip opens no archive without entries; its end record alone tells an empty one.
        const auto end = readDirectoryEnd(scope.path);
        refusals.add(fnd::format(end && end->entries == 0 && end->size == 0 ? "%@ is empty"
                                                                          : "%@ is damaged or is not a zip archive",
                                 scope.subject));
        return true;
    }
    const auto entries = readDirectory(zip, scope.path);
    if (!entries) {
        refusals.add(fnd::format("%@ is damaged (its list of contents does not hold together)", scope.subject));
        unzClose(zip);
        return true;
    }
    std::vector<Planned> plan;
    std::uint64_t needed = 0, claimed = 0;
    bool encrypted = false;
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const ArchiveEntry& entry = (*entries)[index];
        const std::string& name = entry.name;
        auto components = entryComponents(name);
        if (!components) {
            FND_LOG_WARNING("FileSystemImport", "Refused archive entry name: %s", shownName(name).c_str());
            refusals.add(fnd::format("the entry \"%@\" has a name that is not allowed", entryName(name)));
            continue;
        }
        if (components->empty()) continue;
        if (std::find(components->begin(), components->end(), "__MACOSX") != components->end()) continue;
        if (components->back().starts_with(".")) continue;
        if (isLinkEntry(entry.info)) {
            FND_LOG_WARNING("FileSystemImport", "Skipped link in archive: %s", name.c_str());
            refusals.add(fnd::format("the entry \"%@\" is a link", entryName(name)));
            continue;
        }
        // Without its password the entry cannot be read: the archive stays as it is.
        if (entry.info.flag & 1) encrypted = true;
        const bool isFolder = name.back() == '/' || name.back() == '\\';
        if (scope.depth + (isFolder ? components->size() : components->size() - 1) > kMaxFolderDepth) {
            refusals.add(fnd::format("the entry \"%@\" lies more than %d folders deep", entryName(name),
                                     int(kMaxFolderDepth)));
            continue;
        }
        EntryKind kind = EntryKind::Other;
        if (!isFolder) {
            components->back() =
                fnd::text::lastPathComponent(FileSystemImport::zipArchiveCheckPath(components->back()));
            kind = entryKind(components->back());
            // What a dropped file of its kind would not become, it does not become here either.
            if (kind == EntryKind::Other) {
                refusals.add(fnd::format("the entry \"%@\" is not a picture, a video or a zip archive", entryName(name)));
                continue;
            }
            if (kind == EntryKind::Archive && scope.nesting >= kMaxNesting) {
                refusals.add(fnd::format("the entry \"%@\" is an archive nested more than %d deep", entryName(name),
                                         kMaxNesting));
                continue;
            }
        }
        const std::uint64_t size = entry.info.uncompressed_size;
        if (!isFolder && size > 0 &&
            (entry.info.compressed_size == 0 || size / kMaxExpansion > entry.info.compressed_size)) {
            FND_LOG_WARNING("FileSystemImport", "Refused archive entry %s: %llu bytes from %llu", name.c_str(),
                            (unsigned long long)size, (unsigned long long)entry.info.compressed_size);
            refusals.add(fnd::format("the entry \"%@\" expands far more than a photo or a video does", entryName(name)));
            continue;
        }
        if (!isFolder)
            claimed += std::min<std::uint64_t>(size, std::numeric_limits<std::uint64_t>::max() - claimed);
        std::string key = scope.keyPrefix + ArchiveRecord::key(index, entry);
        if (!isFolder && record.placed(key, entry)) continue; // an earlier run brought it in
        if (!isFolder) needed += std::min<std::uint64_t>(size, std::numeric_limits<std::uint64_t>::max() - needed);
        plan.push_back({&entry, std::move(*components), isFolder, kind, std::move(key)});
    }
    if (encrypted) {
        FND_LOG_WARNING("FileSystemImport", "Encrypted archive: %s", scope.path.c_str());
        refusals.add(fnd::format("%@ is protected with a password", scope.subject));
        plan.clear();
    }
    if (!plan.empty() && needed > roomBelow(root)) {
        FND_LOG_WARNING("FileSystemImport", "No room for %s: %llu bytes", scope.path.c_str(), (unsigned long long)needed);
        refusals.add(fnd::format("%@ would not fit in the free space", scope.subject));
        plan.clear();
    }
    // Entries may share their stored data, each staying under the bound alone; what an archive
    // holds whole cannot expand past the bound of its own size.
    struct stat archiveInfo {};
    if (!plan.empty() && (::stat(scope.path.c_str(), &archiveInfo) != 0 ||
                          claimed / kMaxExpansion > static_cast<std::uint64_t>(archiveInfo.st_size))) {
        FND_LOG_WARNING("FileSystemImport", "Refused archive %s: %llu bytes from %lld", scope.path.c_str(),
                        (unsigned long long)claimed, (long long)archiveInfo.st_size);
        refusals.add(fnd::format("%@ entries would expand far more than photos or videos do", scope.whose));
        plan.clear();
    }

    std::vector<char> buffer(256 * 1024);
    const std::string device = TemporaryFiles::deviceTag();
    bool room = true;
    for (auto& planned : plan) {
        const std::string& name = planned.entry->name;
        const auto& components = planned.components;
        auto refused = [&](const char* what, int error) {
            FND_LOG_WARNING("FileSystemImport", "Could not unpack %s from %s: %s", name.c_str(), scope.path.c_str(),
                            std::strerror(error));
            refusals.add(fnd::format("the %@ \"%@\" could not be written: %@", std::string(what), entryName(name),
                                     refusedBecause(error)));
            // A full disk fails every entry after this one alike; any other refusal is this name's.
            room = error != ENOSPC && error != EDQUOT;
        };
        int error = 0;
        if (planned.folder) {
            if (!openFolder(root, components, components.size(), error).valid()) refused("folder", error);
            if (!room) break;
            continue;
        }
        Descriptor folder = openFolder(root, components, components.size() - 1, error);
        auto position = planned.entry->position;
        std::string folderPath = rootPath;
        for (std::size_t i = 0; i + 1 < components.size(); ++i)
            folderPath += "/" + components[i];
        Written written;
        if (!folder.valid()) written = Written::failed(error);
        else if (unzGoToFilePos64(zip, &position) != UNZ_OK) written.kind = Written::Damaged;
        else if (planned.kind == EntryKind::Archive) {
            std::string temporary;
            written = extractEntry(zip, folder.get(), FileSystemImport::kArchiveExtension, planned.entry->info,
                                   buffer, device, temporary);
            if (written.kind == Written::Done) {
                // Unpacked where it lies, its entries known in the record under its own key, and
                // done once every one of them is.
                ArchiveScope inner{"/proc/self/fd/" + std::to_string(folder.get()) + "/" + temporary,
                                   fnd::format("the archive \"%@\"", entryName(name)),
                                   fnd::format("the archive \"%@\"'s", entryName(name)),
                                   scope.entryPrefix + name + "/",
                                   planned.key + "/",
                                   scope.depth + components.size() - 1,
                                   scope.nesting + 1};
                const std::size_t before = refusals.count();
                room = unpackInto(inner, folder.get(), folderPath, record, refusals);
                if (refusals.count() == before) record.placed(planned.key);
                ::unlinkat(folder.get(), temporary.c_str(), 0);
                if (!room) break;
                continue;
            }
        } else {
            written = writeEntry(zip, folder.get(), components.back(), planned.entry->info, buffer, device,
                                 [&](const std::string& chosen) { record.placing(planned.key, folderPath + "/" + chosen); });
        }
        if (written.kind == Written::NotMedia) {
            FND_LOG_WARNING("FileSystemImport", "Entry %s in %s is no picture or video that opens", name.c_str(),
                            scope.path.c_str());
            refusals.add(fnd::format(planned.kind == EntryKind::Video ? "the entry \"%@\" is not a video that can be played"
                                                                      : "the entry \"%@\" is not a picture that can be shown",
                                     entryName(name)));
            continue;
        }
        if (written.kind == Written::Damaged) {
            FND_LOG_WARNING("FileSystemImport", "Damaged entry %s in %s", name.c_str(), scope.path.c_str());
            refusals.add(fnd::format("the entry \"%@\" is damaged", entryName(name)));
            continue;
        }
        if (written.kind == Written::Failed) {
            refused("entry", written.error);
            if (!room) break;
            continue;
        }
        record.placed(planned.key);
    }
    unzClose(zip);
    return room;
}

} // namespace

FileSystemImport::FileSystemImport() : path_(ApplicationCategories::documentsDirectory()) {}

std::vector<std::string> FileSystemImport::filesForExtensions(const std::vector<std::string>& extensions,
                                                              const std::string& prefix) const {
    std::vector<std::string> files;
    auto entries = fnd::FileManager::contentsOfDirectory(path_);
    if (!entries) return files;
    for (const auto& name : *entries) {
        const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(name));
        if (fileSystemImportContains(extensions, extension) || name.starts_with(prefix)) files.push_back(path_ + "/" + name);
    }
    return files;
}

std::vector<std::string> FileSystemImport::selection() const {
    std::vector<std::string> files = filesForExtensions(importExtensions(), kImportPrefix);
    std::lock_guard lock(failedLock_);
    std::erase_if(files, [&](const std::string& file) { return failed_.count(file) > 0; });
    return files;
}

int FileSystemImport::filesAvailable() const { return static_cast<int>(selection().size()); }

std::set<std::string> FileSystemImport::failedPaths() const {
    std::lock_guard lock(failedLock_);
    return failed_;
}

void FileSystemImport::importFilesIntoFolder(const std::shared_ptr<Folder>& folder) {
    importing_ = true;
    ++activeRuns_;
    fnd::Thread::detach([self = shared_from_this(), folder] {
        self->run(folder);
        --self->activeRuns_;
    });
}

void FileSystemImport::tellDelegate(const std::function<void(FileSystemImportDelegate&)>& message) {
    fnd::RunLoop::main().performAndWait([&] {
        if (auto delegate = delegate_.lock()) message(*delegate);
    });
}

void FileSystemImport::run(std::shared_ptr<Folder> folder) {
    FND_ASSERT(folder != nullptr, "Folder is null");
    hadfilesWithNoExtensions_ = false;
    std::vector<std::string> pending = selection();
    // The folder's screen learns of what came in from the vault, not from the import screen: that
    // one tells it only after a pause, and not at all when it is closed before then or mid-run.
    bool imported = false;
    auto announce = [&] {
        if (imported) fnd::RunLoop::main().perform([] { sendRefreshViewsNotification(); });
    };
    tellDelegate([&](FileSystemImportDelegate& d) { d.fileImportFilesStarted(pending); });
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);

    struct Seen {
        std::uint64_t size = 0;
        fnd::Date modified;
    };
    std::vector<std::optional<Seen>> seen;
    auto look = [](const std::string& file) -> std::optional<Seen> {
        auto attributes = fileAttributes(file);
        if (!attributes) return std::nullopt;
        return Seen{attributes->size, attributes->modificationDate};
    };
    for (const auto& file : pending)
        seen.push_back(look(file));

    while (!pending.empty()) {
        const double deadline = fnd::Clock::now() + kSettleInterval;
        ++passes_;
        fnd::Clock::sleepUntil(deadline);
        std::vector<std::string> still;
        std::vector<std::optional<Seen>> stillSeen;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (cancelled_) {
                DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
                tellDelegate([](FileSystemImportDelegate& d) { d.fileImportFilesCancelled(); });
                announce();
                return;
            }
            const std::string& file = pending[i];
            auto now = look(file);
            if (!now) continue; // gone or unreadable: the next run looks again
            if (!seen[i] || now->size != seen[i]->size || now->modified != seen[i]->modified) {
                still.push_back(file);
                stillSeen.push_back(now);
                continue;
            }
            const ImportOutcome outcome = importFile(file, folder);
            if (outcome) {
                imported = true;
                tellDelegate([&](FileSystemImportDelegate& d) { d.fileImportFileSuccess(file); });
                ++current_;
            } else {
                {
                    std::lock_guard lock(failedLock_);
                    failed_.insert(file);
                }
                tellDelegate([&](FileSystemImportDelegate& d) {
                    d.fileImportFileError(file);
                    if (!outcome.message.empty()) d.fileImportFileRefused(file, outcome.message);
                });
            }
        }
        pending = std::move(still);
        seen = std::move(stillSeen);
    }
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    tellDelegate([](FileSystemImportDelegate& d) { d.fileImportFilesFinished(); });
    announce();
    importing_ = false;
}

FileSystemImport::ImportOutcome FileSystemImport::importFile(const std::string& path,
                                                             const std::shared_ptr<Folder>& folder) {
    std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    if (extension.empty()) extension = "jpg";
    const std::string name = fnd::text::lastPathComponent(path);
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto cacheStore = fileSystem ? fileSystem->cacheFileStore() : nullptr;
    const std::string shown = shownName(name);
    if (fileSystemImportContains(Picture::fileExtensions(), extension)) {
        if (Picture::importFile(path, true, folder, folder->fileStore(), cacheStore, name, createdDateForPath(path),
                                false))
            return {true, {}};
        return {false, fnd::format(kKeptFormat, shown, "it is not a picture that can be shown")};
    }
    if (fileSystemImportContains(Video::fileExtensions(), extension)) {
        // A file no player opens would be an item that never plays: it stays, as a broken picture does.
        if (!Video::isPlayableFile(path))
            return {false, fnd::format(kKeptFormat, shown, "it is not a video that can be played")};
        if (Video::importFile(path, true, folder, folder->fileStore(), cacheStore, name, createdDateForPath(path)))
            return {true, {}};
        return {false, fnd::format(kKeptFormat, shown, "it could not be moved into the vault")};
    }
    if (extension == kArchiveExtension) return unpackArchive(path, folder);
    // A "Picture Import" file of another kind has no import of its own.
    return {};
}

std::string FileSystemImport::zipArchiveCheckPath(const std::string& path) {
    const std::string name = fnd::text::lastPathComponent(path);
    if (name.starts_with(kImportPrefix) && fnd::text::pathExtension(name).empty()) return path + ".jpg";
    return path;
}

FileSystemImport::ImportOutcome FileSystemImport::unpackArchive(const std::string& archive,
                                                                const std::shared_ptr<Folder>& folder) {
    if (!folder || !folder->fileStore()) return {};
    const auto& store = folder->fileStore();
    Refusals refusals;
    ArchiveRecord record(archive);
    auto unpack = [&](const std::string& destination) {
        if (destination.empty()) return refusals.add("the folder to unpack it into is missing");
        fnd::FileManager::createDirectory(destination, true);
        Descriptor root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!root.valid()) return refusals.add("the folder to unpack it into cannot be opened");
        unpackInto({archive, "it", "its", "", "", 0, 0}, root.get(), destination, record, refusals);
    };
    if (dynamic_cast<FileStore*>(store.get())) {
        unpack(store->fullPathForFile(folder->path()));
    } else {
        // iCloud and sync stores hand out their paths only inside their write bracket.
        store->bulkWriteProtectionForBlock([&] { unpack(store->unsafeFullPathForFile(folder->path())); });
    }
    // What was written is in the folder either way: the vault learns of it.
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem())
        fileSystem->fileStoreWasChanged(store, {folder->relativePath()});
    folder->clearCache();
    folder->purgeSubItems();
    fnd::RunLoop::main().perform([] { sendRefreshViewsNotification(); });
    ImportOutcome outcome;
    if (!refusals.empty()) {
        outcome.message = fnd::format(kKeptFormat, shownName(fnd::text::lastPathComponent(archive)), refusals.text());
        return outcome;
    }
    // The archive first: a kill between the two leaves a record no archive matches, never an
    // archive without its record.
    fnd::FileManager::removeItem(archive);
    record.remove();
    outcome.unpacked = true;
    return outcome;
}

std::optional<fnd::FileAttributes> FileSystemImport::fileAttributes(const std::string& path) {
    fnd::FileError error;
    auto attributes = fnd::FileManager::attributesOfItem(path, &error);
    if (!attributes && error.code != ENOENT) FND_LOG_WARNING("FileSystemImport", "Error checking file busy");
    return attributes;
}

std::optional<fnd::Date> FileSystemImport::createdDateForPath(const std::string& path) {
    auto attributes = fnd::FileManager::attributesOfItem(path);
    if (!attributes) return std::nullopt;
    return attributes->creationDate;
}

void FileSystemImport::sendRefreshViewsNotification() {
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRefreshViewsNotification);
}

bool FileSystemImport::directoryExists() const { return fnd::FileManager::isDirectory(path_); }
