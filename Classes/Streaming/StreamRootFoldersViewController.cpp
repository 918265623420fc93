#include "Classes/Streaming/StreamRootFoldersViewController.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/HistoryHeaderView.h"
#include "Classes/Browsing/HistoryHeaderViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/StreamingVideoFolder.h"
#include "Classes/Streaming/AuthViewController.h"
#include "Classes/Streaming/ConvertViewController.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>

FND_DEFINE_CLASS(StreamRootFoldersViewController, "StreamRootFoldersViewController", StreamViewController, c) {
    c.factory();
    c.method("setFolder:", [](StreamRootFoldersViewController& screen, std::shared_ptr<fnd::Object> folder) {
        screen.setFolder(std::dynamic_pointer_cast<File>(folder));
    });
}

namespace {

std::function<bool()>& needsAuthSource() {
    static std::function<bool()> source;
    return source;
}

std::shared_ptr<QNAccount> streamRootFoldersCurrentAccount() {
    const auto& security = QNSettings::sharedInstance().security();
    return security ? security->currentAccount() : nullptr;
}

std::optional<std::string> currentPin() {
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    return server ? server->authPin() : std::nullopt;
}

} // namespace

StreamRootFoldersViewController::StreamRootFoldersViewController() {
    configureRootList();
}
StreamRootFoldersViewController::StreamRootFoldersViewController(std::shared_ptr<File> folder)
    : StreamViewController(std::move(folder)) {
    configureRootList();
}

// Nothing to edit on the root list.
void StreamRootFoldersViewController::configureRootList() {
    auto capabilities = this->capabilities();
    capabilities.edit = MediaViewCapabilities::WithItems::Never;
    setCapabilities(std::move(capabilities));
    // The recently streamed strip starts folded into the content.
    presentation().setHeaderInitiallyCollapsed(true);
    // The PIN screen covers the list: no loading message shows over it, one asked for while it
    // is up included.
    loadingViews().setMessageHold([this] { return authController_ != nullptr; });
}
StreamRootFoldersViewController::~StreamRootFoldersViewController() = default;

void StreamRootFoldersViewController::setNeedsAuthSource(std::function<bool()> source) {
    needsAuthSource() = std::move(source);
}

bool StreamRootFoldersViewController::needsAuth() {
    if (const auto& source = needsAuthSource()) return source();
    return InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusUnauthorized;
}

// ---- the list ----

void StreamRootFoldersViewController::loadData() {
    StreamViewController::loadData();
    applyStreamingFolders();
}

void StreamRootFoldersViewController::sortData() {
    StreamViewController::sortData();
    applyStreamingFolders();
}

void StreamRootFoldersViewController::applyStreamingFolders() {
    if (DeviceType::isiPadUI()) return;
    auto list = listing().files();
    auto found = std::find_if(list.begin(), list.end(), [](const std::shared_ptr<File>& file) {
        auto folder = std::dynamic_pointer_cast<StreamingVideoFolder>(file);
        return folder && folder->folderType() == StreamingVideoFolder::FolderTypeConversionList;
    });
    if (found != list.end()) {
        if (listing().sortMode() == SortModeCustom) return;
        std::rotate(list.begin(), found, found + 1);
    } else {
        auto entry = std::make_shared<StreamingVideoFolder>();
        entry->setTitle(fnd::localized("ConversionTitle"));
        entry->setFolderType(StreamingVideoFolder::FolderTypeConversionList);
        list.insert(list.begin(), entry);
    }
    setFiles(std::move(list));
}

void StreamRootFoldersViewController::showFolder(const std::shared_ptr<File>& folder) {
    if (!folder) return;
    ui::ViewController::Ptr screen;
    auto special = std::dynamic_pointer_cast<StreamingVideoFolder>(folder);
    const std::string title = folder->title().value_or("");
    if (special && special->folderType() == StreamingVideoFolder::FolderTypeConversionList) {
        auto convert = std::make_shared<ConvertViewController>();
        convert->setDelegate(delegate());
        screen = convert;
    } else {
        auto stream = std::make_shared<StreamViewController>(folder);
        stream->setTitle(title);
        stream->setDelegate(delegate());
        screen = stream;
    }
    pushScreen(screen, title);
}

// ---- the PIN screen ----

void StreamRootFoldersViewController::interfaceEngineUpdatedStatus(const fnd::Notification& n) {
    loadingViews().updateLoadingState();
    // On the iPad the root stays in sight under the folders opened from it.
    leaveFoldersOfAnotherServer();
    const auto found = n.userInfo.find("status");
    const auto status = found != n.userInfo.end() ? static_cast<std::int32_t>(found->second.integerValue())
                                                  : InterfaceEngine::sharedInstance().status();
    if (status == InterfaceEngine::kInterfaceStatusUnauthorized)
        showAuthControllerWithPin(currentPin());
    else if (status == InterfaceEngine::kInterfaceStatusConnected)
        hideAuthController();
}

void StreamRootFoldersViewController::showAuthControllerWithPin(const std::optional<std::string>& pin) {
    setEmptyItem(EmptyItem{});
    loadingViews().setLoadingMessage(std::nullopt);
    if (authController_) {
        view()->bringSubviewToFront(authMaskView_);
        view()->bringSubviewToFront(authController_->view());
        return;
    }
    authController_ = std::make_shared<AuthViewController>(pin);
    authMaskView_ = std::make_shared<ui::View>(view()->bounds());
    authMaskView_->setBackgroundColor(gfx::Color::black());
    authMaskView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view()->addSubview(authMaskView_);
    auto pinView = authController_->view();
    placeAuthView();
    // Added as a plain view, the screen still hears that it appears: it follows new PINs meanwhile.
    authController_->viewWillAppear(false);
    view()->addSubview(pinView);
    authController_->viewDidAppear(false);
}

void StreamRootFoldersViewController::placeAuthView() {
    if (!authController_) return;
    const auto frame = view()->frame();
    const auto bounds = view()->bounds();
    if (DeviceType::isiPadUI()) {
        authController_->view()->setFrame({0, 0, frame.size.width, frame.size.height});
    } else {
        // Where the list's first row would be, under the bars and the segments: a gap would show
        // the black mask as a band.
        const auto media = mediaView();
        const double top = media ? media->headerInsetTop() : 0;
        authController_->view()->setFrame({0, top, bounds.size.width, bounds.size.height - top});
    }
    if (authMaskView_) authMaskView_->setFrame(bounds);
}

void StreamRootFoldersViewController::hideAuthController() {
    if (!authController_) return;
    authController_->viewWillDisappear(false);
    authController_->view()->removeFromSuperview();
    authController_->viewDidDisappear(false);
    authController_.reset();
    if (authMaskView_) authMaskView_->removeFromSuperview();
    authMaskView_.reset();
    loadingViews().updateLoadingState();
}

void StreamRootFoldersViewController::setIsLoading(bool loading, const std::optional<std::string>& message) {
    // The PIN screen covers the list: no loading message shows over it.
    if (authController_) return;
    StreamViewController::setIsLoading(loading, message);
}

// ---- the recently streamed strip ----

void StreamRootFoldersViewController::setupHistoryHeaderViewController() {
    auto account = streamRootFoldersCurrentAccount();
    auto history = account ? account->historyStreaming() : nullptr;
    if (!history) return;
    historyHeaderViewController_ = std::make_shared<HistoryHeaderViewController>(history);
    historyHeaderViewController_->setDelegate(weakSelf<StreamRootFoldersViewController>());
    auto media = mediaView();
    auto strip = historyHeaderViewController_->view();
    media->addSubview(strip);
    media->setHeaderView(strip);
    historyHeaderViewController_->historyHeaderView()->sizeToFit();
    media->setHideHeaderOnScroll(true);
    if (!historyHeaderViewController_->shouldBeVisible()) media->setHeaderHidden(true, false);
}

void StreamRootFoldersViewController::history(HistoryHeaderViewController& strip, const std::shared_ptr<File>& file) {
    if (!file || !file->isVideo()) return;
    FileList playlist = strip.files();
    std::reverse(playlist.begin(), playlist.end());
    showViewer(file, playlist, strip.collectionViewController());
    StreamViewController::addMediaToHistory(file);
    strip.setNeedsReload();
}

void StreamRootFoldersViewController::historyChanged() {
    auto strip = historyHeaderViewController_;
    if (!strip) return;
    strip->setNeedsReload();
    if (!isViewLoaded() || !view()->window()) return; // at the next appearance
    strip->viewWillAppear(false);
    if (auto media = mediaView(); media && !loadingViews().messageView())
        media->setHeaderHidden(!strip->shouldBeVisible(), false);
    presentation().updateContentInset(false);
}

void StreamRootFoldersViewController::historyDidClear(HistoryHeaderViewController&) {
    if (auto media = mediaView()) media->setHeaderHidden(true, true);
    presentation().updateContentInset(true);
}

void StreamRootFoldersViewController::photoModalDidShow(QNPhotoModalViewController& modal) {
    StreamViewController::photoModalDidShow(modal);
    if (historyHeaderViewController_) historyHeaderViewController_->refreshView(false);
}

void StreamRootFoldersViewController::createiPhoneToolbar() {
    StreamViewController::createiPhoneToolbar();
    toolbar().showAccountButton(*this);
}

// ---- life cycle ----

void StreamRootFoldersViewController::viewDidLoad() {
    setupHistoryHeaderViewController();
    StreamViewController::viewDidLoad();
    // A listing made while the new session was still settling may have come back empty: the
    // engine's own first listing of the root (and any change of it) lists again.
    std::weak_ptr<StreamRootFoldersViewController> weak = sharedSelf<StreamRootFoldersViewController>();
    fnd::NotificationCenter::defaultCenter().addObserver(this, kInterfaceEngineNotificationLoadedRootFolder, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock()) self->reloadData();
                                                         });
    fnd::NotificationCenter::defaultCenter().addObserver(this, kStreamHistoryChangedNotification, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock()) self->historyChanged();
                                                         });
}

void StreamRootFoldersViewController::viewWillAppear(bool animated) {
    StreamViewController::viewWillAppear(animated);
    toolbar().showAccountButton(*this);
    if (auto item = navigationItem()) item->setTitle(fnd::localized("Streaming"));
    if (presentation().viewHasAppeared() && historyHeaderViewController_) {
        if (auto media = mediaView()) media->setHeaderHidden(!historyHeaderViewController_->shouldBeVisible(), false);
        presentation().updateContentInset(false);
    }
    if (historyHeaderViewController_) historyHeaderViewController_->viewWillAppear(animated);
    if (needsAuth())
        showAuthControllerWithPin(currentPin());
    else
        hideAuthController();
    if (loadingViews().messageView())
        if (auto media = mediaView()) media->setHeaderHidden(true, false);
}

void StreamRootFoldersViewController::viewDidAppear(bool animated) {
    if (historyHeaderViewController_) historyHeaderViewController_->viewDidAppear(animated);
    StreamViewController::viewDidAppear(animated);
    // The segmented container hands itself over as the screen shows: its bar takes the title now.
    if (auto item = navigationItem()) item->setTitle(fnd::localized("Streaming"));
    if (authController_) setEmptyItem(EmptyItem{});
}

void StreamRootFoldersViewController::viewWillLayoutSubviews() {
    StreamViewController::viewWillLayoutSubviews();
    placeAuthView();
}
