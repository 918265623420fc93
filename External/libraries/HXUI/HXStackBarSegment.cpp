#include "External/libraries/HXUI/HXStackBarSegment.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(HXStackBarSegment, "HXStackBarSegment", fnd::Object, c) {
    c.factory();
}
