#include "Classes/Sync/TBSyncMediaShareViewController.h"

#include "Classes/Browsing/FolderSelectionHeaderView.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <unistd.h>

#include <future>
#include <map>

FND_DEFINE_CLASS(TBSyncMediaShareViewController, "TBSyncMediaShareViewController", TBSyncRootFoldersViewController, c) {
    c.factory();
    c.method("actionCancel", &TBSyncMediaShareViewController::actionCancel);
    c.method("actionShare", &TBSyncMediaShareViewController::actionShare);
}

namespace {

constexpr double kInfoHeaderHeight = 100;

// Photos larger than this are copied straight into the folder: a copy made ahead is made before
// the store admits the photo, and one the store refuses would have been written for nothing.
constexpr std::uint64_t kLargestPhotoCopiedAhead = 128ull * 1024 * 1024;

// Copies the next photo's bytes into a hidden file beside its folder while the photo before is
// recorded (admitted, placed, announced to the service, its list written), so that the copying of
// bytes, most of the time a share takes, runs beside the rest of the work instead of after it.
// The store then moves the copy into place under the photo's name, through the same admission and
// events as a copy. The hidden name is the one the start removes when its process is gone.
class CopyAhead {
public:
    explicit CopyAhead(std::string folder)
        : folder_(std::move(folder)),
          queue_(fnd::DispatchQueue::serial("share.copy-ahead", fnd::DispatchQueue::Priority::Background)) {}
    CopyAhead(const CopyAhead&) = delete;
    CopyAhead& operator=(const CopyAhead&) = delete;
    // Whatever was copied and not taken goes.
    ~CopyAhead() {
        for (auto& [source, copy] : pending_)
            discard(copy.get());
    }

    // Starts copying `source` when it is a photo worth copying ahead.
    void start(const std::string& source, const std::string& filename) {
        if (folder_.empty() || pending_.contains(source)) return;
        if (fnd::FileManager::sizeOfItem(source).value_or(kLargestPhotoCopiedAhead + 1) >
            kLargestPhotoCopiedAhead)
            return;
        const std::string copy = fnd::FileManager::temporarySiblingPath(folder_ + "/" + filename);
        auto made = std::make_shared<std::promise<std::string>>();
        pending_.emplace(source, made->get_future());
        queue_->async([made, source, copy] {
            made->set_value(fnd::FileManager::copyItem(source, copy) ? copy : std::string());
        });
    }

    // The finished copy of `source`, once it is done; empty when none was started or it failed.
    std::string take(const std::string& source) {
        const auto found = pending_.find(source);
        if (found == pending_.end()) return {};
        std::string copy = found->second.get();
        pending_.erase(found);
        return copy;
    }

    // A copy the store did not move into place.
    static void discard(const std::string& copy) {
        if (!copy.empty()) ::unlink(copy.c_str());
    }

private:
    std::string folder_;
    std::shared_ptr<fnd::DispatchQueue> queue_;
    std::map<std::string, std::future<std::string>> pending_;
};

} // namespace

TBSyncMediaShareViewController::TBSyncMediaShareViewController() {
    auto capabilities = this->capabilities();
    setCapabilities(std::move(capabilities.forPicking()));
}

std::optional<std::string> TBSyncMediaShareViewController::headerTitleFor(const std::vector<std::shared_ptr<File>>& files) {
    if (files.empty()) return std::nullopt;
    if (files.size() == 1) return fnd::format("Share %@", files.front()->displayName().value_or(""));
    return fnd::format("Share %i items", static_cast<int>(files.size()));
}

std::shared_ptr<TBSyncMediaShareViewController>
TBSyncMediaShareViewController::screenForSharing(std::vector<std::shared_ptr<File>> files,
                                                 std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate) {
    auto controller = std::make_shared<TBSyncMediaShareViewController>();
    controller->setShareFiles(std::move(files));
    controller->setDelegate(std::move(delegate));
    if (!controller->validateService()) return nullptr;
    return controller;
}

bool TBSyncMediaShareViewController::validateService() {
    if (!manager()->isRegistered()) {
        MessageAlert::showMessage(kNotSetUpMessage, "Morwenth", "Ok", fnd::TargetAction());
        return false;
    }
    if (manager()->quotaExceeded()) {
        // Said rather than nothing at all: the picker would otherwise simply not open.
        MessageAlert::showErrorMessage(TBSyncManager::kQuotaExceededReason);
        return false;
    }
    return true;
}

void TBSyncMediaShareViewController::actionCancel() {
    auto self = sharedSelf<TBSyncMediaShareViewController>();
    if (auto d = delegate()) d->tbsyncShareDidCancel(*this);
}

std::shared_ptr<Folder> TBSyncMediaShareViewController::taggedFolder() const {
    auto& tagged = const_cast<TBSyncMediaShareViewController*>(this)->selection().items();
    return tagged.empty() ? nullptr : std::dynamic_pointer_cast<Folder>(tagged.front());
}

// --- Picking ----------------------------------------------------------------------------------------------

void TBSyncMediaShareViewController::loadData() {
    FileList listed;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (fileSystem && registrationStatus() == TBSyncManager::StatusRegistered)
        for (const auto& folder : fileSystem->tbsyncRootFolders())
            if (manager()->permissionsForDirectory(folder->relativePath()) & 2) listed.push_back(folder);
    setFiles(std::move(listed));
}

void TBSyncMediaShareViewController::finishedLoadingData() {
    TBSyncRootFoldersViewController::finishedLoadingData();
    if (!selection().active()) setTagging(true, false);
}

void TBSyncMediaShareViewController::multiSelectedFile(const std::shared_ptr<File>& file) {
    if (!std::dynamic_pointer_cast<Folder>(file)) return;
    // One folder at a most: the tag moves, and a tap on the tagged folder takes it off.
    auto previous = taggedFolder();
    auto content = presentation().selectedViewController();
    for (const auto& item : selection().items()) {
        item->setTagged(0);
        if (content) content->updateFileTagged(item, true);
    }
    selection().items().clear();
    if (previous != file) {
        selection().items().push_back(file);
        file->setTagged(1);
        if (content) content->updateFileTagged(file, true);
    }
    if (shareButtonItem_) shareButtonItem_->setEnabled(!selection().items().empty());
}

MediaViewController::EmptyItem TBSyncMediaShareViewController::getEmptyItem() {
    return std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
        std::string("Morwenth"),
        std::string("There are currently no folders that can be shared to. Please create a new folder in Morwenth "
                    "and try again."),
        std::string("empty-image-morwenth.png"), std::nullopt));
}

// --- Copying ----------------------------------------------------------------------------------------------

int TBSyncMediaShareViewController::copyFiles(const std::vector<std::shared_ptr<File>>& files,
                                              const std::shared_ptr<Folder>& folder,
                                              const std::shared_ptr<FileStoreProtocol>& store) {
    int copied = 0;
    const auto photoAt = [&](std::size_t n) -> std::shared_ptr<Picture> {
        auto photo = n < files.size() ? std::dynamic_pointer_cast<Picture>(files[n]) : nullptr;
        return photo && !photo->isDirectory() ? photo : nullptr;
    };
    const auto copyAll = [&] {
        CopyAhead ahead(store && folder ? store->fullPathForFile(folder->relativePath()) : std::string());
        // After a refusal the store is likely to refuse the next one too: nothing is copied ahead
        // until it takes one again.
        bool lastTaken = true;
        const auto copyAheadAt = [&](std::size_t n) {
            if (auto photo = photoAt(n); photo && lastTaken)
                ahead.start(photo->unSafeFullLocalPath(), photo->filename().value_or("photo"));
        };
        copyAheadAt(0);
        for (std::size_t n = 0; n < files.size(); ++n) {
            copyAheadAt(n + 1);
            auto media = std::dynamic_pointer_cast<MediaFile>(files[n]);
            if (!media || media->isDirectory()) continue;
            const std::string source = media->unSafeFullLocalPath();
            bool taken = false;
            if (photoAt(n)) {
                const std::string copy = ahead.take(source);
                const bool move = !copy.empty();
                taken = Picture::importFile(move ? copy : source, move, folder, store, media->cacheStore(),
                                            media->filename(), fnd::Date::now(), false) != nullptr;
                if (move && !taken) CopyAhead::discard(copy);
            } else if (std::dynamic_pointer_cast<Video>(media)) {
                taken = Video::importFile(source, false, folder, store, media->cacheStore(),
                                          media->filename()) != nullptr;
            }
            copied += taken;
            lastTaken = taken;
        }
    };
    // The adds go to the service as one transaction, as other imports send theirs: one durable log
    // write for the lot instead of one for each item.
    if (store)
        store->bulkWriteProtectionForBlock(copyAll);
    else
        copyAll();
    return copied;
}

void TBSyncMediaShareViewController::actionShare() {
    auto folder = taggedFolder();
    if (!folder) {
        MessageAlert::showErrorMessage("Please select a folder to share to");
        return;
    }
    ActivityMessage::currentMessage()->displayActivity("Sharing");
    if (cancelButtonItem_) cancelButtonItem_->setEnabled(false);
    if (shareButtonItem_) shareButtonItem_->setEnabled(false);
    auto self = sharedSelf<TBSyncMediaShareViewController>();
    auto store = fileStore();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([self, folder, store] {
        copyFiles(self->shareFiles_, folder, store);
        fnd::DispatchQueue::main()->async([self] { self->finishShare(); });
    });
}

void TBSyncMediaShareViewController::finishShare() {
    ActivityMessage::currentMessage()->displayCompleted("Done");
    if (auto d = delegate()) d->tbsyncShareDidFinish(*this);
}

// --- The header -------------------------------------------------------------------------------------------

std::shared_ptr<FolderSelectionHeaderView> TBSyncMediaShareViewController::infoHeaderView() {
    if (!infoHeaderView_ && headerTitle_) {
        infoHeaderView_ = std::make_shared<FolderSelectionHeaderView>(
            gfx::Rect{0, 0, view()->bounds().width(), kInfoHeaderHeight});
        infoHeaderView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        infoHeaderView_->descriptionLabel()->setText(*headerTitle_);
    }
    return infoHeaderView_;
}

void TBSyncMediaShareViewController::setupMediaFilter(bool) {
    auto header = infoHeaderView();
    auto list = mediaView();
    if (!header || !list) return;
    if (auto filter = sortControls().mediaFilterSegmentedControl()) {
        filter->removeFromSuperview();
        sortControls().setMediaFilterSegmentedControl(nullptr);
    }
    if (list->headerView() != header) {
        // As tall as its text: the list starts right under it.
        header->sizeToFit();
        list->addSubview(header);
        list->setHeaderView(header);
        list->setHideHeaderOnScroll(false);
        list->setDisableHideHeaderOnEmpty(true);
        presentation().updateContentInset(false);
        if (auto content = presentation().selectedViewController()) content->adjustContentInset();
    }
}

// --- Life cycle -------------------------------------------------------------------------------------------

void TBSyncMediaShareViewController::viewDidLoad() {
    TBSyncRootFoldersViewController::viewDidLoad();
    setTitle("Select Folder");
    headerTitle_ = headerTitleFor(shareFiles_);
    loadState().setRequiresConnection(false);
}

void TBSyncMediaShareViewController::viewWillAppear(bool animated) {
    TBSyncRootFoldersViewController::viewWillAppear(animated);
    if (auto item = navigationItem()) item->setTitle("Select Folder");
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->setToolbarHidden(true);
    auto self = sharedSelf<TBSyncMediaShareViewController>();
    cancelButtonItem_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel, fnd::TargetAction(self, "actionCancel", &TBSyncMediaShareViewController::actionCancel));
    shareButtonItem_ = std::make_shared<ui::BarButtonItem>(
        "Share", ui::BarButtonItemStyle::Plain,
        fnd::TargetAction(self, "actionShare", &TBSyncMediaShareViewController::actionShare));
    shareButtonItem_->setEnabled(taggedFolder() != nullptr);
    navigationItem()->setLeftBarButtonItem(cancelButtonItem_);
    navigationItem()->setRightBarButtonItem(shareButtonItem_);
    setupMediaFilter(false);
    if (auto content = presentation().selectedViewController()) content->scrollToShowAllContent();
}

void TBSyncMediaShareViewController::viewDidAppear(bool animated) {
    TBSyncRootFoldersViewController::viewDidAppear(animated);
    if (auto content = presentation().selectedViewController()) content->scrollToShowAllContent();
}
