#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Collects what a component and its children mark for repainting, as their window would, so that a
    test or a benchmark can paint exactly that. Set it on the component that is painted directly
    (`paintEntireComponent` never asks it to paint). */
struct RepaintMarks : juce::CachedComponentImage
{
    explicit RepaintMarks(juce::Component& c) : owner(c) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        marks.add(owner.getLocalBounds());
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        marks.add(area.getIntersection(owner.getLocalBounds()));
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> marks;
};
