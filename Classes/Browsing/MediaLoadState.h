#pragma once
// Where a browsing screen's load cycle stands: whether a load runs and whether one has finished,
// the requests that wait (a reload on the next appearance, a load held back while something holds
// loads, one more load after the running one), and whether the screen waits for the streaming
// server's connection. The screen owns one and runs the loads (MediaViewController::reloadData);
// the part only keeps the marks, so that the decisions taken from several threads read one state.
//
// Threads: the hold on loads and its pending mark are read and changed under one lock; the marks a
// load on the loading queue sets (loading, reading the folder, one more load) are atomic; the rest
// belong to the main thread. A load holds dataLoadLock() while it lists, loadingMessageLock()
// guards the streaming screens' loading message.

#include <atomic>
#include <memory>
#include <mutex>

namespace fnd {
class DispatchQueue;
}

class MediaLoadState {
public:
    // --- Where background loads run ------------------------------------------------------------

    static constexpr const char* kDataLoadingQueueLabel = "com.brellix.loadingQueue";
    // One serial queue for every browsing screen's background loads, in request order.
    static std::shared_ptr<fnd::DispatchQueue> dataLoadingQueue();
    // This screen's: dataLoadingQueue, unless the screen set one of its own (screens whose items
    // come from a remote server, so that a slow server never holds up the vault's screens). Set
    // when the screen is made.
    std::shared_ptr<fnd::DispatchQueue> queue() const;
    void setQueue(std::shared_ptr<fnd::DispatchQueue> queue) { queue_ = std::move(queue); }

    // --- A load and its requests -----------------------------------------------------------------

    bool isLoading() const { return loading_; }
    void setLoading(bool loading) { loading_ = loading; }
    // A first load has finished.
    bool loadedData() const { return loaded_; }
    void setLoadedData(bool loaded) { loaded_ = loaded; }
    // A load is asked for even while one runs (the next appearance, a reconnection).
    bool needsReload() const { return needsReload_; }
    void setNeedsReload(bool needs) { needsReload_ = needs; }
    // The next appearance of the screen reloads.
    bool reloadDataOnAppear() const { return reloadOnAppear_; }
    void setReloadDataOnAppear(bool reload) { reloadOnAppear_ = reload; }

    // A new request while a load runs: answers whether that load serves it. One that has begun to
    // read the folder may have read it before what the request is about, so one more load is
    // marked to follow it (takeLoadAfterLoad).
    bool joinRunningLoad();
    // The running load has begun, or finished, reading the folder.
    void setReadingFolder(bool reading) { readingFolder_ = reading; }
    // At the end of a load: whether one more was asked for meanwhile; the mark is cleared, and the
    // next load counts as waiting for the queue, not reading.
    bool takeLoadAfterLoad();

    // --- Holding loads back ------------------------------------------------------------------------

    bool preventLoading() const;
    // Holds loads back or lets them go; answers true when letting go finds a load held back
    // meanwhile, which the caller runs now (its mark is cleared first, so a load held back again
    // marks it anew).
    bool setPreventLoading(bool prevent);
    // A load about to list: answers true, and marks it pending, when loads are held back.
    bool holdBack();
    bool deferedLoadPending() const { return pending_; }
    void setDeferedLoadPending(bool pending) { pending_ = pending; }
    // Something other than the hold (an item's menu) kept a load waiting and is done: answers true,
    // clearing the mark, when a load waits and loads are not held back.
    bool takePendingLoad();

    // --- The streaming connection --------------------------------------------------------------------

    // The screen lists only while the streaming server is connected (set by the screens that do).
    bool requiresConnection() const { return requiresConnection_; }
    void setRequiresConnection(bool on) { requiresConnection_ = on; }
    bool hadConnectionLastCheck() const { return hadConnectionLastCheck_; }
    void setHadConnectionLastCheck(bool had) { hadConnectionLastCheck_ = had; }

    std::mutex& dataLoadLock() { return dataLoadLock_; }
    std::mutex& loadingMessageLock() { return loadingMessageLock_; }

private:
    std::atomic<bool> loading_{false};
    bool loaded_ = false;
    bool needsReload_ = false;
    bool reloadOnAppear_ = false;
    std::atomic<bool> loadAfterLoad_{false};
    std::atomic<bool> readingFolder_{false};
    mutable std::mutex holdLock_;
    bool prevent_ = false; // under holdLock_
    std::atomic<bool> pending_{false};
    std::atomic<bool> requiresConnection_{true};
    bool hadConnectionLastCheck_ = false;
    std::mutex dataLoadLock_;
    std::mutex loadingMessageLock_;
    std::shared_ptr<fnd::DispatchQueue> queue_;
};
