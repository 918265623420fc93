#include "Classes/Import/FileSystemImport.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"

#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <vector>

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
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

// An entry's name as components below the destination: backslashes read as "/", empty and "."
// components dropped. None for a name that is absolute or climbs with "..", which would reach
// outside the destination.
std::optional<std::vector<std::string>> entryComponents(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/') return std::nullopt;
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        if (component == "..") return std::nullopt;
        if (!component.empty() && component != ".") components.push_back(std::move(component));
        start = end + 1;
    }
    return components;
}

// Opens (making it when missing) the folder `components` below `root`, never following a link.
Descriptor openFolder(int root, const std::vector<std::string>& components, std::size_t count) {
    Descriptor current(::dup(root));
    for (std::size_t i = 0; i < count && current.valid(); ++i) {
        const char* name = components[i].c_str();
        if (::mkdirat(current.get(), name, 0755) != 0 && errno != EEXIST) return Descriptor();
        current = Descriptor(::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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

// Writes the current entry to `name` in `folder` through a temporary name, so a failed write
// never leaves a half file under the real name and an existing file is replaced whole.
bool writeEntry(unzFile zip, int folder, const std::string& name, const unz_file_info64& info,
                std::vector<char>& buffer) {
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = ".unzip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = unzOpenCurrentFile(zip) == UNZ_OK;
    while (ok) {
        const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (read < 0) ok = false;
        if (read <= 0) break;
        const char* bytes = buffer.data();
        std::size_t left = static_cast<std::size_t>(read);
        while (ok && left > 0) {
            const ssize_t written = ::write(fd, bytes, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) ok = false;
            else {
                bytes += written;
                left -= static_cast<std::size_t>(written);
            }
        }
    }
    // Closing the entry checks the CRC of what was read.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    if (ok) {
        if (auto time = entryTime(info)) {
            const timespec times[2] = {*time, *time};
            ::futimens(fd, times);
        }
    }
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    if (!ok) ::unlinkat(folder, temporary.c_str(), 0);
    return ok;
}

// Every entry of the archive below the folder open as `root`. False at the first entry that
// cannot be read or written, and false (after the other entries) when an entry was left out
// because it would reach outside the folder.
bool unpackInto(const std::string& archive, int root) {
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip) return false;
    std::vector<char> buffer(256 * 1024);
    bool ok = true;
    // An entry left out for safety may still be something the owner wants: the archive stays.
    bool skippedUnsafe = false;
    for (int status = unzGoToFirstFile(zip); ok && status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size() + 1), nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        auto components = entryComponents(name);
        if (!components) {
            FND_LOG_WARNING("FileSystemImport", "Skipped archive entry outside its folder: %s", name.c_str());
            skippedUnsafe = true;
            continue;
        }
        if (components->empty()) continue;
        if (std::find(components->begin(), components->end(), "__MACOSX") != components->end()) continue;
        if (components->back().starts_with(".")) continue;
        if (isLinkEntry(info)) {
            FND_LOG_WARNING("FileSystemImport", "Skipped link in archive: %s", name.c_str());
            skippedUnsafe = true;
            continue;
        }
        if (info.flag & 1) {
            // Without its password the entry cannot be read: the archive stays as it is.
            FND_LOG_WARNING("FileSystemImport", "Encrypted archive entry: %s", name.c_str());
            ok = false;
            break;
        }
        const bool isFolder = name.back() == '/' || name.back() == '\\';
        if (isFolder) {
            ok = openFolder(root, *components, components->size()).valid();
            continue;
        }
        components->back() = fnd::text::lastPathComponent(FileSystemImport::zipArchiveCheckPath(components->back()));
        Descriptor folder = openFolder(root, *components, components->size() - 1);
        ok = folder.valid() && writeEntry(zip, folder.get(), components->back(), info, buffer);
        if (!ok) FND_LOG_WARNING("FileSystemImport", "Could not unpack %s from %s", name.c_str(), archive.c_str());
    }
    unzClose(zip);
    return ok && !skippedUnsafe;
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
        if (contains(extensions, extension) || name.starts_with(prefix)) files.push_back(path_ + "/" + name);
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
            if (importFile(file, folder)) {
                tellDelegate([&](FileSystemImportDelegate& d) { d.fileImportFileSuccess(file); });
                ++current_;
            } else {
                {
                    std::lock_guard lock(failedLock_);
                    failed_.insert(file);
                }
                tellDelegate([&](FileSystemImportDelegate& d) { d.fileImportFileError(file); });
            }
        }
        pending = std::move(still);
        seen = std::move(stillSeen);
    }
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    tellDelegate([](FileSystemImportDelegate& d) { d.fileImportFilesFinished(); });
    importing_ = false;
}

bool FileSystemImport::importFile(const std::string& path, const std::shared_ptr<Folder>& folder) {
    std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    if (extension.empty()) extension = "jpg";
    const std::string name = fnd::text::lastPathComponent(path);
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto cacheStore = fileSystem ? fileSystem->cacheFileStore() : nullptr;
    if (contains(Picture::fileExtensions(), extension))
        return Picture::importFile(path, true, folder, folder->fileStore(), cacheStore, name, createdDateForPath(path),
                                   false) != nullptr;
    if (contains(Video::fileExtensions(), extension))
        return Video::importFile(path, true, folder, folder->fileStore(), cacheStore, name, createdDateForPath(path)) !=
               nullptr;
    if (extension == kArchiveExtension) return unpackArchive(path, folder);
    // A "Picture Import" file of another kind has no import of its own.
    return false;
}

std::string FileSystemImport::zipArchiveCheckPath(const std::string& path) {
    const std::string name = fnd::text::lastPathComponent(path);
    if (name.starts_with(kImportPrefix) && fnd::text::pathExtension(name).empty()) return path + ".jpg";
    return path;
}

bool FileSystemImport::unpackArchive(const std::string& archive, const std::shared_ptr<Folder>& folder) {
    if (!folder || !folder->fileStore()) return false;
    const auto& store = folder->fileStore();
    bool unpacked = false;
    auto unpack = [&](const std::string& destination) {
        if (destination.empty()) return;
        fnd::FileManager::createDirectory(destination, true);
        Descriptor root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        unpacked = root.valid() && unpackInto(archive, root.get());
    };
    if (dynamic_cast<FileStore*>(store.get())) {
        unpack(store->fullPathForFile(folder->path()));
    } else {
        // iCloud and sync stores hand out their paths only inside their write bracket.
        store->bulkWriteProtectionForBlock([&] { unpack(store->unsafeFullPathForFile(folder->path())); });
    }
    if (!unpacked) return false;
    fnd::FileManager::removeItem(archive);
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem())
        fileSystem->fileStoreWasChanged(store, {folder->relativePath()});
    folder->clearCache();
    folder->purgeSubItems();
    fnd::RunLoop::main().perform([] { sendRefreshViewsNotification(); });
    return true;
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
