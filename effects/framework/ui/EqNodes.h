#pragma once

#include <juce_graphics/juce_graphics.h>

/** The EQ's nodes and the texts of its parameters. Node 0 is the high-pass filter, 1 to 6 the bands,
    7 the low-pass filter; bands 5 and 6 and the shapes were appended to the parameter table later,
    which is why their indices are not contiguous with the first four bands.
    Thread: message
*/
int eqOnIndex(int node) noexcept;
int eqFreqIndex(int node) noexcept;
/** -1 for the two filters. */
int eqGainIndex(int node) noexcept;
int eqQIndex(int node) noexcept;
int eqShapeIndex(int node) noexcept;
juce::String eqNodeLabel(int node);
juce::Colour eqNodeColour(int node) noexcept;
/** "BELL", "LOW SHELF" or "HIGH SHELF", translated. */
juce::String eqBandTypeText(int shape);
juce::String formatFrequency(double hz);
juce::String formatEqGain(double db);
juce::String formatEqParamValue(int index, double value);
