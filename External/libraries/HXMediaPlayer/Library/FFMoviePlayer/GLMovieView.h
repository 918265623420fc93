#pragma once
// The view movie pictures are shown in; each picture becomes the view's layer contents on the main
// thread, so the movie shows in the window's render like any other layer (and in headless
// screenshots), fitted to the view with black bars where its shape differs.
//
// A picture shown as it is stored is converted by the video track straight into a bitmap at the
// size the view shows it (pictureSizeFor) and handed over as it is (showPicture): no GL and no
// copy on the way. A picture the stream asks to be turned goes through the OpenGL ES renderer
// the view owns, which draws it turned and reads the drawable back (GLMovieES2Render).

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieES2Render.h"
#include "Platform/UIKit/View.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class GLMovieView : public ui::View {
public:
    // A view with a renderer; when the first renderer cannot be made a second is tried, and the
    // view stays without one (showing only pictures that need no turning) when that fails too.
    static std::shared_ptr<GLMovieView> create(fnd::Rect frame);
    explicit GLMovieView(fnd::Rect frame);
    ~GLMovieView() override;

    GLMovieES2Render* renderer() const { return renderer_.get(); }
    // Pictures presented so far (for tests).
    int presentedCount() const { return presented_.load(); }

    // Any thread. The size in pixels at which a picture of `pictureSize` pixels is shown as it
    // is: fitted into the view's last laid-out size in the screen's pixels (its own size before the
    // first layout). None when the renderer must turn it.
    std::optional<std::pair<int, int>> pictureSizeFor(fnd::Size pictureSize) const;
    // Any thread. Shows `picture` (which nobody writes any more) as the view's contents.
    void showPicture(std::shared_ptr<const gfx::Bitmap> picture);
    // Any thread. The picture presented last as the view shows it, at the view's size in points
    // (one pixel a point, bars included); null before the first picture.
    std::shared_ptr<gfx::Bitmap> shownPicture();

protected:
    void layoutSubviews() override;

private:
    // `scale`: the picture's pixels a point; `byRenderer`: read back from the renderer's drawable.
    void present(std::shared_ptr<const gfx::Bitmap> picture, double scale, bool byRenderer);

    std::unique_ptr<GLMovieES2Render> renderer_;
    std::mutex pictureMutex_;
    std::shared_ptr<const gfx::Bitmap> latest_; // presented, not yet on the layer
    double latestScale_ = 1;
    bool showPending_ = false;
    std::shared_ptr<const gfx::Bitmap> shown_; // presented last, fitted into the view
    bool shownByRenderer_ = false;             // shown_ is the renderer's drawable
    std::atomic<int> presented_ = 0;
    // The view's size laid out last, in points and in the screen's pixels.
    std::atomic<int> pointWidth_ = 0, pointHeight_ = 0;
    std::atomic<int> pixelWidth_ = 0, pixelHeight_ = 0;
    std::atomic<double> pixelScale_ = 1;
};
