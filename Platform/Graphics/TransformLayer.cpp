#include "Platform/Graphics/TransformLayer.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(gfx::TransformLayer, "CATransformLayer", gfx::Layer, c) {
    c.factory();
}
