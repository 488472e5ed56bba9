#include "meters/ui/MeterStripLargeView.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "meters/MeterSuitePaint.h"

#include <algorithm>
#include <cmath>

namespace MeterStripUi
{
namespace
{
float pos(float v) noexcept
{
    return std::max(v, 0.0f);
}

const juce::Colour labelGrey{0xff94969e};
} // namespace

LargeView::TitleKey::TitleKey(const juce::String& t) : juce::Button(t), text(t)
{
    setButtonText(t);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setFolded(false);
}

void LargeView::TitleKey::setFolded(bool b)
{
    folded = b;
    setTitle(folded ? text + Lang::tr(", folded") : text);
    setTooltip(Lang::tr(folded ? "Click to show it" : "Click to fold it away"));
    repaint();
}

void LargeView::TitleKey::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    MeterSuitePaint::foldTriangle(g, {0.0f, 0.0f, std::min(w, 18.0f), h}, !folded);
    juce::Colour amber(0xffd9a35a);
    if (highlighted || down || hasKeyboardFocus(false))
        amber = juce::Colour::fromRGBA((juce::uint8)(255 - (255 - amber.getRed()) / 1.5f),
                                       (juce::uint8)(255 - (255 - amber.getGreen()) / 1.5f),
                                       (juce::uint8)(255 - (255 - amber.getBlue()) / 1.5f), amber.getAlpha());
    g.setColour(amber);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(text, juce::Rectangle<float>(18.0f, 0.0f, pos(w - 18.0f), h), juce::Justification::centredLeft,
               true);
}

LargeView::LargeView(std::function<MeterSuiteEffect*()> src)
    : source(std::move(src)), spectrumKey(Lang::tr("SPECTRUM ANALYZER")),
      spectrogramKey(Lang::tr("SPECTROGRAM (10 s, newest on top)")),
      splitGrab(Lang::tr("Spectrum and spectrogram height"), false)
{
    window.resize(fftSize);
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] =
            0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * (float) i / (float) (fftSize - 1));
    samples.assign(fftSize, 0.0f);
    fftBuffer.assign(2 * fftSize, 0.0f);
    bands.assign(numBands, -100.0f);
    peaks.assign(numBands, -100.0f);
    spectrogram = juce::Image(juce::Image::RGB, numBands, historyRows, true);
    spectrogram.clear(spectrogram.getBounds(), juce::Colours::black);

    setTitle(Lang::tr("Spectrum analyzer and spectrogram"));
    setDescription(
        Lang::tr("Large view of the Meter Suite input: the spectrum with its peak hold on top, the "
                 "spectrogram of the last 10 seconds below."));
    setTooltip(
        Lang::tr("Spectrum analyzer (yellow = peak hold) and spectrogram of the last 10 seconds (newest on "
                 "top)"));

    splitGrab.onDragStart = [this] { dragStartHeight = spectrumArea.getHeight(); };
    splitGrab.onDrag = [this](int d) { setSplit(((float) d + dragStartHeight) / std::max(splitSpan, 1.0f)); };
    splitGrab.onStep = [this](int s)
    { setSplit(((float) s + spectrumArea.getHeight()) / std::max(splitSpan, 1.0f)); };
    splitGrab.onReset = [this]
    {
        splitFraction = 0.45f;
        resized();
        repaint();
    };
    splitGrab.onDragEnd = [this]
    {
        if (onSplitChanged)
            onSplitChanged(splitFraction);
    };
    spectrumKey.onClick = [this] { keyClicked(spectrumKey, !spectrumKey.folded, spectrogramKey.folded); };
    spectrogramKey.onClick = [this]
    { keyClicked(spectrogramKey, spectrumKey.folded, !spectrogramKey.folded); };
    addAndMakeVisible(spectrumKey);
    addAndMakeVisible(spectrogramKey);
    addChildComponent(splitGrab);
    setOpaque(true);
    startTimer(33);
}

LargeView::~LargeView()
{
    stopTimer();
}

void LargeView::keyClicked(TitleKey& key, bool spectrumFolded, bool spectrogramFolded)
{
    setFolded(spectrumFolded, spectrogramFolded);
    if (A11y::screenReaderActive())
        A11y::announce(*this, key.text + Lang::tr(key.folded ? ", folded" : ", shown"), false);
    if (onFoldChanged)
        onFoldChanged(spectrumFolded, spectrogramFolded);
}

void LargeView::setFolded(bool spectrumFolded, bool spectrogramFolded)
{
    spectrumKey.setFolded(spectrumFolded);
    spectrogramKey.setFolded(spectrogramFolded);
    resized();
    repaint();
}

void LargeView::setSplit(float fraction)
{
    splitFraction = std::clamp(fraction, 0.15f, 0.85f);
    resized();
    repaint();
}

juce::Colour LargeView::spectrogramColour(float bandDb)
{
    static const juce::Colour stops[5] = {juce::Colour(0xff000000), juce::Colour(0xff12305a),
                                          juce::Colour(0xff1d8a9a), juce::Colour(0xffe8c84a),
                                          juce::Colour(0xffe0503a)};
    const float f = std::clamp((bandDb + 96.0f) / 90.0f, 0.0f, 1.0f);
    const float h = 4.0f * f;
    const int k = std::min((int) h, 3);
    return stops[k].interpolatedWith(stops[k + 1], h - (float) k);
}

void LargeView::timerCallback()
{
    if (!isShowing() || !source)
        return;
    auto* s = source();
    if (s == nullptr || !s->readCapture(samples.data(), fftSize))
        return;
    for (int i = 0; i < fftSize; ++i)
        fftBuffer[(size_t) i] = window[(size_t) i] * samples[(size_t) i];
    // Bins 0 .. fftSize / 2 of the windowed samples, in their place.
    fft.magnitudes(fftBuffer.data(), fftBuffer.data());

    const double sr = std::max(s->sampleRate.load(std::memory_order_relaxed), 8000.0);
    constexpr int lastBin = fftSize / 2 - 1;
    for (int i = 0; i < numBands; ++i)
    {
        int lo = (int) (20.0 * std::pow(1000.0, i / (double) numBands) * fftSize / sr);
        lo = lo <= 0 ? 1 : std::min(lo, lastBin);
        const int hi = (int) std::ceil(20.0 * std::pow(1000.0, (i + 1) / (double) numBands) * fftSize / sr);
        const int end = std::min(std::max(hi, lo + 1), lastBin + 1);
        float m = 0.0f;
        for (int b = lo; b < end; ++b)
            m = std::max(m, fftBuffer[(size_t) b]);
        const float level =
            m > 0.0f ? std::max(20.0f * std::log10(m * 4.0f / (float) fftSize), -100.0f) : -100.0f;
        auto& band = bands[(size_t) i];
        band += (level - band) * (level > band ? 0.6f : 0.25f);
        peaks[(size_t) i] = std::max(peaks[(size_t) i] - 0.2f, band);
    }

    spectrogram.moveImageSection(0, 1, 0, 0, numBands, historyRows - 1);
    {
        juce::Image::BitmapData row(spectrogram, 0, 0, numBands, 1, juce::Image::BitmapData::writeOnly);
        for (int j = 0; j < numBands; ++j)
            row.setPixelColour(j, 0, spectrogramColour(bands[(size_t) j]));
    }
    spectrogramPicture.scrolled(spectrogram);
    // Only the curves and the spectrogram move; the face, the keys and the frequency labels stay. The
    // curves' strokes reach a pixel past the spectrum's edges.
    repaint(spectrumArea.expanded(2.0f).getSmallestIntegerContainer());
    repaint(spectrogramArea.getSmallestIntegerContainer());
}

void LargeView::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    contentArea = {6.0f, 4.0f, pos(w - 12.0f), pos(h - 8.0f)};
    const float iw = pos(contentArea.getWidth() - 16.0f);
    float g = pos(contentArea.getHeight() - 8.0f);
    const bool specFolded = spectrumKey.folded, gramFolded = spectrogramKey.folded;

    const float k1 = std::floor(std::min(g, 16.0f));
    spectrumKey.setBounds(juce::Rectangle<float>(14.0f, 8.0f, iw, k1).toNearestInt());
    const float y0 = 8.0f + k1;
    g -= k1;
    hintRow = {};
    if (!(specFolded && gramFolded))
    {
        const float t = std::min(g, 13.0f);
        hintRow = {14.0f, y0 + g - t, iw, t};
        g -= t;
    }
    spectrumArea = spectrogramArea = {};
    if (!specFolded && !gramFolded && g >= 90.0f)
    {
        splitGrab.setVisible(true);
        splitSpan = std::max(60.0f, g - 24.0f);
        float sh = (float) std::lround(splitSpan * splitFraction);
        sh = sh < 30.0f ? 30.0f : std::min(sh, splitSpan - 30.0f);
        spectrumArea = {14.0f, y0, iw, std::min(g, sh)};
        float y = y0 + spectrumArea.getHeight();
        float rest = g - spectrumArea.getHeight();
        const float grab = std::min(rest, 8.0f);
        splitGrab.setBounds(juce::Rectangle<float>(14.0f, y, iw, grab).toNearestInt());
        y += grab;
        rest -= grab;
        const float k2 = std::min(rest, 16.0f);
        spectrogramKey.setBounds(juce::Rectangle<float>(14.0f, y, iw, k2).toNearestInt());
        y += k2;
        rest -= k2;
        spectrogramArea = {14.0f, y, iw, pos(rest)};
    }
    else
    {
        splitGrab.setVisible(false);
        splitSpan = std::max(60.0f, g - 16.0f);
        const float k2 = std::min(g, 16.0f);
        if (!specFolded)
        {
            spectrogramKey.setBounds(juce::Rectangle<float>(14.0f, y0 + g - k2, iw, k2).toNearestInt());
            spectrumArea = {14.0f, y0, iw, pos(g - k2)};
        }
        else
        {
            spectrogramKey.setBounds(juce::Rectangle<float>(14.0f, y0, iw, k2).toNearestInt());
            if (!gramFolded)
                spectrogramArea = {14.0f, y0 + k2, iw, pos(g - k2)};
        }
    }
}

void LargeView::paint(juce::Graphics& g)
{
    {
        // The spectrum's fill and the spectrogram cover every pixel inside them whole, so the background
        // and the face beneath those pixels would only be painted over.
        juce::Graphics::ScopedSaveState kept(g);
        for (const auto& r : {spectrumArea, spectrogramArea})
        {
            const int x0 = (int) std::ceil(r.getX()) + 1, y0 = (int) std::ceil(r.getY()) + 1;
            const int x1 = (int) std::floor(r.getRight()) - 1, y1 = (int) std::floor(r.getBottom()) - 1;
            if (x1 > x0 && y1 > y0)
                g.excludeClipRegion({x0, y0, x1 - x0, y1 - y0});
        }
        g.fillAll(juce::Colour(stripBackground));
        face.draw(g, contentArea.toNearestInt(), 5.0f, juce::Colour(stripBackground));
    }
    if (!spectrumArea.isEmpty())
    {
        const auto a = spectrumArea;
        g.setColour(juce::Colour(0xff07080b));
        g.fillRect(a);
        g.setColour(juce::Colour(0xff23262c));
        for (int db = -12; db >= -84; db -= 12)
            g.fillRect(a.getX(), std::floor(a.getBottom() - ((float) db + 96.0f) / 96.0f * a.getHeight()),
                       a.getWidth(), 1.0f);
        for (float f : {50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f})
            g.fillRect(std::floor(a.getX() + std::log(f / 20.0f) * a.getWidth() / std::log(1000.0f)),
                       a.getY(), 1.0f, a.getHeight());
        auto curve = [&](const std::vector<float>& values)
        {
            juce::Path p;
            for (int i = 0; i < numBands; ++i)
            {
                const juce::Point<float> pt{a.getX() + (float) i * a.getWidth() / (float) (numBands - 1),
                                            a.getBottom() -
                                                (std::clamp(values[(size_t) i], -96.0f, 0.0f) + 96.0f) /
                                                    96.0f * a.getHeight()};
                if (i == 0)
                    p.startNewSubPath(pt);
                else
                    p.lineTo(pt);
            }
            return p;
        };
        const auto line = curve(bands);
        auto closed = line;
        closed.lineTo(a.getRight(), a.getBottom());
        closed.lineTo(a.getX(), a.getBottom());
        closed.closeSubPath();
        g.setColour(juce::Colour(0x2e5aa8e8));
        g.fillPath(closed);
        g.setColour(juce::Colour(0xff5aa8e8));
        g.strokePath(line, juce::PathStrokeType(1.5f));
        g.setColour(juce::Colour(0xffe8c84a));
        g.strokePath(curve(peaks), juce::PathStrokeType(1.0f));
    }
    if (!spectrogramArea.isEmpty())
    {
        // Drawn into the window from its top-level component's corner.
        const auto* top = getTopLevelComponent();
        spectrogramPicture.draw(g, spectrogram, spectrogramArea,
                                top == this ? juce::Point<int>()
                                            : top->getLocalPoint(this, juce::Point<int>()));
    }
    if (!hintRow.isEmpty())
    {
        g.setColour(labelGrey);
        g.setFont(juce::Font(10.5f));
        const std::pair<float, const char*> labels[] = {
            {20.0f, "20"},   {50.0f, "50"},   {100.0f, "100"}, {200.0f, "200"},   {500.0f, "500"},
            {1000.0f, "1k"}, {2000.0f, "2k"}, {5000.0f, "5k"}, {10000.0f, "10k"}, {20000.0f, "20k"}};
        float last = -1.0e9f;
        for (const auto& [f, text] : labels)
        {
            const float centre = std::clamp(
                hintRow.getX() + std::log(f / 20.0f) * hintRow.getWidth() / std::log(1000.0f),
                hintRow.getX() + 15.0f, std::max(hintRow.getX() + 15.0f, hintRow.getRight() - 15.0f));
            if (centre - last < 26.0f)
                continue;
            g.drawText(text,
                       juce::Rectangle<float>(centre - 15.0f, hintRow.getY(), 30.0f, hintRow.getHeight()),
                       juce::Justification::centred, false);
            last = centre;
        }
    }
    if (!spectrumArea.isEmpty() && (!source || source() == nullptr))
    {
        g.setColour(labelGrey);
        g.setFont(juce::Font(13.0f));
        g.drawText(Lang::tr("No input"), spectrumArea, juce::Justification::centred, false);
    }
}
} // namespace MeterStripUi
