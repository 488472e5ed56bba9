#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/PortKind.h"

class EngineHost;

/** Display names of every source and destination id, and the keeper of the user's custom port names,
    the device's channel names and the known applications. What only the application knows (the
    strips' names, the jam room's people, the extra output devices) comes from the host of the engine
    that plays.

    Thread: message (nothing here is locked; the audio thread never asks for names).
*/
namespace IoNames
{
static constexpr int maxNameLength = 24;
static constexpr int maxPairBaseLength = 22;
inline constexpr const char* jamSendName = "Veyra";

/** One application that has played sound: its key (lower-case executable file name), its display
    name, and whether the latest application list holds it. */
struct AppInput
{
    juce::String key;
    juce::String name;
    bool running = false;
};

/** Custom names by key («ip:3», «b:12»); a stored name is never empty. */
inline std::map<juce::String, juce::String> portNames;
/** When set, hardware ports take the names the device gives its channels. */
inline bool namesFollowHardware = true;
/** The channel names of the open hardware set, in channel order. */
inline juce::StringArray hardwareInputNames, hardwareOutputNames;
/** Known applications by application code; entries are never removed. */
inline std::map<int, AppInput> appInputs;

/** The host of the engine that plays, null when no engine does or it has no host. */
EngineHost* host();
/** Tells the host that the names changed. */
void notifyChanged();

juce::String key(int kind, int n);
juce::String customName(int kind, int n);

/** Stores a custom name (trimmed, at most 24 characters; empty erases it) and tells the host. */
void setName(int kind, int n, const juce::String& name);
/** Like setName but tells no one: for a caller that changes several names and tells the host once. */
void setNameQuietly(int kind, int n, const juce::String& name);
/** Like setName; a pair also names its two mono ports «name L» and «name R», and un-names them again
    when its name is cleared unless the user renamed them since. The host is told once. */
void rename(int kind, int n, const juce::String& name);

/** The custom names as single-line JSON, keys in order. */
juce::String toJson();
/** Replaces the custom names; anything but a JSON object leaves none. Does not tell the host. */
void fromJson(const juce::String& text);
/** A stored names text (as toJson writes it) with port n of the kind, from 1, named after entry n - 1 of
    names: trimmed and cut to 24 characters, an empty entry removing the port's name. The live names are
    not touched. */
juce::String jsonWithNames(const juce::String& text, int kind, const juce::StringArray& names);

/** The device's name of hardware channel n (may be empty), when names follow the hardware. */
juce::String hardwareChannelName(bool isInput, int n);
/** The name a port shows when it has no custom name. */
juce::String portName(int kind, int n);

/** The numbered name of a hardware port ("In 3", "Out 1-2"): what it shows when the device names none.
    Empty for buses and groups. */
juce::String numberedName(int kind, int n);
/** The shorter name a narrow picker shows for a hardware port whose device names it ("capture_3" gives
    «In 3»); empty when the port has a custom name or already shows its numbered name. */
juce::String compactPortName(int kind, int n);
/** compactPortName of the port a source or destination id names; empty for other ids. */
juce::String compactSourceName(int sourceId);
juce::String compactDestinationName(int destinationId);

juce::String busName(int n);
juce::String destinationName(int destinationId);
juce::String sourceName(int sourceId);
juce::String appSourceName(int applicationCode);

/** {"<code>": {"key", "name"}} on one line; running is not stored. */
juce::String appInputsToJson();
/** Adds or updates the applications named in the text, marked not running; keeps the others. */
void appInputsFromJson(const juce::String& text);

/** Splits a name ending in 1 to 4 decimal digits into the text before them and their value. */
bool trailingNumber(const juce::String& name, juce::String& stem, int& number);
/** The name without a final side letter ("Mic L", "Mic-L", "Mic_L", "MicL" give «Mic»), else the name. */
juce::String sideStem(const juce::String& name, const juce::String& side);
} // namespace IoNames
