// The screen's answers to its content controllers' delegate (MediaContentDelegate): the count
// footer and the texts of a swiped delete.

#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/TotalCountView.h"

// The footer shows what the screen answers for its count, which is nothing on the screens that
// list destinations or sources rather than contents.
ui::View::Ptr MediaViewController::mediaContentFooterView() {
    auto footer = std::make_shared<TotalCountView>();
    footer->setTotalText(getTotalUnitStringText());
    return footer;
}

void MediaViewController::mediaContentRefreshFooterView(const ui::View::Ptr& view) {
    if (auto footer = std::dynamic_pointer_cast<TotalCountView>(view)) footer->setTotalText(getTotalUnitStringText());
}

void MediaViewController::fileListWillUpdateFile(const std::shared_ptr<File>& file) {
    thumbnails().fetch(file, false, true);
}

std::optional<std::string> MediaViewController::titleForDeleteActionForFile(const std::shared_ptr<File>&) {
    return std::nullopt;
}

std::string MediaViewController::messageForDeleteConfirmationForFile(const std::shared_ptr<File>&) {
    return "Delete?";
}
