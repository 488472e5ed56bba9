#pragma once

#include "mixer/SwitchKeys.h"

/** The names a phone's command is made of, as the control page sends them: the command under "c", the
    switch of a "set" command under "p" and the pads' key-command ids. The server lets through, and the
    main window carries out, exactly these commands. Thread: any. */
namespace RemoteCommand
{
// Commands ("c").
inline constexpr const char* scene = "scene";
inline constexpr const char* padKey = "padkey";
inline constexpr const char* keyCommand = "cmd";
inline constexpr const char* pan = "pan";
inline constexpr const char* inputGain = "gain";
inline constexpr const char* insertParam = "fxp";
inline constexpr const char* watchInsert = "watchfx";
inline constexpr const char* sendLevel = "send";
inline constexpr const char* fader = "fader";
inline constexpr const char* toggle = "set";
inline constexpr const char* all[] = {scene,       padKey,      keyCommand, pan,   inputGain,
                                      insertParam, watchInsert, sendLevel,  fader, toggle};

// The switches of a "set" command ("p"): a channel's switches by their record keys, its polarity, and the
// bypass of an insert slot as "bypass" and its number.
inline constexpr const char* mute = SwitchKeys::mute;
inline constexpr const char* solo = SwitchKeys::solo;
inline constexpr const char* safe = SwitchKeys::safe;
inline constexpr const char* phase = "inv";
inline constexpr const char* bypassPrefix = "bypass";

// Key commands ("id" of "cmd"): a pad's is "pad." and its number.
inline constexpr const char* padPrefix = "pad.";
inline constexpr const char* stopPads = "pad.stop";
} // namespace RemoteCommand
