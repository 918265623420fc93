#include "Classes/Browsing/MediaViewAllows.h"

#include "Classes/Browsing/MediaViewController.h"

namespace {
bool offeredNow(const MediaViewController& screen, MediaViewCapabilities::WithItems when) {
    return MediaViewCapabilities::offered(when, screen.listing().count(), screen.loadState().loadedData());
}
} // namespace

bool MediaViewAllows::canSort() const {
    return offeredNow(screen_, screen_.capabilities().sort);
}

bool MediaViewAllows::canChangeViewStyle() const {
    return offeredNow(screen_, screen_.capabilities().changeViewStyle);
}

bool MediaViewAllows::canEdit() const {
    return offeredNow(screen_, screen_.capabilities().edit);
}

bool MediaViewAllows::canImport() const {
    return screen_.capabilities().import(screen_);
}

bool MediaViewAllows::canDelete() const {
    return screen_.capabilities().deleteFiles(screen_);
}

bool MediaViewAllows::allowFolderAddFunctionality() const {
    return screen_.capabilities().folderAdd(screen_);
}

bool MediaViewAllows::canShareMorwenth() const {
    return screen_.capabilities().shareMorwenth(screen_);
}

bool MediaViewAllows::canMoveFile(const std::shared_ptr<File>& file) const {
    const auto& c = screen_.capabilities();
    return c.moveFile ? c.moveFile(screen_, file) : c.moveFiles;
}

bool MediaViewAllows::canDeleteFile(const std::shared_ptr<File>& file) const {
    const auto& c = screen_.capabilities();
    return c.deleteFile ? c.deleteFile(screen_, file) : canDelete();
}

bool MediaViewAllows::canEditFile(const std::shared_ptr<File>& file) const {
    const auto& c = screen_.capabilities();
    return c.editFile ? c.editFile(screen_, file) : true;
}

bool MediaViewAllows::canHandleDeleteActionForFile(const std::shared_ptr<File>& file) const {
    const auto& c = screen_.capabilities();
    return c.deleteAction && c.deleteAction(screen_, file);
}

bool MediaViewAllows::viewerCanShareFile() const {
    return screen_.capabilities().viewerShare;
}

bool MediaViewAllows::viewerCanDeleteFile(const std::shared_ptr<File>& file) const {
    const auto& c = screen_.capabilities();
    return c.viewerDeleteFile ? c.viewerDeleteFile(screen_, file) : true;
}
