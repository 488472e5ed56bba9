#include "engine/OutsideText.h"

#include <string>

namespace
{
/** The length of the well-formed character at p (of at most `left` bytes), or 0 when it is not one. */
size_t characterLength(const unsigned char* p, size_t left)
{
    const unsigned char lead = p[0];
    if (lead >= 0x01 && lead <= 0x7F)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            high = 0x9F; // the surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    }
    else
        return 0;
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return length;
}
} // namespace

juce::String OutsideText::fromUtf8(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size;)
    {
        if (const auto length = characterLength(bytes + i, size - i); length > 0)
        {
            text.append(reinterpret_cast<const char*>(bytes + i), length);
            i += length;
        }
        else
        {
            text += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return juce::String::fromUTF8(text.data(), (int) text.size());
}
