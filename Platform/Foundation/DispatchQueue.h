#pragma once
// Dispatch queues: labelled serial queues (each on a thread of its own), global concurrent queues
// by priority, and the main queue (the main run loop).

#include <functional>
#include <mutex>
#include <memory>
#include <string>

namespace fnd {

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Priority { Background, Low, Default, High };
    using Work = std::function<void()>;

    static std::shared_ptr<DispatchQueue> serial(std::string label);
    static std::shared_ptr<DispatchQueue> global(Priority priority = Priority::Default);
    static std::shared_ptr<DispatchQueue> main();
    // The queue running the calling code, or null on a thread that no queue owns.
    static std::shared_ptr<DispatchQueue> current();

    const std::string& label() const;
    bool isSerial() const;

    void async(Work work);
    // Runs work on the queue and waits for it (on the main queue from the main thread: inline).
    void sync(const Work& work);
    // Queues work after `seconds` on fnd::Clock.
    void after(double seconds, Work work);

    // Waits until everything queued so far has run (tests).
    void drain();

    virtual ~DispatchQueue();

protected:
    DispatchQueue() = default;
};

// Runs `init` once per flag, even when called from several threads at once.
using OnceFlag = std::once_flag;
template <class F> void dispatchOnce(OnceFlag& flag, F&& init) { std::call_once(flag, std::forward<F>(init)); }

} // namespace fnd
