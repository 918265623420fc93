#pragma once
// One video file opened for still pictures: the container, its first video stream and that
// stream's decoder, on FFmpeg. It finds the picture shown at a given time and hands it out scaled
// to any size as RGB. Both the frame extractor of the media player and the asset image generator
// of the platform stand-in take their pictures through it, so the file is read one way only.
//
// A decoder belongs to one caller at a time (its owners serialise their requests); distinct
// decoders may run on different threads at once. Failures give false or null, never throw.

#include "Platform/Graphics/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace av {

class VideoDecoder {
public:
    // Among the first video packets read after a seek, this many are skipped while they are not key
    // frames: a decoder fed from a packet that depends on earlier pictures makes broken ones.
    static constexpr int kKeyFrameSearchPackets = 6;

    // The file (a path, or an address FFmpeg reads) with its first video stream and a decoder for
    // it; null when the file cannot be opened or probed, has no video stream or no usable decoder.
    static std::unique_ptr<VideoDecoder> open(const std::string& path);
    // The duration a container declares, in seconds, whatever its streams; none when the file cannot
    // be opened or probed, or declares no duration.
    static std::optional<double> probeDuration(const std::string& path);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The container's duration in seconds; 0 when the container does not know it.
    double duration() const;
    // The picture size the stream declares (0 when it declares none).
    int width() const;
    int height() const;
    // Clockwise turn, in degrees (0, 90, 180 or 270), that shows the stored pictures upright, from
    // the stream's display matrix or else its "rotate" tag.
    int rotation() const;

    // The picture shown at `seconds` from the start: reading goes back to the key frame at or before
    // that time and decodes forward to it. False when no picture is shown then (past the end, or the
    // rest of the file holds no complete picture). Decoding errors are logged and skipped.
    bool decodePictureAt(double seconds);
    // Presentation time of the last decoded picture, in seconds from the start.
    double pictureTime() const;
    bool hasPicture() const;

    // The last decoded picture scaled to width × height as RGB (no alpha); null without a picture.
    // The scaler and its RGB buffer are kept for the last size asked, so repeated requests for one
    // size reuse them. `scalerFlags` are FFmpeg's SWS_* flags (fast bilinear unless given).
    std::shared_ptr<gfx::Bitmap> pictureBitmap(int width, int height, int scalerFlags = -1);

private:
    VideoDecoder() = default;
    // Moves reading to the key frame at or before `timestamp` (stream time base) and empties the decoder.
    void seekTo(std::int64_t timestamp);
    // The next picture in presentation order into frame_; false at the end or on a read error.
    bool nextPicture();
    // How long a picture stays on screen, in stream time base units; 0 when not known.
    std::int64_t pictureDuration() const;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int streamIndex_ = -1;
    bool hasPicture_ = false;
    bool draining_ = false;          // the end was reached and the decoder told so
    int packetsSinceSeek_ = 0;       // video packets read since the last seek
    bool keyFrameSinceSeek_ = false; // a key frame was fed since the last seek

    SwsContext* scaler_ = nullptr;
    std::uint8_t* rgb_[4] = {};
    int rgbLineSize_[4] = {};
    int rgbWidth_ = 0, rgbHeight_ = 0;
};

} // namespace av
