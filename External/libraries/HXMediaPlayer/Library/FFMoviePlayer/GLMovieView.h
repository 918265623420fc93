#pragma once
// The view movie pictures are drawn into through OpenGL ES. It owns the renderer; each picture
// the renderer presents becomes the view's layer contents on the main thread, so the movie shows
// in the window's render like any other layer (and in headless screenshots).

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieES2Render.h"
#include "Platform/UIKit/View.h"

#include <atomic>
#include <memory>
#include <mutex>

class GLMovieView : public ui::View {
public:
    // A view with a renderer; when the first renderer cannot be made a second is tried, and the
    // view stays without one (drawing nothing) when that fails too.
    static std::shared_ptr<GLMovieView> create(fnd::Rect frame);
    explicit GLMovieView(fnd::Rect frame);
    ~GLMovieView() override;

    GLMovieES2Render* renderer() const { return renderer_.get(); }
    // Pictures presented so far (for tests).
    int presentedCount() const { return presented_.load(); }

protected:
    void layoutSubviews() override;

private:
    void present(std::shared_ptr<gfx::Bitmap> picture);

    std::unique_ptr<GLMovieES2Render> renderer_;
    std::mutex pictureMutex_;
    std::shared_ptr<gfx::Bitmap> latest_; // presented, not yet on the layer
    bool showPending_ = false;
    std::atomic<int> presented_ = 0;
};
