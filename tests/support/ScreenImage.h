#pragma once

#include <juce_graphics/juce_graphics.h>

#include "support/X11Support.h"

/** What the screen shows in that rectangle right now, as the display server has it (a null image when it
    cannot be read): windows of every program, their frames and whatever lies over them. */
inline juce::Image screenImage(juce::Rectangle<int> area)
{
    std::vector<unsigned int> rgb;
    if (!X11Support::screenPixels(area.getX(), area.getY(), area.getWidth(), area.getHeight(), rgb))
        return {};
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt(
                x, y, juce::Colour(0xff000000u | rgb[(size_t) y * (size_t) area.getWidth() + (size_t) x]));
    return image;
}
