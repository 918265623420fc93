#pragma once
// What the in-place editor tells the screen that hosts it (the vault folder screen).

#include "Platform/UIKit/View.h"

#include <memory>

class File;
class MediaFile;

class InLineEditViewControllerDelegate {
public:
    virtual ~InLineEditViewControllerDelegate() = default;
    // The rename has been applied (or refused) and the cell has left editing.
    virtual void inLineEditViewControllerDidEnd() = 0;
    // The edit is over and its views are gone; the host releases the editor.
    virtual void inLineEditViewControllerDidClose() = 0;
    // The break-open panel has been opened.
    virtual void inLineEditViewControllerDidBreakout() = 0;
    // The user tapped the thumbnail of the edited item.
    virtual void inLineEditViewControllerEditThumbnail(const ui::View::Ptr& thumbnailView,
                                                       const std::shared_ptr<File>& file) = 0;
    // The current object for the edited item, or none when it is gone.
    virtual std::shared_ptr<MediaFile> inLineEditViewControllerValidateFile(const std::shared_ptr<MediaFile>& file) = 0;
};
