/*
 * Paints the editor's background, section frames and meters, and moves the meters on with time.
 * `tickMeters` runs from the timer, updates the shown levels and asks for a repaint of just the
 * meter area that changed; `paint` then draws from those levels and from the rectangles that
 * `resized` left behind. Painting changes no state of the editor, so how often it happens does not
 * affect the meters' speed.
 */
#include "effects/editors/GenericEffectEditor.h"

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>

// The texture is built on the first call and then shared by all editors of this class. The fixed
// seed gives the same pattern each time; changing the order or number of random calls changes the
// pattern.
const juce::Image& GenericEffectEditor::noiseTile()
{
    static const juce::Image tile = []
    {
        juce::Image image(juce::Image::ARGB, 256, 256, true);
        juce::Graphics g(image);
        juce::Random random(9);
        for (int y = 0; y < 256; ++y)
        {
            int x = 0;
            while (x < 256)
            {
                const auto base = random.nextBool() ? juce::Colour(0xffffffff) : juce::Colour(0xff000000);
                // Keeps the dashes faint: from 0.012 to 0.042, which is an alpha byte of 3 to 11.
                const float alpha = 0.012f + 0.03f * juce::jmin(random.nextFloat(), 0.9999999f);
                const int alphaByte = juce::jlimit(0, 255, (int) std::lround(alpha * 255.0f));
                g.setColour(base.withAlpha((juce::uint8) alphaByte));
                // A dash is 30 to 119 pixels long and the next starts 30 to 109 further on, so
                // dashes may overlap or leave gaps. The image cuts off what passes its right edge.
                g.fillRect(x, y, random.nextInt(90) + 30, 1);
                x += random.nextInt(80) + 30;
            }
        }
        return image;
    }();
    return tile;
}

// Draws from back to front: gradient, texture, sections, meters. A later step covers an earlier
// one, so the order matters.
void GenericEffectEditor::paint(juce::Graphics& g)
{
    const auto c = Theme::stripAreaBg;
    // Moves a channel a little towards white, 100 to 107 for instance, while `darken` takes 100
    // down to 86. The cast cuts off the fraction.
    auto lighten = [](juce::uint8 v) { return (juce::uint8)(int) (255.0 - (255.0 - v) * 0.952381); };
    auto darken = [](juce::uint8 v) { return (juce::uint8)(int) (v * 0.86956525); };
    const juce::Colour topColour(lighten(c.getRed()), lighten(c.getGreen()), lighten(c.getBlue()),
                                 c.getAlpha());
    const juce::Colour bottomColour(darken(c.getRed()), darken(c.getGreen()), darken(c.getBlue()),
                                    c.getAlpha());
    g.setGradientFill(
        juce::ColourGradient(topColour, 0.0f, 0.0f, bottomColour, 0.0f, (float) getHeight(), false));
    g.fillAll();

    if (!g.getClipBounds().isEmpty())
    {
        const auto& tile = noiseTile();
        for (int y = 0; y < getHeight(); y += 256)
            for (int x = 0; x < getWidth(); x += 256)
                g.drawImageAt(tile, x, y);
    }

    for (const auto& s : sections)
        drawEffectSection(g, s.bounds, s.name, isHighlightedSection(effect.typeId(), s.name));

    if (grShown)
        paintGainReduction(g);
    out.paint(g, outArea);
}

// Draws one or two bars that grow downwards from the top, beside a scale in dB. The sizes are
// worked out from the outside in and held at zero or more, so a very small area gives empty shapes
// instead of negative ones.
void GenericEffectEditor::paintGainReduction(juce::Graphics& g) const
{
    const int x = grArea.getX(), y = grArea.getY(), w = grArea.getWidth(), h = grArea.getHeight();
    drawEffectSection(g, grArea, "GR", false);

    const int inner = h >= 17 ? juce::jmax(h - 24, 0) : 0;
    const int head = juce::jmin(inner, 12);
    const int trackTop = y + head + 20;
    const int trackHeight = inner - head;
    const int wellTop = trackTop + 4;
    const int wellHeight = trackHeight >= 9 ? trackHeight - 8 : 0;
    const int innerWidth = w >= 9 ? w - 8 : 0;
    const int labelWidth = juce::jmin(innerWidth, 22);
    const float range = effect.meterRangeDb();
    const int barWidth = grMeterCount == 1 ? 18 : 14;

    int remaining = innerWidth - labelWidth;
    int tx = x + 4 + labelWidth;
    for (int i = 0; i < juce::jmin(grMeterCount, 2); ++i)
    {
        if (i > 0)
        {
            const int gap = juce::jmin(remaining, 3);
            tx += gap;
            remaining -= gap;
        }
        const int trackWidth = juce::jmin(remaining, barWidth);
        g.setColour(Theme::meterBg);
        g.fillRoundedRectangle((float) tx, (float) trackTop, (float) trackWidth, (float) trackHeight, 2.0f);
        g.setColour(Theme::sectionBorder);
        g.drawRoundedRectangle((float) tx + 0.5f, (float) trackTop + 0.5f,
                               (float) juce::jmax(trackWidth - 1, 0), (float) juce::jmax(trackHeight - 1, 0),
                               2.0f, 1.0f);
        const int wellWidth = trackWidth >= 5 ? trackWidth - 4 : 0;
        g.setColour(juce::Colour(0xff101014));
        g.fillRect(tx + 2, wellTop, wellWidth, wellHeight);

        // Reduction is stored as a negative number, hence the sign change: -6 with a range of 24
        // fills a quarter of the well. A range of zero leaves the bar empty and avoids the
        // division.
        const float fraction = range > 0.0f ? juce::jlimit(0.0f, 1.0f, -shownGr[i] / range) : 0.0f;
        const int barHeight = (int) ((float) wellHeight * fraction);
        if (barHeight > 0)
        {
            // The gradient covers the whole well, not the bar, so a colour belongs to a depth and
            // red appears only as the reduction gets deep.
            g.setGradientFill(juce::ColourGradient(Theme::meterYellow, 0.0f, (float) wellTop, Theme::meterRed,
                                                   0.0f, (float) (wellTop + wellHeight), false));
            g.fillRect(tx + 2, wellTop, wellWidth, barHeight);
        }
        if (grMeterCount == 2)
        {
            g.setColour(Theme::textDim);
            g.setFont(TessaroLookAndFeel::uiFont("Bold", 8.0f));
            g.drawText(i == 0 ? "C" : "E", tx, y + inner + 21, trackWidth, 9, juce::Justification::centred,
                       false);
        }
        tx += trackWidth;
        remaining -= trackWidth;
    }

    g.setColour(Theme::textDim);
    g.setFont(TessaroLookAndFeel::uiFont("Regular", 9.0f));
    for (int k = 0; k <= 4; ++k)
    {
        // Five marks at equal steps; a range of 24 gives 0, -6, -12, -18 and -24. The text is 10
        // pixels high, and the 5 subtracted centres it on its mark.
        const int level = (int) std::lround(k * range * 0.25f);
        g.drawText(juce::String(-level), x + 4, (int) (wellTop + k * 0.25f * wellHeight) - 5, labelWidth - 3,
                   10, juce::Justification::centredRight, false);
    }
}

void GenericEffectEditor::tickMeters()
{
    if (grShown)
    {
        bool moved = false;
        // `shownGr` has room for two meters, whatever count the effect reports.
        for (int i = 0; i < juce::jmin(grMeterCount, 2); ++i)
        {
            float live = effect.liveMeters[i].load(std::memory_order_relaxed);
            // A value that is not finite would stay in the shown level and spoil later
            // comparisons, so it counts as no reduction.
            if (!std::isfinite(live))
                live = 0.0f;
            const float before = shownGr[i];
            // Deeper reduction shows at once. Otherwise the level climbs by 1.5 a tick and stops
            // at 0, so -6 clears in four ticks once the reduction has ended.
            if (live < shownGr[i])
                shownGr[i] = live;
            else
                shownGr[i] = juce::jmin(shownGr[i] + 1.5f, 0.0f);
            moved = moved || std::abs(shownGr[i] - before) > 0.01f;
        }
        if (moved)
            repaint(grArea);
    }
    const auto changes = out.tick(effect);
    if (changes.text || changes.bars)
        repaint(outArea);
}

void GenericEffectEditor::mouseDown(const juce::MouseEvent& e)
{
    const int px = e.x, py = e.y;
    // Only the top 36 pixels of the output meter react, or fewer if the area itself is lower than
    // that.
    if (px >= outArea.getX() && px < outArea.getRight() && py >= outArea.getY() &&
        py < juce::jmin(outArea.getBottom(), outArea.getY() + 36))
    {
        out.resetPeak();
        repaint(outArea);
    }
}
