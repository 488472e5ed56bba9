#include "FakeService.h"
#include "HandleRig.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace veyratest;

TEST(VeyraHandle, CreateRefusesNullShortAndTokenlessConfigurations)
{
    HandleRig rig;
    EXPECT_EQ(veyra_create(nullptr), nullptr);
    rig.config.size = 63;
    EXPECT_EQ(veyra_create(&rig.config), nullptr);
    rig.config.size = sizeof(veyra_config);
    rig.config.token_fn = nullptr;
    EXPECT_EQ(veyra_create(&rig.config), nullptr);
    EXPECT_STREQ(veyra_version(), "1.0.18");
    veyra_event e;
    EXPECT_EQ(veyra_poll(nullptr, &e), 0);
    veyra_reconnect(nullptr);
    veyra_destroy(nullptr);
}

TEST(VeyraHandle, ShortConfigurationReadsOnlyItsOwnFields)
{
    HandleRig rig;
    rig.config.sample_rate = 44100;
    rig.config.stats_period_ms = 500;
    rig.config.help_roles = 3;
    rig.config.client_id = "beyond";
    rig.config.size = 64;
    Handle h(veyra_create(&rig.config));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->transportHost->sampleRateNow(), 48000.0);
    EXPECT_EQ(h->statsPeriodMs, 1000);
    EXPECT_EQ(h->helpRoles, 0);
    EXPECT_EQ(h->deviceKey, nullptr);
    EXPECT_EQ(h->clientId, "libveyra/1.0.18");
    EXPECT_EQ(rig.record.linesWith("veyra: libveyra 1.0.18 started ("), 1u);
}

TEST(VeyraHandle, StatisticsPeriodAndPictureModeFollowTheirRules)
{
    const std::pair<int, int> periods[] = {{0, 1000}, {100, 250}, {251, 251}, {-5, 1000}};
    for (const auto& [given, used] : periods)
    {
        HandleRig rig;
        rig.config.stats_period_ms = given;
        Handle h(veyra_create(&rig.config));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->statsPeriodMs, used) << given;
    }
    for (const uint32_t size : {203u, 204u})
    {
        HandleRig rig;
        rig.config.help_roles = 1;
        rig.config.picture_mode = 2;
        rig.config.size = size;
        Handle h(veyra_create(&rig.config));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->startingPictureMode, size == 204 ? 2 : -1) << size;
    }
}

TEST(VeyraHandle, FirstEventsTellTheConnectionAndOneWakeCoversABurst)
{
    FakeService service;
    HandleRig rig(service.url(), "tok");
    Handle h(veyra_create(&rig.config));
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(service.waitForText("ping"));
    ASSERT_TRUE(eventually([&] { return h->socket->isConnected(); }));
    EXPECT_EQ(rig.wakes.load(), 1) << "events wait since the first one; nobody polled";
    const auto events = HandleRig::drain(h.get());
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "1:1:");
    EXPECT_EQ(events[1], "1:4:");
    service.send("{\"type\":\"friendLive\",\"who\":\"x\"}");
    ASSERT_TRUE(eventually([&] { return rig.wakes.load() == 2; }));
    veyra_event e;
    ASSERT_EQ(veyra_poll(h.get(), &e), 1);
    EXPECT_EQ(e.kind, VEYRA_EVENT_LOBBY_MESSAGE);
    EXPECT_STREQ(e.text, "{\"type\":\"friendLive\",\"who\":\"x\"}");
    EXPECT_EQ(e.peer, -1);
    EXPECT_EQ(e.reserved, 0);
}

TEST(VeyraHandle, SignedOutTokenGivesConnectingThenSignedOut)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    std::vector<std::string> seen;
    ASSERT_TRUE(HandleRig::drainUntil(h.get(), "1:2:", &seen));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:1:", "1:2:"}));
}

TEST(VeyraHandle, FullQueueLosesStatisticsFirst)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_TRUE(HandleRig::drainUntil(h.get(), "1:2:"));
    h->pushEvent(VEYRA_EVENT_LOBBY_MESSAGE, "first");
    h->pushEvent(VEYRA_EVENT_LINK_STATS, "stats-a");
    h->pushEvent(VEYRA_EVENT_LINK_STATS, "stats-b");
    for (size_t i = 3; i < veyra::maxEvents; ++i)
        h->pushEvent(VEYRA_EVENT_LOBBY_MESSAGE, "m" + std::to_string(i));
    h->pushEvent(VEYRA_EVENT_SERVICE_STATE, "s1", -1, 3);
    h->pushEvent(VEYRA_EVENT_SERVICE_STATE, "s2", -1, 3);
    h->pushEvent(VEYRA_EVENT_SERVICE_STATE, "s3", -1, 3);
    const auto events = HandleRig::drain(h.get());
    ASSERT_EQ(events.size(), veyra::maxEvents);
    EXPECT_EQ(events[0], "2:0:m3") << "both statistics went first, then the oldest event";
    EXPECT_EQ(events.back(), "1:3:s3");
    for (const auto& e : events)
        EXPECT_EQ(e.find("stats"), std::string::npos);
}

TEST(VeyraHandle, TokenCallbackResultsBecomeTokensOrLoggedFaults)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_TRUE(HandleRig::drainUntil(h.get(), "1:2:")) << "the socket asked once and waits";
    rig.token = std::string(8191, 't');
    auto t = h->serviceToken();
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.token.size(), 8191u);
    rig.tokenResult = 8192;
    t = h->serviceToken();
    EXPECT_EQ(t.status, 2);
    EXPECT_EQ(t.detail, "the token callback returned 8192 bytes: more than the 8191 the library takes");
    rig.tokenResult = -1;
    t = h->serviceToken();
    EXPECT_EQ(t.detail, "the token callback returned -1 (a token is 1 or more bytes; 0 means signed out)");
    rig.tokenResult = 0;
    EXPECT_EQ(h->serviceToken().status, 1);
    rig.tokenResult = -1;
    veyra_reconnect(h.get());
    ASSERT_TRUE(
        rig.record.waitForLine("veyra: service connect skipped: stage=token the token callback returned -1 "
                               "(a token is 1 or more bytes; 0 means signed out)"));
}

TEST(VeyraHandle, LeavingWithoutARoomQueuesNothingButClearsTheMasks)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_TRUE(HandleRig::drainUntil(h.get(), "1:2:"));
    h->silencedMask = 5;
    h->localSilenced = true;
    h->leaveRoom("left");
    EXPECT_TRUE(HandleRig::drain(h.get()).empty());
    EXPECT_EQ(h->silencedMask.load(), 0u);
    EXPECT_FALSE(h->localSilenced.load());
    h->roomId = "r1";
    h->members.push_back({.id = "a", .muted = true});
    h->leaveRoom("banned");
    EXPECT_EQ(HandleRig::drain(h.get()), (std::vector<std::string>{"4:0:banned"}));
    EXPECT_TRUE(h->members.empty());
}

TEST(VeyraHandle, PlayingInARoomSendsActiveAndSilenceOrNoRoomSendsNone)
{
    FakeService service;
    HandleRig rig(service.url(), "tok");
    Handle h(veyra_create(&rig.config));
    ASSERT_TRUE(eventually([&] { return h->socket->isConnected(); }));
    // A loud block reaches no room transport here, but counts as playing all the same.
    const std::vector<float> loud(64, 0.5f);
    const auto play = [&] { veyra_push_audio(h.get(), loud.data(), 32, 48000.0); };
    play(); // outside a room
    ASSERT_TRUE(eventually([&] { return !h->transportHost->activityPending(); }));
    {
        std::lock_guard<std::mutex> guard(h->lobbyMutex);
        h->roomId = "r1";
    }
    play();
    ASSERT_TRUE(service.waitForText("{\"type\":\"active\"}"));
    play(); // again well within 30 s
    ASSERT_TRUE(eventually([&] { return !h->transportHost->activityPending(); }));
    ASSERT_EQ(veyra_leave(h.get()), 1);
    ASSERT_TRUE(service.waitForText("{\"type\":\"leave\"}"));
    EXPECT_EQ(service.countText("{\"type\":\"active\"}"), 1u);
}

TEST(VeyraHandle, PublishedSampleRateReachesTheTransportAndZeroChangesNothing)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    EXPECT_EQ(h->transportHost->sampleRateNow(), 48000.0);
    h->publishedSampleRate = 44100.0;
    ASSERT_TRUE(eventually([&] { return h->transportHost->sampleRateNow() == 44100.0; }));
    h->publishedSampleRate = 0.0;
    ASSERT_TRUE(eventually([&] { return h->publishedSampleRate.load() == 0.0; }));
    EXPECT_EQ(h->transportHost->sampleRateNow(), 44100.0);
}

TEST(VeyraHandle, DeviceKeyComesFromTheCallbackOrTheKeyFile)
{
    const TempFolder dir;
    const std::string keyPath = (dir.path / "device.pem").string();
    {
        HandleRig rig;
        rig.config.key_path = keyPath.c_str();
        Handle h(veyra_create(&rig.config));
        ASSERT_NE(h->deviceKey, nullptr);
        EXPECT_TRUE(std::filesystem::exists(keyPath));
    }
    {
        HandleRig rig;
        rig.config.key_path = keyPath.c_str();
        rig.config.public_key[0] = 4;
        rig.config.sign_fn = [](void*, const char*, size_t, uint8_t sig[64])
        {
            std::memset(sig, 1, 64);
            return 1;
        };
        Handle h(veyra_create(&rig.config));
        uint8_t sig[64];
        ASSERT_NE(h->deviceKey, nullptr);
        ASSERT_TRUE(h->deviceKey->sign("x", sig));
        EXPECT_EQ(sig[63], 1) << "the host's key is used";
    }
}

// Guards against a damaged key file of the user's own leaving the library without a device key, so that
// no room could carry audio until the user deleted the file by hand.
TEST(VeyraHandle, ADamagedKeyFileIsReplacedAndReported)
{
    const TempFolder dir;
    const std::string keyPath = (dir.path / "device.pem").string();
    std::ofstream(keyPath) << "damaged";
    HandleRig rig;
    rig.config.key_path = keyPath.c_str();
    Handle h(veyra_create(&rig.config));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->deviceKey, nullptr);
    uint8_t pub[65];
    EXPECT_TRUE(h->deviceKey->publicKey(pub));
    EXPECT_EQ(rig.record.linesWith("veyra: the device key file " + keyPath +
                                   " held no readable key and was replaced by a new key"),
              1u);
    std::ifstream in(keyPath);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("PRIVATE KEY"), std::string::npos);
}

// Guards against a request that the connection lost after accepting it passing as sent.
TEST(VeyraHandle, RequestLostAfterItWasAcceptedIsReportedAsRefused)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_TRUE(HandleRig::drainUntil(h.get(), "1:2:"));
    h->makeSocketHooks().onUnsent("{\"type\":\"join\"}");
    EXPECT_EQ(HandleRig::drain(h.get()), (std::vector<std::string>{"10:0:send failed"}));
}
