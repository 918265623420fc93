#pragma once
// What the movie's GL view asks of its renderer: the picture format, the drawable's size, the
// texture, uploads and draws. Uploads and draws come from the decode thread, sizing from the main
// thread; a renderer serialises them itself.

#include "Platform/Graphics/Layer.h"

#include <cstdint>
#include <vector>

class FFVideoFrameData;

class GLMovieESRender {
public:
    virtual ~GLMovieESRender() = default;

    virtual void setPixelFormat(unsigned glType) = 0;
    virtual void render() = 0;
    virtual bool resizeFromLayer(const gfx::Layer& layer) = 0;
    virtual void prepareTexture(unsigned textureWidth, unsigned textureHeight, unsigned frameWidth,
                                unsigned frameHeight) = 0;
    virtual void renderFrameToTexture(const FFVideoFrameData& frame) = 0;
    virtual void removeTexture() = 0;
};
