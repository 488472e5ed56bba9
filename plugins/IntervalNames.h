#pragma once

#include <juce_core/juce_core.h>

/** The Harmonizer editor's labels: a harmony voice's interval in the Harmonizer's modes (0 scale steps,
    1 chord tones, 2 fixed semitones) and the name of a detected chord. Thread: message */
juce::String intervalName(int mode, int interval);

/** "C", "C#" .. "B" for the pitch class of a note number (negative numbers counted upward too). */
juce::String pitchClassName(int note);

/** The root's note name and the chord kind's suffix ("Am", "C#dim"); "N.C." for a negative root. */
juce::String chordName(int root, int kind);
