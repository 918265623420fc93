#pragma once
// Files other applications open in this one. The file waits until the vault is open (the
// application posts kQNAccountLoginFinishedNotification after each login and on each activation
// while open), then it is copied into the account's library. Until the destination picker comes
// with the import screens, the file goes into the library's first folder.
//
// Main thread only.

#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>

class MediaFile;

class URLImportManager {
public:
    URLImportManager();
    ~URLImportManager();
    URLImportManager(const URLImportManager&) = delete;
    URLImportManager& operator=(const URLImportManager&) = delete;

    void setBaseViewController(const ui::ViewController::Ptr& base) { baseViewController_ = base; }
    ui::ViewController::Ptr baseViewController() const { return baseViewController_.lock(); }
    // The file waiting to be imported (a file URL).
    void setImportURL(fnd::URL url) { importURL_ = std::move(url); }
    const std::optional<fnd::URL>& importURL() const { return importURL_; }

    // Imports the waiting file into the open account; the item, or null (nothing waits, no
    // account is open, or the file is not a picture or video the vault can read).
    std::shared_ptr<MediaFile> importPendingFile();

private:
    std::weak_ptr<ui::ViewController> baseViewController_;
    std::optional<fnd::URL> importURL_;
};
