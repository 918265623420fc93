#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFVideoFrameBuffer.h"

FFVideoFrameBuffer::FFVideoFrameBuffer(int quantity) {
    for (int i = 0; i < quantity; ++i)
        buffers_.push_back(std::make_unique<FFVideoFrameData>());
}

FFVideoFrameData* FFVideoFrameBuffer::tryGetWriteBuffer() {
    std::lock_guard ring(ringLock_);
    int n = int(buffers_.size());
    if ((writeIndex_ + 1) % n == readIndex_) return nullptr;
    if (!writeLock_.try_lock()) return nullptr;
    return buffers_[std::size_t(writeIndex_)].get();
}

void FFVideoFrameBuffer::putWriteBuffer() {
    std::lock_guard ring(ringLock_);
    writeIndex_ = (writeIndex_ + 1) % int(buffers_.size());
    writeLock_.unlock();
}

void FFVideoFrameBuffer::cancelWriteBuffer() {
    std::lock_guard ring(ringLock_);
    writeLock_.unlock();
}

FFVideoFrameData* FFVideoFrameBuffer::tryGetReadBuffer() {
    std::lock_guard ring(ringLock_);
    if (writeIndex_ == readIndex_) return nullptr;
    if (!readLock_.try_lock()) return nullptr;
    return buffers_[std::size_t(readIndex_)].get();
}

void FFVideoFrameBuffer::putReadBuffer() {
    std::lock_guard ring(ringLock_);
    readIndex_ = (readIndex_ + 1) % int(buffers_.size());
    readLock_.unlock();
}

void FFVideoFrameBuffer::reset() {
    // The slot locks first: a writer or reader gives its slot back under the ring lock.
    std::lock_guard read(readLock_);
    std::lock_guard write(writeLock_);
    std::lock_guard ring(ringLock_);
    writeIndex_ = readIndex_ = 0;
}

int FFVideoFrameBuffer::count() const {
    std::lock_guard ring(ringLock_);
    int n = int(buffers_.size());
    return (writeIndex_ - readIndex_ + n) % n;
}

bool FFVideoFrameBuffer::peekReadPts(std::int64_t& pts) const {
    std::lock_guard ring(ringLock_);
    if (writeIndex_ == readIndex_) return false;
    pts = buffers_[std::size_t(readIndex_)]->pts();
    return true;
}
