/*
 * Shows a range of a song's peak pairs and turns mouse, wheel and key input into seeking or a new
 * range. The range, viewStart and viewLength, is counted in pairs, and drawing, the play head and
 * clicks all convert between pairs and pixels through it. Changes to the range or the waveform go
 * through changed(), which marks the cached image stale and asks for a repaint; the next paint
 * rebuilds it. A colour change is noticed by its generation count instead. The play head is drawn
 * over the image, so following it needs no rebuild.
 */
#include "player/ui/ZoomWave.h"

#include <cmath>

#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "player/ui/WaveLcd.h"

namespace PlayerLib
{
namespace
{
/** A rate the time axis can be drawn with; a cache file may carry any number. */
bool usableRate(double rate)
{
    // NaN fails the comparison, while infinity passes it and needs the second test.
    return rate > 0.0 && std::isfinite(rate);
}
} // namespace

ZoomWave::ZoomWave()
{
    setTitle(Lang::tr("Waveform"));
    setTooltip(Lang::tr("Waveform: wheel or pinch = zoom at the mouse, Shift + wheel = move, double-click = "
                        "whole song, click = play from there."));
    colour->addListener(this);
}

ZoomWave::~ZoomWave()
{
    // Removes the view from whichever colour it listens to now, so a colour given to useWaveColour
    // must still exist here.
    colour->removeListener(this);
}

void ZoomWave::useWaveColour(WaveColour& owner)
{
    if (&owner == colour)
        return;
    colour->removeListener(this);
    colour = &owner;
    colour->addListener(this);
    // Another owner's count says nothing of the image made in the last one's colour.
    dirty = true;
    repaint();
}

void ZoomWave::waveColourChanged(juce::Colour)
{
    // The picker moves the colour live: a paused song's waveform must follow at once, not at the next
    // repaint something else asks for.
    repaint();
}

void ZoomWave::changed()
{
    dirty = true;
    repaint();
}

void ZoomWave::setWaveform(Waveform newWaveform)
{
    waveform = std::move(newWaveform);
    ++generation;
    viewStart = 0.0;
    // At least 1 even for an empty waveform, because the view length is used as a divisor.
    viewLength = juce::jmax(1, waveform.numPairs());
    changed();
}

void ZoomWave::showText(const juce::String& text)
{
    waveform = {};
    hint = text;
    ++generation;
    changed();
}

double ZoomWave::limited(double start) const
{
    // With 1000 pairs and 200 in view, 900 becomes 800 and -5 becomes 0. The inner limit keeps the
    // upper bound from going below 0 when the view is longer than the waveform.
    return juce::jlimit(0.0, juce::jmax(0.0, (double) waveform.numPairs() - viewLength), start);
}

void ZoomWave::zoomAt(double factor, float x)
{
    const int n = waveform.numPairs();
    if (n <= 0 || factor <= 0.0)
        return;
    const double w = juce::jmax(getWidth(), 1);
    const double fx = x / w;
    // The pair under x is worked out before the length changes, then the start is chosen to put it
    // back there. With 1000 pairs all in view, width 400, x 100 and factor 2: the anchor is 250,
    // the length 500 and the start 250 - 0.25 * 500 = 125. Near the song's ends limited() wins and
    // the pair shifts.
    const double anchor = juce::jlimit(0.0, 1.0, fx) * viewLength + viewStart;
    // An eighth of the width in pairs, so 50 at width 400. Capped at n, because a shorter song
    // would otherwise give jlimit a lower bound above its upper one.
    const double shortest = juce::jmin(getWidth() * 0.125, (double) n);
    viewLength = juce::jlimit(shortest, (double) n, viewLength / factor);
    viewStart = limited(anchor - fx * viewLength);
    changed();
}

void ZoomWave::showWholeSong()
{
    if (waveform.numPairs() <= 0)
        return;
    viewStart = 0.0;
    viewLength = waveform.numPairs();
    changed();
}

float ZoomWave::playheadX() const
{
    const int n = waveform.numPairs();
    if (!positionSeconds || !usableRate(waveform.sampleRate) || n == 0)
        return -10.0f;
    // Seconds become a pair index, then pixels. At 10 s, 44100 Hz and 441 samples a pair the index
    // is 1000; with the view starting at 500, 1000 pairs long and 400 pixels wide, x is 500 / 2.5
    // = 200.
    const double x = (positionSeconds() * waveform.sampleRate / waveform.samplesPerPair - viewStart) /
                     (viewLength / juce::jmax(getWidth(), 1));
    // A place that is no number is none; one far off every view stays off it within a float's (and a
    // pixel's) range.
    if (!std::isfinite(x))
        return -10.0f;
    return (float) juce::jlimit(-1.0e6, 1.0e6, x);
}

void ZoomWave::followPlayhead()
{
    const float x = playheadX();
    // The last x is kept when returning here, so slow movement adds up: steps of 0.2 pixels
    // repaint on the third call.
    if (std::abs(x - lastPlayheadX) < 0.5f)
        return;
    const int strip = juce::jmax(getHeight() - barHeight, 0);
    // Nine pixels from x - 4 cover the whole play head, whose glow in paint() reaches from x - 2
    // to x + 2.5.
    repaint((int) lastPlayheadX - 4, 0, 9, strip);
    repaint((int) x - 4, 0, 9, strip);
    lastPlayheadX = x;
}

juce::String ZoomWave::zoomText() const
{
    // 1000 pairs with 400 in view give 2.5. Anything under 1.05 reads as the whole song.
    const double z = waveform.numPairs() / juce::jmax(viewLength, 1.0e-9);
    if (z < 1.05)
        return Lang::tr("whole song");
    return "x" + juce::String(z, z < 10.0 ? 1 : 0);
}

juce::Colour ZoomWave::hintColour() const
{
    return colour->waveColour().withMultipliedSaturation(0.7f).withMultipliedBrightness(0.6f);
}

void ZoomWave::resized()
{
    // Only marks the image, so several size changes before the next paint cost one rebuild.
    dirty = true;
}

// Precondition: the waveform has at least one pair, since the scroll bar divides by the count.
// paint() returns before calling this when there is none.
void ZoomWave::renderImage()
{
    const int width = getWidth(), height = getHeight();
    image = juce::Image(juce::Image::RGB, juce::jmax(width, 1), juce::jmax(height, 1), true);
    dirty = false;
    // Remembers which colour the image is drawn in; paint() compares this count to find out that
    // it is stale.
    imageColourGeneration = colour->waveColourGeneration();
    juce::Graphics g(image);
    g.fillAll(Theme::meterBg);
    const int waveHeight = juce::jmax(height - barHeight, 0);
    Lcd::paintPanel(g, juce::Rectangle<int>(0, 0, width, waveHeight).toFloat(), 3.0f, colour->waveColour());

    const int n = waveform.numPairs();
    const int c = waveHeight / 2;
    // A peak of 127 reaches 48 % of the height from the centre: at a wave height of 100 the top is
    // 50 - 48 = 2.
    const double s = waveHeight * 0.48;
    const double p = viewLength / juce::jmax(width, 1);
    juce::RectangleList<float> columns;
    for (int k = 0; k < width; ++k)
    {
        const int i = juce::jlimit(0, n, (int) (k * p + viewStart));
        // Each column ends where the next begins, so no pair is skipped: at 2.5 pairs a pixel,
        // column 0 takes pairs 0 and 1, column 1 takes 2 to 4. Zoomed in below one pair a pixel, i
        // + 1 makes neighbouring columns repeat the same pair.
        const int e = juce::jmin(n, juce::jmax(i + 1, (int) ((k + 1) * p + viewStart)));
        // Starting from 0 makes each column touch the centre line; silence leaves a line one pixel
        // high.
        int lo = 0, hi = 0;
        for (int q = i; q < e; ++q)
        {
            lo = juce::jmin(lo, (int) waveform.peaks[(size_t) q * 2]);
            hi = juce::jmax(hi, (int) waveform.peaks[(size_t) q * 2 + 1]);
        }
        const double top = c - hi * s / 127.0;
        const double columnHeight = juce::jmax(c - lo * s / 127.0 + 1.0 - top, 1.0);
        // The columns cannot overlap, so the list need not compare each new one with those before
        // it.
        columns.addWithoutMerging({(float) k, (float) top, 1.0f, (float) columnHeight});
    }
    g.setColour(colour->waveColour().withAlpha((juce::uint8) 0x38));
    // A faint pass 1.5 pixels taller at each end, drawn first so that it stays as a glow around
    // the strong columns.
    for (const auto& column : columns)
        g.fillRect(column.withY(column.getY() - 1.5f).withHeight(column.getHeight() + 3.0f));
    g.setColour(colour->waveColour().withAlpha((juce::uint8) 0xe6));
    g.fillRectList(columns);

    // The scroll bar: the whole width stands for the whole song.
    const int hb = juce::jmin(height, barHeight);
    const juce::Rectangle<float> track(2.0f, (float) (height - hb + 2), (float) juce::jmax(width - 4, 0),
                                       (float) juce::jmax(hb - 4, 0));
    g.setColour(Theme::sectionBorder);
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(Theme::textDim.withAlpha((juce::uint8) 0xb2));
    // On a track 400 wide, a view of 500 pairs from 250 out of 1000 gives a thumb 200 wide at x
    // 102. It is at least 6 wide, to stay visible at high zoom.
    g.fillRoundedRectangle((float) (viewStart / n * track.getWidth() + 2.0), track.getY(),
                           (float) juce::jmax(viewLength / n * track.getWidth(), 6.0), track.getHeight(),
                           3.0f);

    const juce::Font font(11.0f);
    const juce::Rectangle<int> label =
        waveHeight > 0 ? juce::Rectangle<int>(6, 4, juce::jmax(width - 12, 0), juce::jmax(waveHeight - 8, 0))
                       : juce::Rectangle<int>();
    // The label reads on what lies behind it: the panel's gradient and the song's loudest peaks.
    const int textWidth = (int) std::ceil(font.getStringWidthFloat(zoomText()));
    // The text is right-aligned, so its place is measured back from the label's right edge.
    // Clipping to the image keeps the pixel reads inside it.
    const auto behind = juce::Rectangle<int>(label.getRight() - textWidth, label.getY(), textWidth,
                                             (int) std::ceil(font.getHeight()))
                            .getIntersection(image.getBounds());
    auto lightest = Theme::meterBg, darkest = Theme::meterBg;
    bool sampled = false;
    // Must run after the waveform is drawn and before the label is, or it would sample the wrong
    // pixels. Every second pixel each way is enough; the first one read replaces both starting
    // colours.
    for (int y = behind.getY(); y < behind.getBottom(); y += 2)
        for (int x = behind.getX(); x < behind.getRight(); x += 2)
        {
            const auto c = image.getPixelAt(x, y);
            if (!sampled || ThemeUtil::perceivedBrightness(c) > ThemeUtil::perceivedBrightness(lightest))
                lightest = c;
            if (!sampled || ThemeUtil::perceivedBrightness(c) < ThemeUtil::perceivedBrightness(darkest))
                darkest = c;
            sampled = true;
        }
    g.setColour(ThemeUtil::readableOn(hintColour(), {lightest, darkest}));
    g.setFont(font);
    g.drawText(zoomText(), label, juce::Justification::topRight, false);
}

void ZoomWave::paint(juce::Graphics& g)
{
    if (waveform.numPairs() == 0)
    {
        Lcd::paintPanel(g, getLocalBounds().toFloat(), 3.0f, colour->waveColour());
        g.setColour(hintColour());
        g.setFont(juce::Font(12.0f));
        g.drawText(hint, getLocalBounds(), juce::Justification::centred, true);
        return;
    }
    // The size is compared with the same minimum of 1 that renderImage() uses, otherwise an empty
    // view would rebuild on every paint.
    if (dirty || imageColourGeneration != colour->waveColourGeneration() || image.isNull() ||
        image.getWidth() != juce::jmax(getWidth(), 1) || image.getHeight() != juce::jmax(getHeight(), 1))
        renderImage();
    g.drawImageAt(image, 0, 0);

    const float x = playheadX();
    if (x >= 0.0f && x <= (float) getWidth())
    {
        const float waveHeight = (float) juce::jmax(getHeight() - barHeight, 0);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x40));
        g.fillRect(x - 2.0f, 0.0f, 4.5f, waveHeight);
        g.setColour(juce::Colours::white);
        g.fillRect(x - 0.5f, 0.0f, 1.5f, waveHeight);
    }
}

void ZoomWave::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        Lcd::showColourMenu(*this, *colour);
        return;
    }
    // Decided once at the press, so a drag that leaves the bar keeps moving the view, and one that
    // starts on the waveform never does.
    barDrag = e.position.y >= (float) (getHeight() - barHeight);
    if (barDrag)
    {
        dragStart = viewStart;
        return;
    }
    if (waveform.numPairs() <= 0 || !usableRate(waveform.sampleRate) || !onSeek)
        return;
    const double u = juce::jlimit(0.0, 1.0, (double) e.position.x / juce::jmax(getWidth(), 1));
    // The reverse of playheadX(): a click at a quarter of a view of 1000 pairs from 500 is pair
    // 750, or 7.5 s at 441 samples a pair and 44100 Hz.
    const double seconds = (u * viewLength + viewStart) * waveform.samplesPerPair / waveform.sampleRate;
    if (std::isfinite(seconds))
        onSeek(seconds);
}

void ZoomWave::mouseDrag(const juce::MouseEvent& e)
{
    const int n = waveform.numPairs();
    // barDrag keeps its value from the last press that was not a right click, so a right-button
    // drag has to be turned away here.
    if (!barDrag || n <= 0 || e.mods.isPopupMenu())
        return;
    // Measured from the press, not from the last drag event, so neither rounding nor the limits at
    // the ends add up. With 1000 pairs and width 400, 40 pixels move the view by 100 pairs.
    viewStart =
        limited(dragStart + std::round(e.position.x - e.mouseDownPosition.x) / juce::jmax(getWidth(), 1) * n);
    changed();
}

// The presses of a double click reach mouseDown() first, so on the waveform they also seek.
void ZoomWave::mouseDoubleClick(const juce::MouseEvent&)
{
    showWholeSong();
}

void ZoomWave::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (waveform.numPairs() <= 0)
        return;
    if (!e.mods.isShiftDown() && std::abs(wheel.deltaX) <= std::abs(wheel.deltaY))
    {
        // A power of two is above 0 for either direction, and opposite turns cancel out: a delta
        // of 0.5 doubles the zoom, -0.5 halves it.
        zoomAt(std::pow(2.0, 2.0 * wheel.deltaY), e.position.x);
        return;
    }
    // Shift with a wheel may arrive as horizontal movement on some platforms, so deltaX is
    // preferred when present. A delta of 0.2 moves a view of 1000 pairs by 100 towards the start.
    const double d = wheel.deltaX != 0.0f ? wheel.deltaX : wheel.deltaY;
    viewStart = limited(viewStart - d * viewLength * 0.5);
    changed();
}

void ZoomWave::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    zoomAt(scaleFactor, e.position.x);
}

bool ZoomWave::keyPressed(const juce::KeyPress& key)
{
    // Falls back to the key code when the key press carries no text character.
    const auto c = key.getTextCharacter() != 0 ? key.getTextCharacter() : (juce::juce_wchar) key.getKeyCode();
    if (c == '+' || c == '=')
    {
        // Keys have no mouse position to go by, so the middle of the view stays in place.
        zoomAt(2.0, (float) getWidth() * 0.5f);
        return true;
    }
    if (c == '-')
    {
        zoomAt(0.5, (float) getWidth() * 0.5f);
        return true;
    }
    // Unused keys are reported as not handled, so that other components can still take them.
    return false;
}
} // namespace PlayerLib
