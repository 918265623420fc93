#include "Platform/Foundation/UbiquityContainer.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/FileCoordinator.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquityDaemon.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace {

std::mutex containersMutex;
// Containers of this process by folder path.
std::map<std::string, std::shared_ptr<UbiquityContainer>>& containers() {
    static std::map<std::string, std::shared_ptr<UbiquityContainer>> all;
    return all;
}

bool ubiquityContainerIsInside(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

std::string ubiquityContainerParentOf(const std::string& relative) {
    std::size_t slash = relative.find_last_of('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// Paths arrive as callers built them ("<root>/../B/x"); the picture knows only plain ones.
std::string plain(std::string_view path) {
    return text::stringByStandardizingPath(path);
}

bool itemExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

UbiquityContainer::UbiquityContainer(std::string identifier, std::string path)
    : identifier_(std::move(identifier)), path_(std::move(path)) {}

// --- The platform's calls ----------------------------------------------------------------------------

std::optional<URL> UbiquityContainer::URLForUbiquityContainerIdentifier(const std::string& identifier) {
    if (!UbiquityDaemon::isAvailable() || identifier.empty() || identifier.find('/') != std::string::npos ||
        identifier == "." || identifier == ".." || identifier.front() == '.')
        return std::nullopt;
    std::string path = plain(Sandbox::icloudRoot()) + "/" + identifier;
    if (!FileManager::createDirectory(path, true)) return std::nullopt;
    {
        std::lock_guard guard(containersMutex);
        auto& all = containers();
        if (!all.count(path)) all.emplace(path, std::make_shared<UbiquityContainer>(identifier, path));
    }
    return URL::fileURLWithPath(path, true);
}

std::shared_ptr<UbiquityContainer> UbiquityContainer::containerForPath(std::string_view given) {
    const std::string path = plain(given);
    std::string root = plain(Sandbox::icloudRoot());
    if (!ubiquityContainerIsInside(path, root) && path != root) return nullptr;
    std::string_view rest = std::string_view(path).substr(std::min(path.size(), root.size() + 1));
    std::string identifier(rest.substr(0, rest.find('/')));
    if (identifier.empty() || identifier.front() == '.') return nullptr;
    std::string folder = root + "/" + identifier;
    std::lock_guard guard(containersMutex);
    auto& all = containers();
    auto found = all.find(folder);
    if (found != all.end()) return found->second;
    // A container another process made is found by its folder.
    if (!FileManager::isDirectory(folder)) return nullptr;
    return all.emplace(folder, std::make_shared<UbiquityContainer>(identifier, folder)).first->second;
}

std::vector<std::shared_ptr<UbiquityContainer>> UbiquityContainer::knownContainers() {
    std::string root = plain(Sandbox::icloudRoot());
    std::lock_guard guard(containersMutex);
    std::vector<std::shared_ptr<UbiquityContainer>> found;
    for (const auto& [path, container] : containers())
        if (ubiquityContainerIsInside(path, root)) found.push_back(container);
    return found;
}

bool UbiquityContainer::startDownloadingUbiquitousItemAtURL(const URL& item, FileError* error) {
    std::string path = plain(item.path());
    auto container = containerForPath(path);
    if (!container || path == container->path()) return FileError::fail(error, EINVAL, "download", path);
    if (!itemExists(path)) return FileError::fail(error, ENOENT, "download", path);
    if (UbiquityDaemon::refusesDownloads()) return FileError::fail(error, EIO, "download", path);
    std::string relative = container->relativePath(path);
    std::lock_guard guard(container->mutex_);
    if (!container->statusLocked(relative).isDownloaded) container->downloadRequests_.insert(relative);
    return true;
}

bool UbiquityContainer::setUbiquitous(bool ubiquitous, const URL& item, const URL& destination,
                                      FileError* error) {
    std::string source = plain(item.path());
    std::string target = plain(destination.path());
    auto from = containerForPath(source);
    auto to = containerForPath(target);
    if (ubiquitous ? (from || !to) : (!from || to))
        return FileError::fail(error, EINVAL, "setUbiquitous", source);
    if (!FileManager::moveItem(source, target, error)) return false;
    if (from) from->refresh(source);
    if (to) to->refresh(target);
    return true;
}

std::optional<URL> UbiquityContainer::URLForPublishingUbiquitousItemAtURL(const URL& item, FileError* error) {
    std::string path = plain(item.path());
    auto container = containerForPath(path);
    if (!container || path == container->path()) {
        FileError::fail(error, EINVAL, "publish", path);
        return std::nullopt;
    }
    if (!itemExists(path)) {
        FileError::fail(error, ENOENT, "publish", path);
        return std::nullopt;
    }
    std::string base =
        Bundle::mainBundle()->objectForInfoDictionaryKey("UbiquityPublishingBaseURL").stringValue();
    if (base.empty()) return URL::fileURLWithPath(path);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::string link = base + "/" + text::percentEncodedComponent(container->identifier());
    std::string relative = container->relativePath(path);
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        link += "/" + text::percentEncodedComponent(std::string_view(relative).substr(start, end - start));
        start = end + 1;
    }
    return URL::parse(link);
}

std::optional<bool> UbiquityContainer::ubiquitousItemIsDownloaded(const URL& item) {
    std::string path = plain(item.path());
    auto container = containerForPath(path);
    if (!container) return std::nullopt;
    auto status = container->statusOfItem(path);
    if (!status) return std::nullopt;
    return status->isDownloaded;
}

std::optional<bool> UbiquityContainer::ubiquitousItemIsDownloading(const URL& item) {
    std::string path = plain(item.path());
    auto container = containerForPath(path);
    if (!container) return std::nullopt;
    auto status = container->statusOfItem(path);
    if (!status) return std::nullopt;
    return status->isDownloading;
}

// --- The picture -------------------------------------------------------------------------------------

std::string UbiquityContainer::relativePath(std::string_view path) const {
    if (!ubiquityContainerIsInside(path, path_)) return {};
    return std::string(path.substr(path_.size() + 1));
}

UbiquitousItemStatus UbiquityContainer::statusLocked(const std::string& relative) const {
    auto found = statuses_.find(relative);
    return found == statuses_.end() ? UbiquitousItemStatus() : found->second;
}

std::optional<UbiquitousItemStatus> UbiquityContainer::statusOfItem(const std::string& given) const {
    const std::string path = plain(given);
    if (!itemExists(path)) return std::nullopt;
    std::string relative = relativePath(path);
    std::lock_guard guard(mutex_);
    return statusLocked(relative);
}

std::uint64_t UbiquityContainer::generation() const {
    std::lock_guard guard(mutex_);
    return generation_;
}

std::vector<UbiquityContainer::Item> UbiquityContainer::items() const {
    std::lock_guard guard(mutex_);
    std::vector<Item> all;
    all.reserve(picture_.size());
    for (const auto& [relative, entry] : picture_)
        all.push_back({path_ + "/" + relative, entry.isDirectory, statusLocked(relative)});
    return all;
}

// Everything below the folder at `relative` ("" for the container), into `found`.
void UbiquityContainer::rescan(const std::string& relative, std::map<std::string, Entry>& found) const {
    std::string folder = relative.empty() ? path_ : path_ + "/" + relative;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::string> folders;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::string child = relative.empty() ? name : relative + "/" + name;
        Entry item{S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
        if (item.isDirectory) {
            item.size = 0;
            item.modified = 0; // a folder changes by what it holds, which is pictured item by item
            folders.push_back(child);
        }
        found.emplace(std::move(child), item);
    }
    ::closedir(dir);
    for (const auto& child : folders)
        rescan(child, found);
}

void UbiquityContainer::takePictureLocked() {
    pictured_ = true;
    picture_.clear();
    rescan("", picture_);
}

void UbiquityContainer::ensurePicture() {
    std::lock_guard guard(mutex_);
    if (!pictured_) takePictureLocked();
}

bool UbiquityContainer::refresh(const std::string& given, const FilePresenter* excluded) {
    const std::string path = plain(given);
    if (path != path_ && !ubiquityContainerIsInside(path, path_)) return false;
    std::string start = relativePath(path);
    std::vector<std::string> changed;
    {
        std::lock_guard guard(mutex_);
        if (!pictured_) {
            // The first look only takes the picture: nothing has changed yet for anyone.
            takePictureLocked();
            return false;
        }
        // Folders above the item: a write may have made them; if one is gone, look again from there.
        std::string top = start;
        for (std::string ancestor = ubiquityContainerParentOf(start); !ancestor.empty(); ancestor = ubiquityContainerParentOf(ancestor)) {
            bool exists = FileManager::isDirectory(path_ + "/" + ancestor);
            bool known = picture_.count(ancestor) > 0;
            if (exists != known) top = ancestor;
        }

        std::map<std::string, Entry> now;
        if (!top.empty()) {
            struct stat info;
            std::string full = path_ + "/" + top;
            if (::lstat(full.c_str(), &info) == 0) {
                Entry item{S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size),
                           static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                               info.st_mtim.tv_nsec};
                if (item.isDirectory) item = Entry{true, 0, 0};
                now.emplace(top, item);
                if (item.isDirectory) rescan(top, now);
            }
        } else {
            rescan("", now);
        }
        // The pictured range of `top`: the item itself and everything below it.
        auto first = top.empty() ? picture_.begin() : picture_.lower_bound(top);
        auto last = top.empty() ? picture_.end() : picture_.lower_bound(top + "0"); // '0' follows '/'
        std::map<std::string, Entry> before;
        for (auto it = first; it != last; ++it)
            if (top.empty() || it->first == top || ubiquityContainerIsInside(it->first, top)) before.insert(*it);

        for (const auto& [relative, entry] : now) {
            auto old = before.find(relative);
            if (old == before.end() || !(old->second == entry)) changed.push_back(path_ + "/" + relative);
        }
        for (const auto& [relative, entry] : before) {
            if (now.count(relative)) continue;
            changed.push_back(path_ + "/" + relative);
            picture_.erase(relative);
            statuses_.erase(relative);
            downloadRequests_.erase(relative);
        }
        for (auto& [relative, entry] : now)
            picture_[relative] = entry;
        if (!changed.empty()) ++generation_;
    }
    FileCoordinator::announceChanges(changed, excluded);
    return !changed.empty();
}

} // namespace fnd
