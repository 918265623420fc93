#pragma once
// One folder of the connected streaming server as a list or grid of folders and videos. A tap
// opens a folder or plays a video (without conversion for MP4-type files on Wi-Fi when the server
// and the account allow it); an item's action sheet and the multi-selection toolbar ask the server
// to convert videos or download them as they are into a vault folder.
//
// The listing comes from the current server interface on the browsing screens' loading queue; the
// server file cache keeps its rows for the folder while the screen lives. Without a connection
// the base shows the connection engine's state instead of a list.
//
// Threads: loadData on the loading queue, everything else on the main thread.

#include "Classes/Browsing/MediaViewController.h"
#include "Platform/Foundation/Reachability.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class File;
class Folder;
class ServerInterface;

class StreamViewController : public MediaViewController {
    FND_OBJECT()
public:
    // Posted (object none) when the screens of the server should read their folders again.
    static constexpr const char* kRefreshStreamViewController = "kRefreshStreamViewController";
    static constexpr const char* kDisableEditModeNotification = "kDisableEditModeNotification";
    // Posted (object none) on the main thread when a video joined the account's streaming history.
    static constexpr const char* kStreamHistoryChangedNotification = "kStreamHistoryChangedNotification";

    StreamViewController();
    explicit StreamViewController(std::shared_ptr<File> folder);
    ~StreamViewController() override;

    // --- Decisions (pure, so each rule can be checked on its own) -------------------------------

    // A video plays as the file itself (no conversion) only with all four: an MP4-type extension,
    // a server of 1.0.1 or later, mp4Direct on, and Wi-Fi.
    static bool playsWithoutConversion(const File& file, const ServerInterface* server, bool mp4Direct,
                                       fnd::Reachability::Status network);
    // The extension of the file name is in the directly downloadable list, as written ("AVI" is
    // not "avi").
    static bool directlyDownloadable(const File& file);
    // "VideoDownloadNoConvert" is offered for the file.
    static bool offersDirectDownload(const File& file, const ServerInterface* server);
    // The name a direct download lands under in Caches: the file's unique name and its file
    // name's extension, which is dropped when it could be anything but a plain extension.
    static std::string directDownloadLocalName(const File& file);
    // A pending download carries a job for this path.
    static bool fileIsDownloading(const File& file);

    // --- Answers to the browsing screen ---------------------------------------------------------

    void loadData() override;
    static constexpr const char* kStreamLoadingQueueLabel = "com.brellix.streamLoadingQueue";
    // The streaming screens' own serial queue for their loads: a server's slow listing waits there
    // only.
    static std::shared_ptr<fnd::DispatchQueue> streamLoadingQueue();
    void populateFileData(const std::shared_ptr<File>& file) override;
    // A list row fills its item from the cache as a grid cell does: watched, length, position.
    void fileListWillUpdateFile(const std::shared_ptr<File>& file) override;
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override;
    using MediaViewController::setEmptyItem;
    void setEmptyItem(const EmptyItem& item) override;
    EmptyItem getEmptyItem() override;
    using MediaViewController::refreshView;
    void refreshView() override;
    void createMultiActionToolbar() override;
    void updateMultiButtons() override;
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>& file) override;
    void selectedItem(const std::shared_ptr<File>& file) override;
    virtual void showFolder(const std::shared_ptr<File>& folder);
    // The destination picker of a download chose a folder, or was cancelled.
    virtual bool folderSelected(const std::shared_ptr<fnd::Object>& picker,
                                const std::shared_ptr<File>& folder);
    virtual bool folderSelectionCancelled(const std::shared_ptr<fnd::Object>& picker);
    std::shared_ptr<QNMediaControllerState> mediaControllerState() override;
    void addMediaToHistory(const std::shared_ptr<File>& file) override;
    void saveUIState() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Own operations -------------------------------------------------------------------------

    void actionConvert();
    void actionConvert(const std::shared_ptr<fnd::Object>& sender);
    void actionDirectDownload(const std::shared_ptr<fnd::Object>& sender);
    void actionVideoDirectDownload(const std::shared_ptr<fnd::Object>& sender);
    void actionVideoDirectDownloadPickFolder(const std::shared_ptr<fnd::Object>& sender);
    // Queues one direct download of the file into the vault folder.
    void queueDownload(const std::shared_ptr<File>& file, const std::shared_ptr<Folder>& folder);
    void showConvertConfirmation(int count);
    // Makes the video options screen for the sender's item and lets it go; nothing shows it.
    void actionVideoOptions(const std::shared_ptr<fnd::Object>& sender);
    gfx::Size gridItemSize() const { return {106, 106}; }

    const ButtonPtr& convertButton() const { return convertButton_; }
    const ButtonPtr& directDownloadButton() const { return directDownloadButton_; }
    const std::shared_ptr<File>& directDownloadFile() const { return directDownloadFile_; }

protected:
    // Pushes a screen on whichever navigation holds this one, titling the container above.
    void pushScreen(const ui::ViewController::Ptr& screen, const std::string& title);
    // The destination picker, shared with the conversion list: header "Downloading <name>".
    void presentFolderPicker(const std::string& name);
    // The item an action sheet entry carries, or the sender itself when it is one.
    static std::shared_ptr<File> itemOf(const std::shared_ptr<fnd::Object>& sender);
    // Called on the main thread as the engine's status changes while on screen.
    virtual void interfaceEngineUpdatedStatus(const fnd::Notification& n);
    // The screen lists a folder of the server it was opened on (the conversion list and the
    // streaming root follow whichever server is current).
    virtual bool showsServerFolder() const { return true; }
    // The engine went over to another server: the folders of the one before close, back to the
    // screen under the first of them.
    void leaveFoldersOfAnotherServer();

private:
    class PickerDelegate;
    void initStream();
    void observeStreamNotifications();

    ButtonPtr convertButton_;
    ButtonPtr directDownloadButton_;
    std::shared_ptr<File> directDownloadFile_;
    std::shared_ptr<PickerDelegate> pickerDelegate_;
    // The folder whose cache rows this screen loaded (dropped when the screen ends).
    std::optional<std::string> cachedPath_;
    // The address of the server the screen was opened on ("" when none was current).
    std::string serverAddress_;
    // The last load got no whole listing: when nothing of it shows, the empty screen says so
    // instead of "No Videos".
    // Written on the loading queue, read on the main thread.
    std::atomic<bool> listingFailed_{false};
};
