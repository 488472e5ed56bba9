#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Moves the display's pointer and waits until the framework reads it back there. */
inline bool pointerTo(juce::Point<int> screen)
{
    juce::Desktop::setMousePosition(screen);
    return pumpMessagesUntil(
        [&] {
            return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() ==
                   screen;
        },
        5000);
}
