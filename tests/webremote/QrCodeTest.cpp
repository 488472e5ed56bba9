/*
 * Checks the QR encoder's codeword counts, its choice of version by text length, its error
 * correction bytes and the finished symbols. For the round trip, each symbol is written as a
 * bitmap file and read by the external zbarimg program, so the judge is a decoder outside the
 * encoder's own code.
 */
#include "webremote/QrCode.h"

#include <gtest/gtest.h>

namespace
{
/** The symbol as a plain bitmap, 4 modules of quiet zone and 6 pixels per module. */
juce::File writeBitmap(const QrCode& code, const juce::String& name)
{
    constexpr int scale = 6, quiet = 4;
    const int size = (code.side + 2 * quiet) * scale;
    juce::String text;
    text << "P1\n" << size << " " << size << "\n";
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // At scale 6, x from 0 to 23 gives mx -4 to -1, the quiet zone, and x 24 gives module
            // 0. The bounds are tested before modules is indexed, as size_t would turn -1 into a
            // huge index.
            const int mx = x / scale - quiet, my = y / scale - quiet;
            const bool dark = mx >= 0 && my >= 0 && mx < code.side && my < code.side &&
                              code.modules[size_t(my)][size_t(mx)];
            text << (dark ? "1 " : "0 ");
        }
        text << "\n";
    }
    auto folder = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("webremote");
    folder.createDirectory();
    auto file = folder.getChildFile(name + ".pbm");
    file.replaceWithText(text);
    return file;
}

juce::String decode(const juce::File& file)
{
    juce::ChildProcess zbar;
    if (!zbar.start(juce::StringArray{"zbarimg", "--raw", "-q", file.getFullPathName()},
                    juce::ChildProcess::wantStdOut))
        return "<zbarimg did not start>";
    // Read before waiting: a child blocked on a full pipe would never finish. zbarimg ends its
    // output with a newline, which is trimmed for the comparison.
    auto out = zbar.readAllProcessOutput();
    zbar.waitForProcessToFinish(20000);
    return out.trimCharactersAtEnd("\n");
}
} // namespace

TEST(QrCode, CapacityTableMatchesTheStandardsRows)
{
    EXPECT_EQ(QrCode::totalCodewords(1), 26);
    EXPECT_EQ(QrCode::dataCodewords(1), 16);
    EXPECT_EQ(QrCode::totalCodewords(9), 292);
    EXPECT_EQ(QrCode::dataCodewords(9), 182);
}

TEST(QrCode, VersionGrowsWithTheTextAndStopsAfterNine)
{
    struct Case
    {
        int bytes, version;
    };
    // Mode, length and terminator take two codewords, so version 1 holds 16 - 2 = 14 bytes and
    // version 9 holds 182 - 2 = 180. At 181 no version fits: version and side are 0.
    for (auto c : {Case{0, 1}, Case{14, 1}, Case{15, 2}, Case{50, 4}, Case{180, 9}, Case{181, 0}})
    {
        const auto code = QrCode::encode(juce::String::repeatedString("a", c.bytes));
        EXPECT_EQ(code.version, c.version) << c.bytes << " bytes";
        EXPECT_EQ(code.ok, c.version != 0);
        EXPECT_EQ(code.side, c.version == 0 ? 0 : 4 * c.version + 17);
        EXPECT_EQ((int) code.modules.size(), code.side);
    }
}

TEST(QrCode, ReedSolomonRemainderOfAKnownBlock)
{
    // The remainder must make the whole codeword divisible by the divisor: evaluating the codeword
    // polynomial at every root alpha^k gives zero.
    std::vector<juce::uint8> data{0x40, 0xD2, 0x75, 0x47, 0x76, 0x17, 0x32, 0x06, 0x27, 0x26, 0x96, 0xC6};
    const auto ecc = QrCode::reedSolomonRemainder(data, 10);
    ASSERT_EQ(ecc.size(), 10u);
    auto all = data;
    all.insert(all.end(), ecc.begin(), ecc.end());
    auto mul = [](int a, int b)
    {
        int p = 0;
        for (int bit = 7; bit >= 0; --bit)
        {
            // Doubling in GF(256): a set bit 7 is reduced by 0x11D, which keeps p below 256. So
            // mul(0x80, 2) is 0x100 ^ 0x11D = 0x1D.
            p = (p << 1) ^ ((p >> 7) * 0x11D);
            if ((b >> bit) & 1)
                p ^= a;
        }
        return p;
    };
    int root = 1;
    for (int k = 0; k < 10; ++k)
    {
        // Horner's rule takes the highest coefficient first, so the remainder has to follow the
        // data in all.
        int value = 0;
        for (auto c : all)
            value = mul(value, root) ^ c;
        EXPECT_EQ(value, 0) << "root " << k;
        root = mul(root, 2);
    }
}

TEST(QrCode, EveryVersionDecodesBackToItsText)
{
    for (int version = 1; version <= QrCode::maxVersion; ++version)
    {
        // The longest text of each version: a pairing address padded with digits.
        const int capacity = QrCode::dataCodewords(version) - 2;
        juce::String text = "http://192.168.1.20:8787/?pair=0123456789abcdef0123";
        // The padded text has 251 characters, enough to fill even version 9's 180; a shorter one
        // could land in a smaller version.
        text = (text + juce::String::repeatedString("x7", 100)).substring(0, capacity);
        const auto code = QrCode::encode(text);
        ASSERT_EQ(code.version, version) << text;
        EXPECT_EQ(decode(writeBitmap(code, "qr-v" + juce::String(version))), text) << "version " << version;
    }
}

TEST(QrCode, EmptyTextGivesAReadableFirstVersion)
{
    const auto code = QrCode::encode(juce::String());
    ASSERT_TRUE(code.ok);
    EXPECT_EQ(code.side, 21);
    // zbar reads an empty symbol as no text; the finder corners still have to be in place.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{20, 0}, std::pair{0, 20}})
        EXPECT_TRUE(code.modules[size_t(y)][size_t(x)]);
    // Rows come first: row 4 * 1 + 9 = 13, column 8.
    EXPECT_TRUE(code.modules[13][8]) << "the dark module";
}
