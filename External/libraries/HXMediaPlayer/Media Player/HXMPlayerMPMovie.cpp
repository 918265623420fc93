#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"

HXMPlayerMPMovie::HXMPlayerMPMovie(HXMediaFile::Ptr mediaFile) : HXMPlayer(std::move(mediaFile)) {}

HXMPlayerMPMovie::~HXMPlayerMPMovie() {
    // Not the virtual call: a subclass is already gone by now.
    HXMPlayerMPMovie::applyTeardown();
}

void HXMPlayerMPMovie::prepareToPlay() {
    setupMoviePlayer();
}

void HXMPlayerMPMovie::setupMoviePlayer() {
    HXMPlayer::setupMoviePlayer();
}

void HXMPlayerMPMovie::createPlayer() {
    observeNotifications();
    makeMoviePlayer(*mediaFile()->url(), true);
}

void HXMPlayerMPMovie::makeMoviePlayer(const fnd::URL& url, bool fileSource) {
    moviePlayer_ = av::MoviePlayerController::create(url);
    moviePlayer_->setShouldAutoplay(false);
    // The library draws its own controls.
    moviePlayer_->setControlStyle(av::MovieControlStyle::None);
    if (fileSource) moviePlayer_->setMovieSourceType(av::MovieSourceType::File);
    moviePlayer_->setInitialPlaybackTime(initialPlaybackTime());
    moviePlayer_->setScalingMode(HXMPlayer::scalingMode());
    moviePlayer_->prepareToPlay();
}

void HXMPlayerMPMovie::play() {
    willPlay();
    if (moviePlayer_) moviePlayer_->play();
}

void HXMPlayerMPMovie::pause() {
    willPause();
    if (moviePlayer_) moviePlayer_->pause();
}

void HXMPlayerMPMovie::stop() {
    willStop();
    if (moviePlayer_) moviePlayer_->stop();
}

void HXMPlayerMPMovie::restart() {
    if (moviePlayer_) moviePlayer_->setInitialPlaybackTime(initialPlaybackTime());
    HXMPlayer::restart();
}

void HXMPlayerMPMovie::setScalingMode(std::int32_t mode) {
    storeScalingMode(mode);
    if (moviePlayer_) moviePlayer_->setScalingMode(mode);
}

void HXMPlayerMPMovie::applyTeardown() {
    endCurrentPlaybackTimerTick();
    unobserveNotifications();
    if (!moviePlayer_) return;
    auto player = std::move(moviePlayer_);
    player->view()->removeFromSuperview();
    player->setContentURL(std::nullopt);
}

ui::View::Ptr HXMPlayerMPMovie::view() const {
    return moviePlayer_ ? moviePlayer_->view() : nullptr;
}

double HXMPlayerMPMovie::duration() const {
    return moviePlayer_ ? moviePlayer_->duration() : 0;
}

double HXMPlayerMPMovie::currentPlaybackTime() const {
    return moviePlayer_ ? moviePlayer_->currentPlaybackTime() : 0;
}

void HXMPlayerMPMovie::setCurrentPlaybackTime(double seconds) {
    if (moviePlayer_) moviePlayer_->setCurrentPlaybackTime(seconds);
}

float HXMPlayerMPMovie::currentPlaybackRate() const {
    return moviePlayer_ ? moviePlayer_->currentPlaybackRate() : 0;
}

void HXMPlayerMPMovie::setCurrentPlaybackRate(float rate) {
    if (moviePlayer_) moviePlayer_->setCurrentPlaybackRate(rate);
}

fnd::Size HXMPlayerMPMovie::naturalSize() const {
    return moviePlayer_ ? moviePlayer_->naturalSize() : fnd::Size{};
}

std::int32_t HXMPlayerMPMovie::scalingMode() const {
    return moviePlayer_ ? moviePlayer_->scalingMode() : HXMPlayer::scalingMode();
}

bool HXMPlayerMPMovie::isAirplayActive() const {
    return moviePlayer_ && moviePlayer_->isAirPlayVideoActive();
}

// MARK: - Position tick

void HXMPlayerMPMovie::startCurrentPlaybackTimerTick() {
    endCurrentPlaybackTimerTick();
    std::weak_ptr<HXMPlayer> weak = weak_from_this();
    currentPlaybackTimer_ = fnd::Timer::scheduled(kTickInterval, true, [weak](fnd::Timer&) {
        if (auto self = std::static_pointer_cast<HXMPlayerMPMovie>(weak.lock())) self->currentPlaybackTimerTick();
    });
}

void HXMPlayerMPMovie::endCurrentPlaybackTimerTick() {
    if (!currentPlaybackTimer_) return;
    currentPlaybackTimer_->invalidate();
    currentPlaybackTimer_.reset();
}

void HXMPlayerMPMovie::currentPlaybackTimerTick() {
    if (!currentPlaybackTimer_) return;
    const double now = currentPlaybackTime();
    if (now != lastPlaybackTime()) {
        if (auto d = delegate()) d->playerUpdatedCurrentPlaybackTime(*this);
    }
    if (now > 0) setLastPlaybackTime(now);
}

// MARK: - Player reports

void HXMPlayerMPMovie::playerPlaybackStateChanged() {
    const std::int32_t old = playbackState();
    const std::int32_t now = moviePlayer_->playbackState();
    setPlaybackState(now);
    if (now == HXMediaPlaybackStateStopped) endCurrentPlaybackTimerTick();
    if (now == HXMediaPlaybackStatePlaying) startCurrentPlaybackTimerTick();
    playbackStateUpdated(old, now);
}

void HXMPlayerMPMovie::playbackDidFinish(std::int32_t reason) {
    const std::int32_t old = playbackState();
    setPlaybackState(HXMediaPlaybackStateStopped);
    endCurrentPlaybackTimerTick();
    playbackStateUpdated(old, HXMediaPlaybackStateStopped);
    // The reason is not kept: finishReason stays what stop() or a failed load made it.
    HXMPlayer::playbackDidFinish(reason);
}

bool HXMPlayerMPMovie::isOurs(const fnd::Notification& notification) const {
    return moviePlayer_ && notification.object == moviePlayer_.get();
}

void HXMPlayerMPMovie::observeNotifications() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<HXMPlayer> weak = weak_from_this();
    auto on = [&center, this, weak](const char* name, void (*handle)(HXMPlayerMPMovie&, const fnd::Notification&)) {
        center.addObserver(this, name, nullptr, [weak, handle](const fnd::Notification& n) {
            auto me = std::static_pointer_cast<HXMPlayerMPMovie>(weak.lock());
            if (me && me->isOurs(n)) handle(*me, n);
        });
    };
    on(av::MovieDurationAvailableNotification, [](HXMPlayerMPMovie& me, const fnd::Notification&) {
        if (auto d = me.delegate()) d->playerUpdatedDuration(me);
    });
    on(av::MovieMediaTypesAvailableNotification, [](HXMPlayerMPMovie&, const fnd::Notification&) {});
    on(av::MovieNaturalSizeAvailableNotification, [](HXMPlayerMPMovie& me, const fnd::Notification&) {
        if (auto d = me.delegate()) d->playerUpdatedNaturalSize(me);
    });
    on(av::MoviePlayerIsAirPlayVideoActiveDidChangeNotification, [](HXMPlayerMPMovie& me, const fnd::Notification&) {
        if (auto d = me.delegate()) d->playerAirplayActiveChanged(me);
    });
    on(av::MoviePlayerLoadStateDidChangeNotification, [](HXMPlayerMPMovie& me, const fnd::Notification&) {
        const std::int32_t old = me.loadState();
        me.setLoadState(me.moviePlayer_->loadState());
        const bool wasLoading = me.isLoading();
        me.loadStateUpdated(old, me.loadState());
        // Loading just ended: a size the player already knows would otherwise never be told.
        if (wasLoading && !me.isLoading() && me.moviePlayer_) {
            const auto size = me.moviePlayer_->naturalSize();
            if (size.width > 0 && size.height > 0)
                if (auto d = me.delegate()) d->playerUpdatedNaturalSize(me);
        }
    });
    on(av::MoviePlayerNowPlayingMovieDidChangeNotification, [](HXMPlayerMPMovie&, const fnd::Notification&) {});
    on(av::MoviePlayerPlaybackDidFinishNotification, [](HXMPlayerMPMovie& me, const fnd::Notification& n) {
        std::int32_t reason = 0;
        auto found = n.userInfo.find(av::MoviePlayerPlaybackDidFinishReasonUserInfoKey);
        if (found != n.userInfo.end()) reason = std::int32_t(found->second.integerValue());
        me.playbackDidFinish(reason);
    });
    on(av::MoviePlayerPlaybackStateDidChangeNotification,
       [](HXMPlayerMPMovie& me, const fnd::Notification&) { me.playerPlaybackStateChanged(); });
}

void HXMPlayerMPMovie::unobserveNotifications() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}
