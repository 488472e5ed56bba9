/*
 * Turns the strip's EQ parameters into biquad sections and draws their combined response. A paint
 * has computeStages design the sections afresh, then asks responseDb for the level at every second
 * pixel, with frequencyAtX turning the pixel into a frequency. No result is kept between paints,
 * so a changed parameter shows at the next repaint.
 */
#include "effects/editors/Curve.h"

#include "effects/dynamics-eq/StripGEffect.h"

#include <cmath>

Curve::Curve(StripGEffect& e) : effect(e)
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

float Curve::eqParam(int index) const noexcept
{
    return effect.eqParam(index);
}

void Curve::computeStages(double sampleRate, EqStage* stages) const
{
    for (int i = 0; i < numStages; ++i)
        stages[i] = EqStage{};

    // A cut's parameters lie in a row from onIndex: switch, frequency, slope. A slope of 2 gives n
    // = 2 and turns on three sections, first to first + 2; the limit of 3 keeps a cut within its
    // four stages.
    const auto cascade = [&](int onIndex, int first, bool highPass)
    {
        if (eqParam(onIndex) <= 0.5f)
            return;
        const int n = juce::jlimit(0, 3, (int) std::lround(eqParam(onIndex + 2)));
        const double frequency = eqParam(onIndex + 1);
        for (int k = 0; k <= n; ++k)
        {
            auto& stage = stages[first + k];
            static_cast<BiquadCoefficients&>(stage) =
                BiquadDesign::pass(highPass, frequency, sampleRate, EqLayout::butterworthQ[n][k]);
            stage.active = true;
        }
    };
    cascade(EqLayout::highPassOnIndex, 0, true);
    cascade(EqLayout::lowPassOnIndex, EqLayout::firstLowPassSection, false);

    for (int k = 0; k < EqLayout::numBands; ++k)
    {
        const int base = EqLayout::bandBase[k];
        const double gain = eqParam(base + 2);
        // A band at 0 dB changes nothing, so it stays the inactive identity and responseDb skips
        // it.
        if (eqParam(base) <= 0.5f || std::abs(gain) <= 0.005)
            continue;
        const double frequency = eqParam(base + 1), q = eqParam(base + 3);
        const int shape = (int) std::lround(eqParam(EqLayout::shapeIndex[k]));
        auto& stage = stages[EqLayout::firstBandSection + k];
        if (shape == 1 || shape == 2)
            BiquadDesign::shelf(stage, shape == 2, frequency, gain, q, sampleRate);
        else
            BiquadDesign::peaking(stage, frequency, gain, q, sampleRate);
        stage.active = true;
    }
}

double Curve::responseDb(const EqStage* stages, double frequency, double sampleRate) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < numStages; ++i)
        if (stages[i].active)
            sum += biquadMagnitudeDb(frequency, sampleRate, stages[i].b0, stages[i].b1, stages[i].b2,
                                     stages[i].a1, stages[i].a2);
    return sum;
}

// Spreads three decades over the width less 4 px at either side: at width 206, 20 Hz falls on 4,
// 200 Hz on 70 and 20 kHz on 202. frequencyAtX is the inverse, so the two have to change together.
float Curve::xForFrequency(double frequency) const noexcept
{
    return (float) (std::log(frequency / 20.0) / std::log(1000.0) * (getWidth() - 8) + 4.0);
}

double Curve::frequencyAtX(float x) const noexcept
{
    return 20.0 * std::pow(1000.0, (x - 4.0) / (getWidth() - 8));
}

void Curve::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colour(0xff0b0c0e));
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x12));
    if (h > 0)
        for (double f : {100.0, 1000.0, 10000.0})
            g.fillRect((int) xForFrequency(f), 0, 1, h);
    if (w > 0)
        g.fillRect(0, h / 2, w, 1);

    if (w >= 8)
    {
        EqStage stages[numStages];
        computeStages(drawRate, stages);
        juce::Path path;
        const float mid = h / 2.0f;
        for (int x = 4; x <= w - 4; x += 2)
        {
            const double db =
                juce::jlimit(-18.0, 18.0, responseDb(stages, frequencyAtX((float) x), drawRate));
            // At height 100 mid is 50, so 0 dB lies at 50, +9 dB at 27 and +18 dB at 4.
            const float y = mid - (float) (db / 18.0) * (mid - 4.0f);
            if (x == 4)
                path.startNewSubPath((float) x, y);
            else
                path.lineTo((float) x, y);
        }
        g.setColour(juce::Colour(0xff7fb069));
        g.strokePath(path, juce::PathStrokeType(1.8f));
    }
    g.setColour(juce::Colours::black);
    g.drawRect(0, 0, w, h, 1);
}
