#pragma once
// An image view: shows an image in its bounds as its content mode places it (scaled to fill by
// default), or the highlighted image while highlighted. It plays a sequence of images on the
// clock: the animation images over the animation duration, repeated animationRepeatCount times
// (0: until stopped), showing the still image again when done. An animated image (several frames)
// plays by itself while it is the image shown, each frame for its own time when the image gives
// frame times (a GIF's delays; delays under 20 ms show for 100 ms, as GIFs are meant to be seen).
//
// A new image view takes no touches. Main thread only.

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <vector>

namespace ui {

class ImageView : public View {
    FND_OBJECT()
public:
    explicit ImageView(Rect frame = {});
    // Framed to the image's size at the origin.
    explicit ImageView(gfx::Image::Ptr image, gfx::Image::Ptr highlightedImage = nullptr);
    ~ImageView() override;

    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::Image::Ptr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    const std::vector<gfx::Image::Ptr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<gfx::Image::Ptr> images);
    const std::vector<gfx::Image::Ptr>& highlightedAnimationImages() const {
        return highlightedAnimationImages_;
    }
    void setHighlightedAnimationImages(std::vector<gfx::Image::Ptr> images);
    // Seconds for one pass; 0 means a thirtieth of a second per image.
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    int animationRepeatCount() const { return repeatCount_; }
    void setAnimationRepeatCount(int count) { repeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }

    // The picture on screen now.
    gfx::Image::Ptr displayedImage() const { return shown_; }

    // The image's size.
    Size sizeThatFits(Size size) const override;

protected:
    void didMoveToWindow() override;

private:
    struct Sequence {
        std::vector<gfx::Image::Ptr> frames;
        double duration = 0;
        std::vector<double> delays; // per frame, for animated images that give them
        int repeats = 0;
    };
    Sequence sequence() const;
    void startSequence();
    // The next frame of an animated image with its own frame times, after `seconds`.
    void scheduleTimedFrame(double seconds);
    void stopSequence();
    void showFrame(std::size_t index);
    void refresh();
    void show(gfx::Image::Ptr image);

    gfx::Image::Ptr image_;
    gfx::Image::Ptr highlightedImage_;
    bool highlighted_ = false;
    std::vector<gfx::Image::Ptr> animationImages_;
    std::vector<gfx::Image::Ptr> highlightedAnimationImages_;
    double animationDuration_ = 0;
    int repeatCount_ = 0;
    bool userAnimating_ = false; // started with startAnimating
    std::shared_ptr<fnd::Timer> timer_;
    std::size_t frame_ = 0;
    std::size_t framesShown_ = 0;
    gfx::Image::Ptr shown_;
};

} // namespace ui
