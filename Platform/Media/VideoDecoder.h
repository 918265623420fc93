#pragma once
// One video file opened for still pictures: the container, its first video stream and that
// stream's decoder, on FFmpeg. It finds the picture shown at a given time and hands it out scaled
// to any size as RGB. Both the frame extractor of the media player and the asset image generator
// of the platform stand-in take their pictures through it, so the file is read one way only.
//
// Times count from the video stream's start and durations from the first stream's start, whatever
// time stamp the first picture carries, so a clip whose stamps begin at 1000 s reports its own
// length and serves its pictures from 0 s.
//
// Opening reads the container and its stream information only (as a probe does); the decoder is
// made when a picture is first asked for, so a caller that wants the duration pays for no more.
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

    // The file (a path, or an address FFmpeg reads) with its first video stream; null when the file
    // cannot be opened or probed, has no video stream or FFmpeg has no decoder for it.
    static std::unique_ptr<VideoDecoder> open(const std::string& path);
    // The duration of a file of any streams, in seconds (see duration()); none when the file cannot
    // be opened or probed, or tells no duration.
    static std::optional<double> probeDuration(const std::string& path);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The length of the file's streams in seconds, from the first stream's start to the last one's
    // end; 0 when the container does not know it.
    double duration() const;
    // The picture size the stream declares (0 when it declares none).
    int width() const;
    int height() const;
    // Clockwise turn, in degrees (0, 90, 180 or 270), that shows the stored pictures upright, from
    // the stream's display matrix or else its "rotate" tag.
    int rotation() const;
    // The file is a picture format (a still picture, a numbered run of them, an animated picture)
    // rather than a movie container, whatever its name says.
    bool isPictureFormat() const;

    // What a time at or past the last picture gives.
    enum class AtTheEnd { Nothing, LastPicture };
    // The picture shown at `seconds` from the start: reading goes back to the key frame at or before
    // that time and decodes forward to it. False when no picture is shown then: past the end (unless
    // asked for the last picture), when the decoder cannot be opened, or when the rest of the file
    // holds no complete picture. Decoding errors are logged and skipped.
    bool decodePictureAt(double seconds, AtTheEnd atTheEnd = AtTheEnd::Nothing);
    // Presentation time of the last decoded picture, in seconds from the start.
    double pictureTime() const;
    bool hasPicture() const;

    // The last decoded picture scaled to width × height as RGB (no alpha); null without a picture.
    // The scaler and its RGB buffer are kept for the last size asked, so repeated requests for one
    // size reuse them. `scalerFlags` are FFmpeg's SWS_* flags (fast bilinear unless given).
    std::shared_ptr<gfx::Bitmap> pictureBitmap(int width, int height, int scalerFlags = -1);
    // The last decoded picture turned upright by rotation(), at the upright size width × height:
    // the stored picture is scaled to the matching stored size first, so turning never resamples.
    std::shared_ptr<gfx::Bitmap> uprightPictureBitmap(int width, int height, int scalerFlags = -1);

private:
    VideoDecoder() = default;
    // Moves reading to the key frame at or before `timestamp` (stream time base) and empties the decoder.
    void seekTo(std::int64_t timestamp);
    // How far before the target a second try starts when a seek gave no picture at all.
    static constexpr int kRetreatSeconds = 10;

    // Decodes from the reading position to the picture shown at `target` (stream time base), or,
    // when asked, to the last one.
    bool decodeForwardTo(std::int64_t target, AtTheEnd atTheEnd);
    // Opens the stream's decoder on first use; false when it cannot be opened.
    bool openCodec();
    // The next picture in presentation order into frame_; false at the end or on a read error, when
    // frame_ keeps the last picture decoded.
    bool nextPicture();
    // How long a picture stays on screen, in stream time base units; 0 when not known.
    std::int64_t pictureDuration() const;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    bool codecTried_ = false;
    AVFrame* frame_ = nullptr;   // the last decoded picture
    AVFrame* pending_ = nullptr; // where the decoder hands out the next one
    AVPacket* packet_ = nullptr;
    int streamIndex_ = -1;
    bool hasPicture_ = false;
    bool draining_ = false;          // the end was reached and the decoder told so
    int packetsSinceSeek_ = 0;       // video packets read since the last seek
    bool pictureSinceSeek_ = false;  // frame_ holds a picture decoded since the last seek
    bool keyFrameSinceSeek_ = false; // a key frame was fed since the last seek

    SwsContext* scaler_ = nullptr;
    std::uint8_t* rgb_[4] = {};
    int rgbLineSize_[4] = {};
    int rgbWidth_ = 0, rgbHeight_ = 0;
};

} // namespace av
