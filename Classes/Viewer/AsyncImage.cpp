#include "Classes/Viewer/AsyncImage.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Foundation/URLRequest.h"

#include <condition_variable>
#include <deque>
#include <limits>
#include <thread>

FND_DEFINE_CLASS(AsyncImage, "AsyncImage", fnd::Object, c) { (void)c; }

namespace {

// The one worker and its queue, for the life of the process.
struct WorkQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<AsyncImage>> loaders;
    bool workerStarted = false;
    // From taking a loader until its hold ends on the main thread.
    bool busy = false;
};

WorkQueue& workQueue() {
    static auto* queue = new WorkQueue; // never destroyed
    return *queue;
}

} // namespace

AsyncImage::AsyncImage() : nilTargetOnDoRelease_(true) {}

AsyncImage::AsyncImage(std::string path) : path_(std::move(path)) {}

AsyncImage::AsyncImage(fnd::URL url) : url_(std::move(url)) {}

std::shared_ptr<AsyncImage> AsyncImage::withName(std::string name) {
    auto loader = std::make_shared<AsyncImage>();
    loader->nilTargetOnDoRelease_ = false;
    loader->name_ = std::move(name);
    return loader;
}

AsyncImage::AsyncImage(fnd::Selector selector, std::shared_ptr<fnd::Object> target, Producer producer)
    : imageSelector_(std::move(selector)), producer_(std::move(producer)), imageTarget_(std::move(target)) {}

AsyncImage::~AsyncImage() = default;

gfx::Image::Ptr AsyncImage::image() const {
    std::lock_guard hold(lock_);
    return image_;
}

void AsyncImage::setImage(gfx::Image::Ptr image) {
    std::lock_guard hold(lock_);
    image_ = std::move(image);
}

bool AsyncImage::requestedImage() const {
    std::lock_guard hold(lock_);
    return requestedImage_;
}

void AsyncImage::setRequestedImage(bool requested) {
    std::lock_guard hold(lock_);
    requestedImage_ = requested;
}

void AsyncImage::setImageSelector(fnd::Selector selector, Producer producer) {
    std::lock_guard hold(lock_);
    imageSelector_ = std::move(selector);
    producer_ = std::move(producer);
}

std::shared_ptr<fnd::Object> AsyncImage::imageTarget() const {
    std::lock_guard hold(lock_);
    return imageTarget_;
}

void AsyncImage::setImageTarget(std::shared_ptr<fnd::Object> target) {
    std::lock_guard hold(lock_);
    imageTarget_ = std::move(target);
}

gfx::Image::Ptr AsyncImage::targetImage(AsyncImage* loader) {
    std::shared_ptr<fnd::Object> target;
    Producer producer;
    {
        std::lock_guard hold(lock_);
        target = imageTarget_;
        producer = producer_;
    }
    if (!target || !producer) return nullptr;
    return producer(*target, loader);
}

gfx::Image::Ptr AsyncImage::requestImageImmediate() {
    if (auto stored = image()) return stored;
    if (!path_.empty()) return gfx::Image::fromFile(path_);
    return targetImage(nullptr);
}

bool AsyncImage::requestImage() {
    std::unique_lock hold(lock_);
    if (image_) {
        postNotificationName(AsyncImageDidLoadNotification);
        return true;
    }
    if (requestedImage_) return true;
    auto& queue = workQueue();
    {
        std::lock_guard guard(queue.mutex);
        if (!queue.workerStarted) {
            fnd::Thread::detach(&AsyncImage::workerLoop, [] {
                auto& queue = workQueue();
                { std::lock_guard guard(queue.mutex); }
                queue.wake.notify_all();
            });
            queue.workerStarted = true;
        }
        requestedImage_ = true;
        queue.loaders.push_back(sharedSelf<AsyncImage>());
    }
    queue.wake.notify_one();
    return true;
}

gfx::Image::Ptr AsyncImage::produceOnWorker() {
    // Each source tried in turn; a later one that answers replaces the earlier.
    gfx::Image::Ptr result;
    if (!path_.empty()) result = gfx::Image::fromFile(path_);
    if (url_) {
        fnd::URLRequest request(*url_, fnd::URLRequest::CachePolicy::UseProtocolCachePolicy, kURLTimeout);
        if (auto data = fnd::URLConnection::sendSynchronousRequest(request)) {
            if (auto fetched = gfx::Image::fromData(*data)) result = fetched;
        }
    }
    if (auto made = targetImage(this)) result = made;
    return result;
}

void AsyncImage::workerLoop() {
    auto& queue = workQueue();
    for (;;) {
        std::shared_ptr<AsyncImage> held;
        {
            std::unique_lock guard(queue.mutex);
            queue.wake.wait(guard, [&] { return !queue.loaders.empty() || fnd::Thread::isEnding(); });
            if (fnd::Thread::isEnding()) {
                // What was never loaded is let go on the main thread, as every hold ends.
                std::deque<std::shared_ptr<AsyncImage>> dropped;
                dropped.swap(queue.loaders);
                guard.unlock();
                fnd::performOnMainThreadAndWait([&] { dropped.clear(); });
                return;
            }
            held = std::move(queue.loaders.front());
            queue.loaders.pop_front();
            queue.busy = true;
        }
        auto picture = held->produceOnWorker();
        {
            std::lock_guard hold(held->lock_);
            held->image_ = std::move(picture);
            held->requestedImage_ = false;
        }
        fnd::performOnMainThreadAndWait([&] { held->postNotificationName(AsyncImageDidLoadNotification); });
        // The hold ends on the main thread, where the loader's owners live.
        fnd::performOnMainThreadAndWait([&] {
            held->doRelease();
            held.reset();
        });
        {
            std::lock_guard guard(queue.mutex);
            queue.busy = false;
        }
        queue.wake.notify_all();
    }
}

void AsyncImage::stopLoading() {
    auto& queue = workQueue();
    // The loader being made hands its picture back through the main thread, so the loop turns while
    // it finishes; what the hand-back's observers ask for meanwhile is dropped too.
    auto stopped = [&queue] {
        std::deque<std::shared_ptr<AsyncImage>> dropped;
        bool idle;
        {
            std::lock_guard guard(queue.mutex);
            dropped.swap(queue.loaders);
            idle = !queue.busy;
        }
        for (const auto& loader : dropped) {
            loader->setRequestedImage(false);
            loader->doRelease();
        }
        return idle;
    };
    if (!stopped()) fnd::RunLoop::main().runUntil(stopped, std::numeric_limits<double>::infinity());
}

void AsyncImage::doRelease() {
    if (nilTargetOnDoRelease_) setImageTarget(nullptr);
}

void AsyncImage::postNotificationName(const std::string& name) {
    fnd::NotificationCenter::defaultCenter().post(name, static_cast<const AsyncImage*>(this));
}
