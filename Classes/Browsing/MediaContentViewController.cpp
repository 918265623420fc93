#include "Classes/Browsing/MediaContentViewController.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "Classes/Browsing/CollectionCell.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/MediaContentViewControllerDelegate.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/ScrollView.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(MediaContentViewController, "MediaContentViewController", ui::ViewController, c) {
    (void)c;
}

namespace {
constexpr double kSnapDuration = 0.2;
constexpr double kTaggingAlpha = 0.25;
} // namespace

// ---- the rules ----

double MediaContentViewController::searchBarAlpha(bool searching, bool tagging, double topInset, double barHeight,
                                                  double offsetY, double currentAlpha) {
    double alpha = 1;
    if (!searching) {
        alpha = barHeight > 0 ? std::max(0.0, (std::abs(offsetY) - (topInset - barHeight)) / barHeight) : 1;
        // The bar never brightens during multi-selection.
        if (tagging) alpha = std::min(kTaggingAlpha, currentAlpha);
    }
    return std::min(alpha, 1.0);
}

std::optional<double> MediaContentViewController::snapTargetY(double topInset, double barHeight, double offsetY) {
    if (!(barHeight > 0)) return std::nullopt;
    const double ratio = (-offsetY - (topInset - barHeight)) / barHeight;
    if (!(ratio > 0 && ratio < 1)) return std::nullopt;
    return ratio > 0.5 ? -topInset : -(topInset - barHeight);
}

double MediaContentViewController::dragTargetY(double topInset, double barHeight, double extraHeaderHeight,
                                               double currentY, double proposedY) {
    const double line = -(topInset - (barHeight + extraHeaderHeight));
    if ((currentY > line && proposedY < line) || (currentY < line && proposedY > line)) return line;
    return proposedY;
}

double MediaContentViewController::bottomInset(double contentHeight, double containerHeight, double barHeight,
                                               double emptyInset) {
    if (contentHeight == 0) return emptyInset;
    if (contentHeight > containerHeight) return kMinimumBottomInset;
    return std::max(kMinimumBottomInset, containerHeight - contentHeight + barHeight);
}

// ---- creation ----

MediaContentViewController::MediaContentViewController(FileList files) : files_(std::move(files)) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kUIResizeStart, nullptr, [this](const fnd::Notification&) { interfaceResizeStarted(); });
    center.addObserver(this, kUIResizeEnd, nullptr, [this](const fnd::Notification&) { interfaceResizeEnded(); });
}

MediaContentViewController::~MediaContentViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- items ----

void MediaContentViewController::reloadData() {
    FND_ASSERT(false, kImplementMe);
}

void MediaContentViewController::didAddFile(const std::shared_ptr<File>&, int, std::function<void()>,
                                            std::function<void()>) {
    FND_ASSERT(false, kImplementMe);
}

void MediaContentViewController::didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>&, std::function<void()>) {
    FND_ASSERT(false, kImplementMe);
}

void MediaContentViewController::scrollToHideTableHeaderForced() {
    haveRestoredScrollPosition_ = false;
    scrollToHideTableHeader();
}

std::shared_ptr<File> MediaContentViewController::fileAtIndexPath(const ui::IndexPath& indexPath) const {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= files_.size()) return nullptr;
    return files_[static_cast<std::size_t>(indexPath.row)];
}

ui::IndexPath MediaContentViewController::indexPathForFile(const std::shared_ptr<File>& file) const {
    const auto it = std::find(files_.begin(), files_.end(), file);
    return ui::IndexPath::forRow(it == files_.end() ? -1 : static_cast<int>(it - files_.begin()), 0);
}

// ---- the content scroll view ----

fnd::Point MediaContentViewController::scrollOffset() const {
    const auto view = contentScrollView();
    return view ? view->contentOffset() : fnd::Point{};
}

void MediaContentViewController::setScrollOffset(fnd::Point offset, bool animated) {
    if (const auto view = contentScrollView()) view->setContentOffset(offset, animated);
}

fnd::EdgeInsets MediaContentViewController::contentInset() const {
    const auto view = contentScrollView();
    return view ? view->contentInset() : fnd::EdgeInsets{};
}

void MediaContentViewController::setContentInset(const fnd::EdgeInsets& inset) {
    if (const auto view = contentScrollView()) view->setContentInset(inset);
}

fnd::Size MediaContentViewController::contentSize() const {
    const auto view = contentScrollView();
    return view ? view->contentSize() : fnd::Size{};
}

// ---- placeholders ----

gfx::Image::Ptr MediaContentViewController::notAvailableYetThumbnail(const std::shared_ptr<File>& file) {
    if (emptyDownloadingThumbnailName_) {
        const auto job = std::dynamic_pointer_cast<ConvertFile>(file);
        if (job && job->status() == ConvertFile::StatusDownloading)
            return browsing::themeImageNamed(*emptyDownloadingThumbnailName_);
    }
    if (emptyNotAvailYetThumbnailName_) return browsing::themeImageNamed(*emptyNotAvailYetThumbnailName_);
    return browsing::themeImageForConstant("NotAvailableYetThumbnail");
}

gfx::Image::Ptr MediaContentViewController::emptyFolderThumbnail(const std::shared_ptr<File>& file) {
    (void)file; // only the streaming conversion list's folders have a picture of their own
    return emptyFolderThumbnailName_ ? browsing::themeImageNamed(*emptyFolderThumbnailName_) : nullptr;
}

// ---- scrolling ----

void MediaContentViewController::setShowSearch(bool show) {
    showSearch_ = show;
    if (show && !searchBar_)
        searchBar_ = std::make_shared<UISpinnerSearchBar>(gfx::Rect{0, 0, 320, ui::SearchBar::kBarHeight});
}

double MediaContentViewController::searchBarHeight() const {
    return searchBar_ ? searchBar_->frame().height() : 0;
}

void MediaContentViewController::updateSearchBarAlpha() {
    if (!searchBar_) return;
    const double alpha = searchBarAlpha(isSearching_, isTagging_, contentInset().top, searchBarHeight(),
                                        scrollOffset().y, searchBar_->alpha());
    if (alpha != searchBar_->alpha()) searchBar_->setAlpha(alpha);
}

void MediaContentViewController::scrollingFinished() {
    const auto target = snapTargetY(contentInset().top, searchBarHeight(), scrollOffset().y);
    if (!target) return;
    const double y = *target;
    ui::View::animateWithDuration(kSnapDuration, [this, y] {
        ignoreScroll_ = true;
        setScrollOffset({0, y}, false);
        ignoreScroll_ = false;
    });
}

void MediaContentViewController::scrollViewWillEndDragging(fnd::Point velocity, fnd::Point& targetContentOffset) {
    (void)velocity;
    targetContentOffset.y = dragTargetY(contentInset().top, searchBarHeight(), extraHeaderHeight_, scrollOffset().y,
                                        targetContentOffset.y);
}

void MediaContentViewController::adjustContentInset() {
    if (disableContentInsetPadding_) return;
    const auto superview = isViewLoaded() ? view()->superview() : nullptr;
    const double container = superview ? superview->frame().height() : 0;
    auto inset = contentInset();
    inset.bottom = bottomInset(contentSize().height, container, searchBarHeight(), emptyContentBottomInset());
    setContentInset(inset);
}

void MediaContentViewController::contentDidScroll() {
    if (auto d = contentDelegate()) d->mediaContentDidScroll(*this);
    if (ignoreScroll_) return;
    updateSearchBarAlpha();
}

void MediaContentViewController::contentDidEndScrolling() {
    isScrolling_ = false;
    if (auto d = contentDelegate()) d->mediaContentFinishedScrolling(*this);
    scrollingFinished();
}

void MediaContentViewController::updateSearchBarForTagging() {
    ui::View::beginAnimations();
    updateSearchBarAlpha();
    if (searchBar_) searchBar_->setUserInteractionEnabled(!isTagging_);
    ui::View::commitAnimations();
    updateSearchBarAlpha();
}

// ---- life cycle ----

void MediaContentViewController::viewDidAppear(bool animated) {
    viewHasAppeared_ = true;
    ui::ViewController::viewDidAppear(animated);
}

void MediaContentViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
    beforeRotationScrollOffset_ = scrollOffset();
}

void MediaContentViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) {
    setScrollOffset(beforeRotationScrollOffset_, false);
}

void MediaContentViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    adjustContentInset();
}

void MediaContentViewController::interfaceResizeStarted() {
    beforeRotationScrollOffset_ = scrollOffset();
    interfaceIsResizing_ = true;
}

void MediaContentViewController::interfaceResizeEnded() {
    interfaceIsResizing_ = false;
}

ui::View::Ptr MediaContentViewController::thumbnailViewOfCell(const ui::View::Ptr& cell) const {
    if (auto grid = std::dynamic_pointer_cast<CollectionCell>(cell)) return grid->thumbnailView();
    if (auto list = std::dynamic_pointer_cast<ListCell>(cell)) return list->thumbnailView();
    return nullptr;
}
