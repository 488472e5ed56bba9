/*
 * Drives the help calls of the veyra C interface and checks what the status records, the polled
 * events and the fake service's text counts say afterwards. Most tests pair a customer and a
 * helper over a fake help service. A call's 1 or 0 tells at once whether it was taken, while its
 * effect comes later, so the tests wait for a phase before they go on. In these tests 2 is a
 * customer with a code, 3 a customer with a request, 5 a waiting helper, 7 connected and 9 ended.
 * The last two tests use a handle whose sends go nowhere, to replace sessions without a service.
 */
#include "../../remotehelp/lib/TurnRelay.h"
#include "HelpRig.h"

#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace veyratest;

namespace
{

// Compares whole entries, so "11:1" is not found in a list that holds just "11:10".
bool contains(const std::vector<std::string>& list, const std::string& entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

} // namespace

TEST(HelpHost, EveryFunctionRefusesANullHandleAndAHandleWithoutHelpRoles)
{
    // The rig zeroes its config and nothing sets `help_roles` here, so the handle is valid but has
    // no help role.
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_NE(h, nullptr);
    // Both handles go through the same calls with arguments that other tests see accepted, such as
    // the code "482 913", so the refusal comes from the handle and not from the argument.
    for (veyra* handle : {static_cast<veyra*>(nullptr), h.get()})
    {
        EXPECT_EQ(veyra_help_request(handle), 0);
        EXPECT_EQ(veyra_help_accept(handle), 0);
        EXPECT_EQ(veyra_help_decline(handle), 0);
        EXPECT_EQ(veyra_help_pause(handle, 1), 0);
        EXPECT_EQ(veyra_help_end(handle), 0);
        EXPECT_EQ(veyra_help_close(handle), 0);
        EXPECT_EQ(veyra_support_join(handle, "482 913"), 0);
        EXPECT_EQ(veyra_mirror_start(handle, "device-2"), 0);
        EXPECT_EQ(veyra_support_allowed(handle), 0);
    }

    // Without a help host a full-size record is zero-filled with its size kept; a short one is left alone.
    veyra_help_info info;
    // The 0xAB filling tells a field that was zeroed from one that was never written; zeroed
    // memory would hide the difference.
    std::memset(&info, 0xAB, sizeof(info));
    info.size = sizeof(info);
    EXPECT_EQ(veyra_help_status(h.get(), &info), 0);
    EXPECT_EQ(info.size, sizeof(info));
    EXPECT_EQ(info.role, 0);
    EXPECT_EQ(info.path[15], 0);
    std::memset(&info, 0xAB, sizeof(info));
    // One byte below 952, the smallest size that the size test further down sees filled. The role
    // then still reads as four bytes of 0xAB.
    info.size = 951;
    EXPECT_EQ(veyra_help_status(h.get(), &info), 0);
    EXPECT_EQ(info.role, static_cast<int>(0xABABABAB));
}

TEST(HelpHost, EachSideIsRefusedTheOtherSidesFunctions)
{
    // Declared before both sides, so it is destroyed after them and outlives their use of it.
    helptest::FakeHelpService service;
    HelpSide customerOnly(1, service.customer);
    HelpSide helperOnly(2, service.helper);
    ASSERT_NE(customerOnly.get(), nullptr);
    ASSERT_NE(helperOnly.get(), nullptr);

    // The account's word does not make a customer-only console a helper.
    customerOnly.get()->parseLobby("{\"type\":\"account\",\"helper\":true}");
    EXPECT_EQ(veyra_support_join(customerOnly.get(), "482 913"), 0);
    EXPECT_EQ(veyra_mirror_start(customerOnly.get(), "device-2"), 0);
    EXPECT_EQ(veyra_support_allowed(customerOnly.get()), 0);

    // Being allowed to support takes both the helper role and the account's word: this handle
    // answers 0 until the account message is parsed and 1 after it, while the customer-only one
    // stayed at 0 with the same message.
    EXPECT_EQ(veyra_help_request(helperOnly.get()), 0);
    EXPECT_EQ(veyra_support_allowed(helperOnly.get()), 0);
    helperOnly.get()->parseLobby("{\"type\":\"account\",\"helper\":true}");
    EXPECT_EQ(veyra_support_allowed(helperOnly.get()), 1);
    EXPECT_EQ(veyra_support_join(helperOnly.get(), nullptr), 0);
    EXPECT_EQ(veyra_mirror_start(helperOnly.get(), ""), 0);
    EXPECT_EQ(veyra_mirror_start(helperOnly.get(), nullptr), 0);
    // The refused joins and mirror starts must not leave a text with the service; a refusal that
    // came after sending would show up in these counts.
    EXPECT_EQ(service.count(false, "helpJoin") + service.count(false, "mirrorStart"), 0);
}

TEST(HelpHost, AnIdleCustomerIsNotReportedUntilItsSessionFirstChanges)
{
    helptest::FakeHelpService service;
    HelpSide customer(1, service.customer);
    veyra_help_info info{};
    info.size = sizeof(info);
    // The handle has the customer role, yet the answer is 0 and the role stays 0, just as for a
    // handle without help. A caller can't tell the two apart from this record.
    EXPECT_EQ(veyra_help_status(customer.get(), &info), 0);
    EXPECT_EQ(info.role, 0);
}

TEST(HelpHost, TheCustomersCodeAndTheHelpersRequestReachBothStatusRecords)
{
    PairRig rig;
    rig.untilRequest();

    const veyra_help_info c = rig.customer.status();
    EXPECT_EQ(c.role, 1);
    EXPECT_EQ(c.phase, 3);
    EXPECT_STREQ(c.code, "482 913");
    EXPECT_STREQ(c.peer_name, "Dewi");
    // The lower bounds leave ten seconds for the run itself: a code that starts at 600 seconds may
    // have counted down to 590 by the time the record is read.
    EXPECT_GE(c.code_seconds, 590);
    EXPECT_LE(c.code_seconds, 600);
    EXPECT_GE(c.answer_seconds, 50);
    EXPECT_LE(c.answer_seconds, 60);
    EXPECT_EQ(c.end_code, 0);

    const veyra_help_info h = rig.helper.status();
    EXPECT_EQ(h.role, 2);
    EXPECT_EQ(h.phase, 5);
    EXPECT_STREQ(h.peer_name, "Rani (FOH)");
    EXPECT_GE(h.accept_seconds, 50);
    EXPECT_LE(h.accept_seconds, 60);
    // The helper typed the code, but its own record leaves the code field empty.
    EXPECT_EQ(h.code[0], '\0');

    // Every phase the customer passed was announced, and the service's help texts never became lobby
    // messages.
    ASSERT_TRUE(eventually([&] { return contains(rig.customer.helpEvents(), "11:3"); }));
    const auto events = rig.customer.helpEvents();
    EXPECT_TRUE(contains(events, "11:1") || contains(events, "11:2"));
    EXPECT_TRUE(contains(events, "11:2"));
    // With a start position of 0, `rfind` can match at the front alone. An entry such as "21:120"
    // passes, because its second character is not the colon.
    for (const auto& e : events)
        EXPECT_NE(e.rfind("2:", 0), 0u) << e;
    ASSERT_TRUE(eventually([&] { return contains(rig.helper.helpEvents(), "11:5"); }));
}

TEST(HelpHost, AskingOrJoiningWhileASessionIsLiveIsRefusedAndChangesNothing)
{
    PairRig rig;
    rig.untilRequest();
    EXPECT_EQ(veyra_help_request(rig.customer.get()), 0);
    EXPECT_EQ(veyra_support_join(rig.helper.get(), "482 913"), 0);
    EXPECT_EQ(veyra_mirror_start(rig.helper.get(), "device-2"), 0);
    // Still one text of each kind, both from `untilRequest`: the three refused calls sent nothing,
    // and the phases below show that they did not disturb the running sessions.
    EXPECT_EQ(rig.service.count(true, "helpOpen"), 1);
    EXPECT_EQ(rig.service.count(false, "helpJoin"), 1);
    EXPECT_EQ(rig.customer.status().phase, 3);
    EXPECT_EQ(rig.helper.status().phase, 5);
}

TEST(HelpHost, ADeclinedHelperIsReportedEndedWithTheServicesReason)
{
    PairRig rig;
    rig.untilRequest();
    EXPECT_EQ(veyra_help_decline(rig.customer.get()), 1);
    ASSERT_TRUE(rig.helper.waitPhase(9));
    const veyra_help_info h = rig.helper.status();
    EXPECT_EQ(h.role, 2);
    EXPECT_STREQ(h.end_reason, "declined");
    // The customer's running session had an end code of 0 in the test above, so a value other than
    // 0 marks a session that is over, next to the reason in words.
    EXPECT_NE(h.end_code, 0);
    ASSERT_TRUE(eventually([&] { return contains(rig.helper.helpEvents(), "11:9"); }));
}

TEST(HelpHost, EndingFromTheCustomerEndsBothSides)
{
    PairRig rig;
    rig.untilRequest();
    // Ending while a request waits is allowed; the helper learns of it through the service, as
    // "peer_left" rather than "declined".
    EXPECT_EQ(veyra_help_end(rig.customer.get()), 1);
    ASSERT_TRUE(rig.customer.waitPhase(9));
    ASSERT_TRUE(rig.helper.waitPhase(9));
    EXPECT_STREQ(rig.helper.status().end_reason, "peer_left");
    // An ended session no longer counts as live: the customer may ask again.
    EXPECT_EQ(veyra_help_request(rig.customer.get()), 1);
    ASSERT_TRUE(rig.customer.waitPhase(2));
}

TEST(HelpHost, AskingForHelpAfterHelpingEndedReplacesTheHelperSession)
{
    // With 3 the helper's handle may take either role; a handle made with 2 alone is refused
    // `veyra_help_request` in any state.
    PairRig rig(3);
    rig.untilRequest();
    // Still waiting for the customer's answer: the console that helps may not ask for help.
    EXPECT_EQ(veyra_help_request(rig.helper.get()), 0);
    EXPECT_EQ(veyra_help_decline(rig.customer.get()), 1);
    ASSERT_TRUE(rig.helper.waitPhase(9));
    EXPECT_EQ(veyra_help_request(rig.helper.get()), 1);
    // The role in the record changes from 2 to 1, which shows that a customer session has taken
    // the ended helper session's place. The count below then finds the request on the helper's own
    // connection.
    EXPECT_TRUE(eventually([&] { return rig.helper.status().role == 1; }));
    EXPECT_TRUE(rig.service.waitCount(false, "helpOpen", 1));
}

TEST(HelpHost, ClosingAnEndedHelperSessionReturnsToAnIdleCustomer)
{
    PairRig rig(3);
    rig.untilRequest();
    // The session is still waiting for the customer's answer here, so closing it also has to end
    // it at the service; the customer reaches phase 9 because of that.
    EXPECT_EQ(veyra_help_close(rig.helper.get()), 1);
    EXPECT_TRUE(rig.service.waitCount(false, "helpEnd", 1));
    // The customer session that replaced it is idle and reported as the customer once a session reported.
    const veyra_help_info h = rig.helper.status();
    EXPECT_EQ(h.role, 1);
    EXPECT_EQ(h.phase, 0);
    ASSERT_TRUE(rig.customer.waitPhase(9));
}

TEST(HelpHost, TheStatusRecordIsFilledOnlyAsFarAsItsSizeSays)
{
    PairRig rig;
    // A session with a code gives the record known contents, phase 2 and "482 913", to compare in
    // every size that is accepted.
    ASSERT_EQ(veyra_help_request(rig.customer.get()), 1);
    ASSERT_TRUE(rig.customer.waitPhase(2));

    struct Case
    {
        uint32_t size;
        int result;
        size_t writtenUpTo; ///< bytes from this offset on keep the caller's filling
    };
    // The sizes sit on both sides of the limits. 951 is refused and leaves all but the caller's
    // four size bytes as they were, 952 is the smallest accepted, and 2000 is filled to 984 and no
    // further, so a caller with a larger record gets no bytes beyond what the library knows.
    const Case cases[] = {{951, 0, 4},   {952, 1, 952}, {963, 1, 963}, {964, 1, 964},
                          {983, 1, 983}, {984, 1, 984}, {2000, 1, 984}};
    for (const Case& c : cases)
    {
        // Larger than the largest size claimed, so a write past the record lands in bytes that the
        // last loop checks instead of in foreign memory.
        std::vector<uint8_t> bytes(2048, 0xAB);
        std::memcpy(bytes.data(), &c.size, 4);
        auto* info = reinterpret_cast<veyra_help_info*>(bytes.data());
        EXPECT_EQ(veyra_help_status(rig.customer.get(), info), c.result) << c.size;
        uint32_t size = 0;
        std::memcpy(&size, bytes.data(), 4);
        EXPECT_EQ(size, c.size);
        // After a refusal the phase and code still hold 0xAB bytes, so there is nothing to
        // compare.
        if (c.result == 1)
        {
            EXPECT_EQ(info->phase, 2) << c.size;
            EXPECT_STREQ(info->code, "482 913") << c.size;
            // For size 963 the bytes 952 to 962 must be zero here, and the loop below then expects
            // 0xAB from 963 on: the filling stops at the exact byte, even inside a field.
            for (size_t i = 952; i < c.writtenUpTo; ++i)
                ASSERT_EQ(bytes[i], 0) << "size " << c.size << " byte " << i;
        }
        for (size_t i = c.writtenUpTo; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], 0xAB) << "size " << c.size << " byte " << i;
    }
}

TEST(HelpHost, ALimitThatStartsAndEndsIsAnnouncedOnceEachWhileConnected)
{
    // Declared before the pair, so the relay is still there while both sides shut down.
    helptest::TurnRelay turn;
    PairRig rig;
    // Set before `untilRequest` starts the sessions, so that the relay is already in the service's
    // answer when they ask. The path "relay" below confirms that the connection went through it.
    rig.service.iceServers = "[{\"urls\":[\"" + turn.url("turn", turn.port) + "\"],\"username\":\"" +
                             helptest::TurnRelay::user + "\",\"credential\":\"" +
                             helptest::TurnRelay::password + "\"}]";
    rig.untilRequest();
    ASSERT_EQ(veyra_help_accept(rig.customer.get()), 1);
    ASSERT_TRUE(eventually([&] { return rig.customer.status().phase == 7; }, std::chrono::seconds(90)));
    ASSERT_TRUE(eventually([&] { return rig.helper.status().phase == 7; }, std::chrono::seconds(90)));
    const veyra_help_info connected = rig.customer.status();
    EXPECT_EQ(connected.limit, 3600);
    EXPECT_EQ(connected.limit_active, 0);
    EXPECT_STREQ(connected.path, "relay");
    EXPECT_EQ(connected.lan, 0);

    // The service warns that the session ends in two minutes, then extends it.
    rig.customer.get()->parseLobby("{\"type\":\"help\",\"state\":\"limit\",\"seconds\":120}");
    ASSERT_TRUE(eventually([&] { return rig.customer.status().limit_active == 1; }));
    const veyra_help_info warned = rig.customer.status();
    // The remaining time counts down from 120, so the check allows five seconds between the
    // message and the read.
    EXPECT_GE(warned.limit_seconds, 115);
    EXPECT_LE(warned.limit_seconds, 120);
    rig.customer.get()->parseLobby("{\"type\":\"help\",\"state\":\"extended\",\"limit\":7200}");
    ASSERT_TRUE(eventually([&] { return rig.customer.status().limit_active == 0; }));
    EXPECT_EQ(rig.customer.status().limit, 7200);

    // Waits for two or more and then demands exactly two, so a limit announced repeatedly fails on
    // the count rather than by running out of time.
    ASSERT_TRUE(eventually(
        [&]
        {
            const auto events = rig.customer.helpEvents();
            return std::count_if(events.begin(), events.end(),
                                 [](const std::string& e) { return e.rfind("21:", 0) == 0; }) >= 2;
        }));
    std::vector<std::string> limits;
    for (const auto& e : rig.customer.helpEvents())
        if (e.rfind("21:", 0) == 0)
            limits.push_back(e);
    ASSERT_EQ(limits.size(), 2u);
    // Drops the three characters "21:", so "21:119" gives 119. The value is the remaining seconds
    // at the start of the limit; the extension is announced as 0.
    const int announced = std::stoi(limits[0].substr(3));
    EXPECT_GE(announced, 115);
    EXPECT_LE(announced, 120);
    EXPECT_EQ(limits[1], "21:0");
}

/** A handle with both roles whose help host takes every text and never hears an answer. */
struct SilentService
{
    // Comes before the handle because the config points into the rig for its address and
    // callbacks; members are destroyed in reverse order, so the rig outlives the handle.
    HandleRig rig;
    Handle handle;
    std::atomic<int> sent{0};

    SilentService()
    {
        // Has to be set before `veyra_create` receives the config. The rig's token is empty, so
        // the handle never connects and the help host made below takes the place of a service.
        rig.config.help_roles = 3;
        handle.reset(veyra_create(&rig.config));
        if (handle != nullptr)
            handle->replaceHelpHost(handle->makeHelpHost(
                [this](const std::string&)
                {
                    // Returning true reports the text as sent, so a session carries on as if the
                    // service had it.
                    ++sent;
                    return true;
                }));
    }

    veyra* get() const { return handle.get(); }

    bool waitPhase(int phase) const
    {
        return eventually(
            [&]
            {
                // A fresh record for each try. Both the answer and the phase are checked, because
                // a refused status leaves phase 0, which could pass for an idle session.
                veyra_help_info info{};
                info.size = sizeof(info);
                return veyra_help_status(get(), &info) == 1 && info.phase == phase;
            });
    }
};

// Regression: the helper session's reports read the customer session it had replaced, after it was freed.
TEST(HelpHost, AfterAJoinTheEventsFollowTheHelperSessionNotTheCustomerSessionItReplaced)
{
    SilentService service;
    ASSERT_NE(service.get(), nullptr);
    ASSERT_EQ(veyra_help_request(service.get()), 1);
    ASSERT_EQ(veyra_help_end(service.get()), 1);
    ASSERT_TRUE(service.waitPhase(9));
    // Throws away the customer session's events, so whatever is collected below was reported after
    // the join.
    HandleRig::drain(service.get());

    ASSERT_EQ(veyra_support_join(service.get(), "482 913"), 1);
    std::vector<std::string> events;
    // Lines from `drain` are "kind:value:text", so this is kind 11 with value 4 and an empty text.
    // Events passed on the way are collected; those behind the match in the same batch are
    // dropped.
    ASSERT_TRUE(HandleRig::drainUntil(service.get(), "11:4:", &events));
    // An "11:9:" here, for example, would be the phase of the ended customer session reported in
    // the helper session's name.
    for (const auto& e : events)
        if (e.rfind("11:", 0) == 0)
            EXPECT_EQ(e, "11:4:");
}

// Regression: a session's changed hook read a session pointer that the host thread was freeing.
TEST(HelpHost, SessionsReplacedOverAndOverWhileAnotherThreadReadsTheStatusNeverFail)
{
    SilentService service;
    ASSERT_NE(service.get(), nullptr);
    veyra* h = service.get();

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            // Zeroed at the start, so the phase is within 0 to 9 even if the first reads come
            // before a session has reported.
            veyra_help_info info{};
            veyra_event e;
            while (!stop)
            {
                info.size = sizeof(info);
                veyra_help_status(h, &info);
                EXPECT_GE(info.phase, 0);
                EXPECT_LE(info.phase, 9);
                // Empties the queue on each pass, so taking events also overlaps with the sessions
                // being replaced.
                while (veyra_poll(h, &e) == 1)
                {
                }
                ++reads;
            }
        });

    for (int round = 0; round < 150; ++round)
    {
        EXPECT_EQ(veyra_help_request(h), 1) << round;
        EXPECT_EQ(veyra_help_end(h), 1);
        // Waits for the end so the next call is not refused as busy.
        ASSERT_TRUE(service.waitPhase(9)) << round;
        // The join replaces the ended customer session, and the close brings a customer session
        // back for the next round's request, so each round frees sessions of both kinds while the
        // reader runs.
        EXPECT_EQ(veyra_support_join(h, "482 913"), 1) << round;
        EXPECT_EQ(veyra_help_close(h), 1);
    }
    ASSERT_TRUE(eventually([&] { return reads > 10; }));
    // The reader runs until the flag is set, so the flag has to come before the join, and the join
    // before `service` goes out of scope with the handle the reader uses.
    stop = true;
    reader.join();
    // At least two texts for each of the 150 rounds, which shows that the sessions really did send
    // and were not just refused.
    EXPECT_GE(service.sent.load(), 300);
}
