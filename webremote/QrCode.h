#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A QR Code symbol for a short text: byte mode, error-correction level M, versions 1 to 9 (at most 180
    bytes). The dialog's pairing address is the only text it is made for, so nothing larger is offered.

    Thread: any (no state)
*/
struct QrCode
{
    /** Modules per side; 0 for the empty result. */
    int side = 0;
    /** Row 0 at the top; true = dark. */
    std::vector<std::vector<bool>> modules;
    /** False only for the empty result (the text did not fit). */
    bool ok = false;
    /** 1..9; 0 for the empty result. */
    int version = 0;

    /** The symbol of the bytes; the empty result when they are more than version 9 holds. */
    static QrCode encode(const juce::MemoryBlock& bytes);
    /** The symbol of the text's UTF-8 bytes. */
    static QrCode encode(const juce::String& text);

    static constexpr int maxVersion = 9;
    /** All codewords of a version: its data modules divided by 8. */
    static int totalCodewords(int version) noexcept;
    /** The codewords of a version at level M that carry data. */
    static int dataCodewords(int version) noexcept;
    /** The error-correction codewords of the divisor whose roots are alpha^0 .. alpha^(degree - 1). */
    static std::vector<juce::uint8> reedSolomonRemainder(const std::vector<juce::uint8>& data, int degree);

    /** The symbol under construction, with the function modules marked so data and masks miss them. */
    struct Matrix
    {
        explicit Matrix(int version);
        int version, side;
        std::vector<std::vector<bool>> dark, function;

        void drawFunctionPatterns();
        void drawCodewords(const std::vector<juce::uint8>& codewords);
        void applyMask(int mask);
        void drawFormatBits(int mask);
        int penaltyScore() const;

    private:
        void set(int x, int y, bool isDark);
        void drawFinder(int cx, int cy);
        void drawAlignment(int cx, int cy);
        void drawVersionBits();
    };
};
