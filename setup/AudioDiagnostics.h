#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "engine/BlockStats.h"

/** The audio glitch log: the set-up, the engine's counters and its newest block records, each record
    classed as an overrun, a skipped block or a late callback. Thread: message.
*/
namespace AudioDiagnostics
{
/** What the report's head shows. */
struct Figures
{
    /** Empty when no device is open. */
    juce::String deviceName;
    bool deviceOpen = false;
    double sampleRate = 0.0;
    int bufferSize = 0;
    int helpers = 0;
    bool processing64 = true, liveMode = false, pdc = false;
    double safetyBufferMs = 0.0;
    int instrumentBlocksNotReady = 0;
    juce::String poolDescription;
    int overruns = 0, skippedBlocks = 0;
    float worstBlockLoad = 0.0f;
    int nanResets = 0;
};

/** The whole text, lines ending in "\n". */
juce::String buildReport(const Figures& figures, const std::vector<BlockStats>& records);
/** One record's line, without its line end. */
juce::String recordLine(const BlockStats& record);
/** The text as UTF-8 with CR LF line ends, through a temporary file; false when it could not be written. */
bool write(const juce::String& text, const juce::File& file);
} // namespace AudioDiagnostics
