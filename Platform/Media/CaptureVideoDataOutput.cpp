#include "Platform/Media/CaptureVideoDataOutput.h"

#include "Platform/Foundation/Clock.h"

namespace av {

bool CaptureVideoDataOutput::setPixelFormatType(std::uint32_t format) { return format == PixelFormatType32BGRA; }

void CaptureVideoDataOutput::setSampleBufferDelegate(
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate, std::shared_ptr<fnd::DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
    queue_ = std::move(queue);
}

std::vector<std::shared_ptr<CaptureConnection>> CaptureVideoDataOutput::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

std::shared_ptr<CaptureConnection> CaptureVideoDataOutput::connectionWithMediaType(const std::string& mediaType) const {
    for (const auto& connection : connections())
        if (connection->hasInputPortOfMediaType(mediaType)) return connection;
    return nullptr;
}

void CaptureVideoDataOutput::addConnection(std::shared_ptr<CaptureConnection> connection) {
    std::lock_guard lock(mutex_);
    connections_.push_back(std::move(connection));
}

void CaptureVideoDataOutput::removeAllConnections() {
    std::lock_guard lock(mutex_);
    connections_.clear();
}

void CaptureVideoDataOutput::deliver(std::shared_ptr<PixelBuffer> frame,
                                     const std::shared_ptr<CaptureConnection>& connection) {
    if (!frame || !connection->isEnabled()) return;
    std::shared_ptr<fnd::DispatchQueue> queue;
    {
        std::lock_guard lock(mutex_);
        queue = queue_;
    }
    if (!queue) return;
    if (discardsLate_ && inFlight_.load() > 0) return;
    ++inFlight_;
    SampleBuffer sample(std::move(frame), fnd::Clock::now());
    queue->async([self = shared_from_this(), sample = std::move(sample), connection] {
        std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate;
        {
            std::lock_guard lock(self->mutex_);
            delegate = self->delegate_.lock();
        }
        if (delegate) delegate->captureOutput(*self, sample, *connection);
        --self->inFlight_;
    });
}

} // namespace av
