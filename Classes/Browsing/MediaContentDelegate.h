#pragma once
// The delegate of a browsing screen's content controllers (the list and the grid): it turns what
// they tell into the screen's own calls. A tap selects the item (selectedItem), a long press opens
// the item's menu or the in-place editor, a cell about to show asks for its thumbnail, a row moved
// in custom order changes the listing, a swiped delete asks the screen whether, how and after what
// confirmation it deletes. The hooks a kind of screen answers differently stay on the screen
// (selectedItem, thumbnailForFile, the footer, dragging, the total cell); the rest is here.
//
// The screen owns the part and hands it out (MediaViewController::contentControllerDelegate())
// through a pointer that shares the screen's own ownership: a content controller that holds the
// delegate holds the screen, as it did when the screen was the delegate itself.
//
// Main thread only.

#include "Classes/Browsing/CollectionViewControllerDelegate.h"
#include "Classes/Browsing/FileListViewControllerDelegate.h"
#include "Classes/Browsing/MediaScreenPart.h"

class MediaViewController;

class MediaContentDelegate final : public MediaScreenPart<MediaContentDelegate>,
                                   public FileListViewControllerDelegate,
                                   public CollectionViewControllerDelegate {
public:
    using MediaScreenPart::MediaScreenPart;

    // Both content controllers.
    ui::View::Ptr mediaContentFooterView() override;
    void mediaContentRefreshFooterView(const ui::View::Ptr& view) override;
    void mediaContentDidScroll(MediaContentViewController& content) override;
    void mediaContentFinishedScrolling(MediaContentViewController& content) override;

    // The grid.
    void mediaContentSelectedFile(MediaContentViewController& content, const std::shared_ptr<File>& file,
                                  int index) override;
    void mediaContentSelectedFileLongPress(MediaContentViewController& content, const std::shared_ptr<File>& file,
                                           const ui::View::Ptr& callingView) override;
    gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController& content,
                                                 const std::shared_ptr<File>& file) override;
    // The item's thumbnail is fetched (MediaThumbnailFeeder), then the screen fills in its data.
    void mediaContentWillUpdateFile(MediaContentViewController& content, const std::shared_ptr<File>& file) override;
    void mediaContentSelectedTotalCell(MediaContentViewController& content, const ui::View::Ptr& cell) override;
    void mediaContentWillBeginDragging(MediaContentViewController& content) override;
    // The grid's state can no longer be trusted: the content is built again from the items.
    void mediaContentDidException(MediaContentViewController& content, const std::string& exception,
                                  const std::string& context) override;

    // The list.
    void selectedItem(const std::shared_ptr<File>& file) override;
    void taggedItem(const std::shared_ptr<File>& file) override;
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override;
    // Closes the order view when it is open.
    void fileListViewWasTouched() override;
    void fileListWillUpdateFile(const std::shared_ptr<File>& file) override;
    // The thumbnails of new rows load together (MediaThumbnailFeeder::beginGathering).
    void fileListWillFillCells() override;
    std::vector<std::shared_ptr<File>>
    fileListDidFillCells(const std::optional<ui::ImageDrawing>& drawing) override;
    void fileListSelectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView) override;
    void fileListSelectedTotalCell(const ui::View::Ptr& cell) override;
    void mediaContentEditThumbnail(MediaContentViewController& content, const ui::View::Ptr& thumbnailView,
                                   const std::shared_ptr<File>& file) override;
    // The user moved a row in custom order (MediaListing::move); the content shows the new order.
    void fileListMovedFromIndex(int from, int to) override;
    bool fileListWillBeginDragging() override;
    std::optional<bool> fileListCanDeleteFile(const std::shared_ptr<File>& file, int index) override;
    std::optional<std::string> fileListTitleForDeleteAction(const std::shared_ptr<File>& file, int index) override;
    // A swiped delete: once the user confirms (the screen's message and title), the screen deletes
    // (handleDeleteActionForFile). Always answered as handled.
    std::optional<bool> fileListDidDeleteFile(const std::shared_ptr<File>& file, int index) override;
    std::optional<std::string> getTotalUnitString() override;
};
