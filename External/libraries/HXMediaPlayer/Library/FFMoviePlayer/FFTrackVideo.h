#pragma once
// The video track: packets of the chosen stream of video wait in a queue bounded by their bytes;
// the subclass decodes them one unit of work at a time and converts each picture into a ring of 10
// slots; presentFrame() hands the oldest picture to the movie view. Everything runs on the player's
// decode thread.
//
// A view that shows pictures as they are (GLMovieView::pictureSizeFor) has each one converted once,
// straight into a bitmap at the size it shows it, which goes onto the view's layer. Otherwise (a
// picture the GL renderer turns) pictures are converted to the renderer's pixel format, wider ones
// than 1024 pixels scaled down to 1024, and uploaded into a texture of the next power of two in
// each direction and drawn.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrack.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFVideoFrameBuffer.h"
#include "Platform/Foundation/Geometry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

class GLMovieView;
class GLMovieESRender;

class FFTrackVideo : public FFTrack {
public:
    static constexpr int kRingSlots = 10;
    static constexpr int kQueueMaxSize = 128000;
    static constexpr int kMaxDisplayWidth = 1024;

    FFTrackVideo(AVStream* stream, int index);
    ~FFTrackVideo() override;

    // Opens the decoder and sizes the pictures and the texture; false when the stream cannot be
    // decoded or declares no picture size.
    bool setup() override;
    bool setupVideoCodec();
    bool setupMovieView();
    void cleanup() override;

    fnd::Size videoEncodedSize() const;
    float videoAspect() const;
    fnd::Size videoDisplaySize() const { return videoDisplaySize_; }

    void decodePacket(AVPacket* packet) override;
    int queueCount() const override { return videoPacketQueueSize_; }
    bool queueIsFull() const override { return videoPacketQueueSize_ >= queueMaxSize_; }
    bool queueIsEmpty() const override { return videoPacketQueue_.empty(); }
    // Drops the queued packets and every picture in the ring and flushes the decoder.
    void clearDataQueue() override;

    // One unit of decoding work; true when something was done.
    virtual bool decodeFrame() { return true; }
    // Draws the oldest picture of the ring and gives its time stamp (microseconds); false when the
    // ring is empty.
    bool presentFrame(std::int64_t& pts);
    // The time stamp of the picture presentFrame() would draw next; false when there is none.
    bool peekFrame(std::int64_t& pts) const { return videoBuffer_->peekReadPts(pts); }

    // Reading has ended: pictures the decoder holds back are drained once the queue is empty.
    void setEndOfStream(bool ended) { endOfStream_ = ended; }
    // Packets wait, or the decoder may still give pictures after the end of the stream.
    virtual bool hasMoreToDecode() const { return !videoPacketQueue_.empty() || (endOfStream_ && !drained_); }

    const std::shared_ptr<GLMovieView>& movieView() const { return movieView_; }
    void setMovieView(std::shared_ptr<GLMovieView> view) { movieView_ = std::move(view); }
    int pictureReady() const { return pictureReady_; }
    void setPictureReady(int ready) { pictureReady_ = ready; }
    int pixelFormat() const { return pixelFormat_; }
    void setPixelFormat(int format) { pixelFormat_ = format; }
    const FFVideoFrameBuffer& videoBuffer() const { return *videoBuffer_; }

protected:
    GLMovieESRender* renderer() const;
    // The size in pixels to convert the next picture to for a view that shows it as it is; none
    // when the GL renderer draws it.
    std::optional<std::pair<int, int>> pictureSizeShown() const;

    std::shared_ptr<GLMovieView> movieView_;
    std::unique_ptr<FFVideoFrameBuffer> videoBuffer_;
    FFVideoFrameData* currentVideoBuffer_ = nullptr;
    std::deque<AVPacket*> videoPacketQueue_;
    int videoPacketQueueSize_ = 0;
    int pictureReady_ = 0;
    fnd::Size videoDisplaySize_;
    int pixelFormat_ = -1;
    int queueMaxSize_ = kQueueMaxSize;
    bool endOfStream_ = false;
    bool drainSent_ = false;
    bool drained_ = false;
};

// The next power of two not below v (a power of two stays itself).
unsigned nextPowerOfTwo(unsigned v);
