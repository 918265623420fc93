#pragma once
// The device the system runs as. On Linux the device is configuration, not hardware: the
// interface idiom picks the phone frame (320×480 points) or the tablet frame (768×1024), and
// the rest follows from it. Both can be run and tested in one build.
//
// The machine string is a configured hardware model in the platform's "<family><major>,<minor>"
// form ("iPhone4,1", "iPad3,4"), never the host's architecture: code that recognises the
// platform's simulator by "i386"/"x86_64" must not take a Linux PC for one.
//
// Set once at start-up (from --device) or by a test; readable from any thread.

#include "Platform/Foundation/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

enum class InterfaceIdiom { Phone = 0, Pad = 1 };

struct DeviceConfiguration {
    InterfaceIdiom idiom = InterfaceIdiom::Phone;
    std::string model;                 // "iPhone" or "iPad"
    std::string name;                  // the name the user gave the device
    std::string systemVersion = "6.1"; // the platform version the system is written for
    std::string machine;               // hardware model string, see above
    Size screenSize;                   // portrait, in points
    double screenScale = 2;
    bool multitaskingSupported = true;

    // The standard device of an idiom, named after this machine's host name.
    static DeviceConfiguration forIdiom(InterfaceIdiom idiom);
};

class Device {
public:
    static DeviceConfiguration current();
    static InterfaceIdiom idiom();
    static std::string model();
    static std::string name();
    static std::string systemVersion();
    static std::string machine();
    static Size screenSize();
    static double screenScale();
    static bool multitaskingSupported();

    static void configure(DeviceConfiguration configuration);
    // "iphone" or "ipad" (any case), as --device takes them.
    static std::optional<InterfaceIdiom> idiomNamed(std::string_view name);
    // Back to the phone configuration.
    static void resetForTesting();
};

} // namespace fnd
