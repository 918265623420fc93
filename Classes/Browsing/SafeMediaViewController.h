#pragma once
// The vault folder screen: one folder of a store of the open account, with its photos, videos,
// video links and sub-folders, headed by the downloads still on their way into it. The browsing
// controller it derives from loads, sorts, shows and selects the items; this screen says which
// stores it works on, what it loads, how it follows the model's refresh and purge notifications
// and the download queue, what an empty folder shows, what a tap does, how items are added (the
// Add menu), and it runs the item menu, the multi-selection toolbar and the in-place editor.
//
// The root folder list, the destination picker and the shared-area screens derive from it and
// replace the hooks marked virtual.
//
// File-system types (a bit mask of the account's stores): 2 the local library, 4 iCloud, 8 the sync
// service; 0 no store. Where one store must be chosen, the bits are tried in the order 2, 4, 8.
//
// Threads: main thread only, except loadData and loadDownloadingFiles, which run on the shared
// loading queue for folders of more than 100 items.
//
// Implementation: SafeMediaViewController.cpp (loading, notifications, taps, empty state),
// SafeMediaViewController+Adding.cpp (the Add menu, new folders, the camera) and
// SafeMediaViewController+Actions.cpp (item menu, toolbar, in-place editor, disk usage).

#include "Classes/Browsing/InLineEditViewControllerDelegate.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/TBSyncMediaShareViewControllerDelegate.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/ImagePickerController.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AlbumSender;
class TBFramedImageView;
class ThumbnailModalTransitionViewController;
class Folder;
class MailComposerViewController;
class Picture;
class QNViewerViewController;
namespace svc {
class ComposeViewController;
}
class InLineEditViewController;
class MediaFile;
namespace fnd {
class Object;
}
namespace ui {
class DocumentInteractionController;
}

class SafeMediaViewController : public MediaViewController,
                                public InLineEditViewControllerDelegate,
                                public ui::ImagePickerControllerDelegate {
    FND_OBJECT()
public:
    static constexpr std::uint32_t kFileSystemLocal = 2;
    static constexpr std::uint32_t kFileSystemICloud = 4;
    static constexpr std::uint32_t kFileSystemSync = 8;

    // Folders with more children than this load on the loading queue.
    static constexpr std::int32_t kBackgroundLoadThreshold = 100;

    // Postponed actions while the in-place editor closes.
    enum PostInLineEditAction : int {
        PostActionNone = 0,
        PostActionAdd = 1,
        PostActionSort = 2,
        PostActionViewStyle = 3,
        PostActionEndTagging = 4,
        PostActionMediaFilter = 5,
    };

    // Notifications this screen posts or answers that the model does not declare.
    // Posted on the iPad when a multiple selection ends (and when the last root folder of a list
    // was deleted): the side bar leaves editing.
    static constexpr const char* kDisableEditModeNotification = "kDisableEditModeNotification";
    static constexpr const char* kSideBarFoldersReloadNotification = "kSideBarFoldersReloadNotification";

    // --- Creation -----------------------------------------------------------------------------------

    SafeMediaViewController();
    // A screen on a fresh folder object for the same directory, titled after it; the mask stays 0.
    explicit SafeMediaViewController(const std::shared_ptr<Folder>& folder);
    ~SafeMediaViewController() override;
    // What the vault screens allow: the base's, with an add button in the breadcrumb bar, the
    // row's delete action on what the screen may delete, and sharing to the sync service unless
    // the service's properties switch it off.
    static MediaViewCapabilities vaultCapabilities();

    // The folder shown (none on a root list).
    std::shared_ptr<Folder> folder() const;
    void setFolder(std::shared_ptr<Folder> folder);

    std::uint32_t fileSystemTypes() const { return fileSystemTypes_; }
    void setFileSystemTypes(std::uint32_t types) { fileSystemTypes_ = types; }
    // The store the mask names first (2, 4, 8), or none.
    std::shared_ptr<FileStoreProtocol> fileStoreForFileSystemTypes() const;
    // Whether the screen shows iCloud: its folder's store is iCloud, or the mask has bit 4.
    bool isCloudScreen() const;

    // Opens a sub-folder as a new screen of this kind, with the same mask, pushed animated.
    virtual void showFolder(const std::shared_ptr<Folder>& folder);

    // --- Loading and keeping current ------------------------------------------------------------------

    void loadData() override;
    // Heads the items with the pending downloads into this folder, in queue order.
    virtual void loadDownloadingFiles();
    bool controllerRequiresBackgroundLoad() override;
    // Handlers of the model's and the queue's notifications.
    virtual void purgeSubItems(const fnd::Notification& n);
    virtual void loadAndRefreshView(const fnd::Notification& n);
    virtual void downloadManagerUpdated(const fnd::Notification& n);
    virtual void downloadManagerFinished(const fnd::Notification& n);
    void refreshMediaFile(const fnd::Notification& n) override;
    using MediaViewController::refreshView;
    void refreshView() override;
    // Every listed folder drops its cached information and redraws.
    virtual void clearFolderInfo();
    void interfaceEngineFolderUpdated(const fnd::Notification& n) override { (void)n; }
    // Items were added to the folder (an import, a paste); base: nothing.
    virtual void finishedAddMedia() {}
    // The listed folders back to depth 0.
    virtual void resetFolderDisplayDepths();

    // --- Answers to the base ------------------------------------------------------------------------

    virtual bool showHintImage() { return true; }
    fnd::Size iconSize() const;
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override;
    // The texts (localisation keys) and picture of the empty state: an iCloud screen's follow the
    // account's iCloud status (0 not yet known, 1 container found, other: none).
    struct EmptyStateKeys {
        std::string title, message, image;
    };
    static EmptyStateKeys emptyStateKeys(bool cloud, std::int32_t cloudStatus);
    EmptyItem getEmptyItem() override;
    void setEmptyItem(const EmptyItem& item) override;
    // The image view of the import hint over the empty state, while shown.
    const std::shared_ptr<ui::View>& hintImageView() const { return hintImageView_; }

    // --- Taps, history, saved position --------------------------------------------------------------

    void selectedItem(const std::shared_ptr<File>& file) override;
    void addMediaToHistory(const std::shared_ptr<File>& file) override;
    void saveUIState() override;

    // --- Life cycle ---------------------------------------------------------------------------------

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    // --- Adding (SafeMediaViewController+Adding.cpp) -------------------------------------------------

    void actionAdd(const ui::View::Ptr& sender) override;
    // The Add menu's entries as they are offered now (titles are localisation keys).
    std::vector<std::string> addMenuEntryKeys();
    void actionAddFolder();
    // The free name for a new folder at `basePath` in the store: the name, then "name 1", "name 2"...
    static std::string freeFolderPath(FileStoreProtocol* store, const std::string& basePath);
    bool canAddFromClipboard();
    static std::vector<fnd::URL> localVideoURLSFromPasteboardItems(const std::vector<fnd::Dictionary>& items);
    void addMediaFromAlbum() { addFromDeviceAlbumIncludeVideos(true, true); }
    void addFromDeviceAlbumIncludeVideos(bool videos, bool photos);
    void showAssetPickerNotification(const fnd::Notification& n);
    void assetImportManagerFinishedImportNotification(const fnd::Notification& n);
    void assetPickerWantsToHide();
    void addMediaFromCamera();
    void hideStatusBar();
    // The capture's name: "Camera - dd-MMM-yyy HH:mm:ss" with the extension, at `date`.
    static std::string cameraCaptureName(double date, bool video);
    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                            const ui::ImagePickerResult& info) override;
    void addFromBrowser();
    static std::shared_ptr<ui::ViewController> browserParentViewControler();
    void actionBrowserHelp();
    void actionBrowserDone();
    void addFilesFromUSB();

    // --- Item actions and in-place editing (SafeMediaViewController+Actions.cpp) ---------------------

    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>& file) override;
    void actionCancelDownload(const std::shared_ptr<HXActionSheetItem>& item);
    void actionEditFromLongPress(const std::shared_ptr<HXActionSheetItem>& item);
    std::optional<std::string> titleForDeleteActionForFile(const std::shared_ptr<File>& file) override;
    void handleDeleteActionForFile(const std::shared_ptr<File>& file, int index) override;
    void createMultiActionToolbar() override { updateMultiButtons(); }
    void updateMultiButtons() override;
    // The selected folders, in selection order.
    std::vector<std::shared_ptr<Folder>> subFoldersInMultiSelection();
    using MediaViewController::inLineEdit;
    void inLineEdit(const std::shared_ptr<File>& file, bool forceBreakout) override;
    void closeInLineEditViewController();
    void inLineEditViewControllerDidBreakout() override;
    void inLineEditViewControllerDidEnd() override;
    void inLineEditViewControllerDidClose() override;
    std::shared_ptr<MediaFile> inLineEditViewControllerValidateFile(const std::shared_ptr<MediaFile>& file) override;
    void inLineEditViewControllerEditThumbnail(const ui::View::Ptr& thumbnailView,
                                               const std::shared_ptr<File>& file) override;
    void actionSort(const ui::View::Ptr& sender) override;
    void actionViewStyleButton(const std::shared_ptr<fnd::Object>& sender) override;
    void actionMediaFilterChanged() override;
    using MediaViewController::setTagging;
    void setTagging(bool tagging, bool animated) override;
    void fileListSelectedTotalCell(const ui::View::Ptr& cell) override;
    void actionSelectMore(const ui::View::Ptr& sender) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    void totalCellSelected(const ui::View::Ptr& cell) override;

    // Entry points of moving, deleting, pasting and sharing that this screen's menus and toolbar
    // call; their bodies live with those operations.
    void actionMove(const std::shared_ptr<fnd::Object>& sender);
    void actionMoveFromLongPress(const std::shared_ptr<HXActionSheetItem>& item);
    void confirmDeleteSingleFile(const std::shared_ptr<HXActionSheetItem>& item);
    // The confirmed delete of the multi-selection; a screen that lists something other than one
    // folder's items deletes them its own way.
    virtual void actionDeleteMultiple();
    void pasteboardPasteItems();
    void actionShareFromMultiSelect(const std::shared_ptr<fnd::Object>& sender);
    void actionShareFromLongPress(const std::shared_ptr<HXActionSheetItem>& item);

    // --- File operations (SafeMediaViewController+Moving.cpp, +Pasteboard.cpp, +Sharing.cpp) ---
public:
    // Moving and deleting (SafeMediaViewController+Moving.cpp). A move asks for the destination
    // with the folder picker; a delete asks first. Both act on the multi-selection, or on the one
    // item of a menu entry or the viewer, and end with the folder's list, the rows and the other
    // screens brought up to date; an item the file system refuses is reported, not hidden.
    // Senders: a view or bar button item moves the multi-selection; a menu entry (its user info)
    // or an item moves that item.
    // The picker's header for the item; none for anything but a folder, photo or video.
    std::optional<std::string> messageForMoveConfirmationForFile(const std::shared_ptr<File>& file);
    // The destination picker of a move chose a folder, or was cancelled.
    virtual bool folderSelected(const std::shared_ptr<fnd::Object>& picker,
                                const std::shared_ptr<File>& folder);
    virtual bool folderSelectionCancelled(const std::shared_ptr<fnd::Object>& picker);
    // Moves fileToMove, else the multi-selection, into the folder. Items already there (and folders
    // aimed into themselves) stay as they are.
    void commitMove(const std::shared_ptr<Folder>& destination);
    // "2 items and 1 folder" and the like; none for one item or none.
    std::optional<std::string> multiSelectionPlural();
    std::string messageForDeleteConfirmationForFile(const std::shared_ptr<File>& file) override;
    void actionDeleteSingleFile(const std::shared_ptr<fnd::Object>& entry);
    void deleteSingleFile(const std::shared_ptr<File>& item);
    void actionConfirmDelete() override;
    // Deletes the multi-selection, each item matched to the row that stands for its file now.
    void viewerDidDeleteFile(const std::shared_ptr<File>& file) override;
    // The folders the last move kept out of the picker (the selected folders, or the moved one).
    const std::vector<std::shared_ptr<Folder>>& moveExcludedFolders() const { return moveExcludedFolders_; }

    // Copy and paste (SafeMediaViewController+Pasteboard.cpp). Each runs on a thread of its own,
    // shows its progress in the heads-up message and closes with a text that counts what was
    // actually copied or pasted.
    void actionCopy(const FileList& items);
    void pasteboardCopyItems(const FileList& items);
    // A name from the pasteboard cut to its last component; none when that is empty, ".", "..",
    // hidden (a leading ".") or holds a NUL.
    static std::optional<std::string> pasteboardFileName(std::string_view text);
    // The canonical path of a regular file inside the logged-in account's stores; none otherwise.
    static std::optional<std::string> vaultSourcePath(const std::string& path);
    // The canonical path of a regular file that may be read for a paste: anywhere outside this
    // application's data, inside it only within the logged-in account's stores.
    static std::optional<std::string> readableSourcePath(const std::string& path);
    // The content at a file address within the memory budget; none for any other address.
    static std::optional<fnd::Data> readPasteboardURL(const fnd::URL& url);

    // Sharing (SafeMediaViewController+Sharing.cpp).
    void viewerWantsToShare(QNViewerViewController& viewer, const std::shared_ptr<ui::BarButtonItem>& button) override;
    void actionShare(const FileList& items, const std::shared_ptr<fnd::Object>& sender);
    // The sheet's entries for the items, in order, Cancel last.
    std::vector<std::shared_ptr<HXActionSheetItem>> shareSheetItems(const FileList& items);
    // 5 % of the physical memory, in whole bytes; items pass while their sizes (photos only when
    // asked) add up to strictly less.
    static std::uint64_t memoryBudget();
    static bool filesAreWithinMemoryConstraint(const FileList& files, bool picturesOnly);
    // The argument when it is a list (or a menu entry holding one), else the multi-selection.
    FileList getActionItems(const std::any& argument);
    void emailItems(const FileList& items);
    void tweetItems(const FileList& items);
    void sendToFacebook(const FileList& items);
    // Opens the sending screen with the items that have a file; the device's receiver pauses until
    // that screen says it is done (bluetoothClientFinished), which closes it.
    void bluetoothItems(const FileList& items);
    void bluetoothClientFinished();
    // Title and file of each item that has a file to send.
    static std::vector<std::pair<std::string, std::string>> bluetoothFileEntries(const FileList& items);
    void sendBackToAlbum(const FileList& items);
    void doSendToAlbum(const FileList& items);
    void directLink(const FileList& items);
    void openIn(const FileList& items);
    void shareToMorwenth(const FileList& items);
    const std::shared_ptr<MailComposerViewController>& mailComposer() const { return mailComposer_; }
    std::shared_ptr<HXActionSheet> shareSheet() const { return shareSheet_.lock(); }

private:
    class MovePickerDelegate;
    class ShareDelegate;
    struct PasteTarget {
        std::shared_ptr<Folder> folder;
        std::shared_ptr<FileStoreProtocol> fileStore, cacheStore, videoCacheStore;
    };
    void endMultiSelection();
    // `self` is the copy's or the paste's own reference to the screen: it goes to the main thread
    // with the result, so the screen is never released on the worker thread.
    void pasteboardCopyItemsBackground(const FileList& items, std::shared_ptr<SafeMediaViewController> self);
    void copyUpdateStatus(int current, int total);
    void pasteboardDone(int copied);
    void pasteboardPasteItemsBackground(const PasteTarget& target, std::shared_ptr<SafeMediaViewController> self);
    int pasteClipboardImages(const std::vector<fnd::Dictionary>& items, const PasteTarget& target);
    int pasteClipboardVideos(const std::vector<fnd::Dictionary>& items, const PasteTarget& target);
    std::shared_ptr<Picture> importPastedData(const fnd::Data& data, const std::optional<std::string>& name,
                                              const std::optional<fnd::Date>& created, const PasteTarget& target);
    void pasteUpdateStatus(const std::string& type, int current, int total);
    void pasteboardPasteDone(int pasted);
    void fillPost(svc::ComposeViewController& composer, const FileList& items);
    void dismissShareSheet();
    const std::shared_ptr<ShareDelegate>& shareDelegate();

    std::vector<std::shared_ptr<Folder>> moveExcludedFolders_;
    std::shared_ptr<MovePickerDelegate> movePickerDelegate_;
    std::shared_ptr<ShareDelegate> shareDelegate_;
    std::shared_ptr<AlbumSender> albumSender_;
    std::shared_ptr<MailComposerViewController> mailComposer_;
    std::shared_ptr<fnd::Object> shareSource_;
    std::weak_ptr<HXActionSheet> shareSheet_;

public:
    // --- end of file operations ---

    // --- Properties -----------------------------------------------------------------------------------

    const std::shared_ptr<InLineEditViewController>& inLineEditViewController() const {
        return inLineEditViewController_;
    }
    void setInLineEditViewController(std::shared_ptr<InLineEditViewController> c) {
        inLineEditViewController_ = std::move(c);
    }
    bool supressClosingInlineEdit() const { return supressClosingInlineEdit_; }
    void setSupressClosingInlineEdit(bool on) { supressClosingInlineEdit_ = on; }
    int postInLineEditAction() const { return postInLineEditAction_; }
    const std::shared_ptr<fnd::Object>& postInLineEditObject() const { return postInLineEditObject_; }
    bool refreshFoldersOnAppear() const { return refreshFoldersOnAppear_; }
    void setRefreshFoldersOnAppear(bool on) { refreshFoldersOnAppear_ = on; }
    const ButtonPtr& shareButton() const { return shareButton_; }
    const ButtonPtr& moveButton() const { return moveButton_; }
    const std::shared_ptr<ui::ViewController>& imagePicker() const { return imagePicker_; }
    void setImagePicker(std::shared_ptr<ui::ViewController> picker) { imagePicker_ = std::move(picker); }
    // The thumbnail chooser while it shows.
    const std::shared_ptr<ui::ViewController>& thumbnailViewController() const {
        return thumbnailViewController_;
    }
    const std::shared_ptr<ThumbnailModalTransitionViewController>& thumbnailModalTransitionViewController() const {
        return thumbnailModalTransitionViewController_;
    }

    // Custom thumbnails (SafeMediaViewController+Thumbnails.cpp): the chooser zooms open out of
    // the tapped thumbnail and back when the user is done or cancels; the in-place editor stays
    // open meanwhile. The chooser writes the item's thumbnail itself.
    void mediaContentEditThumbnail(MediaContentViewController& content, const ui::View::Ptr& thumbnailView,
                                   const std::shared_ptr<File>& file) override;
    void editThumbnail(const ui::View::Ptr& button, const ui::View::Ptr& thumbnailView,
                       const std::shared_ptr<File>& file);
    const std::shared_ptr<MediaFile>& fileToMove() const { return fileToMove_; }
    void setFileToMove(std::shared_ptr<MediaFile> file) { fileToMove_ = std::move(file); }
    // The Bluetooth sending screen while it shows.
    const std::shared_ptr<ui::ViewController>& bluetoothController() const { return bluetoothController_; }
    void setBluetoothController(std::shared_ptr<ui::ViewController> c) {
        bluetoothController_ = std::move(c);
    }
    const std::shared_ptr<ui::DocumentInteractionController>& currentShareController() const {
        return currentShareController_;
    }
    void setCurrentShareController(std::shared_ptr<ui::DocumentInteractionController> c) {
        currentShareController_ = std::move(c);
    }

    // The placeholder-era scroll position setter the state preserver sends ("setCurrentUIPosition:").
    void setCurrentUIPositionValue(double position) { presentation().setRestoreScrollPosition(position); }

protected:
    // Runs the action postponed while the editor closed.
    void runPostInLineEditAction();
    // Stores an action to run once the open editor has closed, and asks it to close.
    void postponeUntilEditorCloses(int action, std::shared_ptr<fnd::Object> sender);
    void observeFolderNotifications();

private:
    std::uint32_t fileSystemTypes_ = 0;
    std::shared_ptr<InLineEditViewController> inLineEditViewController_;
    bool supressClosingInlineEdit_ = false;
    int postInLineEditAction_ = PostActionNone;
    std::shared_ptr<fnd::Object> postInLineEditObject_;
    bool refreshFoldersOnAppear_ = false;
    ButtonPtr shareButton_, moveButton_;
    std::shared_ptr<ui::ViewController> imagePicker_;
    class ThumbnailImportDelegate;
    void endImageImport(const ThumbnailImportDelegate& chooser);
    // The editor's own entry to the chooser: only for an item that is on the device.
    void editThumbnailFromInLineEditor(const ui::View::Ptr& thumbnailView, const std::shared_ptr<File>& file);
    std::shared_ptr<ui::ViewController> thumbnailViewController_;
    std::shared_ptr<ThumbnailModalTransitionViewController> thumbnailModalTransitionViewController_;
    std::shared_ptr<ThumbnailImportDelegate> thumbnailImportDelegate_;
    std::shared_ptr<MediaFile> fileToMove_;
    std::shared_ptr<ui::ViewController> bluetoothController_;
    std::shared_ptr<ui::DocumentInteractionController> currentShareController_;

    std::shared_ptr<ui::View> hintImageView_;
    bool observingFolder_ = false;
};
