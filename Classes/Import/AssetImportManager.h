#pragma once
// The import from the device's photo library (the camera roll). For now it answers that no
// import runs; the album picker's import comes with the import screens.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

inline constexpr const char* AssetImportManagerStartedImportNotification = "AssetImportManagerStartedImportNotification";
inline constexpr const char* AssetImportManagerFinishedImportNotification = "AssetImportManagerFinishedImportNotification";

class AssetImportManager {
public:
    static AssetImportManager& sharedInstance();

    bool isImporting() const { return importing_; }
    void cancelImport();
    // The running import's screen, else none.
    ui::ViewController::Ptr assetPickerViewController() const { return nullptr; }

private:
    bool importing_ = false;
};
