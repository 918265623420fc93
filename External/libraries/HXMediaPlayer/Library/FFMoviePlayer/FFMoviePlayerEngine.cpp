#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"

#include "Platform/Foundation/NotificationCenter.h"

void FFMoviePlayerEngine::install() {
    av::MoviePlayerController::setEngineFactory([](const fnd::URL& url, Reports reports) {
        return std::make_shared<FFMoviePlayerEngine>(url, std::move(reports));
    });
}

FFMoviePlayerEngine::FFMoviePlayerEngine(const fnd::URL& url, Reports reports)
    : player_(FFMoviePlayer::create(url, 1)), reports_(std::move(reports)) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    const void* object = player_.get();
    // The reports are the controller's; they hold it weakly, so they are safe to call while this
    // engine lives, and the observers go with it.
    auto relay = [this](const std::function<void()>& report) {
        return [&report](const fnd::Notification&) {
            if (report) report();
        };
    };
    center.addObserver(this, FFMoviePlayerLoadStateDidChangeNotification, object, relay(reports_.loadStateChanged));
    center.addObserver(this, FFMoviePlayerPlaybackStateDidChangeNotification, object,
                       relay(reports_.playbackStateChanged));
    center.addObserver(this, FFMoviePlayerDurationAvailableNotification, object,
                       relay(reports_.durationAvailable));
    center.addObserver(this, FFMoviePlayerNaturalSizeAvailableNotification, object,
                       relay(reports_.naturalSizeAvailable));
    center.addObserver(this, FFMoviePlayerPlaybackDidFinishNotification, object,
                       [this](const fnd::Notification& n) {
                           int reason = 0;
                           auto found = n.userInfo.find(MPMoviePlayerPlaybackDidFinishReasonUserInfoKey);
                           if (found != n.userInfo.end()) reason = int(found->second.integerValue());
                           if (reports_.finished) reports_.finished(reason);
                       });
}

FFMoviePlayerEngine::~FFMoviePlayerEngine() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    player_->stop();
}

void FFMoviePlayerEngine::setInitialPlaybackTime(double seconds) {
    player_->setInitialPlaybackTime(float(seconds));
}

void FFMoviePlayerEngine::prepareToPlay() {
    player_->prepareToPlay();
}

void FFMoviePlayerEngine::play() {
    player_->play();
}

void FFMoviePlayerEngine::pause() {
    player_->pause();
}

void FFMoviePlayerEngine::stop() {
    player_->stop();
}

void FFMoviePlayerEngine::seek(double seconds) {
    player_->seek(float(seconds));
}

double FFMoviePlayerEngine::currentPlaybackTime() const {
    return player_->currentPlaybackTime();
}

double FFMoviePlayerEngine::duration() const {
    return double(player_->duration());
}

gfx::Size FFMoviePlayerEngine::naturalSize() const {
    return player_->naturalSize();
}

int FFMoviePlayerEngine::loadState() const {
    return int(player_->loadState());
}

int FFMoviePlayerEngine::playbackState() const {
    return int(player_->playbackState());
}

void FFMoviePlayerEngine::setScalingMode(int mode) {
    player_->setScalingMode(mode);
}

std::shared_ptr<ui::View> FFMoviePlayerEngine::view() const {
    return player_->view();
}
