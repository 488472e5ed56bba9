#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <initializer_list>

/** One row of a layout table: a component and the bounds it must have. */
struct BoundsCase
{
    const char* what;
    const juce::Component& component;
    juce::Rectangle<int> bounds;
};

/** Checks every row, naming the ones that are off. */
inline void expectBounds(std::initializer_list<BoundsCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(c.component.getBounds(), c.bounds) << c.what;
}
