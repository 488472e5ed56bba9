#pragma once

#include <juce_core/juce_core.h>

/** The customer side of remote help as the program's windows see it: the help state and the actions of the
    consent sheet and the session chip, carried out by the jam-room client over the library. */
namespace VeyraHelp
{

/** The remote-help state of one role, a copy of the library's status record. All zero and empty when there
    is no session of that role. */
struct Status
{
    /** 0 none; 1 asking for a code, 2 code shown, 3 a helper asks (customer); 4 joining, 5 waiting for the
        customer (helper); 6 connecting, 7 connected, 8 getting the connection back; 9 ended. */
    int phase = 0;
    /** Why the session ended (phase 9): 1 ended here ... 14 the local network is blocked. */
    int endReason = 0;
    bool paused = false;
    int codeSecondsLeft = 0;
    int answerSecondsLeft = 0;
    int elapsedSeconds = 0;
    int limitSecondsLeft = 0;
    int helperSecondsLeft = 0;
    juce::String code;
    juce::String peerName;
    juce::String endWord;
    juce::String refuseReason;
    juce::String detail;
    juce::String shortInfo;
    bool mirror = false;
    /** Seconds left to get a lost connection back (phase 8). */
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
    bool left = false, right = false, middle = false;
    bool shift = false, ctrl = false, alt = false, command = false;
    bool smooth = false, reversed = false;
    /** 0 none, 1..27 a named key of the remote-help key table. */
    int keyCode = 0;
    /** The typed character, 0 none. */
    int character = 0;
};

/** What the customer's consent sheet, chip and controller may ask of the client. Results are the library's
    (1 done, 0 refused or no library). Thread: message. */
class Actions
{
public:
    virtual ~Actions() = default;
    virtual Status helpStatus() = 0;
    virtual int requestHelp() = 0;
    virtual int acceptHelper() = 0;
    virtual int declineHelper() = 0;
    virtual int pauseHelp(bool paused) = 0;
    virtual int endHelp() = 0;
    virtual int closeHelp() = 0;
};

} // namespace VeyraHelp
