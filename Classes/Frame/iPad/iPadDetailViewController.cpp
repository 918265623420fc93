#include "Classes/Frame/iPad/iPadDetailViewController.h"

#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Browsing/SearchResultsViewController.h"
#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Frame/QNUIStatePreserver.h"
#include "Classes/Frame/iPad/iPadMasterView.h"
#include "Classes/Frame/iPad/iPadMasterViewController.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "Classes/Streaming/ConvertViewController.h"
#include "Classes/Streaming/StreamRootFoldersViewController.h"
#include "Classes/Streaming/StreamViewController.h"
#include "Classes/Sync/TBSyncMediaViewController.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationController.h"

#include <algorithm>

#include <cmath>

FND_DEFINE_CLASS(iPadDetailViewController, "iPadDetailViewController", ui::ViewController, c) {
    c.factory();
    c.method("mediaNavigationController",
             [](iPadDetailViewController& pane) { return pane.mediaNavigationController(); });
    c.method("setNewRootControllers:", [](iPadDetailViewController& pane, std::vector<ui::ViewController::Ptr> screens) {
        pane.setNewRootControllers(screens);
    });
}

namespace {

// A place chosen in the side bar laid over the pane (portrait) is shown at once: the side bar
// makes way for it.
void closeSideBarOverlay() {
    fnd::NotificationCenter::defaultCenter().post(kRootViewControllerHideMasterPopoverNotification);
}

std::shared_ptr<RootFoldersViewController> rootScreen(const std::string& title, std::int32_t types) {
    auto screen = std::make_shared<RootFoldersViewController>();
    screen->setFileSystemTypes(types);
    screen->setTitle(title);
    return screen;
}

// The screen's navigation shows or hides its toolbar, animated.
void showToolbarOf(const std::shared_ptr<MediaViewController>& media, bool show) {
    auto navigation = media->navigationController();
    if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(navigation))
        layered->setToolbarHidden(!show, true);
    else if (auto plain = std::dynamic_pointer_cast<ui::NavigationController>(navigation))
        plain->setToolbarHidden(!show, true);
}

std::string folderName(const std::shared_ptr<File>& folder) {
    return folder ? folder->displayName().value_or(folder->name().value_or("")) : std::string();
}

} // namespace

iPadDetailViewController::iPadDetailViewController() = default;

iPadDetailViewController::~iPadDetailViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (mediaNavigationController_) {
        for (const auto& screen : mediaNavigationController_->viewControllers())
            if (auto media = std::dynamic_pointer_cast<MediaViewController>(screen)) media->setDelegate({});
        if (mediaNavigationController_->isViewLoaded()) mediaNavigationController_->view()->removeFromSuperview();
        mediaNavigationController_->setViewControllers({});
    }
    FND_LOG_DEBUG("ipad", "iPadDetailViewController dealloc");
}

void iPadDetailViewController::loadView() {
    detailView_ = std::make_shared<iPadDetailView>();
    setView(detailView_);
    detailView_->setClipsToBounds(false);
    detailView_->setBackgroundColor(gfx::Color::clear());
    detailView_->setOpaque(false);
    detailView_->setFrame(gfx::Rect(0, 0, kLoadedWidth, kLoadedHeight));
}

void iPadDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedSelf<iPadDetailViewController>();
    view()->setBackgroundColor(gfx::Color::clear());
    mediaNavigationController_ = LayeredNavigationController::make(
        std::make_shared<ui::ViewController>(),
        [](const LayeredNavigationItem::Ptr& item) {
            item->setHasChrome(false);
            item->setNextItemDistance(0);
            item->setTitle({});
            item->setMovesToLeftWhenInactive(false);
        },
        self);
    auto navigationView = mediaNavigationController_->view();
    navigationView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    navigationView->setClipsToBounds(true);
    addChildViewController(mediaNavigationController_);
    detailView_->containerView()->addSubview(navigationView);
    mediaNavigationController_->didMoveToParentViewController(self);

    detailView_->breadcrumbBar()->setDelegate(std::static_pointer_cast<BreadCrumbNavigationBarDelegate>(self));
    auto connect = [&self](const std::shared_ptr<ui::Control>& control, const char* selector, auto action,
                           unsigned events = ui::ControlEventTouchUpInside) {
        control->addTarget(fnd::TargetAction(self, selector, action), events);
    };
    connect(detailView_->selectButton(), "actionSelectButton:", &iPadDetailViewController::actionSelectButton);
    connect(detailView_->addButton(), "actionAddButton:", &iPadDetailViewController::actionAddButton);
    connect(detailView_->sortButton(), "actionSortButton", &iPadDetailViewController::actionSortButton);
    connect(detailView_->editButton(), "actionEditButton", &iPadDetailViewController::actionEditButton);
    connect(detailView_->importingBusyButton(), "actionImportingButton", &iPadDetailViewController::actionImportingButton);
    connect(detailView_->sidebarButton(), "actionSidebarButton", &iPadDetailViewController::actionSidebarButton);
    connect(detailView_->viewButton(), "actionViewButton", &iPadDetailViewController::actionViewButton,
            ui::ControlEventValueChanged);
    observe();
    QNUIStatePreserver::defaultPreserver().setIPadDetailsViewController(self);
    setLayoutType(layoutType_, false);
}

void iPadDetailViewController::observe() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    auto on = [this, &center](const char* name, void (iPadDetailViewController::*handler)()) {
        center.addObserver(this, name, nullptr, [this, handler](const fnd::Notification&) { (this->*handler)(); });
    };
    on(kEnableEditModeNotification, &iPadDetailViewController::enableEditMode);
    on(SafeMediaViewController::kDisableEditModeNotification, &iPadDetailViewController::disableEditMode);
    on(kMasterViewAlphaMaskTappedNotification, &iPadDetailViewController::disableEditMode);
    on(AssetImportManagerStartedImportNotification, &iPadDetailViewController::showImporterBusy);
    on(AssetImportManagerFinishedImportNotification, &iPadDetailViewController::hideImporterBusy);
    on(QNFileSystem::kRefreshViewsNotification, &iPadDetailViewController::refreshViewsNotification);
    on(MediaViewController::kStartedSearchNotification, &iPadDetailViewController::startedSearch);
    on(SearchDisplayController::kEnteredSearchBarNotification, &iPadDetailViewController::enteredSearchBar);
    on(MediaViewController::kEndedSearchNotification, &iPadDetailViewController::endedSearch);
    on(SearchResultsViewController::kChangedSearchNotification, &iPadDetailViewController::changedSearch);
    on(kQNRestoredUIState, &iPadDetailViewController::restoredUIState);
    on(QNFileSystem::kQNCloudFileStoreWasChanged, &iPadDetailViewController::cloudFileStoreWasChanged);
    // A shared folder's permission changes with the root folders' reload.
    on(QNFileSystem::kTBSyncRootFolderReloadedNotification, &iPadDetailViewController::updateAddButton);
    on(kTBSyncRegistrationStatusUpdated, &iPadDetailViewController::tbsyncFileStoreWasChanged);
    on(QNSettings::kiCloudToggledNotification, &iPadDetailViewController::iCloudToggled);
}

void iPadDetailViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    setLayoutType(layoutType_, false);
}

void iPadDetailViewController::viewDidUnload() {
    if (mediaNavigationController_ && mediaNavigationController_->isViewLoaded())
        mediaNavigationController_->view()->removeFromSuperview();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    ui::ViewController::viewDidUnload();
}

std::shared_ptr<MediaViewController> iPadDetailViewController::currentMediaViewController() const {
    if (!mediaNavigationController_) return nullptr;
    auto media = std::dynamic_pointer_cast<MediaViewController>(mediaNavigationController_->topViewController());
    if (media && media->mediaSearch().searchResultsViewController()) return media->mediaSearch().searchResultsViewController();
    return media;
}

// Installing screens ------------------------------------------------------------------------------

void iPadDetailViewController::setNewRootControllers(const std::vector<ui::ViewController::Ptr>& screens) {
    if (!isViewLoaded()) view();
    auto self = sharedSelf<iPadDetailViewController>();
    for (const auto& screen : screens)
        if (auto media = std::dynamic_pointer_cast<MediaViewController>(screen))
            media->setDelegate(std::static_pointer_cast<MediaViewControllerDelegate>(self));
    auto bar = detailView_->breadcrumbBar();
    if (screens.size() < 2) {
        bar->setItems({}, false);
        mediaNavigationController_->setViewControllers(screens);
    } else {
        restoring_ = true;
        mediaNavigationController_->setViewControllers(screens);
        std::vector<TBBreadCrumbNavigationBar::ItemPtr> items;
        for (const auto& screen : screens)
            items.push_back(screen->navigationItem());
        bar->setItems(items, false);
        restoring_ = false;
    }
    updateAddButton();
}

void iPadDetailViewController::setNewRootController(const ui::ViewController::Ptr& screen) {
    if (!screen) return;
    setNewRootControllers({screen});
}

void iPadDetailViewController::installRoot(const ui::ViewController::Ptr& root, const ui::ViewController::Ptr& second,
                                           const std::string& rootTitle) {
    if (!isViewLoaded()) view();
    // The screen at the bottom takes the new root's title before it goes, so the trail never
    // shows the old name over the new place.
    const auto current = mediaNavigationController_->viewControllers();
    if (!current.empty()) current.front()->setTitle(rootTitle);
    if (second)
        setNewRootControllers({root, second});
    else
        setNewRootControllers({root});
}

void iPadDetailViewController::installLibrary(const std::string& title, std::int32_t types,
                                              const std::shared_ptr<Folder>& folder) {
    auto root = rootScreen(title, types);
    ui::ViewController::Ptr second;
    if (folder) {
        auto screen = std::make_shared<SafeMediaViewController>(folder);
        screen->setFileSystemTypes(types);
        screen->setTitle(folderName(folder));
        second = screen;
    }
    installRoot(root, second, title);
}

void iPadDetailViewController::masterViewSelectedLocalTitle(const std::shared_ptr<Folder>& folder) {
    closeSideBarOverlay();
    installLibrary(QNSettings::sharedInstance().localLibraryName(), SafeMediaViewController::kFileSystemLocal, folder);
}

void iPadDetailViewController::masterViewSelectedCloudTitle(const std::shared_ptr<Folder>& folder) {
    closeSideBarOverlay();
    installLibrary(fnd::localized("iCloud"), SafeMediaViewController::kFileSystemICloud, folder);
}

void iPadDetailViewController::masterViewSelectedTBSyncTitle(const std::shared_ptr<Folder>& folder) {
    closeSideBarOverlay();
    const std::string title = "Shared";
    auto root = std::make_shared<TBSyncRootFoldersViewController>();
    root->setTitle(title);
    ui::ViewController::Ptr second;
    if (folder) {
        auto screen = std::make_shared<TBSyncMediaViewController>(folder);
        screen->setTitle(folderName(folder));
        second = screen;
    }
    installRoot(root, second, title);
}

void iPadDetailViewController::masterViewSelectedTBSyncGetConnected() {
    closeSideBarOverlay();
    auto root = std::make_shared<TBSyncRootFoldersViewController>();
    root->setTitle(fnd::localized("Shared"));
    setNewRootControllers({root});
}

void iPadDetailViewController::masterViewSelectedStreamingGetConnected() {
    closeSideBarOverlay();
    auto root = std::make_shared<StreamRootFoldersViewController>();
    root->setTitle(fnd::localized("Get Connected"));
    setNewRootControllers({root});
}

void iPadDetailViewController::masterViewSelectedStreamingFolder(const std::shared_ptr<File>& folder) {
    closeSideBarOverlay();
    auto root = std::make_shared<StreamRootFoldersViewController>();
    root->setTitle(fnd::localized("Streaming"));
    auto screen = std::make_shared<StreamViewController>(folder);
    screen->setTitle(folderName(folder));
    setNewRootControllers({root, screen});
}

void iPadDetailViewController::masterViewSelectedStreamingTitle(const std::optional<std::string>& title) {
    closeSideBarOverlay();
    // The side bar names the conversion row by a fixed token; the localised title is still
    // accepted, so the row opens the list in every language.
    if (!title || *title == fnd::localized("Streaming")) {
        auto root = std::make_shared<StreamRootFoldersViewController>();
        root->setTitle(fnd::localized("Streaming"));
        setNewRootControllers({root});
    } else if (*title == iPadMasterViewController::kConversionToken || *title == fnd::localized("ConversionTitle")) {
        auto root = std::make_shared<ConvertViewController>();
        root->setTitle(fnd::localized("ConversionTitle"));
        setNewRootControllers({root});
    }
}

void iPadDetailViewController::masterViewSelectedSettings(const std::shared_ptr<ui::View>& view) {
    QNSettingsViewController::showFromView(view);
}

void iPadDetailViewController::masterViewSelectedAccount(const std::shared_ptr<ui::View>&) {
    if (auto delegate = OstrelAppDelegate::shared()) delegate->logout();
}

// Screens shown -------------------------------------------------------------------------------------

void iPadDetailViewController::layeredNavigationControllerWillShowViewController(LayeredNavigationController&,
                                                                                 const ui::ViewController::Ptr& c,
                                                                                 bool animated) {
    controllerWillShow(c, animated);
}

void iPadDetailViewController::controllerWillShow(const ui::ViewController::Ptr& c, bool animated) {
    if (!c || !detailView_) return;
    const auto stack = mediaNavigationController_ ? mediaNavigationController_->viewControllers()
                                                  : std::vector<ui::ViewController::Ptr>{};
    auto master = masterViewController();
    if (master && stack.size() == 2 && std::dynamic_pointer_cast<RootFoldersViewController>(stack.front()))
        if (auto safe = std::dynamic_pointer_cast<SafeMediaViewController>(c);
            safe && !std::dynamic_pointer_cast<RootFoldersViewController>(c) && safe->folder()) {
            const std::string name = safe->folder()->name().value_or("");
            auto store = safe->folder()->fileStore();
            if (std::dynamic_pointer_cast<TBSyncFileStore>(store))
                master->setYPositionForTBSyncRootFolder(name);
            else if (std::dynamic_pointer_cast<FileStore>(store))
                master->setYPositionForLocalLibraryRootFolder(name);
            else
                master->setYPositionForCloudLibraryRootFolder(name);
        }
    if (auto stream = std::dynamic_pointer_cast<StreamViewController>(c); stream && master) {
        if (stack.size() == 2 && stream->folder()) {
            master->setYPositionForStreamingRootFolder(stream->folder()->name());
        } else if (stack.size() == 1) {
            if (std::dynamic_pointer_cast<ConvertViewController>(c)) {
                master->setYPositionForStreamingConversionFolder();
            } else {
                const auto status = InterfaceEngine::sharedInstance().status();
                if (status == InterfaceEngine::kInterfaceStatusConnected || status == InterfaceEngine::kInterfaceStatusStartup)
                    master->setYPositionForStreamingRootFolder(std::nullopt);
                else
                    master->setYPositionForStreamingRootFolder(std::string(iPadMasterViewController::kPellomarGetConnectedPath));
            }
        }
    }
    if (!restoring_) {
        auto bar = detailView_->breadcrumbBar();
        auto item = c->navigationItem();
        const auto& items = bar->items();
        if (std::find(items.begin(), items.end(), item) != items.end())
            bar->popToNavigationItem(item, animated);
        else
            bar->pushNavigationItem(item, animated);
    }
    disableEditMode();
    if (auto media = std::dynamic_pointer_cast<MediaViewController>(mediaNavigationController_->topViewController())) {
        detailView_->viewButton()->setSelectedIndex(media->presentation().viewStyle());
        media->setDelegate(std::static_pointer_cast<MediaViewControllerDelegate>(sharedSelf<iPadDetailViewController>()));
        setBreadcrumbBarAccessories(animated);
    }
    updateAddButton();
    updateSideBarArrow();
}

void iPadDetailViewController::breadcrumbSelectedNavigationItem(const std::shared_ptr<ui::NavigationItem>& item) {
    const auto stack = mediaNavigationController_->viewControllers();
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (stack[i]->navigationItem() != item) continue;
        mediaNavigationController_->popToViewController(stack[i], true);
        if (i + 1 == stack.size()) showPopoverMasterController();
        return;
    }
}

void iPadDetailViewController::showPopoverMasterController() {
    fnd::NotificationCenter::defaultCenter().post(kRootViewControllerShowMasterPopoverNotification);
}

// Buttons ------------------------------------------------------------------------------------------

void iPadDetailViewController::actionSidebarButton() {
    fnd::NotificationCenter::defaultCenter().post(kSidebarToggleNotification);
}

void iPadDetailViewController::actionSelectButton(fnd::Object*) {
    if (auto media = std::dynamic_pointer_cast<MediaViewController>(mediaNavigationController_->topViewController()))
        media->actionSelectMore(nullptr);
}

void iPadDetailViewController::actionAddButton(fnd::Object* sender) {
    setLayoutType(0, true);
    if (auto media = std::dynamic_pointer_cast<MediaViewController>(mediaNavigationController_->topViewController()))
        media->actionAdd(sender ? std::dynamic_pointer_cast<ui::View>(sender->sharedSelf()) : nullptr);
}

void iPadDetailViewController::actionViewButton() {
    // The pane's own switch sets the style: the screen's toolbar button is not on this bar.
    if (auto media = currentMediaViewController()) media->setViewStyle(detailView_->viewButton()->selectedIndex());
}

void iPadDetailViewController::actionSortButton() {
    if (auto media = currentMediaViewController()) media->actionSort(detailView_->sortButton());
}

void iPadDetailViewController::actionEditButton() {
    if (detailView_->editButton()->isSelected())
        disableEditMode();
    else
        enableEditMode();
}

void iPadDetailViewController::actionImportingButton() {
    auto picker = AssetImportManager::sharedInstance().assetPickerViewController();
    if (!picker) return;
    auto popover = HXPopoverController::make(picker);
    const auto& button = detailView_->importingBusyButton();
    popover->presentPopoverFromRect(button->frame(), detailView_, 1, true);
}

// Accessories and edit mode ---------------------------------------------------------------------

void iPadDetailViewController::updateAddButton() {
    if (!detailView_) return;
    auto media = currentMediaViewController();
    detailView_->addButton()->setEnabled(media && media->allows().canImport());
}

void iPadDetailViewController::cloudFileStoreWasChanged() {
    std::weak_ptr<iPadDetailViewController> weak = sharedSelf<iPadDetailViewController>();
    fnd::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->updateAddButton();
    });
}

void iPadDetailViewController::showImporterBusy() { setBreadcrumbBarAccessories(false); }
void iPadDetailViewController::hideImporterBusy() { setBreadcrumbBarAccessories(false); }

void iPadDetailViewController::sizeLabelButton(ui::Button& button) {
    button.layer()->layoutIfNeeded();
    gfx::Size face;
    if (auto image = button.backgroundImageForState(ui::ControlStateNormal)) face = image->size();
    double text = 0;
    if (auto title = button.titleForState(ui::ControlStateNormal); title && button.titleLabel()->font())
        text = std::round(gfx::measureText(*title, *button.titleLabel()->font()).width * 1.5);
    button.setFrame(gfx::Rect(button.frame().origin, {std::max(face.width, text), face.height}));
    button.setShowsTouchWhenHighlighted(false);
    button.setAdjustsImageWhenHighlighted(false);
}

void iPadDetailViewController::setBreadcrumbBarAccessories(bool animated) {
    if (!detailView_) return;
    sizeLabelButton(*detailView_->editButton());
    auto media = currentMediaViewController();
    const bool hasContent = media && (media->loadState().isLoading() || !media->listing().files().empty());
    detailView_->sortButton()->setEnabled(hasContent);
    detailView_->viewButton()->setEnabled(hasContent);
    detailView_->editButton()->setEnabled(media && media->allows().canEdit());
    TBBreadCrumbNavigationBar::Views views{detailView_->viewButton(), detailView_->sortButton()};
    if (media && media->allows().allowFolderAddFunctionality()) {
        if (AssetImportManager::sharedInstance().isImporting()) {
            detailView_->showImportBusy();
            views.push_back(detailView_->importingBusyButton());
        } else {
            views.push_back(detailView_->addButton());
        }
    }
    views.push_back(detailView_->editButton());
    detailView_->breadcrumbBar()->setAccessoryViews(views, animated);
}

bool iPadDetailViewController::isEditMode() const { return detailView_ && detailView_->editButton()->isSelected(); }

void iPadDetailViewController::enableEditMode() {
    if (!detailView_) return;
    auto top = mediaNavigationController_->topViewController();
    if (auto media = std::dynamic_pointer_cast<MediaViewController>(top); media && media->mediaSearch().searchDisplayController())
        media->mediaSearch().hideSearchBarKeyboard();
    detailView_->editButton()->setSelected(true);
    if (auto media = currentMediaViewController()) {
        media->setTagging(true, true);
        showToolbarOf(media, true);
        detailView_->editButton()->setHidden(false);
    } else {
        detailView_->editButton()->setHidden(true);
    }
    setLayoutType(0, true);
    sizeLabelButton(*detailView_->selectButton());
    detailView_->setNeedsLayout();
    detailView_->layoutIfNeeded();
    auto view = detailView_;
    ui::View::animateWithDuration(kEditFadeDuration, [view] {
        view->addButton()->setAlpha(0.2);
        view->addButton()->setUserInteractionEnabled(false);
        view->breadcrumbBar()->fadeNavigationControls();
    });
    detailView_->selectButton()->setAlpha(1);
    detailView_->breadcrumbBar()->setLeftAccessoryViews({detailView_->selectButton()}, true);
    fnd::NotificationCenter::defaultCenter().post(kShowMasterViewAlphaMaskNotification);
}

void iPadDetailViewController::disableEditMode() {
    if (!detailView_) return;
    detailView_->editButton()->setSelected(false);
    if (auto media = currentMediaViewController()) {
        media->setTagging(false, true);
        showToolbarOf(media, false);
        detailView_->editButton()->setHidden(false);
    } else {
        detailView_->editButton()->setHidden(true);
    }
    detailView_->setNeedsLayout();
    detailView_->layoutIfNeeded();
    auto view = detailView_;
    ui::View::animateWithDuration(kEditFadeDuration, [view] {
        view->addButton()->setAlpha(1);
        view->addButton()->setUserInteractionEnabled(true);
        view->breadcrumbBar()->showNavigationControls();
    });
    detailView_->breadcrumbBar()->setLeftAccessoryViews({detailView_->sidebarButton()}, true);
    fnd::NotificationCenter::defaultCenter().post(kHideMasterViewAlphaMaskNotification);
}

void iPadDetailViewController::startedSearch() {
    detailView_->addButton()->setEnabled(false);
    setBreadcrumbBarAccessories(true);
}

void iPadDetailViewController::enteredSearchBar() { setLayoutType(0, true); }

void iPadDetailViewController::changedSearch() { setBreadcrumbBarAccessories(true); }

void iPadDetailViewController::endedSearch() {
    detailView_->addButton()->setEnabled(true);
    setBreadcrumbBarAccessories(true);
    auto media = currentMediaViewController();
    detailView_->viewButton()->setSelectedIndex(media && media->presentation().viewStyle() != 0 ? 1 : 0);
}

std::optional<bool> iPadDetailViewController::mediaControllerPlayFile(const std::shared_ptr<File>&) { return false; }

void iPadDetailViewController::mediaControllerFinishedLoading() {
    auto media = currentMediaViewController();
    if (media && media->allows().canEdit() != detailView_->editButton()->isEnabled())
        setBreadcrumbBarAccessories(media->presentation().viewHasAppeared());
}

// Layout --------------------------------------------------------------------------------------------

void iPadDetailViewController::setLayoutType(int type, bool animated) {
    if (!detailView_) return;
    layoutType_ = type;
    auto place = [this] {
        auto edge = detailView_->edgeImageView();
        const auto image = edge->image();
        const gfx::Size size = image ? image->size() : gfx::Size{};
        edge->setFrame(gfx::Rect(detailView_->edgeOffset(), 0, size.width,
                                 ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation())
                                     ? size.height
                                     : detailView_->bounds().height()));
        layoutWithContentY(0);
    };
    if (animated)
        ui::View::animateWithDuration(kLayoutDuration, place);
    else
        place();
}

void iPadDetailViewController::layoutWithContentY(double y) {
    const gfx::Rect b = detailView_->bounds();
    auto bar = detailView_->breadcrumbBar();
    const auto barImage = bar->navBarImage();
    const double h = barImage && barImage->size().height > 0 ? barImage->size().height : kDefaultBarHeight;
    bar->setFrame(gfx::Rect(0, y, b.width(), h));
    const auto shadow = detailView_->topGradientImageView()->image();
    detailView_->topGradientImageView()->setFrame(
        gfx::Rect(0, y + bar->frame().height(), b.width(), shadow ? shadow->size().height : 0));
    detailView_->containerView()->setFrame(b);
    if (mediaNavigationController_)
        mediaNavigationController_->view()->setFrame(gfx::Rect(0, y + h, b.width(), b.height() - (y + h)));
}

// The arrow -----------------------------------------------------------------------------------------

void iPadDetailViewController::updateSideBarArrow() {
    if (!detailView_ || !mediaNavigationController_) return;
    auto master = masterViewController();
    auto top = mediaNavigationController_->topViewController();
    double y = 0;
    if (master && top) {
        if (std::dynamic_pointer_cast<ConvertViewController>(top)) {
            y = master->yPositionForStreamingConversionFolder();
        } else if (std::dynamic_pointer_cast<StreamRootFoldersViewController>(top)) {
            y = master->yPositionForStreamingFolder(std::nullopt);
        } else if (auto stream = std::dynamic_pointer_cast<StreamViewController>(top)) {
            y = master->yPositionForStreamingFolder(stream->folder() ? std::optional(stream->folder()->absolutePath())
                                                                     : std::nullopt);
        } else if (auto root = std::dynamic_pointer_cast<RootFoldersViewController>(top)) {
            const auto types = root->fileSystemTypes();
            y = types & SafeMediaViewController::kFileSystemLocal    ? master->yPositionForLocalLibrary()
                : types & SafeMediaViewController::kFileSystemICloud ? master->yPositionForCloudLibrary()
                                                                     : master->yPositionForTBSyncLibrary();
        } else if (auto safe = std::dynamic_pointer_cast<SafeMediaViewController>(top); safe && safe->folder()) {
            auto store = safe->folder()->fileStore();
            const std::string path = safe->folder()->relativePath();
            y = std::dynamic_pointer_cast<TBSyncFileStore>(store) ? master->yPositionForCurrentTBSyncLibraryFolder(path)
                : std::dynamic_pointer_cast<FileStore>(store)     ? master->yPositionForCurrentLocalLibraryFolder(path)
                                                                  : master->yPositionForCurrentCloudLibraryFolder(path);
        }
    }
    moveArrowTo(y);
}

void iPadDetailViewController::moveArrowTo(double y) {
    auto arrow = detailView_->arrowImageView();
    auto master = masterViewController();
    ui::View::Ptr host = arrow->viewSuperviewType() == QNArrowView::kInSideBar && master ? master->view() : view();
    if (arrow->superview() != host) host->addSubview(arrow);
    if (y == 0) return;
    const auto image = arrow->image();
    const gfx::Size size = image ? image->size() : gfx::Size{};
    const fnd::Size offset = arrow->viewOffset();
    const gfx::Rect target(offset.width - size.width, y - size.height / 2 + offset.height, size.width, size.height);
    switch (arrow->animationType()) {
    case QNArrowView::Slide:
        ui::View::animateWithDuration(0.2, [arrow, target] { arrow->setFrame(target); });
        break;
    case QNArrowView::ShrinkAndGrow: {
        const auto shrunk = gfx::AffineTransform::makeScale(kArrowShrunkScale, kArrowShrunkScale);
        ui::View::animateWithDuration(
            kArrowStepDuration,
            [arrow, shrunk] {
                arrow->setAlpha(0);
                arrow->setTransform(shrunk);
            },
            [arrow, target, shrunk](bool) {
                arrow->setTransform({});
                arrow->setFrame(target);
                arrow->setTransform(shrunk);
                ui::View::animateWithDuration(kArrowStepDuration, [arrow] {
                    arrow->setTransform({});
                    arrow->setAlpha(1);
                });
            });
        break;
    }
    default:
        break;
    }
}

// Rotation ------------------------------------------------------------------------------------------

void iPadDetailViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
    setLayoutType(layoutType_, false);
    ui::ViewController::willAnimateRotationToInterfaceOrientation(o, duration);
}
