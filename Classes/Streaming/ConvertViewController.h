#pragma once
// The conversions the connected streaming server holds for this device, each with its state and,
// while its converted file downloads, the download's progress. From here the user downloads
// converted videos into a vault folder, streams a converted video, cancels conversions and
// downloads, and deletes converted videos on the server.
//
// The list is the conversion poller's. The server knows only waiting (0), converting (1) and
// converted (2); this screen marks a converted job 3 while a download of it is pending and 4 once
// the device holds it, and 4 wins. During multi-selection poller reports leave the list alone.
//
// Main thread only: the screen loads there, and the poller and the download queue post there.

#include "Classes/Streaming/StreamViewController.h"
#include "External/libraries/MediaItems/File.h"

#include <cstdint>
#include <memory>
#include <string>

class ConvertFile;

class ConvertViewController : public StreamViewController {
    FND_OBJECT()
public:
    // Shown when a chosen job has no address on the connected server to download from.
    static constexpr const char* kForeignAddressMessage =
        "This conversion's address does not lead to the connected server, so it was not downloaded.";

    ConvertViewController();
    ~ConvertViewController() override;

    // --- Decisions -----------------------------------------------------------------------------

    // Marks each job of the list 3 or 4 from the pending downloads' and local files' paths.
    static void deriveStatuses(const FileList& jobs, const FileList& pendingObjects, const FileList& localFiles);
    struct ButtonStates {
        bool download = false;
        bool cancel = false;
        bool remove = false;
    };
    static ButtonStates buttonStatesFor(const FileList& selected);
    // The local name a converted download lands under: the job's name as one plain file name
    // with the extension "mp4" (its unique name when nothing usable is left), made free of files
    // in `directory` and of pending downloads' targets.
    static std::string convertedLocalName(const ConvertFile& job, const std::string& directory);

    // --- Answers to the folder screen ----------------------------------------------------------

    void loadData() override;
    bool controllerRequiresBackgroundLoad() override { return false; }
    EmptyItem getEmptyItem() override;
    std::string getTotalUnitStringText() override;
    void createMultiActionToolbar() override;
    void updateMultiButtons() override;
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>& file) override;
    void selectedItem(const std::shared_ptr<File>& file) override;
    std::optional<std::string> titleForDeleteActionForFile(const std::shared_ptr<File>& file) override;
    void handleDeleteActionForFile(const std::shared_ptr<File>& file, int index) override;
    bool folderSelected(const std::shared_ptr<fnd::Object>& picker, const std::shared_ptr<File>& folder) override;
    void saveUIState() override;
    void actionConfirmDelete() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;

    // --- Own operations ------------------------------------------------------------------------

    void actionDownload(const std::shared_ptr<fnd::Object>& sender);
    void actionStream(const std::shared_ptr<fnd::Object>& sender);
    void actionHandleDeleteForFile(const std::shared_ptr<fnd::Object>& sender);
    void actionConfirmDelete(const std::shared_ptr<fnd::Object>& sender);
    void actionDeleteMultiple(const std::shared_ptr<ConvertFile>& job);
    void actionDeleteMultiple();
    void actionConfirmCancel();
    void actionCancel();
    void actionCancelConversion(const std::shared_ptr<ConvertFile>& job);
    void downloadManagerUpdated(const fnd::Notification& n);
    void convertManagerUpdated(const fnd::Notification& n);

    std::int32_t lastConversionCount() const { return lastConversionCount_; }
    bool expectingFiles() const { return expectingFiles_; }
    const ButtonPtr& downloadButton() const { return downloadButton_; }
    const ButtonPtr& cancelButton() const { return cancelButton_; }

protected:
    // The poller's jobs are those of whichever server is current.
    bool showsServerFolder() const override { return false; }

private:
    void observeConversions();
    // Cancels in the download queue every pending download of the job's path.
    static void cancelDownloadsOf(const File& job);
    static void copyProgress(ConvertFile& job, const fnd::Object* object);

    std::int32_t lastConversionCount_ = 0;
    bool expectingFiles_ = false;
    ButtonPtr downloadButton_;
    ButtonPtr cancelButton_;
};
