#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

/** Colours equal within `tolerance` on every channel (anti-aliasing and gradient steps). */
inline testing::AssertionResult coloursNear(juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.getAlpha(), expected.getAlpha()) || off(actual.getRed(), expected.getRed()) ||
        off(actual.getGreen(), expected.getGreen()) || off(actual.getBlue(), expected.getBlue()))
        return testing::AssertionFailure()
               << "got " << actual.toDisplayString(true) << ", wanted " << expected.toDisplayString(true);
    return testing::AssertionSuccess();
}

/** How many pixels of the image inside the area are near the colour. */
inline int countPixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                           int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear(image.getPixelAt(x, y), colour, tolerance))
                ++n;
    return n;
}
