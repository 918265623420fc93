#pragma once
// The common part of the movie player's tracks: one stream of the container, its decoder context
// (opened by the subclass, freed with the track) and the finished mark. A track is fed, decoded
// and finished on the player's decode thread; what else may touch it says each subclass.

#include <atomic>

struct AVCodecContext;
struct AVPacket;
struct AVStream;

class FFTrack {
public:
    FFTrack(AVStream* stream, int index);
    virtual ~FFTrack();
    FFTrack(const FFTrack&) = delete;
    FFTrack& operator=(const FFTrack&) = delete;

    virtual bool setup() { return true; }
    virtual void cleanup() {}
    // Takes the packet's data over (the packet is left empty).
    virtual void decodePacket(AVPacket* packet) { (void)packet; }
    virtual void finish() { finished_ = true; }
    bool isFinished() const { return finished_; }

    // The player's view of the queue: how much waits, whether to stop reading for it, whether to
    // refill; and dropping everything after a seek.
    virtual int queueCount() const = 0;
    virtual bool queueIsFull() const = 0;
    virtual bool queueIsEmpty() const = 0;
    virtual void clearDataQueue() = 0;

    AVStream* stream() const { return stream_; }
    int streamIndex() const { return streamIndex_; }
    AVCodecContext* codecContext() const { return codec_; }

protected:
    AVStream* stream_ = nullptr; // belongs to the container
    int streamIndex_ = -1;
    AVCodecContext* codec_ = nullptr;
    std::atomic<bool> finished_ = false;
    std::atomic<bool> running_ = false;
};
