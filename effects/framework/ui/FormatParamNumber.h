#pragma once

#include <juce_core/juce_core.h>

/** The number text of a parameter value: one decimal as a rule, two when the value is not within 0.002
    of a tenth, and a plain integer for whole values of a parameter shown without decimals. */
juce::String formatParamNumber(double value, int decimals);
