#pragma once

#include <juce_core/juce_core.h>

/** The records and the customer-side interface that remote help's windows share with the jam-room client,
    which implements the interface over the library. Plain values; nothing here needs a user interface.
    The jam-room client keeps the same records; this header stands for them in the windows' code. */
namespace VeyraHelp
{
/** The remote-help state of one role as the windows read it; all zero and empty without a session. */
struct Status
{
    /** 0 none; 1 asking for a code; 2 code shown; 3 a helper asks; 4 code sent (helper); 5 customer is
        being asked (helper); 6 accepted, connecting; 7 connected; 8 reconnecting; 9 ended. */
    int phase = 0;
    /** In phase 9, why the session ended (1..14), else 0. */
    int endReason = 0;
    bool paused = false;
    int codeSecondsLeft = 0;
    /** The customer's seconds left to answer a helper's request. */
    int answerSecondsLeft = 0;
    /** Seconds since the session connected. */
    int elapsedSeconds = 0;
    int limitSecondsLeft = 0;
    /** The helper's seconds left for the customer to answer. */
    int helperSecondsLeft = 0;
    juce::String code;
    juce::String peerName;
    /** The reason word that came with the end ("declined"). */
    juce::String endWord;
    /** The service's refusal word ("rate", "gone", "not allowed"). */
    juce::String refuseReason;
    juce::String detail;
    /** The connection path once connected: "lan" or "relay". */
    juce::String shortInfo;
    /** The other side is one of the customer's own devices rather than a support helper. */
    bool mirror = false;
    /** Seconds left of a reconnection attempt (phase 8). */
    int reconnectSecondsLeft = 0;
};

/** The live phases, in which a helper controls (or is about to control) the program. */
inline bool isLive(int phase) noexcept
{
    return phase >= 6 && phase <= 8;
}

/** One mouse, wheel or key event of the helper; surface 0 is the customer's main window. */
struct InputEvent
{
    /** 1 move, 2 button down, 3 button up, 4 wheel, 5 key. */
    int kind = 0;
    int surface = 0;
    /** Fractions of the surface's width and height. */
    float x = 0.0f, y = 0.0f;
    float wheelX = 0.0f, wheelY = 0.0f;
    /** The buttons down after the event. */
    bool left = false, right = false, middle = false;
    bool shift = false, ctrl = false, alt = false, command = false;
    bool smooth = false, reversed = false;
    /** A named key 1..27 (arrows, home, end, page keys, insert, delete, backspace, tab, escape, return,
        space, F1..F12) or 0. */
    int keyCode = 0;
    /** The typed character (a code point) or 0. */
    int character = 0;
};

/** What the customer's help windows ask of the jam-room client; results are the library's (1 done, 0
    refused), which the windows do not use. Every call returns at once. Thread: message. */
class Actions
{
public:
    virtual ~Actions() = default;
    /** The customer role's status. */
    virtual Status helpStatus() = 0;
    /** Ends and closes a session that exists, then asks for a new code. */
    virtual int requestHelp() = 0;
    virtual int acceptHelper() = 0;
    virtual int declineHelper() = 0;
    /** True pauses, false resumes the helper's control. */
    virtual int pauseHelp(bool paused) = 0;
    /** Ends the session (the status moves to phase 9). */
    virtual int endHelp() = 0;
    /** Ends and discards the session (the status returns to phase 0). */
    virtual int closeHelp() = 0;
};
} // namespace VeyraHelp
