/*
 * Draws the dry sound and seven echoes as bars that shrink with the feedback. `delayMs` supplies
 * the time for the captions, from the Delay itself or else from the parameters, where `noteBeats`
 * turns a note name into beats. The bars stand at equal distances whatever the delay time is; only
 * the captions tell the time.
 */
#include "effects/displays/DelayVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/TempoSync.h"
#include "effects/time-pitch-colour/Delay.h"

#include <cmath>

// Gives the length in quarter-note beats: "1/8T" is 4 / 8 * 2 / 3, a third of a beat, and "1/4."
// is 1.5. Without a slash the number counts whole notes, so "1" gives 4. The lower limit on the
// denominator prevents a division by zero when no number follows the slash.
double noteBeats(const juce::String& note)
{
    const int slash = note.indexOfChar('/');
    double beats;
    if (slash < 0)
        beats = note.getDoubleValue() * 4.0;
    else
        beats = note.substring(0, slash).getDoubleValue() * 4.0 /
                juce::jmax(note.substring(slash + 1).getDoubleValue(), 1.0);
    if (note.containsChar('T'))
        beats *= 2.0 / 3.0;
    if (note.containsChar('.'))
        beats *= 1.5;
    return beats;
}

DelayVisual::DelayVisual(InsertEffect& fx) : Visual(fx, "Taps") {}

// The captions can depend on the tempo, which is not among the parameters read here, so it is
// added to the watched values.
void DelayVisual::watchedValues(std::vector<float>& values) const
{
    values.push_back(BeatClock::bpm().load(std::memory_order_relaxed));
}

double DelayVisual::delayMs() const
{
    // The Delay's own time, so the captions read what the echoes play at the tempo of this moment.
    if (const auto* delay = dynamic_cast<const Delay*>(&effect))
        return delay->leftTimeMs();
    if (choiceText("Base") != "Tempo")
        return paramValue("Time", 375.0f);
    // A minute's 60000 ms over the tempo is one beat: "1/8" at 120 gives 0.5 * 500 = 250 ms.
    return noteBeats(choiceText("Note")) * 60000.0 / (double) TempoSync::tempo();
}

void DelayVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 8, 4);
    const double d = delayMs();
    const float fb = juce::jlimit(0.0f, 0.95f, paramValue("Feedback", 35.0f) / 100.0f);
    const bool pingPong = choiceText("Mode") == "Ping-Pong";

    const float bw = juce::jmin(area.getWidth() * 0.0625f, 14.0f);
    const float innerWidth = area.getWidth() - 36.0f;
    const float yb = area.getBottom() - 20.0f;
    const float fullHeight = area.getHeight() - 38.0f;
    // A caption needs 62 pixels. In an area 300 wide the bars stand about 38 apart, so the stride
    // is 2 and bars 0, 2, 4 and 6 are labelled. The width check avoids dividing by zero in a very
    // narrow area.
    const int stride = innerWidth > 0.0f ? juce::jmax(1, (int) std::ceil(62.0f / (innerWidth / 7.0f))) : 1;
    const auto accent = accentColour();
    g.setFont(juce::Font(9.0f));
    for (int p = 0; p < 8; ++p)
    {
        // Feedback of 0.35 gives 1, 0.35, 0.1225 and so on; with none, bar 0 still gets 1, as
        // anything to the power 0 is 1.
        const float level = std::pow(fb, (float) p);
        const float x = area.getX() + 18.0f + innerWidth * (float) p / 7.0f;
        const float h = juce::jmax(p == 0 ? fullHeight : fullHeight * 0.9f * level, 2.0f);
        float opacity = p == 0 ? 1.0f : 0.35f + 0.65f * level;
        // In Ping-Pong the odd echoes are dimmed, which sets the two alternating sides apart.
        if (pingPong && p % 2 == 1)
            opacity *= 0.7f;
        const auto alpha = (juce::uint8)(opacity <= 0.0f   ? 0
                                         : opacity >= 1.0f ? 255
                                                           : (int) std::lround(opacity * 255.0f));
        g.setColour(accent.withAlpha(alpha));
        g.fillRoundedRectangle(x - bw / 2.0f, yb - h, bw, h, 2.0f);
        if (p % stride == 0)
        {
            g.setColour(onPanel(Theme::textDim));
            // Each caption is the whole delay up to that echo, so 375 ms reads 375, 750, 1125.
            const auto text = p == 0 ? Lang::tr("dry") : juce::String(std::lround((double) p * d)) + " ms";
            g.drawText(text,
                       juce::Rectangle<int>((int) (x - 28.0f), (int) (area.getBottom() - 17.0f), 56, 12),
                       juce::Justification::centred, true);
        }
    }
    drawLabel(g, pingPong ? Lang::tr("PING-PONG  L / R") : choiceText("Mode").toUpperCase(), area,
              juce::Justification::topRight, accent);
}
