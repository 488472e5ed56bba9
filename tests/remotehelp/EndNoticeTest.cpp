#include "remotehelp/EndNotice.h"

#include <gtest/gtest.h>

namespace
{
VeyraHelp::Status ended(int reason, juce::String name = {}, juce::String refused = {},
                        juce::String detail = {}, juce::String word = {})
{
    VeyraHelp::Status s;
    s.phase = 9;
    s.endReason = reason;
    s.peerName = name;
    s.refuseReason = refused;
    s.detail = detail;
    s.endWord = word;
    return s;
}
} // namespace

TEST(EndNotice, TheCustomerIsToldWhyWithTheHelpersNameOrAFallback)
{
    struct Case
    {
        VeyraHelp::Status status;
        const char *title, *body, *action;
    };
    const Case cases[] = {
        {ended(1), "Session ended", "Nobody can see or control Tessaro now.", ""},
        {ended(2, "Ana"), "Ana ended the session",
         "Ana ended the session. Nobody can see or control Tessaro now.", ""},
        {ended(2, "Ana", {}, {}, "declined"), "Ana ended the session", "The request was cancelled.", ""},
        {ended(3), "You declined", "You declined. The helper was not given access to Tessaro.", ""},
        {ended(4, "Ana"), "The request ran out", "The request ran out. Ana was not given access to Tessaro.",
         "Get a new code"},
        {ended(5), "The code ran out", "Codes work for 10 minutes. Get a new one if you still need help.",
         "Get a new code"},
        {ended(7), "Could not get a code",
         "Tessaro cannot reach the help service. Check your internet connection and that you are signed in, "
         "then "
         "try again.",
         "Try again"},
        {ended(10, {}, "rate"), "That did not work", "Slow down a little.", ""},
        {ended(10, {}, "gone", "Come back later."), "That did not work", "Come back later.", ""},
        {ended(13, {}, {}, "Not here."), "Could not connect", "Not here.", ""},
        {ended(11), "Session ended", "Nobody can see or control Tessaro now.", ""},
    };
    for (const auto& c : cases)
    {
        const auto n = VeyraHelp::customerEndNotice(c.status);
        EXPECT_EQ(n.title, c.title) << c.status.endReason;
        EXPECT_EQ(n.body, c.body) << c.status.endReason;
        EXPECT_EQ(n.actionLabel, c.action) << c.status.endReason;
    }
}

TEST(EndNotice, TheHelperIsOfferedTryAgainExceptWhenTheAccountIsNotAllowed)
{
    struct Case
    {
        VeyraHelp::Status status;
        const char *title, *body, *action;
    };
    const Case cases[] = {
        {ended(2), "The customer ended the session", "Nothing is left on your screen.", ""},
        {ended(3, "Budi"), "Budi declined", "The customer did not allow the session. Nothing was changed.",
         "Try again"},
        {ended(9, "Budi"), "Could not connect to Budi",
         "Their network may be blocking the connection. Ask them to try another network, such as a phone "
         "hotspot, "
         "then join with a new code.",
         ""},
        {ended(10, {}, "not allowed"), "This account cannot start sessions",
         "Your helper account has no access to Remote support. Ask an admin to grant it.", ""},
        {ended(10, {}, "not allowed", "Ask Rina."), "That did not work", "Ask Rina.", ""},
        {ended(10, {}, "gone"), "Code not found",
         "This code is wrong or has expired. Check it with the customer. A code is valid for 10 minutes.",
         "Try again"},
        {ended(10, {}, "rate"), "That did not work", "Slow down a little.", "Try again"},
        {ended(14, "Budi", {}, "Blocked."), "Could not connect to Budi", "Blocked.", ""},
        {ended(11), "Session ended", "The session is over.", ""},
    };
    for (const auto& c : cases)
    {
        const auto n = VeyraHelp::helperEndNotice(c.status);
        EXPECT_EQ(n.title, c.title) << c.status.endReason << " " << c.status.refuseReason;
        EXPECT_EQ(n.body, c.body) << c.status.endReason;
        EXPECT_EQ(n.actionLabel, c.action) << c.status.endReason << " " << c.status.refuseReason;
    }
}
