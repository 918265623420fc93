#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieES2Render.h"

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFVideoFrameData.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstring>

namespace {

const char* kVertexShader = R"(
attribute vec4 position;
attribute vec2 texCoords;
uniform mat4 viewProjectionMatrix;
varying vec2 _texcoord;
varying vec4 colorVarying;
void main() {
    _texcoord = texCoords;
    gl_Position = viewProjectionMatrix * position;
}
)";

const char* kFragmentShader = R"(
uniform sampler2D sampler0;
varying highp vec2 _texcoord;
void main() {
    gl_FragColor = texture2D(sampler0, _texcoord);
}
)";

// Column-major 4 × 4 products and the two matrices the quad uses.
void multiply(const float a[16], const float b[16], float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}

void orthographic(float left, float right, float bottom, float top, float nearZ, float farZ, float out[16]) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 2 / (right - left);
    out[5] = 2 / (top - bottom);
    out[10] = -2 / (farZ - nearZ);
    out[12] = -(right + left) / (right - left);
    out[13] = -(top + bottom) / (top - bottom);
    out[14] = -(farZ + nearZ) / (farZ - nearZ);
    out[15] = 1;
}

void rotationAboutY(float radians, float out[16]) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = std::cos(radians);
    out[2] = -std::sin(radians);
    out[5] = 1;
    out[8] = std::sin(radians);
    out[10] = std::cos(radians);
    out[15] = 1;
}

bool hasGLExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list && std::strstr(list, name);
}

} // namespace

std::unique_ptr<GLMovieES2Render> GLMovieES2Render::create() {
    std::unique_ptr<GLMovieES2Render> renderer(new GLMovieES2Render);
    renderer->context_ = av::GLContext::create();
    if (!renderer->context_) return nullptr;
    {
        av::GLContext::Scope scope(*renderer->context_, renderer->contextLock_);
        if (!scope.ok()) return nullptr;
        renderer->shader_ =
            GLShader::create(kVertexShader, kFragmentShader, {{"position", 0}, {"texCoords", 1}},
                             {{"sampler0", 0}, {"viewProjectionMatrix", 0}});
        if (!renderer->shader_) return nullptr;
        glGenFramebuffers(1, &renderer->defaultFramebuffer_);
        glGenRenderbuffers(1, &renderer->colorRenderbuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, renderer->defaultFramebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderer->colorRenderbuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderer->colorRenderbuffer_);
        renderer->hasUnpackRowLength_ = hasGLExtension("GL_EXT_unpack_subimage");
    }
    auto* self = renderer.get();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(self, ui::ApplicationDidEnterBackgroundNotification, nullptr,
                       [self](const fnd::Notification&) { self->isInBackground_ = true; });
    center.addObserver(self, ui::ApplicationWillEnterForegroundNotification, nullptr,
                       [self](const fnd::Notification&) { self->isInBackground_ = false; });
    return renderer;
}

GLMovieES2Render::~GLMovieES2Render() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (!context_) return;
    av::GLContext::Scope scope(*context_, contextLock_);
    if (scope.ok()) {
        if (frameTexture_) glDeleteTextures(1, &frameTexture_);
        if (defaultFramebuffer_) glDeleteFramebuffers(1, &defaultFramebuffer_);
        if (colorRenderbuffer_) glDeleteRenderbuffers(1, &colorRenderbuffer_);
        shader_.reset();
    }
}

void GLMovieES2Render::setPixelFormat(unsigned glType) {
    pixelFormat_ = glType;
    colorFormat_ = glType == GL_UNSIGNED_SHORT_5_6_5 ? GL_RGB : GL_RGBA;
}

void GLMovieES2Render::setPresenter(Presenter presenter) {
    std::lock_guard lock(presenterMutex_);
    presenter_ = std::move(presenter);
}

bool GLMovieES2Render::resizeFromLayer(const gfx::Layer& layer) {
    std::shared_ptr<gfx::Bitmap> picture;
    {
        av::GLContext::Scope scope(*context_, contextLock_);
        if (!scope.ok()) return false;
        // The layer's pixel size gives the storage, as a drawable layer gives its renderbuffer.
        double scale = layer.contentsScale() > 0 ? layer.contentsScale() : 1;
        int width = int(std::lround(layer.bounds().size.width * scale));
        int height = int(std::lround(layer.bounds().size.height * scale));
        // New storage has undefined contents: a layout that keeps the size keeps the picture.
        if (width == backingWidth_ && height == backingHeight_ && width > 0) return true;
        glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
        GLenum storage = hasGLExtension("GL_OES_rgb8_rgba8") ? GL_RGBA8_OES : GL_RGBA4;
        if (width > 0 && height > 0) glRenderbufferStorage(GL_RENDERBUFFER, storage, width, height);
        GLint w = 0, h = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
        backingWidth_ = w;
        backingHeight_ = h;
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            FND_LOG_ERROR("GLMovieES2Render", "failed to make a complete framebuffer object: %x", status);
            return false;
        }
        updateVerts();
        // The picture on screen is drawn again at the new size, so the drawable always holds it.
        if (!hasPicture_) return true;
        picture = drawLocked();
    }
    present(std::move(picture));
    return true;
}

void GLMovieES2Render::prepareTexture(unsigned textureWidth, unsigned textureHeight, unsigned frameWidth,
                                      unsigned frameHeight) {
    av::GLContext::Scope scope(*context_, contextLock_);
    if (!scope.ok()) return;
    if (frameTexture_) glDeleteTextures(1, &frameTexture_);
    glGenTextures(1, &frameTexture_);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(colorFormat_), GLsizei(textureWidth), GLsizei(textureHeight), 0,
                 colorFormat_, pixelFormat_, nullptr);
    mTexW_ = textureWidth;
    mTexH_ = textureHeight;
    mFrameW_ = frameWidth;
    mFrameH_ = frameHeight;
    hasPicture_ = false;
    updateVerts();
    setupShader();
}

void GLMovieES2Render::setRotation(int degrees) {
    av::GLContext::Scope scope(*context_, contextLock_);
    rotation_ = ((degrees / 90) % 4 + 4) % 4 * 90;
    updateVerts();
}

void GLMovieES2Render::updateVerts() {
    bool quarterTurn = rotation_ == 90 || rotation_ == 270;
    float shownW = float(quarterTurn ? mFrameH_ : mFrameW_),
          shownH = float(quarterTurn ? mFrameW_ : mFrameH_);
    if (mFrameW_ && mFrameH_ && backingWidth_ > 0 && backingHeight_ > 0) {
        // The whole picture, as large as the drawable holds it: across its full width and k times
        // its height when the picture is the wider of the two, else across its full height and
        // 1 / k times its width (bars beside it rather than a picture cut at top and bottom).
        const float k = (float(backingWidth_) / float(backingHeight_)) / (shownW / shownH);
        const float x = k > 1 ? 1 / k : 1, y = k > 1 ? 1 : k;
        const float corners[8] = {-x, y, x, y, -x, -y, x, -y};
        std::memcpy(verts_, corners, sizeof verts_);
    } else {
        std::memset(verts_, 0, sizeof verts_); // no area until a picture size is known
    }
    maxS_ = mTexW_ ? float(mFrameW_) / float(mTexW_) : 0;
    maxT_ = mTexH_ ? float(mFrameH_) / float(mTexH_) : 0;
    // The picture's corners clockwise from its top left; turning it by a quarter clockwise puts the
    // corner before each one in its place. The quad's vertices are top left, top right, bottom
    // left, bottom right.
    const float corners[4][2] = {{0, 0}, {maxS_, 0}, {maxS_, maxT_}, {0, maxT_}};
    const int quarters = rotation_ / 90;
    const int shown[4] = {0, 1, 3, 2};
    for (int v = 0; v < 4; ++v) {
        const float* corner = corners[(shown[v] - quarters + 4) % 4];
        texCoords_[2 * v] = corner[0];
        texCoords_[2 * v + 1] = corner[1];
    }
    float rotation[16], projection[16];
    rotationAboutY(0, rotation);
    orthographic(-1, 1, -1, 1, 1, -1, projection);
    multiply(rotation, projection, mvp_);
}

void GLMovieES2Render::setupShader() {
    unsigned program = shader_->program();
    glUseProgram(program);
    glUniformMatrix4fv(GLint(shader_->getUniform("viewProjectionMatrix")), 1, GL_FALSE, mvp_);
    glUniform1i(GLint(shader_->getUniform("sampler0")), 0);
    // Client-side arrays: the draw reads them, so later changes of the quad need no new binding.
    glVertexAttribPointer(shader_->getAttribute("position"), 2, GL_FLOAT, GL_FALSE, 0, verts_);
    glEnableVertexAttribArray(shader_->getAttribute("position"));
    glVertexAttribPointer(shader_->getAttribute("texCoords"), 2, GL_FLOAT, GL_FALSE, 0, texCoords_);
    glEnableVertexAttribArray(shader_->getAttribute("texCoords"));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
}

void GLMovieES2Render::renderFrameToTexture(const FFVideoFrameData& frame) {
    if (isInBackground_) return;
    av::GLContext::Scope scope(*context_, contextLock_);
    if (!scope.ok() || !frameTexture_) return;
    const int bytesPerPixel = pixelFormat_ == GL_UNSIGNED_SHORT_5_6_5 ? 2 : 4;
    if (!frame.data() || frame.width() < int(mFrameW_) || frame.height() < int(mFrameH_) ||
        frame.lineSize() < int(mFrameW_) * bytesPerPixel)
        return;
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    // The slot's rows are padded for the scaler: GL is told their length, or is given them one by one.
    const int rowPixels = frame.lineSize() / bytesPerPixel;
    if (rowPixels == int(mFrameW_)) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(mFrameW_), GLsizei(mFrameH_), colorFormat_, pixelFormat_,
                        frame.data());
    } else if (frame.lineSize() % bytesPerPixel == 0 && hasUnpackRowLength_) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, rowPixels);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(mFrameW_), GLsizei(mFrameH_), colorFormat_, pixelFormat_,
                        frame.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, 0);
    } else {
        for (unsigned y = 0; y < mFrameH_; ++y)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(y), GLsizei(mFrameW_), 1, colorFormat_, pixelFormat_,
                            frame.data() + std::size_t(y) * std::size_t(frame.lineSize()));
    }
    hasPicture_ = true;
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        FND_LOG_ERROR("GLMovieES2Render", "uploading a picture: GL error %d", int(error));
}

void GLMovieES2Render::render() {
    if (isInBackground_) return;
    std::shared_ptr<gfx::Bitmap> picture;
    {
        av::GLContext::Scope scope(*context_, contextLock_);
        if (!scope.ok()) return;
        picture = drawLocked();
    }
    present(std::move(picture));
}

std::shared_ptr<gfx::Bitmap> GLMovieES2Render::drawLocked() {
    if (backingWidth_ <= 0 || backingHeight_ <= 0 || !frameTexture_) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(0, 0, backingWidth_, backingHeight_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
    std::lock_guard lock(presenterMutex_);
    return presenter_ ? readPixelsLocked() : nullptr;
}

void GLMovieES2Render::present(std::shared_ptr<gfx::Bitmap> picture) {
    // Presenting: the picture goes to whoever shows it.
    std::lock_guard lock(presenterMutex_);
    if (presenter_ && picture) presenter_(std::move(picture));
}

void GLMovieES2Render::removeTexture() {
    av::GLContext::Scope scope(*context_, contextLock_);
    if (!scope.ok()) return;
    if (frameTexture_) glDeleteTextures(1, &frameTexture_);
    frameTexture_ = 0;
    hasPicture_ = false;
}

std::shared_ptr<gfx::Bitmap> GLMovieES2Render::readPixels() {
    av::GLContext::Scope scope(*context_, contextLock_);
    if (!scope.ok()) return nullptr;
    return readPixelsLocked();
}

std::shared_ptr<gfx::Bitmap> GLMovieES2Render::readPixelsLocked() {
    if (backingWidth_ <= 0 || backingHeight_ <= 0) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    const std::size_t row = std::size_t(backingWidth_) * 4;
    readBack_.resize(row * std::size_t(backingHeight_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, backingWidth_, backingHeight_, GL_RGBA, GL_UNSIGNED_BYTE, readBack_.data());
    // GL's first row is the bottom one: the rows swap ends in place.
    std::vector<std::uint8_t> spare(row);
    for (int top = 0, bottom = backingHeight_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = &readBack_[std::size_t(top) * row];
        std::uint8_t* b = &readBack_[std::size_t(bottom) * row];
        std::memcpy(spare.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, spare.data(), row);
    }
    return gfx::Bitmap::fromBytes(readBack_.data(), backingWidth_, backingHeight_, row,
                                  gfx::BitmapLayout::RGBAPremultiplied);
}
