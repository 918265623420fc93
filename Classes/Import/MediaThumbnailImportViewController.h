#pragma once
// The image chooser bound to one vault item: its header shows the item (thumbnail, name, folder,
// size) and Done writes the item's custom thumbnail. It is the target of the thumbnail zoom: the
// tapped thumbnail flies into the header's picture, and the remove badge fades in once it has.
//
// Done stores the candidate picture as the item's custom thumbnail: the item's present thumbnail
// when nothing else was picked, else the last pick. Only a tap on the remove badge (without a
// later pick) clears the custom thumbnail; with no candidate and no removal (an item whose
// thumbnail is not at hand, such as one not downloaded) Done leaves the item as it is. Cancel
// writes nothing. While the chooser is on screen the item keeps its frame extractor open.
//
// Main thread only.

#include "Classes/Import/ImageImportViewController.h"
#include "Classes/Browsing/ThumbnailModalTransitionViewControllerTarget.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/UIKit/Button.h"

#include <memory>

class MediaFile;

class MediaThumbnailImportViewController : public ImageImportViewController,
                                           public ThumbnailModalTransitionViewControllerTarget {
    FND_OBJECT()
public:
    static std::shared_ptr<MediaThumbnailImportViewController> make(const Sources& sources);
    MediaThumbnailImportViewController();
    ~MediaThumbnailImportViewController() override;

    const std::shared_ptr<MediaFile>& mediaFile() const { return mediaFile_; }
    void setMediaFile(std::shared_ptr<MediaFile> file) { mediaFile_ = std::move(file); }
    std::shared_ptr<TBFramedImageView> sourceFramedImageView() const { return sourceFramedImageView_.lock(); }
    void setSourceFramedImageView(std::weak_ptr<TBFramedImageView> view) { sourceFramedImageView_ = std::move(view); }
    bool wantFrameImage() const { return wantFrameImage_; }
    void setWantFrameImage(bool want) { wantFrameImage_ = want; }
    // The caller's edit button, kept for the caller; the chooser never uses it.
    const std::shared_ptr<ui::View>& button() const { return button_; }
    void setButton(std::shared_ptr<ui::View> button) { button_ = std::move(button); }
    // The user pressed the remove badge and picked nothing since.
    bool removedCustomThumbnail() const { return removed_; }

    // Fills the header from the item and makes the item's present thumbnail the candidate.
    void updateHeaderForMedia();

    void cancel() override;
    void done() override;
    void imageImportHeaderDidSelectAccessory(ImageImportHeaderView& header) override;
    void imageImageSourceDidPickImage(const gfx::Image::Ptr& image) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    ui::View::Ptr targetViewForThumbnailModalTransitionViewController(ThumbnailModalTransitionViewController& t) override;
    void thumbnailModalTransitionViewControllerDidShow(ThumbnailModalTransitionViewController& t) override;

private:
    void useFrameExtractor(bool use);

    std::shared_ptr<MediaFile> mediaFile_;
    std::weak_ptr<TBFramedImageView> sourceFramedImageView_;
    bool wantFrameImage_ = true;
    std::shared_ptr<ui::View> button_;
    bool removed_ = false;
    bool extractorOpen_ = false;
};
