#pragma once
// Plays one movie, a local file or a network address, through FFmpeg. One decode thread per
// playback reads the container, feeds a video track and an audio track, paces the pictures
// against the audio clock and draws them through the GL view. Driven like the platform's movie
// player: prepare, play, pause, stop, seek by setting the current time; it reports through five
// notifications (object: the player) and its delegate, always on the main thread.
//
// Every call is made on the main thread. A seek ends the running decode thread and starts a new
// one at the target. Time comes from fnd::Clock, so tests can drive playback on the manual clock
// (see isDecodeThreadIdle()).

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerView.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieView.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Media/ClockSleeper.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class FFTrackAudioSoftware2;
class FFTrackVideoSoftware;
struct AVFormatContext;

inline constexpr const char* FFMoviePlayerLoadStateDidChangeNotification =
    "FFMoviePlayerLoadStateDidChangeNotification";
inline constexpr const char* FFMoviePlayerPlaybackStateDidChangeNotification =
    "FFMoviePlayerPlaybackStateDidChangeNotification";
inline constexpr const char* FFMoviePlayerPlaybackDidFinishNotification = "FFMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* FFMoviePlayerDurationAvailableNotification = "FFMoviePlayerDurationAvailableNotification";
inline constexpr const char* FFMoviePlayerNaturalSizeAvailableNotification =
    "FFMoviePlayerNaturalSizeAvailableNotification";
// The finish reason in the finish notification's user information: 0 ended, 1 failed.
inline constexpr const char* MPMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

class FFMoviePlayerDelegate {
public:
    virtual ~FFMoviePlayerDelegate() = default;
    // The position, at most about twice a second while the movie plays.
    virtual void ffMovieChangedTime(double seconds) = 0;
};

class FFMoviePlayer : public std::enable_shared_from_this<FFMoviePlayer> {
public:
    // quality 0: 16-bit pictures; any other value: 32-bit pictures.
    static std::shared_ptr<FFMoviePlayer> create(const fnd::URL& contentURL, int quality = 0);
    ~FFMoviePlayer();
    FFMoviePlayer(const FFMoviePlayer&) = delete;
    FFMoviePlayer& operator=(const FFMoviePlayer&) = delete;

    // Starts the decode thread unless one runs; waits only for a thread that is already ending.
    void prepareToPlay();
    void play();
    void pause();
    // Ends the decode thread and waits for it.
    void stop();
    void seek(float seconds);

    double currentPlaybackTime() const { return currentTime_.load(); }
    void setCurrentPlaybackTime(double seconds) { seek(float(seconds)); }
    float currentPlaybackRate() const { return 1.0f; }
    void setCurrentPlaybackRate(float) {}
    void beginSeekingForward() {}
    void beginSeekingBackward() {}
    void endSeeking() {}
    bool isPreparedToPlay() const { return true; }

    const std::shared_ptr<FFMoviePlayerView>& view() const { return view_; }
    const std::shared_ptr<GLMovieView>& movieView() const { return movieView_; }
    const fnd::URL& contentURL() const { return contentURL_; }
    std::shared_ptr<FFMoviePlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<FFMoviePlayerDelegate>& delegate) { delegate_ = delegate; }
    unsigned playbackState() const { return playbackState_; }
    unsigned loadState() const { return loadState_; }
    int quality() const { return quality_; }
    float initialPlaybackTime() const { return initialPlaybackTime_.load(); }
    void setInitialPlaybackTime(float seconds) { initialPlaybackTime_.store(seconds); }
    int scalingMode() const { return scalingMode_; }
    void setScalingMode(int mode);
    float duration() const { return duration_.load(); }
    fnd::Size naturalSize() const;
    int pixelFormat() const { return pixelFormat_; }

    // For tests driving the manual clock: no decode thread runs, or it waits for time to move (or
    // for the pause to end) and will not act before the clock moves.
    bool isDecodeThreadIdle() const;
    // When the idle decode thread wakes by itself (ClockSleeper::kForever: not before a call).
    double decodeThreadWakeTime() const;
    // Called on the decode thread after each drawn picture with its time stamp (microseconds) and
    // the sound's clock then (seconds; -1 without sound).
    using FrameObserver = std::function<void(std::int64_t pts, double audioTime)>;
    void setFrameObserverForTesting(FrameObserver observer);
    bool isThreadRunning() const { return threadRunning_.load(); }

private:
    FFMoviePlayer(const fnd::URL& contentURL, int quality);
    void setup();

    // Main-thread steps.
    void setPlaybackState(unsigned state);
    void setLoadState(unsigned state);
    void movieDidStart();
    void movieDidStop();
    void moviePlaythroughOK();
    void movieSizeAvailable();
    void movieDurationAvailable();
    void moviePlaybackFailed();
    void alertDelegateMovieChangedTime();
    void postFinished(int reason);
    void onMain(void (FFMoviePlayer::*step)());
    void onMainAndWait(void (FFMoviePlayer::*step)());
    void waitForThreadEnd();

    // The decode thread.
    void videoThread();
    bool openMovie(AVFormatContext*& format);
    void decodeLoop(AVFormatContext* format);
    void serveSeek(AVFormatContext* format);
    bool presentFrame();
    void updatedTime(double microseconds);
    void endThread(AVFormatContext*& format);
    std::int64_t nowMicroseconds() const;

    std::shared_ptr<FFMoviePlayerView> view_;
    std::shared_ptr<GLMovieView> movieView_;
    fnd::URL contentURL_;
    std::atomic<float> currentTime_ = 0;
    std::atomic<float> initialPlaybackTime_ = 0;
    std::weak_ptr<FFMoviePlayerDelegate> delegate_;
    int scalingMode_ = 1;
    int quality_ = 0;
    unsigned playbackState_ = 0;
    unsigned loadState_ = 0;
    bool playbackFailed_ = false;
    mutable std::mutex sizeMutex_;
    fnd::Size naturalSize_;
    double lastDelegateTimeNotification_ = 0;
    std::atomic<bool> createdVideoThread_ = false;
    std::atomic<bool> threadRunning_ = false;
    std::atomic<bool> moviePlaying_ = false;
    std::atomic<bool> endingDueToSeek_ = false;
    std::atomic<bool> finishing_ = false; // the ended thread still hands its end to the main thread
    int pixelFormat_ = 0;
    bool frameReady_ = false;
    std::int64_t nextPts_ = 0;
    int decodeDone_ = 0;
    std::mutex decodeDoneLock_;
    std::atomic<bool> stopRequested_ = false, seekRequested_ = false, pauseRequested_ = false;
    std::atomic<float> seekPosition_ = 0;
    // The pause in force: set by pause(), lifted by play(), stop() and seek(); the decode thread
    // waits at its pause test while it is set.
    std::atomic<bool> paused_ = false;
    std::int64_t startTime_ = 0;
    int videoIndex_ = -1, audioIndex_ = -1;
    std::shared_ptr<FFTrackAudioSoftware2> audioTrack_;
    std::unique_ptr<FFTrackVideoSoftware> videoTrack_;
    std::atomic<float> duration_ = 0;
    bool primed_ = false;
    std::int64_t lastAudioDts_ = 0;

    av::ClockSleeper sleeper_;
    std::mutex observerMutex_;
    FrameObserver frameObserver_;
    std::mutex threadMutex_;
    std::condition_variable threadEnded_;
};
