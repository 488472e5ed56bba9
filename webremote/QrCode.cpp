/*
 * Turns bytes into the module grid of a QR code at level M, in the smallest version that holds
 * them. The bytes are packed into data codewords, split into blocks, given Reed-Solomon codewords
 * and interleaved; Matrix then places them and the best scoring of eight masks is kept. Matrix
 * holds two grids, dark for the colours and function for the modules that data and masks must
 * leave alone. The fixed patterns therefore have to be drawn before codewords are placed or a mask
 * is applied.
 */
#include "webremote/QrCode.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Level M, versions 1 to 9: blocks and error-correction codewords per block, index = version.
constexpr int blocksByVersion[] = {0, 1, 1, 1, 2, 2, 4, 4, 4, 5};
// Both tables end at version 9, so a higher version would read past them. Version 5 has 2 blocks
// of 24 correction codewords, 48 of its 134.
constexpr int eccByVersion[] = {0, 10, 16, 26, 18, 24, 16, 18, 22, 22};

// Multiplies in GF(256), taking b from its top bit: the product is doubled each round and a is
// added where the bit is set. A carry out of bit 7 is folded back with 0x11D, so the product stays
// below 256: 0x80 times 2 gives 0x100 ^ 0x11D = 0x1D.
juce::uint8 gfMultiply(juce::uint8 a, juce::uint8 b) noexcept
{
    int product = 0;
    for (int bit = 7; bit >= 0; --bit)
    {
        product = (product << 1) ^ ((product >> 7) * 0x11D);
        if (((b >> bit) & 1) != 0)
            product ^= a;
    }
    return (juce::uint8) product;
}

struct BitStream
{
    std::vector<bool> bits;
    void append(juce::uint32 value, int count)
    {
        // Highest bit first, the order in which encode later cuts the stream into bytes.
        for (int i = count - 1; i >= 0; --i)
            bits.push_back(((value >> i) & 1) != 0);
    }
};

/** The alignment centres along one axis; empty for version 1. */
std::vector<int> alignmentPositions(int version)
{
    if (version < 2)
        return {};
    const int count = version / 7 + 2;
    const int side = 4 * version + 17;
    // The first centre stays at 6 and the others run back from side - 7, so an uneven gap falls
    // beside the first. Version 7 has count 3, side 45 and step 16: centres 6, 22 and 38.
    const int step = 2 * ((4 * version + 2 * count + 1) / (2 * count - 2));
    std::vector<int> positions((size_t) count);
    positions[0] = 6;
    for (int k = count - 1, p = side - 7; k >= 1; --k, p -= step)
        positions[size_t(k)] = p;
    return positions;
}

// Here i is the row and j the column; swapping them would change masks 1, 2 and 4.
bool maskHolds(int mask, int i, int j) noexcept
{
    switch (mask)
    {
        case 0:
            return (i + j) % 2 == 0;
        case 1:
            return i % 2 == 0;
        case 2:
            return j % 3 == 0;
        case 3:
            return (i + j) % 3 == 0;
        case 4:
            return (i / 2 + j / 3) % 2 == 0;
        case 5:
            return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:
            return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default:
            return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}
} // namespace

// Takes the fixed patterns off the module count and drops the bits that do not fill a byte.
// Version 2 has 384 - 25 = 359 free modules: 44 codewords and 7 modules over.
int QrCode::totalCodewords(int version) noexcept
{
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2)
    {
        const int align = version / 7 + 2;
        modules -= (25 * align - 10) * align - 55;
        if (version >= 7)
            modules -= 36;
    }
    return modules / 8;
}

int QrCode::dataCodewords(int version) noexcept
{
    return totalCodewords(version) - blocksByVersion[version] * eccByVersion[version];
}

// The remainder of data, read as a polynomial, divided by a generator of the given degree. The
// degree must be at least 1, since back() and front() are used unchecked.
std::vector<juce::uint8> QrCode::reedSolomonRemainder(const std::vector<juce::uint8>& data, int degree)
{
    // The divisor's coefficients, highest power first, leading 1 left out.
    std::vector<juce::uint8> divisor(size_t(degree), 0);
    divisor.back() = 1;
    juce::uint8 root = 1;
    // Each round multiplies the divisor by (x + root), and root doubles in the field. For degree 2
    // it goes from {0, 1} to {1, 1} to {3, 2}, meaning x^2 + 3x + 2.
    for (int i = 0; i < degree; ++i)
    {
        for (size_t j = 0; j < divisor.size(); ++j)
        {
            divisor[j] = gfMultiply(divisor[j], root);
            if (j + 1 < divisor.size())
                divisor[j] ^= divisor[j + 1];
        }
        root = gfMultiply(root, 0x02);
    }
    std::vector<juce::uint8> remainder(size_t(degree), 0);
    for (auto byte : data)
    {
        // Long division a byte at a time: the value leaving at the front decides which multiple of
        // the divisor is added to the rest.
        const juce::uint8 factor = byte ^ remainder.front();
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (size_t i = 0; i < remainder.size(); ++i)
            remainder[i] ^= gfMultiply(divisor[i], factor);
    }
    return remainder;
}

QrCode::Matrix::Matrix(int v)
    : version(v), side(4 * v + 17), dark(size_t(side), std::vector<bool>(size_t(side), false)),
      function(size_t(side), std::vector<bool>(size_t(side), false))
{
}

// Also marks the module as function, which is what keeps drawCodewords and applyMask off it.
void QrCode::Matrix::set(int x, int y, bool isDark)
{
    dark[size_t(y)][size_t(x)] = isDark;
    function[size_t(y)][size_t(x)] = true;
}

void QrCode::Matrix::drawFinder(int cx, int cy)
{
    // The 7 x 7 finder and its one-module light separator.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
        {
            const int x = cx + dx, y = cy + dy;
            // The separator reaches past the grid on the outer sides, for example to x = -1 for
            // the centre 3.
            if (x < 0 || y < 0 || x >= side || y >= side)
                continue;
            const int ring = std::max(std::abs(dx), std::abs(dy));
            set(x, y, ring != 2 && ring != 4);
        }
}

void QrCode::Matrix::drawAlignment(int cx, int cy)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            set(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
}

void QrCode::Matrix::drawFunctionPatterns()
{
    // The timing lines come first because the finders must overwrite their ends.
    for (int i = 0; i < side; ++i)
    {
        set(6, i, i % 2 == 0);
        set(i, 6, i % 2 == 0);
    }
    drawFinder(3, 3);
    drawFinder(side - 4, 3);
    drawFinder(3, side - 4);
    const auto positions = alignmentPositions(version);
    const int n = (int) positions.size();
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
        {
            // Three of the corner combinations lie on finders and are left out; the one at the
            // lower right is drawn.
            const bool onFinder = (a == 0 && b == 0) || (a == 0 && b == n - 1) || (a == n - 1 && b == 0);
            if (!onFinder)
                drawAlignment(positions[size_t(a)], positions[size_t(b)]);
        }
    // Mask 0 is a placeholder: the call reserves the format modules before data is placed, and
    // encode redraws them for the chosen mask.
    drawFormatBits(0);
    drawVersionBits();
}

void QrCode::Matrix::drawFormatBits(int mask)
{
    const int data = (0 << 3) | mask; // level M has the level bits 00
    int remainder = data;
    // Leaves the 10 check bits of the 5 data bits. For mask 1 the remainder is 0x137, so the bits
    // are 0x537 ^ 0x5412 = 0x5125.
    for (int i = 0; i < 10; ++i)
        remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
    const int bits = ((data << 10) | remainder) ^ 0x5412;
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };

    for (int i = 0; i <= 5; ++i)
        set(8, i, bit(i));
    set(8, 7, bit(6));
    set(8, 8, bit(7));
    set(7, 8, bit(8));
    for (int i = 9; i < 15; ++i)
        set(14 - i, 8, bit(i));

    // The second copy of the same 15 bits, split between the other two finders.
    for (int i = 0; i < 8; ++i)
        set(side - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i)
        set(8, side - 15 + i, bit(i));
    set(8, side - 8, true);
}

void QrCode::Matrix::drawVersionBits()
{
    if (version < 7)
        return;
    // The 12 check bits of the version number; version 7 gives 0xC94, and with the version in
    // front 0x7C94. The 18 bits are drawn twice, mirrored across the diagonal.
    int remainder = version;
    for (int i = 0; i < 12; ++i)
        remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
    const long bits = ((long) version << 12) | remainder;
    for (int i = 0; i < 18; ++i)
    {
        const bool on = ((bits >> i) & 1) != 0;
        const int a = side - 11 + i % 3, b = i / 3;
        set(a, b, on);
        set(b, a, on);
    }
}

void QrCode::Matrix::drawCodewords(const std::vector<juce::uint8>& codewords)
{
    const size_t totalBits = codewords.size() * 8;
    size_t index = 0;
    for (int right = side - 1; right >= 1; right -= 2)
    {
        // Column 6 is the vertical timing line, so the column pairs shift by one from there on and
        // end at 1 and 0.
        if (right == 6)
            right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < side; ++step)
        {
            const int y = upward ? side - 1 - step : step;
            for (int k = 0; k < 2; ++k)
            {
                const int x = right - k;
                if (function[size_t(y)][size_t(x)])
                    continue;
                // Modules left over after the last codeword stay light here, but a mask may still
                // flip them.
                if (index < totalBits)
                    dark[size_t(y)][size_t(x)] = ((codewords[index >> 3] >> (7 - (index & 7))) & 1) != 0;
                ++index;
            }
        }
    }
}

void QrCode::Matrix::applyMask(int mask)
{
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (!function[size_t(y)][size_t(x)] && maskHolds(mask, y, x))
                dark[size_t(y)][size_t(x)] = !dark[size_t(y)][size_t(x)];
}

int QrCode::Matrix::penaltyScore() const
{
    int score = 0;
    auto at = [this](int x, int y) { return (bool) dark[size_t(y)][size_t(x)]; };
    // Pass 0 walks the rows and pass 1 the columns. A run of five equal modules costs 3 and each
    // further one 1, so a run of 7 costs 5.
    for (int pass = 0; pass < 2; ++pass)
        for (int line = 0; line < side; ++line)
        {
            int run = 0;
            bool colour = false;
            for (int k = 0; k < side; ++k)
            {
                const bool c = pass == 0 ? at(k, line) : at(line, k);
                if (k > 0 && c == colour)
                    ++run;
                else
                {
                    colour = c;
                    run = 1;
                }
                if (run == 5)
                    score += 3;
                else if (run > 5)
                    score += 1;
            }
        }
    // Overlapping 2 x 2 squares count separately, so a plain 3 x 3 area costs 12.
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x)
        {
            const bool c = at(x, y);
            if (c == at(x + 1, y) && c == at(x, y + 1) && c == at(x + 1, y + 1))
                score += 3;
        }
    long darkCount = 0;
    for (auto& row : dark)
        for (bool m : row)
            darkCount += m ? 1 : 0;
    const long total = (long) side * side;
    const long deviation = std::labs(20 * darkCount - 10 * total);
    score += (int) (10 * ((deviation + total - 1) / total));
    return score;
}

QrCode QrCode::encode(const juce::String& text)
{
    juce::MemoryBlock bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return encode(bytes);
}

QrCode QrCode::encode(const juce::MemoryBlock& bytes)
{
    const int n = (int) bytes.getSize();
    int version = 0;
    // The header takes 12 bits, 4 for the mode and 8 for the length. Version 1 has 128 data bits,
    // so 14 bytes (124 bits) fit and 15 (132) move on to version 2.
    for (int v = 1; v <= maxVersion && version == 0; ++v)
        if (12 + 8 * n < 8 * dataCodewords(v))
            version = v;
    if (version == 0)
        return {};

    const int capacityBits = 8 * dataCodewords(version);
    BitStream stream;
    stream.append(0x4, 4);
    stream.append((juce::uint32) n, 8);
    for (int i = 0; i < n; ++i)
        stream.append((juce::uint8) bytes[(size_t) i], 8);
    // At least 4 bits are free here, as 12 + 8n stays below a multiple of 8, so the terminator is
    // complete and ends on a byte boundary.
    stream.append(0, std::min(4, capacityBits - (int) stream.bits.size()));
    stream.append(0, (8 - (int) stream.bits.size() % 8) % 8);
    std::vector<juce::uint8> data;
    for (size_t i = 0; i < stream.bits.size(); i += 8)
    {
        int byte = 0;
        for (size_t k = 0; k < 8; ++k)
            byte = (byte << 1) | (stream.bits[i + k] ? 1 : 0);
        data.push_back((juce::uint8) byte);
    }
    // The two pad bytes alternate, starting with 0xEC, until the data capacity is filled exactly;
    // the block split below relies on that length.
    for (bool first = true; (int) data.size() < dataCodewords(version); first = !first)
        data.push_back(first ? 0xEC : 0x11);

    // Blocks: the short ones first, each with its error-correction codewords; then interleaved.
    const int blocks = blocksByVersion[version], ecc = eccByVersion[version];
    const int total = totalCodewords(version);
    // Long blocks carry one more data codeword than short ones. Version 8 has 242 codewords in 4
    // blocks: two with 38 data codewords and two with 39, each with 22 for correction.
    const int shortBlocks = blocks - total % blocks, shortLength = total / blocks;
    std::vector<std::vector<juce::uint8>> blockData, blockEcc;
    size_t taken = 0;
    for (int b = 0; b < blocks; ++b)
    {
        const int dataLength = shortLength - ecc + (b < shortBlocks ? 0 : 1);
        std::vector<juce::uint8> part(data.begin() + (long) taken, data.begin() + (long) taken + dataLength);
        taken += (size_t) dataLength;
        blockEcc.push_back(reedSolomonRemainder(part, ecc));
        blockData.push_back(std::move(part));
    }
    std::vector<juce::uint8> codewords;
    // Takes one codeword from each block in turn. The last round, i = shortLength - ecc, finds one
    // only in the long blocks.
    for (int i = 0; i <= shortLength - ecc; ++i)
        for (auto& part : blockData)
            if (i < (int) part.size())
                codewords.push_back(part[size_t(i)]);
    for (int i = 0; i < ecc; ++i)
        for (auto& part : blockEcc)
            codewords.push_back(part[size_t(i)]);

    Matrix base(version);
    base.drawFunctionPatterns();
    base.drawCodewords(codewords);

    int bestMask = 0, bestScore = 0;
    for (int mask = 0; mask < 8; ++mask)
    {
        // Each mask is tried on a fresh copy, since applying one to an already masked grid would
        // combine the two.
        Matrix trial = base;
        trial.applyMask(mask);
        // Drawn before scoring, because the format modules differ per mask and count in the score.
        trial.drawFormatBits(mask);
        const int score = trial.penaltyScore();
        // Mask 0 sets the first score; on a tie the lower mask number stays.
        if (mask == 0 || score < bestScore)
        {
            bestScore = score;
            bestMask = mask;
        }
    }
    base.applyMask(bestMask);
    base.drawFormatBits(bestMask);

    QrCode result;
    result.side = base.side;
    result.modules = std::move(base.dark);
    result.ok = true;
    result.version = version;
    return result;
}
