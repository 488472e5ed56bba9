#pragma once

#include <juce_core/juce_core.h>

#include "engine/ChannelType.h"
#include "engine/HardwareSetup.h"
#include "engine/IoRouting.h"
#include "engine/VellCables.h"
#include "projects/NewSceneRecords.h"
#include "strip/ChannelStrip.h"

#include <utility>
#include <vector>

/** The state of the scene that the New Scene wizard asks for, built from records alone: the live
    mixer, its engine and its devices are never touched, so a scene made without switching to it leaves
    the running mix exactly as it was.

    Thread: message
*/
namespace NewSceneState
{
/** What a new scene is built from. */
struct Sources
{
    /** The live mixer in full form. */
    juce::var live;
    /** The stored states of the scenes in list order, and the position of the one on display. */
    std::vector<juce::var> scenes;
    int activeIndex = 0;
    /** The chosen template's stored state; void without one, or when no file has that name. */
    juce::var templateState;
    /** The live hardware set-up and the devices that can be had. */
    HardwareSetup hardware;
    std::vector<VellCables::Device> devices;
    /** The live mixer's default Master output, which a fresh mixer's Masters take. */
    int defaultMasterOut = IoRouting::startingMasterOutId();
};

/** The channels of a fresh mixer in mixer order: Audio 1-4, one instrument, one Aux, one group and the
    Master. */
const std::vector<std::pair<ChannelType, int>>& defaultChannels();

/** How the main window routes a strip it has just made: a first Master to the mixer's default Master
    output, Audio n from hardware input n and an Aux from nothing, so a fresh mixer does not play the
    first input several times over. False when the strip keeps its own routing. */
bool routeFresh(ChannelType type, int number, ChannelStrip::Settings& settings, int defaultMasterOut);

/** The live state with its channels replaced: a single Master when `single`, else the fresh mixer; its
    Masters play to the default Master output. */
juce::var baseState(const juce::var& live, bool single, int defaultMasterOut);

/** The new scene's full state for the request. */
juce::var build(const NewSceneRequest& request, const Sources& sources);
} // namespace NewSceneState
