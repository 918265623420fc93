#include "Platform/Graphics/ImageContext.h"

#include <vector>

namespace gfx {
namespace {

std::vector<std::shared_ptr<Context>>& stack() {
    thread_local std::vector<std::shared_ptr<Context>> s;
    return s;
}

} // namespace

Context* currentContext() {
    return stack().empty() ? nullptr : stack().back().get();
}

void pushContext(std::shared_ptr<Context> context) {
    if (context) stack().push_back(std::move(context));
}

void popContext() {
    if (!stack().empty()) stack().pop_back();
}

void beginImageContext(Size size, bool opaque, double scale) {
    if (scale <= 0) scale = Image::screenScale();
    pushContext(Context::makeImage(size, opaque, scale));
}

Image::Ptr imageFromCurrentImageContext() {
    Context* c = currentContext();
    return c && c->isImageContext() ? c->makeImage() : nullptr;
}

void endImageContext() {
    Context* c = currentContext();
    if (c && c->isImageContext()) popContext();
}

} // namespace gfx

namespace gfx {

std::shared_ptr<Bitmap> finishImageContextBitmap(std::shared_ptr<Context> context) {
    if (!context) return nullptr;
    // An image context always draws in memory of its own (never the caller's).
    if (!context->isImageContext() || context.use_count() > 1) return context->makeBitmap();
    cairo_surface_t* surface = context->surface();
    cairo_surface_flush(surface);
    return Bitmap::adopt(cairo_surface_reference(surface), context->layout());
}

Image::Ptr finishImageContext(std::shared_ptr<Context> context) {
    if (!context) return nullptr;
    const double scale = context->isImageContext() ? context->scale() : 1;
    return Image::make(finishImageContextBitmap(std::move(context)), scale);
}

} // namespace gfx
