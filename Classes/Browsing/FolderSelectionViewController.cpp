#include "Classes/Browsing/FolderSelectionViewController.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/FolderSelectionHeaderView.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Info Slides/BackgroundView.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNRootFolder.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/ScrollView.h"

#include <algorithm>

FND_DEFINE_CLASS(FolderSelectionViewController, "FolderSelectionViewController", SafeMediaViewController, c) {
    c.factory();
    c.method("selectedFolder", &FolderSelectionViewController::selectedFolder);
    c.method("actionCancel", &FolderSelectionViewController::actionCancel);
}

namespace {

std::shared_ptr<QNAccount> currentAccount() {
    const auto& security = QNSettings::sharedInstance().security();
    return security ? security->currentAccount() : nullptr;
}

} // namespace

FolderSelectionViewController::FolderSelectionViewController() {
    auto capabilities = this->capabilities();
    setCapabilities(std::move(capabilities.forPicking()));
    loadState().setRequiresConnection(false);
    setFileSystemTypes(kFileSystemLocal);
    headerContainerView_ = std::make_shared<ui::View>(gfx::Rect{});
}

FolderSelectionViewController::~FolderSelectionViewController() {
    listing().setSortOptions({});
}

// Rows ------------------------------------------------------------------------------------------------

void FolderSelectionViewController::loadData() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem) {
        setFiles({});
        return;
    }
    if (!loadState().loadedData()) fileSystem->loadFullFolderHierarchy();
    const std::uint32_t types = fileSystemTypes();
    const auto tree = (types & kFileSystemICloud) ? fileSystem->cloudFullFolderHierarchy()
                                                  : fileSystem->localFullFolderHierarchy();
    FileList roots;
    if (tree)
        for (const auto& folder : *tree) roots.push_back(folder);
    auto folders = folderArrayFromFolders(roots, 0);
    FileList rows;
    if (showRootNode_) {
        auto root = std::make_shared<QNRootFolder>();
        if (types & kFileSystemLocal) {
            root->setTitle(QNSettings::sharedInstance().localLibraryName());
            root->setFileStore(fileSystem->libraryFileStore());
            root->setCacheStore(fileSystem->cacheFileStore());
        } else if (types & kFileSystemICloud) {
            root->setTitle(fnd::localized("iCloud"));
            root->setFileStore(fileSystem->cloudFileStore());
            root->setCacheStore(fileSystem->cacheFileStore());
        }
        root->setDepth(0);
        root->setTagged(0);
        rows.push_back(root);
        for (const auto& folder : folders) folder->setDepth(folder->depth() + 1);
    }
    for (const auto& folder : folders) rows.push_back(folder);
    setFiles(std::move(rows));
}

std::vector<std::shared_ptr<Folder>> FolderSelectionViewController::folderArrayFromFolders(const FileList& items,
                                                                                         std::uint32_t depth) {
    std::vector<std::shared_ptr<Folder>> out;
    for (const auto& item : items) {
        auto folder = std::dynamic_pointer_cast<Folder>(item);
        if (!folder) continue;
        const bool excluded = std::any_of(doNotIncludeFolders_.begin(), doNotIncludeFolders_.end(),
                                          [&](const std::shared_ptr<Folder>& no) {
                                              return no && no->MediaFile::hasEqualPathTo(*folder);
                                          });
        if (excluded) continue;
        folder->setDepth(depth);
        folder->setTagged(0);
        out.push_back(folder);
        FileList children;
        if (auto sub = folder->subItems())
            for (const auto& child : *sub) children.push_back(child);
        auto below = folderArrayFromFolders(children, depth + 1);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

MediaViewController::EmptyItem FolderSelectionViewController::getEmptyItem() {
    return std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
        "NoMoveDestinationTitle", "NoMoveDestinationMessage", "empty-image-no-videos.png", std::nullopt));
}

// Selecting --------------------------------------------------------------------------------------------

void FolderSelectionViewController::setDoneEnabled(bool enabled) {
    if (doneButton_) doneButton_->setEnabled(enabled);
}

void FolderSelectionViewController::updateTaggedRow(const std::shared_ptr<File>& file) {
    if (auto list = presentation().listViewController())
        list->updateFileTagged(file, true);
    else if (auto grid = presentation().collectionViewController())
        grid->updateFileTagged(file, true);
}

void FolderSelectionViewController::selectedItem(const std::shared_ptr<File>& file) {
    auto folder = std::dynamic_pointer_cast<Folder>(file);
    if (!folder) return;
    auto& picked = selection().items();
    std::shared_ptr<Folder> toSelect = folder;
    if (!picked.empty()) {
        if (selectionMode_ == SelectionModeSubtree && folder->tagged() == 2) {
            // Already selected through a folder above it: nothing changes, and what is selected
            // can still be confirmed.
            setDoneEnabled(true);
            return;
        }
        if (selectionMode_ == SelectionModeSingle) {
            auto current = picked.front();
            multiSelectedFile(current);
            if (current == file) toSelect = nullptr;
        }
    }
    if (toSelect) {
        multiSelectedFile(toSelect);
        if (selectionMode_ == SelectionModeSubtree) setImplicitTaggingForFolder(toSelect);
    }
    setDoneEnabled(!picked.empty());
}

void FolderSelectionViewController::setImplicitTaggingForFolder(const std::shared_ptr<Folder>& folder) {
    if (!folder) return;
    const FileList rows = listing().files();
    auto at = std::find(rows.begin(), rows.end(), std::static_pointer_cast<File>(folder));
    if (at == rows.end()) return;
    auto& picked = selection().items();
    const bool selected = std::find(picked.begin(), picked.end(), *at) != picked.end();
    for (auto it = std::next(at); it != rows.end(); ++it) {
        auto below = std::dynamic_pointer_cast<Folder>(*it);
        if (!below || below->depth() <= folder->depth()) break;
        auto listed = std::find(picked.begin(), picked.end(), *it);
        if (selected) {
            below->setTagged(2);
            if (listed == picked.end()) picked.push_back(*it);
        } else {
            below->setTagged(0);
            if (listed != picked.end()) picked.erase(listed);
        }
        updateTaggedRow(*it);
    }
}

void FolderSelectionViewController::selectedFolder() {
    auto& picked = selection().items();
    if (picked.empty()) {
        setDoneEnabled(false);
        return;
    }
    auto folder = std::dynamic_pointer_cast<Folder>(picked.front());
    if (auto d = selectionDelegate(); d && folder) d->folderSelected(*this, folder);
    if (auto popover = popoverController()) popover->dismissPopoverAnimated(true);
}

void FolderSelectionViewController::actionCancel() {
    auto& picked = selection().items();
    if (!picked.empty()) {
        picked.front()->setTagged(0);
        picked.clear();
    }
    if (auto d = selectionDelegate(); d && d->respondsToFolderSelectionCancelled()) d->folderSelectionCancelled(*this);
}

// The store filter and the header ------------------------------------------------------------------------

std::shared_ptr<FolderSelectionHeaderView> FolderSelectionViewController::infoHeaderView() {
    if (!infoHeaderView_ && headerTitle_) {
        infoHeaderView_ =
            std::make_shared<FolderSelectionHeaderView>(gfx::Rect{0, 0, view()->bounds().width(), kInfoHeaderHeight});
        infoHeaderView_->descriptionLabel()->setText(*headerTitle_);
    }
    return infoHeaderView_;
}

void FolderSelectionViewController::setupMediaFilter(bool) {
    auto media = mediaView();
    if (auto header = infoHeaderView(); header && !header->superview()) {
        headerContainerView_->addSubview(header);
        header->sizeToFit();
    }
    if (auto inherited = sortControls().mediaFilterSegmentedControl()) {
        inherited->removeFromSuperview();
        sortControls().setMediaFilterSegmentedControl(nullptr);
    }
    if (headerContainerView_->superview() != media) media->addSubview(headerContainerView_);
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto account = currentAccount();
    const bool cloudInUse = QNSettings::sharedInstance().iCloudEnabled() && fileSystem &&
                            fileSystem->cloudStatus() == 1 && !(account && account->iCloudDisabled());
    if (cloudInUse && !storeFilter_) {
        storeFilter_ = std::make_shared<SegmentedViewHeaderControl>(
            std::vector<std::string>{fnd::localized("Local"), fnd::localized("iCloud")});
        storeFilter_->setSelectedSegmentIndex(0);
        storeFilter_->addTarget(fnd::TargetAction(sharedSelf<FolderSelectionViewController>(),
                                                  "actionMediaFilterChanged",
                                                  std::function<void(FolderSelectionViewController&, fnd::Object*)>(
                                                      [](FolderSelectionViewController& c, fnd::Object*) {
                                                          c.actionMediaFilterChanged();
                                                      })),
                                ui::ControlEventValueChanged);
        storeFilter_->sizeToFit();
        headerContainerView_->addSubview(storeFilter_);
    } else if (!cloudInUse && storeFilter_) {
        storeFilter_->removeFromSuperview();
        storeFilter_.reset();
    }
    viewWillLayoutSubviews();
    media->setHeaderView(headerContainerView_);
}

void FolderSelectionViewController::actionMediaFilterChanged() {
    const int segment = storeFilter_ ? storeFilter_->selectedSegmentIndex() : 0;
    setFileSystemTypes(segment == 0 ? kFileSystemLocal : kFileSystemICloud);
    for (const auto& file : selection().items()) file->setTagged(0);
    selection().items().clear();
    setDoneEnabled(false);
    loadData();
    refreshView();
}

void FolderSelectionViewController::viewWillLayoutSubviews() {
    SafeMediaViewController::viewWillLayoutSubviews();
    const double width = view()->bounds().width();
    double headerHeight = 0;
    if (auto header = infoHeaderView(); header && header->superview() == headerContainerView_) {
        header->setFrame({0, 0, width, header->frame().height()});
        headerHeight = header->frame().height();
    }
    double filterHeight = 0;
    if (storeFilter_) {
        storeFilter_->setFrame({0, headerHeight, width, storeFilter_->frame().height()});
        filterHeight = storeFilter_->frame().height();
    }
    const gfx::Rect container = headerContainerView_->frame();
    headerContainerView_->setFrame({container.x(), container.y(), width, headerHeight + filterHeight});
}

// Life cycle -------------------------------------------------------------------------------------------

void FolderSelectionViewController::finishedLoadingData() {
    SafeMediaViewController::finishedLoadingData();
    setTagging(true, false);
}

void FolderSelectionViewController::refreshView() {
    if (isViewLoaded()) mediaView()->setHideHeaderOnScroll(false);
    SafeMediaViewController::refreshView();
    if (!isViewLoaded()) return;
    view()->setNeedsDisplay();
    if (auto list = presentation().listViewController()) list->setThumbnailSelectsWhenEditing(true);
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->setToolbarHidden(true, false);
    mediaView()->updateHeaderAlpha();
}

void FolderSelectionViewController::viewDidLoad() {
    loadState().setReloadDataOnAppear(false);
    if (title().empty()) setTitle(fnd::localized("Select Folder"));
    loadState().setRequiresConnection(false);
    SafeMediaViewController::viewDidLoad();
    if (DeviceType::isiPadUI()) {
        auto background = std::make_shared<BackgroundView>(view()->bounds());
        background->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        view()->insertSubviewAtIndex(background, 0);
    }
    auto self = sharedSelf<FolderSelectionViewController>();
    auto item = navigationItem();
    if (auto d = selectionDelegate(); d && d->respondsToFolderSelectionCancelled()) {
        cancelButton_ = std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Cancel,
            fnd::TargetAction(self, "actionCancel", &FolderSelectionViewController::actionCancel));
        if (item) item->setLeftBarButtonItem(cancelButton_);
    }
    doneButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(self, "selectedFolder", &FolderSelectionViewController::selectedFolder));
    doneButton_->setEnabled(false);
    if (item) item->setRightBarButtonItem(doneButton_);
}

void FolderSelectionViewController::viewWillAppear(bool animated) {
    SafeMediaViewController::viewWillAppear(animated);
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->setToolbarHidden(true, false);
    setupMediaFilter(false);
    presentation().updateContentInset(false);
    if (auto content = presentation().selectedViewController())
        if (auto scroll = content->contentScrollView())
            mediaView()->contentScrollUpdated({0, scroll->contentOffset().y - scroll->contentInset().top});
}

void FolderSelectionViewController::viewDidDisappear(bool animated) {
    SafeMediaViewController::viewDidDisappear(animated);
    for (const auto& file : selection().items()) file->setTagged(0);
}

void FolderSelectionViewController::viewDidUnload() {
    SafeMediaViewController::viewDidUnload();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}
