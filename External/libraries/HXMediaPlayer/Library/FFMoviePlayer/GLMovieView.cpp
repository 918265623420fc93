#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"

std::shared_ptr<GLMovieView> GLMovieView::create(fnd::Rect frame) {
    auto view = std::make_shared<GLMovieView>(frame);
    if (view->renderer_) {
        std::weak_ptr<GLMovieView> weak = view;
        view->renderer_->setPresenter([weak](std::shared_ptr<gfx::Bitmap> picture) {
            if (auto self = weak.lock()) self->present(std::move(picture));
        });
    }
    return view;
}

GLMovieView::GLMovieView(fnd::Rect frame) : ui::View(frame) {
    setOpaque(true);
    // The drawable is sized in points, as a GL layer is unless told otherwise.
    setContentScaleFactor(1);
    renderer_ = GLMovieES2Render::create();
    if (!renderer_) renderer_ = GLMovieES2Render::create();
}

GLMovieView::~GLMovieView() {
    if (renderer_) renderer_->setPresenter(nullptr);
}

void GLMovieView::layoutSubviews() {
    if (renderer_) renderer_->resizeFromLayer(*layer());
    ui::View::layoutSubviews();
}

void GLMovieView::present(std::shared_ptr<gfx::Bitmap> picture) {
    ++presented_;
    {
        std::lock_guard lock(pictureMutex_);
        latest_ = std::move(picture);
        if (showPending_) return; // the queued hand-over takes the newest picture
        showPending_ = true;
    }
    std::weak_ptr<GLMovieView> weak = weakSelf<GLMovieView>();
    fnd::performOnMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        std::shared_ptr<gfx::Bitmap> picture;
        {
            std::lock_guard lock(self->pictureMutex_);
            picture = std::move(self->latest_);
            self->showPending_ = false;
        }
        if (picture) self->layer()->setContents(gfx::Image::make(std::move(picture), 1));
    });
}
