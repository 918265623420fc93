// The browsing screen's view, its appearance and disappearance, its observers, what it does when
// the account locks, and its place in the containers that can host it.

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaPlayerLaunch.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/ImportNotifications.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverContainerView.h"
#include "External/libraries/UIKit/UI Categories/UINavigationBar+Style.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>

namespace {
// The empty item starts this far below the top of the iPhone screen (under the bars), further in a
// segmented container (its header), and ends above the toolbar.
constexpr double kEmptyItemTop = 65;
constexpr double kSegmentedHeaderAllowance = 40;
constexpr double kToolbarHeight = 44;

// The account is about to lock: modal screens over `screen` close at once and every action sheet
// closes.
void closeForLock(MediaViewController& screen) {
    if (const auto& modal = screen.handOver().photoModal(); modal && modal->presentedViewController())
        modal->dismissViewControllerAnimated(false);
    if (screen.presentedViewController()) screen.dismissViewControllerAnimated(false);
    if (auto nav = screen.navigationController(); nav && nav->presentedViewController())
        nav->dismissViewControllerAnimated(false);
    if (auto base = std::dynamic_pointer_cast<QNBaseViewController>(MediaViewController::appBaseViewController()))
        base->dismissTransparentModalViewController();
    fnd::NotificationCenter::defaultCenter().post(kHXActionSheetDismissNotification);
}
} // namespace

// ---- view ----

void MediaViewController::loadView() {
    mediaView_ = std::make_shared<MediaView>();
    mediaView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight |
                                    ui::ViewAutoresizingFlexibleTopMargin);
    mediaView_->setAutoresizesSubviews(true);
    setView(mediaView_);
    setWantsFullScreenLayout(true);
    sortControls_.setOrderViewHidden(true);
    // Made here rather than at construction: whether the screen searches is its subclass's answer.
    search_.makeDisplayController();
}

std::shared_ptr<MediaView> MediaViewController::mediaView() {
    view();
    return mediaView_;
}

void MediaViewController::viewDidLoad() {
    if (!toolbar_.viewStyleButton()) {
        if (!DeviceType::isiPadUI()) toolbar_.makeToolbarButtons(*this);
        toolbar_.makeSelectionButtons(*this);
    }
    observeNotifications();
    ui::ViewController::viewDidLoad();

    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    const auto nav = navigationController();
    const auto toolbar = toolbarOf(nav);
    if (DeviceType::isiPadUI()) {
        view()->setBackgroundColor(gfx::Color::clear());
        view()->setOpaque(false);
        setToolbarHiddenOf(nav, true);
        auto image = theme && theme->hasConstant("ToolbarBackgroundImage") ? theme->imageForConstant("ToolbarBackgroundImage")
                                                                           : nullptr;
        if (toolbar && image && DeviceType::is5OrHigher())
            toolbar->setBackgroundImage(image->resizable({0, 50, 0, 5}), ui::ToolbarPosition::Bottom,
                                        ui::BarMetrics::Default);
    } else {
        if (theme && toolbar) theme->applyStyleToToolbar(*toolbar);
        setToolbarHiddenOf(nav, false);
        if (auto shown = toolbarOf(nav)) {
            setShadowOffset(*shown, {0, -2});
            applyShadow(*shown);
        }
    }
    if (theme) {
        if (auto color = theme->colorForConstant("MediaViewBackgroundColor")) {
            view()->setBackgroundColor(color);
            if (nav) nav->view()->setBackgroundColor(color);
        }
    }
}

void MediaViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (loadState_.reloadDataOnAppear()) {
        loadState_.setNeedsReload(true);
        loadState_.setReloadDataOnAppear(false);
    }
    if (!presentation_.inPopOver() && !presentation_.viewHasAppeared()) {
        const auto& theme = HXThemeManager::defaultManager().currentTheme();
        if (auto bar = navigationBarOf(navigationController()); theme && bar) {
            theme->applyStyleToNavigationBar(*bar);
            setShadowOffset(*bar, {0, 2});
            applyShadow(*bar);
        }
    }
    if (isEditing()) setEditing(false, false);
    sortControls_.setOrderViewHidden(true);
    presentation_.restoreViewOptions();
    const int style = presentation_.viewStyle();
    if ((presentation_.listViewController() && style == ViewStyleGrid) ||
        (presentation_.collectionViewController() && style == ViewStyleList))
        presentation_.refresh(false);
    if (loadState_.loadedData()) showHideiPhoneMultiSelectButton(false);
    if (loadState_.requiresConnection() &&
        (!loadState_.hadConnectionLastCheck() ||
         InterfaceEngine::sharedInstance().status() != InterfaceEngine::kInterfaceStatusConnected))
        loadingViews_.updateLoadingState();
    else if (!loadState_.loadedData() || loadState_.needsReload())
        reloadData();
    loadState_.setNeedsReload(false);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this, kTBAccountResignedActiveNotification);
    center.addObserver(this, kTBAccountResignedActiveNotification, nullptr,
                       [this](const fnd::Notification&) { closeForLock(*this); });
    thumbnails().start();
    if (const auto& list = presentation_.listViewController()) {
        list->setDelegate(contentDelegate_.shared());
        list->viewWillAppear(animated);
    }
    if (const auto& grid = presentation_.collectionViewController()) {
        grid->setDelegate(contentDelegate_.shared());
        grid->viewWillAppear(animated);
    }
    if (selection_.active() && !selection_.keptOnAppear()) setTagging(true, false);
    if (const auto& message = loadingViews_.messageView()) view()->bringSubviewToFront(message);
    if (presentation_.inPopOver()) {
        navigationItem()->setLeftBarButtonItem(nullptr);
        if (auto layered = layeredNavigationItem(*this)) layered->setLeftBarButtonItem(nullptr);
    }
}

void MediaViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto content = presentation_.selectedViewController()) content->viewDidAppear(animated);
    toolbar_.setUpFor(*this);
    presentation_.setAppeared(true);
    // A reload asked for while the screen was coming back (a sheet over it sliding away) came after
    // viewWillAppear looked for one: it runs now rather than at some later appearance.
    if (loadState_.reloadDataOnAppear()) {
        loadState_.setReloadDataOnAppear(false);
        reloadData();
    }
    // The folder shown before may own the last references to thousands of items. They are let go
    // on the loading queue, behind this screen's own load, rather than on the main thread while
    // that load runs.
    if (auto fileSystem = QNFileSystem::currentAccountFileSystem())
        if (auto previous = fileSystem->exchangeCurrentlyVisibleFolder(nullptr))
            MediaLoadState::dataLoadingQueue()->async(
                [previous = std::move(previous)]() mutable { previous.reset(); });
}

void MediaViewController::viewWillDisappear(bool animated) {
    thumbnails().stop();
    ui::ViewController::viewWillDisappear(animated);
}

void MediaViewController::viewDidDisappear(bool animated) {
    presentation_.setAppeared(false);
    ui::ViewController::viewDidDisappear(animated);
}

void MediaViewController::viewWillLayoutSubviews() {
    // The empty and the loading message stand between the bars, placed again at every layout: made
    // for one orientation and kept for the other, the iPhone's turned screen showed them half under
    // the toolbar.
    auto b = view()->bounds();
    if (!DeviceType::isiPadUI()) {
        const double top = kEmptyItemTop + (segmentedViewController_.expired() ? 0 : kSegmentedHeaderAllowance);
        b = {0, b.y() + top, b.width(), std::max(0.0, b.height() - top - kToolbarHeight)};
    }
    loadingViews_.layout(b);
    ui::ViewController::viewWillLayoutSubviews();
}

void MediaViewController::viewDidUnload() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
    loadingViews_.forgetMessageView();
    presentation_.forgetContentControllers();
    sortControls_.setMediaFilterSegmentedControl(nullptr);
    toolbar_.dropViewButtons();
    ui::ViewController::viewDidUnload();
}

// ---- observers ----

void MediaViewController::observeNotifications() {
    if (observing_) return;
    observing_ = true;
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, void (MediaViewController::*handler)(const fnd::Notification&)) {
        center.addObserver(this, name, nullptr, [this, handler](const fnd::Notification& n) { (this->*handler)(n); });
    };
    auto onPlain = [&](const char* name, std::function<void(MediaViewController&)> handler) {
        center.addObserver(this, name, nullptr, [this, handler](const fnd::Notification&) { handler(*this); });
    };
    on(kInterfaceEngineNotificationUpdatedFolder, &MediaViewController::interfaceEngineFolderUpdated);
    on(kRefreshFile, &MediaViewController::refreshMediaFile);
    onPlain(AssetImportManagerStartedImportNotification,
            [](MediaViewController& c) { c.toolbar().setImporting(true); });
    onPlain(AssetImportManagerFinishedImportNotification,
            [](MediaViewController& c) { c.toolbar().setImporting(false); });
    // A player this screen opened stopped at the user's request or played an item to its end: the
    // player's settings go back to the account, the item keeps its position and joins the history.
    for (const char* name : {HXMediaPlayerUserStoppedNotification, HXMediaPlayerPlayingFinishedNotification})
        center.addObserver(this, name, nullptr, [this](const fnd::Notification& n) {
            auto* player = static_cast<HXMediaPlayerViewController*>(const_cast<void*>(n.object));
            if (!player || player->userInfo().get() != static_cast<fnd::Object*>(this)) return;
            MediaPlayerLaunch::savePlayerState(*player);
            if (auto file = MediaPlayerLaunch::keepPlayState(*player)) addMediaToHistory(file);
        });
    onPlain(kQNRestoredUIState, [](MediaViewController& c) { c.setPreventLoading(false); });
}

// ---- the account locks ----

std::shared_ptr<ui::ViewController> MediaViewController::appBaseViewController() {
    const auto windows = ui::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front()->rootViewController();
}

// ---- containers ----

ui::ViewController::Ptr MediaViewController::navigationController() const {
    if (auto segmented = segmentedViewController_.lock()) return segmented->navigationController();
    if (auto platform = ui::ViewController::navigationController()) return platform;
    return layeredNavigationController(*this);
}

std::shared_ptr<ui::NavigationItem> MediaViewController::navigationItem() {
    if (auto segmented = segmentedViewController_.lock()) return segmented->navigationItem();
    return ui::ViewController::navigationItem();
}

void MediaViewController::setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items, bool animated) {
    if (auto segmented = segmentedViewController_.lock())
        segmented->setToolbarItems(items, true);
    else if (layeredNavigationController(*this))
        setLayeredToolbarItems(*this, items, animated);
    ui::ViewController::setToolbarItems(std::move(items), animated);
}
