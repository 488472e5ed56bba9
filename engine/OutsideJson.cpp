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

int hexValue(char c)
{
    return juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char) c);
}

/** The code unit of a "\\uXXXX" escape starting at p, or -1 when p holds no such escape. */
int escapedUnit(const char* p)
{
    if (p[0] != '\\' || p[1] != 'u')
        return -1;
    int unit = 0;
    for (int k = 2; k < 6; ++k)
    {
        const int digit = hexValue(p[k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isSurrogate(int unit)
{
    return unit >= 0xd800 && unit <= 0xdfff;
}

bool mayHoldSurrogates(const char* p)
{
    for (; *p != 0; ++p)
    {
        if (p[0] == '\\' && p[1] == 'u' && (p[2] == 'd' || p[2] == 'D') && hexValue(p[3]) >= 8)
            return true;
        // A surrogate written out as UTF-8 itself, which no valid text holds.
        if ((unsigned char) p[0] == 0xed && (unsigned char) p[1] >= 0xa0)
            return true;
    }
    return false;
}

void appendUtf8(juce::MemoryOutputStream& out, juce::juce_wchar c)
{
    char bytes[4];
    const auto n = juce::CharPointer_UTF8(bytes).getBytesRequiredFor(c);
    juce::CharPointer_UTF8 writer(bytes);
    writer.write(c);
    out.write(bytes, n);
}

/** The framework's JSON writer escapes a character beyond the Basic Multilingual Plane as its UTF-16 pair
    ("\\ud83c\\udfa4"), and its reader takes each half of the pair as a character of its own, giving
    a string of two lone surrogates that no longer equals the one it wrote, and that no XML file may hold.
    Inside strings, a pair is joined here into the character it stands for, and a lone half (or a
    surrogate written out as UTF-8) becomes U+FFFD, before the framework's reader sees the text. */
juce::String withSurrogatesJoined(const juce::String& text)
{
    const auto* p = text.toRawUTF8();
    if (!mayHoldSurrogates(p))
        return text;
    juce::MemoryOutputStream out;
    char quote = 0;
    while (*p != 0)
    {
        if (quote != 0 && p[0] == '\\')
        {
            const int unit = escapedUnit(p);
            if (unit < 0)
            {
                out.write(p, p[1] != 0 ? 2 : 1);
                p += p[1] != 0 ? 2 : 1;
                continue;
            }
            if (!isSurrogate(unit))
            {
                out.write(p, 6);
                p += 6;
                continue;
            }
            const int next = unit < 0xdc00 ? escapedUnit(p + 6) : -1;
            if (next >= 0xdc00 && next <= 0xdfff)
            {
                appendUtf8(out, (juce::juce_wchar)(0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00)));
                p += 12;
            }
            else
            {
                appendUtf8(out, 0xfffd);
                p += 6;
            }
            continue;
        }
        if ((unsigned char) p[0] == 0xed && (unsigned char) p[1] >= 0xa0 && p[2] != 0)
        {
            appendUtf8(out, 0xfffd);
            p += 3;
            continue;
        }
        if (quote != 0 && *p == quote)
            quote = 0;
        else if (quote == 0 && (*p == '"' || *p == '\''))
            quote = *p;
        out.writeByte(*p++);
    }
    return out.toUTF8();
}
} // namespace

juce::Result OutsideJson::parse(const juce::String& text, juce::var& result)
{
    result = juce::var();
    if (const auto checked = check(text); checked.failed())
        return checked;
    const auto parsed = juce::JSON::parse(withSurrogatesJoined(text), result);
    if (parsed.failed())
        result = juce::var();
    return parsed;
}

juce::var OutsideJson::parse(const juce::String& text)
{
    juce::var result;
    return parse(text, result).wasOk() ? result : juce::var();
}
