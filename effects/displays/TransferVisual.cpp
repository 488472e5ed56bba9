/*
 * Computes static level curves in dB and plots them with a dot for the current input. Both the
 * plotted trace and the dot go through outputDb(), so the dot sits on the drawn curve. The display
 * keeps the base's animated default, so the dot is refreshed on each tick while showing.
 */
#include "effects/displays/TransferVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectTypes.h"
#include "effects/dynamics-eq/KneeCurve.h"
#include "effects/framework/InsertEffect.h"

float compressCurveDb(float x, float threshold, float ratio, float knee) noexcept
{
    // The slope 1 / ratio - 1 is the gain change per dB of excess. With threshold -18, ratio 4 and
    // no knee, an input of -6 has 12 dB of excess, gains -9 dB and comes out at -15. The ratio
    // must not be zero.
    return x + kneeCurve(x - threshold, knee > 0.01f ? knee : 0.0f, 1.0f / ratio - 1.0f);
}

namespace
{
/** Downward expansion below the threshold, limited to the range. */
float expandDb(float in, float threshold, float ratio, float range) noexcept
{
    // With threshold -45, ratio 3 and range 40, an input of -50 gives -60. At -70 the slope would
    // give -120, but the range stops it at -110.
    return in < threshold ? juce::jmax((in - threshold) * ratio + threshold, in - range) : in;
}
} // namespace

TransferVisual::TransferVisual(InsertEffect& fx, int type) : Visual(fx, "Transfer"), typeId(type) {}

float TransferVisual::outputDb(float in) const
{
    if (typeId == EffectTypeId::compander)
    {
        // The compander expands first and compresses the result, so the compressor threshold
        // applies to the expanded level; makeup is added last.
        const float y = expandDb(in, paramValue("Exp Thr", -55.0f), paramValue("Exp Ratio", 2.5f),
                                 paramValue("Range", 24.0f));
        return compressCurveDb(y, paramValue("Comp Thr", -12.0f),
                               juce::jmax(paramValue("Comp Ratio", 1.0f), 1.0f), paramValue("Knee", 6.0f)) +
               paramValue("Makeup", 0.0f);
    }
    if (typeId == EffectTypeId::expander)
        return expandDb(in, paramValue("Threshold", -45.0f), paramValue("Ratio", 3.0f),
                        paramValue("Range", 40.0f));
    // Holding the ratio at 1 or more keeps the division valid and the curve from turning into
    // expansion.
    return compressCurveDb(in, paramValue("Threshold", -18.0f), juce::jmax(paramValue("Ratio", 4.0f), 1.0f),
                           paramValue("Knee", 6.0f)) +
           paramValue("Makeup", 0.0f);
}

void TransferVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.isEmpty())
        return;
    drawGrid(g, area, 4, 4);
    g.setColour(juce::Colour(0xff44444c));
    g.drawLine(area.getX(), area.getBottom(), area.getRight(), area.getY(), 1.0f);

    const auto xOf = [&](float db) { return area.getX() + (db + 60.0f) * area.getWidth() / 60.0f; };
    // Only the output is limited to the plot. An input above 0 dB puts the dot beyond the right
    // edge, where the clip set by Visual::paint() cuts it.
    const auto yOf = [&](float db)
    { return area.getBottom() - (juce::jlimit(-60.0f, 0.0f, db) + 60.0f) * area.getHeight() / 60.0f; };
    const auto accent = accentColour();
    juce::Path curve;
    // 121 points, 0.5 dB apart, include both ends of the scale.
    for (int i = 0; i <= 120; ++i)
    {
        const float in = -60.0f + 0.5f * (float) i;
        const juce::Point<float> p(xOf(in), yOf(outputDb(in)));
        traceTo(curve, (int) i, p);
    }
    g.setColour(accent);
    strokeTrace(g, curve, 2.2f);

    const float in = effect.inputLevelDb();
    if (in > -60.0f)
    {
        const float x = xOf(in), y = yOf(outputDb(in));
        const juce::Rectangle<float> dot(x - 4.5f, y - 4.5f, 9.0f, 9.0f);
        g.setColour(onPanel(Theme::textBright));
        g.fillEllipse(dot);
        g.setColour(accent);
        g.drawEllipse(dot, 2.0f);
    }
    drawLabel(g, "IN", area, juce::Justification::bottomLeft, onPanel(Theme::textDim));
    drawLabel(g, Lang::tr("OUT"), area, juce::Justification::topLeft, onPanel(Theme::textDim));
}
