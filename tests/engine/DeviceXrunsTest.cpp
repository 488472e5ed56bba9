/*
 * Checks that xruns are counted from a device's running total since the last reset, start over for
 * a reopened or different device, and read -1 when no count exists.
 */
#include <gtest/gtest.h>

#include "engine/DeviceXruns.h"
#include "support/FakeAudioDevice.h"

namespace
{
/** A device whose own xrun count the test sets. */
struct CountingDevice : FakeAudioDevice
{
    CountingDevice() : FakeAudioDevice(256, 48000.0) {}
    int getXRunCount() const noexcept override { return count; }
    int count = 0;
};

TEST(DeviceXruns, CountsTheDevicesXrunsSinceTheLastReset)
{
    CountingDevice device;
    DeviceXruns xruns;
    device.count = 7;
    EXPECT_EQ(xruns.read(&device), 7) << "everything since the device opened before any reset";
    xruns.reset(&device);
    EXPECT_EQ(xruns.read(&device), 0);
    device.count = 19;
    // The reset marked 7, so a total of 19 reads as 19 - 7 = 12.
    EXPECT_EQ(xruns.read(&device), 12);
}

TEST(DeviceXruns, ADeviceOpenedAgainOrAnotherDeviceCountsFromItsOwnStart)
{
    CountingDevice device, other;
    DeviceXruns xruns;
    device.count = 40;
    xruns.reset(&device);
    device.count = 3; // opened again: its count started from 0
    // A total of 3 is below the 40 marked at the reset; subtracting would give -37, so the whole
    // count is reported.
    EXPECT_EQ(xruns.read(&device), 3);
    device.count = 5;
    EXPECT_EQ(xruns.read(&device), 5);

    other.count = 9;
    EXPECT_EQ(xruns.read(&other), 9);
}

TEST(DeviceXruns, NoDeviceOrOneWithoutACountReadsMinusOne)
{
    CountingDevice device;
    DeviceXruns xruns;
    EXPECT_EQ(xruns.read(nullptr), -1);
    device.count = -1;
    EXPECT_EQ(xruns.read(&device), -1);
}
} // namespace
