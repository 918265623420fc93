#pragma once
// Plays one movie, a local file or a network address, through FFmpeg. Driven like the platform's
// movie player: prepare, play, pause, stop, seek by setting the current time; it reports through
// five notifications (object: the player) and its delegate, always on the main thread.
//
// One decode thread per playback runs the movie's units, each touched by that thread alone apart
// from its one stated boundary: the demuxer (FFDemuxer), the tracks that decode into their queues
// (FFTrackVideoSoftware's ring of pictures, which the movie view shows; FFTrackAudioSoftware2's
// frames, which the audio output's render thread takes), and the clock the pictures are paced on
// (FFPlaybackClock), which follows the sound. The main thread talks to the decode thread through
// request flags only (stop, seek, pause) and a wake-up of its sleep.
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

// The platform's playback state values.
enum class FFMoviePlaybackState : unsigned { Stopped = 0, Playing = 1, Paused = 2 };
// The platform's load state bits: playable, and playable with the queues filled.
enum class FFMovieLoadState : unsigned { Unknown = 0, Playable = 1, PlaythroughOK = 3 };

inline constexpr const char* FFMoviePlayerLoadStateDidChangeNotification =
    "FFMoviePlayerLoadStateDidChangeNotification";
inline constexpr const char* FFMoviePlayerPlaybackStateDidChangeNotification =
    "FFMoviePlayerPlaybackStateDidChangeNotification";
inline constexpr const char* FFMoviePlayerPlaybackDidFinishNotification =
    "FFMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* FFMoviePlayerDurationAvailableNotification =
    "FFMoviePlayerDurationAvailableNotification";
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
    // How long (on fnd::Clock) opening an address may take before the movie fails.
    static constexpr double kOpenTimeout = 15.0;
    ~FFMoviePlayer();
    FFMoviePlayer(const FFMoviePlayer&) = delete;
    FFMoviePlayer& operator=(const FFMoviePlayer&) = delete;

    // Starts the decode thread unless one runs; waits only for a thread that is already ending.
    void prepareToPlay();
    void play();
    void pause();
    // Ends the decode thread and waits for it.
    void stop();
    // Plays on from the picture on screen at `seconds` (the last one stamped at or before it),
    // backwards or forwards; past the end, the last picture shows and the movie ends.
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
    FFMoviePlaybackState playbackState() const { return playbackState_; }
    FFMovieLoadState loadState() const { return loadState_; }
    int quality() const { return quality_; }
    float initialPlaybackTime() const { return initialPlaybackTime_.load(); }
    void setInitialPlaybackTime(float seconds) { initialPlaybackTime_.store(seconds); }
    int scalingMode() const { return scalingMode_; }
    void setScalingMode(int mode);
    float duration() const { return duration_.load(); }
    // The picture's size as shown: the coded size, turned by the stream's rotation.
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
    struct Run; // what one decode thread plays with; the decode thread's alone

    FFMoviePlayer(const fnd::URL& contentURL, int quality);
    void setup();

    // Main-thread steps.
    void setPlaybackState(FFMoviePlaybackState state);
    void setLoadState(FFMovieLoadState state);
    void postFinished(int reason);
    // Asks the running thread to end; when `forSeek`, it ends without reporting a stop. False when
    // no thread runs or it has already decided to end on its own.
    bool requestEnd(bool forSeek);
    void waitForThreadEnd();
    // A step of the decode thread `run` for the main thread; dropped there when a later thread has
    // started since, or the caller stopped this one.
    void onMainForRun(std::uint64_t run, void (FFMoviePlayer::*step)());
    void onMainForRunAndWait(std::uint64_t run, void (FFMoviePlayer::*step)());
    void movieDidStart();
    void movieDidStop();
    void moviePlaythroughOK();
    void moviePlaybackFailed();
    void alertDelegateMovieChangedTime();

    // The decode thread.
    void videoThread(std::uint64_t runNumber);
    bool openMovie(Run& run);
    void decodeLoop(Run& run);
    void serveSeek(Run& run);
    void readPacket(Run& run);
    bool needsRefill(const Run& run) const;
    void holdWhilePaused(Run& run);
    // The sound plays while the clock runs and no pause is in force.
    void soundFollowsClock(Run& run);
    void presentFrame(Run& run);
    // The time of the picture just shown; the delegate hears of it at most twice a second, unless
    // `tellNow`.
    void updatedTime(std::int64_t microseconds, bool tellNow);
    void endThread(Run& run);

    std::shared_ptr<FFMoviePlayerView> view_;
    std::shared_ptr<GLMovieView> movieView_;
    fnd::URL contentURL_;
    std::atomic<float> currentTime_ = 0;
    std::atomic<float> initialPlaybackTime_ = 0;
    std::weak_ptr<FFMoviePlayerDelegate> delegate_;
    int scalingMode_ = 1;
    int quality_ = 0;
    FFMoviePlaybackState playbackState_ = FFMoviePlaybackState::Stopped;
    FFMovieLoadState loadState_ = FFMovieLoadState::Unknown;
    bool playbackFailed_ = false;
    mutable std::mutex sizeMutex_;
    fnd::Size naturalSize_;
    double lastDelegateTimeNotification_ = 0; // decode thread
    int pixelFormat_ = 0;
    std::atomic<float> duration_ = 0;

    // Requests from the main thread to the decode thread.
    std::atomic<bool> stopRequested_ = false;
    std::atomic<bool> seekRequested_ = false;
    std::atomic<float> seekPosition_ = 0;
    // The pause in force: set by pause(), lifted by play(), stop() and seek(); the decode thread
    // holds the sound at once and waits at its pause test while it is set.
    std::atomic<bool> paused_ = false;
    av::ClockSleeper sleeper_;

    // The hand-over between a thread that ends and the main thread, decided under threadMutex_:
    // the thread ends for a seek (silently) exactly when endingDueToSeek_ was set before it
    // cleared threadRunning_.
    std::mutex threadMutex_;
    std::condition_variable threadEnded_;
    std::atomic<bool> threadRunning_ = false;
    bool endingDueToSeek_ = false;
    std::atomic<int> finishing_ = 0; // ended threads still handing their end to the main thread
    std::uint64_t runNumber_ = 0;    // main thread: the latest thread started
    bool stoppedByCaller_ = false;   // main thread: stop() ended the latest thread

    std::mutex observerMutex_;
    FrameObserver frameObserver_;
};
