#pragma once
// The video track that decodes and converts in software: FFmpeg's decoder, then its scaler to the
// ring's pixel format and size. Time stamps are made non-decreasing: one that goes back holds the
// time line where it was (a running correction) instead of jumping back.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideo.h"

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

    std::int64_t picturePts() const { return picturePts_; }

private:
    bool convertPicture();
    // The waiting picture's time stamp, corrected to be non-decreasing, in microseconds.
    void stampPicture();

    AVFrame* avFrame_ = nullptr;
    SwsContext* imgConvertCtx_ = nullptr;
    std::int64_t picturePts_ = 0;
    std::int64_t videoDtsOffset_ = 0;
    std::int64_t prevVideoDts_ = 0;
};
