#pragma once
// What the list tells the screen that shows it. Every operation is optional; where the list
// behaves differently for a delegate that does not answer, the default says "not answered"
// (std::nullopt or false as documented).

#include "Classes/Browsing/MediaContentViewControllerDelegate.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageDrawing.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class File;

class FileListViewControllerDelegate : public MediaContentViewControllerDelegate {
public:
    virtual void selectedItem(const std::shared_ptr<File>& file) { (void)file; }
    // Answers whether it handled the tap; when not, the list sends selectedItem(file).
    virtual bool selectedItemIndex(const std::shared_ptr<File>& file, int index) {
        (void)file, (void)index;
        return false;
    }
    virtual void taggedItem(const std::shared_ptr<File>& file) { (void)file; }
    virtual gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) {
        (void)file;
        return nullptr;
    }
    virtual void fileListViewWasTouched() {}
    virtual void fileListWillDisplayFile(const std::shared_ptr<File>& file) { (void)file; }
    virtual void fileListWillUpdateFile(const std::shared_ptr<File>& file) { (void)file; }
    // Around the filling of rows coming into sight: the thumbnails the new cells ask for in between
    // may be loaded together at the end, where the delegate answers the items whose thumbnails it
    // loaded so (shrunk for `drawing`, how the new cells draw them), and their cells are filled again.
    virtual void fileListWillFillCells() {}
    virtual std::vector<std::shared_ptr<File>>
    fileListDidFillCells(const std::optional<ui::ImageDrawing>& drawing) {
        (void)drawing;
        return {};
    }
    virtual void fileListSelectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView) {
        (void)file, (void)thumbnailView;
    }
    virtual void fileListSelectedTotalCell(const ui::View::Ptr& cell) { (void)cell; }
    virtual void fileListMovedFromIndex(int from, int to) { (void)from, (void)to; }
    // Answers whether the delegate takes part in the drag (search results do).
    virtual bool fileListWillBeginDragging() { return false; }
    virtual std::optional<bool> fileListCanDeleteFile(const std::shared_ptr<File>& file, int index) {
        (void)file, (void)index;
        return std::nullopt;
    }
    virtual std::optional<std::string> fileListTitleForDeleteAction(const std::shared_ptr<File>& file, int index) {
        (void)file, (void)index;
        return std::nullopt;
    }
    virtual std::optional<bool> fileListDidDeleteFile(const std::shared_ptr<File>& file, int index) {
        (void)file, (void)index;
        return std::nullopt;
    }
    // Buttons of the iPad list; answers whether the delegate handled them.
    virtual bool fileListDeleteItem(const std::shared_ptr<File>& file, const ui::View::Ptr& callingView) {
        (void)file, (void)callingView;
        return false;
    }
    virtual bool fileListEditItem(const std::shared_ptr<File>& file, const ui::View::Ptr& callingView) {
        (void)file, (void)callingView;
        return false;
    }
    // The count line's text, when the delegate supplies one.
    virtual std::optional<std::string> getTotalUnitString() { return std::nullopt; }
};
