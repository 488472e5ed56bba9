#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reading of a number that the user typed into a strip's value box. */
namespace TypedNumber
{
/** The text as a decimal number only when it is one: an optional sign (the typographic minus the
    strip's own buttons show counts as one), digits with at most one decimal point, and at least one
    digit; surrounding white space is ignored. With commaIsDecimal a "," stands for the point. Text
    around a number ("=-6", "v-6", "nan1", "1-2") and anything that reads as NaN or infinity is refused.
    Thread: any. */
std::optional<double> parse(const juce::String& text, bool commaIsDecimal);

/** The text lower-cased and trimmed, with a trailing "db" and the white space before it removed. */
juce::String withoutDbUnit(const juce::String& text);
} // namespace TypedNumber
