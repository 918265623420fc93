#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/IdleTimer.h"

#include <gtest/gtest.h>

using fnd::Device;
using fnd::InterfaceIdiom;

namespace {
struct DeviceReset : ::testing::Test {
    ~DeviceReset() override { Device::resetForTesting(); }
};
} // namespace

TEST_F(DeviceReset, EachIdiomHasItsFrameAndAModelStringThatIsNoSimulator) {
    struct Case {
        InterfaceIdiom idiom;
        const char* model;
        const char* machinePrefix;
        fnd::Size screen;
    };
    const Case cases[] = {
        {InterfaceIdiom::Phone, "iPhone", "iPhone", {320, 480}},
        {InterfaceIdiom::Pad, "iPad", "iPad", {768, 1024}},
    };
    for (const auto& c : cases) {
        Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        EXPECT_EQ(Device::idiom(), c.idiom);
        EXPECT_EQ(Device::model(), c.model);
        EXPECT_EQ(Device::machine().rfind(c.machinePrefix, 0), 0u) << Device::machine();
        EXPECT_NE(Device::machine().find(','), std::string::npos); // "<family><major>,<minor>"
        EXPECT_EQ(Device::machine().find("86"), std::string::npos);
        EXPECT_EQ(Device::screenSize().width, c.screen.width);
        EXPECT_EQ(Device::screenSize().height, c.screen.height);
        EXPECT_EQ(Device::screenScale(), 2.0);
        EXPECT_EQ(Device::systemVersion(), "6.1");
        EXPECT_TRUE(Device::multitaskingSupported());
        EXPECT_FALSE(Device::name().empty());
    }
}

TEST_F(DeviceReset, ConfiguredByNameAndByTestsAndResetToThePhone) {
    EXPECT_EQ(Device::idiomNamed("iphone"), InterfaceIdiom::Phone);
    EXPECT_EQ(Device::idiomNamed("iPad"), InterfaceIdiom::Pad);
    EXPECT_FALSE(Device::idiomNamed("watch"));
    EXPECT_FALSE(Device::idiomNamed(""));

    auto custom = fnd::DeviceConfiguration::forIdiom(InterfaceIdiom::Phone);
    custom.machine = "iPad2,5";
    custom.name = "Test Device";
    custom.systemVersion = "5.1.1";
    Device::configure(custom);
    EXPECT_EQ(Device::machine(), "iPad2,5");
    EXPECT_EQ(Device::name(), "Test Device");
    EXPECT_EQ(Device::current().systemVersion, "5.1.1");

    Device::resetForTesting();
    EXPECT_EQ(Device::idiom(), InterfaceIdiom::Phone);
    EXPECT_EQ(Device::systemVersion(), "6.1");
}

TEST(IdleTimer, SwitchIsKeptUntilReset) {
    EXPECT_FALSE(fnd::IdleTimer::isDisabled());
    fnd::IdleTimer::setDisabled(true);
    EXPECT_TRUE(fnd::IdleTimer::isDisabled());
    fnd::IdleTimer::resetForTesting();
    EXPECT_FALSE(fnd::IdleTimer::isDisabled());
}
