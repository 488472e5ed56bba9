#pragma once

#include <juce_core/juce_core.h>

class AudioEngine;

/** What an engine takes from the mixer's settings file at start: the switches the Setup menu stores
    ("liveMode", "processing64", "panLawDb" within the pan law's range), the names book ("ioNames",
    "namesFollowHardware", "appInputs"), the outputs the players play to ("playerOutIds", the positive
    ids of a comma list) and their level ("playerVolumeDb", -60 to +6 dB, -60 meaning silent). A key the
    file does not hold, or no file at all, gives the value a fresh install starts with. Latency
    compensation and the audio workers start off at every start whatever the file holds: their later
    choices are stored, but taking them at start is left to the user. Needs no window, so a session reads
    them the same with one or without. Thread: message
*/
namespace EngineStartSettings
{
/** Gives the engine every value above from the settings; null settings give every fallback. */
void load(AudioEngine& engine, const juce::PropertySet* settings);
} // namespace EngineStartSettings
