// The Meter Strip's 33 ms refresh beside the idle mixer of 64 strips: one iteration is one tick of the
// Meter Strip and of its Meter Suite views (large spectrum and spectrogram, loudness, level and stereo
// field panels) and the painting of what the tick marks for repainting, on a display of the benchmark's
// own. Every channel's level moves each tick, as in a busy show, so every column repaints. Feeding the strips
// and the Meter Suite (the audio thread's and the strips' own work) is not timed. "coreShare" is the share of
// one core the refresh takes at 30 ticks a second. "stalePixels" counts the pixels where the window,
// painted whole once and then only where the ticks marked, differs at the end from a whole paint: any
// is a part that changed without marking itself.
#include <benchmark/benchmark.h>

#include "effects/time-pitch-colour/MeterSuite.h"
#include "mainwindow/MainComponent.h"
#include "meters/ui/MeterStripContent.h"
#include "strip/ChannelStrip.h"
#include "support/PrivateDisplay.h"
#include "support/RepaintMarks.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int stripsWanted = 64;

/** The benchmark's own display. No window manager runs on it, so the window-manager atoms the
    framework asks for while it puts the Meter Strip on screen are made here first. */
bool ownDisplayReady()
{
    static PrivateDisplay display;
    static const bool ready = []
    {
        auto* x = XOpenDisplay(nullptr);
        if (x == nullptr)
            return false;
        for (const char* atom :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_STATE",
              "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "WM_CHANGE_STATE"})
            XInternAtom(x, atom, False);
        XCloseDisplay(x);
        return true;
    }();
    return ready;
}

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
    if (!ownDisplayReady())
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

    MeterSuite suite;
    suite.prepare(48000.0, 1600);
    MeterStripUi::Host host;
    host.channels = [&]
    {
        std::vector<ChannelStrip*> strips;
        for (auto& s : main->getStrips())
        {
            s->setVisible(true);
            strips.push_back(s.get());
        }
        std::stable_sort(strips.begin(), strips.end(),
                         [](auto* a, auto* b) { return a->getX() < b->getX(); });
        return strips;
    };
    host.columnWidth = 30;
    host.meterSuite = [&] { return &suite; };
    host.inputChannel = [&] { return main->getStrips().back().get(); };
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

    std::vector<float> left(1600), right(1600);
    double phase = 0.0, timedMs = 0.0, paintedPixels = 0.0;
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
        const double start = juce::Time::getMillisecondCounterHiRes();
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
        timedMs += juce::Time::getMillisecondCounterHiRes() - start;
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
    state.counters["columns"] = (double) content.columns.size();
    // The share of the strip's area a tick repaints.
    state.counters["paintedShare"] =
        paintedPixels / (double) std::max(1, n) / ((double) content.getWidth() * content.getHeight());
    content.setCachedComponentImage(nullptr);
    content.removeFromDesktop();
}
} // namespace

BENCHMARK(MeterStripRefresh64Channels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
