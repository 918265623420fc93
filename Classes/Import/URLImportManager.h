#pragma once
// Files other applications open in this one. The platform copies each into "Documents/Inbox" and
// the application delegate hands its URL here; after the next login (and every login while files
// wait) the user picks a destination folder and the file moves into the vault on a background
// queue. Files opened before a login wait in a queue and are offered one after the other; a
// cancelled choice forgets that file (it stays in the Inbox folder).
//
// Main thread only, except the import steps on the global queue.

#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/ViewController.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class Folder;
class MediaFile;

class URLImportManager : public FolderSelectionViewControllerDelegate,
                         public std::enable_shared_from_this<URLImportManager> {
public:
    static constexpr const char* kChooserTitle = "Select Destination Folder";
    static constexpr double kRetryDelay = 0.5;

    URLImportManager();
    ~URLImportManager() override;
    URLImportManager(const URLImportManager&) = delete;
    URLImportManager& operator=(const URLImportManager&) = delete;

    void setBaseViewController(const ui::ViewController::Ptr& base) { baseViewController_ = base; }
    ui::ViewController::Ptr baseViewController() const { return baseViewController_.lock(); }
    // Queues a file waiting to be imported (a file URL).
    void setImportURL(fnd::URL url) { importURLs_.push_back(std::move(url)); }
    // The file offered next, if any.
    std::optional<fnd::URL> importURL() const;
    const std::deque<fnd::URL>& importURLs() const { return importURLs_; }
    // The chooser on screen, if any.
    const std::shared_ptr<FolderSelectionViewController>& chooser() const { return chooser_; }
    bool isImporting() const { return importing_; }

    // Shows the folder chooser when a file waits.
    void checkImportURL();

    // FolderSelectionViewControllerDelegate
    bool folderSelected(FolderSelectionViewController& chooser, const std::shared_ptr<Folder>& folder) override;
    bool folderSelectionCancelled(FolderSelectionViewController& chooser) override;
    bool respondsToFolderSelectionCancelled() const override { return true; }

    // The vault's item for the file at `path` imported into `folder` under its own last name
    // component; null when it is neither a picture nor a video or the vault refused it.
    static std::shared_ptr<MediaFile> importFile(const std::string& path, const std::shared_ptr<Folder>& folder);

private:
    void closeChooser(std::function<void()> then);
    // `refused`: why the file is not in the folder, none when it was imported; `asAlert` for a
    // video no player opens, told in an alert as the file-sharing import tells it.
    void importFinished(const std::shared_ptr<Folder>& folder, const std::optional<std::string>& refused,
                        bool asAlert);

    std::weak_ptr<ui::ViewController> baseViewController_;
    std::deque<fnd::URL> importURLs_;
    std::shared_ptr<FolderSelectionViewController> chooser_;
    std::shared_ptr<ui::ViewController> chooserNavigation_;
    bool importing_ = false;
};
