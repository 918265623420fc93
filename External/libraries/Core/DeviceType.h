#pragma once
// Everything the system asks about the device it runs on: above all which interface frame to
// build (isiPadUI), then the hardware model and its families, system version thresholds, screen
// properties and values chosen per device from dictionaries. Answers come from the configured
// device (fnd::Device); class operations only, thread-safe.

#include "Platform/Foundation/Value.h"

#include <string>
#include <string_view>

class DeviceType {
public:
    static bool isiPadUI();
    static bool isiPad() { return isiPadUI(); }
    static bool isLargeUI() { return isMacOSX() || isiPadUI(); }
    static bool isMacOSX() { return false; }
    static bool isMacFullHD() { return false; }
    static void debug() {}

    // The hardware model string, "<family><major>,<minor>" ("iPhone4,1").
    static std::string platform();
    static bool isSlowDevice();
    static bool is3GS();
    static bool isIPOD3G();
    static bool isSimulator();
    static bool isIPOD();
    static bool isIPhone();
    static bool isiPadDevice(); // tablet hardware, whichever interface runs on it
    static bool isiPad1stGen();
    static bool isiPad2ndGen();
    static bool isiPhone4();

    static bool isRetinaDevice();
    static bool isLowResDevice();
    static bool isiPadRetina();
    static bool isTalliPhone();

    static bool is32();
    static bool is32OrHigher();
    static bool is4OrHigher();
    static bool is42OrHigher();
    static bool is5OrHigher();
    static bool is6OrHigher();
    static bool is7OrHigher();
    static bool doNotBackUpAttributeSupported();
    static bool supportsThemes();
    static bool canMultiTask();
    static bool externalDisplaySupported();

    // The IPv4 address of the Wi-Fi interface (the last one listed), or "Unknown".
    static std::string ipAddress();

    // The value for `key` chosen for this device: of the keys "key~<platform>", "key~<model>"
    // (the platform up to its ","), "key~<family>" (the model without its last character) and
    // "key", the first present. Null when none is.
    static const fnd::Value* deviceSpecificObjectForKey(std::string_view key,
                                                        const fnd::Dictionary& dictionary);
    // The key up to its first "~".
    static std::string plainDictionaryKeyName(std::string_view key);
    // Every key resolved to its plain name with this device's value; plain names with no value for
    // this device are left out.
    static fnd::Dictionary dictionaryWithDeviceSpecificKeysFromDictionary(const fnd::Dictionary& dictionary);

    // Orders two version texts numerically, component by component ("6.1.3" > "6.1" > "5.1.1";
    // a missing component counts as 0). Negative, zero or positive.
    static int compareVersions(std::string_view a, std::string_view b);
};
