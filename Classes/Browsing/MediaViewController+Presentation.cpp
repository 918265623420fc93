// View style, the content controllers, the content inset and the account's saved view state.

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
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNMediaControllerState.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsApplicationState.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kNavigationBarHeight = 44;
constexpr double kSearchBarHeight = 44;
constexpr double kIPhoneBottomInset = 64;
constexpr double kPresentationSnapDuration = 0.2;

bool contains(const MediaViewController::FileList& items, const std::shared_ptr<File>& file) {
    return std::find(items.begin(), items.end(), file) != items.end();
}
} // namespace

int MediaViewController::activeViewStyle() {
    if (viewStyle_ == ViewStyleGrid || viewStyle_ == ViewStyleList) return viewStyle_;
    if (listing_.count() == 0) return ViewStyleList;
    const auto& counts = listing_.counts();
    const auto half = static_cast<std::int32_t>(std::ceil(counts.totalCount * 0.5));
    if (counts.pictureCount >= half) return ViewStyleGrid;
    if (counts.videoCount > half) return ViewStyleList;
    if (counts.convertCount == counts.totalCount) return ViewStyleList;
    return ViewStyleGrid;
}

void MediaViewController::setViewStyle(int style) {
    viewStyle_ = style;
    refreshView(true);
    saveViewOptions();
    toolbar_.showStyle(viewStyle_);
}

std::shared_ptr<MediaContentViewController> MediaViewController::selectedViewController() const {
    if (collectionViewController_) return collectionViewController_;
    return listViewController_;
}

void MediaViewController::refreshView(bool animated) {
    (void)animated;
    thumbnails().resetScrolled();
    const auto active = selectedViewController();
    auto items = listing_.filtered();
    if (items.empty()) items = listing().files();
    std::shared_ptr<File> first = active ? active->firstVisibleFile() : nullptr;
    // Only an item that is still listed is scrolled to (a reload or a filter may have taken it).
    if (first && (items.empty() || first == items.front() || !contains(items, first))) first.reset();
    const int style = activeViewStyle();
    const auto inset = mediaContentInset();
    const bool searches = capabilities_.searches();

    if (style == ViewStyleList) {
        const bool hadGrid = collectionViewController_ != nullptr;
        teardownCollectionViewController();
        if (listViewController_) {
            listViewController_->setFiles(std::move(items));
            listViewController_->setPreventHeaderScroll(true);
            listViewController_->reloadData();
            listViewController_->setPreventHeaderScroll(false);
        } else {
            std::shared_ptr<FileListViewController> list = DeviceType::isiPadUI()
                                                               ? std::make_shared<iPadFileListViewController>(items)
                                                               : std::make_shared<FileListViewController>(items);
            listViewController_ = list;
            list->setDelegate(contentDelegate_.shared());
            list->setShowSearch(searches);
            list->setExtraHeaderHeight(mediaContentExtraHeaderHeight());
            list->view()->setFrame(view()->bounds());
            list->setContentInset(inset);
            if (const auto& search = search_.searchDisplayController()) search->setSearchBar(list->searchBar());
            mediaView()->setContentControllerView(list->view());
            view()->addSubview(list->view());
            list->reloadData();
            if (hadGrid && first) list->scrollToFile(first, false);
        }
        listViewController_->setIsTagging(selection_.active(), false);
    } else {
        const bool hadList = listViewController_ != nullptr;
        teardownListViewController();
        if (collectionViewController_) {
            collectionViewController_->setFiles(std::move(items));
            collectionViewController_->reloadData();
            if (hadList && first) collectionViewController_->scrollToFile(first, false);
        } else {
            auto grid = std::make_shared<GridCollectionViewController>(items);
            collectionViewController_ = grid;
            grid->setDelegate(contentDelegate_.shared());
            grid->setShowSearch(searches);
            grid->setExtraHeaderHeight(mediaContentExtraHeaderHeight());
            grid->view()->setFrame(view()->bounds());
            grid->collectionView()->setContentInset(inset);
            view()->addSubview(grid->view());
            grid->reloadData();
            if (first) grid->scrollToFile(first, false);
            mediaView()->setContentControllerView(grid->view());
            if (const auto& search = search_.searchDisplayController()) search->setSearchBar(grid->searchBar());
        }
        collectionViewController_->setIsTagging(selection_.active());
    }
    // A loading or empty screen keeps its new content hidden until it has something to show.
    if (mediaView_ && (mediaView_->isLoading() || mediaView_->isEmpty()))
        if (auto content = mediaView_->contentControllerView()) content->setAlpha(0);
    if (messageView_) {
        showContentViews(false);
        view()->bringSubviewToFront(messageView_);
    }
    if (loadingView_) view()->bringSubviewToFront(loadingView_);
    checkRestoreScrollPosition();
}

namespace {
template <class Controller> void teardown(std::shared_ptr<Controller>& controller, MediaView* mediaView) {
    if (!controller) return;
    if (controller->isViewLoaded()) {
        auto view = controller->view();
        if (mediaView && mediaView->contentControllerView() == view) mediaView->setContentControllerView(nullptr);
        view->removeFromSuperview();
        removeSubviews(*view);
    }
    controller->setDelegate({});
    controller->setView(nullptr);
    controller.reset();
}
} // namespace

void MediaViewController::teardownListViewController() {
    teardown(listViewController_, mediaView_.get());
}

void MediaViewController::teardownCollectionViewController() {
    teardown(collectionViewController_, mediaView_.get());
}

fnd::EdgeInsets MediaViewController::mediaContentInset() {
    double top = 0, bottom = 0;
    auto root = mediaView();
    if (root->frame().y() == 0) {
        const bool pad = DeviceType::isiPadUI();
        // The layered navigation lays its bar over the top of every layer's content, opaque or not:
        // without room for it the first row would sit under the bar.
        const auto container = navigationController();
        const bool layered = std::dynamic_pointer_cast<LayeredNavigationController>(container) != nullptr;
        if (auto bar = navigationBarOf(container); bar && (bar->isTranslucent() || (layered && !pad)))
            top += kNavigationBarHeight;
        top += segmentedHeaderHeight();
        if (!pad) top += ApplicationCategories::statusBarHeight();
        bottom = pad ? 0 : kIPhoneBottomInset;
    }
    // A header view (the recently viewed strip) starts under the segments' notch, not behind it;
    // without one the content keeps its place under the bar.
    const double notch = root->headerView() && !root->headerHidden() ? segmentedNotchDepth() : 0;
    root->setHeaderInsetTop(top + notch);
    if (!root->headerHidden()) {
        if (capabilities_.searches()) root->setParentInsetTop(kSearchBarHeight);
        if (const auto& header = root->headerView()) top += notch + header->sizeThatFits({0, 0}).height;
    }
    return {top, 0, bottom, 0};
}

double MediaViewController::mediaContentExtraHeaderHeight() {
    auto root = mediaView();
    if (root->headerHidden() || !headerIsInitiallyCollapsed()) return 0;
    return root->headerView() ? root->headerView()->frame().height() : 0;
}

void MediaViewController::updateContentInsetAnimated(bool animated) {
    if (animated) ui::View::beginAnimations();
    const auto inset = mediaContentInset();
    if (auto content = selectedViewController(); content && content->contentInset().top != inset.top)
        content->setContentInset(inset);
    if (animated) ui::View::commitAnimations();
}

std::shared_ptr<QNMediaControllerState> MediaViewController::mediaControllerState() {
    const auto& security = QNSettings::sharedInstance().security();
    const auto account = security ? security->currentAccount() : nullptr;
    const auto state = account ? account->applicationState() : nullptr;
    return state ? state->mediaController() : nullptr;
}

void MediaViewController::restoreViewOptions() {
    const auto state = mediaControllerState();
    listing_.setSortMode(state ? state->sortMode() : 0);
    listing_.setSortOrder(state ? state->sortOrder() : 0);
    viewStyle_ = state ? state->viewStyle() : 0;
    // A screen without a grid shows its list for a stored grid, leaving the record as it is.
    if (viewStyle_ == ViewStyleGrid && !capabilities_.viewStyleGrid) viewStyle_ = ViewStyleList;
    toolbar_.showStyle(viewStyle_);
}

void MediaViewController::saveViewOptions() {
    const auto state = mediaControllerState();
    FND_ASSERT(state != nullptr, "Controller State is nil");
    if (!state) return;
    state->setSortMode(listing_.sortMode());
    state->setSortOrder(listing_.sortOrder());
    state->setViewStyle(viewStyle_);
}

double MediaViewController::currentUIPosition() const {
    if (viewStyle_ == ViewStyleList) return listViewController_ ? listViewController_->currentPosition() : 0;
    if (viewStyle_ == ViewStyleGrid) return collectionViewController_ ? collectionViewController_->currentPosition() : 0;
    return 0;
}

void MediaViewController::checkRestoreScrollPosition() {
    if (!(restoreScrollPosition_ > 0) || !loadState_.loadedData()) return;
    std::shared_ptr<ui::ScrollView> scroll;
    if (collectionViewController_)
        scroll = collectionViewController_->collectionView();
    else if (listViewController_)
        scroll = listViewController_->tableView();
    if (scroll) scroll->setContentOffset({0, restoreScrollPosition_}, false);
    if (auto content = selectedViewController()) content->setHaveRestoredScrollPosition(true);
    restoreScrollPosition_ = 0;
}

void MediaViewController::sanitiseCurrentOffsetPositionAnimated(bool animated) {
    auto content = selectedViewController();
    if (!content) return;
    const double barHeight = content->searchBar() ? content->searchBar()->frame().height() : 0;
    const double t = content->contentInset().top - barHeight;
    const double y = content->scrollOffset().y;
    const auto& header = mediaView()->headerView();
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
