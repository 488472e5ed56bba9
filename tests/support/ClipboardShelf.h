#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/EffectClipboard.h"

/** A parent with a settings clipboard of its own, as an effect window is for the frames and slots
    inside it: the controls added to it copy to and paste from `clipboard`. */
struct ClipboardShelf : juce::Component, EffectClipboard::Holder
{
    EffectClipboard& effectClipboard() override { return clipboard; }
    EffectClipboard clipboard;
};
