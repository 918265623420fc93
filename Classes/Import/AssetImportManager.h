#pragma once
// The import from the device's photo library (the camera roll). For now it answers that no
// import runs; the album picker's import comes with the import screens.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

inline constexpr const char* AssetImportManagerStartedImportNotification = "AssetImportManagerStartedImportNotification";
inline constexpr const char* AssetImportManagerFinishedImportNotification = "AssetImportManagerFinishedImportNotification";
inline constexpr const char* AssetImportManagerUpdatedStatusNotification = "AssetImportManagerUpdatedStatusNotification";

class AssetImportManager {
public:
    static AssetImportManager& sharedInstance();

    bool isImporting() const { return importing_; }
    void cancelImport();
    // The running import's screen, else none.
    ui::ViewController::Ptr assetPickerViewController() const { return nullptr; }

    // Items done and items in the running import (the total is 0 while it is being prepared).
    int currentImported() const { return currentImported_; }
    int currentTotal() const { return currentTotal_; }
    // The import's steps, each announced: started (while being prepared), progressed, ended.
    void importStarted();
    void importProgressed(int imported, int total);
    void importFinished();

private:
    bool importing_ = false;
    int currentImported_ = 0;
    int currentTotal_ = 0;
};
