/*
 * Maps an EQ node number to its places in the parameter table and turns parameter values into
 * text. Frequency, gain and Q are found as offsets 1, 2 and 3 from the node's on switch, while the
 * shapes have a table of their own. formatEqParamValue goes the other way, trying the nodes until
 * an index matches and so finding the format.
 */
#include "effects/framework/ui/EqNodes.h"

#include "app/Lang.h"
#include "effects/framework/EqSectionDesign.h"

#include <cmath>

// Nodes below 0 count as the high-pass and nodes above 7 as the low-pass, so bandBase is read only
// at 0 to 5.
int eqOnIndex(int node) noexcept
{
    if (node <= 0)
        return EqLayout::highPassOnIndex;
    if (node >= 7)
        return EqLayout::lowPassOnIndex;
    return EqLayout::bandBase[node - 1];
}

int eqFreqIndex(int node) noexcept
{
    return eqOnIndex(node) + 1;
}

int eqGainIndex(int node) noexcept
{
    return node >= 1 && node <= 6 ? eqOnIndex(node) + 2 : -1;
}

int eqQIndex(int node) noexcept
{
    return node >= 1 && node <= 6 ? eqOnIndex(node) + 3 : -1;
}

int eqShapeIndex(int node) noexcept
{
    return node >= 1 && node <= 6 ? EqLayout::shapeIndex[node - 1] : -1;
}

juce::String eqNodeLabel(int node)
{
    if (node == 0)
        return "HP";
    if (node == 7)
        return "LP";
    return juce::String(node);
}

juce::Colour eqNodeColour(int node) noexcept
{
    static constexpr juce::uint32 colours[] = {0xffc8c8d0, 0xffe06060, 0xffe0a040, 0xffd8d050,
                                               0xff60c070, 0xff5090e0, 0xffa070e0, 0xffc8c8d0};
    return juce::Colour(colours[juce::jlimit(0, 7, node)]);
}

juce::String eqBandTypeText(int shape)
{
    if (shape == 1)
        return Lang::tr("LOW SHELF");
    if (shape == 2)
        return Lang::tr("HIGH SHELF");
    return Lang::tr("BELL");
}

// 440.4 reads "440 Hz", 1250 reads "1.25 kHz" and 12500 reads "12.5 kHz".
juce::String formatFrequency(double hz)
{
    if (hz >= 10000.0)
        return juce::String(hz / 1000.0, 1) + Lang::tr(" kHz");
    if (hz >= 1000.0)
        return juce::String(hz / 1000.0, 2) + Lang::tr(" kHz");
    return juce::String((juce::int64) std::lround(hz)) + " Hz";
}

juce::String formatEqGain(double db)
{
    // The plus starts above 0.04, so 0.03 reads "0.0 dB" without a sign.
    return (db > 0.04 ? "+" : "") + juce::String(db, 1) + " dB";
}

juce::String formatEqParamValue(int index, double value)
{
    for (int node = 0; node <= 7; ++node)
    {
        if (index == eqFreqIndex(node))
            return formatFrequency(value);
        if (index == eqGainIndex(node))
            return formatEqGain(value);
    }
    if (index == EqLayout::outGainIndex)
        return formatEqGain(value);
    // The filters keep their slope at offset 2, where a band has its gain; choice 0 reads 12
    // dB/oct and choice 1 reads 24.
    if (index == EqLayout::highPassOnIndex + 2 || index == EqLayout::lowPassOnIndex + 2)
    {
        const int n = EqLayout::slopeChoice((float) value);
        return juce::String(12 * (n + 1)) + Lang::tr(" dB/oct");
    }
    return juce::String(value, 2);
}
