#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFDemuxer.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFPlaybackClock.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackAudioSoftware2.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideoSoftware.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Media/StreamDecoder.h"
#include "Platform/UIKit/Application.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr const char* kMoviePlayerLog = "FFMoviePlayer";
// A single pacing sleep stays below two seconds, so requests are seen promptly.
constexpr std::int64_t kMaxSleepMicroseconds = 1'999'999;

} // namespace

// One decode thread's movie: the container, the tracks, the clock and where the pictures stand.
struct FFMoviePlayer::Run {
    std::uint64_t number = 0;
    FFDemuxer demuxer;
    std::unique_ptr<FFTrackVideoSoftware> video;
    std::shared_ptr<FFTrackAudioSoftware2> audio;
    FFPlaybackClock clock;
    AVPacket* packet = nullptr;
    bool frameReady = false;  // a picture waits in the ring and nextPts holds its time stamp
    std::int64_t nextPts = 0; // microseconds
    bool readingEnded = false;
    bool primed = false;         // the queues have been filled
    bool startedPlaying = false; // a picture has fallen due and movieDidStart is queued

    Run() : packet(av_packet_alloc()) {}
    ~Run() { av_packet_free(&packet); }
};

std::shared_ptr<FFMoviePlayer> FFMoviePlayer::create(const fnd::URL& contentURL, int quality) {
    std::shared_ptr<FFMoviePlayer> player(new FFMoviePlayer(contentURL, quality));
    player->setup();
    return player;
}

FFMoviePlayer::FFMoviePlayer(const fnd::URL& contentURL, int quality)
    : contentURL_(contentURL), quality_(quality),
      pixelFormat_(quality ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB565LE) {}

void FFMoviePlayer::setup() {
    view_ = std::make_shared<FFMoviePlayerView>(fnd::Rect{{0, 0}, {768, 1024}});
    view_->setBackgroundColor(gfx::Color{0, 0, 0, 1});
    view_->setHidden(true);
    view_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    movieView_ = GLMovieView::create(view_->bounds());
    movieView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view_->setMovieView(movieView_);
    view_->addSubview(movieView_);
    if (auto* renderer = movieView_->renderer())
        renderer->setPixelFormat(pixelFormat_ == AV_PIX_FMT_RGB565LE ? GL_UNSIGNED_SHORT_5_6_5
                                                                     : GL_UNSIGNED_BYTE);
    std::weak_ptr<FFMoviePlayer> weak = weak_from_this();
    fnd::NotificationCenter::defaultCenter().addObserver(this, ui::ApplicationDidEnterBackgroundNotification,
                                                         nullptr, [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock()) self->pause();
                                                         });
}

FFMoviePlayer::~FFMoviePlayer() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

fnd::Size FFMoviePlayer::naturalSize() const {
    std::lock_guard lock(sizeMutex_);
    return naturalSize_;
}

bool FFMoviePlayer::isDecodeThreadIdle() const {
    if (threadRunning_.load()) return sleeper_.isAsleep();
    return finishing_.load() == 0;
}

double FFMoviePlayer::decodeThreadWakeTime() const {
    return threadRunning_.load() && sleeper_.isAsleep() ? sleeper_.deadline() : av::ClockSleeper::kForever;
}

void FFMoviePlayer::setFrameObserverForTesting(FrameObserver observer) {
    std::lock_guard lock(observerMutex_);
    frameObserver_ = std::move(observer);
}

// MARK: - Calls from the main thread

void FFMoviePlayer::waitForThreadEnd() {
    std::unique_lock lock(threadMutex_);
    threadEnded_.wait(lock, [this] { return !threadRunning_.load(); });
}

bool FFMoviePlayer::requestEnd(bool forSeek) {
    {
        std::lock_guard lock(threadMutex_);
        if (!threadRunning_) return false;
        if (forSeek) endingDueToSeek_ = true;
        stopRequested_ = true;
        paused_ = false;
    }
    sleeper_.wake();
    return true;
}

void FFMoviePlayer::prepareToPlay() {
    // Only a thread that is already on its way out is waited for; a playing or paused one is
    // left alone, so the main thread never blocks on a running movie.
    if (threadRunning_ && stopRequested_) waitForThreadEnd();
    if (threadRunning_) return;
    if (initialPlaybackTime_ > 0) {
        seekPosition_ = initialPlaybackTime_.load();
        seekRequested_ = true;
    }
    playbackFailed_ = false;
    // The drawable gets its size before the first picture is drawn into it.
    view_->setNeedsLayout();
    movieView_->setNeedsLayout();
    view_->layoutIfNeeded();
    std::uint64_t number;
    {
        std::lock_guard lock(threadMutex_);
        stopRequested_ = false;
        endingDueToSeek_ = false;
        threadRunning_ = true; // from now on, so that stop() and a second prepare see the thread
        number = ++runNumber_;
    }
    stoppedByCaller_ = false;
    FND_LOG_DEBUG(kMoviePlayerLog, "starting the decode thread");
    setLoadState(FFMovieLoadState::Playable);
    // The process ending stops the movie as stop() does, so the thread can be joined.
    std::weak_ptr<FFMoviePlayer> weak = shared_from_this();
    fnd::Thread::detach([self = shared_from_this(), number] { self->videoThread(number); },
                        [weak] {
                            if (auto player = weak.lock()) player->requestEnd(false);
                        });
}

void FFMoviePlayer::play() {
    if (threadRunning_) {
        if (paused_) {
            paused_ = false;
            sleeper_.wake();
            setPlaybackState(FFMoviePlaybackState::Playing);
        }
        return;
    }
    prepareToPlay();
}

void FFMoviePlayer::pause() {
    if (!threadRunning_ || paused_) return;
    paused_ = true;
    sleeper_.wake(); // the thread holds the sound and the picture on screen at once
    setPlaybackState(FFMoviePlaybackState::Paused);
}

void FFMoviePlayer::stop() {
    if (!requestEnd(false)) return;
    waitForThreadEnd();
    stoppedByCaller_ = true;
    setPlaybackState(FFMoviePlaybackState::Stopped);
    view_->setHidden(true);
}

void FFMoviePlayer::seek(float seconds) {
    FND_LOG_DEBUG(kMoviePlayerLog, "seeking to %f", double(seconds));
    // A thread that takes the request ends silently; one that had already ended on its own has
    // its report dropped by the new thread's start.
    if (requestEnd(true)) waitForThreadEnd();
    paused_ = false;
    seekPosition_ = seconds;
    seekRequested_ = true;
    initialPlaybackTime_ = 0;
    prepareToPlay();
}

void FFMoviePlayer::setScalingMode(int mode) {
    scalingMode_ = mode;
    view_->setScalingMode(mode);
    view_->setNeedsLayout();
    view_->layoutIfNeeded();
}

// MARK: - Main-thread steps

void FFMoviePlayer::setPlaybackState(FFMoviePlaybackState state) {
    if (state == playbackState_) return;
    playbackState_ = state;
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerPlaybackStateDidChangeNotification, this);
    if (state == FFMoviePlaybackState::Stopped) postFinished(playbackFailed_ ? 1 : 0);
}

void FFMoviePlayer::setLoadState(FFMovieLoadState state) {
    loadState_ = state;
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerLoadStateDidChangeNotification, this);
}

void FFMoviePlayer::postFinished(int reason) {
    fnd::Dictionary info;
    info[MPMoviePlayerPlaybackDidFinishReasonUserInfoKey] = fnd::Value(std::int64_t(reason));
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerPlaybackDidFinishNotification, this, info);
}

void FFMoviePlayer::movieDidStart() {
    setPlaybackState(FFMoviePlaybackState::Playing);
    view_->setHidden(false);
}

void FFMoviePlayer::movieDidStop() {
    setPlaybackState(FFMoviePlaybackState::Stopped);
    view_->setHidden(true);
}

void FFMoviePlayer::moviePlaythroughOK() {
    setLoadState(FFMovieLoadState::PlaythroughOK);
}

void FFMoviePlayer::moviePlaybackFailed() {
    playbackFailed_ = true;
    view_->setHidden(true);
    postFinished(1);
}

void FFMoviePlayer::alertDelegateMovieChangedTime() {
    if (auto d = delegate()) d->ffMovieChangedTime(currentTime_.load());
}

void FFMoviePlayer::onMainForRun(std::uint64_t run, void (FFMoviePlayer::*step)()) {
    fnd::performOnMainThread([self = shared_from_this(), run, step] {
        if (run == self->runNumber_ && !self->stoppedByCaller_) ((*self).*step)();
    });
}

void FFMoviePlayer::onMainForRunAndWait(std::uint64_t run, void (FFMoviePlayer::*step)()) {
    auto self = shared_from_this();
    fnd::performOnMainThreadAndWait([&self, run, step] {
        if (run == self->runNumber_ && !self->stoppedByCaller_) ((*self).*step)();
    });
}

// MARK: - The decode thread

void FFMoviePlayer::videoThread(std::uint64_t runNumber) {
    Run run;
    run.number = runNumber;
    if (!openMovie(run)) {
        run.video.reset();
        run.audio.reset();
        {
            std::lock_guard lock(threadMutex_);
            ++finishing_;
            endingDueToSeek_ = false;
            stopRequested_ = false;
            threadRunning_ = false;
        }
        threadEnded_.notify_all();
        onMainForRunAndWait(run.number, &FFMoviePlayer::moviePlaybackFailed);
        --finishing_;
        return;
    }
    decodeLoop(run);
    endThread(run);
}

bool FFMoviePlayer::openMovie(Run& run) {
    std::string location = contentURL_.isFileURL() ? contentURL_.path() : contentURL_.absoluteString();
    // Opening gives up when the player is stopped or the address has not answered in time.
    const double deadline = fnd::Clock::now() + kOpenTimeout;
    auto giveUp = [this, deadline] { return stopRequested_.load() || fnd::Clock::now() > deadline; };
    if (!run.packet || !run.demuxer.open(location, giveUp)) return false;

    run.video = std::make_unique<FFTrackVideoSoftware>(run.demuxer.videoStream(), run.demuxer.videoIndex());
    run.video->setPixelFormat(pixelFormat_);
    run.video->setMovieView(movieView_);
    if (!run.video->setup()) return false;

    // Pictures are stored as recorded and turned upright on the way to the screen.
    int rotation = av::streamRotation(run.demuxer.videoStream());
    if (auto* renderer = movieView_->renderer()) renderer->setRotation(rotation);
    fnd::Size size = run.video->videoEncodedSize();
    if (rotation == 90 || rotation == 270) std::swap(size.width, size.height);
    view_->setAspect(size.height > 0 ? float(size.width / size.height) : 0.0f);
    {
        std::lock_guard lock(sizeMutex_);
        naturalSize_ = size;
    }
    fnd::performOnMainThread([self = shared_from_this()] {
        // The movie view was laid out for the aspect assumed until now.
        self->view_->setNeedsLayout();
        fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerNaturalSizeAvailableNotification,
                                                      self.get());
    });
    duration_ = float(run.demuxer.duration());
    fnd::performOnMainThread([self = shared_from_this()] {
        fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerDurationAvailableNotification, self.get());
    });
    // The container view follows the new aspect at its next layout.
    fnd::performOnMainThread([view = view_] {
        view->setNeedsLayout();
        view->layoutIfNeeded();
    });

    if (AVStream* sound = run.demuxer.audioStream()) {
        run.audio = std::make_shared<FFTrackAudioSoftware2>(sound, run.demuxer.audioIndex());
        if (!run.audio->setup()) {
            run.audio.reset();
            run.demuxer.dropAudio();
            FND_LOG_INFO(kMoviePlayerLog, "audio failed setup: playing without sound");
        }
    }
    return true;
}

void FFMoviePlayer::decodeLoop(Run& run) {
    for (;;) {
        // Played out: nothing pending or in the ring, nothing left to decode, reading over.
        if (!run.frameReady && run.video->videoBuffer().count() == 0 && run.video->pictureReady() == 0 &&
            run.readingEnded && !run.video->hasMoreToDecode())
            break;
        if (stopRequested_) break;
        if (run.audio && run.audio->isFinished()) break;
        if (seekRequested_) serveSeek(run);
        soundFollowsClock(run);

        // The clock follows the sound: a picture that falls due while the sound lags waits for it,
        // a lead of the sound brings later pictures forward.
        std::int64_t delay = run.clock.delayUntil(run.nextPts);
        // Only sound that goes out moves: an output that does not play would hold the pictures.
        if (run.frameReady && delay <= 0 && run.clock.isRunning() && run.audio && run.audio->isOutputPlaying())
            run.clock.follow(run.nextPts, run.audio->currentAudioTime());
        if (run.primed && run.frameReady && delay <= 0 && !paused_) {
            if (!run.clock.isRunning()) {
                run.clock.startAt(run.nextPts);
                if (run.audio) run.audio->startAt(double(run.nextPts) / 1e6);
            }
            presentFrame(run);
            continue;
        }
        // The next picture to show, as soon as the ring has one.
        if (!run.frameReady && run.video->peekFrame(run.nextPts)) {
            run.frameReady = true;
            continue;
        }
        if (run.video->decodeFrame()) continue;

        // Underrun: the clock and the sound stop until the queues are full again.
        if (needsRefill(run)) {
            run.clock.stop();
            run.primed = false;
            if (run.audio) run.audio->pause();
        }
        bool queuesFull = run.video->queueIsFull() || (run.audio && run.audio->queueIsFull());
        if (!run.readingEnded && !queuesFull && !stopRequested_) {
            readPacket(run);
            if (run.video->queueCount() > 0 || (run.audio && run.audio->queueCount() > 0)) continue;
        }
        // Sound far ahead of the pictures would stop reading for good.
        if (!run.readingEnded && queuesFull && run.video->queueIsEmpty() && run.audio &&
            run.audio->queueIsFull()) {
            FND_LOG_DEBUG(kMoviePlayerLog, "sound queue full while the picture queue is empty: sound dropped");
            run.audio->clearDataQueue();
        }
        if (!run.primed) {
            run.primed = run.audio ? run.audio->prime() : true;
            onMainForRun(run.number, &FFMoviePlayer::moviePlaythroughOK);
            continue;
        }
        if (paused_) {
            holdWhilePaused(run);
            continue;
        }
        // Pacing: nothing to do until the pending picture falls due.
        delay = run.clock.delayUntil(run.nextPts);
        if (delay <= 0) continue;
        if (stopRequested_) break;
        sleeper_.sleepUntil(fnd::Clock::now() + double(std::min(delay, kMaxSleepMicroseconds)) / 1e6);
    }
}

bool FFMoviePlayer::needsRefill(const Run& run) const {
    if (!run.primed || run.readingEnded || paused_) return false;
    bool noPictures =
        run.video->queueIsEmpty() && run.video->pictureReady() == 0 && run.video->videoBuffer().count() == 0;
    return noPictures || (run.audio && run.audio->queueIsEmpty());
}

void FFMoviePlayer::readPacket(Run& run) {
    switch (run.demuxer.read(run.packet)) {
    case FFDemuxer::Read::Packet:
        if (run.packet->stream_index == run.demuxer.videoIndex())
            run.video->decodePacket(run.packet);
        else if (run.audio)
            run.audio->decodePacket(run.packet);
        av_packet_unref(run.packet);
        break;
    case FFDemuxer::Read::Pending:
        break;
    case FFDemuxer::Read::Ended:
        run.readingEnded = true;
        break;
    }
    run.video->setEndOfStream(run.readingEnded);
}

void FFMoviePlayer::holdWhilePaused(Run& run) {
    soundFollowsClock(run);
    while (paused_ && !stopRequested_)
        sleeper_.sleepUntil(av::ClockSleeper::kForever);
    if (stopRequested_ || !run.clock.isRunning()) return;
    // Time goes on from the pending picture, due at once, and the sound with it.
    run.clock.startAt(run.nextPts);
    soundFollowsClock(run);
}

void FFMoviePlayer::soundFollowsClock(Run& run) {
    if (!run.audio) return;
    // A pause may come and go between two looks at it: the sound is set from the one look.
    bool play = !paused_ && run.clock.isRunning();
    if (play == run.audio->isPlaying()) return;
    if (play)
        run.audio->start();
    else
        run.audio->pause();
}

void FFMoviePlayer::presentFrame(Run& run) {
    if (run.clock.delayUntil(run.nextPts) > 0) return;
    run.frameReady = false;
    std::int64_t shown = 0;
    if (run.video->presentFrame(shown)) {
        // The time said is the picture's on screen: not one the sound still holds back, nor, after
        // a start or a seek, the time before it. The first picture of a run is told at once, not
        // at the next half second.
        updatedTime(shown, !run.startedPlaying);
        run.frameReady = run.video->peekFrame(run.nextPts);
        std::lock_guard lock(observerMutex_);
        if (frameObserver_) frameObserver_(shown, run.audio ? run.audio->currentAudioTime() : -1.0);
    }
    if (!run.startedPlaying) {
        run.startedPlaying = true;
        onMainForRun(run.number, &FFMoviePlayer::movieDidStart);
    }
}

void FFMoviePlayer::updatedTime(std::int64_t microseconds, bool tellNow) {
    currentTime_ = float(double(microseconds) / 1e6);
    double now = fnd::Clock::now();
    if (tellNow || now - lastDelegateTimeNotification_ > 0.5) {
        if (!delegate_.expired())
            fnd::performOnMainThread([self = shared_from_this()] { self->alertDelegateMovieChangedTime(); });
        lastDelegateTimeNotification_ = now;
    }
}

void FFMoviePlayer::serveSeek(Run& run) {
    float target = seekPosition_.load();
    seekRequested_ = false;
    seekPosition_ = 0;
    FND_LOG_DEBUG(kMoviePlayerLog, "seek to %f", double(target));
    std::int64_t microseconds = std::llround(double(std::max(target, 0.0f)) * 1e6);
    // Reading goes back to a key frame at or before the target; the pictures and the sound before
    // the target are decoded and dropped.
    if (!run.demuxer.seek(microseconds)) return;
    run.video->clearDataQueue();
    run.video->skipUntil(microseconds);
    if (run.audio) {
        if (run.audio->codecContext()) avcodec_flush_buffers(run.audio->codecContext());
        run.audio->clearDataQueue();
        run.audio->skipUntil(double(microseconds) / 1e6);
    }
    run.readingEnded = false;
    run.frameReady = false;
    run.nextPts = 0;
    run.clock.stop();
    run.primed = false;
}

void FFMoviePlayer::endThread(Run& run) {
    // A pause in force holds the end until it is lifted.
    while (paused_ && !stopRequested_)
        sleeper_.sleepUntil(av::ClockSleeper::kForever);
    if (run.video) {
        run.video->finish();
        run.video.reset();
    }
    if (run.audio) {
        run.audio->finish();
        run.audio.reset();
    }
    run.demuxer.close();
    if (auto* renderer = movieView_->renderer()) renderer->removeTexture();
    initialPlaybackTime_ = 0;
    FND_LOG_DEBUG(kMoviePlayerLog, "decode thread finished");
    bool seeking;
    {
        std::lock_guard lock(threadMutex_);
        seeking = endingDueToSeek_;
        endingDueToSeek_ = false;
        stopRequested_ = false;
        if (!seeking) ++finishing_;
        threadRunning_ = false;
    }
    threadEnded_.notify_all();
    // stop() waits for threadRunning on the main thread, so only now may we wait for the main thread.
    if (seeking) return;
    onMainForRunAndWait(run.number, &FFMoviePlayer::movieDidStop);
    --finishing_;
}
