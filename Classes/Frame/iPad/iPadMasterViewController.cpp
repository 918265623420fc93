#include "Classes/Frame/iPad/iPadMasterViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>

FND_DEFINE_CLASS(iPadMasterViewController, "iPadMasterViewController", ui::ViewController, c) { c.factory(); }

namespace {

std::shared_ptr<QNAccount> iPadMasterCurrentAccount() {
    auto& settings = QNSettings::sharedInstance();
    return settings.security() ? settings.security()->currentAccount() : nullptr;
}

bool remoteSyncDisabled() {
    const auto properties = Relaymark::sharedInstance().applicationProperties();
    const auto found = properties.find("morwenthDisabled2");
    return found != properties.end() && found->second.boolValue();
}

std::string folderTitle(const std::shared_ptr<Folder>& folder) {
    if (!folder) return {};
    return folder->displayName().value_or(folder->name().value_or(""));
}

template <class List> std::optional<std::shared_ptr<typename List::value_type::element_type>> at(const List& list,
                                                                                                 std::uint32_t i) {
    if (i >= list.size()) return std::nullopt;
    return list[i];
}

} // namespace

iPadMasterViewController::iPadMasterViewController()
    : localList_(std::make_shared<SideBarFoldersViewController>()),
      cloudList_(std::make_shared<SideBarFoldersViewController>()),
      streamingList_(std::make_shared<SideBarFoldersViewController>()),
      syncList_(std::make_shared<SideBarFoldersViewController>()) {
    const std::pair<std::shared_ptr<SideBarFoldersViewController>, int> lists[] = {
        {localList_, LocalTag}, {cloudList_, CloudTag}, {streamingList_, StreamingTag}, {syncList_, SyncTag}};
    for (const auto& [list, tag] : lists)
        list->view()->setTag(tag);
}

iPadMasterViewController::~iPadMasterViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<iPadMasterView> iPadMasterViewController::masterView() {
    return std::dynamic_pointer_cast<iPadMasterView>(view());
}

void iPadMasterViewController::loadView() {
    // The lists answer the controller from here on; it is owned by now.
    auto self = sharedSelf<iPadMasterViewController>();
    for (const auto& list : {localList_, cloudList_, streamingList_, syncList_})
        list->setFolderDelegate(std::static_pointer_cast<SideBarFolderViewControllerDelegate>(self));
    initSideBarViews();
    setView(std::make_shared<iPadMasterView>(sideBarViews_));
    observe();
}

void iPadMasterViewController::observe() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    // Some of these come from the iCloud, sync and download threads: the handlers run on the main
    // thread, after the poster has moved on.
    auto onMain = [this](std::function<void(const fnd::Notification&)> handler) {
        std::weak_ptr<iPadMasterViewController> weak = sharedSelf<iPadMasterViewController>();
        return [weak, handler](const fnd::Notification& n) {
            if (fnd::RunLoop::isMainThread()) {
                if (weak.lock()) handler(n);
                return;
            }
            fnd::DispatchQueue::main()->async([weak, handler, n] {
                if (weak.lock()) handler(n);
            });
        };
    };
    center.addObserver(this, kInterfaceEngineNotificationUpdatedStatus, nullptr,
                       onMain([this](const fnd::Notification& n) {
                           auto found = n.userInfo.find("status");
                           const auto status = found != n.userInfo.end()
                                                   ? std::int32_t(found->second.integerValue())
                                                   : InterfaceEngine::sharedInstance().status();
                           interfaceEngineUpdatedStatus(status, InterfaceEngine::sharedInstance().rootFolder());
                       }));
    // The engine names the folder it read by its path; the server's root is the engine's own.
    for (const char* name : {kInterfaceEngineNotificationLoadedRootFolder, kInterfaceEngineNotificationUpdatedFolder})
        center.addObserver(this, name, nullptr, onMain([this](const fnd::Notification& n) {
                               auto found = n.userInfo.find("updatedFile");
                               if (found == n.userInfo.end() || found->second.stringValue() != "/") return;
                               interfaceEngineUpdatedFolder(InterfaceEngine::sharedInstance().rootFolder());
                           }));
    for (const char* name : {kConvertManagerUpdated, kDownloadManagerUpdatedNotification})
        center.addObserver(this, name, nullptr, onMain([this](const fnd::Notification&) { refreshFolders(); }));
    for (const char* name : {"kSideBarFoldersReloadNotification", QNFileSystem::kRootFolderReloadedNotification,
                             QNFileSystem::kCloudRootFolderReloadedNotification,
                             QNFileSystem::kLocalRootFolderReloadedNotification,
                             QNFileSystem::kTBSyncRootFolderReloadedNotification, kTBSyncRegistrationStatusUpdated})
        center.addObserver(this, name, nullptr, onMain([this](const fnd::Notification&) { rootFoldersReloaded(); }));
    for (const char* name : {CloudFileStore::kCloudFileDownloadStarted, CloudFileStore::kCloudFileDownloadFinished})
        center.addObserver(this, name, nullptr, onMain([this](const fnd::Notification&) { refreshFolders(); }));
    for (const char* name : {QNSettingsSecurity::kQNSettingsAccountAdded, QNSettingsSecurity::kQNSettingsAccountRemoved,
                             QNSettings::kQNSettingsAccountUpdated})
        center.addObserver(this, name, nullptr,
                           onMain([this](const fnd::Notification&) { updateSettingsButtonAccountVisibility(); }));
    for (const char* name : {QNSettings::kQNSettingsAccountUpdatedStreamingSetting, QNSettings::kiCloudToggledNotification,
                             QNSettings::kQNSettingsAccountUpdatediCloudSetting,
                             QNSettings::kQNSettingsAccountUpdatedMorwenthSetting})
        center.addObserver(this, name, nullptr, onMain([this](const fnd::Notification&) { updateSideBar(); }));
}

// Building ------------------------------------------------------------------------------------------

void iPadMasterViewController::initSideBarViews() {
    auto self = sharedSelf<iPadMasterViewController>();
    auto header = [&self](const std::string& title, void (iPadMasterViewController::*action)(), const char* selector) {
        auto button = std::make_shared<SideBarButton>();
        button->setTitle(title);
        button->addTarget(fnd::TargetAction(self, selector, action), ui::ControlEventTouchUpInside);
        return button;
    };
    localLibraryButton_ = header(QNSettings::sharedInstance().localLibraryName(),
                                 &iPadMasterViewController::actionSelectedLocalLibraryRoot, "actionSelectedLocalLibraryRoot");
    cloudLibraryButton_ = header(fnd::localized("iCloud"), &iPadMasterViewController::actionSelectedCloudLibraryRoot,
                                 "actionSelectedCloudLibraryRoot");
    streamingButton_ = header(fnd::localized("Streaming"), &iPadMasterViewController::actionSelectedStreamingRoot,
                              "actionSelectedStreamingRoot");
    tbsyncLibraryButton_ = header(fnd::localized("Shared"), &iPadMasterViewController::actionSelectedTBSyncLibraryRoot,
                                  "actionSelectedTBSyncLibraryRoot");
    settingsButton_ = std::make_shared<SidebarSettingsView>(gfx::Rect(0, 0, 500, SidebarSettingsView::kHeight));
    settingsButton_->setTag(iPadMasterView::kFooterTag);
    settingsButton_->setShowSettings(!isDecoy());
    settingsButton_->settingsButton()->addTarget(
        fnd::TargetAction(self, "actionSelectedSettings:", &iPadMasterViewController::actionSelectedSettings),
        ui::ControlEventTouchUpInside);
    settingsButton_->accountButton()->addTarget(
        fnd::TargetAction(self, "actionSelectedAccount:", &iPadMasterViewController::actionSelectedAccount),
        ui::ControlEventTouchUpInside);
    updateSettingsButtonAccountVisibility();
    reloadSideBarViews();
}

void iPadMasterViewController::reloadSideBarViews() {
    FND_LOG_DEBUG("sidebar", "reloadSideBarViews");
    auto spacer = std::make_shared<SideBarButton>();
    spacer->setHeightInSideBar(int(kSpacerHeight));
    spacer->setUserInteractionEnabled(false);
    localLibraryButton_->setTitle(QNSettings::sharedInstance().localLibraryName());
    auto account = iPadMasterCurrentAccount();
    std::vector<ui::View::Ptr> views{spacer, localLibraryButton_, localList_->view(), spacer};
    if (QNSettings::sharedInstance().iCloudEnabled() && account && !account->iCloudDisabled()) {
        views.push_back(cloudLibraryButton_);
        views.push_back(cloudList_->view());
        views.push_back(spacer);
    }
    if (account && account->streamingEnabled()) {
        views.push_back(streamingButton_);
        views.push_back(streamingList_->view());
    }
    if (!remoteSyncDisabled() && !(account && account->morwenthDisabled())) {
        views.push_back(spacer);
        views.push_back(tbsyncLibraryButton_);
        views.push_back(syncList_->view());
    }
    views.push_back(settingsButton_);
    sideBarViews_ = std::move(views);
}

void iPadMasterViewController::updateSideBar() {
    reloadSideBarViews();
    if (auto v = masterView()) {
        v->setViews(sideBarViews_);
        v->setNeedsLayout();
        v->layoutIfNeeded();
    }
}

void iPadMasterViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto v = masterView()) {
        v->layoutIfNeeded();
        v->setViews(sideBarViews_);
    }
    if (streamingConnected() && !rootPellomarFolder_) rootPellomarFolder_ = InterfaceEngine::sharedInstance().rootFolder();
    ui::ViewController::viewDidLoad();
}

void iPadMasterViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    settingsButton_->updateAccountImage();
    rootFoldersReloaded();
}

void iPadMasterViewController::viewDidUnload() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    sideBarViews_.clear();
    ui::ViewController::viewDidUnload();
}

void iPadMasterViewController::updateSettingsButtonAccountVisibility() {
    auto& settings = QNSettings::sharedInstance();
    settingsButton_->setShowAccount(settings.security() && settings.security()->requiresKeypad());
}

// Reloading -----------------------------------------------------------------------------------------

void iPadMasterViewController::rootFoldersReloaded() {
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem()) {
        localRootFolders_ = fileSystem->localRootFolders();
        cloudRootFolders_ = fileSystem->cloudRootFolders();
        tbsyncRootFolders_ = fileSystem->tbsyncRootFolders();
    } else {
        localRootFolders_.clear();
        cloudRootFolders_.clear();
        tbsyncRootFolders_.clear();
    }
    refreshFolders();
}

void iPadMasterViewController::refreshFolders() {
    if (!fnd::RunLoop::isMainThread()) FND_LOG_WARNING("sidebar", "refreshFolders NOT MAIN THREAD");
    for (const auto& list : {localList_, cloudList_, streamingList_, syncList_})
        list->tableView()->reloadData();
    if (isViewLoaded()) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    if (auto d = delegate()) d->updateSideBarArrow();
}

void iPadMasterViewController::cloudDownloadRefresh() {
    std::weak_ptr<iPadMasterViewController> weak = sharedSelf<iPadMasterViewController>();
    fnd::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->refreshFolders();
    });
}

void iPadMasterViewController::interfaceEngineUpdatedStatus(std::int32_t status, const std::shared_ptr<File>& rootFolder) {
    if (status == InterfaceEngine::kInterfaceStatusConnected) {
        if (rootFolder) rootPellomarFolder_ = rootFolder;
    } else if (status == InterfaceEngine::kInterfaceStatusNotConnected) {
        FND_LOG_DEBUG("sidebar", "***** Searching !!");
        rootPellomarFolder_ = nullptr;
    } else {
        return;
    }
    refreshFolders();
}

void iPadMasterViewController::interfaceEngineUpdatedFolder(const std::shared_ptr<File>& updated) {
    if (!updated || updated->filename().value_or("") != "/") return;
    FND_LOG_DEBUG("sidebar", "interfaceEngineUpdatedFolder");
    rootPellomarFolder_ = updated;
    refreshFolders();
}

// State of the account and its services -----------------------------------------------------------

bool iPadMasterViewController::isDecoy() const {
    auto account = iPadMasterCurrentAccount();
    return account && account->isMirandel();
}

bool iPadMasterViewController::streamingConnected() const {
    return InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected;
}

bool iPadMasterViewController::syncRegistered() const {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto store = fileSystem ? fileSystem->syncFileStore() : nullptr;
    return store && store->isRegistered();
}

bool iPadMasterViewController::syncing() const {
    const auto status = TBSyncManager::sharedInstance().registrationStatus();
    return status == 2 || status == 7;
}

std::vector<std::shared_ptr<File>> iPadMasterViewController::streamingItems() const {
    if (!rootPellomarFolder_) return {};
    auto items = rootPellomarFolder_->subItems();
    return items ? *items : std::vector<std::shared_ptr<File>>{};
}

// The lists' rows ---------------------------------------------------------------------------------

std::uint32_t iPadMasterViewController::numberOfRowsForSideBarFolder(SideBarFoldersViewController& list) {
    if (&list == localList_.get()) return std::uint32_t(localRootFolders_.size());
    if (&list == cloudList_.get()) return std::uint32_t(cloudRootFolders_.size());
    if (&list == streamingList_.get()) {
        if (isDecoy()) return 0;
        if (!streamingConnected()) return 1;
        return 1 + std::uint32_t(streamingItems().size());
    }
    if (&list == syncList_.get()) return syncRegistered() ? std::uint32_t(tbsyncRootFolders_.size()) : 1;
    return 0;
}

std::optional<std::string> iPadMasterViewController::titleForIndex(std::uint32_t row, SideBarFoldersViewController& list) {
    if (&list == localList_.get()) {
        if (auto f = at(localRootFolders_, row)) return folderTitle(*f);
    } else if (&list == cloudList_.get()) {
        if (auto f = at(cloudRootFolders_, row)) return folderTitle(*f);
    } else if (&list == streamingList_.get()) {
        if (isDecoy()) return std::nullopt;
        if (!streamingConnected()) return fnd::localized("Get Connected");
        if (row == 0) return fnd::localized("Conversion");
        const auto items = streamingItems();
        if (row - 1 < items.size() && items[row - 1]) return items[row - 1]->name();
    } else if (&list == syncList_.get()) {
        if (syncing()) return fnd::localized("Syncing");
        if (!syncRegistered()) return fnd::localized("Get Connected");
        if (auto f = at(tbsyncRootFolders_, row)) return folderTitle(*f);
    }
    return std::nullopt;
}

std::int32_t iPadMasterViewController::folderStatusForIndex(std::uint32_t row, SideBarFoldersViewController& list) {
    if (&list == cloudList_.get()) {
        auto folder = at(cloudRootFolders_, row);
        if (!folder || !*folder || !(*folder)->fileStore()) return StatusNone;
        return (*folder)->fileStore()->folderIsIncomplete((*folder)->relativePath()) ? StatusCloudBusy : StatusNone;
    }
    if (&list == localList_.get()) {
        const auto& pending = DownloadManager::sharedInstance().pendingDownloads();
        auto folder = at(localRootFolders_, row);
        if (pending.empty() || !folder || !*folder) return StatusNone;
        const std::string root = (*folder)->path();
        const auto rootComponents = fnd::text::pathComponents(root);
        for (const auto& download : pending) {
            auto job = download ? std::dynamic_pointer_cast<QNConvertFile>(download->userInfo()) : nullptr;
            if (!job || !job->destinationFolder()) continue;
            // A conversion into the root folder or anywhere beneath it.
            const auto components = fnd::text::pathComponents(job->destinationFolder()->path());
            if (components.size() >= rootComponents.size() &&
                std::equal(rootComponents.begin(), rootComponents.end(), components.begin()))
                return StatusConversionBusy;
        }
        return StatusNone;
    }
    if (isDecoy()) return StatusNone;
    if (&list == streamingList_.get() && row == 0 && ConvertManager::sharedInstance().pendingCount() >= 1)
        return StatusConversionBusy;
    return StatusNone;
}

void iPadMasterViewController::selectedIndex(std::uint32_t row, SideBarFoldersViewController& list) {
    auto d = delegate();
    if (!d) return;
    if (&list == localList_.get()) {
        if (auto f = at(localRootFolders_, row)) d->masterViewSelectedLocalTitle(*f);
    } else if (&list == cloudList_.get()) {
        if (auto f = at(cloudRootFolders_, row)) d->masterViewSelectedCloudTitle(*f);
    } else if (&list == syncList_.get()) {
        if (!syncRegistered())
            d->masterViewSelectedTBSyncGetConnected();
        else if (auto f = at(tbsyncRootFolders_, row))
            d->masterViewSelectedTBSyncTitle(*f);
    } else if (&list == streamingList_.get()) {
        if (isDecoy()) return;
        if (!streamingConnected()) {
            d->masterViewSelectedStreamingGetConnected();
        } else if (row == 0) {
            d->masterViewSelectedStreamingTitle(std::string(kConversionToken));
        } else {
            const auto items = streamingItems();
            if (row - 1 < items.size()) d->masterViewSelectedStreamingFolder(items[row - 1]);
        }
    }
}

void iPadMasterViewController::actionSelectedLocalLibraryRoot() {
    if (auto d = delegate()) d->masterViewSelectedLocalTitle(nullptr);
}
void iPadMasterViewController::actionSelectedCloudLibraryRoot() {
    if (auto d = delegate()) d->masterViewSelectedCloudTitle(nullptr);
}
void iPadMasterViewController::actionSelectedStreamingRoot() {
    if (auto d = delegate()) d->masterViewSelectedStreamingTitle(std::nullopt);
}
void iPadMasterViewController::actionSelectedTBSyncLibraryRoot() {
    if (auto d = delegate()) d->masterViewSelectedTBSyncTitle(nullptr);
}
void iPadMasterViewController::actionSelectedSettings(fnd::Object* sender) {
    auto view = sender ? std::dynamic_pointer_cast<ui::View>(sender->sharedSelf()) : nullptr;
    if (auto d = delegate()) d->masterViewSelectedSettings(view);
}
void iPadMasterViewController::actionSelectedAccount(fnd::Object* sender) {
    auto view = sender ? std::dynamic_pointer_cast<ui::View>(sender->sharedSelf()) : nullptr;
    if (auto d = delegate()) d->masterViewSelectedAccount(view);
}

// Row positions -------------------------------------------------------------------------------------

double iPadMasterViewController::middleOf(const std::shared_ptr<SideBarButton>& button) {
    if (!button) return 0;
    const gfx::Rect f = button->frame();
    return f.y() + f.height() / 2;
}

void iPadMasterViewController::rememberRootFolder(const std::shared_ptr<SideBarFoldersViewController>& list,
                                                  const FolderList& folders, const std::string& name) {
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (folders[i] && folders[i]->name().value_or("") == name) {
            list->setLastSelectedYPosition(list->middleOfRow(int(i)));
            return;
        }
}

void iPadMasterViewController::setYPositionForLocalLibraryRootFolder(const std::string& name) {
    rememberRootFolder(localList_, localRootFolders_, name);
}

void iPadMasterViewController::setYPositionForTBSyncRootFolder(const std::string& name) {
    rememberRootFolder(syncList_, tbsyncRootFolders_, name);
}

void iPadMasterViewController::setYPositionForCloudLibraryRootFolder(const std::optional<std::string>& name) {
    if (!name) {
        cloudList_->setLastSelectedYPosition(0);
        return;
    }
    rememberRootFolder(cloudList_, cloudRootFolders_, *name);
}

double iPadMasterViewController::storedPosition(const std::shared_ptr<SideBarFoldersViewController>& list, bool reset) {
    const double stored = list->lastSelectedYPosition();
    if (stored <= 0) return 0;
    if (reset) list->setLastSelectedYPosition(0);
    return list->view()->frame().y() + stored;
}

double iPadMasterViewController::yPositionForCurrentLocalLibraryFolder(const std::string& relativePath) {
    const auto components = fnd::text::pathComponents(relativePath);
    if (components.size() > 1) setYPositionForLocalLibraryRootFolder(components[1]);
    return storedPosition(localList_, true);
}

double iPadMasterViewController::yPositionForCurrentTBSyncLibraryFolder(const std::string& relativePath) {
    const auto components = fnd::text::pathComponents(relativePath);
    if (components.size() > 1) setYPositionForTBSyncRootFolder(components[1]);
    return storedPosition(syncList_, true);
}

double iPadMasterViewController::yPositionForCurrentCloudLibraryFolder(const std::string& relativePath) {
    const auto components = fnd::text::pathComponents(relativePath);
    if (components.size() > 1) setYPositionForCloudLibraryRootFolder(components[1]);
    return storedPosition(cloudList_, true);
}

void iPadMasterViewController::setYPositionForStreamingRootFolder(const std::optional<std::string>& name) {
    const auto items = streamingItems();
    const int rows = streamingList_->tableView()->numberOfRowsInSection(0);
    if (name)
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k] && items[k]->name() == name) {
                if (int(k) < rows) {
                    streamingList_->setLastSelectedYPosition(streamingList_->middleOfRow(int(k) + 1));
                    return;
                }
                break;
            }
    if (name && *name == kPellomarGetConnectedPath)
        streamingList_->setLastSelectedYPosition(streamingList_->middleOfRow(0));
    else
        streamingList_->setLastSelectedYPosition(-streamingButton_->frame().height() / 2);
}

void iPadMasterViewController::setYPositionForStreamingConversionFolder() {
    streamingList_->setLastSelectedYPosition(streamingList_->middleOfRow(0));
}

double iPadMasterViewController::yPositionForStreamingFolder(const std::optional<std::string>& absolutePath) {
    if (absolutePath) {
        const auto components = fnd::text::pathComponents(*absolutePath);
        if (components.size() > 1) setYPositionForStreamingRootFolder(components[1]);
    }
    return streamingList_->view()->frame().y() + streamingList_->lastSelectedYPosition();
}

double iPadMasterViewController::yPositionForStreamingConversionFolder() {
    auto table = streamingList_->tableView();
    const gfx::Rect row = table->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    return streamingList_->view()->frame().y() + row.y() + row.height() / 2;
}
