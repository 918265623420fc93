#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/Core/Memory.h"
#include "External/libraries/Core/ScreenScale.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/IdleTimer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using fnd::InterfaceIdiom;

namespace {

// Runs each test on a device the test describes; the standard phone comes back afterwards.
class DeviceTypeTest : public ::testing::Test {
protected:
    ~DeviceTypeTest() override { fnd::Device::resetForTesting(); }

    static void useDevice(InterfaceIdiom idiom, const std::string& machine,
                          const std::string& version = "6.1", double scale = 2) {
        auto device = fnd::DeviceConfiguration::forIdiom(idiom);
        device.machine = machine;
        device.systemVersion = version;
        device.screenScale = scale;
        fnd::Device::configure(device);
    }
};

} // namespace

TEST_F(DeviceTypeTest, InterfaceFrameFollowsTheIdiomAndTheStandardDevicesAreNoSimulators) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(InterfaceIdiom::Phone));
    EXPECT_FALSE(DeviceType::isiPadUI());
    EXPECT_FALSE(DeviceType::isLargeUI());
    EXPECT_TRUE(DeviceType::isIPhone());
    EXPECT_FALSE(DeviceType::isSimulator());
    EXPECT_FALSE(DeviceType::isTalliPhone());
    EXPECT_TRUE(DeviceType::isRetinaDevice());
    EXPECT_FALSE(DeviceType::isLowResDevice());

    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(InterfaceIdiom::Pad));
    EXPECT_TRUE(DeviceType::isiPadUI());
    EXPECT_TRUE(DeviceType::isiPad());
    EXPECT_TRUE(DeviceType::isLargeUI());
    EXPECT_TRUE(DeviceType::isiPadDevice());
    EXPECT_TRUE(DeviceType::isiPadRetina());
    EXPECT_FALSE(DeviceType::isSimulator());
    EXPECT_FALSE(DeviceType::isMacOSX());
}

TEST_F(DeviceTypeTest, ModelFamiliesFromThePlatformString) {
    struct Case {
        const char* platform;
        bool slow, is3GS, ipod3G, simulator, ipod, iphone, ipadDevice, ipad1, ipad2, iphone4;
    };
    const Case cases[] = {
        {"iPhone1,2", true, false, false, false, false, true, false, false, false, false},
        {"iPhone2,1", false, true, false, false, false, true, false, false, false, false},
        {"iPhone3,1", false, false, false, false, false, true, false, false, false, true},
        {"iPod2,1", true, false, false, false, true, false, false, false, false, false},
        {"iPod3,1", false, false, true, false, true, false, false, false, false, false},
        {"iPad1,1", false, false, false, false, false, false, true, true, false, false},
        {"iPad2,5", false, false, false, false, false, false, true, false, true, false},
        {"x86_64", false, false, false, true, false, false, false, false, false, false},
        {"i386", false, false, false, true, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        useDevice(InterfaceIdiom::Phone, c.platform);
        EXPECT_EQ(DeviceType::platform(), c.platform);
        EXPECT_EQ(DeviceType::isSlowDevice(), c.slow) << c.platform;
        EXPECT_EQ(DeviceType::is3GS(), c.is3GS) << c.platform;
        EXPECT_EQ(DeviceType::isIPOD3G(), c.ipod3G) << c.platform;
        EXPECT_EQ(DeviceType::isSimulator(), c.simulator) << c.platform;
        EXPECT_EQ(DeviceType::isIPOD(), c.ipod) << c.platform;
        EXPECT_EQ(DeviceType::isIPhone(), c.iphone) << c.platform;
        EXPECT_EQ(DeviceType::isiPadDevice(), c.ipadDevice) << c.platform;
        EXPECT_EQ(DeviceType::isiPad1stGen(), c.ipad1) << c.platform;
        EXPECT_EQ(DeviceType::isiPad2ndGen(), c.ipad2) << c.platform;
        EXPECT_EQ(DeviceType::isiPhone4(), c.iphone4) << c.platform;
    }
}

TEST_F(DeviceTypeTest, TabletRunningThePhoneInterfaceDrawsAtScaleTwo) {
    useDevice(InterfaceIdiom::Phone, "iPad2,1", "6.1", 1);
    EXPECT_TRUE(DeviceType::isiPadDevice());
    EXPECT_FALSE(DeviceType::isiPadUI());
    EXPECT_TRUE(DeviceType::isLowResDevice());
    EXPECT_EQ(ScreenScale(), 1.0);
    EXPECT_EQ(ScreenScaledInteger(75), 150);
    EXPECT_EQ(ScreenScaledSize({75, 40}).width, 150);

    useDevice(InterfaceIdiom::Pad, "iPad2,1", "6.1", 1);
    EXPECT_EQ(ScreenScaledInteger(75), 75);
    EXPECT_EQ(ScreenScaledSize({75, 40}).height, 40);

    useDevice(InterfaceIdiom::Phone, "iPhone4,1", "6.1", 2);
    EXPECT_EQ(ScreenScaledInteger(75), 150);
    EXPECT_EQ(ScreenScaledSize({0.5, 40}).width, 1.0);
}

TEST_F(DeviceTypeTest, SystemVersionThresholdsCompareNumerically) {
    struct Case {
        const char* version;
        bool is32, is32OrHigher, is4, is42, is5, is6, is7, doNotBackUp;
    };
    const Case cases[] = {
        {"3.1.3", false, false, false, false, false, false, false, false},
        {"3.2", true, true, false, false, false, false, false, false},
        {"4.1", false, true, true, false, false, false, false, false},
        {"4.10", false, true, true, true, false, false, false, false}, // 10 > 2, not "1" < "2"
        {"5.0.0", false, true, true, true, true, false, false, false},
        {"5.0.1", false, true, true, true, true, false, false, true},
        {"5.1.1", false, true, true, true, true, false, false, true},
        {"6.0", false, true, true, true, true, true, false, true},
        {"6.1.3", false, true, true, true, true, true, false, true},
        {"10.0", false, true, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        useDevice(InterfaceIdiom::Phone, "iPhone4,1", c.version);
        EXPECT_EQ(DeviceType::is32(), c.is32) << c.version;
        EXPECT_EQ(DeviceType::is32OrHigher(), c.is32OrHigher) << c.version;
        EXPECT_EQ(DeviceType::is4OrHigher(), c.is4) << c.version;
        EXPECT_EQ(DeviceType::is42OrHigher(), c.is42) << c.version;
        EXPECT_EQ(DeviceType::is5OrHigher(), c.is5) << c.version;
        EXPECT_EQ(DeviceType::is6OrHigher(), c.is6) << c.version;
        EXPECT_EQ(DeviceType::is7OrHigher(), c.is7) << c.version;
        EXPECT_EQ(DeviceType::doNotBackUpAttributeSupported(), c.doNotBackUp) << c.version;
    }
    EXPECT_EQ(DeviceType::compareVersions("6", "6.0"), 0);
    EXPECT_LT(DeviceType::compareVersions("5.1.1", "6.0"), 0);
}

TEST_F(DeviceTypeTest, DeviceSpecificKeysFromTheMostToTheLeastSpecific) {
    const fnd::Dictionary all = {
        {"height", "1"}, {"height~iPad", "2"},   {"height~iPad3", "3"}, {"height~iPad3,4", "4"},
        {"width", "10"}, {"width~iPhone", "11"}, {"only~iPhone", "20"}, {"only~iPod4,1", "21"},
    };
    auto text = [](const fnd::Value* value) {
        return value && value->string() ? *value->string() : "<none>";
    };
    struct Case {
        const char* platform;
        const char *height, *width, *only;
    };
    const Case cases[] = {
        {"iPad3,4", "4", "10", "<none>"},
        {"iPad3,1", "3", "10", "<none>"},
        {"iPad2,1", "2", "10", "<none>"},
        {"iPhone5,2", "1", "11", "20"},
        {"iPod4,1", "1", "10", "21"},
        {"Custom", "1", "10", "<none>"}, // no "," means only the plain key counts
    };
    for (const auto& c : cases) {
        useDevice(InterfaceIdiom::Phone, c.platform);
        EXPECT_EQ(text(DeviceType::deviceSpecificObjectForKey("height", all)), c.height) << c.platform;
        auto resolved = DeviceType::dictionaryWithDeviceSpecificKeysFromDictionary(all);
        auto in = [&](const char* key) { return text(resolved.count(key) ? &resolved.at(key) : nullptr); };
        EXPECT_EQ(in("height"), c.height) << c.platform;
        EXPECT_EQ(in("width"), c.width) << c.platform;
        EXPECT_EQ(in("only"), c.only) << c.platform;
        EXPECT_EQ(resolved.size(), std::string(c.only) == "<none>" ? 2u : 3u) << c.platform;
    }
    EXPECT_EQ(DeviceType::deviceSpecificObjectForKey("missing", all), nullptr);
    EXPECT_EQ(DeviceType::plainDictionaryKeyName("a~b~c"), "a");
    EXPECT_EQ(DeviceType::plainDictionaryKeyName("plain"), "plain");
}

TEST(DeviceIdleTimer, CountsHoldersAndNeverGoesBelowZero) {
    DeviceIdleTimer::resetForTesting();
    auto& timer = DeviceIdleTimer::sharedInstance();
    EXPECT_EQ(&timer, &DeviceIdleTimer::sharedInstance());

    timer.setIdleTimerDisabled(true);
    timer.setIdleTimerDisabled(true);
    timer.setIdleTimerDisabled(false);
    EXPECT_TRUE(fnd::IdleTimer::isDisabled()); // one holder is left
    timer.setIdleTimerDisabled(false);
    EXPECT_FALSE(fnd::IdleTimer::isDisabled());
    timer.setIdleTimerDisabled(false); // an extra end changes nothing
    timer.setIdleTimerDisabled(false);
    EXPECT_EQ(timer.idleTimerDisabledCounter(), 0u);
    EXPECT_FALSE(fnd::IdleTimer::isDisabled());
    timer.setIdleTimerDisabled(true); // and one start after it disables again
    EXPECT_TRUE(fnd::IdleTimer::isDisabled());
    EXPECT_EQ(timer.idleTimerDisabledCounter(), 1u);

    DeviceIdleTimer::resetForTesting();
    EXPECT_EQ(timer.idleTimerDisabledCounter(), 0u);
    EXPECT_FALSE(fnd::IdleTimer::isDisabled());
}

TEST(Memory, FiguresAddUpToTheHostsMemoryAndDoNotWrapAtFourGiB) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t totalKB = 0;
    meminfo >> key >> totalKB;
    ASSERT_EQ(key, "MemTotal:");
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ(Memory::total(), totalKB * 1024 / page * page);
    EXPECT_GT(Memory::free(), 0u);
    EXPECT_GT(Memory::used(), 0u);
    EXPECT_LE(Memory::free(), Memory::total());
    EXPECT_LE(Memory::used(), Memory::total());
}
