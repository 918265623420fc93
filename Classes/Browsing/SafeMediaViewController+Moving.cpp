// Moving and deleting on the vault folder screen: one item from its menu or the viewer, or the
// whole multi-selection from the toolbar. A move asks for the destination with the folder picker
// and hands each item to the account file system; a delete asks first and removes each item from
// its folder and store. Both end by bringing the folder's list, the rows and the other screens up
// to date, and both say so when the file system refused an item.

#include "Classes/Browsing/SafeMediaViewController.h"

#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNRootFolder.h"
#include "Classes/Model/Video.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"

#include <algorithm>

// Forwards the picker's answers to the screen that asked: the screen itself is not the picker's
// delegate type.
class SafeMediaViewController::MovePickerDelegate : public FolderSelectionViewControllerDelegate {
public:
    explicit MovePickerDelegate(std::weak_ptr<SafeMediaViewController> screen) : screen_(std::move(screen)) {}
    bool folderSelected(FolderSelectionViewController& picker, const std::shared_ptr<Folder>& folder) override {
        auto screen = screen_.lock();
        return screen && screen->folderSelected(picker.sharedSelf(), folder);
    }
    // The move offers Cancel: the screen closes the picker itself.
    bool respondsToFolderSelectionCancelled() const override { return true; }
    bool folderSelectionCancelled(FolderSelectionViewController& picker) override {
        auto screen = screen_.lock();
        return screen && screen->folderSelectionCancelled(picker.sharedSelf());
    }

private:
    std::weak_ptr<SafeMediaViewController> screen_;
};

namespace {

// The item an action sheet entry (or the viewer) hands over: the entry's user info, or the
// argument itself when it is an item.
std::shared_ptr<File> movingItemOf(const std::shared_ptr<fnd::Object>& sender) {
    if (auto file = std::dynamic_pointer_cast<File>(sender)) return file;
    auto entry = std::dynamic_pointer_cast<HXActionSheetItem>(sender);
    if (!entry) return nullptr;
    const std::any& info = entry->userInfo();
    if (const auto* file = std::any_cast<std::shared_ptr<File>>(&info)) return *file;
    if (const auto* media = std::any_cast<std::shared_ptr<MediaFile>>(&info)) return *media;
    if (const auto* object = std::any_cast<std::shared_ptr<fnd::Object>>(&info))
        return std::dynamic_pointer_cast<File>(*object);
    return nullptr;
}

std::string nameOf(const File& file) {
    if (auto title = file.title()) return *title;
    return file.filename().value_or("");
}

std::optional<std::string> pathOf(const std::shared_ptr<File>& folder) {
    if (!folder) return std::nullopt;
    return folder->relativePath();
}

bool samePath(const std::shared_ptr<File>& a, const std::shared_ptr<File>& b) {
    if (a == b) return true;
    auto ma = std::dynamic_pointer_cast<MediaFile>(a);
    auto mb = std::dynamic_pointer_cast<MediaFile>(b);
    if (!ma || !mb) return false;
    if (ma->hasEqualPathTo(*mb)) return true;
    // Stores are compared as storage, not as objects: a screen may hold a second store object.
    auto sa = ma->fileStore();
    return sa && sa->isEqualToFileStore(mb->fileStore().get()) && ma->relativePath() == mb->relativePath();
}

// Whether moving the item into the folder would leave it where it is, or put a folder into itself.
bool moveIsPointless(const MediaFile& item, const Folder& destination) {
    auto itemStore = item.fileStore();
    auto destinationStore = destination.fileStore();
    if (!itemStore || !destinationStore || !itemStore->isEqualToFileStore(destinationStore.get())) return false;
    const std::string path = item.relativePath();
    const std::string target = destination.relativePath();
    const auto slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (parent == target) return true;
    return item.isDirectory() && (target == path || target.starts_with(path + "/"));
}

} // namespace

// --- Texts -------------------------------------------------------------------------------------------------

std::optional<std::string> SafeMediaViewController::multiSelectionPlural() {
    int folders = 0, others = 0;
    for (const auto& item : selection().items()) {
        if (std::dynamic_pointer_cast<Folder>(item))
            ++folders;
        else
            ++others;
    }
    if (folders + others <= 1) return std::nullopt;
    if (others >= 1 && folders >= 1)
        return fnd::format("%i item%@ and %i folder%@", others, others >= 2 ? "s" : "", folders,
                           folders >= 2 ? "s" : "");
    if (others == 0) return fnd::format("%i folder%@", folders, "s");
    return fnd::format("%i item%@", others, "s");
}

std::optional<std::string> SafeMediaViewController::messageForMoveConfirmationForFile(const std::shared_ptr<File>& file) {
    if (!file) return std::nullopt;
    if (file->isDirectory()) return fnd::format("Moving folder '%@'", nameOf(*file));
    if (std::dynamic_pointer_cast<Picture>(file)) return fnd::format("Moving photo '%@'", nameOf(*file));
    if (std::dynamic_pointer_cast<Video>(file)) return fnd::format("Moving video '%@'", nameOf(*file));
    return std::nullopt;
}

std::string SafeMediaViewController::messageForDeleteConfirmationForFile(const std::shared_ptr<File>& file) {
    if (!file) return {};
    if (file->isDirectory()) return fnd::format("Delete folder '%@'?", nameOf(*file));
    if (std::dynamic_pointer_cast<Picture>(file)) return fnd::format("Delete photo '%@'?", nameOf(*file));
    if (std::dynamic_pointer_cast<Video>(file)) return fnd::format("Delete video '%@'?", nameOf(*file));
    return {};
}

// --- Moving --------------------------------------------------------------------------------------------------

void SafeMediaViewController::actionMove(const std::shared_ptr<fnd::Object>& sender) {
    Relaymark::sharedInstance().registerEvent("action-move");
    auto picker = std::make_shared<FolderSelectionViewController>();
    movePickerDelegate_ = std::make_shared<MovePickerDelegate>(weakSelf<SafeMediaViewController>());
    picker->setDelegate(movePickerDelegate_);
    const auto phrase = multiSelectionPlural();
    fileToMove_ = nullptr;
    std::vector<std::shared_ptr<Folder>> excluded;
    std::optional<std::string> header;
    if (std::dynamic_pointer_cast<ui::View>(sender) || std::dynamic_pointer_cast<ui::BarButtonItem>(sender)) {
        for (const auto& item : selection().items())
            if (auto folder = std::dynamic_pointer_cast<Folder>(item)) excluded.push_back(folder);
        if (!selection().items().empty() && excluded.size() == selection().items().size()) picker->setShowRootNode(true);
        if (phrase)
            header = fnd::format("Moving %@", *phrase);
        else if (!selection().items().empty())
            header = messageForMoveConfirmationForFile(selection().items().front());
    } else {
        fileToMove_ = std::dynamic_pointer_cast<MediaFile>(movingItemOf(sender));
        if (auto folder = std::dynamic_pointer_cast<Folder>(fileToMove_)) {
            excluded.push_back(folder);
            picker->setShowRootNode(true);
        }
        header = messageForMoveConfirmationForFile(fileToMove_);
    }
    moveExcludedFolders_ = excluded;
    // A folder is never offered as a place inside itself.
    picker->setDoNotIncludeFolders(excluded);
    picker->setHeaderTitle(header);
    auto navigation = std::make_shared<HXNavigationController>();
    navigation->setViewControllers({picker});
    if (DeviceType::isiPadUI()) {
        if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    }
    presentViewController(navigation, true);
}

void SafeMediaViewController::actionMoveFromLongPress(const std::shared_ptr<HXActionSheetItem>& item) { actionMove(item); }

bool SafeMediaViewController::folderSelected(const std::shared_ptr<fnd::Object>&,
                                             const std::shared_ptr<File>& folder) {
    ActivityMessage::currentMessage()->displayActivity("Moving");
    auto weak = weakSelf<SafeMediaViewController>();
    auto destination = std::dynamic_pointer_cast<Folder>(folder);
    fnd::RunLoop::main().performAfterDelay(0.1, [weak, destination] {
        if (auto self = weak.lock()) self->commitMove(destination);
    });
    dismissViewControllerAnimated(true);
    return true;
}

bool SafeMediaViewController::folderSelectionCancelled(const std::shared_ptr<fnd::Object>&) {
    dismissViewControllerAnimated(true);
    return true;
}

void SafeMediaViewController::commitMove(const std::shared_ptr<Folder>& destination) {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!destination || !fileSystem) {
        ActivityMessage::currentMessage()->displayCompleted("", -1);
        return;
    }
    auto shown = std::dynamic_pointer_cast<Folder>(folder());
    // Items found by a search belong to folders of their own: they move from where they are.
    auto source = shown && shown->fileStore() ? shown : nullptr;
    std::vector<std::string> changes;
    int failed = 0;
    auto moveOne = [&](const std::shared_ptr<File>& item) {
        auto media = std::dynamic_pointer_cast<MediaFile>(item);
        if (!media) return;
        media->setTagged(0);
        // Choosing the folder an item is already in, or a place inside a moved folder, leaves the
        // item alone rather than renaming it "- Moved 1" or failing half way.
        if (moveIsPointless(*media, *destination)) return;
        if (fileSystem->moveFile(media, source, destination))
            changes.push_back(media->relativePath());
        else
            ++failed;
    };
    if (fileToMove_) {
        moveOne(fileToMove_);
    } else if (auto store = destination->fileStore()) {
        const FileList items = selection().items();
        store->bulkWriteProtectionForBlock([&] {
            for (const auto& item : items) moveOne(item);
        });
    }
    if (failed == 0) {
        ActivityMessage::currentMessage()->displayCompleted("Moved");
    } else {
        ActivityMessage::currentMessage()->displayCompleted("", -1);
        MessageAlert::showErrorMessage(fnd::localized("MoveFailedMessage"));
    }
    destination->clearRecreatableThumbnail();
    QNFileSystem::purgePathHierarchy(pathOf(shown));
    QNFileSystem::purgePathHierarchy(destination->relativePath());
    QNFileSystem::refreshPathHierarchy(pathOf(shown));
    QNFileSystem::refreshPathHierarchy(destination->relativePath());
    if (std::dynamic_pointer_cast<QNRootFolder>(destination)) destination->purgeSubItems();
    endMultiSelection();
    fileSystem->fileStoreWasChanged(destination->fileStore(), changes);
    if (auto content = presentation().selectedViewController())
        presentation().setRestoreScrollPosition(content->currentPosition());
    if (shown) shown->purgeSubItems();
    reloadData();
}

void SafeMediaViewController::endMultiSelection() {
    if (DeviceType::isiPadUI())
        fnd::NotificationCenter::defaultCenter().post(kDisableEditModeNotification, nullptr);
    else
        setTagging(false, false);
}

// --- Deleting --------------------------------------------------------------------------------------------------

void SafeMediaViewController::confirmDeleteSingleFile(const std::shared_ptr<HXActionSheetItem>& entry) {
    if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
    auto item = movingItemOf(entry);
    if (!item) return;
    auto weak = weakSelf<SafeMediaViewController>();
    actionSheets().showDeleteMessage(messageForDeleteConfirmationForFile(item), "Confirm Delete",
                      [weak, item] {
                          if (auto self = weak.lock()) self->actionDeleteSingleFile(item);
                      },
                      nullptr);
}

void SafeMediaViewController::actionDeleteSingleFile(const std::shared_ptr<fnd::Object>& entry) {
    auto item = movingItemOf(entry);
    ActivityMessage::currentMessage()->displayActivity("Deleting");
    auto weak = weakSelf<SafeMediaViewController>();
    fnd::RunLoop::main().performAfterDelay(0.1, [weak, item] {
        if (auto self = weak.lock()) self->deleteSingleFile(item);
    });
}

void SafeMediaViewController::deleteSingleFile(const std::shared_ptr<File>& item) {
    if (!item) {
        ActivityMessage::currentMessage()->displayCompleted("", -1);
        return;
    }
    selection().items() = {item};
    actionDeleteMultiple();
}

void SafeMediaViewController::actionConfirmDelete() {
    if (selection().items().empty()) return;
    const auto phrase = multiSelectionPlural();
    const std::string message =
        phrase ? fnd::format("Delete %@?", *phrase) : messageForDeleteConfirmationForFile(selection().items().front());
    auto weak = weakSelf<SafeMediaViewController>();
    ui::View::Ptr sender = toolbar().deleteButton() ? toolbar().deleteButton()->customView() : nullptr;
    actionSheets().showDeleteMessage(message, "Confirm Delete",
                      [weak] {
                          if (auto self = weak.lock()) self->actionDeleteMultiple();
                      },
                      sender);
}

void SafeMediaViewController::actionDeleteMultiple() {
    Relaymark::sharedInstance().registerEvent("action-delete");
    const FileList shownFiles = listing().files();
    const FileList selected = selection().items();
    auto shown = std::dynamic_pointer_cast<Folder>(folder());
    auto content = presentation().selectedViewController();
    FileList deleted;
    std::vector<ui::IndexPath> indexPaths;
    bool unresolved = false;
    int failed = 0;

    auto deleteOne = [&](const std::shared_ptr<File>& chosen) {
        if (!allows().canDeleteFile(chosen)) return;
        // The selection may predate a reload: act on the row that stands for the same file now.
        auto found = std::find_if(shownFiles.begin(), shownFiles.end(),
                                  [&](const std::shared_ptr<File>& file) { return samePath(file, chosen); });
        if (found == shownFiles.end()) {
            unresolved = true;
            return;
        }
        const auto item = *found;
        bool removed = false;
        if (std::dynamic_pointer_cast<QNConvertFile>(item)) {
            DownloadManager::sharedInstance().cancelDownloadForObject(item);
            removed = true;
        } else if (auto media = std::dynamic_pointer_cast<MediaFile>(item)) {
            std::shared_ptr<MediaFile> child;
            if (shown && shown->fileStore())
                if (auto list = shown->subItems())
                    for (const auto& entry : *list)
                        if (samePath(entry, media)) child = std::dynamic_pointer_cast<MediaFile>(entry);
            if (child) {
                removed = shown->deleteFile(child);
            } else {
                // Not a child of the shown folder (search results): through its own store.
                auto store = media->fileStore();
                if (store)
                    store->bulkWriteProtectionForBlock([&] { removed = media->doDelete(); });
            }
        }
        if (!removed) {
            ++failed;
            return;
        }
        if (content) {
            const ui::IndexPath path = content->indexPathForFile(item);
            if (path.row >= 0 && path.row < static_cast<int>(shownFiles.size())) indexPaths.push_back(path);
        }
        deleted.push_back(item);
    };
    auto run = [&] {
        for (const auto& item : selected) deleteOne(item);
    };
    if (auto store = shown ? shown->fileStore() : nullptr)
        store->bulkWriteProtectionForBlock(run);
    else
        run();

    FileList remaining;
    for (const auto& file : shownFiles)
        if (std::find(deleted.begin(), deleted.end(), file) == deleted.end()) remaining.push_back(file);
    if (shown) {
        shown->clearRecreatableThumbnail();
        shown->setSubItemCount(static_cast<std::int32_t>(remaining.size()));
        shown->setSubItems(std::make_shared<File::FileList>(remaining));
    }
    setFiles(remaining);
    selection().items().clear();
    ActivityMessage::currentMessage()->displayCompleted("", -1);
    updateMultiButtons();
    QNFileSystem::refreshPathHierarchy(pathOf(shown));
    if (shown) shown->purgeFolderInfo();
    if (failed > 0) MessageAlert::showErrorMessage(fnd::localized("DeleteFailedMessage"));

    const bool animate = !remaining.empty() && listing().filter() == MediaFilterAll && !indexPaths.empty() && !unresolved &&
                         failed == 0 && indexPaths.size() == deleted.size();
    if (animate && content) {
        auto weak = weakSelf<SafeMediaViewController>();
        content->didDeleteFilesAtIndexes(indexPaths, [weak] {
            if (auto self = weak.lock()) {
                self->presentation().sanitiseCurrentOffset(true);
                self->sortControls().refreshCountsAndFilter(true);
            }
        });
        return;
    }
    endMultiSelection();
    loadState().setNeedsReload(true);
    reloadData();
}

void SafeMediaViewController::viewerDidDeleteFile(const std::shared_ptr<File>& file) {
    if (!file) return;
    selection().items() = {file};
    actionDeleteMultiple();
}
