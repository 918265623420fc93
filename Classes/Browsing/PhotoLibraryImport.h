#pragma once
// What the folder screens see of the import from the device's photo library (the camera roll),
// which the import room runs (AssetImportManager): its progress, the screens it asks to have
// shown, and the start of one into a folder. The screens get the process's one through the screen
// opener (ScreenOpener::photoLibraryImport); a program without the frame has none, and the
// screens then show no import.
//
// The import tells the screens what happens through six notifications (ImportNotifications.h);
// AssetImportManagerNeedsDisplayNotification's object names the screen to present (pickerToShow).
//
// Main thread only.

#include "Classes/Browsing/ImportNotifications.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class Folder;

class PhotoLibraryImport {
public:
    virtual ~PhotoLibraryImport() = default;

    // The process's one, from the screen opener; null without one.
    static std::shared_ptr<PhotoLibraryImport> shared();

    virtual void setShowPhotos(bool on) = 0;
    virtual void setShowVideos(bool on) = 0;
    virtual bool isImporting() const = 0;
    virtual int currentTotal() const = 0;
    virtual int currentImported() const = 0;
    // The running import's navigation screen, and whether its picker was hidden while it runs
    // (then that screen is the one to show again).
    virtual const ui::ViewController::Ptr& importNavController() const = 0;
    virtual bool hasHiddenPicker() const = 0;

    // Shows the running import, or a new album list for the folder; the observer of
    // AssetImportManagerNeedsDisplayNotification presents the screen pickerToShow gives.
    virtual void importIntoFolder(const std::shared_ptr<Folder>& folder) = 0;
    // The screen to show on an AssetImportManagerNeedsDisplayNotification with this object: the
    // one it names, else the import's current one (null when it has none).
    virtual ui::ViewController::Ptr pickerToShow(const void* notificationObject) const = 0;
};
