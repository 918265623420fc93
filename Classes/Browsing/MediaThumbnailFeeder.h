#pragma once
// The thumbnails of the items a browsing screen shows. While the screen is on view a check runs
// four times a second: it loads the missing thumbnails of the visible items and of a stretch ahead
// of them (twice as long), at once before the user scrolls, then on the shared background image
// queue with at most 15 loads per screen waiting or running. Finished background loads come back
// to the main thread in batches, which count them out and redraw their cells. A thumbnail loaded in
// the background is also shrunk there to the size the cells draw it at.
//
// The feeder reads the screen through the functions of its Source, which answer none once the
// screen has gone.
//
// Threads: everything runs on the main thread except the loads on the image queue. A load in
// flight keeps the feeder alive; its last hold is handed back to the main thread.

#include "Platform/Foundation/Range.h"
#include "Platform/UIKit/ImageDrawing.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class File;
class MediaContentViewController;
namespace fnd {
class DispatchQueue;
class Timer;
} // namespace fnd

class MediaThumbnailFeeder : public std::enable_shared_from_this<MediaThumbnailFeeder> {
public:
    using FileList = std::vector<std::shared_ptr<File>>;

    static constexpr const char* kDiskImageLoadQueueLabel = "com.brellix.safe.imageLoadQueue";
    // Most background loads a screen keeps waiting or running.
    static constexpr int kMaxDiskImageLoads = 15;
    // Seconds between checks while the screen is on view.
    static constexpr double kThumbnailCheckInterval = 0.25;

    // What the feeder reads of its screen, on the main thread.
    struct Source {
        // The content controller showing the items, or none.
        std::function<std::shared_ptr<MediaContentViewController>()> content;
        // The items from `from` up to (not including) `to`, as far as there are any.
        std::function<FileList(std::size_t from, std::size_t to)> items;
        // Whether the user is scrolling the content (any of the screen's content controllers).
        std::function<bool()> scrolling;
        // A load of the items runs: no check meanwhile.
        std::function<bool()> loading;
        // A camera-roll import runs: the stretch ahead waits.
        std::function<bool()> importing;
    };

    explicit MediaThumbnailFeeder(Source source);
    ~MediaThumbnailFeeder();
    MediaThumbnailFeeder(const MediaThumbnailFeeder&) = delete;
    MediaThumbnailFeeder& operator=(const MediaThumbnailFeeder&) = delete;

    // The serial background-priority queue of every screen's loads, made on first use.
    static std::shared_ptr<fnd::DispatchQueue> diskImageLoadQueue();

    // Runs the check every 0.25 s from now, also while the content is being dragged (except on
    // the oldest phones, which check once the drag ends).
    void start();
    void stop();
    const std::shared_ptr<fnd::Timer>& timer() const { return timer_; }
    // One check of the visible items and the stretch ahead.
    void check();
    // Loads the item's thumbnail unless it is loaded or loading: in the background for the
    // stretch ahead and once the user has scrolled, else at once (then redrawing its cell unless
    // the cell itself asks).
    void fetch(const std::shared_ptr<File>& file, bool lookAhead, bool inCell);
    // Around the filling of a list's new rows: the loads of pictures and films that the cells ask
    // for at once in between (fetch with `inCell`) are gathered instead of made one after the
    // other, then made side by side on the calling thread and the global queue's, each thumbnail
    // shrunk there for `drawing` as a background load's is. Answers the items whose thumbnails
    // were loaded so, whose cells are to be filled again before they are drawn.
    void beginGathering() { gathering_ = true; }
    FileList loadGathered(const std::optional<ui::ImageDrawing>& drawing);
    // Whether a load now goes to the background: once the user has scrolled, until the next reset.
    bool loadsInBackground() const;
    bool hasScrolled() const { return hasScrolled_; }
    // New content: loads go back to being made at once until the next scroll.
    void resetScrolled() { hasScrolled_ = false; }
    // Background loads waiting or running.
    int loadsInFlight() const { return loadsInFlight_; }

private:
    struct FinishedLoad {
        std::shared_ptr<File> file;
        bool loaded = false;
    };
    void loadInBackground(const std::shared_ptr<File>& file, bool lookAhead);
    // A background load has finished (any thread): noted, and handed to the main thread together
    // with every other load that finishes before the main thread gets to it.
    void loadFinished(std::shared_ptr<File> file, bool loaded);
    // On the main thread: counts the finished loads out and redraws their cells.
    void takeFinishedLoads();
    void redraw(const std::shared_ptr<File>& file);

    Source source_;
    std::shared_ptr<fnd::Timer> timer_;
    bool hasScrolled_ = false;
    bool gathering_ = false;
    FileList gathered_;
    // How the shown content draws items' thumbnails, as the last check found it (main thread).
    std::optional<ui::ImageDrawing> drawing_;
    int loadsInFlight_ = 0;
    std::vector<FinishedLoad> finished_; // under finishedLock_
    std::mutex finishedLock_;
};
