/*
 * Paints a loudness readout from three live meters: short-term loudness (0), applied gain (1) and
 * momentary loudness (2). paintContent cuts the area from the top down: large number and captions,
 * then a bar with a target marker, then a small text line. The values are read once at the start,
 * so the number, the bar and the closing description agree within one paint.
 */
#include "effects/displays/LoudnessVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"

namespace
{
// At or below this level a reading counts as silence: lufsText shows dashes and the description
// says so in words.
constexpr float silence = -69.0f;

juce::String lufsText(float lufs)
{
    return lufs <= silence ? juce::String("--") : juce::String(lufs, 1);
}
} // namespace

LoudnessVisual::LoudnessVisual(InsertEffect& fx) : Visual(fx, "Loudness")
{
    setAccessible(true);
    setTitle(Lang::tr("Loudness"));
}

juce::Colour LoudnessVisual::levelColour(float lufs, float target) noexcept
{
    // The higher limit is tested first. With a target of -16, anything above -13 is red, above -15
    // up to -13 yellow, and -15 or lower green.
    if (lufs > target + 3.0f)
        return juce::Colour(0xffd84a3a);
    if (lufs > target + 1.0f)
        return juce::Colour(0xffe0c040);
    return juce::Colour(0xff4ac05a);
}

void LoudnessVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float shortTerm = liveMeter(0), gain = liveMeter(1), momentary = liveMeter(2);
    const float target = paramValue("Target", -16.0f);
    auto rest = area;
    // Taking the strip also moves the top of rest down, which places the bar below it; the strip
    // itself is drawn from tb.
    const float tb = juce::jmin(area.getHeight(), 0.55f * area.getHeight());
    const auto top = rest.removeFromTop(tb);
    const float x = area.getX(), y = area.getY(), w = area.getWidth();

    g.setFont(juce::Font(juce::jmin(0.85f * tb, 40.0f), juce::Font::bold));
    g.setColour(onPanel(Theme::textNormal));
    g.drawText(lufsText(shortTerm), juce::Rectangle<float>(x, y, 0.6f * w, tb).toNearestInt(),
               juce::Justification::centredRight, true);

    g.setFont(juce::Font(12.0f));
    const int lx = juce::roundToInt(x + 0.62f * w);
    // The caption column starts at 62% of the width, just right of the number's 60%; the limit
    // avoids a negative width.
    const float lw = juce::jmax(x + w - (float) lx, 0.0f);
    g.setColour(onPanel(Theme::textDim));
    g.drawText(Lang::tr("LUFS short-term"),
               juce::Rectangle<float>((float) lx, y, lw, tb - tb / 2.0f).toNearestInt(),
               juce::Justification::centredLeft, true);
    g.setColour(accentColour());
    // A plus is added by hand for zero and above, as a negative number brings its own sign.
    g.drawText(juce::String(gain >= 0.0f ? "+" : "") + juce::String(gain, 1) + Lang::tr(" dB applied"),
               juce::Rectangle<float>((float) lx, y + tb / 2.0f, lw, tb / 2.0f).toNearestInt(),
               juce::Justification::centredLeft, true);
    juce::ignoreUnused(top);

    const auto row = rest.removeFromTop(juce::jmin(rest.getHeight(), 16.0f));
    const juce::Rectangle<float> track(x + 10.0f, row.getY(), juce::jmax(w - 20.0f, 0.0f), row.getHeight());
    g.setColour(juce::Colour(0xff101012));
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(levelColour(shortTerm, target));
    // The bar covers -30..0 LUFS: -16 fills 14 / 30, about 47%, and -30 or lower leaves it empty.
    // The marker uses the same scale, so the bar's end meets it exactly when the loudness is on
    // target.
    g.fillRoundedRectangle(
        track.withWidth(track.getWidth() * juce::jlimit(0.0f, 1.0f, (shortTerm + 30.0f) / 30.0f)), 3.0f);
    const float marker = track.getX() + track.getWidth() * juce::jlimit(0.0f, 1.0f, (target + 30.0f) / 30.0f);
    g.setColour(juce::Colours::white);
    g.fillRect(marker - 1.0f, row.getY() - 2.0f, 2.0f, row.getHeight() + 4.0f);

    rest.removeFromTop(juce::jmin(rest.getHeight(), 3.0f));
    g.setFont(juce::Font(9.0f));
    g.setColour(onPanel(Theme::textDim));
    g.drawText(Lang::tr("target ") + juce::String(target, 1) + Lang::tr("     momentary ") +
                   lufsText(momentary),
               rest.toNearestInt(), juce::Justification::centredTop, true);

    // Gives the painted values as a sentence and must stay last in step with them when a reading
    // is added; the momentary value is left out.
    describe(Lang::tr("Short-term ") +
             (shortTerm <= silence ? Lang::tr("silence") : juce::String(shortTerm, 1) + Lang::tr(" LUFS")) +
             Lang::tr(", target ") + juce::String(target, 1) + Lang::tr(", gain ") + juce::String(gain, 1) +
             Lang::tr(" decibels"));
}
