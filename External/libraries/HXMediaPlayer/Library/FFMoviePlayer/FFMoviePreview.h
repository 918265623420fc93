#pragma once
// Pictures and the duration of one video file of any format FFmpeg reads. The media items use it
// for the formats the platform's asset reader does not open: durations, thumbnails, previews and
// the frame picker's lists of frames.
//
// Pictures come out upright: a clip whose stream says it is shown turned (a phone held upright) is
// fitted and turned as it is shown. Times and the duration count from the video's first picture.
// Opening probes the file only; the decoder is opened with the first picture asked for, so taking
// the durations of a folder of videos costs a probe each.
//
// Every extractor in the process takes its turn through one class-wide lock (held while opening,
// for each picture and while closing), so one extraction runs at a time whichever queue asks;
// duration() is read without it. An extractor may be used from any queue.

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <mutex>
#include <string>

namespace av {
class VideoDecoder;
}

class FFMoviePreview {
public:
    // The file at `path` (initWithVideo:) with its first video stream chosen; null when the file
    // cannot be opened or probed, holds no video stream or FFmpeg has no decoder for it.
    static std::shared_ptr<FFMoviePreview> create(const std::string& path);
    ~FFMoviePreview();
    FFMoviePreview(const FFMoviePreview&) = delete;
    FFMoviePreview& operator=(const FFMoviePreview&) = delete;

    // The file's duration in seconds; 0 when the container does not tell.
    double duration() const;
    // The picture shown at `seconds` rounded to the nearest whole second, upright and fitted into
    // `size` (see aspectDimensionsForSize). A time at or past the last picture gives the last one.
    // Null when no picture can be decoded there (the rest of the file holds no complete picture).
    gfx::Image::Ptr imagePreviewAtTime(double seconds, fnd::Size size);

    // The stream's coded picture size, as stored (not turned).
    int sourceWidth() const { return sourceWidth_; }
    int sourceHeight() const { return sourceHeight_; }
    const std::string& moviePath() const { return moviePath_; }

    // The size an upright picture takes in a box: the box's zero sides become the upright picture's
    // own, then the picture is scaled to fit, keeping its aspect and never enlarged.
    fnd::Size aspectDimensionsForSize(fnd::Size size) const;

    // The lock that every extractor's opening, pictures and closing hold.
    static std::mutex& classLock();

private:
    FFMoviePreview() = default;

    std::string moviePath_;
    std::unique_ptr<av::VideoDecoder> decoder_;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int rotation_ = 0; // clockwise degrees that show the stored pictures upright
    double duration_ = 0;
};
