#include "Classes/Viewer/QNMovieModalViewController.h"

#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

FND_DEFINE_CLASS(QNMovieModalViewController, "QNMovieModalViewController", ui::ViewController, c) {
    (void)c;
}

QNMovieModalViewController::QNMovieModalViewController(std::shared_ptr<HXMediaPlayerViewController> player)
    : player_(std::move(player)) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {HXMediaPlayerUserStoppedNotification, HXMediaPlayerPlaylistFinishedNotification})
        center.addObserver(this, name, player_.get(), [this](const fnd::Notification&) { playerEnded(); });
}

QNMovieModalViewController::~QNMovieModalViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void QNMovieModalViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(gfx::Color::black());
    setView(view);
    addChildViewController(player_);
    player_->view()->setFrame(view->bounds());
    player_->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(player_->view());
}

void QNMovieModalViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    player_->play();
}

void QNMovieModalViewController::playerEnded() {
    if (closing_) return;
    closing_ = true;
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto presenter = presentingViewController())
        presenter->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}
