#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What the New Scene wizard may offer, filled by the main window when it opens the wizard. A plain
    value, copied where it is handed on. */
struct NewSceneInfo
{
    juce::String defaultName;
    juce::StringArray sceneNames;
    int activeIndex = 0;
    juce::StringArray deviceNames;
    juce::String hardwareText;
    juce::StringArray inputLabels, outputLabels;
    juce::StringArray inputNames, outputNames;
    juce::StringArray inputPairLabels, outputPairLabels;
    juce::StringArray inputPairNames, outputPairNames;
    juce::StringArray sampleRates, bufferSizes;
    juce::String currentRate, currentBuffer;
    int numInputs = 0, numOutputs = 0;
    juce::StringArray freshPresets;
    juce::StringArray templateNames;
    std::function<void(const juce::String&)> deleteTemplate;
    double bpm = 120.0;
    int masterOut = 0;
    juce::String masterOutName;
};

/** The New Scene wizard's answer when the user presses Create. A plain value, copied into the call that
    delivers it. */
struct NewSceneRequest
{
    /** 0 empty, 1 duplicate, 2 from a template. */
    int kind = 0;
    int sourceIndex = -1;
    int presetIndex = -1;
    juce::String templateName;
    juce::String name;
    /** The chosen device's name; empty keeps the current hardware. */
    juce::String hardware;
    juce::StringArray inputNames, outputNames, inputPairNames, outputPairNames;
    /** The chosen items' texts ("48000 Hz", "256"); empty keeps the current value. */
    juce::String sampleRate, bufferSize;
    /** 0 keeps the default Master output. */
    int masterOut = 0;
    double bpm = 120.0;
    bool keepPads = true;
    bool atEnd = false;
    bool switchTo = true;
};
