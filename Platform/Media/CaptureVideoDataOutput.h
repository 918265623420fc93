#pragma once
// A capture session's output of video frames: each frame goes to the sample-buffer delegate on
// the delegate's queue. With late frames discarded (the default), a frame that arrives while the
// delegate is still busy with the one before is dropped rather than queued.
//
// Frames are 32-bit BGRA, the only pixel format this stand-in gives.

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Media/CaptureConnection.h"
#include "Platform/Media/SampleBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace av {

class CaptureVideoDataOutput;

class CaptureVideoDataOutputSampleBufferDelegate {
public:
    virtual ~CaptureVideoDataOutputSampleBufferDelegate() = default;
    // On the delegate's queue.
    virtual void captureOutput(CaptureVideoDataOutput& output, const SampleBuffer& sampleBuffer,
                               CaptureConnection& connection) = 0;
};

class CaptureVideoDataOutput : public std::enable_shared_from_this<CaptureVideoDataOutput> {
public:
    // False for a pixel format other than PixelFormatType32BGRA.
    bool setPixelFormatType(std::uint32_t format);
    std::uint32_t pixelFormatType() const { return PixelFormatType32BGRA; }
    bool alwaysDiscardsLateVideoFrames() const { return discardsLate_; }
    void setAlwaysDiscardsLateVideoFrames(bool discards) { discardsLate_ = discards; }

    // The delegate is not owned; frames go to it on `queue` (which should be serial).
    void setSampleBufferDelegate(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate,
                                 std::shared_ptr<fnd::DispatchQueue> queue);

    std::vector<std::shared_ptr<CaptureConnection>> connections() const;
    // The first connection that has an input port of that media type; null when none has.
    std::shared_ptr<CaptureConnection> connectionWithMediaType(const std::string& mediaType) const;

    // internal: the session links inputs and hands frames on.
    void addConnection(std::shared_ptr<CaptureConnection> connection);
    void removeAllConnections();
    void deliver(std::shared_ptr<PixelBuffer> frame, const std::shared_ptr<CaptureConnection>& connection);

private:
    mutable std::mutex mutex_;
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate_;
    std::shared_ptr<fnd::DispatchQueue> queue_;
    std::vector<std::shared_ptr<CaptureConnection>> connections_;
    std::atomic<bool> discardsLate_{true};
    std::atomic<int> inFlight_{0};
};

} // namespace av
