#pragma once
// The video track that decodes and converts in software: FFmpeg's decoder, then its scaler to the
// ring's pixel format and size. Time stamps are made non-decreasing: one that goes back holds the
// time line where it was (a running correction) instead of jumping back.
//
// After a seek, reading starts at a key frame before the target: skipUntil() has the pictures
// before the target decoded and dropped unconverted, so the first picture in the ring is the one
// on screen at the target (the last one stamped at or before it; the first one when none is).

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideo.h"

#include <optional>

struct AVFrame;
struct SwsContext;

class FFTrackVideoSoftware : public FFTrackVideo {
public:
    using FFTrackVideo::FFTrackVideo;
    ~FFTrackVideoSoftware() override;

    bool setup() override;
    // Converts a waiting picture into the ring (false while the ring is full), else takes the
    // next picture out of the decoder, feeding it the oldest packet when it wants one. True when it
    // did one of these.
    bool decodeFrame() override;
    void cleanup() override;
    void clearDataQueue() override;
    bool hasMoreToDecode() const override { return FFTrackVideo::hasMoreToDecode() || holding_; }

    // Drops the pictures before the one on screen at `pts` (microseconds).
    void skipUntil(std::int64_t pts) { skipTarget_ = pts; }
    std::int64_t picturePts() const { return picturePts_; }

private:
    // Converts `frame` into the ring with the time stamp `pts`; false while the ring is full.
    bool convertPicture(AVFrame* frame, std::int64_t pts);
    // Whether a picture is scaled in its own format before its conversion (a 4:2:0 picture shown
    // at another size).
    static bool scalesThroughPlanes(const AVFrame& frame, int width, int height);
    // Makes scaledFrame_ a picture of that size in the frame's format; false without memory.
    bool scaledFrame(const AVFrame& frame, int width, int height);
    // Sets a decoded picture aside while skipping; true when it was the last one to skip.
    bool skipPicture();
    // The waiting picture's time stamp, corrected to be non-decreasing, in microseconds.
    void stampPicture();

    AVFrame* avFrame_ = nullptr;
    AVFrame* heldFrame_ = nullptr; // the latest skipped picture, shown when the next one is late
    std::int64_t heldPts_ = 0;
    bool holding_ = false;
    std::optional<std::int64_t> skipTarget_;
    SwsContext* imgConvertCtx_ = nullptr;
    SwsContext* scaleCtx_ = nullptr; // the scale in the picture's own format
    AVFrame* scaledFrame_ = nullptr; // its result, converted into the ring after
    std::int64_t picturePts_ = 0;
    std::int64_t videoDtsOffset_ = 0;
    std::int64_t prevVideoDts_ = 0;
};
