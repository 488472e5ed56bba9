/*
 * Checks the program's own SHA-256 and its PKCE text functions. The digest tests compare the hex
 * text from ours() with a fixed string or with what openssl() gives for the same bytes. The PKCE
 * tests use fixed pairs where there are any, and lengths and alphabets where the output is random.
 */
#include "jamroom/client/auth/Pkce.h"
#include "jamroom/client/auth/Sha256.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <string>

namespace
{

std::string hex(const uint8_t* d, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += {digits[d[i] >> 4], digits[d[i] & 15]};
    return s;
}

// Feeds the text in pieces and returns the digest as hex. piece must be above 0 or the loop never
// advances; an empty text makes no update() call, so finish() runs on a fresh object.
std::string ours(const std::string& text, size_t piece)
{
    Sha256 sha;
    for (size_t at = 0; at < text.size(); at += piece)
        sha.update(text.data() + at, std::min(piece, text.size() - at));
    uint8_t d[32];
    sha.finish(d);
    return hex(d, 32);
}

std::string openssl(const std::string& text)
{
    uint8_t d[32];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
    return hex(d, 32);
}

} // namespace

TEST(Sha256, MatchesThePublishedTestValues)
{
    EXPECT_EQ(ours("", 1), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ours("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ours("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 56),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Sha256, PaddingAndPiecesGiveTheSameDigestAsAWholeFeed)
{
    // Padding adds at least 9 bytes, a marker and the 8-byte length: 55 + 9 = 64 just fills one
    // block, 56 spills into a second, and 119 + 9 = 128 fills two.
    for (const size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 1000u})
    {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += (char) ('a' + i * 7 % 26);
        for (const size_t piece : {1u, 63u, 64u, 65u, 4096u})
            EXPECT_EQ(ours(text, piece), openssl(text)) << length << " bytes in pieces of " << piece;
    }
}

TEST(Pkce, ChallengeOfTheRfcVerifierIsTheOneGivenThere)
{
    EXPECT_EQ(VeyraAuth::pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, ChallengeIsAlways43Base64UrlCharacters)
{
    // 32 digest bytes are 256 bits, and at 6 bits a character that takes 43, whatever the
    // verifier's length, even 0.
    for (const auto& verifier : {juce::String(), juce::String("x"), VeyraAuth::randomText(64)})
    {
        const auto c = VeyraAuth::pkceChallenge(verifier);
        EXPECT_EQ(c.length(), 43);
        EXPECT_TRUE(c.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")) << c;
    }
}

TEST(Pkce, RandomTextHasTheLengthAskedFromTheUnreservedCharacters)
{
    const auto t = VeyraAuth::randomText(64);
    EXPECT_EQ(t.length(), 64);
    EXPECT_TRUE(t.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"));
    EXPECT_NE(t, VeyraAuth::randomText(64));
    EXPECT_TRUE(VeyraAuth::randomText(0).isEmpty());
    EXPECT_TRUE(VeyraAuth::randomText(-3).isEmpty());
}

TEST(Pkce, PercentEncodingKeepsOnlyTheSafeCharacters)
{
    EXPECT_EQ(VeyraAuth::percentEncode("a b&c=d/(e)~_-."), "a%20b%26c%3Dd%2F(e)~_-.");
    EXPECT_EQ(VeyraAuth::percentEncode(juce::String::fromUTF8("\xc3\xa9")), "%C3%A9");
    EXPECT_EQ(VeyraAuth::percentDecode("a+b%20c%2"), "a b c%2");
    // An escape that is not valid hex stays as it stands, and decoding goes on behind it.
    EXPECT_EQ(VeyraAuth::percentDecode("%zz%C3%A9"), juce::String::fromUTF8("%zz\xc3\xa9"));
}
