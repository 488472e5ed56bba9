#include "HandleRig.h"

#include <gtest/gtest.h>

using namespace veyratest;

namespace
{

/** A signed-out handle (it never connects) whose initial events are already taken. */
struct Lobby
{
    HandleRig rig;
    Handle h;

    explicit Lobby(int helpRoles = 0)
    {
        rig.config.help_roles = helpRoles;
        h.reset(veyra_create(&rig.config));
        EXPECT_TRUE(HandleRig::drainUntil(h.get(), "1:2:"));
    }

    std::vector<std::string> read(const std::string& text)
    {
        h->parseLobby(text);
        return HandleRig::drain(h.get());
    }

    void enterRoom()
    {
        std::lock_guard<std::mutex> guard(h->lobbyMutex);
        h->roomId = "r1";
    }
};

} // namespace

TEST(VeyraLobby, MessagesBecomeTheirEvents)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> extra; // events after the LOBBY_MESSAGE
    };
    const Case cases[] = {
        {"{\"type\":\"check\"}", {"17:0:here"}},
        {"{\"type\":\"check\",\"seconds\":12.9,\"kind\":\"still\"}", {"17:12:still"}},
        {"{\"type\":\"warning\"}", {"18:0:idle"}},
        {"{\"type\":\"warning\",\"seconds\":-3.7,\"kind\":\"closing\"}", {"18:-3:closing"}},
        {"{\"type\":\"request\",\"who\":\"a\"}", {"22:60:{\"type\":\"request\",\"who\":\"a\"}"}},
        {"{\"type\":\"requestGone\",\"who\":\"a\"}", {"23:0:a"}},
        {"{\"type\":\"knock\",\"state\":\"asking\",\"room\":\"r\"}", {"24:1:r"}},
        {"{\"type\":\"knock\",\"state\":\"allowed\",\"room\":\"r\"}", {"24:2:r"}},
        {"{\"type\":\"knock\",\"state\":\"denied\",\"room\":\"r\"}", {"24:3:r"}},
        {"{\"type\":\"knock\",\"state\":\"maybe\"}", {"24:4:"}},
        {"{\"type\":\"host\",\"id\":\"b\"}", {"26:0:{\"type\":\"host\",\"id\":\"b\"}"}},
        {"{\"type\":\"tempoSuggest\",\"bpm\":119.5}", {"29:120:{\"type\":\"tempoSuggest\",\"bpm\":119.5}"}},
        {"{\"type\":\"tempoSuggest\"}", {"29:0:{\"type\":\"tempoSuggest\"}"}},
        {"{\"type\":\"tempoSuggest\",\"bpm\":1e300}",
         {"29:2147483647:{\"type\":\"tempoSuggest\",\"bpm\":1e300}"}},
        {"{\"type\":\"friendLive\"}", {"28:0:{\"type\":\"friendLive\"}"}},
        {"{\"type\":\"refused\"}", {"10:0:refused"}},
        {"{\"type\":\"refused\",\"reason\":\"rooms_full\",\"max\":3}",
         {"10:0:rooms_full", "25:3:{\"type\":\"refused\",\"reason\":\"rooms_full\",\"max\":3}"}},
        {"{\"type\":\"hello\"}", {}},
        {"{\"type\":\"somethingNew\"}", {}},
        {"two words", {}},
        {"{\"type\":7}", {}},
    };
    Lobby lobby;
    for (const auto& c : cases)
    {
        std::vector<std::string> expected = {std::string("2:0:") + c.text};
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(lobby.read(c.text), expected) << c.text;
    }
}

TEST(VeyraLobby, BannedOrReplacedLeavesTheRoomAfterTheRefusal)
{
    Lobby lobby;
    lobby.enterRoom();
    EXPECT_EQ(lobby.read("{\"type\":\"refused\",\"reason\":\"banned\"}"),
              (std::vector<std::string>{"2:0:{\"type\":\"refused\",\"reason\":\"banned\"}", "10:0:banned",
                                        "4:0:banned"}));
    lobby.enterRoom();
    EXPECT_EQ(lobby.read("{\"type\":\"left\"}"),
              (std::vector<std::string>{"2:0:{\"type\":\"left\"}", "4:0:left"}));
    EXPECT_EQ(lobby.read("{\"type\":\"left\",\"reason\":\"ended\"}"),
              (std::vector<std::string>{"2:0:{\"type\":\"left\",\"reason\":\"ended\"}"}))
        << "no room, no ROOM_LEFT";
}

TEST(VeyraLobby, MirrorDevicesReplaceTheListWithoutALobbyMessage)
{
    Lobby lobby;
    EXPECT_EQ(
        lobby.read("{\"type\":\"mirrorDevices\",\"devices\":[{\"id\":\"d1\",\"name\":\"Desk\",\"this\":true,"
                   "\"online\":true},{\"id\":\"d2\",\"sameNetwork\":true,\"canControl\":true},"
                   "{\"id\":\"d3\",\"sameNetwork\":\"yes\",\"controlsMe\":true}]}"),
        (std::vector<std::string>{"30:0:"}));
    {
        std::lock_guard<std::mutex> guard(lobby.h->deviceMutex);
        ASSERT_EQ(lobby.h->devices.size(), 3u);
        EXPECT_EQ(lobby.h->devices[0].name, "Desk");
        EXPECT_TRUE(lobby.h->devices[0].isThis);
        EXPECT_TRUE(lobby.h->devices[0].online);
        EXPECT_EQ(lobby.h->devices[0].sameNetwork, -1);
        EXPECT_EQ(lobby.h->devices[1].sameNetwork, 1);
        EXPECT_TRUE(lobby.h->devices[1].canControl);
        EXPECT_EQ(lobby.h->devices[2].sameNetwork, -1);
        EXPECT_TRUE(lobby.h->devices[2].controlsMe);
    }
    EXPECT_EQ(lobby.read("{\"type\":\"mirrorDevices\",\"devices\":[]}"), (std::vector<std::string>{"30:0:"}));
    std::lock_guard<std::mutex> guard(lobby.h->deviceMutex);
    EXPECT_TRUE(lobby.h->devices.empty());
}

TEST(VeyraLobby, HelpTextsNeverReachTheHostAsLobbyMessages)
{
    Lobby lobby(3);
    EXPECT_TRUE(lobby.read("{\"type\":\"help\",\"x\":1}").empty());
    EXPECT_TRUE(lobby.read("{\"type\":\"helpSig\"}").empty());
}

TEST(VeyraLobby, AccountHelperPermissionIsReportedOnlyWhenItChangesAndTheRoleIsConfigured)
{
    const std::string account = "{\"type\":\"account\",\"helper\":true}";
    Lobby helper(2);
    EXPECT_EQ(helper.read(account), (std::vector<std::string>{"19:1:", "2:0:" + account}));
    EXPECT_EQ(helper.read(account), (std::vector<std::string>{"2:0:" + account}));
    Lobby customer(1);
    EXPECT_EQ(customer.read(account), (std::vector<std::string>{"2:0:" + account}));
}

TEST(VeyraLobby, SignedOutStateLeavesTheRoomAndDropsTheHelperPermission)
{
    Lobby lobby(2);
    lobby.read("{\"type\":\"account\",\"helper\":true}");
    lobby.enterRoom();
    lobby.h->onSocketState(2, {});
    EXPECT_EQ(HandleRig::drain(lobby.h.get()), (std::vector<std::string>{"4:0:signed out", "19:0:", "1:2:"}));
    lobby.h->onSocketState(7, {});
    lobby.h->onSocketState(4, {});
    EXPECT_EQ(HandleRig::drain(lobby.h.get()), (std::vector<std::string>{"1:3:", "1:4:"}));
    lobby.h->onSocketState(0, {});
    EXPECT_EQ(HandleRig::drain(lobby.h.get()), (std::vector<std::string>{"1:0:"}));
}
