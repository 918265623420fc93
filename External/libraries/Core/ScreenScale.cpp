#include "External/libraries/Core/ScreenScale.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Device.h"

namespace {

double drawingScale() {
    if (DeviceType::isiPadDevice() && !DeviceType::isiPadUI()) return 2;
    return fnd::Device::screenScale();
}

} // namespace

double ScreenScale() {
    return fnd::Device::screenScale();
}

int ScreenScaledInteger(int n) {
    return n * static_cast<int>(drawingScale());
}

fnd::Size ScreenScaledSize(fnd::Size size) {
    const double scale = drawingScale();
    return {size.width * scale, size.height * scale};
}
