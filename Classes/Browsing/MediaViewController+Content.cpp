// What the content controllers (list and grid) call on the browsing screen.

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/TotalCountView.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"

void MediaViewController::mediaContentSelectedFile(MediaContentViewController&, const std::shared_ptr<File>& file, int) {
    selectedItem(file);
}

void MediaViewController::mediaContentSelectedFileLongPress(MediaContentViewController&,
                                                            const std::shared_ptr<File>& file,
                                                            const ui::View::Ptr& callingView) {
    selectedFileLongPress(file, callingView);
}

gfx::Image::Ptr MediaViewController::mediaContentThumbnailForFile(MediaContentViewController&,
                                                                  const std::shared_ptr<File>& file) {
    return thumbnailForFile(file);
}

void MediaViewController::mediaContentWillUpdateFile(MediaContentViewController&, const std::shared_ptr<File>& file) {
    thumbnails().fetch(file, false, true);
    populateFileData(file);
}

void MediaViewController::mediaContentSelectedTotalCell(MediaContentViewController&, const ui::View::Ptr& cell) {
    totalCellSelected(cell);
}

void MediaViewController::mediaContentDidException(MediaContentViewController&, const std::string& exception,
                                                   const std::string& context) {
    (void)exception, (void)context;
    Relaymark::sharedInstance().registerEvent("mediaContentException");
    // The grid's state can no longer be trusted: build the content again from the items.
    teardownListViewController();
    teardownCollectionViewController();
    refreshView(false);
}

// The footer shows what the screen answers for its count, which is nothing on the screens that
// list destinations or sources rather than contents.
ui::View::Ptr MediaViewController::mediaContentFooterView() {
    auto footer = std::make_shared<TotalCountView>();
    footer->setTotalText(getTotalUnitString().value_or(""));
    return footer;
}

void MediaViewController::mediaContentRefreshFooterView(const ui::View::Ptr& view) {
    if (auto footer = std::dynamic_pointer_cast<TotalCountView>(view))
        footer->setTotalText(getTotalUnitString().value_or(""));
}

void MediaViewController::mediaContentDidScroll(MediaContentViewController& content) {
    if (mediaView_) mediaView_->contentScrollUpdated(content.scrollOffset());
}

void MediaViewController::mediaContentFinishedScrolling(MediaContentViewController&) {
    if (mediaView_ && !mediaView_->headerHidden()) sanitiseCurrentOffsetPositionAnimated(true);
}

void MediaViewController::fileListViewWasTouched() {
    if (!orderViewHidden_) setOrderViewHidden(true);
}

void MediaViewController::fileListWillUpdateFile(const std::shared_ptr<File>& file) {
    thumbnails().fetch(file, false, true);
}

std::optional<bool> MediaViewController::fileListCanDeleteFile(const std::shared_ptr<File>& file, int) {
    return canHandleDeleteActionForFile(file);
}

std::optional<std::string> MediaViewController::fileListTitleForDeleteAction(const std::shared_ptr<File>& file, int) {
    return titleForDeleteActionForFile(file);
}

std::optional<std::string> MediaViewController::titleForDeleteActionForFile(const std::shared_ptr<File>&) {
    return std::nullopt;
}

std::string MediaViewController::messageForDeleteConfirmationForFile(const std::shared_ptr<File>&) {
    return "Delete?";
}

std::optional<bool> MediaViewController::fileListDidDeleteFile(const std::shared_ptr<File>& file, int index) {
    if (shouldConfirmDeleteActionForFile(file)) {
        auto weak = weakSelf<MediaViewController>();
        MessageAlert::showMessage(messageForDeleteConfirmationForFile(file), "Confirm Delete",
                                  titleForDeleteActionForFile(file).value_or(""), "Cancel", [weak, file, index](bool cancelled) {
                                      auto self = weak.lock();
                                      if (self && !cancelled) self->fileListConfirmedDelete(file, index);
                                  });
    } else {
        handleDeleteActionForFile(file, index);
    }
    return true;
}

void MediaViewController::fileListConfirmedDelete(const std::shared_ptr<File>& file, int index) {
    handleDeleteActionForFile(file, index);
}
