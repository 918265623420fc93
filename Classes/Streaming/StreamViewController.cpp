#include "Classes/Streaming/StreamViewController.h"

#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewControllerDelegate.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/ScreenOpener.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsApplicationState.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/QNSettingsStreaming.h"
#include "Classes/Streaming/StreamSearchResultsViewController.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/TBRemoteImageProcessor.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <cctype>

FND_DEFINE_CLASS(StreamViewController, "StreamViewController", MediaViewController, c) {
    c.factory();
    c.method("setFolder:", [](StreamViewController& screen, std::shared_ptr<fnd::Object> folder) {
        screen.setFolder(std::dynamic_pointer_cast<File>(folder));
    });
    c.method("saveUIState", &StreamViewController::saveUIState);
}

// Forwards the destination picker's answers: the screen is not the picker's delegate type.
class StreamViewController::PickerDelegate : public FolderSelectionViewControllerDelegate {
public:
    explicit PickerDelegate(std::weak_ptr<StreamViewController> screen) : screen_(std::move(screen)) {}
    bool folderSelected(FolderSelectionViewController& picker, const std::shared_ptr<Folder>& folder) override {
        auto screen = screen_.lock();
        return screen && screen->folderSelected(picker.sharedSelf(), folder);
    }
    bool respondsToFolderSelectionCancelled() const override { return true; }
    bool folderSelectionCancelled(FolderSelectionViewController& picker) override {
        auto screen = screen_.lock();
        return screen && screen->folderSelectionCancelled(picker.sharedSelf());
    }

private:
    std::weak_ptr<StreamViewController> screen_;
};

namespace {

std::shared_ptr<QNAccount> streamCurrentAccount() {
    const auto& security = QNSettings::sharedInstance().security();
    return security ? security->currentAccount() : nullptr;
}

bool listed(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

StreamViewController::StreamViewController() { initStream(); }

StreamViewController::StreamViewController(std::shared_ptr<File> folder) : MediaViewController(std::move(folder)) {
    initStream();
}

void StreamViewController::initStream() {
    // A server's items: nothing to add, delete or order by hand here, and no global search.
    auto capabilities = this->capabilities();
    capabilities.import = false;
    capabilities.searchGlobal = false;
    capabilities.deleteFiles = false;
    capabilities.customSort = false;
    // The viewer neither shares nor deletes a server's item.
    capabilities.viewerShare = false;
    capabilities.viewerDeleteFile = [](const MediaViewController&, const std::shared_ptr<File>&) { return false; };
    setCapabilities(std::move(capabilities));
    loadState().setRequiresConnection(true);
    loadState().setQueue(streamLoadingQueue());
    // A search looks through the server's items.
    mediaSearch().setResultsMaker([] { return std::make_shared<StreamSearchResultsViewController>(); });
    if (auto server = InterfaceEngine::sharedInstance().currentInterface()) serverAddress_ = server->baseURL();
    listing().setSortOptions({
        SortOption::make(SortOption::ModeName, "Z-A", "A-Z"),
        SortOption::make(SortOption::ModeDate, "Date", "Date"),
        SortOption::make(SortOption::ModeSize, "Length", "Length"),
    });
}

StreamViewController::~StreamViewController() {
    if (cachedPath_) FileCacheManager::sharedInstance().clearFilesForPath(*cachedPath_);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- decisions ----

bool StreamViewController::playsWithoutConversion(const File& file, const ServerInterface* server, bool mp4Direct,
                                                  fnd::Reachability::Status network) {
    return file.supportsDirectStream() && server && server->supportsStreamingAndDownloadingWithOutConversion() &&
           mp4Direct && network == fnd::Reachability::Status::ReachableViaWiFi;
}

bool StreamViewController::directlyDownloadable(const File& file) {
    return listed(File::directlyDownloadableFileExtensions(), fnd::text::pathExtension(file.filename().value_or("")));
}

bool StreamViewController::offersDirectDownload(const File& file, const ServerInterface* server) {
    return !file.isDirectory() && server && server->supportsVideoOptions() &&
           server->supportsStreamingAndDownloadingWithOutConversion() && file.supportsDirectDownload() &&
           directlyDownloadable(file);
}

std::string StreamViewController::directDownloadLocalName(const File& file) {
    // The server names the file; only a plain extension of it reaches the local name, so the
    // download always lands directly in Caches.
    const std::string extension = fnd::text::pathExtension(file.filename().value_or(""));
    const bool plain = !extension.empty() && extension.size() <= 16 &&
                       std::all_of(extension.begin(), extension.end(),
                                   [](unsigned char c) { return std::isalnum(c) != 0; });
    return plain ? fnd::format("%@.%@", file.uniqueFileName(), extension) : file.uniqueFileName();
}

bool StreamViewController::fileIsDownloading(const File& file) {
    const std::string path = file.absolutePath();
    for (const auto& download : DownloadManager::sharedInstance().pendingDownloads())
        if (auto job = std::dynamic_pointer_cast<File>(download->object()); job && job->absolutePath() == path)
            return true;
    return false;
}

// ---- loading and what the screen shows ----

std::shared_ptr<fnd::DispatchQueue> StreamViewController::streamLoadingQueue() {
    static auto* queue = new std::shared_ptr<fnd::DispatchQueue>(fnd::DispatchQueue::serial(kStreamLoadingQueueLabel));
    return *queue;
}

void StreamViewController::loadData() {
    listing().clearTotalUnitText();
    auto folder = this->folder();
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    if (!folder || !server) return;
    bool complete = false;
    setFiles(server->filesForFolder(*folder, false, true, complete));
    listingFailed_ = !complete;
    const std::string path = folder->absolutePath();
    FileCacheManager::sharedInstance().loadFilesForPath(path);
    cachedPath_ = path;
}

void StreamViewController::populateFileData(const std::shared_ptr<File>& file) {
    if (file && !file->isDirectory()) FileCacheManager::sharedInstance().populateFileData(*file);
}

void StreamViewController::fileListWillUpdateFile(const std::shared_ptr<File>& file) {
    MediaViewController::fileListWillUpdateFile(file);
    populateFileData(file);
}

gfx::Image::Ptr StreamViewController::thumbnailForFile(const std::shared_ptr<File>& file) {
    return file ? file->image() : nullptr;
}

void StreamViewController::setEmptyItem(const EmptyItem& item) {
    MediaViewController::setEmptyItem(item);
    if (std::holds_alternative<std::monostate>(item)) return;
    setFiles({});
    if (auto media = mediaView()) media->setHeaderHidden(true, false);
}

MediaViewController::EmptyItem StreamViewController::getEmptyItem() {
    if (listingFailed_)
        return std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
            fnd::localized("ListingFailedTitle"), fnd::localized("ListingFailedMessage"),
            std::string("empty-image-no-videos.png"), std::nullopt));
    const bool root = folder() && folder()->filename().value_or("") == "/";
    auto message = EmptyMessageView::emptyMessageWithTitle(
        fnd::localized(root ? "NoSharedFoldersTitle" : "NoVideosTitle"),
        fnd::localized(root ? "NoSharedFoldersMessage" : "NoVideosMessage"), std::string("empty-image-no-videos.png"),
        std::nullopt);
    return std::static_pointer_cast<ui::View>(message);
}

void StreamViewController::refreshView() {
    MediaViewController::refreshView();
}

// ---- the multi-selection toolbar ----

void StreamViewController::createMultiActionToolbar() {
    if (!convertButton_) {
        convertButton_ = MediaToolbar::titledButton(
            *this, fnd::localized("ConvertTitle"), "actionConvert", [](MediaViewController& c) {
                if (auto* self = dynamic_cast<StreamViewController*>(&c)) self->actionConvert();
            });
        directDownloadButton_ = MediaToolbar::titledButton(
            *this, fnd::localized("VideoDownloadNoConvert"), "actionDirectDownload:", [](MediaViewController& c) {
                if (auto* self = dynamic_cast<StreamViewController*>(&c)) self->actionDirectDownload(nullptr);
            });
    }
    auto flexible = [] { return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace); };
    if (DeviceType::isiPadUI())
        setToolbarItems({convertButton_, directDownloadButton_}, true);
    else
        setToolbarItems({flexible(), convertButton_, flexible(), directDownloadButton_, flexible()}, true);
    updateMultiButtons();
}

void StreamViewController::updateMultiButtons() {
    if (!convertButton_) return;
    const auto& selected = selection().items();
    if (selected.empty()) {
        convertButton_->setEnabled(false);
        directDownloadButton_->setEnabled(false);
        return;
    }
    convertButton_->setEnabled(true);
    const bool all = std::all_of(selected.begin(), selected.end(),
                                 [](const std::shared_ptr<File>& f) { return f && directlyDownloadable(*f); });
    directDownloadButton_->setEnabled(all);
}

// ---- taps and the action sheet ----

std::vector<std::shared_ptr<HXActionSheetItem>>
StreamViewController::itemsForSecondaryAction(const std::shared_ptr<File>& file) {
    if (!file || file->isDirectory()) return {};
    auto self = sharedSelf<StreamViewController>();
    std::vector<std::shared_ptr<HXActionSheetItem>> items;
    items.push_back(HXActionSheetItem::actionWithTitle(
        fnd::localized("ConvertTitle"),
        fnd::TargetAction(self, "actionConvert:",
                          std::function<void(StreamViewController&, fnd::Object*)>(
                              [](StreamViewController& c, fnd::Object* sender) {
                                  c.actionConvert(sender ? sender->sharedSelf<fnd::Object>() : nullptr);
                              })),
        std::any(file), true));
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    if (offersDirectDownload(*file, server.get()))
        items.push_back(HXActionSheetItem::actionWithTitle(
            fnd::localized("VideoDownloadNoConvert"),
            fnd::TargetAction(self, "actionVideoDirectDownload:",
                              std::function<void(StreamViewController&, fnd::Object*)>(
                                  [](StreamViewController& c, fnd::Object* sender) {
                                      c.actionVideoDirectDownload(sender ? sender->sharedSelf<fnd::Object>() : nullptr);
                                  })),
            std::any(file), true));
    return items;
}

void StreamViewController::selectedItem(const std::shared_ptr<File>& file) {
    if (!file || !sortControls().orderViewHidden()) return;
    if (selection().active()) {
        if (!file->isDirectory()) multiSelectedFile(file);
        return;
    }
    if (file->isDirectory()) {
        showFolder(file);
        return;
    }
    file->setPlayWithoutConversion(false);
    auto account = streamCurrentAccount();
    const bool mp4Direct = account && account->streaming() && account->streaming()->mp4Direct();
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    const auto network = fnd::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
    if (playsWithoutConversion(*file, server.get(), mp4Direct, network)) file->setPlayWithoutConversion(true);
    if (auto d = delegate())
        if (d->mediaControllerPlayFile(file).value_or(false)) return;
    Relaymark::sharedInstance().registerEvent("action-streaming-play-file");
    handOver().showViewer(file);
}

void StreamViewController::showFolder(const std::shared_ptr<File>& folder) {
    if (!folder) return;
    auto screen = std::make_shared<StreamViewController>(folder);
    screen->setTitle(folder->name().value_or(""));
    screen->setDelegate(delegate());
    pushScreen(screen, folder->name().value_or(""));
}

void StreamViewController::pushScreen(const ui::ViewController::Ptr& screen, const std::string& title) {
    if (auto parent = parentViewController())
        if (auto host = parent->parentViewController()) host->navigationItem()->setTitle(title);
    auto nav = navigationController();
    if (auto platform = std::dynamic_pointer_cast<ui::NavigationController>(nav))
        platform->pushViewController(screen, true);
    else if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(nav))
        layered->pushViewController(screen, true);
}

// ---- converting ----

std::shared_ptr<File> StreamViewController::itemOf(const std::shared_ptr<fnd::Object>& sender) {
    if (auto file = std::dynamic_pointer_cast<File>(sender)) return file;
    auto entry = std::dynamic_pointer_cast<HXActionSheetItem>(sender);
    if (!entry) return nullptr;
    const std::any& info = entry->userInfo();
    if (const auto* file = std::any_cast<std::shared_ptr<File>>(&info)) return *file;
    if (const auto* object = std::any_cast<std::shared_ptr<fnd::Object>>(&info))
        return std::dynamic_pointer_cast<File>(*object);
    return nullptr;
}

void StreamViewController::actionConvert(const std::shared_ptr<fnd::Object>& sender) {
    Relaymark::sharedInstance().registerEvent("action-streaming-convert");
    if (auto file = itemOf(sender)) ConvertManager::sharedInstance().convertFile(file);
    showConvertConfirmation(1);
}

void StreamViewController::actionConvert() {
    const auto selected = selection().items();
    for (const auto& file : selected) ConvertManager::sharedInstance().convertFile(file);
    setTagging(false, true);
    showConvertConfirmation(static_cast<int>(selected.size()));
}

void StreamViewController::showConvertConfirmation(int) {
    ActivityMessage::currentMessage()->displayInfo("Queued", 1);
    if (DeviceType::isiPadUI())
        if (auto sheet = actionSheets().currentActionSheet()) {
            sheet->dismissAnimated(true);
            actionSheets().setCurrentActionSheet(nullptr);
        }
}

// ---- direct download ----

void StreamViewController::actionDirectDownload(const std::shared_ptr<fnd::Object>& sender) {
    Relaymark::sharedInstance().registerEvent("action-streaming-direct-download");
    actionVideoDirectDownloadPickFolder(sender);
}

void StreamViewController::actionVideoDirectDownload(const std::shared_ptr<fnd::Object>& sender) {
    actionVideoDirectDownloadPickFolder(sender);
}

void StreamViewController::actionVideoDirectDownloadPickFolder(const std::shared_ptr<fnd::Object>& sender) {
    directDownloadFile_ = std::dynamic_pointer_cast<HXActionSheetItem>(sender) ? itemOf(sender) : nullptr;
    if (directDownloadFile_ && fileIsDownloading(*directDownloadFile_)) {
        MessageAlert::showInfoMessage(fnd::localized("AlreadyQueuedMessage"));
        return;
    }
    std::string name;
    if (directDownloadFile_)
        name = directDownloadFile_->name().value_or("");
    else if (!selection().items().empty())
        name = selection().items().front()->name().value_or("");
    presentFolderPicker(name);
}

void StreamViewController::presentFolderPicker(const std::string& name) {
    auto picker = std::make_shared<FolderSelectionViewController>();
    pickerDelegate_ = std::make_shared<PickerDelegate>(weakSelf<StreamViewController>());
    picker->setDelegate(std::weak_ptr<FolderSelectionViewControllerDelegate>(pickerDelegate_));
    picker->setShowRootNode(false);
    picker->setHeaderTitle(fnd::format("Downloading %@", name));
    auto navigation = HXNavigationController::withRootViewController(picker);
    if (DeviceType::isiPadUI()) {
        if (auto sheet = actionSheets().currentActionSheet()) {
            sheet->dismissAnimated(true);
            actionSheets().setCurrentActionSheet(nullptr);
        }
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    }
    presentViewController(navigation, true);
}

bool StreamViewController::folderSelected(const std::shared_ptr<fnd::Object>&,
                                          const std::shared_ptr<File>& folder) {
    dismissViewControllerAnimated(true);
    auto destination = std::dynamic_pointer_cast<Folder>(folder);
    if (directDownloadFile_) {
        queueDownload(directDownloadFile_, destination);
    } else {
        for (const auto& file : selection().items()) queueDownload(file, destination);
    }
    if (DeviceType::isiPadUI())
        fnd::NotificationCenter::defaultCenter().post(kDisableEditModeNotification);
    else
        setTagging(false, true);
    return true;
}

bool StreamViewController::folderSelectionCancelled(const std::shared_ptr<fnd::Object>&) {
    dismissViewControllerAnimated(true);
    return true;
}

void StreamViewController::queueDownload(const std::shared_ptr<File>& file, const std::shared_ptr<Folder>& folder) {
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    if (!file || !folder || !server) return;
    const std::string localName = directDownloadLocalName(*file);
    auto job = std::make_shared<QNConvertFile>();
    job->setDestinationFolder(folder);
    job->setAbsolutePath(file->absolutePath());
    job->setName(file->name());
    job->setFilename(file->filename());
    job->setTotalBytes(file->totalBytes());
    job->setType(1);
    job->setDate(fnd::Date::now());
    job->setPopulated(false);
    job->setDownloadURL(server->directDownloadUrl(*file));
    job->setLocalPath(localName);
    job->setStatus(ConvertFile::StatusDownloading);
    job->setImage(file->image());
    auto download = std::make_shared<Download>();
    download->setURL(job->downloadURL().value_or(""));
    download->setDescription(file->name().value_or(""));
    download->setTargetFilePath(ApplicationCategories::cacheDirectory() + "/" + localName);
    download->setBytes(static_cast<std::int64_t>(file->totalBytes()));
    download->setObject(job);
    DownloadManager::sharedInstance().queueDownload(download);
}

void StreamViewController::actionVideoOptions(const std::shared_ptr<fnd::Object>& sender) {
    // The options screen is the settings room's: made for the item and let go, as nothing shows it.
    auto opener = ScreenOpener::shared();
    if (!opener) return;
    if (auto screen = opener->videoOptions(itemOf(sender))) screen->setTitle(fnd::localized("VideoOptionsTitle"));
}

// ---- the account's state ----

std::shared_ptr<QNMediaControllerState> StreamViewController::mediaControllerState() {
    auto account = streamCurrentAccount();
    auto state = account ? account->applicationState() : nullptr;
    return state ? state->mediaControllerStreaming() : nullptr;
}

void StreamViewController::addMediaToHistory(const std::shared_ptr<File>& file) {
    auto account = streamCurrentAccount();
    if (!account || account->historyDisabled() || !file) return;
    const auto& history = account->historyStreaming();
    if (!history) return;
    history->addToHistory(file);
    fnd::NotificationCenter::defaultCenter().post(kStreamHistoryChangedNotification);
}

void StreamViewController::saveUIState() {
    auto account = streamCurrentAccount();
    if (!account) return;
    account->setPreservationOffset(static_cast<float>(presentation().currentUIPosition()));
    account->setPreservationPath(folder() ? std::optional(folder()->absolutePath()) : std::nullopt);
    account->setPreservationViewType(2);
    QNSettings::sharedInstance().save();
}

// ---- life cycle ----

void StreamViewController::observeStreamNotifications() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<StreamViewController> weak = sharedSelf<StreamViewController>();
    auto reload = [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->reloadData();
    };
    center.addObserver(this, kRefreshStreamViewController, nullptr, reload);
    center.addObserver(this, kInterfaceEngineNotificationUpdatedFolder, nullptr, reload);
}

void StreamViewController::viewDidLoad() {
    if (!folder()) {
        auto root = std::make_shared<File>();
        root->setFilename("/");
        root->setName("Folders");
        root->setIsDirectory(true);
        setFolder(root);
    }
    if (title().empty()) setTitle(fnd::localized("Streaming"));
    MediaViewController::viewDidLoad();
    observeStreamNotifications();
}

void StreamViewController::interfaceEngineUpdatedStatus(const fnd::Notification&) {
    loadingViews().updateLoadingState();
    leaveFoldersOfAnotherServer();
}

namespace {

// The address of the server the engine talks to now ("" when none).
std::string currentServerAddress() {
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    return server ? server->baseURL() : std::string();
}

} // namespace

void StreamViewController::leaveFoldersOfAnotherServer() {
    const std::string current = currentServerAddress();
    if (current.empty()) return;
    auto stale = [&](const ui::ViewController::Ptr& screen) {
        auto folder = std::dynamic_pointer_cast<StreamViewController>(screen);
        return folder && folder->showsServerFolder() && !folder->serverAddress_.empty() &&
               folder->serverAddress_ != current;
    };
    auto leave = [&](const auto& navigation) {
        if (!navigation) return false;
        const auto screens = navigation->viewControllers();
        const auto first = std::find_if(screens.begin(), screens.end(), stale);
        if (first == screens.end() || first == screens.begin()) return first != screens.end();
        navigation->popToViewController(*std::prev(first), true);
        return true;
    };
    auto nav = navigationController();
    if (!leave(std::dynamic_pointer_cast<ui::NavigationController>(nav)))
        leave(std::dynamic_pointer_cast<LayeredNavigationController>(nav));
}

void StreamViewController::viewWillAppear(bool animated) {
    std::weak_ptr<StreamViewController> weak = sharedSelf<StreamViewController>();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this, kInterfaceEngineNotificationUpdatedStatus);
    center.addObserver(this, kInterfaceEngineNotificationUpdatedStatus, nullptr, [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->interfaceEngineUpdatedStatus(n);
    });
    TBRemoteImageProcessor::defaultProcessor().clearQueue();
    MediaViewController::viewWillAppear(animated);
    // Another server was chosen while the screen was covered (the settings are shown over it).
    if (showsServerFolder() && !serverAddress_.empty() && serverAddress_ != currentServerAddress())
        fnd::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->leaveFoldersOfAnotherServer();
        });
}

void StreamViewController::viewWillDisappear(bool animated) {
    fnd::NotificationCenter::defaultCenter().removeObserver(this, kInterfaceEngineNotificationUpdatedStatus);
    MediaViewController::viewWillDisappear(animated);
}
