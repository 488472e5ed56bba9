#pragma once

#include <juce_core/juce_core.h>

#include "engine/ChannelType.h"
#include "projects/ProjectScene.h"

#include <vector>

/** The project file's content as a value tree: the ordered scenes, the scene on display and the sample
    pad kit. The property-list codec turns it into the ".vellnomi" file and back.

    Thread: message
*/
namespace ProjectFile
{
inline constexpr const char* extension = ".vellnomi";
inline constexpr const char* wildcard = "*.vellnomi";

/** The root object: "app", "version", "activeScene", "scenes" (name, state and, only when locked,
    "locked"), then "samplePads" when the kit is an object. */
juce::var toVar(const std::vector<ProjectScene>& scenes, int activeScene, const juce::var& samplePads);

/** What a file held, ready to replace the open project. */
struct Contents
{
    std::vector<ProjectScene> scenes;
    /** Clamped into the scene list. */
    int activeScene = 0;
    /** Void when the file carries no kit. */
    juce::var samplePads;
    /** Strip records whose repeated or out-of-range channel number was changed (none is ever dropped:
        a scene with more channels of a type than it has numbers refuses the file). */
    int renumberedChannels = 0;
};

enum class ReadStatus
{
    ok,
    /** No object at the root, or no non-empty "scenes" array. */
    notAProject,
    /** "scenes" holds entries, none of them a usable scene. */
    noUsableScene,
    /** A scene has more channels of one type than the mixer has numbers for: opening it would leave
        channels out, and a save would then lose them from the file. */
    tooManyChannels
};

/** The scene that made a file `tooManyChannels`: its name, the channel type and how many it has. */
struct Overfull
{
    juce::String scene;
    ChannelType type = ChannelType::audio;
    int count = 0;
};

/** Reads the root object of a project file into `contents` (untouched unless the result is ok); a
    `tooManyChannels` result says in `overfull` which scene it was. */
ReadStatus fromVar(const juce::var& root, Contents& contents, Overfull* overfull = nullptr);

/** Opens the bytes of a project file: the property-list reader (which refuses a document cut short),
    then `fromVar`. What the File commands and the fuzz target both call. */
ReadStatus readBytes(const void* data, size_t size, Contents& contents, Overfull* overfull = nullptr);

/** `readBytes` of the file's content; a missing or unreadable file is `notAProject`. */
ReadStatus readFile(const juce::File& file, Contents& contents, Overfull* overfull = nullptr);

/** The name a message shows for a project file: its file name with the extension. */
juce::String displayName(const juce::File& file);
} // namespace ProjectFile
