#include "FakeService.h"
#include "HandleRig.h"

#include <gtest/gtest.h>

using namespace veyratest;

namespace
{

/** A handle connected to a fake service. */
struct Connected
{
    FakeService service;
    HandleRig rig{service.url(), "tok"};
    Handle h{veyra_create(&rig.config)};

    Connected()
    {
        EXPECT_TRUE(eventually([&] { return h->socket->isConnected(); }));
    }

    /** Waits for the text and says whether it came. */
    bool arrives(const std::string& text) { return service.waitForText(text); }
};

} // namespace

TEST(VeyraRequests, EachRequestIsWrittenWithItsMembersInKeyOrder)
{
    Connected c;
    veyra* h = c.h.get();
    ASSERT_EQ(veyra_join(h, "r1", nullptr), 1);
    EXPECT_TRUE(c.arrives("{\"password\":\"\",\"room\":\"r1\",\"type\":\"join\"}"));
    ASSERT_EQ(veyra_join(h, "r2", "pw"), 1);
    EXPECT_TRUE(c.arrives("{\"password\":\"pw\",\"room\":\"r2\",\"type\":\"join\"}"));
    ASSERT_EQ(veyra_invite(h, "f1", nullptr), 1);
    EXPECT_TRUE(c.arrives("{\"friend\":\"f1\",\"type\":\"invite\"}"));
    ASSERT_EQ(veyra_invite(h, "f1", "r1"), 1);
    EXPECT_TRUE(c.arrives("{\"friend\":\"f1\",\"room\":\"r1\",\"type\":\"invite\"}"));
    ASSERT_EQ(veyra_join_invite(h, "https://x/y"), 1);
    EXPECT_TRUE(c.arrives("{\"link\":\"https://x/y\",\"type\":\"joinInvite\"}"));
    ASSERT_EQ(veyra_create_room(h, "{\"name\":\"Jam\",\"type\":\"other\"}"), 1);
    EXPECT_TRUE(c.arrives("{\"name\":\"Jam\",\"type\":\"create\"}"));
    EXPECT_EQ(veyra_create_room(h, "[1]"), 0);
    ASSERT_EQ(veyra_leave(h), 1);
    EXPECT_TRUE(c.arrives("{\"type\":\"leave\"}"));
    ASSERT_EQ(veyra_end_room(h), 1);
    EXPECT_TRUE(c.arrives("{\"type\":\"end\"}"));
    ASSERT_EQ(veyra_continue(h), 1);
    EXPECT_TRUE(c.arrives("{\"type\":\"continue\"}"));
    ASSERT_EQ(veyra_set_private(h, 5), 1);
    EXPECT_TRUE(c.arrives("{\"on\":true,\"type\":\"private\"}"));
    ASSERT_EQ(veyra_set_private(h, 0), 1);
    EXPECT_TRUE(c.arrives("{\"on\":false,\"type\":\"private\"}"));
    ASSERT_EQ(veyra_mirror_revoke(h, "d1"), 1);
    EXPECT_TRUE(c.arrives("{\"device\":\"d1\",\"type\":\"mirrorRevoke\"}"));
    EXPECT_EQ(veyra_mirror_revoke(h, ""), 0);
    EXPECT_EQ(veyra_mirror_revoke(h, nullptr), 0);
}

TEST(VeyraRequests, RoomListTakesAnObjectFilterOnly)
{
    Connected c;
    ASSERT_EQ(veyra_rooms(c.h.get(), "[1]"), 1);
    ASSERT_EQ(veyra_rooms(c.h.get(), "{\"q\":\"jazz\",\"type\":\"x\"}"), 1);
    ASSERT_EQ(veyra_rooms(c.h.get(), nullptr), 1);
    ASSERT_TRUE(c.arrives("{\"q\":\"jazz\",\"type\":\"rooms\"}"));
    EXPECT_TRUE(c.service.waitForMatches([](const std::string& t) { return t == "{\"type\":\"rooms\"}"; }, 3))
        << "one after connecting, one for the array filter, one without a filter";
}

TEST(VeyraRequests, QualityTakesOnlyItsNamedValues)
{
    Connected c;
    ASSERT_EQ(veyra_set_quality(c.h.get(), "high", nullptr), 1);
    EXPECT_TRUE(c.arrives("{\"quality\":\"high\",\"scope\":\"room\",\"type\":\"set\"}"));
    ASSERT_EQ(veyra_set_quality(c.h.get(), "lossless", "each"), 1);
    EXPECT_TRUE(c.arrives("{\"quality\":\"lossless\",\"scope\":\"each\",\"type\":\"set\"}"));
    EXPECT_EQ(veyra_set_quality(c.h.get(), "High", nullptr), 0);
    EXPECT_EQ(veyra_set_quality(c.h.get(), "standard", "all"), 0);
    EXPECT_EQ(veyra_set_quality(c.h.get(), nullptr, "room"), 0);
}

TEST(VeyraRequests, HostMessagesAreSentUnchangedUnlessTheirTypeIsReserved)
{
    Connected c;
    veyra* h = c.h.get();
    ASSERT_EQ(veyra_send(h, "{\"type\":\"chat\",\"text\":\"hi\"}"), 1);
    EXPECT_TRUE(c.arrives("{\"type\":\"chat\",\"text\":\"hi\"}")) << "byte for byte, not rewritten";
    for (const char* refused : {"{\"type\":\"continue\"}", "{\"type\":\"helpSig\"}", "{\"type\":\"hello\"}",
                                "[1]", "{\"text\":\"no type\"}", "{\"type\":5}", "not json"})
        EXPECT_EQ(veyra_send(h, refused), 0) << refused;
    EXPECT_EQ(veyra_send(h, nullptr), 0);
    EXPECT_EQ(veyra_send(nullptr, "{\"type\":\"chat\"}"), 0);

    const std::string head = "{\"type\":\"chat\",\"t\":\"";
    const std::string exact = head + std::string(16384 - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(exact.size(), 16384u);
    EXPECT_EQ(veyra_send(h, exact.c_str()), 1);
    const std::string over = head + std::string(16384 - head.size() - 1, 'x') + "\"}";
    EXPECT_EQ(veyra_send(h, over.c_str()), 0);
    EXPECT_TRUE(c.arrives(exact));
}

TEST(VeyraRequests, WrittenRequestOfExactly16384BytesIsSentAndOneMoreIsNot)
{
    Connected c;
    const size_t around = std::string("{\"link\":\"\",\"type\":\"joinInvite\"}").size();
    const std::string exact(16384 - around, 'l');
    EXPECT_EQ(veyra_join_invite(c.h.get(), exact.c_str()), 1);
    EXPECT_EQ(veyra_join_invite(c.h.get(), (exact + "l").c_str()), 0);
    EXPECT_TRUE(c.arrives("{\"link\":\"" + exact + "\",\"type\":\"joinInvite\"}"));
}

TEST(VeyraRequests, RequestsAreRefusedWithoutAConnectionOrHandle)
{
    HandleRig rig; // signed out: never connected
    Handle h(veyra_create(&rig.config));
    EXPECT_EQ(veyra_leave(h.get()), 0);
    EXPECT_EQ(veyra_join(h.get(), "r", "p"), 0);
    EXPECT_EQ(veyra_join(h.get(), nullptr, "p"), 0);
    EXPECT_EQ(veyra_leave(nullptr), 0);
    EXPECT_EQ(veyra_rooms(nullptr, nullptr), 0);
    EXPECT_EQ(veyra_mirror_start(h.get(), "d1"), 0);
}
