#pragma once
// A picture inside a frame picture. Mode 0: the frame fills the view and the picture fills
// contentRect (the whole view while its width is 0). Mode 1: the frame is fitted around the
// picture's aspect ratio with contentInset as its border, centred in the view. Other modes lay
// nothing out.

#include "Platform/UIKit/ImageDrawing.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>

class TBFramedImageView : public ui::View {
    FND_OBJECT()
public:
    explicit TBFramedImageView(gfx::Rect frame = {});
    // Uses the frame but not the image: the owner sets the pictures afterwards.
    TBFramedImageView(gfx::Rect frame, const gfx::Image::Ptr& image);

    gfx::Image::Ptr image() const { return thumbImageView_->image(); }
    void setImage(gfx::Image::Ptr image);
    gfx::Image::Ptr frameImage() const { return frameImageView_->image(); }
    void setFrameImage(gfx::Image::Ptr image) { frameImageView_->setImage(std::move(image)); }
    gfx::Rect contentRect() const { return contentRect_; }
    void setContentRect(const gfx::Rect& rect);
    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& insets) { contentInset_ = insets; }
    int frameContentMode() const { return frameContentMode_; }
    void setFrameContentMode(int mode) { frameContentMode_ = mode; }
    void sizeToImage();

    const std::shared_ptr<ui::ImageView>& frameImageView() const { return frameImageView_; }
    void setFrameImageView(std::shared_ptr<ui::ImageView> view);
    const std::shared_ptr<ui::ImageView>& thumbImageView() const { return thumbImageView_; }
    void setThumbImageView(std::shared_ptr<ui::ImageView> view);

    // Lays the two views out at once.
    void layoutNow() { layoutSubviews(); }
    // How the picture view draws a picture set on this view as it is laid out now (main thread);
    // in mode 1 the picture's own shape decides its place.
    ui::ImageDrawing thumbnailDrawing() const;

protected:
    void layoutSubviews() override;

private:
    // Mode 1: where the frame (the picture and its border) and the picture go in `bounds` for a
    // picture of `picture` size.
    struct Fitted {
        gfx::Rect frame, picture;
    };
    static Fitted fitted(const gfx::Rect& bounds, gfx::Size picture, const gfx::EdgeInsets& inset);

    std::shared_ptr<ui::ImageView> frameImageView_;
    std::shared_ptr<ui::ImageView> thumbImageView_;
    gfx::Image::Ptr lastImage_;
    gfx::Rect contentRect_;
    gfx::EdgeInsets contentInset_;
    int frameContentMode_ = 0;
};
