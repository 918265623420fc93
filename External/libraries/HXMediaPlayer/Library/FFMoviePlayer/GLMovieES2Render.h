#pragma once
// Draws movie pictures with OpenGL ES 2.0: one texture of power-of-two size whose top-left part
// takes each picture, drawn as a textured quad into a colour renderbuffer the size of the view.
// The decode thread prepares the texture, uploads and draws; the main thread sizes the drawable.
// Each of these holds the context lock and makes the context current on its own thread for its
// GL calls, then gives it back (an EGL context is current on one thread at a time).
//
// Presenting reads the drawn picture back and hands it to the presenter (the view shows it as
// its layer's contents); readPixels() gives the drawable's pixels to anyone who asks. A new size
// of the drawable draws the last picture again, so the drawable never loses it.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieESRender.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLShader.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Media/GLContext.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class GLMovieES2Render : public GLMovieESRender {
public:
    // Receives each presented picture on the thread that drew it.
    using Presenter = std::function<void(std::shared_ptr<gfx::Bitmap>)>;

    // Null when no ES 2 context can be made current or the shader does not build.
    static std::unique_ptr<GLMovieES2Render> create();
    ~GLMovieES2Render() override;

    void setPixelFormat(unsigned glType) override;
    void render() override;
    bool resizeFromLayer(const gfx::Layer& layer) override;
    void prepareTexture(unsigned textureWidth, unsigned textureHeight, unsigned frameWidth,
                        unsigned frameHeight) override;
    void renderFrameToTexture(const FFVideoFrameData& frame) override;
    void removeTexture() override;

    void setPresenter(Presenter presenter);
    // Turns the pictures clockwise by 0, 90, 180 or 270 degrees on the way to the drawable.
    void setRotation(int degrees);
    int rotation() const { return rotation_; }
    // The drawable as RGBA, top row first; null before the drawable has a size.
    std::shared_ptr<gfx::Bitmap> readPixels();

    unsigned pixelFormat() const { return pixelFormat_; }
    unsigned colorFormat() const { return colorFormat_; }
    int backingWidth() const { return backingWidth_; }
    int backingHeight() const { return backingHeight_; }
    unsigned frameTexture() const { return frameTexture_; }
    // The part of the texture the picture covers.
    float maxS() const { return maxS_; }
    float maxT() const { return maxT_; }
    const float* verts() const { return verts_; }
    bool isInBackground() const { return isInBackground_; }

private:
    GLMovieES2Render() = default;
    void updateVerts();
    void setupShader();
    std::shared_ptr<gfx::Bitmap> readPixelsLocked();
    // Draws the texture into the drawable; the read-back picture when there is a presenter.
    std::shared_ptr<gfx::Bitmap> drawLocked();
    void present(std::shared_ptr<gfx::Bitmap> picture);

    std::unique_ptr<av::GLContext> context_;
    std::mutex contextLock_;
    // The drawable read back, kept between pictures (under contextLock_): a new buffer for every
    // picture was zeroed and faulted in anew each time.
    std::vector<std::uint8_t> readBack_;
    int backingWidth_ = 0, backingHeight_ = 0;
    unsigned defaultFramebuffer_ = 0, colorRenderbuffer_ = 0;
    unsigned frameTexture_ = 0;
    unsigned mFrameW_ = 0, mFrameH_ = 0;
    unsigned mTexW_ = 0, mTexH_ = 0;
    float maxS_ = 0, maxT_ = 0;
    std::atomic<int> rotation_ = 0; // read by the view from the decode thread
    bool hasPicture_ = false; // the texture holds an uploaded picture
    bool hasUnpackRowLength_ = false; // uploads can skip the padding at the end of each row
    float verts_[8] = {};
    float texCoords_[8] = {};
    float mvp_[16] = {};
    std::unique_ptr<GLShader> shader_;
    unsigned pixelFormat_ = 0x8363; // GL_UNSIGNED_SHORT_5_6_5
    unsigned colorFormat_ = 0x1907; // GL_RGB
    std::atomic<bool> isInBackground_ = false;
    std::mutex presenterMutex_;
    Presenter presenter_;
};
