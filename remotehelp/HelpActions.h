#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** The records and the customer-side interface that remote help's windows share with the jam-room client,
    which implements the interface over the library. Plain values; nothing here needs a user interface. */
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
    int requestSecondsLeft = 0;
    int connectedSeconds = 0;
    int reconnectSecondsLeft = 0;
    int answerSecondsLeft = 0;
    juce::String code;
    juce::String peerName;
    /** The reason word that came with the end ("declined"). */
    juce::String endReasonText;
    /** The service's refusal word ("rate", "gone", "not allowed"). */
    juce::String refusedReason;
    juce::String detail;
    /** "lan" or "relay" once connected. */
    juce::String path;
    /** The other side is one of the customer's own devices rather than a support helper. */
    bool mirror = false;
};

/** The live phases, in which a helper controls (or is about to control) the program. */
inline bool isLive(int phase) noexcept
{
    return phase >= 6 && phase <= 8;
}

/** One mouse or key event of the helper. */
struct InputEvent
{
    static constexpr int32_t typeMove = 1, typePress = 2, typeRelease = 3, typeWheel = 4, typeKey = 5;

    int32_t type = 0;
    /** The surface the event is aimed at (0 the main window). */
    int32_t surface = 0;
    /** Position as fractions of the surface's width and height. */
    float x = 0.0f, y = 0.0f;
    float wheelX = 0.0f, wheelY = 0.0f;
    /** The buttons down after the event. */
    bool left = false, right = false, middle = false;
    bool shift = false, ctrl = false, alt = false, command = false;
    bool smooth = false, reversed = false;
    /** A named key 1..27 (arrows, home, end, page keys, insert, delete, backspace, tab, escape, return,
        space, F1..F12) or 0. */
    int32_t key = 0;
    /** The typed character (a code point) or 0. */
    int32_t character = 0;
};

/** What the customer's help windows ask of the jam-room client. Every call returns at once; the library
    does the work on its own threads. Thread: message. */
class Actions
{
public:
    virtual ~Actions() = default;
    /** The customer role's status. */
    virtual Status helpStatus() = 0;
    /** Ends and closes a session that exists, then asks for a new code. */
    virtual void requestHelp() = 0;
    virtual void acceptHelper() = 0;
    virtual void declineHelper() = 0;
    /** True pauses, false resumes the helper's control. */
    virtual void pauseHelp(bool paused) = 0;
    /** Ends the session (the status moves to phase 9). */
    virtual void endHelp() = 0;
    /** Ends and discards the session (the status returns to phase 0). */
    virtual void closeHelp() = 0;
};
} // namespace VeyraHelp
