#pragma once
// The modal screen on which the user chooses a destination folder of the open account: the target
// of a move, the folder an opened file is imported into, the folders USB export writes out. It is
// a vault folder screen reduced to a flat list of one store's folders, each indented by its depth,
// under a description header and, when iCloud is in use, a Local/iCloud filter; optionally the
// store's top level as the first row. A tap selects instead of opening.
//
// Selection modes: 0 exactly one folder (a new choice replaces the old one); 2 several folders,
// where choosing a folder also marks every folder below it as selected through it (tagged 2).
// Done is enabled exactly while something is selected and hands the first selected folder to the
// delegate; the delegate, not the picker, dismisses the screen.
//
// Threads: loadData runs on the shared loading queue; everything else on the main thread.

#include "Classes/Browsing/SafeMediaViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Folder;
class FolderSelectionHeaderView;
class FolderSelectionViewController;
class HXPopoverController;

// What the picker tells the object that presented it. Both answer whether the receiver handled
// the call; the picker ignores the answer.
class FolderSelectionViewControllerDelegate {
public:
    virtual ~FolderSelectionViewControllerDelegate() = default;
    // The user confirmed the folder with Done.
    virtual bool folderSelected(FolderSelectionViewController& picker, const std::shared_ptr<Folder>& folder) = 0;
    // The user cancelled; the picker offers Cancel only when the delegate answers it.
    virtual bool respondsToFolderSelectionCancelled() const { return false; }
    virtual bool folderSelectionCancelled(FolderSelectionViewController& picker) {
        (void)picker;
        return false;
    }
};

class FolderSelectionViewController : public SafeMediaViewController {
    FND_OBJECT()
public:
    enum SelectionMode : int { SelectionModeSingle = 0, SelectionModeSubtree = 2 };
    static constexpr double kInfoHeaderHeight = 100.0;

    FolderSelectionViewController();
    ~FolderSelectionViewController() override;

    std::shared_ptr<FolderSelectionViewControllerDelegate> selectionDelegate() const { return selectionDelegate_.lock(); }
    using MediaViewController::setDelegate;
    void setDelegate(std::weak_ptr<FolderSelectionViewControllerDelegate> delegate) {
        selectionDelegate_ = std::move(delegate);
    }
    bool showRootNode() const { return showRootNode_; }
    void setShowRootNode(bool on) { showRootNode_ = on; }
    int selectionMode() const { return selectionMode_; }
    void setSelectionMode(int mode) { selectionMode_ = mode; }
    // Folders not offered, each with everything below it.
    const std::vector<std::shared_ptr<Folder>>& doNotIncludeFolders() const { return doNotIncludeFolders_; }
    void setDoNotIncludeFolders(std::vector<std::shared_ptr<Folder>> folders) {
        doNotIncludeFolders_ = std::move(folders);
    }
    const std::optional<std::string>& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(std::optional<std::string> title) { headerTitle_ = std::move(title); }
    // Holds the description header and the store filter; the media view's header.
    const std::shared_ptr<ui::View>& headerContainerView() const { return headerContainerView_; }
    // The description header, made on first request; none without a header title. A subclass
    // may answer a header of its own, which the picker then places and lays out the same way.
    virtual std::shared_ptr<FolderSelectionHeaderView> infoHeaderView();
    std::shared_ptr<HXPopoverController> popoverController() const { return popoverController_.lock(); }
    void setPopoverController(std::weak_ptr<HXPopoverController> popover) { popoverController_ = std::move(popover); }
    const ButtonPtr& doneButton() const { return doneButton_; }
    const ButtonPtr& cancelButton() const { return cancelButton_; }

    // The offered folders, depth first, each before its children, without the excluded sub-trees;
    // every folder kept gets its depth and an untagged mark.
    std::vector<std::shared_ptr<Folder>> folderArrayFromFolders(const FileList& items, std::uint32_t depth);
    // In mode 2: the folders below `folder` follow its selection (tagged 2, or 0).
    void setImplicitTaggingForFolder(const std::shared_ptr<Folder>& folder);
    // Done: the first selected folder goes to the delegate.
    void selectedFolder();
    void actionCancel();

    // --- Answers to the browsing screen ---------------------------------------------------------------

    void loadData() override;
    bool controllerRequiresBackgroundLoad() override { return true; }
    int activeViewStyle() override { return ViewStyleList; }
    bool showHintImage() override { return false; }
    std::string getTotalUnitStringText() override { return {}; }
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>&) override {
        return {};
    }
    // Rows keep the hierarchy's order.
    void sortData() override {}
    EmptyItem getEmptyItem() override;
    void selectedItem(const std::shared_ptr<File>& file) override;
    void taggedItem(const std::shared_ptr<File>& file) override { selectedItem(file); }
    void selectedFileLongPress(const std::shared_ptr<File>&, const ui::View::Ptr&) override {}
    void applyiPhoneTaggingButtons(bool) override {}
    void showHideiPhoneMultiSelectButton(bool) override {}
    void interfaceEngineFolderUpdated(const fnd::Notification&) override {}
    void resetFolderDisplayDepths() override {}
    void createiPhoneToolbar() override {}
    void createMultiActionToolbar() override {}
    void updateMultiButtons() override {}
    void purgeSubItems(const fnd::Notification&) override {}
    void loadAndRefreshView(const fnd::Notification&) override {}
    using MediaViewController::setupMediaFilter;
    void setupMediaFilter(bool animated) override;
    void actionMediaFilterChanged() override;
    void finishedLoadingData() override;
    using SafeMediaViewController::refreshView;
    void refreshView() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

private:
    void setDoneEnabled(bool enabled);
    void updateTaggedRow(const std::shared_ptr<File>& file);

    std::weak_ptr<FolderSelectionViewControllerDelegate> selectionDelegate_;
    bool showRootNode_ = false;
    int selectionMode_ = SelectionModeSingle;
    std::vector<std::shared_ptr<Folder>> doNotIncludeFolders_;
    std::optional<std::string> headerTitle_;
    std::shared_ptr<ui::View> headerContainerView_;
    std::shared_ptr<FolderSelectionHeaderView> infoHeaderView_;
    std::weak_ptr<HXPopoverController> popoverController_;
    std::shared_ptr<SegmentedViewHeaderControl> storeFilter_;
    ButtonPtr doneButton_;
    ButtonPtr cancelButton_;
};
