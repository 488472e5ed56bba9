#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The one process-wide record of copied effect settings, separate from the system clipboard: the
    parameter values of a built-in effect, or the state text of a hosted plug-in. Shared by the effect
    window frame and the FX Chain slots; kept until the next copy.
    Thread: message
*/
struct EffectClipboard
{
    int typeId = 0;
    std::vector<float> values;
    /** The effect's state that is no parameter (a learned noise profile, a chain's key routing). */
    std::vector<double> extraState;
    juce::String stateText;

    static EffectClipboard& instance();
};
