#include "HandleRig.h"

#include <gtest/gtest.h>

#include <vector>

using veyratest::Handle;
using veyratest::HandleRig;

TEST(VeyraRoomAudio, DevicesOfTheAccountAreCopiedIntoRecords)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_NE(h, nullptr);
    h->parseLobby(
        R"({"type":"mirrorDevices","devices":[{"id":"d1","name":"Studio","this":true,"online":true,)"
        R"("sameNetwork":false},{"id":"d2","name":"Laptop","canControl":true}]})");
    EXPECT_EQ(veyra_devices(h.get(), nullptr, 0), 2);
    veyra_device out[2];
    EXPECT_EQ(veyra_devices(h.get(), out, 1), 2);
    EXPECT_STREQ(out[0].id, "d1");
    EXPECT_STREQ(out[0].name, "Studio");
    EXPECT_EQ(out[0].is_this, 1);
    EXPECT_EQ(out[0].online, 1);
    EXPECT_EQ(out[0].same_network, 0);
    EXPECT_EQ(veyra_devices(h.get(), out, 2), 2);
    EXPECT_EQ(out[1].can_control, 1);
    EXPECT_EQ(out[1].same_network, -1);
    EXPECT_EQ(veyra_devices(nullptr, out, 2), 0);
}

TEST(VeyraRoomAudio, PullAndPushRefuseWhatTheyCannotTake)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    std::vector<float> block(64, 1.0f);
    for (const int slot : {-1, 16})
    {
        EXPECT_EQ(veyra_pull_audio(h.get(), slot, block.data(), 32, 48000.0), 0);
        EXPECT_EQ(block[0], 0.0f);
        EXPECT_EQ(block[63], 0.0f);
        block.assign(64, 1.0f);
    }
    EXPECT_EQ(veyra_pull_audio(h.get(), 2, block.data(), 0, 48000.0), 0);
    EXPECT_EQ(block[0], 1.0f) << "no frames, nothing written";
    EXPECT_EQ(veyra_push_audio(h.get(), nullptr, 32, 48000.0), 0);
    EXPECT_EQ(veyra_push_audio(h.get(), block.data(), 32, 48000.0), 0) << "no room takes the block";
    h->localSilenced = true;
    EXPECT_EQ(veyra_push_audio(h.get(), block.data(), 32, 48000.0), 32)
        << "a muted member's block is dropped";
    EXPECT_EQ(veyra_peers(h.get(), nullptr, 0), 0);
}
