/*
 * Draws input and output levels as filled shapes mirrored about a centre line, with one level line
 * on each side of it. paintContent sizes the point count from the width, copies that many points
 * from rings 0 and 1 and draws the input first, so the output lies on top. Envelopes and level
 * lines both go through amplitudeOf and the same 0.46 height factor, which keeps them comparable.
 * limiterMode is fixed at construction and picks the title, the parameter and the caption.
 */
#include "effects/displays/HistoryVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>

namespace
{
juce::Colour withAlphaShare(juce::Colour c, float alpha)
{
    // The ends are handled before rounding, so the byte cannot wrap: 0.35 becomes 89 and anything
    // from 1 up becomes 255.
    const int a = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : (int) std::lround(alpha * 255.0f);
    return c.withAlpha((juce::uint8) a);
}

/** The envelope of one series, mirrored about the centre line; strokes its two edges when asked. */
void drawEnvelope(juce::Graphics& g, juce::Rectangle<float> area, const std::vector<float>& levels,
                  juce::Colour colour, float alpha, bool strokes)
{
    const int n = (int) levels.size();
    // A single point would make the divisor n - 1 zero.
    if (n < 2 || area.isEmpty())
        return;
    // Full scale, amplitude 1, reaches 46% of the height to each side of the centre. paintContent
    // repeats these two formulas for its level lines, so change them together.
    const float s = 0.46f * area.getHeight();
    const float yc = area.getY() + 0.5f * area.getHeight();
    juce::Path upper, lower, shape;
    for (int i = 0; i < n; ++i)
    {
        const float x = area.getX() + (float) i * area.getWidth() / (float) (n - 1);
        const float a = HistoryVisual::amplitudeOf(levels[(size_t) i]);
        if (i == 0)
        {
            upper.startNewSubPath(x, yc - a * s);
            shape.startNewSubPath(x, yc - a * s);
        }
        else
        {
            upper.lineTo(x, yc - a * s);
            shape.lineTo(x, yc - a * s);
        }
    }
    // Runs back from right to left along the lower edge, so that closing the shape yields one
    // outline without crossing itself.
    for (int i = n - 1; i >= 0; --i)
    {
        const float x = area.getX() + (float) i * area.getWidth() / (float) (n - 1);
        const float y = yc + HistoryVisual::amplitudeOf(levels[(size_t) i]) * s;
        shape.lineTo(x, y);
        if (i == n - 1)
            lower.startNewSubPath(x, y);
        else
            lower.lineTo(x, y);
    }
    shape.closeSubPath();
    g.setColour(withAlphaShare(colour, alpha));
    g.fillPath(shape);
    if (strokes)
    {
        g.setColour(colour);
        g.strokePath(upper, juce::PathStrokeType(1.5f));
        g.strokePath(lower, juce::PathStrokeType(1.5f));
    }
}
} // namespace

HistoryVisual::HistoryVisual(InsertEffect& fx, bool limiter)
    : Visual(fx, Lang::tr(limiter ? "Waveform" : "Detector")), limiterMode(limiter)
{
}

int HistoryVisual::pointCount(float areaWidth) noexcept
{
    // The width is checked and capped before the cast, since converting a NaN or a too large float
    // to int is undefined. A width of 500.7 gives 500 and then 250 points.
    const int whole = std::isfinite(areaWidth) && areaWidth > 0.0f ? (int) juce::jmin(areaWidth, 1.0e6f) : 0;
    return juce::jlimit(40, InsertEffect::historyLength, whole / 2);
}

float HistoryVisual::amplitudeOf(float db) noexcept
{
    // Written as a negated comparison because any comparison with NaN is false, so NaN ends here
    // too.
    if (!(db > -99.0f))
        return 0.0f;
    // -6 dB gives about 0.5; the cap of 1.2 is reached at about +1.6 dB.
    return juce::jmin(std::pow(10.0f, db / 20.0f), 1.2f);
}

std::vector<float> HistoryVisual::newestPoints(const InsertEffect& effect, int ring, int count)
{
    // Unsigned subtraction wraps and the mask brings it back into the ring, which needs a
    // power-of-two length. With a length of 1024, write 5 and count 40, the oldest index is 989.
    // The count must not exceed the ring length, or points would repeat.
    constexpr std::uint32_t mask = InsertEffect::historyLength - 1;
    // The acquire pairs with the audio thread's release of the counter: the points before it are written.
    const auto write = (std::uint32_t) effect.historyWrite.load(std::memory_order_acquire);
    std::vector<float> points((size_t) count);
    for (int i = 0; i < count; ++i)
        points[(size_t) i] =
            effect.history[ring][(write - (std::uint32_t) count + (std::uint32_t) i) & mask].load(
                std::memory_order_relaxed);
    return points;
}

void HistoryVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.isEmpty())
        return;
    const int n = pointCount(area.getWidth());
    const auto input = newestPoints(effect, 0, n);
    const auto output = newestPoints(effect, 1, n);

    drawGrid(g, area, 6, 4);
    const auto accent = accentColour();
    drawEnvelope(g, area, input, juce::Colour(0xff7b8798), 0.25f, false);
    drawEnvelope(g, area, output, accent, 0.35f, true);

    const float level = limiterMode ? paramValue("Ceiling", -0.3f) : paramValue("Threshold", -40.0f);
    const auto caption =
        limiterMode ? Lang::tr("CEILING ") + juce::String(level, 1) + " dB" : juce::String("THRESHOLD");
    const float s = 0.46f * area.getHeight();
    const float yc = area.getY() + 0.5f * area.getHeight();
    // At a height of 200, s is 92: a ceiling of -0.3 dB lies about 89 pixels from the centre, a
    // threshold of -40 dB less than one.
    const float d = amplitudeOf(level) * s;
    const float dashes[] = {4.0f, 3.0f};
    g.setColour(accent.withAlpha((juce::uint8) 0xcc));
    for (const float y : {yc - d, yc + d})
        g.drawDashedLine(juce::Line<float>(area.getX(), y, area.getRight(), y), dashes, 2, 1.0f);
    drawLabel(g, caption, {area.getX(), yc - d - 14.0f, area.getWidth(), 14.0f},
              juce::Justification::centredLeft, accent);

    if (!limiterMode)
    {
        // The gate counts as open while it reduces the gain by less than 1.5 dB.
        const bool open = effect.gainReductionDb.load(std::memory_order_relaxed) > -1.5f;
        g.setColour(open ? Theme::meterGreen : juce::Colour(0xff555560));
        g.fillEllipse(area.getRight() - 16.0f, area.getY() + 8.0f, 9.0f, 9.0f);
        drawLabel(g, Lang::tr(open ? "OPEN" : "CLOSED"),
                  {area.getX(), area.getY(), juce::jmax(area.getWidth() - 22.0f, 0.0f), area.getHeight()},
                  juce::Justification::topRight, onPanel(Theme::textDim));
    }
}
