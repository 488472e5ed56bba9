/*
 * Draws three restoration displays from the effects' live meters. Two of them place notches on a
 * logarithmic frequency axis, with a shared marker at the top and a thin stem below it; the third
 * stacks a reduction bar over a click counter. The sizes are clamped or tested before drawing, so
 * a very small area loses parts of the picture instead of getting negative heights.
 */
#include "effects/displays/RestorationVisuals.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <cmath>

namespace
{
const juce::Colour notchRed(0xffe0594d);

/** A downward marker whose tip is 11 px below the top, centred on x. */
void marker(juce::Graphics& g, float x, float top)
{
    // Fills with the colour set last, so callers choose the colour before the call.
    juce::Path p;
    p.addTriangle(x - 5.0f, top + 2.0f, x + 5.0f, top + 2.0f, x, top + 11.0f);
    g.fillPath(p);
}
} // namespace

HumVisual::HumVisual(InsertEffect& fx) : Visual(fx, Lang::tr("Notch comb")) {}

float HumVisual::mainsHz() const noexcept
{
    const float mains = liveMeter(0);
    // A reading of 1 or less counts as not known yet. The fallback also keeps the loop in
    // paintContent from piling its notches up at zero.
    return mains > 1.0f ? mains : 60.0f;
}

void HumVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 8, 3);
    const float mains = mainsHz();
    const int harmonics = (int) std::lround(paramValue("Harmonics", 5.0f));
    g.setFont(juce::Font(9.0f));
    // Maps 30 Hz to the left edge and 1 kHz to the right, with lower values held at the left: 60
    // Hz lands at ln 2 / ln 33.3, about 0.2 of the width.
    const auto xOf = [&](float f)
    {
        return area.getX() +
               area.getWidth() * std::log(juce::jmax(f, 30.0f) / 30.0f) / std::log(1000.0f / 30.0f);
    };
    const auto accent = accentColour();
    // Stops at the axis end even if more harmonics are set: at 60 Hz the last one drawn is the
    // 16th, 960 Hz.
    for (int k = 1; k <= harmonics && (float) k * mains <= 1000.0f; ++k)
    {
        const float f = (float) k * mains, x = xOf(f);
        g.setColour(accent);
        // The stem leaves 12 px for the marker and 14 px for the figure, so it is skipped when the
        // area is 26 px high or less.
        if (area.getBottom() - 14.0f > area.getY() + 12.0f)
            g.fillRect(std::floor(x), area.getY() + 12.0f, 1.0f, area.getHeight() - 26.0f);
        marker(g, x, area.getY());
        g.setColour(onPanel(Theme::textDim));
        g.drawText(juce::String(std::lround(f)),
                   juce::Rectangle<int>((int) (x - 14.0f), (int) (area.getBottom()) - 13, 28, 11),
                   juce::Justification::centred, true);
    }
    drawLabel(g, Lang::tr("mains ") + juce::String(mains, 1) + " Hz", area, juce::Justification::topRight,
              accent);
}

CleanupVisual::CleanupVisual(InsertEffect& fx) : Visual(fx, "Working") {}

void CleanupVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float halfHeight = area.getHeight() / 2.0f;
    const float innerWidth = juce::jmax(area.getWidth() - 20.0f, 0.0f);
    const float hh = juce::jmax(halfHeight - 12.0f, 0.0f);
    g.setFont(juce::Font(11.0f, juce::Font::bold));

    juce::Rectangle<float> upper(area.getX() + 10.0f, area.getY() + 6.0f, innerWidth, hh);
    g.setColour(onPanel(Theme::textDim));
    g.drawText(Lang::tr("DE-PLOSIVE"), upper.removeFromTop(juce::jmin(hh, 14.0f)),
               juce::Justification::centredLeft, true);
    const auto track = upper.removeFromTop(juce::jmin(upper.getHeight(), 14.0f));
    g.setColour(juce::Colour(0xff101012));
    g.fillRoundedRectangle(track, 3.0f);
    const float reduction = -liveMeter(0) + 0.0f; // no "-0.0" while nothing is taken out
    g.setColour(accentColour());
    // The meter is negative while something is taken out, so its sign is turned above. The bar is
    // full at 24 dB, and 6 dB fills a quarter; the printed figure isn't limited.
    g.fillRoundedRectangle(track.getX(), track.getBottom() - 14.0f,
                           juce::jlimit(0.0f, 1.0f, reduction / 24.0f) * innerWidth, 14.0f, 3.0f);
    g.setColour(onPanel(Theme::textNormal));
    g.drawText(juce::String(reduction, 1) + " dB", track.withTop(track.getBottom() - 14.0f),
               juce::Justification::centredRight, true);

    // The lower half has its own rectangle, so its place doesn't depend on what was cut from the
    // upper one.
    juce::Rectangle<float> lower(area.getX() + 10.0f, area.getY() + halfHeight + 6.0f, innerWidth, hh);
    g.setColour(onPanel(Theme::textDim));
    g.drawText(Lang::tr("CLICKS REPAIRED"), lower.removeFromTop(juce::jmin(hh, 14.0f)),
               juce::Justification::centredLeft, true);
    g.setColour(notchRed);
    g.setFont(juce::Font(24.0f, juce::Font::bold));
    g.drawText(juce::String((int) liveMeter(1)), lower, juce::Justification::centredLeft, true);
}

FeedbackVisual::FeedbackVisual(InsertEffect& fx) : Visual(fx, "Notches")
{
    setAccessible(true);
    setTitle(Lang::tr("Notches"));
}

void FeedbackVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 6, 3);
    g.setFont(juce::Font(9.0f));
    // 80 Hz * 125 is 10 kHz, the right edge; 1 kHz falls just past the middle, at about 0.52.
    const auto xOf = [&](float f)
    { return area.getX() + area.getWidth() * std::log(juce::jmax(f, 80.0f) / 80.0f) / std::log(125.0f); };
    g.setColour(onPanel(Theme::textDim));
    for (const float f : {100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f})
        g.drawText(f < 1000.0f ? juce::String((int) f) : juce::String((int) (f / 1000.0f)) + "k",
                   juce::Rectangle<int>((int) (xOf(f) - 14.0f), (int) area.getBottom() - 14, 28, 12),
                   juce::Justification::centred, true);
    // The count comes from its own meter and may exceed the three frequencies that meters 1 to 3
    // can show.
    const int count = (int) std::lround(liveMeter(0));
    juce::StringArray shown;
    for (int k = 1; k <= 3; ++k)
    {
        const float t = liveMeter(k);
        // Zero or less marks an empty slot, which gets neither a marker nor a place in the
        // description.
        if (t <= 0.0f)
            continue;
        const float x = xOf(t);
        g.setColour(notchRed);
        if (area.getBottom() - 16.0f > area.getY() + 10.0f)
            g.fillRect(std::floor(x), area.getY() + 10.0f, 1.0f, area.getHeight() - 26.0f);
        marker(g, x, area.getY());
        // The label shortens high values to save room, while the description keeps whole hertz:
        // 2500 Hz reads "2.50 kHz" here and "2500 Hz" there.
        const auto text = t >= 1000.0f ? juce::String(t / 1000.0f, 2) + Lang::tr(" kHz")
                                       : juce::String(std::lround(t)) + " Hz";
        g.drawText(text, juce::Rectangle<int>((int) (x + 6.0f), (int) (area.getY() + 2.0f), 60, 12),
                   juce::Justification::centredLeft, true);
        shown.add(juce::String(std::lround(t)) + " Hz");
    }
    drawLabel(g, juce::String(count) + (count == 1 ? Lang::tr(" notch") : Lang::tr(" notches")), area,
              juce::Justification::bottomRight, count > 0 ? notchRed : onPanel(Theme::textDim));
    describe(count == 0 ? juce::String("No notches")
                        : juce::String(count) + Lang::tr(" notches. Newest: ") + shown.joinIntoString(", "));
}
