#include "Classes/Viewer/QNMoviePhotoViewer.h"

#include "Classes/Viewer/QNViewerViewController.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Foundation/Assert.h"

namespace {
std::unique_ptr<QNMoviePhotoViewer>& shared() {
    static std::unique_ptr<QNMoviePhotoViewer> instance;
    return instance;
}
} // namespace

QNMoviePhotoViewer& QNMoviePhotoViewer::sharedInstance() {
    if (!shared()) shared() = std::make_unique<QNMoviePhotoViewer>();
    return *shared();
}

void QNMoviePhotoViewer::resetForTesting() {
    if (shared()) shared()->stopPlaying();
    shared().reset();
}

void QNMoviePhotoViewer::playUsingMediaPlayer(const std::shared_ptr<HXMediaPlayerViewController>& player) {
    FND_ASSERT(!mediaPlayer_, "Player already set!");
    if (mediaPlayer_ || !player) return;
    mediaPlayer_ = player;
    if (auto viewer = slideShow_.lock()) {
        auto page = viewer->view();
        viewer->addChildViewController(player);
        player->view()->setFrame(page->bounds());
        player->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        page->addSubview(player->view());
    }
    player->play();
}

void QNMoviePhotoViewer::stopPlaying() {
    if (!mediaPlayer_) return;
    auto player = std::move(mediaPlayer_);
    mediaPlayer_.reset();
    player->stop();
    player->close();
    if (player->isViewLoaded()) player->view()->removeFromSuperview();
    player->removeFromParentViewController();
}
