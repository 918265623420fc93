#include "Classes/Streaming/ConvertViewController.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNDownloadManager.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"

#include <algorithm>
#include <filesystem>

FND_DEFINE_CLASS(ConvertViewController, "ConvertViewController", StreamViewController, c) { c.factory(); }

namespace {

std::shared_ptr<ConvertFile> jobOf(const std::shared_ptr<File>& file) { return std::dynamic_pointer_cast<ConvertFile>(file); }

std::int32_t statusOf(const std::shared_ptr<File>& file) {
    auto job = jobOf(file);
    return job ? job->status() : -1;
}

// The objects of the pending downloads, as items.
MediaViewController::FileList pendingObjects() {
    MediaViewController::FileList objects;
    for (const auto& download : DownloadManager::sharedInstance().pendingDownloads())
        if (auto object = std::dynamic_pointer_cast<File>(download->object())) objects.push_back(object);
    return objects;
}

bool hasPath(const MediaViewController::FileList& list, const std::string& path) {
    return std::any_of(list.begin(), list.end(), [&](const std::shared_ptr<File>& f) { return f && f->absolutePath() == path; });
}

} // namespace

ConvertViewController::ConvertViewController() {
    // The view style changes even with no jobs; a job's row deletes the job, a folder's nothing.
    auto capabilities = this->capabilities();
    capabilities.changeViewStyle = MediaViewCapabilities::WithItems::Always;
    capabilities.edit = MediaViewCapabilities::WithItems::WhenAny;
    capabilities.deleteAction = [](const MediaViewController&, const std::shared_ptr<File>& file) {
        return file && !file->isDirectory();
    };
    setCapabilities(std::move(capabilities));
}

ConvertViewController::~ConvertViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- decisions ----

void ConvertViewController::deriveStatuses(const FileList& jobs, const FileList& pending, const FileList& localFiles) {
    for (const auto& file : jobs) {
        auto job = jobOf(file);
        if (!job || job->status() != ConvertFile::StatusReady) continue;
        const std::string path = job->absolutePath();
        if (hasPath(pending, path)) job->setStatus(ConvertFile::StatusDownloading);
        // Checked after the download: a file already on the device shows as downloaded.
        if (hasPath(localFiles, path)) job->setStatus(ConvertFile::StatusDownloaded);
    }
}

ConvertViewController::ButtonStates ConvertViewController::buttonStatesFor(const FileList& selected) {
    ButtonStates states;
    if (selected.empty()) return states;
    auto every = [&](auto rule) {
        return std::all_of(selected.begin(), selected.end(), [&](const std::shared_ptr<File>& f) { return rule(statusOf(f)); });
    };
    states.download = every([](std::int32_t s) { return s == 2; });
    states.cancel = every([](std::int32_t s) { return s == 0 || s == 1 || s == 3; });
    states.remove = every([](std::int32_t s) { return s == 2 || s > 3; });
    return states;
}

std::string ConvertViewController::convertedLocalName(const ConvertFile& job, const std::string& directory) {
    const std::string wanted = fnd::text::stringByAppendingPathExtension(
        fnd::text::stringByDeletingPathExtension(job.name().value_or("")), "mp4");
    // The server names the job: only one plain component of it may name a local file.
    std::string name = QNDownloadManager::importFileName(wanted).value_or(job.uniqueFileName() + ".mp4");
    const std::string stem = fnd::text::stringByDeletingPathExtension(name);
    auto taken = [&](const std::string& candidate) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(directory) / candidate, error)) return true;
        return DownloadManager::sharedInstance().downloadForTargetFilePath(directory + "/" + candidate) != nullptr;
    };
    for (int n = 2; taken(name); ++n) name = fnd::format("%@ %i.mp4", stem, n);
    return name;
}

// ---- loading ----

void ConvertViewController::loadData() {
    auto& manager = ConvertManager::sharedInstance();
    const auto list = manager.convertList();
    FileList jobs(list.begin(), list.end());
    deriveStatuses(jobs, pendingObjects(), FileCacheManager::sharedInstance().filesForType(1));
    setFiles(jobs);
    if (!jobs.empty()) expectingFiles_ = false;
    if (auto active = DownloadManager::sharedInstance().activeDownload()) {
        auto object = std::dynamic_pointer_cast<File>(active->object());
        for (const auto& file : jobs)
            if (auto job = jobOf(file); job && object && job->absolutePath() == object->absolutePath())
                copyProgress(*job, object.get());
    }
}

void ConvertViewController::copyProgress(ConvertFile& job, const fnd::Object* object) {
    const auto* source = dynamic_cast<const ConvertFile*>(object);
    if (!source) return;
    job.setPercentDone(source->percentDone());
    job.setElapsedSeconds(source->elapsedSeconds());
    job.setTotalDownloadBytes(source->totalDownloadBytes());
    job.setDownloadedBytes(source->downloadedBytes());
}

void ConvertViewController::downloadManagerUpdated(const fnd::Notification& n) {
    // The notification names its download by address: it is found among the queue's own.
    std::shared_ptr<Download> download;
    for (const auto& pending : DownloadManager::sharedInstance().pendingDownloads())
        if (pending.get() == n.object) download = pending;
    if (!download) return;
    auto object = std::dynamic_pointer_cast<File>(download->object());
    if (!object) return;
    for (const auto& file : listing().files()) {
        auto job = jobOf(file);
        if (!job || job->absolutePath() != object->absolutePath()) continue;
        copyProgress(*job, object.get());
        if (auto content = presentation().selectedViewController()) content->updatedFile(job);
    }
}

void ConvertViewController::convertManagerUpdated(const fnd::Notification&) {
    if (ConvertManager::sharedInstance().convertList().empty()) lastConversionCount_ = 0;
    if (selection().active()) return;
    loadState().setNeedsReload(true);
    reloadDataShowLoading(false);
}

MediaViewController::EmptyItem ConvertViewController::getEmptyItem() {
    if (loadState().isLoading()) return {};
    auto& manager = ConvertManager::sharedInstance();
    if (!manager.convertList().empty()) return {};
    const char* title = "NoConversionsTitle";
    const char* message = "NoConversionsMessage";
    // Once the server has answered every request, none is on its way.
    if (!manager.expectingPending()) expectingFiles_ = false;
    if (expectingFiles_ || manager.pendingCount() > static_cast<std::int32_t>(manager.pendingList().size())) {
        expectingFiles_ = true;
        title = "NoConversionsPreparingTitle";
        message = "NoConversionsPreparingMessage";
    }
    return std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
        fnd::localized(title), fnd::localized(message), std::string("empty-image-conversion.png"),
        std::string("info-slide-conversion")));
}

std::string ConvertViewController::getTotalUnitStringText() {
    const auto count = listing().count();
    if (count == 0) return fnd::localized("No Videos");
    if (count == 1) return fnd::localized("One Video");
    return fnd::format(fnd::localized("%i Videos"), static_cast<int>(count));
}

// ---- the toolbar ----

void ConvertViewController::createMultiActionToolbar() {
    if (!downloadButton_) {
        downloadButton_ = MediaToolbar::titledButton(*this, "Download", "actionDownload:", [](MediaViewController& c) {
            if (auto* self = dynamic_cast<ConvertViewController*>(&c)) self->actionDownload(nullptr);
        });
        cancelButton_ = MediaToolbar::titledButton(*this, "Cancel", "actionConfirmCancel", [](MediaViewController& c) {
            if (auto* self = dynamic_cast<ConvertViewController*>(&c)) self->actionConfirmCancel();
        });
    }
    auto flexible = [] { return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace); };
    if (DeviceType::isiPadUI())
        setToolbarItems({downloadButton_, cancelButton_, toolbar().deleteButton()}, true);
    else
        setToolbarItems({downloadButton_, flexible(), cancelButton_, flexible(), toolbar().deleteButton()}, true);
    updateMultiButtons();
}

void ConvertViewController::updateMultiButtons() {
    if (!downloadButton_) return;
    const auto states = buttonStatesFor(selection().items());
    downloadButton_->setEnabled(states.download);
    cancelButton_->setEnabled(states.cancel);
    if (toolbar().deleteButton()) toolbar().deleteButton()->setEnabled(states.remove);
}

// ---- taps and the action sheet ----

void ConvertViewController::selectedItem(const std::shared_ptr<File>& file) {
    if (!file || !sortControls().orderViewHidden()) return;
    if (selection().active()) {
        multiSelectedFile(file);
        return;
    }
    for (const auto& item : selection().items()) item->setTagged(0);
    selection().items() = {file};
    const auto status = statusOf(file);
    if (status == 0 || status == 1 || status == 3)
        actionConfirmCancel();
    else
        actionDownload(presentation().cellForFile(file));
}

std::vector<std::shared_ptr<HXActionSheetItem>> ConvertViewController::itemsForSecondaryAction(const std::shared_ptr<File>& file) {
    if (!file || file->isDirectory()) return {};
    auto self = sharedSelf<ConvertViewController>();
    auto send = [&](const char* selector, void (ConvertViewController::*action)(const std::shared_ptr<fnd::Object>&)) {
        return fnd::TargetAction(self, selector,
                                 std::function<void(ConvertViewController&, fnd::Object*)>(
                                     [action](ConvertViewController& c, fnd::Object* sender) {
                                         (c.*action)(sender ? sender->sharedSelf<fnd::Object>() : nullptr);
                                     }));
    };
    std::vector<std::shared_ptr<HXActionSheetItem>> items;
    if (auto title = titleForDeleteActionForFile(file)) {
        auto item = HXActionSheetItem::actionWithTitle(*title, send("actionHandleDeleteForFile:", &ConvertViewController::actionHandleDeleteForFile),
                                                       std::any(file), true);
        item->setStyle(2);
        items.push_back(item);
    }
    const auto status = statusOf(file);
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    if ((status == 2 || status == 4) && server && server->supportsStreamingConverted())
        items.push_back(HXActionSheetItem::actionWithTitle(fnd::localized("ConversionStreamTitle"),
                                                           send("actionStream:", &ConvertViewController::actionStream),
                                                           std::any(file), true));
    return items;
}

std::optional<std::string> ConvertViewController::titleForDeleteActionForFile(const std::shared_ptr<File>& file) {
    if (!file || file->isDirectory()) return std::nullopt;
    switch (statusOf(file)) {
    case 1: return fnd::localized("CancelConversionTitle");
    case 0: return fnd::localized("RemoveFromQueueTitle");
    case 2:
    case 4: return fnd::localized("DeleteOnServerTitle");
    default: break;
    }
    if (fileIsDownloading(*file)) return fnd::localized("CancelDownloadTitle");
    return std::nullopt;
}

void ConvertViewController::cancelDownloadsOf(const File& job) {
    auto& queue = DownloadManager::sharedInstance();
    std::vector<std::shared_ptr<fnd::Object>> objects;
    for (const auto& download : queue.pendingDownloads())
        if (auto object = std::dynamic_pointer_cast<File>(download->object()); object && object->absolutePath() == job.absolutePath())
            objects.push_back(download->object());
    for (const auto& object : objects) queue.cancelDownloadForObject(object);
}

void ConvertViewController::handleDeleteActionForFile(const std::shared_ptr<File>& file, int index) {
    if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
    auto job = jobOf(file);
    if (!job) return;
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    if (fileIsDownloading(*job)) {
        cancelDownloadsOf(*job);
    } else if (job->status() == 0 || job->status() == 1) {
        if (server) server->cancelConvertFile(*job);
        loadState().setNeedsReload(true);
        fnd::RunLoop::main().performAfterDelay(0.5, [] { ConvertManager::sharedInstance().updateTick(); });
    } else if (job->status() == 2 || job->status() == 4) {
        if (server) server->deleteConvertFile(*job);
    }
    auto list = listing().files();
    std::erase(list, file);
    const bool left = !list.empty();
    setFiles(std::move(list));
    if (!left)
        loadingViews().checkEmpty();
    else if (auto content = presentation().selectedViewController())
        content->didDeleteFile(file, index);
}

void ConvertViewController::actionHandleDeleteForFile(const std::shared_ptr<fnd::Object>& sender) {
    auto file = itemOf(sender);
    if (!file) return;
    const auto list = listing().files();
    const auto found = std::find(list.begin(), list.end(), file);
    handleDeleteActionForFile(file, found == list.end() ? -1 : static_cast<int>(found - list.begin()));
}

void ConvertViewController::actionStream(const std::shared_ptr<fnd::Object>& sender) {
    auto file = itemOf(sender);
    if (!file) return;
    file->setPlayWithoutConversion(true);
    playVideo(file, nullptr, nullptr);
}

// ---- confirmations and actions ----

void ConvertViewController::actionConfirmDelete(const std::shared_ptr<fnd::Object>& sender) {
    if (auto entry = std::dynamic_pointer_cast<HXActionSheetItem>(sender)) {
        auto job = jobOf(itemOf(entry));
        auto self = sharedSelf<ConvertViewController>();
        MessageAlert::showYesNoMessage(
            fnd::localized("DeletePrompt"), fnd::localized("Delete"),
            fnd::TargetAction(self, "actionDeleteMultiple:",
                              std::function<void(ConvertViewController&, fnd::Object*)>(
                                  [job](ConvertViewController& c, fnd::Object*) { c.actionDeleteMultiple(job); })));
        return;
    }
    actionConfirmDelete();
}

void ConvertViewController::actionConfirmDelete() {
    const auto count = selection().items().size();
    const std::string message = count == 1 ? std::string("Delete converted video?")
                                           : fnd::format("Delete %i converted videos?", static_cast<int>(count));
    auto self = sharedSelf<ConvertViewController>();
    MessageAlert::showYesNoMessage(message, "Confirm Delete",
                                   fnd::TargetAction(self, "actionDeleteMultiple",
                                                     static_cast<void (ConvertViewController::*)()>(&ConvertViewController::actionDeleteMultiple)));
}

void ConvertViewController::actionConfirmCancel() {
    const auto count = selection().items().size();
    const std::string message = count == 1 ? std::string("Do you wish to cancel the video conversion ?")
                                           : fnd::format("Cancel %i videos?", static_cast<int>(count));
    auto self = sharedSelf<ConvertViewController>();
    MessageAlert::showYesNoMessage(message, "Video is converting",
                                   fnd::TargetAction(self, "actionCancel", &ConvertViewController::actionCancel));
}

void ConvertViewController::actionDeleteMultiple(const std::shared_ptr<ConvertFile>& job) {
    if (!job) return;
    if (auto server = InterfaceEngine::sharedInstance().currentInterface()) server->deleteConvertFile(*job);
    ConvertManager::sharedInstance().forceUpdate();
}

void ConvertViewController::actionCancelConversion(const std::shared_ptr<ConvertFile>& job) {
    if (!job) return;
    if (auto server = InterfaceEngine::sharedInstance().currentInterface()) server->cancelConvertFile(*job);
    ConvertManager::sharedInstance().forceUpdate();
}

void ConvertViewController::actionDeleteMultiple() {
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    for (const auto& file : selection().items())
        if (auto job = jobOf(file); job && server) server->deleteConvertFile(*job);
    loadState().setNeedsReload(true);
    ConvertManager::sharedInstance().updateTick();
    setTagging(false, true);
}

void ConvertViewController::actionCancel() {
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    for (const auto& file : selection().items()) {
        auto job = jobOf(file);
        if (!job) continue;
        if (job->status() == ConvertFile::StatusDownloading)
            cancelDownloadsOf(*job);
        else if (server)
            server->cancelConvertFile(*job);
    }
    loadState().setNeedsReload(true);
    fnd::RunLoop::main().performAfterDelay(1.0, [] { ConvertManager::sharedInstance().updateTick(); });
    setTagging(false, true);
}

// ---- downloading converted videos ----

void ConvertViewController::actionDownload(const std::shared_ptr<fnd::Object>&) {
    const auto& selected = selection().items();
    presentFolderPicker(selected.empty() ? std::string() : selected.front()->name().value_or(""));
    selection().setKeptOnAppear(true);
}

bool ConvertViewController::folderSelected(const std::shared_ptr<fnd::Object>&, const std::shared_ptr<File>& folder) {
    dismissViewControllerAnimated(true);
    auto destination = std::dynamic_pointer_cast<Folder>(folder);
    const std::string caches = ApplicationCategories::cacheDirectory();
    bool refused = false, foreignAddress = false;
    for (const auto& file : selection().items()) {
        auto job = jobOf(file);
        if (!job || !destination) continue;
        // A job already on its way down is not fetched twice into a second file.
        if (fileIsDownloading(*job)) {
            refused = true;
            continue;
        }
        // The engine drops an address that does not lead to the connected server.
        if (!job->downloadURL()) {
            foreignAddress = true;
            continue;
        }
        const std::string local = convertedLocalName(*job, caches);
        auto download = std::make_shared<QNConvertFile>();
        download->setDestinationFolder(destination);
        download->setAbsolutePath(job->absolutePath());
        download->setName(local);
        download->setFilename(fnd::text::stringByAppendingPathExtension(
            fnd::text::stringByDeletingPathExtension(job->filename().value_or("")), "mp4"));
        download->setType(1);
        download->setDate(fnd::Date::now());
        download->setPopulated(false);
        download->setDownloadURL(job->downloadURL());
        download->setLocalPath(local);
        download->setTotalBytes(job->totalBytes());
        download->setStatus(ConvertFile::StatusDownloading);
        download->setTotalDownloadBytes(static_cast<std::int64_t>(job->totalBytes()));
        download->setImage(job->image());
        download->setClientIdentifier(job->clientIdentifier());
        auto transfer = std::make_shared<Download>();
        transfer->setURL(job->downloadURL().value_or(""));
        transfer->setDescription(job->name().value_or(""));
        transfer->setTargetFilePath(caches + "/" + local);
        transfer->setBytes(static_cast<std::int64_t>(job->totalBytes()));
        transfer->setObject(download);
        DownloadManager::sharedInstance().queueDownload(transfer);
        job->setStatus(ConvertFile::StatusDownloading);
        if (auto content = presentation().selectedViewController()) content->updatedFile(job);
    }
    setTagging(false, true);
    selection().setKeptOnAppear(false);
    if (refused) MessageAlert::showInfoMessage(fnd::localized("AlreadyQueuedMessage"));
    if (foreignAddress) MessageAlert::showErrorMessage(kForeignAddressMessage);
    return true;
}

// ---- state and life cycle ----

void ConvertViewController::saveUIState() {
    const auto& security = QNSettings::sharedInstance().security();
    auto account = security ? security->currentAccount() : nullptr;
    if (!account) return;
    account->setPreservationOffset(static_cast<float>(presentation().currentUIPosition()));
    account->setPreservationPath(std::nullopt);
    account->setPreservationViewType(3);
    QNSettings::sharedInstance().save();
}

void ConvertViewController::observeConversions() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<ConvertViewController> weak = sharedSelf<ConvertViewController>();
    center.addObserver(this, kConvertManagerUpdated, nullptr, [weak](const fnd::Notification& n) {
        // The poller also announces from the thread that sent a request: the list follows on main.
        fnd::performOnMainThread([weak, n] {
            if (auto self = weak.lock()) self->convertManagerUpdated(n);
        });
    });
    center.addObserver(this, kDownloadManagerUpdatedNotification, nullptr, [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->downloadManagerUpdated(n);
    });
}

void ConvertViewController::viewDidLoad() {
    StreamViewController::viewDidLoad();
    observeConversions();
    setTitle("Conversion");
}

void ConvertViewController::viewWillAppear(bool animated) {
    loadState().setReloadDataOnAppear(true);
    StreamViewController::viewWillAppear(animated);
}

void ConvertViewController::viewDidAppear(bool animated) {
    StreamViewController::viewDidAppear(animated);
    auto& manager = ConvertManager::sharedInstance();
    lastConversionCount_ = manager.pendingCount();
    manager.updateTick();
    setEmptyItem(getEmptyItem());
}

void ConvertViewController::viewDidUnload() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    StreamViewController::viewDidUnload();
}
