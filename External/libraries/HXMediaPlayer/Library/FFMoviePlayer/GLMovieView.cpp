#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::shared_ptr<GLMovieView> GLMovieView::create(fnd::Rect frame) {
    auto view = std::make_shared<GLMovieView>(frame);
    if (view->renderer_) {
        std::weak_ptr<GLMovieView> weak = view;
        view->renderer_->setPresenter([weak](std::shared_ptr<gfx::Bitmap> picture) {
            if (auto self = weak.lock()) self->present(std::move(picture), 1, true);
        });
    }
    return view;
}

GLMovieView::GLMovieView(fnd::Rect frame) : ui::View(frame) {
    setOpaque(true);
    setBackgroundColor(gfx::Color{0, 0, 0, 1});
    // The whole picture, bars beside or above it, whatever the size it was made for.
    layer()->setContentsGravity(gfx::ContentsGravity::ResizeAspect);
    // The drawable is sized in points, as a GL layer is unless told otherwise.
    setContentScaleFactor(1);
    renderer_ = GLMovieES2Render::create();
    if (!renderer_) renderer_ = GLMovieES2Render::create();
}

GLMovieView::~GLMovieView() {
    if (renderer_) renderer_->setPresenter(nullptr);
}

void GLMovieView::layoutSubviews() {
    const fnd::Size size = bounds().size;
    const auto shownOn = window() ? window()->screen() : nullptr;
    const double scale = (shownOn ? shownOn : ui::Screen::mainScreen())->scale();
    pointWidth_ = int(std::lround(size.width));
    pointHeight_ = int(std::lround(size.height));
    pixelWidth_ = int(std::lround(size.width * scale));
    pixelHeight_ = int(std::lround(size.height * scale));
    pixelScale_ = scale;
    if (renderer_) renderer_->resizeFromLayer(*layer());
    ui::View::layoutSubviews();
}

std::optional<std::pair<int, int>> GLMovieView::pictureSizeFor(fnd::Size pictureSize) const {
    if (renderer_ && renderer_->rotation() != 0) return std::nullopt;
    const int pw = int(std::lround(pictureSize.width)), ph = int(std::lround(pictureSize.height));
    const int vw = pixelWidth_.load(), vh = pixelHeight_.load();
    if (pw <= 0 || ph <= 0) return std::nullopt;
    if (vw <= 0 || vh <= 0) return std::pair{pw, ph};
    // Across the view's width, else its height when the picture is the taller of the two; within a
    // pixel of the view's size it takes the view's, so that it is laid down pixel for pixel.
    int w = vw, h = int(std::lround(double(vw) * ph / pw));
    if (h > vh) {
        h = vh;
        w = int(std::lround(double(vh) * pw / ph));
    }
    if (std::abs(w - vw) <= 1) w = vw;
    if (std::abs(h - vh) <= 1) h = vh;
    return std::pair{std::max(w, 1), std::max(h, 1)};
}

void GLMovieView::showPicture(std::shared_ptr<const gfx::Bitmap> picture) {
    present(std::move(picture), pixelScale_.load(), false);
}

void GLMovieView::present(std::shared_ptr<const gfx::Bitmap> picture, double scale, bool byRenderer) {
    ++presented_;
    {
        std::lock_guard lock(pictureMutex_);
        shown_ = picture;
        shownByRenderer_ = byRenderer;
        latest_ = std::move(picture);
        latestScale_ = scale;
        if (showPending_) return; // the queued hand-over takes the newest picture
        showPending_ = true;
    }
    std::weak_ptr<GLMovieView> weak = weakSelf<GLMovieView>();
    fnd::performOnMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        std::shared_ptr<const gfx::Bitmap> picture;
        double scale = 1;
        {
            std::lock_guard lock(self->pictureMutex_);
            picture = std::move(self->latest_);
            scale = self->latestScale_;
            self->showPending_ = false;
        }
        if (picture) self->layer()->setContents(gfx::Image::make(std::move(picture), scale));
    });
}

std::shared_ptr<gfx::Bitmap> GLMovieView::shownPicture() {
    std::shared_ptr<const gfx::Bitmap> picture;
    bool byRenderer = false;
    {
        std::lock_guard lock(pictureMutex_);
        picture = shown_;
        byRenderer = shownByRenderer_;
    }
    // The renderer's drawable holds the picture at the view's size, drawn again after a relayout.
    if (byRenderer && renderer_) return renderer_->readPixels();
    const int w = pointWidth_.load(), h = pointHeight_.load();
    if (!picture || w <= 0 || h <= 0) return nullptr;
    auto fitted = gfx::Bitmap::make(w, h, gfx::BitmapLayout::RGBXLittle); // black
    if (!fitted) return nullptr;
    const double k = std::min(double(w) / picture->width(), double(h) / picture->height());
    cairo_t* cr = cairo_create(fitted->surface());
    cairo_translate(cr, (w - picture->width() * k) / 2, (h - picture->height() * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, picture->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, picture->width(), picture->height());
    cairo_fill(cr);
    cairo_destroy(cr);
    fitted->markDirty();
    return fitted;
}
