#pragma once
// What a photo modal asks of the list it grows out of and shrinks back into (the folder screen's
// grid or list, a room above the viewer's): the cell showing an item, the view in that cell that
// shows its thumbnail, and a scroll that brings the item's cell onto the screen.
//
// Main thread only.

#include "Platform/UIKit/View.h"

#include <memory>

class File;

class QNPhotoModalContent {
public:
    virtual ~QNPhotoModalContent() = default;
    // The cell showing the item; null while it is not on screen.
    virtual ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) = 0;
    // The view of a cell of this list that shows the item's thumbnail; null for any other view.
    virtual ui::View::Ptr thumbnailViewOfCell(const ui::View::Ptr& cell) const = 0;
    virtual void scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) = 0;
};
