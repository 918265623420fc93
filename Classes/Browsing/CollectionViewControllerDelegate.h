#pragma once
// What the grid tells the screen that shows it. Every operation is required.

#include "Classes/Browsing/MediaContentViewControllerDelegate.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

class File;

class CollectionViewControllerDelegate : public MediaContentViewControllerDelegate {
public:
    // A tap on an item; the index is its place in the grid.
    virtual void mediaContentSelectedFile(MediaContentViewController& content, const std::shared_ptr<File>& file,
                                          int index) = 0;
    virtual void mediaContentSelectedFileLongPress(MediaContentViewController& content,
                                                   const std::shared_ptr<File>& file,
                                                   const ui::View::Ptr& callingView) = 0;
    // The thumbnail to draw now, or null.
    virtual gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController& content,
                                                         const std::shared_ptr<File>& file) = 0;
    // A cell is about to show the item.
    virtual void mediaContentWillUpdateFile(MediaContentViewController& content, const std::shared_ptr<File>& file) = 0;
    virtual void mediaContentSelectedTotalCell(MediaContentViewController& content, const ui::View::Ptr& cell) = 0;
    virtual void mediaContentWillBeginDragging(MediaContentViewController& content) = 0;
    // An exception the grid caught while animating a change; `context` names the change.
    virtual void mediaContentDidException(MediaContentViewController& content, const std::string& exception,
                                          const std::string& context) = 0;
};
