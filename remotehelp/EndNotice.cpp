/*
 * Maps a session's end reason to the title, body and action label shown to the customer or to the
 * helper. The two functions are separate switches because the same reason can need different
 * words, or a different action, on each side. Both depend only on the status passed in and share
 * the fallback texts and helpers above them.
 */
#include "remotehelp/EndNotice.h"

namespace
{
// Stands in on both sides for reason 13 when the status carries no detail.
const juce::String sameNetwork =
    "The two devices must be on the same network. Put both on the same Wi-Fi or cable, then try again.";
const juce::String localNetwork = "The system did not let Tessaro use the local network. Turn Tessaro on in "
                                  "Privacy & Security > Local Network, then try again.";
// The helper sees this for reason 5 and for reason 10 refused as "gone", so both read the same.
const juce::String codeNotFound =
    "This code is wrong or has expired. Check it with the customer. A code is valid for 10 minutes.";

juce::String orElse(const juce::String& detail, const juce::String& fallback)
{
    return detail.isNotEmpty() ? detail : fallback;
}

// A detail text wins over the refuse reason: "rate" gives "Slow down a little." only when the
// detail is empty, and other reasons without a detail get the general sentence.
juce::String refusal(const VeyraHelp::Status& s)
{
    return orElse(s.detail, s.refuseReason == "rate" ? "Slow down a little." : "That did not work.");
}
} // namespace

// Without a peer name the sentences start with "The helper". An empty third field means the notice
// offers no action.
VeyraHelp::EndNotice VeyraHelp::customerEndNotice(const Status& s)
{
    const auto n = s.peerName.isNotEmpty() ? s.peerName : juce::String("The helper");
    const juce::String newCode = "Get a new code";
    switch (s.endReason)
    {
        // The end word changes only the body: "declined" tells of a cancelled request, while the
        // title stays the same.
        case 2:
            return {n + " ended the session",
                    s.endWord == "declined"
                        ? juce::String("The request was cancelled.")
                        : n + " ended the session. Nobody can see or control Tessaro now.",
                    {}};
        case 3:
            return {"You declined", "You declined. " + n + " was not given access to Tessaro.", {}};
        case 4:
            return {"The request ran out", "The request ran out. " + n + " was not given access to Tessaro.",
                    newCode};
        case 5:
            return {"The code ran out", "Codes work for 10 minutes. Get a new one if you still need help.",
                    newCode};
        case 6:
            return {
                "The connection was lost",
                n + " can no longer see or control Tessaro. Check your internet connection and try again.",
                newCode};
        case 7:
            return {"Could not get a code",
                    "Tessaro cannot reach the help service. Check your internet connection and that you are "
                    "signed in, "
                    "then try again.",
                    "Try again"};
        case 8:
            return {"Could not connect", "No relay is available. Try again in a moment.", newCode};
        case 9:
            return {"Could not connect", "Tessaro could not connect to the helper. Try again.", newCode};
        case 10:
            return {"That did not work", refusal(s), {}};
        // For reasons 13 and 14 a detail replaces the body but not the title, and the customer is
        // offered no action.
        case 13:
            return {"Could not connect", orElse(s.detail, sameNetwork), {}};
        case 14:
            return {"Could not connect", orElse(s.detail, localNetwork), {}};
        // Reasons 1, 11 and 12 have no case here and end up with this neutral text, as does any
        // unknown number.
        default:
            return {"Session ended", "Nobody can see or control Tessaro now.", {}};
    }
}

VeyraHelp::EndNotice VeyraHelp::helperEndNotice(const Status& s)
{
    // "The customer" replaces a missing name, also inside titles.
    const auto n = s.peerName.isNotEmpty() ? s.peerName : juce::String("The customer");
    const juce::String again = "Try again";
    switch (s.endReason)
    {
        case 1:
            return {"Session ended", "You ended the session. Nothing was changed outside Tessaro.", {}};
        case 2:
            return {n + " ended the session", "Nothing is left on your screen.", {}};
        case 3:
            return {n + " declined", "The customer did not allow the session. Nothing was changed.", again};
        case 4:
            return {"No answer from " + n,
                    "The request stays 60 seconds. Ask them to look for it, then join again.", again};
        case 5:
            return {"Code not found", codeNotFound, again};
        case 6:
            return {"Could not get the connection back",
                    n + "'s Tessaro is no longer reachable. Join with a new code.",
                    {}};
        case 7:
            return {"Could not reach the help service",
                    "Check your internet connection, then try again. If other sites work, the service may be "
                    "down for "
                    "a moment.",
                    again};
        // The customer's switch words these two reasons differently; the helper gets one text for
        // both, with no action because it asks for a new code.
        case 8:
        case 9:
            return {"Could not connect to " + n,
                    "Their network may be blocking the connection. Ask them to try another network, such as "
                    "a phone "
                    "hotspot, then join with a new code.",
                    {}};
        case 10:
            // The specific refusals are tested before the general one. With a detail, "not
            // allowed" also swaps its title, so that the account title appears only above the
            // account text.
            if (s.refuseReason == "not allowed")
                return {
                    s.detail.isNotEmpty() ? juce::String("That did not work")
                                          : juce::String("This account cannot start sessions"),
                    orElse(s.detail,
                           "Your helper account has no access to Remote support. Ask an admin to grant it."),
                    {}};
            // This branch ignores any detail; the remaining reasons, "rate" among them, go through
            // refusal and offer another try.
            if (s.refuseReason == "gone")
                return {"Code not found", codeNotFound, again};
            return {"That did not work", refusal(s), again};
        // Unlike the customer, the helper can try again after reason 13; after 14 neither side
        // gets an action.
        case 13:
            return {"Could not connect to " + n, orElse(s.detail, sameNetwork), again};
        case 14:
            return {"Could not connect to " + n, orElse(s.detail, localNetwork), {}};
        default:
            return {"Session ended", "The session is over.", {}};
    }
}
