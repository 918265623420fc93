#pragma once
// The ring of converted pictures between decoding and drawing. With n slots it holds n - 1
// pictures: one slot stays empty so that a full ring differs from an empty one. A slot is handed
// out with its lock held (taken without waiting, so a second writer or reader gets none) until it
// is put back; reset() waits for slots in use.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFVideoFrameData.h"

#include <memory>
#include <mutex>
#include <vector>

class FFVideoFrameBuffer {
public:
    explicit FFVideoFrameBuffer(int quantity);

    // The slot to write next; null when the ring is full or a write is in progress.
    FFVideoFrameData* tryGetWriteBuffer();
    // Commits the slot taken by tryGetWriteBuffer.
    void putWriteBuffer();
    // Gives the slot taken by tryGetWriteBuffer back unwritten.
    void cancelWriteBuffer();
    // The oldest picture; null when the ring is empty or a read is in progress.
    FFVideoFrameData* tryGetReadBuffer();
    // The time stamp of the oldest picture, without taking it; false when the ring is empty.
    bool peekReadPts(std::int64_t& pts) const;
    // Gives the slot taken by tryGetReadBuffer back as free.
    void putReadBuffer();
    // Empties the ring.
    void reset();
    // Pictures waiting.
    int count() const;
    int quantity() const { return int(buffers_.size()); }

private:
    std::vector<std::unique_ptr<FFVideoFrameData>> buffers_;
    int writeIndex_ = 0, readIndex_ = 0;
    mutable std::mutex ringLock_;
    std::mutex writeLock_, readLock_;
};
