#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/PortKind.h"

class EngineHost;

/** The names book of one engine: the display names of every source and destination id, the user's
    custom port names, the device's channel names and the known applications. What only the
    application knows (the strips' names, the jam room's people, the extra output devices) comes from
    the host it is given; a book without one names everything itself and tells no one. Two sessions in
    one process keep two books.

    Thread: message (nothing here is locked; the audio thread never asks for names).
*/
class IoNames
{
public:
    using PortKind = IoPorts::PortKind;
    using enum IoPorts::PortKind;

    static constexpr int maxNameLength = 24;
    static constexpr int maxPairBaseLength = 22;
    static constexpr const char* jamSendName = "Veyra";

    /** One application that has played sound: its key (lower-case executable file name), its display
        name, and whether the latest application list holds it. */
    struct AppInput
    {
        juce::String key;
        juce::String name;
        bool running = false;
    };

    IoNames() = default;

    /** Custom names by key («ip:3», «b:12»); a stored name is never empty. */
    std::map<juce::String, juce::String> portNames;
    /** When set, hardware ports take the names the device gives its channels. */
    bool namesFollowHardware = true;
    /** The channel names of the open hardware set, in channel order. */
    juce::StringArray hardwareInputNames, hardwareOutputNames;
    /** Known applications by application code; entries are never removed. */
    std::map<int, AppInput> appInputs;

    /** The application that answers for the names the book cannot know and hears of changes; null for
        none. Thread: message. */
    void setHost(EngineHost* newHost) noexcept { answerer = newHost; }
    EngineHost* host() const noexcept { return answerer; }
    /** The English text of a name made up here in the host's language; English without a host. */
    juce::String tr(const juce::String& english) const;
    /** Tells the host that the names changed. */
    void notifyChanged();

    static juce::String key(int kind, int n);
    juce::String customName(int kind, int n) const;

    /** Stores a custom name (trimmed, at most 24 characters; empty erases it) and tells the host. */
    void setName(int kind, int n, const juce::String& name);
    /** Like setName but tells no one: for a caller that changes several names and tells the host once. */
    void setNameQuietly(int kind, int n, const juce::String& name);
    /** Like setName; a pair also names its two mono ports «name L» and «name R», and un-names them again
        when its name is cleared unless the user renamed them since. The host is told once. */
    void rename(int kind, int n, const juce::String& name);

    /** The custom names as single-line JSON, keys in order. */
    juce::String toJson() const;
    /** Replaces the custom names; anything but a JSON object leaves none. Does not tell the host. */
    void fromJson(const juce::String& text);
    /** A stored names text (as toJson writes it) with port n of the kind, from 1, named after entry n - 1
        of names: trimmed and cut to 24 characters, an empty entry removing the port's name. No book's
        live names are touched. */
    static juce::String jsonWithNames(const juce::String& text, int kind, const juce::StringArray& names);

    /** The device's name of hardware channel n (may be empty), when names follow the hardware. */
    juce::String hardwareChannelName(bool isInput, int n) const;
    /** The name a port shows when it has no custom name. */
    juce::String portName(int kind, int n) const;

    /** The numbered name of a hardware port ("In 3", "Out 1-2"): what it shows when the device names
        none. Empty for buses and groups. */
    juce::String numberedName(int kind, int n) const;
    /** The shorter name a narrow picker shows for a hardware port whose device names it ("capture_3"
        gives «In 3»); empty when the port has a custom name or already shows its numbered name. */
    juce::String compactPortName(int kind, int n) const;
    /** compactPortName of the port a source or destination id names; empty for other ids. */
    juce::String compactSourceName(int sourceId) const;
    juce::String compactDestinationName(int destinationId) const;

    juce::String busName(int n) const;
    juce::String destinationName(int destinationId) const;
    juce::String sourceName(int sourceId) const;
    juce::String appSourceName(int applicationCode) const;

    /** {"<code>": {"key", "name"}} on one line; running is not stored. */
    juce::String appInputsToJson() const;
    /** Adds or updates the applications named in the text, marked not running; keeps the others. */
    void appInputsFromJson(const juce::String& text);

    /** Splits a name ending in 1 to 4 decimal digits into the text before them and their value. */
    static bool trailingNumber(const juce::String& name, juce::String& stem, int& number);
    /** The name without a final side letter ("Mic L", "Mic-L", "Mic_L", "MicL" give «Mic»), else the
        name. */
    static juce::String sideStem(const juce::String& name, const juce::String& side);

private:
    juce::String pairName(int kind, int n) const;
    /** Custom name, else the default name of the port. */
    juce::String namedPort(int kind, int n) const;

    EngineHost* answerer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IoNames)
};
