#pragma once
// One picture of a slide show and where it comes from: a file, a URL, or a target that produces
// it. The picture is made either at once on the calling thread (requestImageImmediate) or later by
// the one worker thread that all loaders share (requestImage), which announces the result on the
// main thread with AsyncImageDidLoadNotification, the loader as its object.
//
// The worker takes loaders first in, first out and holds each from the moment it takes it until
// its hand-back on the main thread, so a loader is never released on the worker. The image and
// the requested mark are guarded by the loader's own lock: the main thread reads them while the
// worker writes them.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Selector.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

inline constexpr const char* AsyncImageDidLoadNotification = "asyncImageDidLoadNotification";

class AsyncImage : public fnd::Object {
    FND_OBJECT()
public:
    // How a target makes its picture: the loader is passed by the worker, null for an immediate
    // request.
    using Producer = std::function<gfx::Image::Ptr(fnd::Object& target, AsyncImage* loader)>;

    AsyncImage();
    explicit AsyncImage(std::string path);
    explicit AsyncImage(fnd::URL url);
    static std::shared_ptr<AsyncImage> withName(std::string name);
    AsyncImage(fnd::Selector selector, std::shared_ptr<fnd::Object> target, Producer producer);
    ~AsyncImage() override;

    // The picture now, on the calling thread: the stored image, else the file's picture, else
    // the target's. Not stored. A loader with only a URL answers null.
    gfx::Image::Ptr requestImageImmediate();
    // Queues a load on the worker (once, however often it is asked); a loader that already holds
    // an image announces it at once instead. Main thread. Always true.
    bool requestImage();
    // The worker's hold ends: drops the target first when nilTargetOnDoRelease is set.
    void doRelease();
    // Stops the worker's loads, as the application does when it ends: loaders still queued are let
    // go unloaded (a later requestImage() queues them again) and the one being made is finished,
    // its hand-back to the main thread included, however long that takes. So nothing asked of the
    // worker before the call makes a picture after it. Main thread; calling it again does nothing
    // more, and the worker takes later requests as before.
    static void stopLoading();
    void postNotificationName(const std::string& name);

    gfx::Image::Ptr image() const;
    void setImage(gfx::Image::Ptr image);
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    bool requestedImage() const;
    void setRequestedImage(bool requested);
    const fnd::Selector& imageSelector() const { return imageSelector_; }
    void setImageSelector(fnd::Selector selector, Producer producer);
    std::shared_ptr<fnd::Object> imageTarget() const;
    void setImageTarget(std::shared_ptr<fnd::Object> target);
    bool nilTargetOnDoRelease() const { return nilTargetOnDoRelease_; }
    void setNilTargetOnDoRelease(bool on) { nilTargetOnDoRelease_ = on; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    const std::optional<fnd::URL>& url() const { return url_; }

    // Seconds a URL source waits for its data before it gives up, so that a dead address cannot
    // hold up every other loader behind it.
    static constexpr double kURLTimeout = 30.0;

private:
    static void workerLoop();
    gfx::Image::Ptr produceOnWorker();
    gfx::Image::Ptr targetImage(AsyncImage* loader);

    int index_ = -1;
    std::string path_;
    std::optional<fnd::URL> url_;
    fnd::Selector imageSelector_;
    Producer producer_;
    std::shared_ptr<fnd::Object> imageTarget_;
    gfx::Image::Ptr image_;
    bool requestedImage_ = false;
    bool nilTargetOnDoRelease_ = false;
    std::string name_;
    // Serialises requestImage with itself and guards image_, requestedImage_ and the target.
    mutable std::recursive_mutex lock_;
};
