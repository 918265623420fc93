#include "Platform/Media/MoviePlayerController.h"

#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <mutex>

FND_DEFINE_CLASS(av::MoviePlayerController, "MPMoviePlayerController", fnd::Object, c) {
    (void)c;
}

namespace av {
namespace {

std::mutex factoryLock;
MoviePlayerEngineFactory& factory() {
    static MoviePlayerEngineFactory installed;
    return installed;
}

} // namespace

void MoviePlayerController::setEngineFactory(MoviePlayerEngineFactory f) {
    std::lock_guard guard(factoryLock);
    factory() = std::move(f);
}

bool MoviePlayerController::hasEngine() {
    std::lock_guard guard(factoryLock);
    return bool(factory());
}

std::shared_ptr<MoviePlayerController> MoviePlayerController::create(std::optional<fnd::URL> contentURL) {
    return std::make_shared<MoviePlayerController>(std::move(contentURL));
}

MoviePlayerController::MoviePlayerController(std::optional<fnd::URL> contentURL)
    : contentURL_(std::move(contentURL)), view_(std::make_shared<ui::View>(gfx::Rect{{0, 0}, {320, 480}})) {
    view_->setBackgroundColor(gfx::Color{0, 0, 0, 1});
    view_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
}

MoviePlayerController::~MoviePlayerController() {
    endScan();
    releaseEngine();
}

void MoviePlayerController::post(const char* name, fnd::Dictionary info) {
    fnd::NotificationCenter::defaultCenter().post(name, this, std::move(info));
}

void MoviePlayerController::setContentURL(std::optional<fnd::URL> url) {
    endScan();
    releaseEngine();
    contentURL_ = std::move(url);
    if (contentURL_) post(MoviePlayerNowPlayingMovieDidChangeNotification);
}

void MoviePlayerController::releaseEngine() {
    if (!engine_) return;
    // The engine stops as it goes, after its reports have been cut off: a released movie tells
    // nobody that it finished.
    auto engine = std::move(engine_);
    if (auto v = engine->view()) v->removeFromSuperview();
}

void MoviePlayerController::prepareToPlay() {
    if (engine_ || failed_) return;
    MoviePlayerEngineFactory make;
    {
        std::lock_guard guard(factoryLock);
        make = factory();
    }
    if (!contentURL_ || !make) {
        failed_ = true;
        finished(MovieFinishReasonPlaybackError);
        return;
    }
    std::weak_ptr<MoviePlayerController> weak = weakSelf<MoviePlayerController>();
    MoviePlayerEngine::Reports reports;
    reports.loadStateChanged = [weak] {
        if (auto self = weak.lock()) self->post(MoviePlayerLoadStateDidChangeNotification);
    };
    reports.playbackStateChanged = [weak] {
        if (auto self = weak.lock()) self->post(MoviePlayerPlaybackStateDidChangeNotification);
    };
    reports.durationAvailable = [weak] {
        if (auto self = weak.lock()) self->post(MovieDurationAvailableNotification);
    };
    reports.naturalSizeAvailable = [weak] {
        if (auto self = weak.lock()) {
            self->post(MovieMediaTypesAvailableNotification);
            self->post(MovieNaturalSizeAvailableNotification);
        }
    };
    reports.finished = [weak](int reason) {
        if (auto self = weak.lock()) self->finished(reason);
    };
    engine_ = make(*contentURL_, std::move(reports));
    if (!engine_) {
        failed_ = true;
        finished(MovieFinishReasonPlaybackError);
        return;
    }
    if (auto v = engine_->view()) {
        v->setFrame(view_->bounds());
        v->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        view_->addSubview(v);
    }
    engine_->setScalingMode(scalingMode_);
    engine_->setInitialPlaybackTime(initialPlaybackTime_);
    engine_->prepareToPlay();
    if (engine_ && shouldAutoplay_) engine_->play();
}

void MoviePlayerController::play() {
    if (!engine_) {
        prepareToPlay();
        if (!engine_) return;
    }
    if (rate_ != 1.0f) setCurrentPlaybackRate(1.0f);
    engine_->play();
}

void MoviePlayerController::pause() {
    endScan();
    if (engine_) engine_->pause();
}

void MoviePlayerController::stop() {
    endScan();
    if (engine_) engine_->stop();
}

double MoviePlayerController::duration() const {
    return engine_ ? engine_->duration() : 0;
}

double MoviePlayerController::currentPlaybackTime() const {
    if (scanTimer_) return scanPosition_;
    if (!engine_) return 0;
    const double now = engine_->currentPlaybackTime();
    // An engine tells the old position until it shows a picture from the new one.
    if (seekTarget_) {
        if (std::abs(now - *seekTarget_) < kSeekSettledWithin) seekTarget_.reset();
        else return *seekTarget_;
    }
    return now;
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    if (!engine_) return;
    if (scanTimer_) scanPosition_ = seconds;
    seekTo(seconds);
}

void MoviePlayerController::seekTo(double seconds) {
    seekTarget_ = std::max(0.0, seconds);
    engine_->seek(*seekTarget_);
}

void MoviePlayerController::setCurrentPlaybackRate(float rate) {
    if (rate == rate_) return;
    const bool scanning = rate >= 2.0f || rate <= -2.0f;
    rate_ = rate;
    if (scanning && engine_) {
        startScan();
    } else {
        endScan();
        if (engine_ && rate == 1.0f && engine_->playbackState() == MoviePlaybackStatePaused) engine_->play();
    }
}

void MoviePlayerController::setScalingMode(int mode) {
    scalingMode_ = mode;
    if (engine_) engine_->setScalingMode(mode);
}

gfx::Size MoviePlayerController::naturalSize() const {
    return engine_ ? engine_->naturalSize() : gfx::Size{};
}

int MoviePlayerController::loadState() const {
    return engine_ ? engine_->loadState() : MovieLoadStateUnknown;
}

int MoviePlayerController::playbackState() const {
    if (scanTimer_) return rate_ > 0 ? MoviePlaybackStateSeekingForward : MoviePlaybackStateSeekingBackward;
    return engine_ ? engine_->playbackState() : MoviePlaybackStateStopped;
}

void MoviePlayerController::startScan() {
    // A scan starts where the movie is meant to be: right after an earlier scan or a seek the
    // engine may still be showing the old picture, and starting from there would jump back.
    if (!scanTimer_) scanPosition_ = currentPlaybackTime();
    if (scanTimer_) scanTimer_->invalidate();
    std::weak_ptr<MoviePlayerController> weak = weakSelf<MoviePlayerController>();
    scanTimer_ = fnd::Timer::scheduled(kScanInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->scanTick();
    });
    post(MoviePlayerPlaybackStateDidChangeNotification);
}

void MoviePlayerController::endScan() {
    if (!scanTimer_) return;
    scanTimer_->invalidate();
    scanTimer_.reset();
    if (rate_ >= 2.0f || rate_ <= -2.0f) rate_ = 1.0f;
    post(MoviePlayerPlaybackStateDidChangeNotification);
}

void MoviePlayerController::scanTick() {
    if (!engine_) return;
    const double length = engine_->duration();
    scanPosition_ += double(rate_) * kScanInterval;
    if (scanPosition_ < 0) scanPosition_ = 0;
    if (length > 0 && scanPosition_ > length) scanPosition_ = length;
    seekTo(scanPosition_);
}

void MoviePlayerController::finished(int reason) {
    endScan();
    fnd::Dictionary info;
    info[MoviePlayerPlaybackDidFinishReasonUserInfoKey] = fnd::Value(std::int64_t(reason));
    post(MoviePlayerPlaybackDidFinishNotification, std::move(info));
}

} // namespace av
