#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "strip/ChannelStrip.h"

namespace
{
/** Puts the port names and the device's channel names back. */
struct NamesGuard
{
    NamesGuard() : follow(IoNames::namesFollowHardware), custom(IoNames::portNames) {}
    ~NamesGuard()
    {
        IoNames::namesFollowHardware = follow;
        IoNames::portNames = custom;
        IoNames::hardwareOutputNames.clear();
    }
    bool follow;
    std::map<juce::String, juce::String> custom;
};
} // namespace

TEST(HardwareOutName, CustomNameThenTheDevicesPairNameThenTheChannelNumbers)
{
    NamesGuard guard;
    IoNames::portNames.clear();
    IoNames::namesFollowHardware = true;
    IoNames::hardwareOutputNames = {"Speaker 1", "Speaker 2", "Phones"};

    EXPECT_EQ(ChannelStrip::hardwareOutName(1), IoNames::portName(IoNames::outputPair, 1));
    EXPECT_NE(ChannelStrip::hardwareOutName(1), "HW Out 1-2");
    EXPECT_EQ(ChannelStrip::hardwareOutName(2), "HW Out 3-4") << "the device names only channel 3";
    EXPECT_EQ(ChannelStrip::hardwareOutName(3), "HW Out 5-6");

    IoNames::setName(IoNames::outputPair, 1, "Monitors");
    EXPECT_EQ(ChannelStrip::hardwareOutName(1), "Monitors") << "a name of the user's own wins";
    IoNames::setName(IoNames::outputPair, 1, {});

    IoNames::namesFollowHardware = false;
    EXPECT_EQ(ChannelStrip::hardwareOutName(1), "HW Out 1-2");
}
