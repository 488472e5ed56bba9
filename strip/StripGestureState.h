#pragma once

#include "strip/ChannelStrip.h"

/** What one strip remembers between the press and the release of a gesture on its painted parts.
    Thread: message */
struct ChannelStrip::GestureState
{
    /** Drives the lift wait of a pressed section at 40 ms. */
    class LiftTimer : public juce::Timer
    {
    public:
        explicit LiftTimer(ChannelStrip& owner) : strip(owner) {}
        void timerCallback() override;

    private:
        ChannelStrip& strip;
    };

    explicit GestureState(ChannelStrip& owner) : liftTimer(owner) {}

    juce::Point<int> press;
    int pressParentX = 0;
    /** 0 none, 1 Insert header, 2 Sends header, 3 icon. */
    int header = 0;
    bool headerDragging = false;
    bool sweepArmed = false, sweepActive = false;
    bool nameDrag = false;
    bool deferredSelection = false;
    bool pressOutsideName = false;
    bool groupPressPending = false;

    int liftCandidate = -1;
    juce::uint32 pressTimeMs = 0;
    juce::Image dragImage;
    int grabOffset = 0;
    int pointerY = 0;
    LiftTimer liftTimer;

    std::unique_ptr<juce::TextEditor> nameEditor;
};
