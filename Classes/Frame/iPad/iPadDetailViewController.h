#pragma once
// The right-hand pane of the iPad frame: the browsing screens of the account in a layered
// navigation without chrome, under a breadcrumb bar that shows the path and carries the pane's
// buttons. It turns the side bar's choices into new root screens, runs edit mode and the search
// hooks for the top screen, keeps the side bar's arrow on the row of the screen shown and asks
// the root container (by notification) to show or hide the side bar.
//
// Main thread only; store notifications from other threads are handed to the main thread.

#include "Classes/Browsing/MediaViewControllerDelegate.h"
#include "Classes/Frame/iPad/iPadDetailView.h"
#include "Classes/Frame/iPad/iPadMasterViewControllerDelegate.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "External/libraries/HXUI/Widgets/TBBreadCrumbNavigationBar.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class iPadMasterViewController;
class MediaViewController;

inline constexpr const char* kSidebarToggleNotification = "SidebarToggle";
inline constexpr const char* kRootViewControllerShowMasterPopoverNotification = "rootViewControllerShowMasterPopover";
inline constexpr const char* kRootViewControllerDidAppearNotification = "rootViewControllerDidAppear";
inline constexpr const char* kEnableEditModeNotification = "kEnableEditModeNotification";

class iPadDetailViewController : public ui::ViewController,
                                 public iPadMasterViewControllerDelegate,
                                 public LayeredNavigationControllerDelegate,
                                 public BreadCrumbNavigationBarDelegate,
                                 public MediaViewControllerDelegate {
    FND_OBJECT()
public:
    static constexpr double kEditFadeDuration = 0.25;
    static constexpr double kLayoutDuration = 0.4;
    static constexpr double kArrowStepDuration = 0.25;
    static constexpr double kArrowShrunkScale = 0.1;
    // The bar's height when its picture says nothing.
    static constexpr double kDefaultBarHeight = 49;
    static constexpr double kLoadedWidth = 768;
    static constexpr double kLoadedHeight = 1004;

    iPadDetailViewController();
    ~iPadDetailViewController() override;

    std::shared_ptr<iPadDetailView> detailView() { return detailView_; }
    const LayeredNavigationController::Ptr& mediaNavigationController() const { return mediaNavigationController_; }
    std::shared_ptr<iPadMasterViewController> masterViewController() const { return masterViewController_.lock(); }
    void setMasterViewController(const std::shared_ptr<iPadMasterViewController>& master) { masterViewController_ = master; }
    // The top browsing screen (or its search results screen); none for any other screen.
    std::shared_ptr<MediaViewController> currentMediaViewController() const;
    int layoutType() const { return layoutType_; }
    bool restoring() const { return restoring_; }

    // A new path of one or two screens; with two the bar gets both crumbs at once.
    void setNewRootControllers(const std::vector<ui::ViewController::Ptr>& screens);
    void setNewRootController(const ui::ViewController::Ptr& screen);
    // 0 is the only layout: the bar at the top, the screens below it.
    void setLayoutType(int type, bool animated);
    void layoutWithContentY(double y);
    void setBreadcrumbBarAccessories(bool animated);
    void updateAddButton();
    void sizeLabelButton(ui::Button& button);

    void enableEditMode();
    void disableEditMode();
    bool isEditMode() const;
    void startedSearch();
    void enteredSearchBar();
    void changedSearch();
    void endedSearch();
    void restoredUIState() { updateSideBarArrow(); }
    void iCloudToggled() { masterViewSelectedLocalTitle(nullptr); }
    void cloudFileStoreWasChanged();
    void tbsyncFileStoreWasChanged() { cloudFileStoreWasChanged(); }
    void showImporterBusy();
    void hideImporterBusy();
    void refreshViewsNotification() { updateAddButton(); }
    void showPopoverMasterController();

    // Button actions.
    void actionSidebarButton();
    void actionSelectButton(fnd::Object* sender);
    void actionAddButton(fnd::Object* sender);
    void actionViewButton();
    void actionSortButton();
    void actionEditButton();
    void actionImportingButton();

    // iPadMasterViewControllerDelegate
    void masterViewSelectedLocalTitle(const std::shared_ptr<Folder>& folder) override;
    void masterViewSelectedCloudTitle(const std::shared_ptr<Folder>& folder) override;
    void masterViewSelectedTBSyncTitle(const std::shared_ptr<Folder>& folder) override;
    void masterViewSelectedTBSyncGetConnected() override;
    void masterViewSelectedStreamingGetConnected() override;
    void masterViewSelectedStreamingFolder(const std::shared_ptr<File>& folder) override;
    void masterViewSelectedStreamingTitle(const std::optional<std::string>& title) override;
    void masterViewSelectedSettings(const std::shared_ptr<ui::View>& sender) override;
    void masterViewSelectedAccount(const std::shared_ptr<ui::View>& sender) override;
    void updateSideBarArrow() override;

    // MediaViewControllerDelegate: the screen plays or shows its files itself.
    std::optional<bool> mediaControllerPlayFile(const std::shared_ptr<File>& file) override;
    void mediaControllerDidLongPress() override { setLayoutType(0, true); }
    void mediaControllerFinishedLoading() override;

    // BreadCrumbNavigationBarDelegate
    void breadcrumbSelectedNavigationItem(const std::shared_ptr<ui::NavigationItem>& item) override;

    // LayeredNavigationControllerDelegate
    void layeredNavigationControllerWillShowViewController(LayeredNavigationController& container,
                                                           const ui::ViewController::Ptr& controller,
                                                           bool animated) override;
    void controllerWillShow(const ui::ViewController::Ptr& controller, bool animated);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskAll; }

protected:
    void loadView() override;

private:
    void installRoot(const ui::ViewController::Ptr& root, const ui::ViewController::Ptr& second,
                     const std::string& rootTitle);
    // A library's root screen, and the folder's screen above it when there is one.
    void installLibrary(const std::string& title, std::int32_t types, const std::shared_ptr<Folder>& folder);
    void observe();
    void moveArrowTo(double y);

    std::weak_ptr<iPadMasterViewController> masterViewController_;
    LayeredNavigationController::Ptr mediaNavigationController_;
    int layoutType_ = 0;
    bool restoring_ = false;
    std::shared_ptr<iPadDetailView> detailView_;
};
