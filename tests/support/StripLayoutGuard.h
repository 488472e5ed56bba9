#pragma once

#include "strip/ChannelStrip.h"

/** Puts a mixer's shared strip layout settings to their defaults for a test and back afterwards: strip
    width, element flags, section extras, insert/sends split, section order, faders as knobs, pan as
    slider. */
class StripLayoutGuard
{
public:
    explicit StripLayoutGuard(MixerStrips& strips)
        : mixer(strips), width(strips.model().stripWidth()), order(strips.model().sectionOrder()),
          knobs(strips.model().fadersAsKnobs()), slider(strips.model().panAsSlider()),
          split(strips.model().currentInsertSendsSplit())
    {
        for (int i = 0; i < ChannelStrip::numElements; ++i)
            flags[(size_t) i] = mixer.model().sectionVisible(i);
        for (int k = 0; k < 6; ++k)
            extras[(size_t) k] = mixer.model().sectionSize(k);
        setDefaults(mixer);
    }

    ~StripLayoutGuard()
    {
        mixer.model().setStripWidth(width);
        mixer.model().setSectionOrder(order);
        mixer.model().setFadersAsKnobs(knobs);
        mixer.model().setPanAsSlider(slider);
        for (int i = 0; i < ChannelStrip::numElements; ++i)
            mixer.model().setSectionVisible(i, flags[(size_t) i]);
        for (int k = 0; k < 6; ++k)
            mixer.model().setSectionSize(k, 0);
        mixer.model().setInsertSendsSplit(split);
        for (int k = 0; k < 6; ++k)
            mixer.model().setSectionSize(k, extras[(size_t) k]);
    }

    static void setDefaults(MixerStrips& mixer)
    {
        mixer.model().setStripWidth(100);
        mixer.model().setSectionOrder({1, 0, 2, 3, 4, 8, 6, 10, 7, 9, 100, 5});
        mixer.model().setFadersAsKnobs(false);
        mixer.model().setPanAsSlider(true);
        for (int i = 0; i < ChannelStrip::numElements; ++i)
            mixer.model().setSectionVisible(i, true);
        for (int k = 0; k < 6; ++k)
            mixer.model().setSectionSize(k, 0);
        mixer.model().setInsertSendsSplit(10);
    }

private:
    MixerStrips& mixer;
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
    explicit StripInArea(MixerStrips& mixer, ChannelType type, int width = 100, int height = 800)
        : strip(mixer, type, 1)
    {
        area.setSize(2 * width, height);
        area.addAndMakeVisible(strip);
        strip.setBounds(0, 0, width, height);
    }

    juce::Component area;
    ChannelStrip strip;
};
