#pragma once

#include <juce_graphics/juce_graphics.h>

/** The analyser trace colours, top to bottom: the theme's meter red through yellow to a darkened green,
    all at the given alpha. Thread: message. */
juce::ColourGradient graphFillGradient(float top, float bottom, float alpha);
