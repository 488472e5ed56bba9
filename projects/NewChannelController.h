#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "engine/ChannelType.h"

#include <vector>

class ChannelMaking;
class ChannelStrip;
class HardwareController;
class IoNames;
class MixerStrips;
struct NewTrackRequest;

/** The New Channel command: the wizard over the window, with the next numbers, the groups, the port
    names and the device's channel counts it offers, and the making of the channels it delivers, in
    small steps so the window stays responsive, the new ones selected at the end and the first of them
    shown. Making and placing one channel is the channels controller's (`ChannelMaking`).
    Thread: message */
class NewChannelController
{
public:
    /** The window's parts the wizard and the new channels show in. */
    struct Views
    {
        /** The window the wizard opens centred on. */
        juce::Component& window;
        /** The view the strips scroll in, which shows the first new channel first. */
        juce::Viewport& strips;
    };

    static constexpr int channelsPerStep = 8;
    static constexpr int msBetweenSteps = 1;

    NewChannelController(MixerStrips& mixer, const IoNames& names, const HardwareController& hardware,
                         ChannelMaking& channels, Views views);
    ~NewChannelController();

    /** Opens the New Channel wizard; its channels are added when it delivers. */
    void showNewTrackWizard();
    /** One above the highest number of that type among the strips, else 1. */
    int nextChannelNumber(ChannelType type) const;
    /** Adds the requested channels in steps of at most eight, each on the ports the request gives it,
        then selects the new strips and shows the first. */
    void addRequestedChannels(const std::vector<NewTrackRequest>& requests);

private:
    MixerStrips& mixer;
    const IoNames& names;
    const HardwareController& hardware;
    ChannelMaking& channels;
    Views views;
    /** The steps of a batch still to come; they go with the controller. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(NewChannelController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NewChannelController)
};
