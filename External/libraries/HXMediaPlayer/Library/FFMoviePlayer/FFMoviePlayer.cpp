#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackAudioSoftware2.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideoSoftware.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// A single pacing sleep stays below two seconds, so requests are seen promptly.
constexpr std::int64_t kMaxSleepMicroseconds = 1'999'999;

} // namespace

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
        renderer->setPixelFormat(pixelFormat_ == AV_PIX_FMT_RGB565LE ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE);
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
    return (!threadRunning_.load() && !finishing_.load()) || sleeper_.isAsleep();
}

double FFMoviePlayer::decodeThreadWakeTime() const {
    return threadRunning_.load() && sleeper_.isAsleep() ? sleeper_.deadline() : av::ClockSleeper::kForever;
}

void FFMoviePlayer::setFrameObserverForTesting(FrameObserver observer) {
    std::lock_guard lock(observerMutex_);
    frameObserver_ = std::move(observer);
}

std::int64_t FFMoviePlayer::nowMicroseconds() const {
    return std::int64_t(std::llround(fnd::Clock::now() * 1'000'000.0));
}

// MARK: - Calls from the main thread

void FFMoviePlayer::waitForThreadEnd() {
    std::unique_lock lock(threadMutex_);
    threadEnded_.wait(lock, [this] { return !threadRunning_.load(); });
}

void FFMoviePlayer::prepareToPlay() {
    // Only a thread that is already on its way out is waited for; a playing or paused one is
    // left alone, so the main thread never blocks on a running movie.
    if (threadRunning_ && (stopRequested_ || endingDueToSeek_)) waitForThreadEnd();
    if (createdVideoThread_) return;
    std::printf("FFMoviePlayer: !threadRunning (prepareToPlay)\n");
    if (initialPlaybackTime_ > 0) {
        seekPosition_ = initialPlaybackTime_.load();
        seekRequested_ = true;
    }
    playbackFailed_ = false;
    createdVideoThread_ = true;
    threadRunning_ = true; // from now on, so that stop() and a second prepare see the thread
    setLoadState(1);
    std::thread([self = shared_from_this()] { self->videoThread(); }).detach();
}

void FFMoviePlayer::play() {
    if (threadRunning_) {
        std::printf("FFMoviePlayer: play\n");
        if (pauseRequested_ || paused_) {
            std::printf("threadRunning & pauseRequested\n");
            pauseRequested_ = false;
            if (audioTrack_) audioTrack_->start();
            paused_ = false;
            sleeper_.wake();
            setPlaybackState(1);
        }
        return;
    }
    if (!createdVideoThread_) {
        std::printf("FFMoviePlayer: !threadRunning (play)\n");
        if (initialPlaybackTime_ > 0) {
            seekPosition_ = initialPlaybackTime_.load();
            seekRequested_ = true;
        }
        prepareToPlay();
    }
}

void FFMoviePlayer::pause() {
    if (!threadRunning_ || paused_) return;
    std::printf("FFMoviePlayer: pause\n");
    pauseRequested_ = true;
    if (audioTrack_) audioTrack_->pause();
    paused_ = true;
    sleeper_.wake(); // a pacing sleep ends now, so the pause holds from the picture on screen
    setPlaybackState(2);
}

void FFMoviePlayer::stop() {
    if (!threadRunning_) return;
    std::printf("FFMoviePlayer: stop\n");
    pauseRequested_ = false;
    stopRequested_ = true;
    sleeper_.wake();
    if (endingDueToSeek_) return;
    if (paused_) {
        paused_ = false;
        sleeper_.wake();
    }
    waitForThreadEnd();
    setPlaybackState(0);
}

void FFMoviePlayer::seek(float seconds) {
    std::printf("****** Seeking to time %f\n", double(seconds));
    if (paused_) {
        paused_ = false;
        sleeper_.wake();
    }
    endingDueToSeek_ = true;
    stop();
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

void FFMoviePlayer::setPlaybackState(unsigned state) {
    if (state == playbackState_) return;
    playbackState_ = state;
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerPlaybackStateDidChangeNotification, this);
    if (state == 0) postFinished(playbackFailed_ ? 1 : 0);
}

void FFMoviePlayer::setLoadState(unsigned state) {
    loadState_ = state;
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerLoadStateDidChangeNotification, this);
}

void FFMoviePlayer::postFinished(int reason) {
    fnd::Dictionary info;
    info[MPMoviePlayerPlaybackDidFinishReasonUserInfoKey] = fnd::Value(std::int64_t(reason));
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerPlaybackDidFinishNotification, this, info);
}

void FFMoviePlayer::movieDidStart() {
    setPlaybackState(1);
    view_->setHidden(false);
}

void FFMoviePlayer::movieDidStop() {
    if (endingDueToSeek_) return;
    setPlaybackState(0);
    view_->setHidden(true);
}

void FFMoviePlayer::moviePlaythroughOK() {
    setLoadState(3);
}

void FFMoviePlayer::movieSizeAvailable() {
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerNaturalSizeAvailableNotification, this);
}

void FFMoviePlayer::movieDurationAvailable() {
    fnd::NotificationCenter::defaultCenter().post(FFMoviePlayerDurationAvailableNotification, this);
}

void FFMoviePlayer::moviePlaybackFailed() {
    playbackFailed_ = true;
    view_->setHidden(true);
    postFinished(1);
}

void FFMoviePlayer::alertDelegateMovieChangedTime() {
    if (auto d = delegate()) d->ffMovieChangedTime(currentTime_.load());
}

void FFMoviePlayer::onMain(void (FFMoviePlayer::*step)()) {
    fnd::performOnMainThread([self = shared_from_this(), step] { ((*self).*step)(); });
}

void FFMoviePlayer::onMainAndWait(void (FFMoviePlayer::*step)()) {
    auto self = shared_from_this();
    fnd::performOnMainThreadAndWait([&self, step] { ((*self).*step)(); });
}

// MARK: - The decode thread

void FFMoviePlayer::videoThread() {
    std::printf("FFMoviePlayer: creating thread\n");
    decodeDone_ = 0;
    static std::once_flag networkOnce;
    std::call_once(networkOnce, [] { avformat_network_init(); });

    AVFormatContext* format = nullptr;
    if (!openMovie(format)) {
        if (format) avformat_close_input(&format);
        {
            std::lock_guard lock(threadMutex_);
            finishing_ = true;
            createdVideoThread_ = false;
            threadRunning_ = false;
        }
        threadEnded_.notify_all();
        stopRequested_ = false;
        onMainAndWait(&FFMoviePlayer::moviePlaybackFailed);
        finishing_ = false;
        return;
    }
    decodeLoop(format);
    endThread(format);
}

bool FFMoviePlayer::openMovie(AVFormatContext*& format) {
    std::string location = contentURL_.isFileURL() ? contentURL_.path() : contentURL_.absoluteString();
    if (avformat_open_input(&format, location.c_str(), nullptr, nullptr) < 0) {
        std::printf("ffmovieplayer: failed to open input file: [%s]\n", location.c_str());
        format = nullptr;
        return false;
    }
    int result = avformat_find_stream_info(format, nullptr);
    if (result < 0) {
        std::fprintf(stderr, "Error: Could not find stream info: %d\n", result);
        return false;
    }

    // The last stream of each kind plays; the others of these kinds are read and dropped here,
    // streams of every other kind are dropped by the demuxer.
    videoIndex_ = audioIndex_ = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        stream->discard = AVDISCARD_ALL;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audioIndex_ = int(i);
            stream->discard = AVDISCARD_NONE;
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                   !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoIndex_ = int(i);
            stream->discard = AVDISCARD_NONE;
        }
    }
    // The player shows pictures: a movie without a stream of video cannot play.
    if (videoIndex_ < 0) {
        std::fprintf(stderr, "FFMoviePlayer: no video stream\n");
        return false;
    }
    format->streams[videoIndex_]->discard = AVDISCARD_DEFAULT;
    if (audioIndex_ >= 0) format->streams[audioIndex_]->discard = AVDISCARD_DEFAULT;
    av_dump_format(format, 0, location.c_str(), 0);

    videoTrack_ = std::make_unique<FFTrackVideoSoftware>(format->streams[videoIndex_], videoIndex_);
    videoTrack_->setPixelFormat(pixelFormat_);
    videoTrack_->setMovieView(movieView_);
    if (!videoTrack_->setup()) {
        videoTrack_.reset();
        return false;
    }
    view_->setAspect(videoTrack_->videoAspect());
    {
        std::lock_guard lock(sizeMutex_);
        naturalSize_ = videoTrack_->videoEncodedSize();
    }
    onMain(&FFMoviePlayer::movieSizeAvailable);
    duration_ = format->duration > 0 ? float(double(format->duration) / AV_TIME_BASE) : 0.0f;
    onMain(&FFMoviePlayer::movieDurationAvailable);
    // The container view follows the new aspect at its next layout.
    fnd::performOnMainThread([view = view_] {
        view->setNeedsLayout();
        view->layoutIfNeeded();
    });

    if (audioIndex_ >= 0) {
        std::printf("FFMoviePlayer: audio decoding software (2)\n");
        audioTrack_ = std::make_shared<FFTrackAudioSoftware2>(format->streams[audioIndex_], audioIndex_);
        if (!audioTrack_->setup()) {
            audioTrack_.reset();
            format->streams[audioIndex_]->discard = AVDISCARD_ALL;
            audioIndex_ = -1;
            std::fprintf(stderr, "FFMoviePlayer: audio failed setup\n");
        }
    }
    decodeDone_ = 0;
    startTime_ = 0;
    primed_ = false;
    lastAudioDts_ = 0;
    return true;
}

void FFMoviePlayer::decodeLoop(AVFormatContext* format) {
    AVPacket* packet = av_packet_alloc();
    for (;;) {
        // 1. The end: nothing pending, nothing to decode, reading over.
        if (!frameReady_ && videoTrack_->pictureReady() == 0 && decodeDone_ && !videoTrack_->hasMoreToDecode())
            break;
        // 3. Requests and the sound's own end.
        if (stopRequested_) break;
        if (audioTrack_ && audioTrack_->isFinished()) break;
        // 4.
        if (seekRequested_) serveSeek(format);

        // 5, 6. The clock follows the sound: a picture that falls due while the sound lags waits
        // for it, a lead of the sound brings later pictures forward.
        std::int64_t delay = startTime_ + nextPts_ - nowMicroseconds();
        if (frameReady_ && delay <= 0 && startTime_ > 0) {
            if (audioTrack_)
                startTime_ += std::int64_t((double(nextPts_) / 1e6 - audioTrack_->currentAudioTime()) * 1e6);
            updatedTime(double(nextPts_));
        }
        // 7. Drawing.
        if (primed_ && frameReady_ && delay <= 0 && !pauseRequested_) {
            if (startTime_ == 0) {
                startTime_ = nowMicroseconds() - nextPts_;
                if (audioTrack_) audioTrack_->startAt(double(nextPts_) / 1e6);
            }
            presentFrame();
            continue;
        }
        // 8. The next picture to show, as soon as the ring has one.
        if (!frameReady_ && videoTrack_->peekFrame(nextPts_)) {
            frameReady_ = true;
            continue;
        }
        // 9.
        if (videoTrack_->decodeFrame()) continue;

        // 10. Underrun: stop the clock and the sound, fill up again.
        if (primed_) {
            if (videoTrack_->queueIsEmpty() && !decodeDone_ && !pauseRequested_ && videoTrack_->pictureReady() == 0 &&
                videoTrack_->videoBuffer().count() == 0) {
                startTime_ = 0;
                primed_ = false;
                if (audioTrack_) audioTrack_->pause();
            }
            if (primed_ && audioTrack_ && audioTrack_->queueIsEmpty() && !decodeDone_ && !pauseRequested_) {
                startTime_ = 0;
                primed_ = false;
                audioTrack_->pause();
            }
        }

        bool readMore = !decodeDone_ && !videoTrack_->queueIsFull() && !(audioTrack_ && audioTrack_->queueIsFull());
        if (readMore && !stopRequested_) {
            // 12. Reading: one packet of a chosen stream.
            for (;;) {
                int result;
                {
                    std::lock_guard lock(decodeDoneLock_);
                    result = av_read_frame(format, packet);
                    decodeDone_ = result;
                }
                if (result != 0) {
                    // A network stream that has nothing yet is not at its end: try again later.
                    if (result == AVERROR(EAGAIN) && format->pb && format->pb->error == AVERROR(EAGAIN)) {
                        decodeDone_ = 0;
                        format->pb->eof_reached = 0;
                        format->pb->error = 0;
                    }
                    break;
                }
                if (format->pb && format->pb->eof_reached && format->pb->error == AVERROR(EAGAIN)) {
                    format->pb->eof_reached = 0;
                    format->pb->error = 0;
                }
                if (packet->stream_index == videoIndex_) {
                    videoTrack_->decodePacket(packet);
                    break;
                }
                if (audioTrack_ && packet->stream_index == audioIndex_) {
                    if (packet->dts == AV_NOPTS_VALUE || packet->dts < 0) packet->dts = 0;
                    packet->dts = std::max(packet->dts, lastAudioDts_);
                    lastAudioDts_ = packet->dts;
                    audioTrack_->decodePacket(packet);
                    break;
                }
                av_packet_unref(packet);
                if (stopRequested_) break;
            }
            videoTrack_->setEndOfStream(decodeDone_ != 0);
            if (videoTrack_->queueCount() > 0 || (audioTrack_ && audioTrack_->queueCount() > 0)) continue;
        }
        if (!decodeDone_) {
            // 13. Sound far ahead of the pictures would stop reading for good.
            if (!readMore && videoTrack_->queueIsEmpty() && audioTrack_ && audioTrack_->queueIsFull()) {
                std::printf("Audio packet queue is full while video packet queue is empty, flushing audio queue\n");
                audioTrack_->clearDataQueue();
            }
        }
        // 14. Priming.
        if (!primed_) {
            primed_ = audioTrack_ ? audioTrack_->prime() : true;
            onMain(&FFMoviePlayer::moviePlaythroughOK);
            continue;
        }
        // 15. Pause.
        if (pauseRequested_) {
            while (paused_ && !stopRequested_)
                sleeper_.sleepUntil(av::ClockSleeper::kForever);
            startTime_ = nowMicroseconds() - nextPts_;
            continue;
        }
        // 16. Pacing: nothing to do until the pending picture falls due.
        delay = startTime_ + nextPts_ - nowMicroseconds();
        if (delay <= 0) continue;
        if (stopRequested_) break;
        sleeper_.sleepUntil(fnd::Clock::now() + double(std::min(delay, kMaxSleepMicroseconds)) / 1e6);
    }
    av_packet_free(&packet);
}

bool FFMoviePlayer::presentFrame() {
    std::int64_t delay = startTime_ + nextPts_ - nowMicroseconds();
    if (delay > 0) return false;
    frameReady_ = false;
    std::int64_t shown = 0;
    if (videoTrack_->presentFrame(shown)) {
        frameReady_ = videoTrack_->peekFrame(nextPts_);
        std::lock_guard lock(observerMutex_);
        if (frameObserver_) frameObserver_(shown, audioTrack_ ? audioTrack_->currentAudioTime() : -1.0);
    }
    if (!moviePlaying_) {
        moviePlaying_ = true;
        onMain(&FFMoviePlayer::movieDidStart);
    }
    return true;
}

void FFMoviePlayer::updatedTime(double microseconds) {
    currentTime_ = float(microseconds / 1e6);
    double now = fnd::Clock::now();
    if (now - lastDelegateTimeNotification_ > 0.5) {
        if (!delegate_.expired()) onMain(&FFMoviePlayer::alertDelegateMovieChangedTime);
        lastDelegateTimeNotification_ = now;
    }
}

void FFMoviePlayer::serveSeek(AVFormatContext* format) {
    float target = seekPosition_.load();
    std::printf("+++++ Seek Requested %f\n", double(target));
    std::int64_t timestamp = std::int64_t(target * 1000000.0f);
    int flags = double(target) < double(startTime_) / 1e6 ? AVSEEK_FLAG_BACKWARD : 0;
    if (av_seek_frame(format, -1, timestamp, flags) >= 0) {
        if (videoTrack_ && videoTrack_->codecContext()) avcodec_flush_buffers(videoTrack_->codecContext());
        if (audioTrack_ && audioTrack_->codecContext()) avcodec_flush_buffers(audioTrack_->codecContext());
        decodeDone_ = 0;
        frameReady_ = false;
        videoTrack_->setPictureReady(0);
        startTime_ = 0;
        videoTrack_->clearDataQueue();
        if (audioTrack_) audioTrack_->clearDataQueue();
        nextPts_ = 0;
        primed_ = false;
    } else {
        std::fprintf(stderr, "Error while seeking to position %f\n", double(target));
        std::printf("************ error\n");
    }
    seekRequested_ = false;
    seekPosition_ = 0;
}

void FFMoviePlayer::endThread(AVFormatContext*& format) {
    // A pause in force holds the end until it is lifted.
    while (paused_ && !stopRequested_)
        sleeper_.sleepUntil(av::ClockSleeper::kForever);
    if (videoTrack_) {
        videoTrack_->finish();
        videoTrack_.reset();
    }
    videoIndex_ = -1;
    if (audioTrack_) {
        audioTrack_->finish();
        audioTrack_.reset();
    }
    audioIndex_ = -1;
    avformat_close_input(&format);
    frameReady_ = false;
    decodeDone_ = 0;
    stopRequested_ = false;
    pauseRequested_ = false;
    initialPlaybackTime_ = 0;
    nextPts_ = 0;
    startTime_ = 0;
    if (auto* renderer = movieView_->renderer()) renderer->removeTexture();
    std::printf("ffmovieplayer: finished thread\n");
    bool seeking = endingDueToSeek_.load();
    {
        std::lock_guard lock(threadMutex_);
        createdVideoThread_ = false;
        moviePlaying_ = false;
        // Cleared before the next thread can start, so a later seek's mark is never lost.
        if (seeking) endingDueToSeek_ = false;
        finishing_ = !seeking;
        threadRunning_ = false;
    }
    threadEnded_.notify_all();
    // stop() waits for threadRunning on the main thread, so only now may we wait for the main thread.
    if (!seeking) onMainAndWait(&FFMoviePlayer::movieDidStop);
    finishing_ = false;
}
