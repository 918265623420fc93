#pragma once
// The interface's current drawing context, a per-thread stack: views and image helpers draw into
// whatever context is current. beginImageContext pushes a new image context; endImageContext
// pops it.

#include "Platform/Graphics/Context.h"

namespace gfx {

// The context on top of this thread's stack, or null.
Context* currentContext();
void pushContext(std::shared_ptr<Context> context);
void popContext();

// A new image context of size points, made current. A scale of 0 means the screen's scale
// (Image::screenScale()). Nothing is pushed when the size is empty.
void beginImageContext(Size size, bool opaque = false, double scale = 0);
// The current context's picture, if it is an image context.
Image::Ptr imageFromCurrentImageContext();
// Pops the current context if it is an image context.
void endImageContext();

// The picture of a context that is drawn on no more: an image context's pixels are handed over
// without a copy when nobody else holds the context; other contexts are copied.
Image::Ptr finishImageContext(std::shared_ptr<Context> context);
std::shared_ptr<Bitmap> finishImageContextBitmap(std::shared_ptr<Context> context);

} // namespace gfx
