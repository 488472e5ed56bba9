/*
 * Draws a scrolling voice history, a reverb tail estimated from it, and a band meter that follows
 * the de-esser. Each paint first stores the current input level and ducking gain in two rings that
 * share one write position, then redraws everything from the oldest slot to the newest. The tail
 * is not stored: it is rebuilt from the voice levels on each paint, so a new decay setting
 * reshapes the whole visible history at once.
 */
#include "effects/displays/VocalVerbVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/displays/GateReverbVisual.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>

namespace
{
const juce::Colour panel(0xff17171b), amber(0xfff0b44a);

/** A level in dB as a gain; 0 at -100 dB and below, and never above unity. */
float gainOf(float db) noexcept
{
    const float g = juce::jmin(db, 0.0f);
    // The factor 0.05 is 1/20, for amplitude rather than power: -6 dB gives about 0.5 and -20 dB
    // gives 0.1.
    return g > -100.0f ? std::pow(10.0f, 0.05f * g) : 0.0f;
}
} // namespace

VocalVerbVisual::VocalVerbVisual(InsertEffect& fx) : Visual(fx, Lang::tr("Voice and tail"))
{
    // Unity means no ducking. The voice ring keeps its zeros, so slots not yet written count as
    // silence.
    duckRing.fill(1.0f);
}

void VocalVerbVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float ducking = liveMeter(0);
    // Maps -60..0 dB to 0..1, so -30 dB is stored as 0.5. The history moves on with each paint,
    // not with time, so an extra repaint also uses up a slot.
    voiceRing[(size_t) ringWrite] = juce::jlimit(0.0f, 1.0f, (effect.inputLevelDb() + 60.0f) / 60.0f);
    duckRing[(size_t) ringWrite] = gainOf(ducking);
    // After this step ringWrite points at the oldest slot, which is why the drawing loop starts
    // there and ends with the newest at the right.
    ringWrite = (ringWrite + 1) % ringSize;

    // The meter strip takes 30% of the width, at most 130 px. An area 400 px wide gives 120 px to
    // the strip, 8 to the gap and 272 to the history.
    const float rw = juce::jmin(area.getWidth(), 0.3f * area.getWidth(), 130.0f);
    const float rx = area.getRight() - rw;
    const float lw = (area.getWidth() - rw) - juce::jmin(area.getWidth() - rw, 8.0f);
    const float th = juce::jmax((area.getHeight() - 6.0f) * 0.5f, 0.0f);
    const float by = area.getY() + (area.getHeight() - 6.0f) * 0.5f + 6.0f;
    const float bh = juce::jmax(area.getBottom() - by, 0.0f);
    const juce::Rectangle<float> top(area.getX(), area.getY(), lw, th), bottom(area.getX(), by, lw, bh);
    g.setColour(panel);
    g.fillRoundedRectangle(top, 3.0f);
    g.fillRoundedRectangle(bottom, 3.0f);

    const float decay = juce::jmax(paramValue("Decay", 1.8f), 0.1f);
    // The factor by which the tail falls from one bar to the next. A decay of 1.8 gives about
    // 0.88, so the tail drops to a tenth over 18 bars. The floor of 0.1 above prevents a division
    // by zero.
    const float k = std::pow(10.0f, -0.1f / decay);
    const float cw = lw / (float) ringSize, bw = juce::jmax(cw, 1.0f);
    const auto accent = accentColour();
    float tail = 0.0f;
    for (int j = 0; j < ringSize; ++j)
    {
        const int index = (ringWrite + j) % ringSize;
        const float level = voiceRing[(size_t) index];
        const float x = area.getX() + (float) j * cw;
        // The noise is keyed by the ring slot, not the screen position, so a bar keeps its noise
        // input while it scrolls left. n is half the bar's height, mirrored about the middle.
        const float n = (noiseHash((unsigned) index, 5) * 0.45f + 0.55f) * th * level * 0.44f;
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x99));
        g.fillRect(x, area.getY() + th / 2.0f - n, bw, 2.0f * n);
        // The tail jumps up with a louder voice and otherwise decays. With the factor 0.88, a full
        // level gives 0.85 and a silent bar after it about 0.75.
        tail = juce::jmax(0.85f * level, tail * k);
        const float r = (bh - 4.0f) * tail;
        // r is the height without ducking and s the height left after it. The faint part fills the
        // difference above the solid part.
        const float s = r * duckRing[(size_t) index];
        g.setColour(accent.withAlpha((juce::uint8) 0x38));
        g.fillRect(x, by + bh - r, bw, r - s);
        g.setColour(accent);
        g.fillRect(x, by + bh - s, bw, s);
    }

    drawLabel(g, Lang::tr("VOICE"), top, juce::Justification::topLeft, onPanel(Theme::textDim));
    drawLabel(g,
              Lang::tr("PRE ") + formatParamNumber(paramValue("Pre-Delay", 60.0f), 1) +
                  Lang::tr(" ms  -  DECAY ") + formatParamNumber(decay, 1) + " s  -  " +
                  choiceText("Mode").toUpperCase(),
              top, juce::Justification::topRight, onPanel(Theme::textDim));
    drawLabel(g, Lang::tr("REVERB TAIL"), bottom, juce::Justification::topLeft, onPanel(Theme::textDim));
    if (ducking < -0.5f)
        drawLabel(g, Lang::tr("DUCKING ") + formatParamNumber(ducking, 1) + " dB", bottom,
                  juce::Justification::topRight, accent);
    else
        drawLabel(g, "BLOOM", bottom, juce::Justification::topRight, amber);

    const juce::Rectangle<float> strip(rx, area.getY(), rw, area.getHeight());
    g.setColour(panel);
    g.fillRoundedRectangle(strip, 3.0f);
    const float deEss = liveMeter(1);
    const float deEssGain = gainOf(deEss);
    const float z = juce::jmax(rw - 16.0f, 0.0f), pitch = z / 14.0f;
    const float full = juce::jmax(area.getHeight() - 36.0f, 0.0f), ty = area.getY() + 18.0f, lx = rx + 8.0f;
    for (int b = 0; b < 14; ++b)
    {
        // The bands have a fixed shape, a bell around a quarter of the width plus a step above
        // 0.6. Only bands 9 to 13 pass that limit (9 / 14 is 0.64), and only they shrink with the
        // de-essing gain.
        const float q = (float) b / 14.0f;
        const float shape = (q - 0.25f) * 4.0f;
        const float level = std::exp(-shape * shape) * 0.6f + 0.25f + (q > 0.6f ? 0.25f : 0.0f);
        float h = juce::jmin(level, 1.0f) * full;
        if (q > 0.6f)
        {
            h *= deEssGain;
            g.setColour(amber.withAlpha((juce::uint8) 0xe6));
        }
        else
            g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x4c));
        g.fillRect(lx + (float) b * pitch, ty + full - h, pitch - 2.0f, h);
    }
    if (full > 0.0f)
    {
        g.setColour(amber);
        // The marker uses the same 0.6 as the band test, so the two must change together.
        g.fillRect(std::floor(lx + 0.6f * z), ty, 1.0f, full);
    }
    drawLabel(g, Lang::tr("DE-ESS"), strip, juce::Justification::topLeft, onPanel(Theme::textDim));
    // Reductions smaller than 0.5 dB show the fixed caption instead of a number, as with the
    // ducking label.
    drawLabel(g, deEss < -0.5f ? "\"s\" " + formatParamNumber(deEss, 1) + " dB" : juce::String("5 kHz"),
              strip, juce::Justification::bottomRight, amber);
}
