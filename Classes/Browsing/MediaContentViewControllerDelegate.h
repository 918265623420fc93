#pragma once
// The calls both content controllers (list and grid) make into the screen that shows them, beyond
// their own protocols: the count footer, scrolling, and custom thumbnail editing. Every call has a
// neutral default.

#include "Platform/Foundation/Geometry.h"
#include "Platform/UIKit/View.h"

#include <memory>

class File;
class MediaContentViewController;

class MediaContentViewControllerDelegate {
public:
    virtual ~MediaContentViewControllerDelegate() = default;

    // A footer under the items (the count line), or null.
    virtual ui::View::Ptr mediaContentFooterView() { return nullptr; }
    virtual void mediaContentRefreshFooterView(const ui::View::Ptr& view) { (void)view; }
    virtual void mediaContentDidScroll(MediaContentViewController& content) { (void)content; }
    virtual void mediaContentFinishedScrolling(MediaContentViewController& content) { (void)content; }
    virtual void mediaContentEditThumbnail(MediaContentViewController& content, const ui::View::Ptr& thumbnailView,
                                           const std::shared_ptr<File>& file) {
        (void)content, (void)thumbnailView, (void)file;
    }
};
