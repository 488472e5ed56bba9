/*
 * Draws a stylised spectrum and a second one with the present gain reduction cut into it.
 * `paintContent` shades the detection band, then walks the frequency axis and asks `curveHeights`
 * for both heights at each point. The live meter is read anew at every point, and the spectrum is
 * computed from the parameters, not measured from the audio.
 */
#include "effects/displays/DeEsserVisual.h"

#include "app/Lang.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>

DeEsserVisual::DeEsserVisual(InsertEffect& fx) : Visual(fx, "Band") {}

std::pair<float, float> DeEsserVisual::curveHeights(float hz, float height) const
{
    const float f0 = paramValue("Frequency", 6500.0f);
    const float q = juce::jmax(paramValue("Q", 1.5f), 0.3f);
    const float range = paramValue("Range", 12.0f);
    const float gr = juce::jlimit(-24.0f, 0.0f, liveMeter(0));
    // The meter gives reduction as negative decibels. With a Range of 12 and a meter of -6 the
    // depth is 0.5 * 0.8 = 0.4, so the reduced curve stands at 60 % of the spectrum at the band's
    // centre. Even full reduction leaves a fifth of the height.
    const float depth = juce::jlimit(0.0f, 1.0f, -gr / juce::jmax(range, 1.0f)) * 0.8f;
    const float u = std::log(hz / f0);
    const float voice = std::log(hz / 400.0f);
    // A constant floor plus two humps on a log frequency scale, one at 400 Hz and one at the
    // band's frequency that narrows as Q rises.
    const float k = 0.9f * height *
                    (0.3f + 0.5f * std::exp(-voice * voice / 1.6f) + 0.35f * std::exp(-u * u / (0.5f / q)));
    const float notch = std::exp(-(u * q * 1.4f) * (u * q * 1.4f));
    return {k, (1.0f - depth * notch) * k};
}

void DeEsserVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 6, 4);
    const float f0 = paramValue("Frequency", 6500.0f);
    const float q = juce::jmax(paramValue("Q", 1.5f), 0.3f);
    // The axis spans a ratio of 1000, from 20 Hz to 20 kHz, so about 632 Hz falls in the middle.
    const auto xOf = [&](float f)
    { return area.getX() + std::log(f / 20.0f) * area.getWidth() / std::log(1000.0f); };
    // At 6500 Hz and a Q of 1.5 the half width is about 2167 Hz, so the band runs from 4333 to
    // 8667 Hz; its edges are then held to the axis.
    const float half = f0 / q * 0.5f;
    const float xl = xOf(juce::jmax(f0 - half, 20.0f)), xr = xOf(juce::jmin(f0 + half, 20000.0f));
    const auto accent = accentColour();
    g.setColour(accent.withAlpha((juce::uint8) 0x29));
    g.fillRect(juce::Rectangle<float>(xl, area.getY(), xr - xl, area.getHeight()));

    juce::Path spectrum, reduced;
    const float yb = area.getBottom();
    for (int i = 0; i <= 160; ++i)
    {
        // Equal steps of i are equal frequency ratios, the same spacing as `xOf`, so x can be
        // taken straight from i.
        const float f = 20.0f * std::pow(1000.0f, (float) i / 160.0f);
        const auto [k, r] = curveHeights(f, area.getHeight());
        const float x = area.getX() + area.getWidth() * (float) i / 160.0f;
        if (i == 0)
        {
            spectrum.startNewSubPath(x, yb - k);
            reduced.startNewSubPath(x, yb - r);
        }
        else
        {
            spectrum.lineTo(x, yb - k);
            reduced.lineTo(x, yb - r);
        }
    }
    g.setColour(juce::Colour(0xff7b8798));
    g.strokePath(spectrum, juce::PathStrokeType(1.2f));
    g.setColour(accent);
    g.strokePath(reduced, juce::PathStrokeType(2.0f));
    drawLabel(g, juce::String(f0 / 1000.0f, 1) + Lang::tr(" kHz"),
              {xl, area.getY(), (xr - xl) + 40.0f, 16.0f}, juce::Justification::centredLeft, accent);
}
