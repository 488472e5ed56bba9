/*
 * Draws a pad's waveform with its trim markers and turns mouse positions or typed seconds into
 * trim fractions. Both routes end in applyTrim, which hands the pair to SamplePads, repaints and
 * then calls onChanged. Markers are not kept here: drawing, dragging and the accessible fields
 * read start and end from the pad as fractions of the sample, and seconds are derived through
 * durationSeconds. The column peaks are cached and built again in peaksFor when the sample's
 * serial or the column count differs.
 */
#include "pads/ui/WaveEdit.h"

#include "app/A11yProxy.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "pads/SamplePads.h"

namespace
{
// Least distance between the markers, as a fraction of the sample: in a 10 s sample they stay at
// least 0.01 s apart.
constexpr float minGap = 0.001f;
}

WaveEdit::WaveEdit(SamplePads& model) : pads(model)
{
    const auto secondsText = [](double v) { return juce::String(v, 3) + Lang::tr(" seconds"); };
    A11y::ValueFns startFns;
    startFns.getValue = [this] { return pads.pad(padIndex).start.load() * durationSeconds(); };
    startFns.getText = [this, secondsText]
    { return secondsText(pads.pad(padIndex).start.load() * durationSeconds()); };
    startFns.setValue = [this](double x) { setStartSeconds(x); };
    startFns.maximum = 3600.0;
    startFns.interval = 0.01;
    // The copy takes over the range and interval, so it has to be made before startFns is moved
    // into its proxy.
    A11y::ValueFns endFns = startFns;
    endFns.getValue = [this] { return pads.pad(padIndex).end.load() * durationSeconds(); };
    endFns.getText = [this, secondsText]
    { return secondsText(pads.pad(padIndex).end.load() * durationSeconds()); };
    endFns.setValue = [this](double x) { setEndSeconds(x); };

    proxies.push_back(std::make_unique<A11y::ValueProxy>(
        Lang::tr("Sample start"), Lang::tr("Where playback starts, in seconds"), std::move(startFns)));
    proxies.push_back(std::make_unique<A11y::ValueProxy>(
        Lang::tr("Sample end"), Lang::tr("Where playback stops, in seconds"), std::move(endFns)));
    for (auto& proxy : proxies)
    {
        // The proxies cover the whole component (see resized), so without this they would take the
        // clicks that mouseDown needs.
        proxy->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*proxy);
    }
    setTitle(Lang::tr("Sample waveform"));
}

WaveEdit::~WaveEdit() = default;

void WaveEdit::setPad(int newPad)
{
    padIndex = juce::jlimit(0, SamplePads::numPads - 1, newPad);
    // Differs from the -2 that peaksFor gives an empty pad, so a switch to an empty pad is built
    // anew too.
    peaks.serial = -1;
    repaint();
}

const PadSample* WaveEdit::sample() const noexcept
{
    return pads.pad(padIndex).sample.load();
}

double WaveEdit::durationSeconds() const noexcept
{
    const auto* s = sample();
    return s != nullptr && s->sampleRate > 0.0 ? (double) s->length / s->sampleRate : 0.0;
}

float WaveEdit::fractionAt(float x) const noexcept
{
    // Width 204 and x 102 give 100 / 200 = 0.5. The lower limit of 1 keeps a component 4 px wide
    // or less from dividing by zero.
    return juce::jlimit(0.0f, 1.0f, (x - 2.0f) / (float) juce::jmax(getWidth() - 4, 1));
}

void WaveEdit::applyTrim(float start, float end)
{
    pads.setTrim(padIndex, start, end);
    repaint();
    if (onChanged)
        onChanged();
}

void WaveEdit::setStartSeconds(double seconds)
{
    const double d = durationSeconds();
    if (d <= 0.0)
        return;
    const auto& pad = pads.pad(padIndex);
    const float end = pad.end.load();
    // With a 2 s sample and the end at 0.5, typing 1.5 s gives 0.75, which is held at 0.499: the
    // start stops short of the end and never pushes it.
    applyTrim(juce::jmin((float) (seconds / d), end - minGap), end);
}

void WaveEdit::setEndSeconds(double seconds)
{
    const double d = durationSeconds();
    if (d <= 0.0)
        return;
    const auto& pad = pads.pad(padIndex);
    const float start = pad.start.load();
    applyTrim(start, juce::jmax((float) (seconds / d), start + minGap));
}

void WaveEdit::mouseDown(const juce::MouseEvent& e)
{
    if (sample() == nullptr)
        return;
    const float f = fractionAt(e.position.x);
    const auto& pad = pads.pad(padIndex);
    // The nearer marker moves; halfway between them it is the start.
    dragEnd = std::abs(f - pad.end.load()) < std::abs(f - pad.start.load());
    // A plain click already moves the chosen marker to the mouse, without waiting for a drag.
    mouseDrag(e);
}

void WaveEdit::mouseDrag(const juce::MouseEvent& e)
{
    if (sample() == nullptr)
        return;
    const float f = fractionAt(e.position.x);
    const auto& pad = pads.pad(padIndex);
    const float start = pad.start.load(), end = pad.end.load();
    // The marker picked at mouse down stays the one that moves; dragged past the other, it stops
    // minGap away instead of swapping roles.
    if (dragEnd)
        applyTrim(start, juce::jmax(start + minGap, f));
    else
        applyTrim(juce::jmin(end - minGap, f), end);
}

const std::vector<std::pair<float, float>>& WaveEdit::peaksFor(int columns)
{
    const auto* s = sample();
    const juce::int64 serial = s != nullptr ? (juce::int64) s->serial : -2;
    if (serial == peaks.serial && columns == peaks.columns)
    {
        peaks.sample = s;
        return peaks.values;
    }
    peaks.serial = serial;
    peaks.columns = columns;
    peaks.sample = s;
    // Zeroed first, so the early returns below still give one flat pair per column.
    peaks.values.assign((size_t) juce::jmax(columns, 0), {0.0f, 0.0f});
    if (s == nullptr || columns <= 0)
        return peaks.values;
    const juce::int64 n = juce::jmin<juce::int64>(s->length, (juce::int64) s->left.size());
    if (n <= 0)
        return peaks.values;
    // A right channel shorter than the frames read is ignored, and the left one then stands for
    // both.
    const bool stereo = s->right.size() >= (size_t) n;
    for (int i = 0; i < columns; ++i)
    {
        // Neighbouring columns share their borders: 10 frames over 4 columns give 0-2, 2-5, 5-7
        // and 7-10. The product is taken in 64 bits, as it can outgrow an int for long samples.
        const juce::int64 a = (juce::int64) i * n / columns;
        // With fewer frames than columns a range could be empty; a + 1 makes each column read at
        // least one frame.
        const juce::int64 b = juce::jmax(a + 1, (juce::int64)(i + 1) * n / columns);
        // Long columns are sampled, so long samples draw without reading every frame.
        const juce::int64 step = juce::jmax<juce::int64>(1, (b - a) / 64);
        // Starting from zero makes each bar reach the centre line, even where all frames read lie
        // on one side of it.
        float lo = 0.0f, hi = 0.0f;
        for (juce::int64 j = a; j < b && j < n; j += step)
        {
            const float l = s->left[(size_t) j];
            const float v = 0.5f * (l + (stereo ? s->right[(size_t) j] : l));
            lo = juce::jmin(lo, v);
            hi = juce::jmax(hi, v);
        }
        peaks.values[(size_t) i] = {lo, hi};
    }
    return peaks.values;
}

void WaveEdit::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    if (sample() == nullptr)
    {
        g.setColour(Theme::textDim);
        g.setFont(13.0f);
        g.drawText(Lang::tr("Drop a .wav / .aif / .mp3 file on this pad"), getLocalBounds(),
                   juce::Justification::centred, true);
        return;
    }
    const int columns = juce::jmax(w - 4, 0);
    const int area = juce::jmax(h - 8, 0);
    const auto& values = peaksFor(columns);
    // Height 108 gives area 100, centre 54 and half 50, so a peak of 1.0 reaches up to y = 4.
    const float centre = (float) (area / 2 + 4), half = (float) area * 0.5f;
    g.setColour(juce::Colour(0xff8f9bb5));
    for (int i = 0; i < columns; ++i)
    {
        const float top = centre - half * values[(size_t) i].second;
        // The extra pixel keeps silence visible as a thin line.
        const float bottom = centre - half * values[(size_t) i].first + 1.0f;
        if (bottom > top)
            g.fillRect((float) (i + 2), top, 1.0f, bottom - top);
    }
    const auto& pad = pads.pad(padIndex);
    const float start = pad.start.load(), end = pad.end.load();
    // Uses the same 2 px inset as fractionAt: 200 columns and a start of 0.25 give s = 50, drawn
    // at x = 52.
    const int s = (int) ((float) columns * start), e = (int) ((float) columns * end);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0xa0));
    // Dims what lies outside the trim; it is translucent and goes over the finished waveform, so
    // it must be painted after the bars and before the markers.
    g.fillRect(2, 0, s, h);
    g.fillRect(e + 2, 0, columns - e, h);

    g.setColour(Theme::accentBlue);
    g.fillRect(s + 1, 0, 2, h);
    g.fillRect(e + 1, 0, 2, h);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText("S", s + 5, 1, 12, 12, juce::Justification::centredLeft, false);
    g.drawText("E", e - 13, 1, 12, 12, juce::Justification::centredRight, false);

    const double d = durationSeconds();
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(11.0f));
    g.drawText(juce::String(start * d, 3) + " s", s + 5, h - 15, 70, 13, juce::Justification::centredLeft,
               false);
    g.drawText(juce::String(end * d, 3) + " s", e - 71, h - 15, 70, 13, juce::Justification::centredRight,
               false);
}

void WaveEdit::resized()
{
    for (auto& proxy : proxies)
        proxy->setBounds(getLocalBounds());
}
