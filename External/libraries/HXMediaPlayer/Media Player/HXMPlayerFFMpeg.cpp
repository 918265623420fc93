#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerFFMpeg.h"

#include "External/libraries/UIKit/UI Categories/UIApplication+ScreenMirroring.h"
#include "Platform/Foundation/NotificationCenter.h"

std::shared_ptr<HXMPlayerFFMpeg> HXMPlayerFFMpeg::create(HXMediaFile::Ptr mediaFile) {
    return std::make_shared<HXMPlayerFFMpeg>(std::move(mediaFile));
}

HXMPlayerFFMpeg::HXMPlayerFFMpeg(HXMediaFile::Ptr mediaFile) : HXMPlayer(std::move(mediaFile)) {}

HXMPlayerFFMpeg::~HXMPlayerFFMpeg() {
    applyTeardown();
}

void HXMPlayerFFMpeg::prepareToPlay() {
    setupMoviePlayer();
}

void HXMPlayerFFMpeg::createPlayer() {
    observeNotifications();
    moviePlayer_ = FFMoviePlayer::create(*mediaFile()->url(), 1);
    moviePlayer_->setInitialPlaybackTime(float(initialPlaybackTime()));
    moviePlayer_->setDelegate(std::dynamic_pointer_cast<FFMoviePlayerDelegate>(shared_from_this()));
    moviePlayer_->prepareToPlay();
}

void HXMPlayerFFMpeg::play() {
    willPlay();
    if (moviePlayer_) moviePlayer_->play();
}

void HXMPlayerFFMpeg::pause() {
    willPause();
    if (moviePlayer_) moviePlayer_->pause();
}

void HXMPlayerFFMpeg::stop() {
    willStop();
    if (moviePlayer_) moviePlayer_->stop();
}

void HXMPlayerFFMpeg::setScalingMode(std::int32_t mode) {
    storeScalingMode(mode);
    if (moviePlayer_) moviePlayer_->setScalingMode(mode);
}

void HXMPlayerFFMpeg::applyTeardown() {
    unobserveNotifications();
    if (!moviePlayer_) return;
    auto player = std::move(moviePlayer_);
    player->view()->removeFromSuperview();
    player->stop();
}

ui::View::Ptr HXMPlayerFFMpeg::view() const {
    return moviePlayer_ ? moviePlayer_->view() : nullptr;
}

double HXMPlayerFFMpeg::duration() const {
    return moviePlayer_ ? double(moviePlayer_->duration()) : 0;
}

double HXMPlayerFFMpeg::currentPlaybackTime() const {
    return moviePlayer_ ? moviePlayer_->currentPlaybackTime() : 0;
}

void HXMPlayerFFMpeg::setCurrentPlaybackTime(double seconds) {
    if (moviePlayer_) moviePlayer_->setCurrentPlaybackTime(seconds);
}

float HXMPlayerFFMpeg::currentPlaybackRate() const {
    return moviePlayer_ ? moviePlayer_->currentPlaybackRate() : 0;
}

void HXMPlayerFFMpeg::setCurrentPlaybackRate(float rate) {
    if (moviePlayer_) moviePlayer_->setCurrentPlaybackRate(rate);
}

fnd::Size HXMPlayerFFMpeg::naturalSize() const {
    return moviePlayer_ ? moviePlayer_->naturalSize() : fnd::Size{};
}

std::int32_t HXMPlayerFFMpeg::scalingMode() const {
    return moviePlayer_ ? moviePlayer_->scalingMode() : HXMPlayer::scalingMode();
}

bool HXMPlayerFFMpeg::isAirplayActive() const {
    return ScreenMirroring::isScreenMirroringActive();
}

void HXMPlayerFFMpeg::ffMovieChangedTime(double seconds) {
    setLastPlaybackTime(seconds);
    if (auto d = delegate()) d->playerUpdatedCurrentPlaybackTime(*this);
}

void HXMPlayerFFMpeg::playbackDidFinish(std::int32_t reason) {
    if (teardownState() != HXMediaTeardownStateAlive) return;
    // A stop by the user stays one, whatever the movie player reports after it.
    if (finishReason() != HXMediaFinishReasonUserExited) setFinishReason(reason);
    HXMPlayer::playbackDidFinish(reason);
}

bool HXMPlayerFFMpeg::isOurs(const fnd::Notification& notification) const {
    return moviePlayer_ && notification.object == moviePlayer_.get();
}

void HXMPlayerFFMpeg::observeNotifications() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<HXMPlayer> weak = weak_from_this();
    auto self = [weak]() { return std::static_pointer_cast<HXMPlayerFFMpeg>(weak.lock()); };
    center.addObserver(this, FFMoviePlayerLoadStateDidChangeNotification, nullptr,
                       [self](const fnd::Notification& n) {
                           auto me = self();
                           if (!me || !me->isOurs(n)) return;
                           if (auto d = me->delegate()) d->playerUpdatedDuration(*me);
                           std::int32_t old = me->loadState();
                           me->setLoadState(std::int32_t(me->moviePlayer_->loadState()));
                           me->loadStateUpdated(old, me->loadState());
                       });
    center.addObserver(this, FFMoviePlayerPlaybackStateDidChangeNotification, nullptr,
                       [self](const fnd::Notification& n) {
                           auto me = self();
                           if (!me || !me->isOurs(n)) return;
                           std::int32_t old = me->playbackState();
                           me->setPlaybackState(std::int32_t(me->moviePlayer_->playbackState()));
                           me->playbackStateUpdated(old, me->playbackState());
                       });
    center.addObserver(this, FFMoviePlayerPlaybackDidFinishNotification, nullptr,
                       [self](const fnd::Notification& n) {
                           auto me = self();
                           if (!me || !me->isOurs(n)) return;
                           std::int32_t reason = 0;
                           auto found = n.userInfo.find(MPMoviePlayerPlaybackDidFinishReasonUserInfoKey);
                           if (found != n.userInfo.end()) reason = std::int32_t(found->second.integerValue());
                           me->playbackDidFinish(reason);
                       });
    center.addObserver(this, FFMoviePlayerDurationAvailableNotification, nullptr,
                       [self](const fnd::Notification& n) {
                           auto me = self();
                           if (!me || !me->isOurs(n)) return;
                           if (auto d = me->delegate()) d->playerUpdatedDuration(*me);
                       });
    center.addObserver(this, FFMoviePlayerNaturalSizeAvailableNotification, nullptr,
                       [self](const fnd::Notification& n) {
                           auto me = self();
                           if (!me || !me->isOurs(n)) return;
                           if (auto d = me->delegate()) d->playerUpdatedNaturalSize(*me);
                       });
}

void HXMPlayerFFMpeg::unobserveNotifications() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}
