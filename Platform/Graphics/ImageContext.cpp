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
