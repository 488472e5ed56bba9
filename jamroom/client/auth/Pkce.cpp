/*
 * Builds the texts that the sign-in puts into addresses and form bodies, and decodes those that
 * come back in the redirect. The functions share no state; each builds its result in a
 * std::string, byte by byte. Random texts and challenges consist of unreserved characters alone,
 * so they can go into a query unencoded.
 */
#include "jamroom/client/auth/Pkce.h"

#include "jamroom/client/auth/Sha256.h"

#include <random>
#include <string>

namespace VeyraAuth
{

juce::String pkceChallenge(const juce::String& verifier)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const std::string bytes = verifier.toStdString();
    Sha256 sha;
    sha.update(bytes.data(), bytes.size());
    uint8_t d[32];
    sha.finish(d);

    std::string out;
    for (int i = 0; i < 32; i += 3)
    {
        // The 32 bytes make ten groups of three and a last one of two, at i = 30. Its missing
        // third byte counts as zero and its fourth character is left out, which gives 10 * 4 + 3 =
        // 43 characters.
        const uint32_t b0 = d[i], b1 = d[i + 1], b2 = i + 2 < 32 ? d[i + 2] : 0;
        const uint32_t group = b0 << 16 | b1 << 8 | b2;
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        if (i + 2 < 32)
            out += alphabet[group & 63];
    }
    return juce::String(out);
}

juce::String randomText(int length)
{
    static const char unreserved[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    if (length < 1)
        return {};
    std::random_device source;
    std::string out;
    for (int i = 0; i < length; ++i)
        out += unreserved[(uint32_t) source() % 66u];
    return juce::String(out);
}

juce::String percentEncode(const juce::String& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text.toStdString())
    {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-' || c == '.' || c == '~' || c == '(' || c == ')';
        if (keep)
            out += (char) c;
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return juce::String(out);
}

juce::String percentDecode(const juce::String& text)
{
    // Plus signs are replaced first, so that a plus written as "%2B" survives the decoding.
    const std::string in = text.replaceCharacter('+', ' ').toStdString();
    const auto digit = [](char c)
    { return juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char) c); };
    std::string out;
    for (size_t i = 0; i < in.size(); ++i)
    {
        // A percent sign without two hexadecimal digits after it stays as it is: "%41" gives "A",
        // while "100%" and "%zz" come out unchanged.
        if (in[i] == '%' && i + 2 < in.size() && digit(in[i + 1]) >= 0 && digit(in[i + 2]) >= 0)
        {
            out += (char) (digit(in[i + 1]) * 16 + digit(in[i + 2]));
            i += 2;
        }
        else
            out += in[i];
    }
    return juce::String::fromUTF8(out.data(), (int) out.size());
}

} // namespace VeyraAuth
