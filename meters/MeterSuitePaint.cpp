/*
 * Draws the loudness numbers, level meters, spectrum and stereo field into rectangles given by the
 * caller, with the headers and frames around them. Readings come in as arguments, and an optional
 * MeterSuitePictures supplies pictures of the faces; with null they are drawn directly. A meter is
 * painted back to front: face first, then marks and readings, and for the spectrum and the stereo
 * field a gloss last. Painting the stereo field and working out its repaint region both rest on
 * FieldLayout, so a change of geometry belongs there.
 */
#include "meters/MeterSuitePaint.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/ui/EffectUi.h"
#include "meters/MeterScale.h"
#include "meters/MeterSuitePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace MeterSuitePaint
{
namespace
{
const juce::Colour screenGreen{0xff6dffa6};

juce::Font bold(float height)
{
    return juce::Font(height, juce::Font::bold);
}

juce::Font plain(float height)
{
    return juce::Font(height);
}

// Brings a negative size to zero. In a very small area the fixed margins are larger than what they
// are taken from.
float pos(float v) noexcept
{
    return std::max(v, 0.0f);
}

// Builds a rectangle whose size cannot be negative, so callers can subtract margins freely and
// leave the empty case to the helpers that test for it.
juce::Rectangle<float> box(float x, float y, float w, float h)
{
    return {x, y, pos(w), pos(h)};
}

juce::Colour darkerSection()
{
    return darkenedBy(Theme::sectionBg, 0.12f);
}

void fillRounded(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    if (!r.isEmpty())
        g.fillRoundedRectangle(r, corner);
}

// Insets by half a pixel because a stroke is centred on its path: on an area starting at 0, a
// 1-pixel line around 0.5 covers the pixel from 0 to 1 instead of spilling outside.
void outline(juce::Graphics& g, juce::Rectangle<float> r, float corner, float width)
{
    const auto inner = r.reduced(0.5f);
    if (!inner.isEmpty())
        g.drawRoundedRectangle(inner, corner, width);
}

/** The darker section face with its border, behind a header or a framed part. */
void sectionFace(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour(darkerSection());
    fillRounded(g, area, corner);
    g.setColour(Theme::sectionBorder);
    outline(g, area, corner, 1.0f);
}

/** A meter screen's glowing face and its dark rim, large or small. */
void screenFace(juce::Graphics& g, juce::Rectangle<float> area, float corner, float rimWidth)
{
    const float cx = area.getCentreX();
    // The gradient is radial. Its centre lies 0.2 heights below the bottom edge and its radius is
    // 1.5 heights, so the glow is strongest at the bottom centre and has gone 0.8 of the way to
    // the dark colour at the top centre.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0f2a24), cx,
                                           area.getY() + 1.2f * area.getHeight(), juce::Colour(0xff050c0b),
                                           cx, area.getY() - 0.3f * area.getHeight(), true));
    fillRounded(g, area, corner);
    g.setColour(juce::Colour(0xff050607));
    outline(g, area, corner, rimWidth);
}

/** One reading of the loudness numbers: its value, its label and the value's colour. */
struct NumberColumn
{
    juce::String value, label;
    juce::Colour colour;
};

/** A reading's value in bold at the foot of its box, over its label in plain type at the head of its own. */
void numberColumn(juce::Graphics& g, const NumberColumn& column, juce::Rectangle<float> valueBox,
                  float valueHeight, juce::Rectangle<float> labelBox, float labelHeight)
{
    g.setColour(column.colour);
    g.setFont(bold(valueHeight));
    g.drawText(column.value, valueBox, juce::Justification::centredBottom, false);
    g.setColour(Theme::textDim);
    g.setFont(plain(labelHeight));
    g.drawText(column.label, labelBox, juce::Justification::centredTop, false);
}

/** A value line of a label in plain type followed by its value in bold, centred in the box. */
void mixedLine(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label,
               const juce::String& value, juce::Colour valueColour)
{
    // An AttributedString lets two fonts and colours share one line and be centred together, which
    // two separate drawText calls could not do without measuring the text.
    juce::AttributedString s;
    s.append(label, plain(10.0f), Theme::textDim);
    s.append(value, bold(11.5f), valueColour);
    s.setJustification(juce::Justification::centred);
    s.draw(g, r);
}
} // namespace

juce::String partTitle(int part)
{
    switch (part)
    {
        case 0:
            return Lang::tr("Loudness");
        case 1:
            return Lang::tr("Level meters");
        case 2:
            return Lang::tr("Spectrum");
        // Part 3 and any number outside 0..2 give the stereo field's title. The order is that of
        // the part bits in the menus.
        default:
            return Lang::tr("Stereo Field");
    }
}

// Readings at or below -99 dB count as silence and show as "-inf"; others get one decimal, so
// -14.26 shows as "-14.3".
juce::String dbText(float db)
{
    return db <= -99.0f ? juce::String("-inf") : juce::String(db, 1);
}

float levelFraction(float db)
{
    return MeterScale::position(db);
}

// Points down when open and right when closed, about the centre of the area. The size is fixed, so
// the area only positions it.
void foldTriangle(juce::Graphics& g, juce::Rectangle<float> area, bool open)
{
    const float cx = area.getCentreX(), cy = area.getCentreY();
    juce::Path p;
    if (open)
        p.addTriangle(cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    else
        p.addTriangle(cx - 2.0f, cy - 4.0f, cx - 2.0f, cy + 4.0f, cx + 3.0f, cy);
    g.setColour(Theme::textDim);
    g.fillPath(p);
}

void sectionHeader(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool open)
{
    sectionFace(g, area, 4.0f);
    // The triangle is centred in the first 22 pixels and the title begins right after them, so the
    // two cannot overlap.
    foldTriangle(g, box(area.getX(), area.getY(), 22.0f, area.getHeight()), open);
    g.setColour(Theme::textDim);
    g.setFont(bold(11.0f));
    g.drawText(title, box(area.getX() + 22.0f, area.getY(), area.getWidth() - 22.0f, area.getHeight()),
               juce::Justification::centredLeft, true);
}

void panelFrame(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& left,
                const juce::String& right)
{
    sectionFace(g, area, 5.0f);
    // With no titles the frame is the bare face, and no font or colour is set.
    if (left.isEmpty() && right.isEmpty())
        return;
    g.setColour(Theme::textDim);
    g.setFont(bold(10.0f));
    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    // The left title starts 22 pixels in, the same indent a section header leaves for its
    // triangle. At a width of 200 it gets 200 - 22 - 8 = 170 pixels. Both titles share the top 18
    // pixels, one aligned left and one right, so long ones can meet in the middle.
    g.drawText(left, box(x + 22.0f, y, pos(w - 22.0f) - 8.0f, 18.0f), juce::Justification::centredLeft, true);
    g.drawText(right, box(x + 8.0f, y, w - 16.0f, 18.0f), juce::Justification::centredRight, true);
}

// Puts down the screen either directly or through the kept pictures. Both ways run panelDirect, so
// its look is defined once.
void panel(juce::Graphics& g, juce::Rectangle<float> area, MeterSuitePictures* kept)
{
    if (kept == nullptr)
        panelDirect(g, area);
    else
        kept->draw(g, area, MeterSuitePictures::Layer::panel,
                   [](juce::Graphics& layer, juce::Rectangle<float> a) { panelDirect(layer, a); });
}

void panelDirect(juce::Graphics& g, juce::Rectangle<float> area)
{
    screenFace(g, area, 5.0f, 1.5f);
    // A shadow under the top rim: black that fades out over the first 8 pixels. It is filled one
    // pixel inside the area so that it leaves the outermost pixel of the rim alone.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha((juce::uint8) 0x8c), 0.0f,
                                           area.getY(), juce::Colours::transparentBlack, 0.0f,
                                           area.getY() + 8.0f, false));
    fillRounded(g,
                box(area.getX() + 1.0f, area.getY() + 1.0f, area.getWidth() - 2.0f, area.getHeight() - 2.0f),
                5.0f);
}

void smallPanel(juce::Graphics& g, juce::Rectangle<float> area, MeterSuitePictures* kept)
{
    // One lambda serves both the direct and the kept way, so the small face cannot differ between
    // them.
    auto paintLayer = [](juce::Graphics& layer, juce::Rectangle<float> a)
    { screenFace(layer, a, 3.0f, 1.0f); };
    if (kept == nullptr)
        paintLayer(g, area);
    else
        kept->draw(g, area, MeterSuitePictures::Layer::smallPanel, paintLayer);
}

// A faint white sheen over the upper 42 percent of a screen, fading to nothing at its lower end.
// It has to be drawn after the content to look like glass in front of it.
void gloss(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float d = 0.42f * area.getHeight();
    const float top = area.getY() + 1.5f;
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha((juce::uint8) 0x14), 0.0f, top,
                                           juce::Colours::white.withAlpha((juce::uint8) 0), 0.0f, top + d,
                                           false));
    fillRounded(g, box(area.getX() + 1.5f, top, area.getWidth() - 3.0f, d), 4.0f);
}

// Lays the readings out in two rows or one. LRA and PSR appear only when the view is not compact
// and lra is not negative, so a negative lra is how a caller leaves both out. True peak turns red
// above -0.1 dB and correlation below zero.
void loudnessNumbers(juce::Graphics& g, juce::Rectangle<float> area, float shortTerm, float integrated,
                     float truePeak, float correlation, bool compact, float lra, float psr)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // juce::String writes the minus sign itself but no plus, so the plus is added by hand from
    // zero upwards.
    const auto corrText = (correlation >= 0.0f ? "+" : "") + juce::String(correlation, 1);
    const auto bright = Theme::textBright;
    const auto tpColour = truePeak > -0.1f ? Theme::meterRed : bright;
    const auto corrColour = correlation < 0.0f ? Theme::meterRed : Theme::meterGreen;
    const auto lraText = juce::String(std::max(lra, 0.0f), 1);
    const auto psrText = juce::String(std::max(psr, 0.0f), 1);
    const bool six = !compact && lra >= 0.0f;

    // Six numbers need 40 pixels of height for two rows; below that they fall through to the
    // single row.
    if (six && h >= 40.0f)
    {
        const float split = y + 0.7f * h;
        // The upper row uses 0.68 of the height and the lower begins at 0.7. At a height of 60, H
        // is 40.8, the values are 20.4 pixels high, the dividing line lies at 40 and the lower row
        // runs from 42 to 60.
        const float H = 0.68f * h;
        const NumberColumn upper[3] = {{dbText(shortTerm), "SHORT-TERM", bright},
                                       {dbText(integrated), "INTEGRATED", bright},
                                       {dbText(truePeak), "TRUE PEAK", tpColour}};
        for (int i = 0; i < 3; ++i)
        {
            const float cx = x + (float) i * w / 3.0f;
            numberColumn(g, upper[i], box(cx, y, w / 3.0f, 0.66f * H), std::clamp(0.5f * H, 14.0f, 24.0f),
                         box(cx, y + 0.68f * H, w / 3.0f, 0.32f * H), 9.0f);
        }
        g.setColour(Theme::sectionBorder);
        g.fillRect(box(x + 6.0f, split - 2.0f, w - 12.0f, 1.0f));
        const NumberColumn lower[3] = {
            {lraText, "LRA ", bright}, {psrText, "PSR ", bright}, {corrText, "CORR ", corrColour}};
        for (int i = 0; i < 3; ++i)
            mixedLine(g, box(x + (float) i * w / 3.0f, split, w / 3.0f, 0.3f * h), lower[i].label,
                      lower[i].value, lower[i].colour);
        return;
    }

    // In one row: the compact view leaves out the integrated loudness, and only six numbers give LRA and PSR.
    std::vector<NumberColumn> columns{{dbText(shortTerm), "LUFS S", bright}};
    // The number of columns follows from what is added here: three when compact, four otherwise,
    // six with LRA and PSR. The cells share the width equally, so it is divided only after the
    // last push.
    if (!compact)
        columns.push_back({dbText(integrated), "LUFS I", bright});
    if (six)
        columns.push_back({lraText, "LRA (LU)", bright});
    columns.push_back({dbText(truePeak), "TRUE PEAK", tpColour});
    if (six)
        columns.push_back({psrText, "PSR", bright});
    columns.push_back({corrText, "CORR", corrColour});
    const float cw = w / (float) columns.size();
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const float cx = x + (float) i * cw;
        numberColumn(g, columns[i], box(cx, y, cw, 0.62f * h), compact ? 13.0f : 17.0f,
                     box(cx, y + 0.64f * h, cw, 0.36f * h), compact ? 8.0f : 9.0f);
    }
}

// Two VU dials side by side, the gap taken half from each. With a width of 200 and a gap of 10,
// each dial is 95 wide and the right one starts at 105.
void levelMeters(juce::Graphics& g, juce::Rectangle<float> area, float leftDb, float rightDb, bool compact,
                 float gap, MeterSuitePictures* kept)
{
    const float half = area.getWidth() / 2.0f;
    vuMeter(g, box(area.getX(), area.getY(), half - gap / 2.0f, area.getHeight()), leftDb, "L", compact,
            kept);
    vuMeter(g,
            box(area.getX() + half + gap / 2.0f, area.getY(), area.getWidth() - half - gap / 2.0f,
                area.getHeight()),
            rightDb, "R", compact, kept);
}

// Gives the needle's angle in radians, 0 being upright and the sweep running from -0.8 to 0.8. Up
// to 0 dB the deflection follows the amplitude, scaled so that 0 dB stands at 0.71 of the sweep;
// above, the rest is spread so that +3 dB reaches the end. Thus -20 dB gives 0.071 of the sweep or
// about -0.69, 0 dB gives 0.336, and +3 dB gives 0.8.
float vuAngle(float db) noexcept
{
    float a = std::pow(10.0f, db / 20.0f);
    if (db <= 0.0f)
        a *= 0.71f;
    else
        a = 0.71f + 0.29f * (a - 1.0f) / (std::pow(10.0f, 0.15f) - 1.0f);
    // Levels beyond +3 dB stay at the end stop.
    return -0.8f + 1.6f * std::clamp(a, 0.0f, 1.0f);
}

namespace
{
/** The VU needle's radius and pivot in an area. */
std::pair<float, juce::Point<float>> vuGeometry(juce::Rectangle<float> area)
{
    const float w = area.getWidth(), h = area.getHeight();
    // The radius is limited by the width or by the height, whichever is tighter. The figures sit
    // at 1.03 R, so the outermost one is centred 13 pixels from the side, enough for half of its
    // 22-pixel box. At 200 by 100 the width would allow about 118 but the height allows 95, so R
    // is 95.
    const float R = std::max(std::min((w / 2.0f - 13.0f) / (1.03f * std::sin(0.8f)), 0.95f * h), 8.0f);
    // This puts the top of the circle of figures 0.2 heights below the upper edge. In the 200 by
    // 100 case the pivot lies at about 118, below the area, which is why the needle has to be
    // clipped.
    return {R, {area.getCentreX(), area.getY() + 0.2f * h + 1.03f * R}};
}

// Angles run clockwise from upright and y grows downwards, hence sine for x and minus cosine for
// y. JUCE's arcs measure angles the same way, so both can share the values of vuAngle.
juce::Point<float> onDial(juce::Point<float> pivot, float angle, float radius)
{
    return pivot + juce::Point<float>(std::sin(angle) * radius, -std::cos(angle) * radius);
}

/** The dial's face: its gradient, glow and outline. */
void vuFace(juce::Graphics& layer, juce::Rectangle<float> a)
{
    const float fy = a.getY(), fh = a.getHeight(), fcx = a.getCentreX();
    layer.setGradientFill(juce::ColourGradient(juce::Colour(0xfff3e6bf), 0.0f, fy, juce::Colour(0xffdcc58f),
                                               0.0f, fy + fh, false));
    layer.fillRoundedRectangle(a, 4.0f);
    {
        // The glow is a plain rectangle fill, so it is clipped to the rounded face. The clip ends
        // with this block; otherwise it would still apply to the outline drawn afterwards.
        juce::Graphics::ScopedSaveState save(layer);
        juce::Path face;
        face.addRoundedRectangle(a, 4.0f);
        layer.reduceClipRegion(face);
        layer.setGradientFill(juce::ColourGradient(juce::Colour(0x59ffd98a), fcx, fy + fh,
                                                   juce::Colour(0x00ffd98a), fcx, fy - 0.1f * fh, true));
        layer.fillRect(a);
    }
    layer.setColour(juce::Colours::black);
    outline(layer, a, 4.0f, 1.0f);
}
} // namespace

// Draws one dial: face, scale arcs, ticks with figures, label, then the needle on top. The parts
// lie on circles around one pivot: arcs at 0.86 R, ticks from there to 0.93 R, the needle's tip at
// 0.95 R and the figures at 1.03 R.
void vuMeter(juce::Graphics& g, juce::Rectangle<float> area, float db, const juce::String& label,
             bool compact, MeterSuitePictures* kept)
{
    if (area.isEmpty())
        return;
    const float x = area.getX(), w = area.getWidth(), h = area.getHeight();
    if (kept == nullptr)
        vuFace(g, area);
    else
        kept->draw(g, area, MeterSuitePictures::Layer::vuFace, vuFace);

    const auto [R, pivot] = vuGeometry(area);
    const bool small = R < 90.0f;
    // R and pivot are structured bindings, which a lambda cannot capture by default before C++20,
    // so they are captured as named copies.
    auto arc = [&, R = R, pivot = pivot](float from, float to, juce::Colour colour, float width)
    {
        juce::Path p;
        p.addCentredArc(pivot.x, pivot.y, 0.86f * R, 0.86f * R, 0.0f, from, to, true);
        g.setColour(colour);
        g.strokePath(p, juce::PathStrokeType(width));
    };
    // The dark arc ends and the red one begins at the 0 dB angle, taken from vuAngle so that the
    // colours change exactly at the 0 tick.
    const float zero = vuAngle(0.0f);
    arc(-0.8f, zero, juce::Colour(0xd92a2218), 1.0f);
    arc(zero, 0.8f, juce::Colour(0xffc8321e), compact ? 2.0f : 2.5f);

    const auto font = compact ? plain(std::clamp(0.09f * h, 7.5f, 8.5f)) : plain(8.5f);
    g.setFont(font);
    for (int mark : {-20, -10, -7, -5, -3, 0, 3})
    {
        const float a = vuAngle((float) mark);
        const auto colour = juce::Colour(mark == 3 ? 0xffc8321e : 0xff2a2218);
        g.setColour(colour);
        g.drawLine(juce::Line<float>(onDial(pivot, a, 0.86f * R), onDial(pivot, a, 0.93f * R)), 1.0f);
        // On a small dial the figures at -7 and -3 would crowd their neighbours, so those marks
        // keep their tick but lose the text.
        if (small && (mark == -7 || mark == -3))
            continue;
        g.drawText(mark > 0 ? "+" + juce::String(mark) : juce::String(mark),
                   juce::Rectangle<float>(22.0f, 10.0f).withCentre(onDial(pivot, a, 1.03f * R)),
                   juce::Justification::centred, false);
    }
    // A compact dial lower than 50 pixels has no room for the label and goes without it.
    if (!(compact && h < 50.0f))
    {
        g.setColour(juce::Colour(0xff5e4c30));
        g.drawText("VU  " + label, juce::Rectangle<float>(x, pivot.y - 0.62f * R, w, 12.0f),
                   juce::Justification::centred, false);
    }
    juce::Graphics::ScopedSaveState save(g);
    // The pivot can lie below the dial, so the needle is cut off at the area's edge. The saved
    // state puts the caller's clip back on return.
    g.reduceClipRegion(area.toNearestInt());
    g.setColour(juce::Colour(0xff151311));
    // The needle rests at the -20 mark, the lowest of the scale: silence or -60 dB shows the same
    // as -20 dB.
    g.drawLine(juce::Line<float>(pivot, onDial(pivot, vuAngle(std::max(db, -20.0f)), 0.95f * R)),
               compact ? 1.0f : 1.3f);
}

// A horizontal bar from the left with a separate peak mark. Both positions come from
// levelFraction, so level and peak share one scale.
void ledBar(juce::Graphics& g, juce::Rectangle<float> area, float levelDb, float peakDb,
            MeterSuitePictures* kept)
{
    smallPanel(g, area, kept);
    const auto inner =
        box(area.getX() + 1.5f, area.getY() + 1.5f, area.getWidth() - 3.0f, area.getHeight() - 3.0f);
    const float f = levelFraction(levelDb);
    // A fill of half a pixel or less is left out, as it would show only as a smear at the left
    // edge.
    if (f * inner.getWidth() > 0.5f)
    {
        // The gradient spans the whole bar and not just the filled part, so a colour belongs to a
        // position: the fill turns yellow at 0.7 and red at 0.85 of the width however long it is.
        juce::ColourGradient grad(Theme::meterGreen, inner.getX(), 0.0f, Theme::meterRed, inner.getRight(),
                                  0.0f, false);
        grad.addColour(0.7, Theme::meterYellow);
        grad.addColour(0.85, Theme::meterRed);
        g.setGradientFill(grad);
        g.fillRect(inner.withWidth(f * inner.getWidth()));
    }
    // At or below -99 dB there is no peak to show. Otherwise the mark is 2 pixels wide and centred
    // on its position, so it starts one pixel to the left.
    if (peakDb > -99.0f)
    {
        g.setColour(juce::Colours::white);
        g.fillRect(box(inner.getX() + levelFraction(peakDb) * inner.getWidth() - 1.0f, inner.getY(), 2.0f,
                       inner.getHeight()));
    }
}

// Draws the band levels as bars (style 1), a glowing line (style 2) or a filled curve (anything
// else). The bands are spread evenly over the width by index, and heights cover -90 to 0 dB.
void spectrum(juce::Graphics& g, juce::Rectangle<float> area, const std::vector<float>& bands, bool compact,
              int style, MeterSuitePictures* kept)
{
    panel(g, area, kept);
    const auto in = area.reduced(3.0f);
    const float ix = in.getX(), iy = in.getY(), iw = pos(in.getWidth()), ih = pos(in.getHeight());
    g.setColour(juce::Colour(0x146dffa6));
    // Three lines at the quarters of the height, that is 22.5 dB apart. Rounding down to whole
    // pixels keeps each one crisp instead of smoothed over two rows.
    for (int i = 1; i <= 3; ++i)
        g.fillRect(ix, std::floor(iy + (float) i * ih / 4.0f), iw, 1.0f);

    // At least two bands are needed, because positions are divided by L, the index of the last
    // one. With fewer, just the screen, its grid and its labels appear.
    if (bands.size() >= 2)
    {
        const int L = (int) bands.size() - 1;
        // Clamps first, so out-of-range levels stay inside the screen: -45 dB fills half the
        // height, -120 dB none of it and +6 dB all of it.
        auto heightOf = [&](float v) { return (std::clamp(v, -90.0f, 0.0f) + 90.0f) / 90.0f * ih; };
        const float bottom = iy + ih;
        if (style == 1)
        {
            // Bars are about 9 pixels wide, or 6 when compact. The minimum of four also keeps n -
            // 1 from being zero in the divisions below.
            const int n = std::max(4, (int) (iw / (compact ? 6.0f : 9.0f)));
            const float bw = iw / (float) n, gap = compact ? 1.0f : 1.5f;
            juce::ColourGradient grad(juce::Colour(0xff5fe6ff), 0.0f, iy, juce::Colour(0xff0a78c8), 0.0f,
                                      bottom, false);
            grad.addColour(0.55, juce::Colour(0xff1ab4ec));
            // The neighbours asked for below can lie past the last band: at the last bar j0 is
            // already L, so the index is clamped.
            auto band = [&](int j) { return bands[(size_t) std::clamp(j, 0, L)]; };
            for (int i = 0; i < n; ++i)
            {
                // A bar shows the loudest of four bands: the one at its place, the one half a bar
                // further, and the next after each. With L = 100 and 11 bars, bar 3 looks at bands
                // 30, 31, 35 and 36.
                const int j0 = (int) ((float) L * (float) i / (float) (n - 1));
                const int j1 = (int) ((float) L * ((float) i + 0.5f) / (float) (n - 1));
                const float v = std::max({band(j0), band(j0 + 1), band(j1), band(j1 + 1)});
                const float bh = heightOf(v);
                if (bh < 1.0f)
                    continue;
                const auto bar = box(ix + (float) i * bw + gap / 2.0f, bottom - bh, bw - gap, bh);
                g.setGradientFill(grad);
                g.fillRect(bar);
                // A bright row one pixel high caps the bar.
                g.setColour(juce::Colour(0xe6b8f4ff));
                g.fillRect(bar.withHeight(1.0f));
            }
        }
        else
        {
            juce::Path line;
            for (int i = 0; i <= L; ++i)
            {
                const juce::Point<float> p{ix + (float) i * iw / (float) L,
                                           bottom - heightOf(bands[(size_t) i])};
                if (i == 0)
                    line.startNewSubPath(p);
                else
                    line.lineTo(p);
            }
            if (style == 2)
            {
                // The glow is a wide faint stroke under the narrow bright one, so it has to come
                // first.
                g.setColour(juce::Colour(0x406dffa6));
                g.strokePath(line, juce::PathStrokeType(compact ? 3.0f : 4.0f));
                g.setColour(screenGreen);
                g.strokePath(line, juce::PathStrokeType(compact ? 1.0f : 1.4f));
            }
            else
            {
                // The fill needs a closed shape down to the bottom corners. It is a copy, so that
                // the later stroke follows the curve alone and not the sides and the base.
                auto closed = line;
                closed.lineTo(ix + iw, bottom);
                closed.lineTo(ix, bottom);
                closed.closeSubPath();
                auto horizontal = [&](float alpha)
                {
                    juce::ColourGradient grad(juce::Colour(0xff4b3fd6).withMultipliedAlpha(alpha), ix, 0.0f,
                                              juce::Colour(0xff5fd38a).withMultipliedAlpha(alpha), ix + iw,
                                              0.0f, false);
                    grad.addColour(0.45, juce::Colour(0xff2fa8d8).withMultipliedAlpha(alpha));
                    return grad;
                };
                // Three layers in order: the colours at 55 percent, a dark veil that thickens
                // towards the bottom, then the curve in full colour. Stroked earlier, the curve
                // would be dimmed by the veil.
                g.setGradientFill(horizontal(0.55f));
                g.fillPath(closed);
                g.setGradientFill(juce::ColourGradient(juce::Colour(0x00081613), 0.0f, iy,
                                                       juce::Colour(0xe6081613), 0.0f, bottom, false));
                g.fillPath(closed);
                g.setGradientFill(horizontal(1.0f));
                g.strokePath(line, juce::PathStrokeType(compact ? 1.0f : 1.5f));
            }
        }
    }
    if (!compact)
    {
        g.setColour(juce::Colour(0x996dffa6));
        g.setFont(plain(9.0f));
        const std::pair<float, const char*> labels[] = {
            {100.0f, "100"}, {1000.0f, "1k"}, {5000.0f, "5k"}, {15000.0f, "15k"}};
        // The labels stand on a logarithmic axis from 30 Hz to 20 kHz, since 30 times 666.67 is
        // 20000. For 1 kHz, ln(33.3) / ln(666.7) is 3.51 / 6.50, or 0.54 of the width; the 15
        // pixels taken off centre the 30-pixel box there.
        for (const auto& [f, text] : labels)
            g.drawText(text,
                       box(ix + std::log(f / 30.0f) * iw / std::log(666.6667f) - 15.0f, iy + ih - 11.0f,
                           30.0f, 10.0f),
                       juce::Justification::centred, false);
    }
    gloss(g, area);
}

// Shows the RMS of n values, given the sum of their squares, as an upright bar from -60 to 0 dB.
// An RMS of 0.1 is -20 dB and fills two thirds of the height.
void rmsBar(juce::Graphics& g, juce::Rectangle<float> area, double sum, int n, juce::Colour colour)
{
    g.setColour(juce::Colour(0xff0b1a14));
    fillRounded(g, area, 1.5f);
    // No samples count as silence, which avoids a division by zero. The next line then keeps zero
    // away from the logarithm and gives the -60 dB floor, an empty bar.
    const double rms = n < 1 ? 0.0 : std::sqrt(sum / n);
    const float level = rms > 0.0 ? std::max((float) (20.0 * std::log10(rms)), -60.0f) : -60.0f;
    const float f = (level + 60.0f) / 60.0f;
    g.setColour(colour);
    fillRounded(
        g, box(area.getX(), area.getBottom() - f * area.getHeight(), area.getWidth(), f * area.getHeight()),
        1.5f);
}

namespace
{
/** Where a stereo field puts its parts in an area, and the scale of its sample pairs. */
struct FieldLayout
{
    // Works out the whole geometry and, in one pass over the samples, the peak for the scale and
    // the sums for the mid and side meters. Both channels must hold n values; with n = 0 neither
    // is read.
    FieldLayout(juce::Rectangle<float> area, const float* left, const float* right, int n, bool compact)
    {
        const auto in = area.reduced(compact ? 3.0f : 5.0f);
        x1 = in.getX();
        y1 = in.getY();
        W1 = pos(in.getWidth());
        H1 = pos(in.getHeight());
        // The strip for the correlation bar is taken from the bottom first, and the rest, H2, is
        // left for the half circle and the side meters. In a very low area the strip takes
        // everything and H2 becomes zero.
        Hs = std::min(H1, compact ? 6.0f : 18.0f);
        y2 = y1 + H1 - Hs;
        H2 = H1 - Hs;
        leftStrip = std::min(W1, compact ? 4.0f : 6.0f);
        rightStrip = std::min(W1 - leftStrip, compact ? 4.0f : 6.0f);
        const float margin = compact ? 3.0f : 8.0f;
        const float middle = W1 - leftStrip - rightStrip;
        const float W3 = pos(middle - 2.0f * margin);
        cx = x1 + leftStrip + margin + W3 / 2.0f;
        // The half circle needs its radius in height and twice that in width, so the smaller limit
        // wins. A 200 by 120 area that is not compact leaves H2 = 92 and W3 = 162, so the radius
        // is 81 - 10 = 71.
        rad = pos(std::min(H2, W3 / 2.0f) - (compact ? 2.0f : 10.0f));
        cy = std::min(y1 + H2 / 2.0f + rad / 2.0f, y1 + H2 - 2.0f);
        float peak = 0.0001f;
        for (int i = 0; i < n; ++i)
        {
            peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
            // Mid and side are the sum and difference times 0.7071, a rotation by 45 degrees. It
            // keeps a pair's distance from the origin, which the scale below relies on.
            const double m = ((double) left[i] + right[i]) * 0.7071,
                         s = ((double) right[i] - left[i]) * 0.7071;
            sumM += m * m;
            sumS += s * s;
        }
        // A pair lies at most 1.414 times the peak from the origin, so 1.42 keeps each dot's
        // centre within the radius. The floor of 0.05 stops the zoom at a peak of about 0.035, so
        // near silence stays a small cluster instead of being blown up to full size.
        scale = rad / std::max(1.42f * peak, 0.05f);
        dot = compact ? 1.4f : 1.8f;
        // In the full view 20 pixels stay free at each end of the bar for the "-1" and "+1"
        // captions.
        const float Wc = pos(compact ? W1 : W1 - 40.0f), hc = compact ? 4.0f : 5.0f;
        correlationBar = box(x1 + (W1 - Wc) / 2.0f, y2 + (Hs - hc) / 2.0f, Wc, hc);
    }

    juce::Rectangle<float> midMeter() const { return box(x1, y1, leftStrip, H2); }
    juce::Rectangle<float> sideMeter() const { return box(x1 + W1 - rightStrip, y1, rightStrip, H2); }
    /** The halo's diameter, then the dot's: the goniometer stamps every pair twice. */
    std::array<float, 2> diameters() const { return {2.6f * dot, dot}; }
    /** The top-left pixel at which the dot of a sample pair is stamped from a picture of that side. */
    juce::Point<int> dotCorner(float l, float r, int side) const
    {
        const float half = (float) side / 2.0f;
        const float m = (l + r) * 0.7071f, s = (r - l) * 0.7071f;
        // Pairs with a negative mid are mirrored through the centre, so that they too land in the
        // upper half. For l = r = -0.5 the mid is -0.707 and the dot goes 0.707 times the scale
        // straight up, as for +0.5. A signal in the left channel alone leans to the left.
        const float sign = m < 0.0f ? -1.0f : 1.0f;
        // Taking off half the side centres the picture on the point. Whole pixels let it be copied
        // without resampling, and let stereoFieldMoving name exactly the pixels touched.
        return {juce::roundToInt(cx + sign * s * scale - half),
                juce::roundToInt(cy - sign * m * scale - half)};
    }

    float x1, y1, W1, H1, Hs, y2, H2, leftStrip, rightStrip, cx, rad, cy, scale, dot;
    double sumM = 0.0, sumS = 0.0;
    juce::Rectangle<float> correlationBar;
};
} // namespace

// Gives the parts of a stereo field that depend on the samples: both side meters, the correlation
// bar and the dots. It covers just the samples passed in, so dots painted for earlier samples are
// not included.
juce::RectangleList<int> stereoFieldMoving(juce::Rectangle<float> area, const float* left, const float* right,
                                           int n, bool compact)
{
    // The same layout as in stereoField, so area, samples and compact must match those of the
    // paint for the region to fit.
    const FieldLayout f(area, left, right, n, compact);
    juce::RectangleList<int> moving;
    const auto whole = area.getSmallestIntegerContainer();
    for (const auto& r : {f.midMeter(), f.sideMeter(), f.correlationBar})
        if (!r.isEmpty())
        {
            // Filled with rounded, smoothed edges, which a clip cutting beside them draws a level fainter:
            // a pixel around them is repainted too. Near a side, the mark reaches the side: the gloss over
            // the screen ends in a smoothed edge there, and a cut just inside it is as visible.
            auto mark = r.getSmallestIntegerContainer().expanded(1);
            if (mark.getX() - whole.getX() <= 3)
                mark.setLeft(whole.getX());
            if (whole.getRight() - mark.getRight() <= 3)
                mark.setRight(whole.getRight());
            moving.add(mark);
        }
    juce::Rectangle<int> dots;
    for (const float diameter : f.diameters())
    {
        // Halo and dot differ in size, and dotCorner rounds after taking off half the side, so
        // each size needs its own corner.
        const int side = MeterSuitePictures::dotSide(diameter);
        for (int i = 0; i < n; ++i)
        {
            const auto corner = f.dotCorner(left[i], right[i], side);
            const juce::Rectangle<int> stamp(corner.x, corner.y, side, side);
            // The stamps are merged into one bounding rectangle, which keeps the list at a handful
            // of entries instead of one for each dot. The first stamp is taken alone, as there is
            // nothing yet to unite it with.
            dots = dots.isEmpty() ? stamp : dots.getUnion(stamp);
        }
    }
    if (!dots.isEmpty())
        moving.add(dots);
    moving.clipTo(area.getSmallestIntegerContainer());
    return moving;
}

// Gives the part of the area that the kept screen picture fills solidly, or nothing without kept
// pictures. It names the same layer and painter as stereoField does, so it speaks of the same
// picture.
juce::Rectangle<int> stereoFieldCovers(juce::Rectangle<float> area, MeterSuitePictures* kept)
{
    // The field draws its screen through `drawOverMiddle`, which copies the screen's middle whole.
    if (kept == nullptr)
        return {};
    return kept->solidArea(area, MeterSuitePictures::Layer::panel,
                           [](juce::Graphics& layer, juce::Rectangle<float> a) { panelDirect(layer, a); });
}

// Draws a goniometer over the screen: guide lines, one dot for each sample pair, mid and side
// meters, captions and the correlation bar. The correlation is passed in and not computed from the
// samples, whereas the side meters use the sums FieldLayout gathered.
void stereoField(juce::Graphics& g, juce::Rectangle<float> area, const float* left, const float* right, int n,
                 float correlation, bool compact, MeterSuitePictures* kept)
{
    const FieldLayout f(area, left, right, n, compact);
    const float x1 = f.x1, W1 = f.W1, Hs = f.Hs, y2 = f.y2, leftStrip = f.leftStrip,
                rightStrip = f.rightStrip, cx = f.cx, rad = f.rad, cy = f.cy;

    // Takes its target as an argument because the guides go either onto the copied middle of the
    // screen or onto the window itself. The diagonals end at 0.707 of the radius in x and y, which
    // puts them on the arc at 45 degrees.
    auto guides = [&](juce::Graphics& on)
    {
        juce::Path half;
        half.addCentredArc(cx, cy, rad, rad, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
        on.setColour(juce::Colour(0x4c6dffa6));
        on.strokePath(half, juce::PathStrokeType(1.0f));
        on.setColour(juce::Colour(0x386dffa6));
        on.drawLine(cx, cy, cx - 0.707f * rad, cy - 0.707f * rad, 1.0f);
        on.drawLine(cx, cy, cx + 0.707f * rad, cy - 0.707f * rad, 1.0f);
        on.drawLine(cx - rad, cy, cx + rad, cy, 1.0f);
        on.setColour(juce::Colour(0x8c6dffa6));
        on.drawLine(cx, cy, cx, cy - rad, compact ? 1.2f : 1.6f);
    };

    // Without a view's pictures the dots are made for this paint alone.
    MeterSuitePictures ownDots;
    auto& dots = kept != nullptr ? *kept : ownDots;
    // Up to 2 x 1024 dots, in two passes: each is stamped from a picture of the dot drawn once per size
    // and colour, at its own alpha.
    const auto diameters = f.diameters();
    const juce::Image halo = dots.dot(diameters[0], screenGreen.withAlpha((juce::uint8) 0x1a));
    const juce::Image dotPictures[2] = {
        halo, dots.dot(diameters[1], screenGreen.withAlpha(compact ? 0.55f : 0.65f))};
    // The picture is the outer loop, so all halos come before the first core and no halo can veil
    // a core. The corner is computed from the picture's own width.
    auto forEachDot = [&](auto&& stamp)
    {
        for (const auto& dot : dotPictures)
            for (int i = 0; i < n; ++i)
                stamp(dot, f.dotCorner(left[i], right[i], dot.getWidth()));
    };
    auto stampOnto = [&](juce::Graphics& on, bool onlyOutside, juce::Rectangle<int> inside)
    {
        // Every dot lies within the half circle, so inside the area. A window's repaint clip can be a
        // long list of rectangles, and each stamp would be cut against all of them: against one it
        // costs less.
        juce::Graphics::ScopedSaveState dotsClip(on);
        on.reduceClipRegion(area.getSmallestIntegerContainer());
        // A picture is drawn at the opacity of the colour last set, the mid axis's: the dots carry their
        // own alpha and are stamped whole.
        on.setOpacity(1.0f);
        forEachDot(
            [&](const juce::Image& dot, juce::Point<int> at)
            {
                // With onlyOutside set, dots wholly inside the given rectangle are skipped, as
                // they are already on the copied middle. One that crosses its edge is still
                // stamped.
                if (!onlyOutside || !inside.contains(dot.getBounds() + at))
                    on.drawImageAt(dot, at.x, at.y);
            });
    };

    // The first callback draws guides and dots onto a copy of the screen's middle, the second
    // draws what lies outside it. A false result means this way was not taken, and the block
    // further down draws the field in full.
    const bool overMiddle =
        kept != nullptr &&
        kept->drawOverMiddle(
            g, area, MeterSuitePictures::Layer::panel,
            [](juce::Graphics& layer, juce::Rectangle<float> a) { panelDirect(layer, a); },
            [&](juce::Image& middleCopy, juce::Rectangle<int> at)
            {
                {
                    // The copy's origin is moved so that the guides can keep using the coordinates
                    // of the area. The inner block ends this Graphics before the pixels are opened
                    // for direct access.
                    juce::Graphics mg(middleCopy);
                    mg.setOrigin(-at.getPosition());
                    guides(mg);
                }
                // Inside the screen's opaque middle a dot's pixels are blended onto the copy one by one
                // as the framework blends a picture drawn at a whole pixel, without the framework's
                // work around each of a thousand small pictures.
                juce::Image::BitmapData pixels(middleCopy, juce::Image::BitmapData::readWrite);
                // The two dot pictures' pixels are opened once for the thousand stamps, and each stamped
                // row is walked along its pixels; a fully transparent pixel leaves its target as it is.
                const juce::Image::BitmapData halos(dotPictures[0], juce::Image::BitmapData::readOnly),
                    cores(dotPictures[1], juce::Image::BitmapData::readOnly);
                forEachDot(
                    [&](const juce::Image& dot, juce::Point<int> p)
                    {
                        // The dot is moved into the copy's coordinates and cut to its bounds,
                        // since writing past them would touch foreign memory.
                        const auto span =
                            (dot.getBounds() + p - at.getPosition()).getIntersection(middleCopy.getBounds());
                        if (span.isEmpty())
                            return;
                        // The picture is recognised by its address. This works because forEachDot
                        // passes on references to the elements of dotPictures; a copy of the image
                        // would match neither.
                        const auto& from = &dot == &dotPictures[0] ? halos : cores;
                        // The offset into the dot's picture where the cut begins. With the copy at
                        // x = 10 and a dot at x = 8, the dot starts at -2, the span at 0, and
                        // reading begins at the picture's column 2.
                        const int dx = span.getX() - (p.x - at.getX()), dy = span.getY() - (p.y - at.getY());
                        for (int y = 0; y < span.getHeight(); ++y)
                        {
                            // The casts fix the pixel formats: the copy must be RGB and the dot
                            // pictures ARGB, or the steps along a row would be wrong.
                            auto* out = reinterpret_cast<juce::PixelRGB*>(
                                pixels.getPixelPointer(span.getX(), span.getY() + y));
                            const auto* in =
                                reinterpret_cast<const juce::PixelARGB*>(from.getPixelPointer(dx, dy + y));
                            for (int x = 0; x < span.getWidth(); ++x)
                                if (in[x].getAlpha() != 0)
                                    out[x].blend(in[x]);
                        }
                    });
            },
            [&](juce::Rectangle<int> at)
            {
                guides(g);
                stampOnto(g, true, at);
            });
    // The plain way: the whole screen, then the guides, then each dot, with nothing skipped.
    if (!overMiddle)
    {
        panel(g, area, kept);
        guides(g);
        stampOnto(g, false, {});
    }
    // Drawn after the screen in both ways, because the screen would cover them. The sums are of
    // squares over the same n samples, as rmsBar expects.
    rmsBar(g, f.midMeter(), f.sumM, n, juce::Colour(0xd96dffa6));
    rmsBar(g, f.sideMeter(), f.sumS, n, juce::Colour(0xd9e8d24a));

    g.setFont(plain(compact ? 8.0f : 9.5f));
    g.setColour(juce::Colour(0xbf6dffa6));
    // The caption of the mid axis stands above the arc in the full view; the compact one leaves
    // less space there, so it goes just inside, to the right of the axis.
    g.drawText("M",
               compact ? box(cx + 1.0f, cy - rad + 1.0f, 14.0f, 10.0f)
                       : box(cx - 7.0f, cy - rad - 12.0f, 14.0f, 10.0f),
               juce::Justification::centred, false);
    if (!compact)
    {
        g.setColour(juce::Colour(0x8c6dffa6));
        g.drawText("L", box(cx - 0.707f * rad - 14.0f, cy - 0.707f * rad - 11.0f, 12.0f, 10.0f),
                   juce::Justification::centred, false);
        g.drawText("R", box(cx + 0.707f * rad + 2.0f, cy - 0.707f * rad - 11.0f, 12.0f, 10.0f),
                   juce::Justification::centred, false);
        // These two captions are centred on the side meters and lie over their lowest 11 pixels,
        // so they have to follow the bars.
        g.drawText("M", box(x1 + leftStrip / 2.0f - 6.0f, y2 - 11.0f, 12.0f, 10.0f),
                   juce::Justification::centred, false);
        g.drawText("S", box(x1 + W1 - rightStrip / 2.0f - 6.0f, y2 - 11.0f, 12.0f, 10.0f),
                   juce::Justification::centred, false);
    }

    const auto bar = f.correlationBar;
    const float Wc = bar.getWidth();
    g.setColour(juce::Colour(0xff0b1a14));
    fillRounded(g, bar, 2.0f);
    // Clamped so that the fill cannot leave its track.
    const float corr = std::clamp(correlation, -1.0f, 1.0f);
    // The fill grows from the middle towards either side. With a track 150 wide and a correlation
    // of -0.5, it covers the 37.5 pixels left of the centre, in red.
    const float end = bar.getCentreX() + Wc / 2.0f * corr;
    g.setColour(juce::Colour(corr >= 0.0f ? 0xff3fdc6a : 0xffff5a4a));
    fillRounded(
        g,
        box(std::min(bar.getCentreX(), end), bar.getY(), std::abs(end - bar.getCentreX()), bar.getHeight()),
        2.0f);
    if (!compact)
    {
        g.setColour(juce::Colour(0x8c6dffa6));
        g.setFont(plain(9.0f));
        g.drawText("-1", box(x1, y2, 18.0f, Hs), juce::Justification::centred, false);
        g.drawText("+1", box(x1 + W1 - 18.0f, y2, 18.0f, Hs), juce::Justification::centred, false);
    }
    // Last, so that the sheen lies over the dots, meters and captions alike.
    gloss(g, area);
}
} // namespace MeterSuitePaint
