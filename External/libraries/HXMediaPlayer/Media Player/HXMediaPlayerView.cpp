#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(HXMediaPlayerView, "HXMediaPlayerView", ui::View, c) {
    (void)c;
}

std::shared_ptr<HXMediaPlayerView> HXMediaPlayerView::create(gfx::Rect frame) {
    auto view = std::make_shared<HXMediaPlayerView>(frame);
    view->observeScreens();
    return view;
}

HXMediaPlayerView::HXMediaPlayerView(gfx::Rect frame)
    : ui::View(frame), interfaceView_(HXMediaInterfaceView::create(frame)) {
    setBackgroundColor(gfx::Color{0, 0, 0, 1});
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    interfaceView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
}

HXMediaPlayerView::~HXMediaPlayerView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    externalScreenWindow_.reset();
}

void HXMediaPlayerView::observeScreens() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<HXMediaPlayerView> weak = weakSelf<HXMediaPlayerView>();
    center.addObserver(this, ui::ScreenDidConnectNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto me = weak.lock()) me->enableExternalMonitor();
    });
    center.addObserver(this, ui::ScreenDidDisconnectNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto me = weak.lock()) me->disableExternalMonitor();
    });
}

void HXMediaPlayerView::setMoviePlayerView(ui::View::Ptr view) {
    if (moviePlayerView_) moviePlayerView_->removeFromSuperview();
    moviePlayerView_ = std::move(view);
    if (moviePlayerView_) addMovieViewToSuperview();
}

void HXMediaPlayerView::layoutSubviews() {
    const gfx::Rect b = bounds();
    interfaceView_->setFrame(b);
    if (externalPlayingMessageView_) externalPlayingMessageView_->setFrame(b);
    if (moviePlayerView_) {
        if (externalScreenWindow_ && externalScreenWindow_->screen())
            moviePlayerView_->setFrame(externalScreenWindow_->screen()->bounds());
        else
            moviePlayerView_->setFrame(b);
    }
}

void HXMediaPlayerView::addMovieViewToSuperview() {
    if (!moviePlayerView_) return;
    if (externalScreenWindow_) {
        externalScreenWindow_->addSubview(moviePlayerView_);
        if (auto screen = externalScreenWindow_->screen()) moviePlayerView_->setFrame(screen->bounds());
    } else {
        moviePlayerView_->setFrame(bounds());
        if (interfaceView_->superview().get() == this)
            insertSubviewBelowSubview(moviePlayerView_, interfaceView_);
        else
            addSubview(moviePlayerView_);
    }
}

void HXMediaPlayerView::willMoveToSuperview(const ui::View::Ptr& newSuperview) {
    ui::View::willMoveToSuperview(newSuperview);
    if (!newSuperview) {
        disableExternalMonitor();
        return;
    }
    addSubview(interfaceView_);
    if (hasExternalMonitorConnected()) enableExternalMonitor();
}

bool HXMediaPlayerView::hasExternalMonitorConnected() {
    return externalMonitorSupported() && ui::Screen::screens().size() > 1;
}

bool HXMediaPlayerView::enableExternalMonitor() {
    if (externalScreenWindow_) return true;
    if (!hasExternalMonitorConnected()) {
        externalScreenWindow_.reset();
        return false;
    }
    auto screen = ui::Screen::screens()[1];
    screen->setOverscanCompensation(ui::ScreenOverscanCompensation::InsetApplicationFrame);
    std::shared_ptr<ui::Window> window;
    for (const auto& w : ui::Application::sharedApplication().windows())
        if (w->screen() == screen) {
            window = w;
            break;
        }
    if (!window) {
        window = std::make_shared<ui::Window>(screen->bounds());
        window->setOpaque(true);
        window->setHidden(false);
        window->setBackgroundColor(gfx::Color{0, 0, 1, 1});
        window->layer()->setContentsGravity(gfx::ContentsGravity::ResizeAspect);
        window->setScreen(screen);
    }
    externalScreenWindow_ = window;

    externalPlayingMessageView_ = std::make_shared<HXMediaVideoExternalMessageView>(bounds());
    externalPlayingMessageView_->setLogoImage(interfaceView_->theme()->imageNamed("player-tv-out-message.png"));
    if (interfaceView_->superview().get() == this)
        insertSubviewBelowSubview(externalPlayingMessageView_, interfaceView_);
    else
        addSubview(externalPlayingMessageView_);

    if (moviePlayerView_) moviePlayerView_->removeFromSuperview();
    addMovieViewToSuperview();
    return true;
}

void HXMediaPlayerView::disableExternalMonitor() {
    if (!externalScreenWindow_) return;
    externalScreenWindow_.reset();
    if (moviePlayerView_) moviePlayerView_->removeFromSuperview();
    addMovieViewToSuperview();
    if (externalPlayingMessageView_) {
        externalPlayingMessageView_->removeFromSuperview();
        externalPlayingMessageView_.reset();
    }
}
