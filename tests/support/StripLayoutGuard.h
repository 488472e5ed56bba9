#pragma once

#include "strip/ChannelStrip.h"

/** Puts the strips' shared layout settings to their defaults for a test and back afterwards: strip
    width, element flags, section extras, insert/sends split, section order, faders as knobs, pan as
    slider and the visible slot rows. */
class StripLayoutGuard
{
public:
    StripLayoutGuard()
        : width(ChannelStrip::stripWidth), order(ChannelStrip::sectionOrder()),
          knobs(ChannelStrip::fadersAsKnobs()), slider(ChannelStrip::panAsSlider()),
          split(ChannelStrip::currentInsertSendsSplit())
    {
        for (int i = 0; i < ChannelStrip::numElements; ++i)
            flags[(size_t) i] = ChannelStrip::sectionVisible(i);
        for (int k = 0; k < 6; ++k)
            extras[(size_t) k] = ChannelStrip::sectionSize(k);
        setDefaults();
    }

    ~StripLayoutGuard()
    {
        ChannelStrip::stripWidth = width;
        ChannelStrip::sectionOrder() = order;
        ChannelStrip::fadersAsKnobs() = knobs;
        ChannelStrip::panAsSlider() = slider;
        for (int i = 0; i < ChannelStrip::numElements; ++i)
            ChannelStrip::setSectionVisible(i, flags[(size_t) i]);
        for (int k = 0; k < 6; ++k)
            ChannelStrip::setSectionSize(k, 0);
        ChannelStrip::setInsertSendsSplit(split);
        for (int k = 0; k < 6; ++k)
            ChannelStrip::setSectionSize(k, extras[(size_t) k]);
    }

    static void setDefaults()
    {
        ChannelStrip::stripWidth = 100;
        ChannelStrip::sectionOrder() = {1, 0, 2, 3, 4, 8, 6, 10, 7, 9, 100, 5};
        ChannelStrip::fadersAsKnobs() = false;
        ChannelStrip::panAsSlider() = true;
        for (int i = 0; i < ChannelStrip::numElements; ++i)
            ChannelStrip::setSectionVisible(i, true);
        for (int k = 0; k < 6; ++k)
            ChannelStrip::setSectionSize(k, 0);
        ChannelStrip::setInsertSendsSplit(10);
    }

private:
    int width;
    std::vector<int> order;
    bool knobs, slider;
    int split;
    std::array<bool, ChannelStrip::numElements> flags{};
    std::array<int, 6> extras{};
};

/** A strip in a mixer area of its own, as the main window holds strips: the meter overlay lives in the
    area beside the strip. */
struct StripInArea
{
    explicit StripInArea(ChannelType type, int width = 100, int height = 800) : strip(type, 1)
    {
        area.setSize(2 * width, height);
        area.addAndMakeVisible(strip);
        strip.setBounds(0, 0, width, height);
    }

    juce::Component area;
    ChannelStrip strip;
};
