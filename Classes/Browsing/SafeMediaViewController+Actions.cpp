// The vault folder screen's item menu, the delete hooks, the multi-selection toolbar, the in-place
// editor's coordination (actions that arrive while it is open wait until it has closed) and the
// disk-usage panel.

#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/FolderDiskSpaceViewController.h"
#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/Video.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutCustomView.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <any>

namespace {

constexpr const char* kActionsLog = "SafeMediaViewController";

// The item a menu entry carries.
std::shared_ptr<File> itemOf(const std::shared_ptr<HXActionSheetItem>& entry) {
    if (!entry) return nullptr;
    if (const auto* file = std::any_cast<std::shared_ptr<File>>(&entry->userInfo())) return *file;
    return nullptr;
}

} // namespace

// ---- long press ----

std::vector<std::shared_ptr<HXActionSheetItem>>
SafeMediaViewController::itemsForSecondaryAction(const std::shared_ptr<File>& file) {
    std::vector<std::shared_ptr<HXActionSheetItem>> entries;
    if (!file) return entries;
    auto self = sharedSelf<SafeMediaViewController>();
    using Handler = void (SafeMediaViewController::*)(const std::shared_ptr<HXActionSheetItem>&);
    auto entry = [&](const std::string& title, const char* selector, Handler handler, int style) {
        fnd::TargetAction action(self, selector,
                                 std::function<void(SafeMediaViewController&, fnd::Object*)>(
                                     [handler](SafeMediaViewController& screen, fnd::Object* sender) {
                                         auto* item = dynamic_cast<HXActionSheetItem*>(sender);
                                         (screen.*handler)(item ? item->sharedSelf<HXActionSheetItem>() : nullptr);
                                     }));
        entries.push_back(HXActionSheetItem::actionWithTitle(title, nullptr, std::move(action), std::any(file), style,
                                                             true));
    };
    if (std::dynamic_pointer_cast<QNConvertFile>(file) && !file->isFullyDownloaded()) {
        entry("Cancel Download", "actionCancelDownload:", &SafeMediaViewController::actionCancelDownload,
              HXActionSheetItem::StyleDestructive);
        return entries;
    }
    if (allows().canEditFile(file))
        entry("Edit", "actionEditFromLongPress:", &SafeMediaViewController::actionEditFromLongPress,
              HXActionSheetItem::StyleNormal);
    if (!file->isDirectory())
        entry("Share", "actionShareFromLongPress:", &SafeMediaViewController::actionShareFromLongPress,
              HXActionSheetItem::StyleNormal);
    if (allows().canMoveFile(file))
        entry("Move", "actionMoveFromLongPress:", &SafeMediaViewController::actionMoveFromLongPress,
              HXActionSheetItem::StyleNormal);
    if (allows().canDeleteFile(file))
        entry(titleForDeleteActionForFile(file).value_or(""), "confirmDeleteSingleFile:",
              &SafeMediaViewController::confirmDeleteSingleFile, HXActionSheetItem::StyleDestructive);
    return entries;
}

void SafeMediaViewController::actionCancelDownload(const std::shared_ptr<HXActionSheetItem>& item) {
    if (auto job = std::dynamic_pointer_cast<ConvertFile>(itemOf(item)))
        DownloadManager::sharedInstance().cancelDownloadForObject(job);
    if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
}

void SafeMediaViewController::actionEditFromLongPress(const std::shared_ptr<HXActionSheetItem>& item) {
    if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
    inLineEdit(itemOf(item), true);
}

// ---- delete hooks ----

std::optional<std::string> SafeMediaViewController::titleForDeleteActionForFile(const std::shared_ptr<File>& file) {
    if (!file) return std::nullopt;
    if (file->isDirectory()) return std::string("Delete Folder");
    if (std::dynamic_pointer_cast<Picture>(file)) return std::string("Delete Photo");
    if (std::dynamic_pointer_cast<Video>(file)) return std::string("Delete Video");
    if (std::dynamic_pointer_cast<ConvertFile>(file)) return std::string("Cancel Download");
    return std::nullopt;
}

void SafeMediaViewController::handleDeleteActionForFile(const std::shared_ptr<File>& file, int) {
    selection().items().clear();
    selection().items().push_back(file);
    actionDeleteMultiple();
}

// ---- multi-selection toolbar ----

std::vector<std::shared_ptr<Folder>> SafeMediaViewController::subFoldersInMultiSelection() {
    std::vector<std::shared_ptr<Folder>> folders;
    for (const auto& file : selection().items())
        if (auto sub = std::dynamic_pointer_cast<Folder>(file)) folders.push_back(sub);
    return folders;
}

void SafeMediaViewController::updateMultiButtons() {
    if (!selection().active() || !shareButton_ || !moveButton_) return;
    const auto n = selection().items().size();
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    const auto& space = toolbar().spacer();
    const bool moves = capabilities().moveFiles, deletes = allows().canDelete();
    if (DeviceType::isiPadUI()) {
        items.push_back(shareButton_);
        if (moves) items.push_back(moveButton_);
        if (deletes && toolbar().deleteButton()) items.push_back(toolbar().deleteButton());
    } else {
        items.push_back(space);
        items.push_back(shareButton_);
        if (moves) items.insert(items.end(), {space, moveButton_});
        if (deletes && toolbar().deleteButton()) items.insert(items.end(), {space, toolbar().deleteButton()});
        items.push_back(space);
    }
    shareButton_->setEnabled(n > 0);
    moveButton_->setEnabled(n > 0);
    // Deleting is offered only for a selection the rights let go whole (in a shared folder a
    // member may be allowed their own files only).
    if (toolbar().deleteButton())
        toolbar().deleteButton()->setEnabled(
            n > 0 && std::all_of(selection().items().begin(), selection().items().end(),
                                 [this](const std::shared_ptr<File>& file) { return allows().canDeleteFile(file); }));
    // The count goes into the text as a number: nothing of the user's reaches a format.
    navigationItem()->setTitle(n == 0 ? std::string("Select Items")
                                      : std::to_string(n) + " Item" + (n == 1 ? "" : "s") + " Selected");
    for (const auto& file : selection().items()) {
        if (std::dynamic_pointer_cast<ConvertFile>(file)) {
            shareButton_->setEnabled(false);
            moveButton_->setEnabled(false);
            break;
        }
        if (std::dynamic_pointer_cast<Folder>(file)) shareButton_->setEnabled(false);
    }
    setToolbarItems(std::move(items), false);
}

// ---- in-place editing ----

void SafeMediaViewController::inLineEdit(const std::shared_ptr<File>& file, bool forceBreakout) {
    closeInLineEditViewController();
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    if (!media || !allows().canEditFile(file)) return;
    setPreventLoading(true);
    auto editor = std::make_shared<InLineEditViewController>();
    inLineEditViewController_ = editor;
    editor->setDelegate(weakSelf<SafeMediaViewController>());
    editor->inLineEditFile(media, sharedSelf<SafeMediaViewController>(), forceBreakout);
}

void SafeMediaViewController::closeInLineEditViewController() {
    if (supressClosingInlineEdit_) return;
    if (auto editor = inLineEditViewController_) editor->close();
}

void SafeMediaViewController::postponeUntilEditorCloses(int action, std::shared_ptr<fnd::Object> sender) {
    postInLineEditAction_ = action;
    postInLineEditObject_ = std::move(sender);
    // Straight to the editor: a suppressed close would leave the action waiting for good.
    if (auto editor = inLineEditViewController_) editor->close();
}

void SafeMediaViewController::runPostInLineEditAction() {
    const int action = postInLineEditAction_;
    auto sender = std::move(postInLineEditObject_);
    postInLineEditAction_ = PostActionNone;
    postInLineEditObject_.reset();
    auto view = std::dynamic_pointer_cast<ui::View>(sender);
    switch (action) {
    case PostActionAdd:
        actionAdd(view);
        break;
    case PostActionSort:
        actionSort(view);
        break;
    case PostActionViewStyle:
        actionViewStyleButton(sender);
        break;
    case PostActionEndTagging:
        setTagging(false, true);
        break;
    case PostActionMediaFilter:
        actionMediaFilterChanged();
        break;
    default:
        break;
    }
}

void SafeMediaViewController::inLineEditViewControllerDidClose() {
    if (inLineEditViewController_) inLineEditViewController_->setDelegate({});
    inLineEditViewController_.reset();
    runPostInLineEditAction();
    setPreventLoading(false);
}

void SafeMediaViewController::inLineEditViewControllerDidEnd() { showHideiPhoneMultiSelectButton(true); }

void SafeMediaViewController::inLineEditViewControllerDidBreakout() {
    if (selection().active()) return;
    auto self = sharedSelf<SafeMediaViewController>();
    auto done = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(self, "closeInLineEditViewController", &SafeMediaViewController::closeInLineEditViewController));
    navigationItem()->setRightBarButtonItem(done, true);
}

std::shared_ptr<MediaFile>
SafeMediaViewController::inLineEditViewControllerValidateFile(const std::shared_ptr<MediaFile>& file) {
    if (!file) return nullptr;
    if (loadState().deferedLoadPending()) loadData();
    const auto current = listing().files();
    for (const auto& listed : current)
        if (listed == file) return file;
    const auto path = file->absolutePath();
    for (const auto& listed : current)
        if (auto media = std::dynamic_pointer_cast<MediaFile>(listed); media && media->absolutePath() == path) {
            FND_LOG_DEBUG(kActionsLog, "inLineEditViewControllerValidateFile: returning updated file");
            return media;
        }
    return nullptr;
}

void SafeMediaViewController::inLineEditViewControllerEditThumbnail(const ui::View::Ptr& thumbnailView,
                                                                    const std::shared_ptr<File>& file) {
    editThumbnailFromInLineEditor(thumbnailView, file);
}

// ---- actions that close the editor first ----

void SafeMediaViewController::actionSort(const ui::View::Ptr& sender) {
    if (inLineEditViewController_) return postponeUntilEditorCloses(PostActionSort, sender);
    MediaViewController::actionSort(sender);
}

void SafeMediaViewController::actionViewStyleButton(const std::shared_ptr<fnd::Object>& sender) {
    if (inLineEditViewController_) return postponeUntilEditorCloses(PostActionViewStyle, sender);
    MediaViewController::actionViewStyleButton(sender);
}

void SafeMediaViewController::actionMediaFilterChanged() {
    if (inLineEditViewController_) return postponeUntilEditorCloses(PostActionMediaFilter, nullptr);
    MediaViewController::actionMediaFilterChanged();
}

void SafeMediaViewController::setTagging(bool on, bool animated) {
    if (!on && inLineEditViewController_) return postponeUntilEditorCloses(PostActionEndTagging, nullptr);
    MediaViewController::setTagging(on, animated);
}

void SafeMediaViewController::fileListSelectedTotalCell(const ui::View::Ptr& cell) {
    if (inLineEditViewController_) {
        closeInLineEditViewController();
        return;
    }
    MediaViewController::fileListSelectedTotalCell(cell);
}

void SafeMediaViewController::actionSelectMore(const ui::View::Ptr& sender) {
    closeInLineEditViewController();
    MediaViewController::actionSelectMore(sender);
}

void SafeMediaViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) {
    MediaViewController::willRotateToInterfaceOrientation(orientation, duration);
    if (inLineEditViewController_ && inLineEditViewController_->breakView()) closeInLineEditViewController();
}

// ---- disk usage ----

void SafeMediaViewController::totalCellSelected(const ui::View::Ptr& cell) {
    Relaymark::sharedInstance().registerEvent("action-disk-space");
    MediaViewController::totalCellSelected(cell);
    auto usage = std::make_shared<FolderDiskSpaceViewController>(folder());
    usage->setContentSizeForViewInPopover({320, 105});
    if (DeviceType::isiPadUI()) {
        auto base = appBaseViewController();
        auto root = base ? base->view() : nullptr;
        auto popover = HXPopoverController::make(usage);
        if (cell)
            popover->presentPopoverFromView(cell, root, ui::PopoverArrowDirectionUp | ui::PopoverArrowDirectionDown, true);
        else if (root)
            popover->presentPopoverInRect(root->bounds(), root, true);
        return;
    }
    // The sheet sizes the view itself; growing with the sheet as it is laid out would double it.
    usage->view()->setAutoresizingMask(ui::ViewAutoresizingNone);
    usage->view()->setFrame({0, 0, 320, 105});
    auto layout = std::make_shared<HXActionSheetLayoutCustomView>(std::static_pointer_cast<ui::ViewController>(usage));
    auto sheet = HXActionSheet::make("Disk Usage", [](int) {},
                                     {HXActionSheetItem::actionWithTitle("Done", 1, std::function<void()>())}, layout);
    sheet->showInView(nullptr);
}
