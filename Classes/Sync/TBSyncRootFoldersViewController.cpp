#include "Classes/Sync/TBSyncRootFoldersViewController.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/QuotaFooterView.h"
#include "Classes/Browsing/TotalCountView.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Sync/TBSyncMediaViewController.h"
#include "Classes/Sync/TBSyncQuotaSpaceViewController.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutCustomView.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(TBSyncRootFoldersViewController, "TBSyncRootFoldersViewController", RootFoldersViewController, c) {
    c.factory();
    c.method("registrationStatusUpdated", &TBSyncRootFoldersViewController::registrationStatusUpdated);
}

namespace {

// The usage panel's size, in the sheet and in the popover.
constexpr gfx::Size kUsagePanelSize{320, 150};

} // namespace

TBSyncRootFoldersViewController::TBSyncRootFoldersViewController() {
    auto store = TBSyncMediaViewController::currentSyncStore();
    manager_ = store ? store->syncManager() : TBSyncManager::sharedPointer();
    setTitle("Shared");
    setFileSystemTypes(kFileSystemSync);
    // Adding and deleting once registered with the service; folders are not moved between shares.
    using Screen = TBSyncRootFoldersViewController;
    const auto registered = MediaViewCapabilities::ruleOf<Screen>([](const Screen& screen) {
        return screen.registrationStatus() == TBSyncManager::StatusRegistered;
    });
    auto capabilities = this->capabilities();
    capabilities.import = registered;
    capabilities.deleteFiles = registered;
    capabilities.moveFiles = false;
    setCapabilities(std::move(capabilities));
}

TBSyncRootFoldersViewController::~TBSyncRootFoldersViewController() = default;

std::int32_t TBSyncRootFoldersViewController::registrationStatus() const { return manager_->registrationStatus(); }

std::shared_ptr<FileStoreProtocol> TBSyncRootFoldersViewController::fileStore() const {
    return TBSyncMediaViewController::currentSyncStore();
}

std::optional<std::string> TBSyncRootFoldersViewController::titleForDeleteActionForFile(const std::shared_ptr<File>& file) {
    // Deleting a folder joined from another user only leaves its share.
    auto folder = std::dynamic_pointer_cast<Folder>(file);
    if (folder && !folder->isShareOwner()) return std::string("Unjoin");
    return RootFoldersViewController::titleForDeleteActionForFile(file);
}

void TBSyncRootFoldersViewController::loadData() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (fileSystem && registrationStatus() == TBSyncManager::StatusRegistered) {
        auto folders = fileSystem->tbsyncRootFolders();
        setFiles(FileList(folders.begin(), folders.end()));
    } else {
        setFiles({});
    }
    resetFolderDisplayDepths();
    if (auto content = presentation().selectedViewController()) content->scrollToHideTableHeaderForced();
}

MediaViewController::EmptyItem TBSyncRootFoldersViewController::getEmptyItem() {
    const auto registration = manager_->currentRegistration();
    std::optional<std::string> message;
    if (registration && !registration->message().empty()) message = registration->message();
    emptyMessageView_ = TBSyncEmptyMessageView::emptyMessageWithRegistrationStatus(
        registrationStatus(), message,
        std::static_pointer_cast<TBSyncEmptyMessageViewDelegate>(sharedSelf<TBSyncRootFoldersViewController>()));
    return std::static_pointer_cast<ui::View>(emptyMessageView_);
}

void TBSyncRootFoldersViewController::syncEmptyMessage(TBSyncEmptyMessageView& view, const std::string& email) {
    manager_->registerEmail(email);
    view.setRegistrationStatus(TBSyncManager::StatusAwaitingConfirmation);
}

void TBSyncRootFoldersViewController::registrationStatusUpdated() {
    const std::int32_t status = registrationStatus();
    if (emptyMessageView_) {
        // A refusal's own words come with the status that reports it.
        const auto registration = manager_->currentRegistration();
        if (registration && !registration->message().empty()) emptyMessageView_->setMessage(registration->message());
        emptyMessageView_->setRegistrationStatus(status);
    }
    if (status != TBSyncManager::StatusRegistered && listing().count() != 0) reloadData();
    refreshItemCount();
}

void TBSyncRootFoldersViewController::refreshItemCount() {
    if (auto content = presentation().selectedViewController()) content->refreshTotalCountView();
}

void TBSyncRootFoldersViewController::showFolder(const std::shared_ptr<Folder>& folder) {
    pushFolderScreen(*this, folder, fileSystemTypes());
}

void TBSyncRootFoldersViewController::pushFolderScreen(MediaViewController& from, const std::shared_ptr<Folder>& folder,
                                                       std::uint32_t types) {
    if (!folder) return;
    auto screen = std::make_shared<TBSyncMediaViewController>(folder);
    screen->setTitle(folder->title().value_or(""));
    screen->setFileSystemTypes(types);
    if (auto parent = from.parentViewController())
        if (auto host = parent->parentViewController()) host->navigationItem()->setTitle(folder->title().value_or(""));
    auto nav = from.navigationController();
    if (auto platform = std::dynamic_pointer_cast<ui::NavigationController>(nav))
        platform->pushViewController(screen, true);
    else if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(nav))
        layered->pushViewController(screen, true);
}

void TBSyncRootFoldersViewController::saveUIState() {
    const auto& security = QNSettings::sharedInstance().security();
    auto account = security ? security->currentAccount() : nullptr;
    if (!account) return;
    account->setPreservationOffset(0);
    auto shown = folder();
    account->setPreservationPath(shown ? std::optional<std::string>(shown->relativePath()) : std::nullopt);
    account->setPreservationViewType(kViewType);
    QNSettings::sharedInstance().save();
}

std::shared_ptr<FileStoreQuotaProtocol> TBSyncRootFoldersViewController::currentQuota() const {
    auto store = TBSyncMediaViewController::currentSyncStore();
    return store ? store->quota() : nullptr;
}

ui::View::Ptr TBSyncRootFoldersViewController::mediaContentFooterView() {
    return makeQuotaFooterView(currentQuota(), getTotalUnitStringText());
}

void TBSyncRootFoldersViewController::mediaContentRefreshFooterView(const ui::View::Ptr& view) {
    refreshQuotaFooterView(view, currentQuota(), getTotalUnitStringText());
}

void TBSyncRootFoldersViewController::totalCellSelected(const ui::View::Ptr& cell) { showUsagePanel(cell); }

ui::View::Ptr TBSyncRootFoldersViewController::makeQuotaFooterView(std::shared_ptr<FileStoreQuotaProtocol> quota,
                                                                   const std::string& count) {
    auto footer = QuotaFooterView::make({0, 0, 320, 180}, std::move(quota));
    auto countView = std::make_shared<TotalCountView>();
    countView->setTotalText(count);
    footer->setTotalCountView(countView);
    return footer;
}

void TBSyncRootFoldersViewController::refreshQuotaFooterView(const ui::View::Ptr& view,
                                                             std::shared_ptr<FileStoreQuotaProtocol> quota,
                                                             const std::string& count) {
    auto footer = std::dynamic_pointer_cast<QuotaFooterView>(view);
    if (!footer) return;
    if (footer->totalCountView()) footer->totalCountView()->setTotalText(count);
    footer->setQuota(std::move(quota));
    footer->refresh();
}

void TBSyncRootFoldersViewController::showUsagePanel(const ui::View::Ptr& cell) {
    Relaymark::sharedInstance().registerEvent("action-disk-space");
    auto usage = std::make_shared<TBSyncQuotaSpaceViewController>();
    usage->setContentSizeForViewInPopover(kUsagePanelSize);
    // The sheet sizes the view itself; growing with the sheet as it is laid out would double it.
    usage->view()->setAutoresizingMask(ui::ViewAutoresizingNone);
    usage->view()->setFrame({0, 0, kUsagePanelSize.width, kUsagePanelSize.height});
    auto layout = std::make_shared<HXActionSheetLayoutCustomView>(std::static_pointer_cast<ui::ViewController>(usage));
    auto sheet = HXActionSheet::make("Morwenth Usage", [](int) {},
                                     {HXActionSheetItem::actionWithTitle("Done", 1, std::function<void()>())}, layout);
    if (DeviceType::isiPadUI()) {
        auto base = appBaseViewController();
        auto container = base ? base->view() : nullptr;
        if (cell && container) {
            sheet->showFromRect(cell->convertRectToView(cell->bounds(), container.get()), container, true);
            return;
        }
    }
    sheet->showInView(nullptr);
}

void TBSyncRootFoldersViewController::viewDidLoad() {
    RootFoldersViewController::viewDidLoad();
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<TBSyncRootFoldersViewController> weak = sharedSelf<TBSyncRootFoldersViewController>();
    center.addObserver(this, kTBSyncRegistrationStatusUpdated, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->registrationStatusUpdated();
    });
    center.addObserver(this, QNFileSystem::kTBSyncRootFolderReloadedNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           if (auto self = weak.lock()) self->rootFoldersReloaded();
                       });
}

void TBSyncRootFoldersViewController::viewWillAppear(bool animated) {
    if (auto item = navigationItem()) item->setTitle("Shared");
    refreshItemCount();
    RootFoldersViewController::viewWillAppear(animated);
}

void TBSyncRootFoldersViewController::viewDidAppear(bool animated) {
    manager_->setApplicationIsFocused(true);
    RootFoldersViewController::viewDidAppear(animated);
}

void TBSyncRootFoldersViewController::viewDidDisappear(bool animated) {
    manager_->setApplicationIsFocused(false);
    RootFoldersViewController::viewDidDisappear(animated);
}
