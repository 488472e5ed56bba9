/*
 * Checks how the name of a hardware output pair is chosen: the user's own name first, then one
 * taken from the device's channel names, then the plain channel numbers.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "strip/ChannelStrip.h"

TEST(HardwareOutName, CustomNameThenTheDevicesPairNameThenTheChannelNumbers)
{
    MixerStrips mixer;
    const ChannelStrip strip(mixer, ChannelType::audio, 1);
    auto& names = mixer.ioNames();
    names.hardwareOutputNames = {"Speaker 1", "Speaker 2", "Phones"};

    EXPECT_EQ(strip.hardwareOutName(1), names.portName(IoNames::outputPair, 1));
    EXPECT_NE(strip.hardwareOutName(1), "HW Out 1-2");
    EXPECT_EQ(strip.hardwareOutName(2), "HW Out 3-4") << "the device names only channel 3";
    EXPECT_EQ(strip.hardwareOutName(3), "HW Out 5-6");

    names.setName(IoNames::outputPair, 1, "Monitors");
    EXPECT_EQ(strip.hardwareOutName(1), "Monitors") << "a name of the user's own wins";
    // An empty name removes the custom one, so the last check depends on the switch alone.
    names.setName(IoNames::outputPair, 1, {});

    names.namesFollowHardware = false;
    EXPECT_EQ(strip.hardwareOutName(1), "HW Out 1-2");
}
