/*
 * Checks typed text character by character before converting it, and strips a decibel unit.
 */
#include "strip/TypedNumber.h"

#include <cmath>

std::optional<double> TypedNumber::parse(const juce::String& typed, bool commaIsDecimal)
{
    auto text = typed.trim().replaceCharacter((juce::juce_wchar) 0x2212, '-');
    if (commaIsDecimal)
        text = text.replaceCharacter(',', '.');
    auto p = text.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0, points = 0;
    for (; !p.isEmpty(); ++p)
    {
        // A second point fails the count and is refused, so "1.2.3" gives no value.
        if (juce::CharacterFunctions::isDigit(*p))
            ++digits;
        else if (*p == '.' && ++points == 1)
            continue;
        else
            return std::nullopt;
    }
    // Refuses empty text, a lone sign and a lone point.
    if (digits == 0)
        return std::nullopt;
    const double value = text.getDoubleValue();
    // Plain digits can still overflow a double.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

juce::String TypedNumber::withoutDbUnit(const juce::String& typed)
{
    auto text = typed.trim().toLowerCase();
    if (text.endsWith("db"))
        text = text.dropLastCharacters(2).trim();
    return text;
}
