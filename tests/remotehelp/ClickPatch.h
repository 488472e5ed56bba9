#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A solid patch of the customer's mixer that counts the clicks it gets: what a helper sees and clicks. */
class ClickPatch : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (contains(e.getPosition()))
            ++clicks;
    }

    /** The picture is coded with loss: a colour arrives within a few steps. */
    static bool near(juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) < 24 && std::abs(a.getGreen() - b.getGreen()) < 24 &&
               std::abs(a.getBlue() - b.getBlue()) < 24;
    }

    static constexpr juce::uint32 argb = 0xffe020c0;
    const juce::Colour colour{argb};
    int clicks = 0;
};
