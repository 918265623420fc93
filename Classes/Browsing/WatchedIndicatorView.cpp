#include "Classes/Browsing/WatchedIndicatorView.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(WatchedIndicatorView, "WatchedIndicatorView", ui::ImageView, c) {
    c.factory();
    c.setter("setState:", &WatchedIndicatorView::setState);
    c.setter("setWatchedImage:", &WatchedIndicatorView::setWatchedImage);
    c.setter("setHalfWatchedImage:", &WatchedIndicatorView::setHalfWatchedImage);
    c.setter("setNotWatchedImage:", &WatchedIndicatorView::setNotWatchedImage);
}

WatchedIndicatorView::WatchedIndicatorView(gfx::Rect frame)
    : ImageView(frame), watchedImage_(browsing::themeImageNamed("icon-watched.png")),
      halfWatchedImage_(browsing::themeImageNamed("icon-half-watched.png")),
      notWatchedImage_(browsing::themeImageNamed("icon-not-watched.png")) {
    setContentMode(ui::ViewContentMode::Center);
}

void WatchedIndicatorView::setState(int state) {
    state_ = state;
    switch (state) {
    case kNotWatched:
        setImage(notWatchedImage_);
        break;
    case kStarted:
        setImage(halfWatchedImage_);
        break;
    case kWatched:
        setImage(watchedImage_);
        break;
    case kNone:
        setImage(nullptr);
        break;
    default:
        break;
    }
}

void WatchedIndicatorView::layoutSubviews() {
    ImageView::layoutSubviews();
    setState(state_);
}
