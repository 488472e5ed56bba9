#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

/** Colours equal within `tolerance` on every channel (anti-aliasing and gradient steps). */
inline testing::AssertionResult coloursNear(juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.getAlpha(), expected.getAlpha()) || off(actual.getRed(), expected.getRed())
        || off(actual.getGreen(), expected.getGreen()) || off(actual.getBlue(), expected.getBlue()))
        return testing::AssertionFailure() << "got " << actual.toDisplayString(true) << ", wanted "
                                           << expected.toDisplayString(true);
    return testing::AssertionSuccess();
}
