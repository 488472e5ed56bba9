#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "engine/ChannelType.h"

#include <vector>

class ChannelStrip;
class HardwareController;
class IoNames;
class MixerStrips;
struct NewTrackRequest;

/** The New Channel command: the wizard over the window, with the next numbers, the groups, the port
    names and the device's channel counts it offers, and the making of the channels it delivers, in
    small steps so the window stays responsive, the new ones selected at the end. Making and placing one
    channel and showing it are the window's, reached through `Frame`.
    Thread: message */
class NewChannelController
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The window the wizard opens centred on. */
        virtual juce::Component& newChannelFrameComponent() = 0;
        /** A new channel of that type placed, numbered and named as Add Channel does it, without the
            layout; it becomes the only selected strip, so the next one follows it. */
        virtual ChannelStrip& placeRequestedChannel(ChannelType type) = 0;
        /** The strips laid out again, stacks and folders rebuilt. */
        virtual void layoutNewChannels() = 0;
        /** The strip view scrolled to show that strip first. */
        virtual void scrollToNewChannel(ChannelStrip& strip) = 0;
    };

    static constexpr int channelsPerStep = 8;
    static constexpr int msBetweenSteps = 1;

    NewChannelController(MixerStrips& mixer, const IoNames& names, const HardwareController& hardware,
                         Frame& frame);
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
    Frame& frame;
    /** The steps of a batch still to come; they go with the controller. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(NewChannelController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NewChannelController)
};
