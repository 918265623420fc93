#pragma once
// The streaming client's view of the server's conversion queue, one per process. So far it offers
// what the download jobs use: a refresh at once after a converted file was deleted on the server.
// The periodic poll of the server's conversion list and the lists it keeps come with the
// streaming screens.
//
// Threads: forceUpdate may be called from any thread; an update runs on a thread of its own, one
// at a time, and announces itself on the main thread.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Posted on the main thread after every update; object: the manager.
inline constexpr const char* kConvertManagerUpdated = "kConvertManagerUpdated";
// Posted on the main thread when a file was sent for conversion; object: the manager.
inline constexpr const char* kConvertManagerFileAddedForConversion = "kConvertManagerFileAddedForConversion";

class ConvertFile;

class ConvertManager {
public:
    static ConvertManager& sharedInstance();
    // Waits for an update still running and forgets the counts.
    static void resetForTesting();

    // Starts an update on a new thread unless one is running; a request that finds one running
    // is counted as skipped.
    void forceUpdate() { updateTick(); }
    void updateTick();

    // The periodic poll of the server's conversion list. Until the poll comes with the streaming
    // screens these only keep its state; starting twice is one start.
    void startUpdating();
    void stopUpdating();
    bool isUpdating() const;
    // Conversions waiting or running on the server.
    std::int32_t pendingCount() const;
    // The server's conversion jobs as the last update listed them (main thread).
    const std::vector<std::shared_ptr<ConvertFile>>& convertList() const { return convertList_; }
    // An update's list of jobs; announced with kConvertManagerUpdated.
    void setConvertList(std::vector<std::shared_ptr<ConvertFile>> list);

    bool updateInProgress() const;
    std::int32_t updateTickSkippedCount() const;

    ConvertManager(const ConvertManager&) = delete;
    ConvertManager& operator=(const ConvertManager&) = delete;

private:
    ConvertManager() = default;
    std::vector<std::shared_ptr<ConvertFile>> convertList_;
    // The update itself (on its own thread).
    void update();
    void didUpdate();

    mutable std::mutex lock_;
    std::condition_variable updateEnded_;
    bool updateInProgress_ = false;
    std::int32_t updateTickSkippedCount_ = 0;
    bool updating_ = false;
};
