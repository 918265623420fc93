#pragma once
// The platform's movie player controller: plays one movie (a file or an http(s) address) and
// reports through eight notifications whose object is the controller. The decoding itself is
// done by an engine the application installs once at start (setEngineFactory), so the platform
// layer never depends on the player library that provides it. Without an engine, preparing
// fails at once with the error finish reason.
//
// Rates of 3 and -3 scan: the engine keeps playing while the controller seeks it on the clock
// (four key-frame seeks a second, each one 0.75 s of movie on), reporting the seeking states 4
// and 5; a rate of 1 plays on from where the scan reached. AirPlay is never active here.
//
// Main thread only.

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace av {

inline constexpr const char* MovieDurationAvailableNotification = "MPMovieDurationAvailableNotification";
inline constexpr const char* MovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
inline constexpr const char* MovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";
inline constexpr const char* MoviePlayerIsAirPlayVideoActiveDidChangeNotification =
    "MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification";
inline constexpr const char* MoviePlayerLoadStateDidChangeNotification =
    "MPMoviePlayerLoadStateDidChangeNotification";
inline constexpr const char* MoviePlayerNowPlayingMovieDidChangeNotification =
    "MPMoviePlayerNowPlayingMovieDidChangeNotification";
inline constexpr const char* MoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* MoviePlayerPlaybackStateDidChangeNotification =
    "MPMoviePlayerPlaybackStateDidChangeNotification";
// The finish notification's reason (an integer): 0 ended, 1 error, 2 user exited.
inline constexpr const char* MoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

enum MoviePlaybackState : int {
    MoviePlaybackStateStopped = 0,
    MoviePlaybackStatePlaying = 1,
    MoviePlaybackStatePaused = 2,
    MoviePlaybackStateInterrupted = 3,
    MoviePlaybackStateSeekingForward = 4,
    MoviePlaybackStateSeekingBackward = 5,
};
enum MovieLoadState : int {
    MovieLoadStateUnknown = 0,
    MovieLoadStatePlayable = 1,
    MovieLoadStatePlaythroughOK = 2,
    MovieLoadStateStalled = 4,
};
enum MovieFinishReason : int { MovieFinishReasonPlaybackEnded = 0, MovieFinishReasonPlaybackError = 1 };
enum class MovieControlStyle { None = 0, Embedded = 1, Fullscreen = 2, Default = 1 };
enum class MovieSourceType { Unknown = 0, File = 1, Streaming = 2 };

// One movie as an engine plays it. Every call and every report is on the main thread.
class MoviePlayerEngine {
public:
    struct Reports {
        std::function<void()> loadStateChanged;
        std::function<void()> playbackStateChanged;
        std::function<void()> durationAvailable;
        std::function<void()> naturalSizeAvailable;
        std::function<void(int reason)> finished;
    };

    virtual ~MoviePlayerEngine() = default;
    virtual void setInitialPlaybackTime(double seconds) = 0;
    virtual void prepareToPlay() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(double seconds) = 0;
    virtual double currentPlaybackTime() const = 0;
    virtual double duration() const = 0;
    virtual gfx::Size naturalSize() const = 0;
    virtual int loadState() const = 0;     // MovieLoadState bits
    virtual int playbackState() const = 0; // 0 stopped, 1 playing, 2 paused
    virtual void setScalingMode(int mode) = 0;
    virtual std::shared_ptr<ui::View> view() const = 0;
};

using MoviePlayerEngineFactory =
    std::function<std::shared_ptr<MoviePlayerEngine>(const fnd::URL& url, MoviePlayerEngine::Reports reports)>;

class MoviePlayerController : public fnd::Object {
    FND_OBJECT()
public:
    static std::shared_ptr<MoviePlayerController> create(std::optional<fnd::URL> contentURL);
    explicit MoviePlayerController(std::optional<fnd::URL> contentURL);
    ~MoviePlayerController() override;

    // The engine every controller made from now on plays through (none: preparing fails).
    static void setEngineFactory(MoviePlayerEngineFactory factory);
    static bool hasEngine();

    const std::optional<fnd::URL>& contentURL() const { return contentURL_; }
    // A new address replaces the movie; none releases it (the engine stops and goes).
    void setContentURL(std::optional<fnd::URL> url);
    bool shouldAutoplay() const { return shouldAutoplay_; }
    void setShouldAutoplay(bool on) { shouldAutoplay_ = on; }
    MovieControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }
    MovieSourceType movieSourceType() const { return sourceType_; }
    void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }
    double initialPlaybackTime() const { return initialPlaybackTime_; }
    void setInitialPlaybackTime(double seconds) { initialPlaybackTime_ = seconds; }

    void prepareToPlay();
    void play();
    void pause();
    void stop();

    // The view the movie shows in (black, resizing with its superview).
    const std::shared_ptr<ui::View>& view() const { return view_; }
    double duration() const;
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds); // seeks
    float currentPlaybackRate() const { return rate_; }
    void setCurrentPlaybackRate(float rate);
    int scalingMode() const { return scalingMode_; }
    void setScalingMode(int mode);
    gfx::Size naturalSize() const;
    int loadState() const;
    int playbackState() const;
    bool isAirPlayVideoActive() const { return false; }
    bool isPreparedToPlay() const { return engine_ != nullptr; }

    static constexpr double kScanInterval = 0.25;

private:
    void post(const char* name, fnd::Dictionary info = {});
    void finished(int reason);
    void startScan();
    void endScan();
    void scanTick();
    void releaseEngine();

    std::optional<fnd::URL> contentURL_;
    bool shouldAutoplay_ = true;
    MovieControlStyle controlStyle_ = MovieControlStyle::Default;
    MovieSourceType sourceType_ = MovieSourceType::Unknown;
    double initialPlaybackTime_ = 0;
    int scalingMode_ = 1;
    float rate_ = 1.0f;
    double scanPosition_ = 0;
    bool failed_ = false;
    std::shared_ptr<fnd::Timer> scanTimer_;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<MoviePlayerEngine> engine_;
};

} // namespace av
