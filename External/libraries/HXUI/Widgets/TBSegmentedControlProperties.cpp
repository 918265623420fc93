#include "External/libraries/HXUI/Widgets/TBSegmentedControlProperties.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(TBSegmentedControlProperties, "TBSegmentedControlProperties", fnd::Object, c) {
    c.factory();
}
