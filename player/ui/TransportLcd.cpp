/*
 * Draws the transport display and the level meter from public members that their owner writes;
 * nothing here polls a player or keeps time. The display puts a row with the time, detail and
 * recording mark above a row with the title and info, and the progress bar along the bottom edge.
 * The meter draws a number above two bars, and a mouse press on it resets the held peak. Both
 * compose their screen reader text from the same members that they paint.
 */
#include "player/ui/TransportLcd.h"

#include "app/A11yProxy.h"
#include "app/Lang.h"
#include "app/Theme.h"

#include <cmath>

namespace RecorderUi
{
TransportLcd::TransportLcd()
{
    setTitle(Lang::tr("Transport"));
}

std::unique_ptr<juce::AccessibilityHandler> TransportLcd::createAccessibilityHandler()
{
    // The text is composed when the handler asks for it, so it follows the members without being
    // pushed. Empty parts are dropped first, or the joined text would hold stray commas.
    return A11y::textHandler(*this,
                             [this]
                             {
                                 juce::StringArray parts{time, detail, title, info};
                                 parts.removeEmptyStrings();
                                 return parts.joinIntoString(", ");
                             });
}

void TransportLcd::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // One pixel less than the component, with the origin at 0.5, so that the one pixel outline
    // falls on whole pixels and stays inside the bounds.
    const float bodyW = (float) juce::jmax(w - 1, 0), bodyH = (float) juce::jmax(h - 1, 0);
    g.setGradientFill(
        juce::ColourGradient(Theme::meterDark, 0.0f, 0.5f, Theme::meterBg, 0.0f, bodyH + 0.5f, false));
    g.fillRoundedRectangle(0.5f, 0.5f, bodyW, bodyH, 5.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(0.5f, 0.5f, bodyW, bodyH, 5.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x12));
    g.fillRoundedRectangle(2.5f, 1.5f, bodyW - 4.0f, bodyH * 0.45f, 4.0f);

    const int iw = juce::jmax(w - 20, 0);
    const int gap = juce::jmax(h - 10, 0);
    // The top row gets 11/20 of the height inside the margins, at least 24 px but no more than
    // there is. With h = 60 that is 11 * 50 / 20 = 27 px, and the second row gets 16 of the 23
    // left.
    const int topRow = juce::jmin(gap, h - 10 > 0 ? juce::jmax(24, (11 * (h - 10)) / 20) : 0);
    const int secondRow = juce::jmin(gap - topRow, 16);

    // The time's room grows by 15 px a character, counted as at least four, and stops at half the
    // inner width: "1:23" gets 72 px, "1:02:03" gets 117. The detail and the recording mark share
    // the rest, two thirds to one.
    const int u = juce::jmin(juce::jmin(iw, iw / 2), 15 * juce::jmax(time.length(), 4) + 12);
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(juce::jlimit(16.0f, 26.0f, (float) topRow - 2.0f), juce::Font::bold));
    g.drawText(time, 10, 5, u, topRow, juce::Justification::centredLeft, false);

    const int r = iw - u;
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(11.0f));
    g.drawText(detail, u + 10, 5, 2 * r / 3, topRow, juce::Justification::centredLeft, true);

    if (recording)
    {
        g.setColour(Theme::muteRed);
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawText(juce::String(juce::CharPointer_UTF8("\xe2\x97\x8f")) + " REC", u + 10 + 2 * r / 3 + 10, 5,
                   r - 2 * r / 3, topRow, juce::Justification::centredRight, false);
    }

    // The song's name comes first: it takes the room it needs, and the recording source and format
    // give way, the format first, when both do not fit.
    juce::Font titleFont(11.5f, juce::Font::bold);
    const juce::Font infoFont(10.0f);
    // A long song name is set smaller, down to 9 px, before it is cut: the LCD beside the keys is
    // narrow in a window of its first size.
    while (titleFont.getHeight() > 9.0f && (int) std::ceil(titleFont.getStringWidthFloat(title)) + 2 > iw)
        titleFont.setHeight(titleFont.getHeight() - 0.5f);
    const int titleNeed = (int) std::ceil(titleFont.getStringWidthFloat(title)) + 2;
    // Longer still, it goes on to a second line, down to the progress bar, at the largest size at which
    // two lines hold it; the recording source gives way.
    const int titleTop = topRow + 5;
    // The height between the second row's top and the progress bar, which starts 9 px above the
    // bottom.
    const int twoLines = juce::jmax(0, h - juce::jmin(h, 9) - titleTop);
    if (titleNeed > iw && iw > 0)
        for (float size = 11.5f; size >= 8.0f; size -= 0.5f)
        {
            const juce::Font font(size, juce::Font::bold);
            // A size whose two lines are too tall is passed over for the next smaller one. When no
            // size down to 8 fits, the code after the loop draws a single line, shortened with an
            // ellipsis.
            if (2.0f * font.getHeight() > (float) twoLines)
                continue;
            juce::GlyphArrangement lines;
            lines.addJustifiedText(font, title, 0.0f, 0.0f, (float) iw, juce::Justification::left);
            const auto box = lines.getBoundingBox(0, -1, true);
            // A taller box means that the text wrapped to a third line, a wider one that a word
            // runs past the edge; half a pixel is left for rounding.
            if (box.getHeight() > 2.0f * font.getHeight() + 0.5f || box.getWidth() > (float) iw + 0.5f)
                continue;
            g.setColour(Theme::accentBlue);
            // The glyphs were laid out with the first baseline at y = 0, so the font's ascent
            // brings the top of the text to titleTop.
            lines.draw(g, juce::AffineTransform::translation(10.0f, (float) titleTop + font.getAscent()));
            drawProgress(g, w, h);
            return;
        }
    // The title gets at least 55 % of the inner width and at most all of it. With 200 px inside, a
    // title needing 80 still gets 110, which leaves the info 82 after the 8 px gap.
    const int titleWidth = juce::jmin(iw, juce::jmax(w - 20 > 0 ? 55 * (w - 20) / 100 : 0, titleNeed));
    const int infoRoom = juce::jmax(0, iw - titleWidth - 8);
    auto shownInfo = info;
    // The info is cut at its first run of three spaces, so the owner's text needs that run between
    // the part to keep and the part that may go. If the first part is still too wide, nothing is
    // shown.
    if (infoFont.getStringWidthFloat(shownInfo) > (float) infoRoom)
        shownInfo = info.upToFirstOccurrenceOf("   ", false, false);
    if (infoFont.getStringWidthFloat(shownInfo) > (float) infoRoom)
        shownInfo = {};
    g.setColour(Theme::accentBlue);
    g.setFont(titleFont);
    g.drawText(title, 10, topRow + 5, titleWidth, secondRow, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(infoFont);
    g.drawText(shownInfo, titleWidth + 10, topRow + 5, iw - titleWidth, secondRow,
               juce::Justification::centredRight, true);

    drawProgress(g, w, h);
}

void TransportLcd::drawProgress(juce::Graphics& g, int w, int h) const
{
    const int bar = juce::jmax(juce::jmin(juce::jmax(h, 0), 9), 4);
    const float barTop = (float) (h - juce::jmin(h, 9));
    const float length = (float) juce::jmax(w - 20, 0);
    g.setColour(Theme::knobTrack);
    g.fillRoundedRectangle(10.0f, barTop, length, (float) bar, 2.0f);
    const float filled = juce::jmax((float) juce::jlimit(0.0, 1.0, progress) * length, 0.0f);
    if (progress > 0.0 && filled > 0.0f)
    {
        g.setColour(Theme::accentBlue);
        g.fillRoundedRectangle(10.0f, barTop, filled, (float) bar, 2.0f);
    }
}

StereoMeter::StereoMeter()
{
    setTitle(Lang::tr("Media level"));
    setTooltip(Lang::tr("Media output level. The number is the highest peak: click to reset."));
}

std::unique_ptr<juce::AccessibilityHandler> StereoMeter::createAccessibilityHandler()
{
    return A11y::textHandler(*this,
                             [this]
                             {
                                 auto level = [](float db)
                                 { return db <= -99.0f ? Lang::tr("silent") : juce::String(db, 1) + " dB"; };
                                 return Lang::tr("Left ") + level(leftDb) + Lang::tr(", right ") +
                                        level(rightDb) + Lang::tr(", peak ") + level(heldDb);
                             });
}

void StereoMeter::mouseDown(const juce::MouseEvent&)
{
    // Below the -59.9 limit used in paint(), so the number reads "-inf" until the owner stores a
    // new peak.
    heldDb = -100.0f;
    repaint();
}

void StereoMeter::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int th = juce::jmin(h, 14);
    g.setColour(heldDb >= 0.0f ? juce::Colour(0xffff2a2au) : Theme::textBright);
    g.setFont(juce::Font(9.0f, juce::Font::bold));
    g.drawFittedText(heldDb <= -59.9f ? juce::String("-inf") : juce::String(heldDb, 1), 0, 0, w, th,
                     juce::Justification::centred, 1);

    const int bh = h - th;
    g.setColour(Theme::meterBg);
    g.fillRect(0, th, w, bh);
    // Two bars with 2 px at the sides and between them: a width of 20 gives bars of 7 px at x = 2
    // and x = 11. A width of 4 or less gives -1, which the loop skips before it fills a level.
    const int bw = w > 4 ? (w - 6) / 2 : -1;
    const int hb = juce::jmax(bh - 8, 0);
    const int y = th + 4;
    const int bottom = bh - 8 > 0 ? th + bh - 4 : th + 4;
    const float levels[2] = {leftDb, rightDb};
    for (int i = 0; i < 2; ++i)
    {
        const int x = 2 + i * (bw + 2);
        g.setColour(Theme::meterDark);
        g.fillRect(x, y, bw, hb);
        // Maps -60..0 dB to 0..1, then bends the scale so that quiet levels take less height: -30
        // dB gives 0.5, and 0.5 * (0.6 * 0.5 + 0.4) lights 35 % of the bar.
        const double o = juce::jlimit(0.0, 1.0, (juce::jmax((double) levels[i], -60.0) + 60.0) / 60.0);
        const int lit = (int) (hb * (0.6 * o + 0.4) * o);
        if (lit <= 0 || bw <= 0)
            continue;
        // The gradient spans the whole bar and not just the lit part, so a colour stands for a
        // fixed height: a low level shows green alone, and red appears near the top.
        juce::ColourGradient colours(Theme::meterRed, 0.0f, (float) y, Theme::meterGreen, 0.0f,
                                     (float) bottom, false);
        colours.addColour(0.15, Theme::meterRed);
        colours.addColour(0.3, Theme::meterYellow);
        g.setGradientFill(colours);
        g.fillRect(x, bottom - lit, bw, lit);
    }
}
} // namespace RecorderUi
