/*
 * Draws two stacked panes from the effect's history rings: the key level from ring 2 above and the
 * gain reduction from ring 3 below. Each paint copies the newest points of both rings into local
 * vectors, then reuses one points vector for both traces, so the key must be drawn before the
 * reduction overwrites it. The threshold and range come from the parameters at paint time. The
 * status line is built by statusText, and paintContent picks its colour by comparing that text.
 */
#include "effects/displays/DuckingVisual.h"

#include "app/Lang.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>
#include <vector>

namespace
{
const juce::Colour keyGreen(0xff5dff8a), reductionRed(0xffff5a5a);

void paneGrid(juce::Graphics& g, juce::Rectangle<float> pane, int rows)
{
    g.setColour(juce::Colour(0x1a5aff8c));
    if (pane.getHeight() > 0.0f)
        for (int i = 1; i < 6; ++i)
            g.fillRect(std::floor(pane.getX() + (float) i * pane.getWidth() / 6.0f), pane.getY(), 1.0f,
                       pane.getHeight());
    for (int j = 1; j < rows; ++j)
        g.fillRect(pane.getX(), std::floor(pane.getY() + (float) j * pane.getHeight() / (float) rows),
                   pane.getWidth(), 1.0f);
}

void dashedLine(juce::Graphics& g, float x0, float x1, float y, float thickness, juce::Colour colour)
{
    const float dashes[] = {4.0f, 3.0f};
    g.setColour(colour);
    g.drawDashedLine({x0, y, x1, y}, dashes, 2, thickness);
}

/** The trace through the points and the area between it and the edge line. */
void trace(juce::Graphics& g, const std::vector<juce::Point<float>>& points, float edge, float right,
           juce::Colour fill, juce::Colour line, float width)
{
    juce::Path curve, area;
    area.startNewSubPath(points.front().x, edge);
    for (size_t i = 0; i < points.size(); ++i)
    {
        Visual::traceTo(curve, (int) i, points[i]);
        area.lineTo(points[i]);
    }
    area.lineTo(right, edge);
    area.closeSubPath();
    g.setColour(fill);
    g.fillPath(area);
    g.setColour(line);
    g.strokePath(curve, juce::PathStrokeType(width));
}
} // namespace

DuckingVisual::DuckingVisual(InsertEffect& fx) : Visual(fx, Lang::tr("Key and reduction")) {}

int DuckingVisual::pointsFor(float width) noexcept
{
    // One point for two pixels: a width of 500 gives 250. The lower limit of 40 also keeps the
    // vectors non-empty for trace and the divisor n - 1 above zero, even at width 0.
    return juce::jlimit(40, InsertEffect::historyLength, (int) (width / 2.0f));
}

juce::String DuckingVisual::statusText() const
{
    const int toolbar = effect.toolbarParamIndex();
    // A toolbar index below zero skips the warning, as does an effect whose switchedDucking() is
    // true.
    if (toolbar >= 0 && effect.getParam(toolbar) >= 0.5f && !effect.switchedDucking())
        return Lang::tr("DUCKING IS OFF (toolbar button)");
    // This must match the limit in paintContent, or the range in the text would differ from the
    // pane's scale.
    const float range = juce::jmin(paramValue("Range", -12.0f), -6.0f);
    return Lang::tr("REDUCTION ") + juce::String(liveMeter(0), 1) + Lang::tr(" dB  (RANGE ") +
           juce::String(range, 1) + " dB)";
}

void DuckingVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int n = pointsFor(w);
    const int write = effect.historyWrite.load(std::memory_order_relaxed);
    std::vector<float> key((size_t) n), reduction((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        // The mask wraps the index, which works because the ring length is a power of two. With a
        // length of 1024, write 10 and n 40, the first index is -30 & 1023 = 994.
        const int index = (write - n + i) & (InsertEffect::historyLength - 1);
        key[(size_t) i] = effect.history[2][index].load(std::memory_order_relaxed);
        reduction[(size_t) i] = effect.history[3][index].load(std::memory_order_relaxed);
    }
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff061a0d), 0.0f, y, juce::Colour(0xff020c05), 0.0f,
                                           y + h, false));
    g.fillRoundedRectangle(area, 4.0f);

    // The key pane gets 60% of the height less 4 pixels. A height of 200 gives kh 116 and kb y +
    // 118, then rt y + 124 and rh 74. The nested limits keep a tiny area from giving negative
    // heights.
    const float kh = juce::jmax(juce::jmax(h - 0.4f * h, 0.0f) - 4.0f, 0.0f), kb = y + 2.0f + kh;
    const float rt = kb + 6.0f, rh = juce::jmax(juce::jmax(y + h - (kb + 4.0f), 0.0f) - 4.0f, 0.0f);
    const juce::Rectangle<float> keyPane(x, y + 2.0f, juce::jmax(w, 0.0f), kh),
        reductionPane(x, rt, juce::jmax(w, 0.0f), rh);
    paneGrid(g, keyPane, 3);
    paneGrid(g, reductionPane, 2);

    const auto xOf = [&](int i) { return x + (float) i * w / (float) (n - 1); };
    // Maps -60..0 dB to the pane from bottom to top; a threshold of -24 dB lies at 0.6 of the
    // height.
    const auto keyY = [&](float db) { return kb - juce::jlimit(0.0f, 1.0f, (db + 60.0f) / 60.0f) * kh; };
    std::vector<juce::Point<float>> points((size_t) n);
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = {xOf(i), keyY(key[(size_t) i])};
    trace(g, points, kb, x + w, juce::Colour(0x405dff8a), keyGreen, 1.6f);

    const float threshold = paramValue("Threshold", -24.0f);
    const float ty = keyY(threshold);
    dashedLine(g, x, x + w, ty, 1.2f, juce::Colour(0xe6e8ff8a));
    drawLabel(g, Lang::tr("THRESHOLD ") + juce::String(threshold, 1) + " dB", {x, ty - 14.0f, w, 14.0f},
              juce::Justification::centredLeft, juce::Colour(0xffe8ff8a));
    drawLabel(g, Lang::tr("KEY"), keyPane, juce::Justification::topRight, keyGreen);

    // Range is held at -6 dB or lower, so the scale is at least 6 and never divides by zero. The
    // trace hangs from the top: -3 dB at a range of -12 reaches a quarter of the way down.
    const float range = juce::jmin(paramValue("Range", -12.0f), -6.0f), scale = -range;
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = {xOf(i), rt + juce::jlimit(0.0f, 1.0f, -reduction[(size_t) i] / scale) * rh};
    trace(g, points, rt, x + w, juce::Colour(0x47ff5a5a), reductionRed, 1.7f);
    dashedLine(g, x, x + w, rt + rh, 1.0f, juce::Colour(0x597dff9e));

    const auto status = statusText();
    // The warning is recognised by its text, so this string must stay identical to the one in
    // statusText.
    const bool warning = status == Lang::tr("DUCKING IS OFF (toolbar button)");
    drawLabel(g, status, reductionPane, juce::Justification::bottomLeft,
              warning ? juce::Colour(0xffd9605a) : reductionRed);
}
