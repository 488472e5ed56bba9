#pragma once

#include <juce_core/juce_core.h>

struct NewSceneRequest;

/** The live mixer as scene states, for those that store, recall and build scenes without owning the
    mixer: a state taken and put back, the scene fade around a change of hardware, the devices a new
    scene asks for and the pad kit a project or a fresh mixer brings.
    Thread: message */
class MixerStates
{
public:
    virtual ~MixerStates() = default;
    /** The live mixer as a scene state: full (scenes, files, templates) or snapshot (undo) form. */
    virtual juce::var getMixerState(bool full) = 0;
    /** Turns the live mixer into the one the state describes. */
    virtual void applyMixerState(const juce::var& state) = 0;
    /** Puts a stored scene on the live mixer, inside the scene fade when it changes the hardware. */
    virtual void recallMixerState(const juce::var& state) = 0;
    /** The output fades down (returning once silent) and, for the newest fade, back up. */
    virtual int beginSceneFade() = 0;
    virtual void endSceneFade(int generation) = 0;
    /** Opens the devices, rate and buffer size a new scene asks for. */
    virtual void applyHardwareRequest(const NewSceneRequest& request) = 0;
    /** The whole pad kit back to its defaults. */
    virtual void resetPadKit() = 0;
    /** Makes a project's pad kit the mixer's (it may refuse, as a mixer state may). */
    virtual void takePadKit(const juce::var& kit) = 0;
};
