#include "Platform/Foundation/FileManager.h"

#include "Platform/Foundation/Descriptors.h"
#include "Platform/Foundation/ExtendedAttributes.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fnd {

namespace {

// Closes a descriptor on every path out of a function.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the result: a delayed write error can show up only here.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

Date dateOf(const struct statx_timestamp& t) {
    return Date::fromUnix(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

FileType typeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileType::Regular;
    if (S_ISDIR(mode)) return FileType::Directory;
    if (S_ISLNK(mode)) return FileType::SymbolicLink;
    return FileType::Other;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string lastComponentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The creation date kept in the attribute, when one was set.
std::optional<Date> storedCreationDate(const std::string& path, bool throughLinks) {
    auto bytes = ExtendedAttributes::get(path, FileManager::kCreationDateAttribute,
                                         throughLinks ? ExtendedAttributes::None : ExtendedAttributes::NoFollow);
    if (!bytes || bytes->size() != sizeof(double)) return std::nullopt;
    std::uint64_t bits = 0;
    for (size_t i = 0; i < sizeof bits; ++i)
        bits |= std::uint64_t{(*bytes)[i]} << (8 * i);
    return Date::fromReference(std::bit_cast<double>(bits));
}

Data encodeCreationDate(Date date) {
    auto bits = std::bit_cast<std::uint64_t>(date.secondsSinceReference);
    Data bytes(sizeof bits);
    for (size_t i = 0; i < sizeof bits; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

// Best effort: where the file system keeps no user attributes, the copy's birth time answers.
void keepCreationDate(int fd, Date date) {
    Data bytes = encodeCreationDate(date);
    const std::string name = ExtendedAttributes::systemName(FileManager::kCreationDateAttribute);
    ::fsetxattr(fd, name.c_str(), bytes.data(), bytes.size(), 0);
}

bool statItem(const std::string& path, struct statx& st, FileError* error, bool throughLinks = false) {
    if (::statx(AT_FDCWD, path.c_str(), throughLinks ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &st) != 0)
        return FileError::fail(error, errno, "stat", path);
    return true;
}

// `st` describes `path`, or with `throughLinks` the file its links lead to.
Date creationDateOf(const std::string& path, const struct statx& st, bool throughLinks = false) {
    if (!S_ISLNK(st.stx_mode))
        if (auto stored = storedCreationDate(path, throughLinks)) return *stored;
    if ((st.stx_mask & STATX_BTIME) && st.stx_btime.tv_sec != 0) return dateOf(st.stx_btime);
    return dateOf(st.stx_mtime);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Copies the user attributes of one open file to another.
bool copyUserAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP; // nothing to copy where attributes are unsupported
    std::vector<char> names(static_cast<size_t>(size));
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) return false;
    names.resize(static_cast<size_t>(size));
    for (size_t start = 0; start < names.size();) {
        const char* name = names.data() + start;
        start += std::strlen(name) + 1;
        if (std::strncmp(name, ExtendedAttributes::kNamespacePrefix, 5) != 0) continue;
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) return false;
        std::vector<char> value(static_cast<size_t>(length));
        length = ::fgetxattr(from, name, value.data(), value.size());
        if (length < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(length), 0) != 0)
            return false;
    }
    return true;
}

bool copyFileContents(int from, int to) {
    std::size_t copied = 0;
    const int code = descriptors::copyInKernel(from, nullptr, to, SIZE_MAX, copied);
    if (code == 0) return true;
    if (!descriptors::cannotCopyInKernel(code)) {
        errno = code;
        return false;
    }
    // Some file system pairs refuse copy_file_range; copy through a buffer from where it stopped.
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (descriptors::writeAll(to, {buffer.data(), static_cast<size_t>(n)}) != 0) return false;
    }
}

// Copies one item (a folder with its contents) to a destination that does not exist yet; the
// copies' permission bits are the source's within `modeMask`.
bool copyEntry(const std::string& source, const std::string& destination, FileError* error,
               mode_t modeMask = 07777) {
    struct statx st;
    if (!statItem(source, st, error)) return false;
    const mode_t mode = st.stx_mode & (S_IFMT | modeMask);
    const Date created = creationDateOf(source, st);
    const struct timespec times[2] = {{st.stx_atime.tv_sec, st.stx_atime.tv_nsec},
                                      {st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec}};

    if (S_ISLNK(mode)) {
        auto target = FileManager::destinationOfSymbolicLink(source, error);
        if (!target) return false;
        if (::symlink(target->c_str(), destination.c_str()) != 0)
            return FileError::fail(error, errno, "symlink", destination);
        ::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }

    if (S_ISDIR(mode)) {
        if (::mkdir(destination.c_str(), 0700) != 0)
            return FileError::fail(error, errno, "mkdir", destination);
        auto names = FileManager::contentsOfDirectory(source, error);
        if (!names) return false;
        for (const auto& name : *names)
            if (!copyEntry(joinPath(source, name), joinPath(destination, name), error, modeMask)) return false;
        Fd from(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        Fd to(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!from.valid()) return FileError::fail(error, errno, "open", source);
        if (!to.valid()) return FileError::fail(error, errno, "open", destination);
        if (!copyUserAttributes(from.get(), to.get()))
            return FileError::fail(error, errno, "copy xattrs", destination);
        keepCreationDate(to.get(), created); // before the mode, which may forbid writing attributes
        if (::fchmod(to.get(), mode & 07777) != 0) return FileError::fail(error, errno, "chmod", destination);
        // Last, because adding the entries above moved the folder's modification time.
        ::futimens(to.get(), times);
        return true;
    }

    if (!S_ISREG(mode)) return FileError::fail(error, ENOTSUP, "copy special file", source);
    Fd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.valid()) return FileError::fail(error, errno, "open", source);
    Fd to(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!to.valid()) return FileError::fail(error, errno, "create", destination);
    if (!copyFileContents(from.get(), to.get())) return FileError::fail(error, errno, "copy", destination);
    if (!copyUserAttributes(from.get(), to.get()))
        return FileError::fail(error, errno, "copy xattrs", destination);
    keepCreationDate(to.get(), created);
    if (::fchmod(to.get(), mode & 07777) != 0) return FileError::fail(error, errno, "chmod", destination);
    ::futimens(to.get(), times);
    if (!to.close()) return FileError::fail(error, errno, "close", destination);
    return true;
}

// Moves across file systems: copy (which keeps the dates), then remove the source.
bool moveAcrossDevices(const std::string& source, const std::string& destination, FileError* error) {
    if (exists(destination)) return FileError::fail(error, EEXIST, "move", destination);
    if (!FileManager::copyItem(source, destination, error)) return false;
    // A source that cannot be removed completely leaves the copy in place: both together still
    // hold everything, whereas removing the copy could lose what was already gone from the source.
    return FileManager::removeItem(source, error);
}

// Whether `path` (which need not exist) lies inside the folder `folder`, links resolved.
bool isInside(const std::string& path, const std::string& folder) {
    std::error_code ec;
    auto resolvedFolder = std::filesystem::canonical(folder, ec);
    if (ec) return false;
    auto resolvedParent = std::filesystem::weakly_canonical(std::filesystem::path(parentOf(path)), ec);
    if (ec) return false;
    auto parent = resolvedParent.string(), base = resolvedFolder.string();
    return parent == base || parent.starts_with(base == "/" ? base : base + "/");
}

std::string temporarySibling(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".tmp-%d-%u-%08llx", static_cast<int>(::getpid()), counter++,
                  static_cast<unsigned long long>(random() & 0xffffffffULL));
    return joinPath(parentOf(path), "." + lastComponentOf(path) + suffix);
}

// `count` (at most 8) bytes of a name from `offset` as a number that orders as the bytes do; a
// shorter name is padded with zero bytes, which no name contains, so it still comes before its
// longer kin.
std::uint64_t bytesAt(std::string_view name, std::size_t offset, std::size_t count) {
    std::uint64_t key = 0;
    for (std::size_t i = offset; i < offset + count; ++i)
        key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return key;
}

// Puts a listing in byte order of its names. Folders run to thousands of entries: the order is
// settled on the first twelve bytes held as two numbers, whole names are compared only among
// entries alike that far, and each entry is moved once instead of being swapped around.
template <class T, class NameOf> void sortByName(std::vector<T>& items, NameOf nameOf) {
    const auto byName = [&](const T& a, const T& b) { return nameOf(a) < nameOf(b); };
    if (items.size() > std::numeric_limits<std::uint32_t>::max()) {
        std::sort(items.begin(), items.end(), byName);
        return;
    }
    struct Key {
        std::uint64_t head; // bytes 0-7
        std::uint64_t rest; // bytes 8-11 above the item's index
        std::uint64_t next() const { return rest >> 32; }
        std::size_t index() const { return std::uint32_t(rest); }
    };
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view name = nameOf(items[i]);
        keys.push_back({bytesAt(name, 0, 8), bytesAt(name, 8, 4) << 32 | i});
    }
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b) { return a.head != b.head ? a.head < b.head : a.rest < b.rest; });
    // Runs alike in their first twelve bytes came out by index: they go by the whole name.
    for (std::size_t first = 0; first < keys.size();) {
        std::size_t end = first + 1;
        while (end < keys.size() && keys[end].head == keys[first].head && keys[end].next() == keys[first].next())
            ++end;
        if (end - first > 1)
            std::sort(keys.begin() + first, keys.begin() + end,
                      [&](const Key& a, const Key& b) { return byName(items[a.index()], items[b.index()]); });
        first = end;
    }
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const Key& key : keys)
        sorted.push_back(std::move(items[key.index()]));
    items = std::move(sorted);
}

} // namespace

// MARK: - DirectoryEnumerator

bool DirectoryEnumerator::pushLevel(const std::string& relative) {
    const std::string folder = relative.empty() ? root_ : joinPath(root_, relative);
    auto entries = FileManager::contentsOfDirectoryWithTypes(folder);
    if (!entries) return false;
    Level level{relative, std::move(*entries), 0};
    stack_.push_back(std::move(level));
    return true;
}

std::optional<std::string> DirectoryEnumerator::next() {
    if (pendingFolder_) {
        if (!skipPending_) pushLevel(*pendingFolder_);
        pendingFolder_.reset();
    }
    skipPending_ = false;
    while (!stack_.empty()) {
        Level& top = stack_.back();
        if (top.index >= top.entries.size()) {
            stack_.pop_back();
            continue;
        }
        const auto& [name, type] = top.entries[top.index++];
        std::string relative = top.relative.empty() ? name : top.relative + "/" + name;
        entryType_ = type;
        if (type == FileType::Directory) pendingFolder_ = relative;
        return relative;
    }
    return std::nullopt;
}

// MARK: - MappedFile

std::optional<MappedFile> MappedFile::map(const std::string& path, FileError* error) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        FileError::fail(error, errno, "open", path);
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        FileError::fail(error, errno, "stat", path);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        FileError::fail(error, S_ISDIR(st.st_mode) ? EISDIR : ENODEV, "mmap", path);
        return std::nullopt;
    }
    if (st.st_size == 0) return MappedFile(nullptr, 0); // mmap refuses empty lengths
    void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (data == MAP_FAILED) {
        FileError::fail(error, errno, "mmap", path);
        return std::nullopt;
    }
    return MappedFile(static_cast<const std::uint8_t*>(data), static_cast<size_t>(st.st_size));
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

// MARK: - FileManager

bool FileManager::fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool FileManager::fileExists(const std::string& path, bool* isDirectory) {
    struct stat st;
    bool found = ::stat(path.c_str(), &st) == 0;
    if (isDirectory) *isDirectory = found && S_ISDIR(st.st_mode);
    return found;
}

bool FileManager::isDirectory(const std::string& path) {
    bool directory = false;
    return fileExists(path, &directory) && directory;
}

bool FileManager::createDirectory(const std::string& path, bool withIntermediates, FileError* error) {
    if (path.empty()) return FileError::fail(error, ENOENT, "mkdir", path);
    if (!withIntermediates)
        return ::mkdir(path.c_str(), 0777) == 0 || FileError::fail(error, errno, "mkdir", path);
    // Most callers make sure of a folder that is already there: one look at it, not one per prefix.
    if (isDirectory(path)) return true;
    // Each prefix in turn; an existing folder is fine, an existing file is not.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string prefix = path.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0777) != 0) {
            int code = errno;
            if (code != EEXIST || !isDirectory(prefix))
                return FileError::fail(error, code == EEXIST ? ENOTDIR : code, "mkdir", prefix);
        }
        if (end == std::string::npos) return true;
    }
}

namespace {

// Calls visit(entry, folder's descriptor) for each entry of the folder but "." and "..", until it
// answers false; false with `error` set when the folder cannot be opened.
template <class Visit> bool forEachEntry(const std::string& path, FileError* error, Visit visit) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return FileError::fail(error, errno, "opendir", path);
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!visit(*entry, ::dirfd(dir))) break;
    }
    ::closedir(dir);
    return true;
}

} // namespace

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(const std::string& path,
                                                                         FileError* error) {
    std::vector<std::string> names;
    if (!forEachEntry(path, error, [&](const struct dirent& entry, int) {
            names.emplace_back(entry.d_name);
            return true;
        }))
        return std::nullopt;
    sortByName(names, [](const std::string& name) -> const std::string& { return name; });
    return names;
}

std::optional<std::vector<DirectoryEntry>> FileManager::contentsOfDirectoryWithTypes(const std::string& path,
                                                                                     FileError* error) {
    std::vector<DirectoryEntry> entries;
    const bool listed = forEachEntry(path, error, [&](const struct dirent& entry, int dirFd) {
        FileType type = FileType::Other;
        switch (entry.d_type) {
        case DT_REG:
            type = FileType::Regular;
            break;
        case DT_DIR:
            type = FileType::Directory;
            break;
        case DT_LNK:
            type = FileType::SymbolicLink;
            break;
        case DT_UNKNOWN: {
            // Some file systems leave the type out of the listing.
            struct stat st;
            if (::fstatat(dirFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) type = typeOfMode(st.st_mode);
            break;
        }
        default:
            break;
        }
        entries.push_back({std::string(entry.d_name), type});
        return true;
    });
    if (!listed) return std::nullopt;
    sortByName(entries, [](const DirectoryEntry& entry) -> const std::string& { return entry.name; });
    return entries;
}

std::optional<std::vector<std::string>>
FileManager::contentsOfDirectoryPaths(const std::string& path, unsigned options, FileError* error) {
    auto names = contentsOfDirectory(path, error);
    if (!names) return std::nullopt;
    std::vector<std::string> paths;
    paths.reserve(names->size());
    for (const auto& name : *names) {
        if ((options & SkipsHiddenFiles) && name.front() == '.') continue;
        paths.push_back(joinPath(path, name));
    }
    return paths;
}

std::optional<std::vector<URL>> FileManager::contentsOfDirectoryURLs(const std::string& path, unsigned options,
                                                                     FileError* error) {
    auto entries = contentsOfDirectoryWithTypes(path, error);
    if (!entries) return std::nullopt;
    std::vector<URL> urls;
    urls.reserve(entries->size());
    for (const auto& entry : *entries) {
        if ((options & SkipsHiddenFiles) && entry.name.front() == '.') continue;
        const std::string full = joinPath(path, entry.name);
        urls.push_back(entry.type == FileType::SymbolicLink
                           ? URL::fileURLWithPath(full)
                           : URL::fileURLWithPath(full, entry.type == FileType::Directory));
    }
    return urls;
}

std::optional<std::size_t> FileManager::countOfDirectory(const std::string& path, unsigned options,
                                                         std::size_t limit, FileError* error) {
    Fd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        FileError::fail(error, errno, "opendir", path);
        return std::nullopt;
    }
    // readdir asks for 32 KiB of entries at a time, about a thousand names: a count that stops at a
    // small limit (is a folder larger than 100 items?) reads in smaller batches, close to what it
    // counts.
    std::vector<char> batch(limit < 256 ? 8192 : 32768);
    std::size_t count = 0;
    while (count < limit) {
        // As with readdir, a failure part of the way ends the listing.
        const ssize_t read = ::getdents64(dir.get(), batch.data(), batch.size());
        if (read <= 0) break;
        for (ssize_t offset = 0; offset < read && count < limit;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(batch.data() + offset);
            offset += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (!(options & SkipsHiddenFiles) || name[0] != '.') ++count;
        }
    }
    return count;
}

std::unique_ptr<DirectoryEnumerator> FileManager::enumerator(const std::string& path, FileError* error) {
    auto walk = std::make_unique<DirectoryEnumerator>(path);
    if (!walk->pushLevel("")) {
        FileError::fail(error, errno, "opendir", path);
        return nullptr;
    }
    return walk;
}

bool FileManager::removeItem(const std::string& path, FileError* error) {
    if (!exists(path)) return FileError::fail(error, ENOENT, "remove", path);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !ec || FileError::fail(error, ec.value(), "remove", path);
}

bool FileManager::copyItem(const std::string& source, const std::string& destination, FileError* error) {
    return copyItem(source, destination, error, 07777);
}

bool FileManager::copyItemForOwner(const std::string& source, const std::string& destination, FileError* error) {
    return copyItem(source, destination, error, 0700);
}

bool FileManager::copyItem(const std::string& source, const std::string& destination, FileError* error,
                           mode_t modeMask) {
    if (!exists(source)) return FileError::fail(error, ENOENT, "copy", source);
    if (exists(destination)) return FileError::fail(error, EEXIST, "copy", destination);
    struct stat st;
    if (::lstat(source.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && isInside(destination, source))
        return FileError::fail(error, EINVAL, "copy into itself", destination);
    FileError failure;
    if (copyEntry(source, destination, &failure, modeMask)) return true;
    // The destination did not exist before, so whatever stands there now is our partial copy,
    // unless another process won the race to create it (EEXIST).
    if (failure.code != EEXIST) {
        std::error_code ec;
        std::filesystem::remove_all(destination, ec);
    }
    if (error) *error = failure;
    return false;
}

std::string FileManager::temporarySiblingPath(const std::string& path) {
    return temporarySibling(path);
}

bool FileManager::moveItem(const std::string& source, const std::string& destination, FileError* error) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int code = errno;
    if (code == EXDEV) return moveAcrossDevices(source, destination, error);
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP)
        return FileError::fail(error, code, "move", source);

    // The file system does not know RENAME_NOREPLACE (or the move is invalid, which the plain
    // calls below report again). A hard link refuses an existing destination atomically.
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0) return FileError::fail(error, errno, "move", source);
    if (!S_ISDIR(st.st_mode)) {
        if (::link(source.c_str(), destination.c_str()) == 0) {
            if (::unlink(source.c_str()) == 0) return true;
            code = errno;
            ::unlink(destination.c_str());
            return FileError::fail(error, code, "move", source);
        }
        code = errno;
        if (code == EXDEV) return moveAcrossDevices(source, destination, error);
        if (code != EPERM && code != ENOTSUP) return FileError::fail(error, code, "move", destination);
    }
    // Folders cannot be linked, nor files on file systems without links: check, then rename.
    if (exists(destination)) return FileError::fail(error, EEXIST, "move", destination);
    return ::rename(source.c_str(), destination.c_str()) == 0 ||
           FileError::fail(error, errno, "move", source);
}

bool FileManager::createSymbolicLink(const std::string& path, const std::string& destination,
                                     FileError* error) {
    return ::symlink(destination.c_str(), path.c_str()) == 0 ||
           FileError::fail(error, errno, "symlink", path);
}

bool FileManager::linkItem(const std::string& path, const std::string& destination, FileError* error) {
    // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself; refuse it, as the platform
    // links only files.
    struct stat st;
    if (::lstat(destination.c_str(), &st) != 0) return FileError::fail(error, errno, "lstat", destination);
    if (!S_ISREG(st.st_mode)) return FileError::fail(error, S_ISDIR(st.st_mode) ? EISDIR : EPERM, "link", destination);
    return ::linkat(AT_FDCWD, destination.c_str(), AT_FDCWD, path.c_str(), 0) == 0 ||
           FileError::fail(error, errno, "link", path);
}

std::optional<std::string> FileManager::destinationOfSymbolicLink(const std::string& path, FileError* error) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            FileError::fail(error, errno, "readlink", path);
            return std::nullopt;
        }
        if (static_cast<size_t>(n) < target.size()) {
            target.resize(static_cast<size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

namespace {

std::optional<FileAttributes> attributesOf(const std::string& path, bool throughLinks, FileError* error) {
    struct statx st;
    if (!statItem(path, st, error, throughLinks)) return std::nullopt;
    FileAttributes attributes;
    attributes.type = typeOfMode(st.stx_mode);
    attributes.size = st.stx_size;
    attributes.modificationDate = dateOf(st.stx_mtime);
    attributes.creationDate = creationDateOf(path, st, throughLinks);
    attributes.permissions = st.stx_mode & 07777;
    return attributes;
}

} // namespace

std::optional<FileAttributes> FileManager::attributesOfItem(const std::string& path, FileError* error) {
    return attributesOf(path, false, error);
}

std::optional<FileAttributes> FileManager::attributesOfItemThroughLinks(const std::string& path, FileError* error) {
    return attributesOf(path, true, error);
}

std::optional<std::uint64_t> FileManager::sizeOfItem(const std::string& path, FileError* error) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        FileError::fail(error, errno, "stat", path);
        return std::nullopt;
    }
    return std::uint64_t(st.st_size);
}

bool FileManager::setModificationDate(const std::string& path, Date date, FileError* error) {
    double seconds = date.unixSeconds();
    double whole = std::floor(seconds);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = std::min(999'999'999L, static_cast<long>((seconds - whole) * 1e9));
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ||
           FileError::fail(error, errno, "utimensat", path);
}

bool FileManager::setCreationDate(const std::string& path, Date date, FileError* error) {
    return ExtendedAttributes::set(path, kCreationDateAttribute, encodeCreationDate(date),
                                   ExtendedAttributes::NoFollow, error);
}

std::optional<VolumeAttributes> FileManager::attributesOfFileSystem(const std::string& path,
                                                                    FileError* error) {
    struct statvfs vfs;
    if (::statvfs(path.c_str(), &vfs) != 0) {
        FileError::fail(error, errno, "statvfs", path);
        return std::nullopt;
    }
    return VolumeAttributes{std::uint64_t{vfs.f_bavail} * vfs.f_frsize,
                            std::uint64_t{vfs.f_blocks} * vfs.f_frsize};
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path, FileError* error) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        FileError::fail(error, errno, "open", path);
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        FileError::fail(error, S_ISDIR(st.st_mode) ? EISDIR : errno, "read", path);
        return std::nullopt;
    }
    Data bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    std::uint8_t buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            FileError::fail(error, errno, "read", path);
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool FileManager::writeData(const std::string& path, std::span<const std::uint8_t> bytes, bool atomically,
                            FileError* error, mode_t permissions) {
    if (!atomically) {
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions));
        if (!fd.valid()) return FileError::fail(error, errno, "open", path);
        if (descriptors::writeAll(fd.get(), bytes) != 0) return FileError::fail(error, errno, "write", path);
        return fd.close() || FileError::fail(error, errno, "close", path);
    }

    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = temporarySibling(path);
        raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) return FileError::fail(error, errno, "create", temporary);
    Fd fd(raw);
    auto abandon = [&](const char* operation) {
        int code = errno;
        ::unlink(temporary.c_str());
        return FileError::fail(error, code, operation, path);
    };
    if (descriptors::writeAll(fd.get(), bytes) != 0) return abandon("write");
    if (::fsync(fd.get()) != 0) return abandon("fsync");
    if (!fd.close()) return abandon("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return abandon("rename");
    // The rename itself is durable only once the folder is synced.
    Fd folder(::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
    return true;
}

} // namespace fnd
