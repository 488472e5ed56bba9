#include "engine/OutsideJson.h"

namespace
{
/** Walks the text as the framework's reader would, counting the nesting and the digits of each number
    outside strings. Strings open with either quote (the framework reads both) and a backslash inside
    one takes the next character with it, so brackets and digits in strings are not counted. Where the
    walk and the framework's reader could differ, the framework's reader has already stopped with an
    error. */
juce::Result check(const juce::String& text)
{
    int depth = 0;
    int digits = 0, digitLimit = 0;
    char quote = 0, before = 0, beforeThat = 0;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const char c = *p;
        if (quote != 0)
        {
            if (c == '\\' && p[1] != 0)
                ++p;
            else if (c == quote)
                quote = 0;
        }
        else if (c >= '0' && c <= '9')
        {
            if (digits == 0)
            {
                const bool exponent =
                    before == 'e' || before == 'E' ||
                    ((before == '+' || before == '-') && (beforeThat == 'e' || beforeThat == 'E'));
                // The digits after a decimal point are read to a bounded buffer: no limit there.
                digitLimit = before == '.'
                                 ? -1
                                 : (exponent ? OutsideJson::maxExponentDigits : OutsideJson::maxWholeDigits);
            }
            if (++digits > digitLimit && digitLimit >= 0)
                return juce::Result::fail("a number with too many digits");
        }
        else
        {
            digits = 0;
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[' || c == '{')
            {
                if (++depth > OutsideJson::maxDepth)
                    return juce::Result::fail("nested deeper than " + juce::String(OutsideJson::maxDepth) +
                                              " levels");
            }
            else if (c == ']' || c == '}')
            {
                // The framework's reader stops where the outermost level closes.
                if (--depth <= 0)
                    return juce::Result::ok();
            }
        }
        beforeThat = before;
        before = c;
    }
    return juce::Result::ok();
}
} // namespace

juce::Result OutsideJson::parse(const juce::String& text, juce::var& result)
{
    result = juce::var();
    if (const auto checked = check(text); checked.failed())
        return checked;
    const auto parsed = juce::JSON::parse(text, result);
    if (parsed.failed())
        result = juce::var();
    return parsed;
}

juce::var OutsideJson::parse(const juce::String& text)
{
    juce::var result;
    return parse(text, result).wasOk() ? result : juce::var();
}
