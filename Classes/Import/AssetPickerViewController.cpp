#include "Classes/Import/AssetPickerViewController.h"

#include "Classes/Browsing/TotalCountView.h"
#include "Classes/Import/AssetPickerGridItemView.h"
#include "Classes/Import/ImportStatusPanelView.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/Core/DateFormatter.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/TimeFormatter.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/HXUI/CustomProgressView.h"
#include "External/libraries/HXUI/DividerView.h"
#include "External/libraries/HXUI/GradientView.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileHandle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

FND_DEFINE_CLASS(AssetPickerViewController, "AssetPickerViewController", ui::ViewController, c) {}

namespace {

constexpr double kPanelAnimation = 0.5;

gfx::Color hex(unsigned rgb, double alpha = 1) {
    return gfx::Color{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Runs `work` on the main thread and waits for it (inline on the main thread).
void onMainAndWait(const std::function<void()>& work) { fnd::RunLoop::main().performAndWait(work); }

} // namespace

AssetPickerViewController::AssetPickerViewController() : library_(std::make_shared<svc::PhotoLibrary>()) {}

AssetPickerViewController::~AssetPickerViewController() {
    if (gridListView_) {
        gridListView_->setDelegate({});
        gridListView_->removeFromSuperview();
    }
}

std::optional<std::string> AssetPickerViewController::groupName() const {
    std::lock_guard lock(assetsLock_);
    return groupName_;
}

void AssetPickerViewController::setGroupName(std::optional<std::string> name) {
    std::lock_guard lock(assetsLock_);
    groupName_ = std::move(name);
}

AssetPickerViewController::ItemList AssetPickerViewController::importAssets() const {
    std::lock_guard lock(assetsLock_);
    return importAssets_;
}

AssetPickerViewController::MediaList AssetPickerViewController::importedAssets() const {
    std::lock_guard lock(assetsLock_);
    return importedAssets_;
}

const AssetPickerViewController::ItemList* AssetPickerViewController::filteredAssets() const {
    if ((assetTypeFilter_ & FilterAll) == FilterAll) return &allAssets_;
    if (assetTypeFilter_ & FilterPhotos) return &photoAssets_;
    if (assetTypeFilter_ & FilterVideos) return &videoAssets_;
    return nullptr;
}

bool AssetPickerViewController::isSelected(const std::shared_ptr<AssetPickerItem>& item) const {
    std::lock_guard lock(assetsLock_);
    return std::find(importAssets_.begin(), importAssets_.end(), item) != importAssets_.end();
}

// --- View ------------------------------------------------------------------------------------------

void AssetPickerViewController::loadView() {
    ui::ViewController::loadView();
    auto self = sharedSelf<AssetPickerViewController>();
    auto root = view();
    if (auto parent = parentViewController(); parent && parent->isViewLoaded()) root->setFrame(parent->view()->bounds());
    root->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    root->setAutoresizesSubviews(true);
    root->setBackgroundColor(gfx::Color::clear());

    gridListView_ = std::make_shared<GridListView>(root->bounds());
    gridListView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    gridListView_->setDelegate(std::static_pointer_cast<GridListViewDelegate>(self));
    gridListView_->setBackgroundColor(gfx::Color::whiteColor());
    gridListView_->setScrollViewBackgroundColor(gfx::Color::whiteColor());
    gridListView_->totalCountView()->setHidden(true);
    root->addSubview(gridListView_);

    activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    activityIndicator_->setHidesWhenStopped(true);
    activityIndicator_->sizeToFit();
    activityIndicator_->setCenter({root->bounds().midX(), root->bounds().midY()});
    root->addSubview(activityIndicator_);

    if (canPickVideos_ && canPickPhotos_) {
        assetTypeFilter_ = FilterAll;
        applyInsetAndOffset();
        const double width = root->bounds().width();
        auto header = std::make_shared<GradientView>(
            gfx::Rect{0, DeviceType::isiPadUI() ? 0.0 : 44.0, width, kHeaderHeight});
        header->setBackgroundColor(gfx::Color::clear());
        header->setGradientStartColor(hex(0x818181, 0.8));
        header->setGradientEndColor(hex(0x303030, 0.8));
        header->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        root->addSubview(header);
        auto divider = std::make_shared<DividerView>(gfx::Rect{0, 44, width, 2});
        divider->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        divider->setTopColor(hex(0x7c7c7c));
        divider->setBottomColor(hex(0x2e2e2e));
        header->addSubview(divider);
        segmentedControl_ = std::make_shared<ui::SegmentedControl>(
            std::vector<ui::SegmentedControl::Item>{"All", "Photos", "Videos"});
        segmentedControl_->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
        segmentedControl_->setTintColor(hex(0x6b6b6b));
        segmentedControl_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                               ui::ViewAutoresizingFlexibleRightMargin);
        segmentedControl_->sizeToFit();
        const double segmentWidth = segmentedControl_->frame().width();
        segmentedControl_->setFrame({std::round((width - segmentWidth) / 2), std::round((kHeaderHeight - 30) / 2),
                                     segmentWidth, 30});
        segmentedControl_->setSelectedSegmentIndex(0);
        segmentedControl_->addTarget(self, "actionMediaTypeChanged:",
                                     std::function<void(AssetPickerViewController&, fnd::Object*)>(
                                         [](AssetPickerViewController& c, fnd::Object* s) { c.actionMediaTypeChanged(s); }),
                                     ui::ControlEventValueChanged);
        header->addSubview(segmentedControl_);
        filterHeader_ = header;
    } else if (canPickVideos_) {
        assetTypeFilter_ = FilterVideos;
    } else if (canPickPhotos_) {
        assetTypeFilter_ = FilterPhotos;
    }
}

void AssetPickerViewController::viewDidLoad() {
    populateAssets();
    if (!selectOneOnly_) {
        auto self = sharedSelf<AssetPickerViewController>();
        toolBar_ = std::make_shared<ui::Toolbar>(gfx::Rect{});
        toolBar_->setItems({
            std::make_shared<ui::BarButtonItem>("Select All", ui::BarButtonItemStyle::Bordered,
                                                fnd::TargetAction(self, "actionSelectAll", &AssetPickerViewController::actionSelectAll)),
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
            std::make_shared<ui::BarButtonItem>("Select None", ui::BarButtonItemStyle::Bordered,
                                                fnd::TargetAction(self, "actionSelectNone", &AssetPickerViewController::actionSelectNone)),
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
            std::make_shared<ui::BarButtonItem>("Invert Selection", ui::BarButtonItemStyle::Bordered,
                                                fnd::TargetAction(self, "actionSelectInvert", &AssetPickerViewController::actionSelectInvert)),
        });
        toolBar_->setTranslucent(true);
        toolBar_->setTintColor(gfx::Color::white(1.0 / 3.0));
        toolBar_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
        view()->addSubview(toolBar_);
    }
    ui::ViewController::viewDidLoad();
}

// --- Enumeration -------------------------------------------------------------------------------------

void AssetPickerViewController::populateAssets() {
    activityIndicator_->setCenter({view()->bounds().midX(), view()->bounds().midY()});
    activityIndicator_->startAnimating();
    const auto name = groupName();
    int error = 0;
    for (const auto& group : library_->groups(&error)) {
        if (name && group->name() != *name) continue;
        for (const auto& asset : group->assets()) {
            auto item = std::make_shared<AssetPickerItem>(asset);
            if (asset->type() == svc::AssetType::Video) videoAssets_.push_back(item);
            else if (asset->type() == svc::AssetType::Photo) photoAssets_.push_back(item);
            else continue;
            allAssets_.push_back(item);
        }
    }
    // The platform delivers the end of the enumeration later, on the main queue.
    std::weak_ptr<AssetPickerViewController> weak = sharedSelf<AssetPickerViewController>();
    fnd::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->finishedPopulating();
    });
}

void AssetPickerViewController::finishedPopulating() {
    if (allAssets_.empty()) showNoVideos();
    loaded_ = true;
    gridListView_->reloadData();
    updateSelectionStatus();
    applyInsetAndOffset();
    activityIndicator_->stopAnimating();
    scrollToPreferredPosition();
}

// --- Grid -----------------------------------------------------------------------------------------

int AssetPickerViewController::numberOfItemsInListView(GridListView&) {
    const ItemList* items = filteredAssets();
    return loaded_ && items ? static_cast<int>(items->size()) : 0;
}

fnd::Size AssetPickerViewController::listViewSizeForItemAtIndex(GridListView&, int) { return {kItemSide, kItemSide}; }

std::shared_ptr<GridItemView> AssetPickerViewController::listViewItemForIndex(GridListView& grid, int index) {
    const ItemList* items = filteredAssets();
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size()) return nullptr;
    if (!(*items)[static_cast<std::size_t>(index)]->hasThumbnail()) prepareVisibleThumbnails(grid, *items, index);
    auto cell = grid.dequeueReusableCellWithIdentifier(AssetPickerGridItemView::kReuseIdentifier);
    if (!cell) cell = std::make_shared<AssetPickerGridItemView>(gfx::Rect{});
    updateCell(*cell, *(*items)[static_cast<std::size_t>(index)]);
    cell->setTagged(isSelected((*items)[static_cast<std::size_t>(index)]), true);
    return cell;
}

void AssetPickerViewController::prepareVisibleThumbnails(GridListView& grid, const ItemList& items, int from) {
    // The grid asks for the cells of its window in order: the thumbnails still missing from here
    // to the window's end are made side by side before the first of them is shown.
    const int first = grid.currentRowIndex() * grid.itemsPerRow();
    const int last = std::min(first + grid.itemsToShow() + 1, static_cast<int>(items.size()) - 1);
    ItemList missing;
    for (int index = std::max(from, first); index <= last; ++index)
        if (!items[static_cast<std::size_t>(index)]->hasThumbnail()) missing.push_back(items[static_cast<std::size_t>(index)]);
    if (missing.size() < 2) return;
    std::vector<std::shared_ptr<const svc::PhotoLibraryAsset>> assets;
    for (const auto& item : missing) assets.push_back(item->asset());
    svc::PhotoLibraryAsset::prepareThumbnails(assets);
    // The items take theirs from the cache now, so the next cells find them made.
    for (const auto& item : missing) item->thumbnail();
}

void AssetPickerViewController::updateCell(GridItemView& cell, AssetPickerItem& item) {
    cell.setThumbnail(item.thumbnail());
    if (item.isVideo()) {
        const double seconds = std::floor(item.asset()->duration().value_or(0));
        cell.setShowDuration(true);
        cell.setDuration(TimeFormatter(seconds).toString(false, true, true));
        cell.setWatched(0);
    } else {
        cell.setShowDuration(false);
        cell.setDuration(std::nullopt);
        cell.setWatched(99);
    }
}

void AssetPickerViewController::updateVisibleCellOf(const std::shared_ptr<AssetPickerItem>& item) {
    const ItemList* items = filteredAssets();
    if (!items) return;
    auto at = std::find(items->begin(), items->end(), item);
    if (at == items->end()) return;
    if (auto cell = gridListView_->itemAtIndex(static_cast<int>(at - items->begin()))) {
        updateCell(*cell, *item);
        cell->setTagged(isSelected(item), true);
    }
}

bool AssetPickerViewController::listViewCanSelectItemAtIndex(GridListView&, int) { return true; }

void AssetPickerViewController::listViewDidSelectItemAtIndex(GridListView&, int index) {
    // The selection is what the run copies: it stays as it is until the run ends.
    if (importing_) return;
    const ItemList* items = filteredAssets();
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size()) return;
    if (selectOneOnly_) actionSelectNone();
    auto item = (*items)[static_cast<std::size_t>(index)];
    {
        std::lock_guard lock(assetsLock_);
        auto at = std::find(importAssets_.begin(), importAssets_.end(), item);
        if (at != importAssets_.end()) importAssets_.erase(at);
        else importAssets_.push_back(item);
    }
    updateVisibleCellOf(item);
    updateSelectionStatus();
    if (auto delegate = delegate_.lock()) delegate->assetPickerDidSelectAsset(*this, *item);
}

// --- Selection ------------------------------------------------------------------------------------

void AssetPickerViewController::actionSelectAll() {
    const ItemList* items = filteredAssets();
    if (!items) return;
    for (const auto& item : *items) {
        if (isSelected(item)) continue;
        {
            std::lock_guard lock(assetsLock_);
            importAssets_.push_back(item);
        }
        updateVisibleCellOf(item);
    }
    updateSelectionStatus();
}

void AssetPickerViewController::actionSelectNone() {
    {
        std::lock_guard lock(assetsLock_);
        importAssets_.clear();
    }
    if (gridListView_) gridListView_->reloadData();
    if (!selectOneOnly_) updateSelectionStatus();
}

void AssetPickerViewController::actionSelectInvert() {
    const ItemList* items = filteredAssets();
    if (!items) return;
    for (const auto& item : *items) {
        {
            std::lock_guard lock(assetsLock_);
            auto at = std::find(importAssets_.begin(), importAssets_.end(), item);
            if (at != importAssets_.end()) importAssets_.erase(at);
            else importAssets_.push_back(item);
        }
        updateVisibleCellOf(item);
    }
    updateSelectionStatus();
}

void AssetPickerViewController::updateSelectionStatus() {
    const std::string noun = canPickVideos_ && canPickPhotos_ ? "item" : canPickVideos_ ? "video" : "photo";
    const int count = static_cast<int>(importAssets().size());
    if (count > 0 && !selectOneOnly_) {
        if (DeviceType::isiPadUI())
            updateTitle(count == 1 ? fnd::format("1 %@ selected", noun) : fnd::format("%i %@s selected", count, noun));
        else
            updateTitle(count == 1 ? fnd::format("1 %@", noun) : fnd::format("%i %@s", count, noun));
    } else if (count == 0) {
        updateTitle(selectOneOnly_ ? fnd::format("Select a %@", noun) : fnd::format("Select %@s", noun));
    }
    if (auto right = navigationItem()->rightBarButtonItem()) right->setEnabled(count > 0);
}

void AssetPickerViewController::updateTitle(const std::string& title) {
    navigationItem()->setTitle(title);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(navigationItem()->titleView())) label->setText(title);
}

void AssetPickerViewController::actionMediaTypeChanged(fnd::Object*) {
    switch (segmentedControl_ ? segmentedControl_->selectedSegmentIndex() : -1) {
    case 0: assetTypeFilter_ = FilterAll; break;
    case 1: assetTypeFilter_ = FilterPhotos; break;
    case 2: assetTypeFilter_ = FilterVideos; break;
    default: break;
    }
    const ItemList* items = filteredAssets();
    if (items && !items->empty()) hideNoVideos();
    else showNoVideos();
    gridListView_->reloadData();
    scrollToPreferredPosition();
}

void AssetPickerViewController::showNoVideos() {
    if (emptyMessageView_) return;
    emptyMessageView_ = EmptyMessageView::emptyMessageWithTitle(
        fnd::localized("NoMediaImportTitle"), fnd::localized("NoMediaImportMessage"), "empty-image-no-media", "");
    emptyMessageView_->setFrame(view()->bounds());
    emptyMessageView_->setYOffset(-40);
    emptyMessageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view()->insertSubviewAboveSubview(emptyMessageView_, gridListView_);
}

void AssetPickerViewController::hideNoVideos() {
    if (!emptyMessageView_) return;
    emptyMessageView_->removeFromSuperview();
    emptyMessageView_ = nullptr;
}

void AssetPickerViewController::applyInsetAndOffset() {
    if (!gridListView_) return;
    const double top = canPickVideos_ && canPickPhotos_ ? (DeviceType::isiPadUI() ? 45 : 95) : 0;
    gridListView_->scrollView()->setContentInset({top, 0, 0, 0});
    gridListView_->setContentOffset({0, -top});
    gridListView_->scrollView()->setContentOffset({0, -top});
    if (auto delegate = delegate_.lock()) delegate->assetPickerDidApplyOffset(*this);
}

void AssetPickerViewController::scrollToPreferredPosition() {
    if (groupType_ != svc::PhotoLibraryGroup::kTypeSavedPhotos && groupType_ != svc::PhotoLibraryGroup::kTypePhotoStream)
        return;
    // The grid's content size follows its items; make sure it is current.
    gridListView_->refreshScrollViewSize();
    const double content = gridListView_->scrollView()->contentSize().height;
    const double frame = gridListView_->frame().height();
    if (content - frame > kScrollToEndExcess) {
        gridListView_->setContentOffset({0, content - frame});
        gridListView_->scrollView()->setContentOffset({0, content - frame});
    }
}

// --- Bars and the status panel -----------------------------------------------------------------------

void AssetPickerViewController::setNavigationBarModeImporting(bool importing) {
    auto self = sharedSelf<AssetPickerViewController>();
    auto item = navigationItem();
    const bool pad = DeviceType::isiPadUI();
    if (importing) {
        item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            "Stop Importing", ui::BarButtonItemStyle::Bordered,
            fnd::TargetAction(self, "actionCancel", &AssetPickerViewController::actionCancel)));
        if (pad) {
            if (auto left = item->leftBarButtonItem()) left->setEnabled(false);
        } else {
            item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
                "Hide", ui::BarButtonItemStyle::Bordered,
                fnd::TargetAction(self, "actionHide", &AssetPickerViewController::actionHide)));
        }
        item->setHidesBackButton(true, true);
        return;
    }
    item->setHidesBackButton(false, true);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    const bool isRoot = navigation && !navigation->viewControllers().empty() &&
                        navigation->viewControllers().front().get() == this;
    if (pad || !isRoot) item->setLeftBarButtonItem(nullptr);
    else
        item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Cancel, fnd::TargetAction(self, "actionCancel", &AssetPickerViewController::actionCancel)));
    auto right = std::make_shared<ui::BarButtonItem>(
        fnd::localized(selectOneOnly_ ? "Done" : "Import"), ui::BarButtonItemStyle::Done,
        fnd::TargetAction(self, "actionImport", &AssetPickerViewController::actionImport));
    right->setTintColor(hex(0x009cff));
    right->setEnabled(false);
    item->setRightBarButtonItem(right);
}

void AssetPickerViewController::showImportStatusView(bool animated) {
    const double w = view()->bounds().width(), h = view()->bounds().height();
    if (!statusView_) {
        statusView_ = std::make_shared<ImportStatusPanelView>(gfx::Rect{0, h + kPanelHeight, w, kPanelHeight});
        statusView_->setIsImporting(true, false);
        statusView_->progressView()->setProgress(0);
        statusView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
        view()->addSubview(statusView_);
    }
    auto panel = statusView_;
    auto toolbar = toolBar_;
    ui::View::animateWithDuration(animated ? kPanelAnimation : 0, [=] {
        panel->setFrame({0, h - kToolbarHeight, w, kPanelHeight});
        if (toolbar) toolbar->setFrame({0, h + kToolbarHeight, w, kToolbarHeight});
    });
}

void AssetPickerViewController::hideImportStatusView(bool animated) {
    if (!statusView_) return;
    const double w = view()->bounds().width(), h = view()->bounds().height();
    auto panel = statusView_;
    auto toolbar = selectOneOnly_ ? nullptr : toolBar_;
    std::weak_ptr<AssetPickerViewController> weak = sharedSelf<AssetPickerViewController>();
    ui::View::animateWithDuration(
        animated ? kPanelAnimation : 0,
        [=] {
            panel->setIsImporting(false, animated);
            panel->setFrame({0, h + kPanelHeight, w, kPanelHeight});
            if (toolbar) toolbar->setFrame({0, h - kToolbarHeight, w, kToolbarHeight});
        },
        [weak, panel](bool) {
            panel->removeFromSuperview();
            auto self = weak.lock();
            if (self && self->statusView_ == panel) self->statusView_ = nullptr;
        });
}

void AssetPickerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    const double w = view()->bounds().width(), h = view()->bounds().height();
    if (toolBar_) toolBar_->setFrame({0, h - kToolbarHeight, w, kToolbarHeight});
    if (importing_) {
        setNavigationBarModeImporting(true);
        showImportStatusView(false);
        statusImportedFile();
        return;
    }
    setNavigationBarModeImporting(false);
    hideImportStatusView(false);
    applyInsetAndOffset();
    updateSelectionStatus();
}

void AssetPickerViewController::viewWillDisappear(bool animated) {
    if (importing_) {
        if (auto delegate = delegate_.lock()) delegate->assetPickerWillDisappearWhileImporting(*this);
    } else {
        navigationItem()->setPrompt("");
    }
    ui::ViewController::viewWillDisappear(animated);
}

void AssetPickerViewController::didReceiveMemoryWarning() {
    for (const auto& item : allAssets_) item->dropThumbnail();
    ui::ViewController::didReceiveMemoryWarning();
}

// --- The run ----------------------------------------------------------------------------------------

void AssetPickerViewController::actionImport() {
    if (importing_) return;
    importing_ = true;
    writeFailureReported_ = false;
    showImportStatusView(true);
    setNavigationBarModeImporting(true);
    preparing_ = true;
    statusImportedFile();
    if (auto delegate = delegate_.lock()) delegate->assetPickerStartedImportingAssets(*this, importedAssets());
    auto self = sharedSelf<AssetPickerViewController>();
    fnd::Thread::detach([self]() mutable {
        self->doImportAssets();
        // The screen may be closed by now: its last reference goes on the main thread, where its
        // views come down, never on this one.
        fnd::RunLoop::main().perform([self = std::move(self)] {});
    });
}

void AssetPickerViewController::actionCancel() {
    if (importing_) {
        shouldCancelImporting_ = true;
        auto stopping = std::make_shared<ui::BarButtonItem>("Stopping...", ui::BarButtonItemStyle::Plain);
        stopping->setEnabled(false);
        navigationItem()->setRightBarButtonItem(stopping);
        return;
    }
    if (auto delegate = delegate_.lock()) delegate->assetPickerDidCancel(*this);
}

void AssetPickerViewController::actionHide() {
    if (auto delegate = delegate_.lock()) delegate->assetPickerWantsToHide(*this);
}

std::optional<fnd::Data> AssetPickerViewController::adjustedImageData(const svc::PhotoLibraryRepresentation& representation) {
    const fnd::Dictionary metadata = representation.metadata();
    if (!metadata.contains(svc::PhotoLibraryRepresentation::kAdjustmentKey)) return std::nullopt;
    auto image = representation.fullScreenImage();
    if (!image || !image->bitmap()) return std::nullopt;
    fnd::Data jpeg = gfx::codec::jpegEncode(*image->bitmap(), 1.0);
    if (jpeg.empty()) return std::nullopt;
    return jpeg;
}

std::string AssetPickerViewController::importName(const svc::PhotoLibraryAsset& asset, bool hasFolder) {
    const std::string date = DateFormatter::sharedInstance().formatDate(asset.date(), kDateFormat);
    if (asset.isVideo()) {
        // The container's own extension: a name that calls another container a movie file
        // misleads every later reader (the player's choice of back end, transfers, exports).
        std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(asset.fileName()));
        const auto& videos = Video::fileExtensions();
        if (std::find(videos.begin(), videos.end(), extension) == videos.end()) extension = "mov";
        return fnd::format("Video - %@.%@", date, extension);
    }
    std::string extension = "jpg";
    if (hasFolder) {
        const std::string own = fnd::text::lowercaseString(fnd::text::pathExtension(asset.fileName()));
        if (own == "png" || own == "gif") extension = own;
    }
    return fnd::format("Photo - %@.%@", date, extension);
}

std::size_t AssetPickerViewController::chunkSizeForRun(std::int64_t totalBytes) {
    const std::int64_t step = totalBytes / kProgressSteps;
    return static_cast<std::size_t>(std::clamp<std::int64_t>(step, kChunkSize, kLargestChunkSize));
}

void AssetPickerViewController::doImportAssets() {
    totalItems_ = 0;
    doneImportSize_ = 0;
    const ItemList items = importAssets();
    // Sizing pass. 64-bit sums: a few large videos pass 2 GiB.
    std::int64_t total = 0;
    for (const auto& item : items) {
        auto representation = item->asset()->defaultRepresentation();
        const auto edited = adjustedImageData(*representation);
        const std::int64_t size =
            edited ? static_cast<std::int64_t>(edited->size()) : static_cast<std::int64_t>(representation->size());
        if (size > 0) {
            ++totalItems_;
            total += size;
        }
        if (shouldCancelImporting_) break;
    }
    auto self = sharedSelf<AssetPickerViewController>();
    if (!shouldCancelImporting_) {
        if (totalItems_ != static_cast<int>(items.size()))
            std::printf("Warning, invalid images were detected %i %i\n", totalItems_.load(), static_cast<int>(items.size()));
        onMainAndWait([self, total] { self->statusImportTotalSize(total); });
        importedItems_ = 0;
        chunkSize_ = chunkSizeForRun(total);

        auto& application = ui::Application::sharedApplication();
        auto task = std::make_shared<std::atomic<ui::BackgroundTaskIdentifier>>(ui::BackgroundTaskInvalid);
        *task = application.beginBackgroundTaskWithExpirationHandler([task, &application] {
            const auto id = task->exchange(ui::BackgroundTaskInvalid);
            if (id != ui::BackgroundTaskInvalid) application.endBackgroundTask(id);
        });
        auto folder = importFolder();
        if (folder && folder->fileStore())
            folder->fileStore()->bulkWriteProtectionForBlock([&] { copyPass(items, folder); });
        else
            copyPass(items, folder);
        const auto id = task->exchange(ui::BackgroundTaskInvalid);
        if (id != ui::BackgroundTaskInvalid) application.endBackgroundTask(id);
        std::lock_guard lock(assetsLock_);
        importAssets_.clear();
    }
    onMainAndWait([self] { self->finishedImport(); });
}

void AssetPickerViewController::copyPass(const ItemList& items, const std::shared_ptr<Folder>& folder) {
    // A stop asked for before the copy began copies nothing.
    if (shouldCancelImporting_) return;
    for (const auto& item : items) {
        std::optional<bool> allowed;
        if (auto delegate = delegate_.lock()) allowed = delegate->assetPickerShouldImportAsset(*this, *item);
        if (allowed && !*allowed) shouldCancelImporting_ = true;
        else importOne(*item, folder);
        preparing_ = false;
        auto self = sharedSelf<AssetPickerViewController>();
        onMainAndWait([self] { self->statusImportedFile(); });
        const int done = ++importedItems_;
        if (done % kRefreshInterval == 0) onMainAndWait([self] { self->sendRefreshViewNotification(); });
        if (shouldCancelImporting_) break;
    }
}

void AssetPickerViewController::importOne(AssetPickerItem& item, const std::shared_ptr<Folder>& folder) {
    const auto& asset = *item.asset();
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    const MediaFile::StorePtr cacheStore = fileSystem ? fileSystem->cacheFileStore() : nullptr;
    const std::string libraryDirectory = ApplicationCategories::libraryDirectory();
    fnd::FileManager::createDirectory(libraryDirectory, true);
    std::shared_ptr<MediaFile> created;
    if (item.isVideo()) {
        const std::string path = libraryDirectory + "/" + kVideoTempName;
        if (copyAsset(item, path)) {
            const std::string name = importName(asset, true);
            created = Video::importFile(path, true, folder, folder ? folder->fileStore() : nullptr, cacheStore, name,
                                        asset.date());
            if (!created && folder && !Video::isPlayableFile(path)) {
                std::lock_guard lock(assetsLock_);
                refusals_.push_back(Video::refusedMessage(asset.fileName()));
            }
        }
        // A copy that failed, or that the vault refused, leaves nothing behind.
        if (!created) fnd::FileManager::removeItem(path);
    } else if (folder) {
        const std::string name = importName(asset, true);
        const std::string path = libraryDirectory + "/" + kPhotoTempName + "." + fnd::text::pathExtension(name);
        if (!copyAsset(item, path)) {
            fnd::FileManager::removeItem(path);
            return;
        }
        fnd::FileError error;
        auto attributes = fnd::FileManager::attributesOfItem(path, &error);
        if (!attributes || attributes->size == 0) {
            std::printf("ERROR Importing %s %s\n", path.c_str(), error.message.c_str());
            fnd::FileManager::removeItem(path);
            return;
        }
        created = Picture::importFile(path, true, folder, folder->fileStore(), cacheStore, name, asset.date(), false);
        // A damaged picture is told of, as an unplayable video is, not passed over in silence.
        if (!created && !Picture::isReadableFile(path)) {
            std::lock_guard lock(assetsLock_);
            refusals_.push_back(Picture::refusedMessage(asset.fileName()));
        }
        if (!created) fnd::FileManager::removeItem(path);
    } else {
        auto representation = asset.defaultRepresentation();
        auto image = representation->fullResolutionImage();
        if (image) created = Picture::fromImage(image, nullptr, nullptr, cacheStore, importName(asset, false));
        const auto size = static_cast<std::int64_t>(representation->size());
        auto self = sharedSelf<AssetPickerViewController>();
        onMainAndWait([self, size] { self->statusImportCopiedBytes(size); });
    }
    appendImported(created);
}

void AssetPickerViewController::appendImported(const std::shared_ptr<MediaFile>& item) {
    // A refused asset counts as done but is not listed.
    if (!item) return;
    std::lock_guard lock(assetsLock_);
    importedAssets_.push_back(item);
}

bool AssetPickerViewController::copyAsset(AssetPickerItem& item, const std::string& path) {
    auto handle = fnd::FileHandle::forWritingAtPath(path);
    if (!handle) return false;
    auto representation = item.asset()->defaultRepresentation();
    const auto edited = adjustedImageData(*representation);
    const std::uint64_t expected = edited ? edited->size() : representation->size();
    auto self = sharedSelf<AssetPickerViewController>();
    std::uint64_t offset = 0;
    bool readFailed = false;
    while (true) {
        // Chunk by chunk, so that progress shows and a stop or a full device is seen between
        // chunks; the library's file goes to ours inside the kernel.
        std::size_t count = 0;
        bool written = true;
        fnd::FileError writeError;
        if (edited) {
            count = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize_, edited->size() - offset));
            if (count > 0) written = handle->writeData({edited->data() + offset, count}, &writeError);
        } else {
            const fnd::FileHandle::Transfer transfer = representation->copyBytes(*handle, offset, chunkSize_, &writeError);
            count = transfer.count;
            readFailed = transfer.readError != 0;
            written = transfer.written;
        }
        if (readFailed || count == 0) break;
        if (!written) {
            shouldCancelImporting_ = true;
            reportWriteFailure(writeError.code);
        }
        const auto bytes = static_cast<std::int64_t>(count);
        onMainAndWait([self, bytes] { self->statusImportCopiedBytes(bytes); });
        offset += count;
        if (shouldCancelImporting_) return false;
    }
    handle->closeFile();
    // Only an asset read to its last byte is imported: a half-read one would be a damaged item.
    const bool complete = !readFailed && expected > 0 && offset == expected;
    if (!complete)
        std::printf("ERROR Importing %s: read %llu of %llu bytes\n", item.asset()->fileName().c_str(),
                    static_cast<unsigned long long>(offset), static_cast<unsigned long long>(expected));
    return complete;
}

void AssetPickerViewController::reportWriteFailure(int errorCode) {
    // The first failing write of a run speaks; the run then stops.
    if (writeFailureReported_.exchange(true)) return;
    const bool noSpace = errorCode == ENOSPC || errorCode == EDQUOT;
    fnd::DispatchQueue::main()->async([noSpace, errorCode] {
        if (noSpace) {
            MessageAlert::showErrorMessage(fnd::localized("NoSpaceLeft"));
            Relaymark::sharedInstance().registerEvent("ran-out-of-space");
        } else {
            MessageAlert::showErrorMessage(std::strerror(errorCode));
        }
    });
}

void AssetPickerViewController::statusImportTotalSize(std::int64_t total) {
    if (statusView_) statusView_->statusLabel()->setText(fnd::format("Importing %i of %i", 1, totalItems_.load()));
    totalImportSize_ = total;
}

void AssetPickerViewController::statusImportCopiedBytes(std::int64_t bytes) {
    doneImportSize_ += bytes;
    const std::int64_t total = totalImportSize_;
    // Nothing to copy shows no progress rather than a division by zero.
    const float progress = total > 0 ? static_cast<float>(doneImportSize_) / static_cast<float>(total) : 0.0f;
    if (statusView_) statusView_->progressView()->setProgress(progress);
}

void AssetPickerViewController::statusImportedFile() {
    if (auto delegate = delegate_.lock()) delegate->assetPickerUpdatedStatus(*this);
    if (!statusView_) return;
    if (preparing_) statusView_->statusLabel()->setText("Preparing to import...");
    else
        statusView_->statusLabel()->setText(fnd::format("Importing %i of %i",
                                                        std::min(importedItems_.load() + 1, totalItems_.load()),
                                                        totalItems_.load()));
}

void AssetPickerViewController::sendRefreshViewNotification() {
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRefreshViewsNotification, this);
}

void AssetPickerViewController::finishedImport() {
    importing_ = false;
    shouldCancelImporting_ = false;
    std::vector<std::string> refusals;
    {
        std::lock_guard lock(assetsLock_);
        refusals.swap(refusals_);
    }
    // Told as the file-sharing import tells it: each refused file's name and why.
    if (!refusals.empty()) {
        std::string text;
        for (const auto& refusal : refusals)
            text += (text.empty() ? "" : "\n") + refusal;
        MessageAlert::showErrorMessage(text);
    }
    if (auto delegate = delegate_.lock()) delegate->assetPickerImportedAssets(*this, importedAssets());
    setNavigationBarModeImporting(false);
    hideImportStatusView(true);
    actionSelectNone();
    if (!selectOneOnly_) sendRefreshViewNotification();
}
