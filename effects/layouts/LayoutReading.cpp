/*
 * Turns the loosely typed values of a parsed layout into texts, numbers, flags and colours under
 * one set of rules. Every reader that takes an object goes through layoutKey, which folds a
 * missing key, a null and a non-object into void, so the fallback is chosen the same way
 * throughout. Integers and truth values pass on through layoutNumber and share its limits, while
 * colours are read as text first. Raw text enters by parseLayoutDocument, and no state is kept
 * between calls.
 */
#include "effects/layouts/LayoutReading.h"

#include "app/Lang.h"
#include "engine/OutsideJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LayoutReading
{
juce::var layoutKey(const juce::var& object, const char* key)
{
    if (auto* o = object.getDynamicObject(); o != nullptr && !object.isArray())
    {
        const auto& value = o->getProperty(juce::Identifier(key));
        if (!value.isVoid() && !value.isUndefined())
            return value;
    }
    return {};
}

bool layoutHas(const juce::var& object, const char* key)
{
    return !layoutKey(object, key).isVoid();
}

juce::var layoutWindow(const juce::var& layout)
{
    return layoutKey(layout, "window");
}

juce::String layoutString(const juce::var& object, const char* key, const juce::String& fallback)
{
    const auto value = layoutKey(object, key);
    return value.isVoid() ? fallback : value.toString();
}

double layoutNumber(const juce::var& object, const char* key, double fallback)
{
    return layoutValueNumber(layoutKey(object, key), fallback);
}

double layoutValueNumber(const juce::var& value, double fallback)
{
    if (value.isVoid() || value.isUndefined())
        return fallback;
    // An infinite or NaN number becomes 0, not an end of the range, while 1e9 becomes 1e7. An
    // object or array also gives 0: it is present, so the fallback does not apply.
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool() || value.isString())
    {
        // Held within the range every number of a panel may take, so a position or size far off the
        // panel still converts to a pixel without leaving the range of int.
        const double d = (double) value;
        return std::isfinite(d) ? juce::jlimit(-maxNumber, maxNumber, d) : 0.0;
    }
    return 0.0;
}

// layoutNumber has already held the value within maxNumber, so 1e12 gives 10000000 and -2.7 gives
// -2.
int layoutInt(const juce::var& object, const char* key, int fallback)
{
    const auto value = layoutKey(object, key);
    if (value.isVoid())
        return fallback;
    // Truncated toward zero; far-off values stop at the ends of int instead of wrapping.
    const double d = std::trunc(layoutNumber(object, key, fallback));
    constexpr double lo = (double) std::numeric_limits<int>::min();
    constexpr double hi = (double) std::numeric_limits<int>::max();
    return (int) juce::jlimit(lo, hi, d);
}

bool layoutBool(const juce::var& object, const char* key, bool fallback)
{
    const auto value = layoutKey(object, key);
    if (value.isVoid())
        return fallback;
    if (value.isBool())
        return (bool) value;
    // A text counts by its number, so "1" is true but the word "true" is false.
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isString())
        return layoutNumber(object, key, 0.0) != 0.0;
    return false;
}

juce::Colour withAlphaFraction(juce::Colour colour, double alpha)
{
    const int a = alpha <= 0.0 ? 0 : alpha >= 1.0 ? 255 : (int) std::lround(alpha * 255.0);
    return colour.withAlpha((juce::uint8) a);
}

juce::Colour layoutHexColour(const juce::String& text)
{
    // The digits are ARGB as a whole: a text of six leaves the alpha at 0, a colour that draws nothing
    // (the built-in layouts write all eight).
    juce::uint32 argb = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (const int d = juce::CharacterFunctions::getHexDigitValue(*p); d >= 0)
            argb = (argb << 4) | (juce::uint32) d;
    return juce::Colour(argb);
}

juce::Colour layoutColour(const juce::var& object, const char* key, const char* alphaKey)
{
    auto colour = layoutHexColour(layoutString(object, key, "ff000000"));
    // Replaces the alpha of the colour text and does not multiply it: "80ff0000" with 0.25 ends at
    // lround(63.75) = 64.
    if (alphaKey != nullptr && *alphaKey != 0 && layoutHas(object, alphaKey))
        colour = withAlphaFraction(colour, layoutNumber(object, alphaKey, 1.0));
    return colour;
}

juce::Colour layoutPlainColour(const juce::var& object, const char* key, const char* fallback)
{
    return layoutHexColour(layoutString(object, key, fallback));
}

juce::String translateBraces(const juce::String& text)
{
    if (!text.containsChar('{'))
        return text;
    juce::String out;
    int from = 0;
    for (;;)
    {
        const int open = text.indexOfChar(from, '{');
        const int close = open < 0 ? -1 : text.indexOfChar(open + 1, '}');
        if (open < 0 || close < 0)
        {
            out << text.substring(from);
            return out;
        }
        // For "a {b} c {d" the first pass appends "a " and the translation of "b" and moves from
        // to 5; the second finds no closing brace and appends " c {d" as it stands. Translated
        // text is not searched again for braces.
        out << text.substring(from, open) << Lang::tr(text.substring(open + 1, close));
        from = close + 1;
    }
}

juce::Justification layoutJustification(const juce::String& word)
{
    if (word == "centre")
        return juce::Justification::centred;
    if (word == "right")
        return juce::Justification::centredRight;
    return juce::Justification::centredLeft;
}

juce::var parseLayoutDocument(const juce::String& text, juce::String& problem)
{
    juce::var document;
    const auto parsed = OutsideJson::parse(text, document);
    if (parsed.failed())
    {
        problem = "invalid JSON: " + parsed.getErrorMessage();
        return {};
    }
    // A version of 0.5 truncates to 0 and is refused, as is 2. The array test on window matters
    // because the readers would find no keys in an array.
    const bool framed =
        layoutString(document, "format", {}) == formatName && layoutHas(document, "version") &&
        layoutInt(document, "version", 0) > 0 && layoutInt(document, "version", 0) <= 1 &&
        layoutWindow(document).getDynamicObject() != nullptr && !layoutWindow(document).isArray();
    if (!framed)
    {
        problem = "not a tessaroui layout (version 1)";
        return {};
    }
    problem = {};
    return document;
}
} // namespace LayoutReading
