// Copy and paste of the vault folder screen: photos and videos go to the general pasteboard as the
// items themselves write them, and come back from it into the shown folder, together with
// pictures, picture files and video files that other applications put there.
//
// Everything on the pasteboard is untrusted: any program of the session may have put it there.
// Names are cut to one plain component, a vault path is only followed to a regular file inside the
// logged-in account's stores, file addresses are followed only to regular files outside the
// application's private data and read only within the memory budget, and data is written to a
// temporary file of its own that is imported only once it is completely on disk.

#include "Classes/Browsing/SafeMediaViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Pasteboard.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string textOf(const fnd::Value& value) {
    if (const auto* text = value.string()) return *text;
    if (const auto* bytes = value.data()) return std::string(bytes->begin(), bytes->end());
    return {};
}

std::optional<fnd::Date> dateOf(const fnd::Value& value) {
    if (auto date = value.date()) return date;
    const auto* bytes = value.data();
    if (!bytes) return std::nullopt;
    auto root = fnd::Coder::unarchive(*bytes, {});
    if (!root || !root->scalar()) return std::nullopt;
    return root->scalar()->date();
}

bool isOneOf(const std::string& key, const std::vector<std::string>& types) {
    return std::find(types.begin(), types.end(), key) != types.end();
}

std::string lowerExtension(const std::string& path) {
    return fnd::text::lowercaseString(fnd::text::pathExtension(fnd::text::lastPathComponent(path)));
}

// The canonical form of an absolute path that names a regular file; none otherwise (a folder,
// a device, a pipe or a socket would block or mislead the import).
std::optional<std::string> canonicalRegularFile(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return std::nullopt;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    struct stat info {};
    if (::stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return std::string(resolved);
}

std::optional<std::string> canonicalFolder(const std::string& path) {
    if (path.empty()) return std::nullopt;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

bool isInside(const std::string& path, const std::string& root) {
    return !root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           (root.back() == '/' || path[root.size()] == '/');
}

// The roots of the logged-in account's stores of media (library and iCloud), canonical.
std::vector<std::string> currentAccountStoreRoots() {
    std::vector<std::string> roots;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem) return roots;
    std::vector<std::shared_ptr<FileStoreProtocol>> stores{fileSystem->libraryFileStore(), fileSystem->cloudFileStore()};
    for (const auto& store : stores)
        if (store)
            if (auto root = canonicalFolder(store->unsafeFullPathForFile(""))) roots.push_back(*root);
    return roots;
}

// The whole file, or none when it is larger than `limit` bytes or cannot be read.
std::optional<fnd::Data> readBounded(const std::string& path, std::uint64_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) >= limit) {
        ::close(fd);
        return std::nullopt;
    }
    fnd::Data bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        // A file that grows while it is read stays within the limit all the same.
        if (bytes.size() + static_cast<std::size_t>(got) >= limit) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

// --- Checks of what the pasteboard hands over --------------------------------------------------------------

std::optional<std::string> SafeMediaViewController::pasteboardFileName(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const auto slash = text.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return std::nullopt;
    return std::string(name);
}

std::optional<std::string> SafeMediaViewController::vaultSourcePath(const std::string& path) {
    auto file = canonicalRegularFile(path);
    if (!file) return std::nullopt;
    for (const auto& root : currentAccountStoreRoots())
        if (isInside(*file, root)) return file;
    return std::nullopt;
}

std::optional<std::string> SafeMediaViewController::readableSourcePath(const std::string& path) {
    auto file = canonicalRegularFile(path);
    if (!file) return std::nullopt;
    // Other applications' files are welcome; this application's own data only where it is the
    // logged-in account's media, never another account's or the settings.
    const auto dataRoot = canonicalFolder(fnd::Sandbox::root());
    if (dataRoot && isInside(*file, *dataRoot)) return vaultSourcePath(*file);
    return file;
}

std::optional<fnd::Data> SafeMediaViewController::readPasteboardURL(const fnd::URL& url) {
    if (!url.isFileURL()) return std::nullopt;
    auto file = readableSourcePath(url.path());
    if (!file) return std::nullopt;
    return readBounded(*file, memoryBudget());
}

// --- Copy ------------------------------------------------------------------------------------------------------

void SafeMediaViewController::actionCopy(const FileList& items) { pasteboardCopyItems(items); }

void SafeMediaViewController::pasteboardCopyItems(const FileList& items) {
    if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
    auto clear = [] {
        auto& pasteboard = ui::Pasteboard::generalPasteboard();
        for (const auto& type : ui::PasteboardTypeListImage()) pasteboard.setData(std::nullopt, type);
    };
    if (auto store = fileStore())
        store->bulkWriteProtectionForBlock(clear);
    else
        clear();
    fnd::Thread::detach([self = sharedSelf<SafeMediaViewController>(), items]() mutable {
        SafeMediaViewController& screen = *self;
        screen.pasteboardCopyItemsBackground(items, std::move(self));
    });
}

void SafeMediaViewController::pasteboardCopyItemsBackground(const FileList& items,
                                                            std::shared_ptr<SafeMediaViewController> self) {
    const int total = static_cast<int>(items.size());
    int copied = 0;
    for (int i = 0; i < total; ++i) {
        fnd::performOnMainThreadAndWait([this, i, total] { copyUpdateStatus(i, total); });
        // Only photos and videos have a pasteboard form; a saved link is left out and not counted.
        const auto& item = items[static_cast<std::size_t>(i)];
        auto media = std::dynamic_pointer_cast<MediaFile>(item);
        if (!std::dynamic_pointer_cast<Picture>(item) && !std::dynamic_pointer_cast<Video>(item)) continue;
        if (media->copyToPasteboard()) ++copied;
    }
    fnd::performOnMainThread([self = std::move(self), copied] { self->pasteboardDone(copied); });
}

void SafeMediaViewController::copyUpdateStatus(int current, int total) {
    ActivityMessage::currentMessage()->displayProgress(static_cast<double>(current + 1) / std::max(total, 1),
                                                       fnd::format("Copying %i of %i", current + 1, total));
}

void SafeMediaViewController::pasteboardDone(int copied) {
    const std::string text = copied == 0   ? std::string("Problem copying")
                             : copied == 1 ? std::string("Copied")
                                           : fnd::format("%i items copied", copied);
    ActivityMessage::currentMessage()->displayProgress(1.0, text);
}

// --- Paste -----------------------------------------------------------------------------------------------------

void SafeMediaViewController::pasteboardPasteItems() {
    Relaymark::sharedInstance().registerEvent("action-paste");
    // Nothing follows in the Add menu's popover: it goes, as it does for a new folder.
    if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
    PasteTarget target;
    target.folder = std::dynamic_pointer_cast<Folder>(folder());
    if (target.folder) {
        target.fileStore = target.folder->fileStore();
        target.cacheStore = target.folder->cacheStore();
    }
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem()) target.videoCacheStore = fileSystem->cacheFileStore();
    fnd::Thread::detach([self = sharedSelf<SafeMediaViewController>(), target]() mutable {
        SafeMediaViewController& screen = *self;
        screen.pasteboardPasteItemsBackground(target, std::move(self));
    });
}

void SafeMediaViewController::pasteboardPasteItemsBackground(const PasteTarget& target,
                                                             std::shared_ptr<SafeMediaViewController> self) {
    auto& pasteboard = ui::Pasteboard::generalPasteboard();
    const std::vector<fnd::Dictionary> items = pasteboard.items();
    std::vector<fnd::Dictionary> images, videos;
    for (const auto& item : items) {
        bool image = false, url = false;
        for (const auto& [key, value] : item) {
            if (isOneOf(key, ui::PasteboardTypeListImage())) image = true;
            if (!isOneOf(key, ui::PasteboardTypeListURL())) continue;
            url = true;
            // The address of a picture file stands for a picture, as the platform hands it over.
            if (auto address = fnd::URL::parse(textOf(value)))
                image = image || isOneOf(lowerExtension(address->path()), Picture::fileExtensions());
        }
        if (image) images.push_back(item);
        if (url) videos.push_back(item);
    }
    int pasted = 0;
    // Without a folder with a store there is nowhere to paste to: nothing is imported.
    if (target.folder && target.fileStore) {
        target.fileStore->bulkWriteProtectionForBlock([&] {
            pasted += pasteClipboardImages(images, target);
            pasted += pasteClipboardVideos(videos, target);
        });
    }
    fnd::performOnMainThread([self = std::move(self), pasted] { self->pasteboardPasteDone(pasted); });
}

int SafeMediaViewController::pasteClipboardImages(const std::vector<fnd::Dictionary>& items, const PasteTarget& target) {
    const int total = static_cast<int>(items.size());
    int pasted = 0;
    for (int i = 0; i < total; ++i) {
        fnd::performOnMainThreadAndWait([this, i, total] { pasteUpdateStatus("photo", i, total); });
        std::optional<std::string> name, sourcePath;
        std::optional<fnd::Date> created;
        const fnd::Data* imageData = nullptr;
        std::optional<fnd::Data> data;
        for (const auto& [key, value] : items[static_cast<std::size_t>(i)]) {
            if (key == "_tb_filename") {
                name = pasteboardFileName(textOf(value));
            } else if (key == "_tb_path") {
                // Only the logged-in account's own vault files are copied from their place;
                // anything else falls back to the picture the item carries.
                sourcePath = vaultSourcePath(textOf(value));
            } else if (key == "_tb_created_date") {
                created = dateOf(value);
            } else if (isOneOf(key, ui::PasteboardTypeListImage())) {
                imageData = value.data();
            } else if (isOneOf(key, ui::PasteboardTypeListURL())) {
                auto url = fnd::URL::parse(textOf(value));
                if (!url) continue;
                data = readPasteboardURL(*url);
                const std::string last = fnd::text::lastPathComponent(url->path());
                const auto& photoExtensions = Picture::fileExtensions();
                if (data && isOneOf(lowerExtension(last), photoExtensions)) name = pasteboardFileName(last);
            } else if (const auto* bytes = value.data()) {
                data = *bytes;
            }
        }
        std::shared_ptr<Picture> photo;
        if (sourcePath) {
            photo = Picture::importFile(*sourcePath, false, target.folder, target.fileStore, target.cacheStore,
                                        fnd::text::lastPathComponent(*sourcePath), created.value_or(fnd::Date::now()),
                                        false);
        } else if (imageData) {
            if (imageData->size() < memoryBudget())
                if (auto image = gfx::Image::fromData(*imageData))
                    photo = Picture::fromImage(image, target.folder, target.fileStore, target.cacheStore, name);
        } else if (data) {
            photo = importPastedData(*data, name, created, target);
        }
        if (photo) ++pasted;
    }
    return pasted;
}

std::shared_ptr<Picture> SafeMediaViewController::importPastedData(const fnd::Data& data,
                                                                   const std::optional<std::string>& name,
                                                                   const std::optional<fnd::Date>& created,
                                                                   const PasteTarget& target) {
    // A temporary file of its own, so two pastes never share one, and imported only when every
    // byte reached the disk: a short write must not bring in a half picture or an older file.
    std::string pattern = ApplicationCategories::cacheDirectory() + "/paste-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return nullptr;
    const std::string temporary = pattern;
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + written, data.size() - written);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        written += static_cast<std::size_t>(wrote);
    }
    const bool complete = written == data.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    std::shared_ptr<Picture> photo;
    if (complete && closed)
        photo = Picture::importFile(temporary, true, target.folder, target.fileStore, target.cacheStore, name,
                                    created.value_or(fnd::Date::now()), false);
    // Moved into the vault on success; anything left is ours to remove.
    ::unlink(temporary.c_str());
    return photo;
}

int SafeMediaViewController::pasteClipboardVideos(const std::vector<fnd::Dictionary>& items, const PasteTarget& target) {
    const int total = static_cast<int>(items.size());
    int pasted = 0;
    for (const auto& item : items) {
        fnd::performOnMainThreadAndWait([this, pasted, total] { pasteUpdateStatus("video", pasted, total); });
        std::optional<std::string> name;
        std::optional<fnd::Date> created;
        std::optional<fnd::URL> url;
        for (const auto& [key, value] : item) {
            if (key == "_tb_filename")
                name = pasteboardFileName(textOf(value));
            else if (key == "_tb_created_date")
                created = dateOf(value);
            else if (isOneOf(key, ui::PasteboardTypeListURL()))
                url = fnd::URL::parse(textOf(value));
        }
        if (!url || !url->isFileURL() || url->path().empty()) continue;
        if (!isOneOf(lowerExtension(url->path()), Video::fileExtensions())) continue;
        auto source = readableSourcePath(url->path());
        if (!source) continue;
        if (Video::importFile(*source, false, target.folder, target.fileStore, target.videoCacheStore, name,
                              created.value_or(fnd::Date::now())))
            ++pasted;
    }
    return pasted;
}

void SafeMediaViewController::pasteUpdateStatus(const std::string& type, int current, int total) {
    auto message = ActivityMessage::currentMessage();
    if (total < 2)
        message->displayActivity(fnd::format("Pasting %@", type));
    else
        message->displayProgress(static_cast<double>(current + 1) / total,
                                 fnd::format("Pasting %@ %i of %i", type, current + 1, total), false);
}

void SafeMediaViewController::pasteboardPasteDone(int pasted) {
    reloadData();
    const std::string text = pasted == 0   ? std::string("Problem pasting")
                             : pasted == 1 ? std::string("Pasted")
                                           : fnd::format("%i items pasted", pasted);
    if (pasted == 1)
        ActivityMessage::currentMessage()->displayCompleted(text);
    else
        ActivityMessage::currentMessage()->displayProgress(1.0, text);
    finishedAddMedia();
}
