#include "Classes/Browsing/MediaContentDelegate.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/SearchResultsScreen.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"

namespace {
std::shared_ptr<MediaView> loadedMediaView(MediaViewController& screen) {
    return screen.isViewLoaded() ? screen.mediaView() : nullptr;
}
} // namespace

// ---- both content controllers ----

ui::View::Ptr MediaContentDelegate::mediaContentFooterView() {
    return screen_.mediaContentFooterView();
}

void MediaContentDelegate::mediaContentRefreshFooterView(const ui::View::Ptr& view) {
    screen_.mediaContentRefreshFooterView(view);
}

void MediaContentDelegate::mediaContentDidScroll(MediaContentViewController& content) {
    if (auto media = loadedMediaView(screen_)) media->contentScrollUpdated(content.scrollOffset());
}

void MediaContentDelegate::mediaContentFinishedScrolling(MediaContentViewController&) {
    if (auto media = loadedMediaView(screen_); media && !media->headerHidden())
        screen_.presentation().sanitiseCurrentOffset(true);
}

// ---- the grid ----

void MediaContentDelegate::mediaContentSelectedFile(MediaContentViewController&, const std::shared_ptr<File>& file,
                                                    int) {
    screen_.selectedItem(file);
}

void MediaContentDelegate::mediaContentSelectedFileLongPress(MediaContentViewController&,
                                                             const std::shared_ptr<File>& file,
                                                             const ui::View::Ptr& callingView) {
    screen_.selectedFileLongPress(file, callingView);
}

gfx::Image::Ptr MediaContentDelegate::mediaContentThumbnailForFile(MediaContentViewController&,
                                                                   const std::shared_ptr<File>& file) {
    return screen_.thumbnailForFile(file);
}

void MediaContentDelegate::mediaContentWillUpdateFile(MediaContentViewController&, const std::shared_ptr<File>& file) {
    screen_.thumbnails().fetch(file, false, true);
    screen_.populateFileData(file);
}

void MediaContentDelegate::mediaContentSelectedTotalCell(MediaContentViewController&, const ui::View::Ptr& cell) {
    screen_.totalCellSelected(cell);
}

void MediaContentDelegate::mediaContentWillBeginDragging(MediaContentViewController&) {
    fileListWillBeginDragging();
}

void MediaContentDelegate::mediaContentDidException(MediaContentViewController&, const std::string& exception,
                                                    const std::string& context) {
    (void)exception, (void)context;
    Relaymark::sharedInstance().registerEvent("mediaContentException");
    screen_.presentation().rebuild();
}

// ---- the list ----

void MediaContentDelegate::selectedItem(const std::shared_ptr<File>& file) {
    screen_.selectedItem(file);
}

void MediaContentDelegate::taggedItem(const std::shared_ptr<File>& file) {
    screen_.taggedItem(file);
}

gfx::Image::Ptr MediaContentDelegate::thumbnailForFile(const std::shared_ptr<File>& file) {
    return screen_.thumbnailForFile(file);
}

void MediaContentDelegate::fileListViewWasTouched() {
    if (!screen_.sortControls().orderViewHidden()) screen_.sortControls().setOrderViewHidden(true);
}

void MediaContentDelegate::fileListWillUpdateFile(const std::shared_ptr<File>& file) {
    screen_.fileListWillUpdateFile(file);
}

void MediaContentDelegate::fileListWillFillCells() {
    screen_.thumbnails().beginGathering();
}

std::vector<std::shared_ptr<File>>
MediaContentDelegate::fileListDidFillCells(const std::optional<ui::ImageDrawing>& drawing) {
    return screen_.thumbnails().loadGathered(drawing);
}

void MediaContentDelegate::fileListSelectedFileLongPress(const std::shared_ptr<File>& file,
                                                         const ui::View::Ptr& thumbnailView) {
    screen_.selectedFileLongPress(file, thumbnailView);
}

void MediaContentDelegate::fileListSelectedTotalCell(const ui::View::Ptr& cell) {
    screen_.fileListSelectedTotalCell(cell);
}

void MediaContentDelegate::mediaContentEditThumbnail(MediaContentViewController& content,
                                                     const ui::View::Ptr& thumbnailView,
                                                     const std::shared_ptr<File>& file) {
    screen_.mediaContentEditThumbnail(content, thumbnailView, file);
}

void MediaContentDelegate::fileListMovedFromIndex(int from, int to) {
    auto moved = screen_.listing().move(from, to);
    if (!moved) return;
    if (auto content = screen_.presentation().selectedViewController()) content->setFiles(std::move(*moved));
}

bool MediaContentDelegate::fileListWillBeginDragging() {
    // Only a results screen takes part in a drag.
    auto* results = dynamic_cast<SearchResultsScreen*>(&screen_);
    return results && results->contentWillBeginDragging();
}

std::optional<bool> MediaContentDelegate::fileListCanDeleteFile(const std::shared_ptr<File>& file, int) {
    return screen_.allows().canHandleDeleteActionForFile(file);
}

std::optional<std::string> MediaContentDelegate::fileListTitleForDeleteAction(const std::shared_ptr<File>& file, int) {
    return screen_.titleForDeleteActionForFile(file);
}

std::optional<bool> MediaContentDelegate::fileListDidDeleteFile(const std::shared_ptr<File>& file, int index) {
    auto weak = screen_.weakSelf<MediaViewController>();
    MessageAlert::showMessage(screen_.messageForDeleteConfirmationForFile(file), "Confirm Delete",
                              screen_.titleForDeleteActionForFile(file).value_or(""), "Cancel",
                              [weak, file, index](bool cancelled) {
                                  auto screen = weak.lock();
                                  if (screen && !cancelled) screen->handleDeleteActionForFile(file, index);
                              });
    return true;
}

std::optional<std::string> MediaContentDelegate::getTotalUnitString() {
    return screen_.getTotalUnitStringText();
}
