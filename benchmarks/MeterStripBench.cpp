// The Meter Strip's 33 ms refresh beside the idle mixer of 64 strips: one iteration is one tick of the
// Meter Strip and of its Meter Suite views (large spectrum and spectrogram, loudness, level and stereo
// field panels) and the painting of what the tick marks for repainting, on a display of the benchmark's
// own. Every channel's level moves each tick, as in a busy show, so every column repaints. Feeding the strips
// and the Meter Suite (the audio thread's and the strips' own work) is not timed. "coreShare" is the share of
// one core the refresh takes at 30 ticks a second, counted in the CPU time of the thread that runs it, so
// that the time a busy machine keeps it waiting is not counted as its own. "stalePixels" counts the pixels
// where the window, painted whole once and then only where the ticks marked, differs at the end from a whole
// paint: any is a part that changed without marking itself. No installed program draws this window, so the
// peer, timed in the same loop on the same values, is the same tick's moving parts drawn with the framework's
// plain calls (`PlainStrip`, below): "peerShare" is its share of a core and "peerRatio" ours / the peer
// (below 1: ours is cheaper). The peer draws only what moves, on flat backgrounds, and every bar whole; ours
// draws the whole look (faces, screens, dials, gloss, scales and labels where they are marked) but only what
// a tick changed.
#include <benchmark/benchmark.h>

#include "BenchDisplay.h"

#include "app/Theme.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "mainwindow/MainComponent.h"
#include "meters/MeterSuitePaint.h"
#include "meters/ui/MeterStripContent.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "strip/ChannelStrip.h"
#include "support/RepaintMarks.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

#include <juce_dsp/juce_dsp.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int stripsWanted = 64;

/** The CPU time this thread has taken, in milliseconds. */
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** The peer: the same tick's moving parts drawn with the framework's plain calls, as a strip without
    kept pictures and partial repaints would draw them, into a picture of the strip's size. Every
    channel's two bars are filled whole on a flat screen with the columns' gradient; the large view's
    8192-point transform of the same capture gives the same 320 bands, whose curves are filled and
    stroked and whose spectrogram scrolls and is stretched into its area at medium quality; the loudness
    panel writes its six values, the level panel its two VU needles on a flat face and the stereo field
    its 2 x 512 dots as filled circles. It draws none of the faces, screens, gloss, scales and labels
    around them, and reads the same values the strip reads. */
class PlainStrip
{
public:
    PlainStrip(MeterStripUi::Content& content, MeterSuite& s) : suite(s), mixer(content.host.mixer)
    {
        for (auto& c : content.columns)
        {
            const auto at = content.getLocalArea(c.get(), c->getLocalBounds());
            const float w = (float) at.getWidth(), bh = std::max(0.0f, (float) at.getHeight() - 54.0f);
            const float lw = std::max(0.0f, (w - 16.0f - 6.0f) / 2.0f);
            const float x = (float) at.getX(), y = (float) at.getY() + 34.0f;
            columns.push_back({c.get(), {x + 8.0f, y, lw, bh}, {x + 8.0f + lw + 6.0f, y, lw, bh}});
        }
        if (auto* large = content.largeView.get())
        {
            const auto origin = content.getLocalPoint(large, juce::Point<int>()).toFloat();
            spectrumArea = large->spectrumArea + origin;
            spectrogramArea = large->spectrogramArea + origin;
            fft = std::make_unique<juce::dsp::FFT>(13);
            window.resize(8192);
            for (int i = 0; i < 8192; ++i)
                window[(size_t) i] =
                    0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * (float) i / 8191.0f);
            samples.resize(8192);
            work.resize(16384);
            bands.assign(320, -100.0f);
            peaks.assign(320, -100.0f);
            history = juce::Image(juce::Image::RGB, 320, 300, true);
        }
        for (auto& box : content.boxes)
            if (auto* body =
                    dynamic_cast<MeterStripUi::PartBody*>(box != nullptr ? box->body.get() : nullptr))
                if (body->isShowing())
                    (body->part == 1   ? loudnessArea
                     : body->part == 2 ? levelArea
                                       : fieldArea) =
                        content.getLocalArea(body, body->getLocalBounds()).toFloat();
        picture = juce::Image(juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
    }

    void tick()
    {
        juce::Graphics g(picture);
        for (auto& c : columns)
        {
            const auto channel = c.column->channel;
            const auto* running =
                mixer != nullptr ? mixer->findChannel(channel.first, channel.second) : nullptr;
            for (int side = 0; side < 2; ++side)
            {
                const auto bar = side == 0 ? c.left : c.right;
                g.setColour(juce::Colour(0xff0b1a14));
                g.fillRect(bar);
                const float db =
                    running != nullptr ? running->meterReading().levelDb[(size_t) side] : -100.0f;
                const float f = std::clamp((db + 60.0f) / 66.0f, 0.0f, 1.0f);
                juce::ColourGradient grad(Theme::muteRed, 0.0f, bar.getY(), juce::Colour(0xff40c040), 0.0f,
                                          bar.getBottom(), false);
                grad.addColour(0.1, Theme::muteRed);
                grad.addColour(0.22, Theme::soloYellow);
                grad.addColour(0.4, juce::Colour(0xff40c040));
                g.setGradientFill(grad);
                g.fillRect(bar.withTop(bar.getBottom() - bar.getHeight() * f));
            }
        }
        if (fft != nullptr && suite.readCapture(samples.data(), 8192))
            large(g);
        if (!loudnessArea.isEmpty())
        {
            g.setColour(juce::Colour(0xff0e0f12));
            g.fillRect(loudnessArea);
            g.setColour(juce::Colours::white);
            g.setFont(juce::Font(17.0f, juce::Font::bold));
            const float values[] = {suite.shortTermLufs.load(), suite.integratedLufs.load(),
                                    suite.loudnessRange.load(), suite.truePeakMaxDb.load(),
                                    suite.psr.load(),           suite.correlation.load()};
            const float cw = loudnessArea.getWidth() / 6.0f;
            for (int i = 0; i < 6; ++i)
                g.drawText(juce::String(values[i], 1),
                           loudnessArea.withX(loudnessArea.getX() + (float) i * cw).withWidth(cw),
                           juce::Justification::centred, false);
        }
        if (!levelArea.isEmpty())
        {
            g.setColour(juce::Colour(0xffe8d6a6));
            g.fillRect(levelArea);
            g.setColour(juce::Colour(0xff151311));
            const float ref = suite.getParam(MeterSuite::vuReference), half = levelArea.getWidth() / 2.0f;
            for (int c = 0; c < 2; ++c)
            {
                const float angle = MeterSuitePaint::vuAngle(std::max(suite.rmsDb[c].load() - ref, -20.0f));
                const juce::Point<float> pivot{levelArea.getX() + half * ((float) c + 0.5f),
                                               levelArea.getBottom()};
                g.drawLine({pivot, pivot + juce::Point<float>(std::sin(angle), -std::cos(angle)) *
                                               (0.9f * levelArea.getHeight())},
                           1.0f);
            }
        }
        if (!fieldArea.isEmpty() &&
            MeterSuiteEffect::readScope(suite, scopeLeft.data(), scopeRight.data(), 512))
        {
            g.setColour(juce::Colour(0xff0b1a14));
            g.fillRect(fieldArea);
            const auto c = fieldArea.getCentre();
            const float scale = 0.4f * std::min(fieldArea.getWidth(), fieldArea.getHeight());
            for (const float d : {3.64f, 1.4f})
            {
                g.setColour(juce::Colour(0x6dffa6).withAlpha(d > 2.0f ? 0.1f : 0.55f));
                for (int i = 0; i < 512; ++i)
                {
                    const float m = (scopeLeft[(size_t) i] + scopeRight[(size_t) i]) * 0.7071f,
                                s = (scopeRight[(size_t) i] - scopeLeft[(size_t) i]) * 0.7071f;
                    g.fillEllipse(
                        juce::Rectangle<float>(d, d).withCentre(c + juce::Point<float>(s, -m) * scale));
                }
            }
        }
    }

private:
    void large(juce::Graphics& g)
    {
        for (int i = 0; i < 8192; ++i)
            work[(size_t) i] = window[(size_t) i] * samples[(size_t) i];
        std::fill(work.begin() + 8192, work.end(), 0.0f);
        fft->performFrequencyOnlyForwardTransform(work.data());
        const double rate = std::max(suite.sampleRate.load(), 8000.0);
        for (int i = 0; i < 320; ++i)
        {
            const int lo = std::clamp((int) (20.0 * std::pow(1000.0, i / 320.0) * 8192 / rate), 1, 4095);
            const int hi = (int) std::ceil(20.0 * std::pow(1000.0, (i + 1) / 320.0) * 8192 / rate);
            float m = 0.0f;
            for (int b = lo; b < std::min(std::max(hi, lo + 1), 4096); ++b)
                m = std::max(m, work[(size_t) b]);
            const float level =
                m > 0.0f ? std::max(20.0f * std::log10(m * 4.0f / 8192.0f), -100.0f) : -100.0f;
            bands[(size_t) i] += (level - bands[(size_t) i]) * (level > bands[(size_t) i] ? 0.6f : 0.25f);
            peaks[(size_t) i] = std::max(peaks[(size_t) i] - 0.2f, bands[(size_t) i]);
        }
        history.moveImageSection(0, 1, 0, 0, 320, 299);
        for (int j = 0; j < 320; ++j)
            history.setPixelAt(j, 0, MeterStripUi::LargeView::spectrogramColour(bands[(size_t) j]));

        const auto a = spectrumArea;
        g.setColour(juce::Colour(0xff07080b));
        g.fillRect(a);
        auto curve = [&](const std::vector<float>& values)
        {
            juce::Path p;
            for (int i = 0; i < 320; ++i)
            {
                const juce::Point<float> pt{a.getX() + (float) i * a.getWidth() / 319.0f,
                                            a.getBottom() -
                                                (std::clamp(values[(size_t) i], -96.0f, 0.0f) + 96.0f) /
                                                    96.0f * a.getHeight()};
                i == 0 ? p.startNewSubPath(pt) : p.lineTo(pt);
            }
            return p;
        };
        const auto line = curve(bands);
        auto closed = line;
        closed.lineTo(a.getBottomRight());
        closed.lineTo(a.getBottomLeft());
        closed.closeSubPath();
        g.setColour(juce::Colour(0x2e5aa8e8));
        g.fillPath(closed);
        g.setColour(juce::Colour(0xff5aa8e8));
        g.strokePath(line, juce::PathStrokeType(1.5f));
        g.setColour(juce::Colour(0xffe8c84a));
        g.strokePath(curve(peaks), juce::PathStrokeType(1.0f));
        if (!spectrogramArea.isEmpty())
        {
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
            g.drawImage(history, spectrogramArea, juce::RectanglePlacement::stretchToFit);
        }
    }

    struct Bars
    {
        MeterStripUi::Content::Column* column;
        juce::Rectangle<float> left, right;
    };
    MeterSuite& suite;
    MixerModel* mixer;
    std::vector<Bars> columns;
    juce::Rectangle<float> spectrumArea, spectrogramArea, loudnessArea, levelArea, fieldArea;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window, samples, work, bands, peaks;
    std::vector<float> scopeLeft = std::vector<float>(512), scopeRight = std::vector<float>(512);
    juce::Image history, picture;
};

/** The content painted whole, as a newly opened window shows it. */
juce::Image wholePaint(juce::Component& content)
{
    juce::Image whole(juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
    juce::Graphics g(whole);
    content.paintEntireComponent(g, true);
    return whole;
}

/** The tick after which TESSARO_METER_STRIP_SNAPSHOT, when set, names where the whole paint is saved
    ("-full.png" or "-columns.png" added), to compare the strip's look before and after a change. */
constexpr int snapshotTick = 100;

void MeterStripRefresh64Channels(benchmark::State& state)
{
    if (!useOwnDisplay())
    {
        state.SkipWithError("no display");
        return;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1920, 1080);
    for (int number = 5; (int) main->getStrips().size() < stripsWanted; ++number)
        main->appendStrip(ChannelType::audio, number);
    main->layoutStrips();

    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    suite.prepare(48000.0, 1600);
    MeterStripUi::Host host;
    host.meterSuites = &suites;
    auto& mixer = main->mixerScreen().model();
    host.channels = [&]
    {
        for (auto& s : main->getStrips())
            s->setVisible(true);
        return mixer.channelKeys();
    };
    host.mixer = &mixer;
    host.columnWidth = 30;
    host.meterSuite = [&] { return &suite; };
    host.inputChannel = [&]() -> std::optional<MeterStripUi::ChannelKey>
    {
        const auto& last = *main->getStrips().back();
        return MeterStripUi::ChannelKey{(int) last.getType(), last.getNumber()};
    };
    // Argument 1: with the large view and the Loudness, Level / VU and Stereo Field panels; 0: the meter
    // columns alone.
    const bool full = state.range(0) == 1;
    host.loadPanels = [full] { return full ? juce::String("open,num,level,field,") : juce::String(); };
    host.loadLarge = [full] { return full; };
    MeterStripUi::Content content(host);
    content.setBounds(0, 0, 1920, 700);
    content.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    content.setVisible(true);
    if (!content.isShowing() || (int) content.columns.size() != stripsWanted)
    {
        state.SkipWithError("no Meter Strip on screen");
        return;
    }
    std::vector<MeterSuiteCompact*> views;
    for (auto& box : content.boxes)
        if (auto* body = dynamic_cast<MeterStripUi::PartBody*>(box->body.get()))
            views.push_back(&body->compact);

    auto* marks = new RepaintMarks(content);
    content.setCachedComponentImage(marks);
    // What the window shows: painted whole as it opens, then only where each tick marks.
    juce::Image image(juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
    {
        juce::Graphics g(image);
        content.paintEntireComponent(g, true);
    }
    const auto snapshotFile = juce::SystemStats::getEnvironmentVariable("TESSARO_METER_STRIP_SNAPSHOT", {});
    PlainStrip peer(content, suite);

    std::vector<float> left(1600), right(1600);
    double phase = 0.0, timedMs = 0.0, peerMs = 0.0, paintedPixels = 0.0;
    int n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < left.size(); ++i, phase += 0.0573)
        {
            left[i] = 0.3f * (float) std::sin(phase) + 0.05f * (float) std::sin(7.1 * phase);
            right[i] = 0.9f * left[i];
        }
        suite.run(left.data(), right.data(), nullptr, nullptr, (int) left.size());
        int k = 0;
        for (auto& s : main->getStrips())
        {
            auto& channel = s->engineChannel();
            const float level = 0.2f + 0.2f * std::abs(std::sin(0.1f * (float) (n + 3 * k++)));
            // Whichever source the strip's meter reads.
            for (auto* peak : {&channel.inPeakLeft, &channel.postPeakLeft, &channel.outPeakLeft})
                peak->store(level);
            for (auto* peak : {&channel.inPeakRight, &channel.postPeakRight, &channel.outPeakRight})
                peak->store(0.8f * level);
            s->periodicUpdate();
        }
        marks->marks.clear();
        state.ResumeTiming();
        const double start = threadCpuMs();
        content.timerCallback();
        if (content.largeView != nullptr)
            content.largeView->timerCallback();
        for (auto* v : views)
            v->timerCallback();
        {
            // The window joins neighbouring marks before it paints, as here.
            auto marked = marks->marks;
            marked.consolidate();
            for (auto r : marked)
                paintedPixels += (double) r.getWidth() * r.getHeight();
            juce::Graphics g(image);
            g.reduceClipRegion(marked);
            content.paintEntireComponent(g, true);
        }
        timedMs += threadCpuMs() - start;
        state.PauseTiming();
        const double peerStart = threadCpuMs();
        peer.tick();
        peerMs += threadCpuMs() - peerStart;
        state.ResumeTiming();
        ++n;
        if (n == snapshotTick && snapshotFile.isNotEmpty())
        {
            state.PauseTiming();
            juce::FileOutputStream out(juce::File(snapshotFile + (full ? "-full.png" : "-columns.png")));
            if (out.openedOk())
            {
                out.setPosition(0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream(wholePaint(content), out);
            }
            state.ResumeTiming();
        }
    }
    // Pixels where the marked repaints left the window other than a whole paint would draw it now.
    {
        const auto whole = wholePaint(content);
        const juce::Image::BitmapData a(image, juce::Image::BitmapData::readOnly),
            b(whole, juce::Image::BitmapData::readOnly);
        int stale = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                stale += a.getPixelColour(x, y) != b.getPixelColour(x, y) ? 1 : 0;
        state.counters["stalePixels"] = stale;
    }
    state.counters["coreShare"] = timedMs / (double) std::max(1, n) / (1000.0 / 30.0);
    state.counters["peerShare"] = peerMs / (double) std::max(1, n) / (1000.0 / 30.0);
    state.counters["peerRatio"] = timedMs / std::max(peerMs, 1.0e-9);
    state.SetLabel(full ? "peer: the framework's plain calls for the moving parts alone"
                        : "peer: the framework's plain calls for the bars alone");
    state.counters["columns"] = (double) content.columns.size();
    // The share of the strip's area a tick repaints.
    state.counters["paintedShare"] =
        paintedPixels / (double) std::max(1, n) / ((double) content.getWidth() * content.getHeight());
    content.setCachedComponentImage(nullptr);
    content.removeFromDesktop();
}
} // namespace

BENCHMARK(MeterStripRefresh64Channels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
