/*
 * Checks how a knob's cap colour decides its pointer colour and its greyed-out look, and where the
 * value marks around a channel strip knob are drawn. The marks come from stripScaleMarks per
 * parameter, and a CapKnobCell turns a mark into a label box for the size its scale has been
 * given.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/editors/CapKnob.h"

namespace
{
using P = ChannelStripEffect::Param;
}

TEST(CapKnob, LightCapsGetADarkPointerDarkCapsAWhiteOneAndDisabledCapsGreyOut)
{
    EXPECT_EQ(CapKnob::pointerColourFor(juce::Colour(0xffcfc9b6)), juce::Colour(0xff1b1b1d));
    EXPECT_EQ(CapKnob::pointerColourFor(juce::Colour(0xff26272b)), juce::Colours::white);
    EXPECT_EQ(CapKnob::pointerColourFor(juce::Colour(0xff176a9c)), juce::Colours::white);
    const auto grey = CapKnob::disabledCap(juce::Colour(0xffa8201f));
    EXPECT_LT(grey.getSaturation(), juce::Colour(0xffa8201f).getSaturation() * 0.35f);
    EXPECT_LT(grey.getBrightness(), juce::Colour(0xffa8201f).getBrightness());
}

TEST(ScaleMarks, MarksSitOnTheKnobsTravelWithTheMidValuesAtTheTop)
{
    ChannelStripEffect strip;
    EXPECT_TRUE(stripScaleMarks(P::invert).empty());
    EXPECT_EQ(stripScaleMarks(P::hpf).size(), 5u);
    for (int p = 0; p < P::paramCount; ++p)
        for (const auto& m : stripScaleMarks(p))
        {
            EXPECT_GE(m.value, strip.paramInfo(p).min - 1e-6) << strip.paramInfo(p).name;
            EXPECT_LE(m.value, strip.paramInfo(p).max + 1e-6) << strip.paramInfo(p).name;
        }
    struct Case
    {
        int param;
        int mark;
        const char* label;
        // Top left corner of the label's box, 14 left of and 5 above its point on the ellipse. A
        // mark at the top has its point at (41, 28 - 25), so the corner is (27, -2); the end marks
        // lie 150 degrees either side, hence the factors 0.5 and 0.866.
        float x, y;
    };
    // The scale is 82 x 56: centre (41, 28), labels on an ellipse of 29 by 25.
    const Case cases[] = {
        {P::hpf, 2, "630", 27.0f, -2.0f},
        {P::hpf, 0, "OFF", 41.0f - 29.0f * 0.5f - 14.0f, 28.0f + 25.0f * 0.8660254f - 5.0f},
        {P::lfGain, 2, "0", 27.0f, -2.0f},
        {P::lpf, 4, "OFF", 41.0f + 29.0f * 0.5f - 14.0f, 28.0f + 25.0f * 0.8660254f - 5.0f}};
    for (const auto& c : cases)
    {
        CapKnobCell cell(strip.paramInfo(c.param), juce::Colour(0xffcfc9b6), stripScaleMarks(c.param));
        cell.scale.setSize(82, 56);
        const auto& mark = cell.scale.marks()[(size_t) c.mark];
        EXPECT_STREQ(mark.label, c.label);
        const auto box = cell.scale.labelBox(mark);
        EXPECT_NEAR(box.getX(), c.x, 0.05f) << c.label;
        EXPECT_NEAR(box.getY(), c.y, 0.05f) << c.label;
    }
}
