#include "Classes/Browsing/MediaPresentation.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/GridCollectionViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Browsing/iPadFileListViewController.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/QNMediaControllerState.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"

#include <algorithm>

namespace {
constexpr double kNavigationBarHeight = 44;
constexpr double kSearchBarHeight = 44;
constexpr double kIPhoneBottomInset = 64;
constexpr double kPresentationSnapDuration = 0.2;

bool stillListed(const MediaViewController::FileList& items, const std::shared_ptr<File>& file) {
    return std::find(items.begin(), items.end(), file) != items.end();
}

template <class Controller> void teardown(std::shared_ptr<Controller>& controller, MediaView* mediaView) {
    if (!controller) return;
    if (controller->isViewLoaded()) {
        auto view = controller->view();
        if (mediaView && mediaView->contentControllerView() == view)
            mediaView->setContentControllerView(nullptr);
        view->removeFromSuperview();
        removeSubviews(*view);
    }
    controller->setDelegate({});
    controller->setView(nullptr);
    controller.reset();
}
} // namespace

// ---- view style and the content controller ----

std::shared_ptr<MediaContentViewController> MediaPresentation::selectedViewController() const {
    if (grid_) return grid_;
    return list_;
}

void MediaPresentation::refresh(bool animated) {
    (void)animated;
    auto& screen = screen_;
    screen.thumbnails().resetScrolled();
    const auto active = selectedViewController();
    auto items = screen.listing().filtered();
    if (items.empty()) items = screen.listing().files();
    std::shared_ptr<File> first = active ? active->firstVisibleFile() : nullptr;
    // Only an item that is still listed is scrolled to (a reload or a filter may have taken it).
    if (first && (items.empty() || first == items.front() || !stillListed(items, first))) first.reset();
    const int style = screen.activeViewStyle();
    const auto inset = contentInset();
    const bool searches = screen.capabilities().searches();
    const auto view = screen.view();
    const auto& search = screen.mediaSearch().searchDisplayController();

    if (style == MediaViewController::ViewStyleList) {
        const bool hadGrid = grid_ != nullptr;
        teardownGrid();
        if (list_) {
            list_->setFiles(std::move(items));
            list_->setPreventHeaderScroll(true);
            list_->reloadData();
            list_->setPreventHeaderScroll(false);
        } else {
            std::shared_ptr<FileListViewController> list =
                DeviceType::isiPadUI() ? std::make_shared<iPadFileListViewController>(items)
                                       : std::make_shared<FileListViewController>(items);
            list_ = list;
            list->setDelegate(screen.contentDelegate().shared());
            list->setShowSearch(searches);
            list->setExtraHeaderHeight(extraHeaderHeight());
            list->view()->setFrame(view->bounds());
            list->setContentInset(inset);
            if (search) search->setSearchBar(list->searchBar());
            screen.mediaView()->setContentControllerView(list->view());
            view->addSubview(list->view());
            list->reloadData();
            if (hadGrid && first) list->scrollToFile(first, false);
        }
        list_->setIsTagging(screen.selection().active(), false);
    } else {
        const bool hadList = list_ != nullptr;
        teardownList();
        if (grid_) {
            grid_->setFiles(std::move(items));
            grid_->reloadData();
            if (hadList && first) grid_->scrollToFile(first, false);
        } else {
            auto grid = std::make_shared<GridCollectionViewController>(items);
            grid_ = grid;
            grid->setDelegate(screen.contentDelegate().shared());
            grid->setShowSearch(searches);
            grid->setExtraHeaderHeight(extraHeaderHeight());
            grid->view()->setFrame(view->bounds());
            grid->collectionView()->setContentInset(inset);
            view->addSubview(grid->view());
            grid->reloadData();
            if (first) grid->scrollToFile(first, false);
            screen.mediaView()->setContentControllerView(grid->view());
            if (search) search->setSearchBar(grid->searchBar());
        }
        grid_->setIsTagging(screen.selection().active());
    }
    // A loading or empty screen keeps its new content hidden until it has something to show.
    const auto root = screen.mediaView();
    if (root->isLoading() || root->isEmpty())
        if (auto content = root->contentControllerView()) content->setAlpha(0);
    if (const auto& message = screen.loadingViews().messageView()) {
        showContentViews(false);
        view->bringSubviewToFront(message);
    }
    if (const auto& loading = screen.loadingViews().loadingView()) view->bringSubviewToFront(loading);
    checkRestoreScrollPosition();
}

void MediaPresentation::rebuild() {
    teardownList();
    teardownGrid();
    refresh(false);
}

void MediaPresentation::showContentViews(bool show) {
    if (list_ && list_->isViewLoaded()) list_->view()->setHidden(!show);
    if (grid_ && grid_->isViewLoaded()) grid_->view()->setHidden(!show);
}

void MediaPresentation::forgetContentControllers() {
    list_.reset();
    grid_.reset();
}

void MediaPresentation::teardownList() {
    teardown(list_, screen_.isViewLoaded() ? screen_.mediaView().get() : nullptr);
}

void MediaPresentation::teardownGrid() {
    teardown(grid_, screen_.isViewLoaded() ? screen_.mediaView().get() : nullptr);
}

void MediaPresentation::updatedFile(const std::shared_ptr<File>& file) {
    if (auto content = selectedViewController()) content->updatedFile(file);
}

ui::View::Ptr MediaPresentation::cellForFile(const std::shared_ptr<File>& file) const {
    auto content = selectedViewController();
    return content ? content->cellForFile(file) : nullptr;
}

// ---- inset ----

fnd::EdgeInsets MediaPresentation::contentInset() {
    if (fixedInset_) return fixedInset_();
    double top = 0, bottom = 0;
    auto root = screen_.mediaView();
    const auto segmented = screen_.segmentedViewController();
    if (root->frame().y() == 0) {
        const bool pad = DeviceType::isiPadUI();
        // The layered navigation lays its bar over the top of every layer's content, opaque or not:
        // without room for it the first row would sit under the bar.
        const auto container = screen_.navigationController();
        const bool layered = std::dynamic_pointer_cast<LayeredNavigationController>(container) != nullptr;
        if (auto bar = navigationBarOf(container); bar && (bar->isTranslucent() || (layered && !pad)))
            top += kNavigationBarHeight;
        top += segmented ? segmented->headerHeight() : 0;
        if (!pad) top += ApplicationCategories::statusBarHeight();
        bottom = pad ? 0 : kIPhoneBottomInset;
    }
    // A header view (the recently viewed strip) starts under the segments' notch, not behind it;
    // without one the content keeps its place under the bar.
    const double notch =
        root->headerView() && !root->headerHidden() && segmented ? segmented->notchDepth() : 0;
    root->setHeaderInsetTop(top + notch);
    if (!root->headerHidden()) {
        if (screen_.capabilities().searches()) root->setParentInsetTop(kSearchBarHeight);
        if (const auto& header = root->headerView()) top += notch + header->sizeThatFits({0, 0}).height;
    }
    return {top, 0, bottom, 0};
}

double MediaPresentation::extraHeaderHeight() {
    auto root = screen_.mediaView();
    if (root->headerHidden() || !headerInitiallyCollapsed_) return 0;
    return root->headerView() ? root->headerView()->frame().height() : 0;
}

void MediaPresentation::updateContentInset(bool animated) {
    if (animated) ui::View::beginAnimations();
    const auto inset = contentInset();
    if (auto content = selectedViewController(); content && content->contentInset().top != inset.top)
        content->setContentInset(inset);
    if (animated) ui::View::commitAnimations();
}

// ---- the account's stored choices and the scroll position ----

void MediaPresentation::restoreViewOptions() {
    const auto state = screen_.mediaControllerState();
    screen_.listing().setSortMode(state ? state->sortMode() : 0);
    screen_.listing().setSortOrder(state ? state->sortOrder() : 0);
    viewStyle_ = state ? state->viewStyle() : 0;
    // A screen without a grid shows its list for a stored grid, leaving the record as it is.
    if (viewStyle_ == MediaViewController::ViewStyleGrid && !screen_.capabilities().viewStyleGrid)
        viewStyle_ = MediaViewController::ViewStyleList;
    screen_.toolbar().showStyle(viewStyle_);
}

void MediaPresentation::saveViewOptions() {
    if (!keepsViewOptions_) return;
    const auto state = screen_.mediaControllerState();
    FND_ASSERT(state != nullptr, "Controller State is nil");
    if (!state) return;
    state->setSortMode(screen_.listing().sortMode());
    state->setSortOrder(screen_.listing().sortOrder());
    state->setViewStyle(viewStyle_);
}

double MediaPresentation::currentUIPosition() const {
    if (viewStyle_ == MediaViewController::ViewStyleList) return list_ ? list_->currentPosition() : 0;
    if (viewStyle_ == MediaViewController::ViewStyleGrid) return grid_ ? grid_->currentPosition() : 0;
    return 0;
}

void MediaPresentation::checkRestoreScrollPosition() {
    if (!(restoreScrollPosition_ > 0) || !screen_.loadState().loadedData()) return;
    std::shared_ptr<ui::ScrollView> scroll;
    if (grid_)
        scroll = grid_->collectionView();
    else if (list_)
        scroll = list_->tableView();
    if (scroll) scroll->setContentOffset({0, restoreScrollPosition_}, false);
    if (auto content = selectedViewController()) content->setHaveRestoredScrollPosition(true);
    restoreScrollPosition_ = 0;
}

void MediaPresentation::sanitiseCurrentOffset(bool animated) {
    auto content = selectedViewController();
    if (!content) return;
    const double barHeight = content->searchBar() ? content->searchBar()->frame().height() : 0;
    const double t = content->contentInset().top - barHeight;
    const double y = content->scrollOffset().y;
    const auto& header = screen_.mediaView()->headerView();
    const double h = header ? header->frame().height() : 0;
    if (!(h > 0)) return;
    const double s = t - h;
    const double ratio = (-y - s) / h;
    if (!(ratio > 0 && ratio < 1)) return;
    const double target = ratio > 0.5 ? -t : -s;
    if (target == 0) return;
    auto move = [content, target] { content->setScrollOffset({0, target}, false); };
    if (animated)
        ui::View::animateWithDuration(kPresentationSnapDuration, move);
    else
        move();
}
