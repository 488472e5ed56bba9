// The pad grid's 33 ms refresh with all 64 pads loaded and eight of them sounding: one iteration is one
// tick of the panel and the painting of what it marks (the level strips of the sounding cells).
// "coreShare" is the share of one core the refresh takes at 30 ticks a second; it stays at or below 0.02.
#include <benchmark/benchmark.h>

#include "pads/SamplePads.h"
#include "pads/ui/PadPanel.h"
#include "support/TempHome.h"

#include <cmath>
#include <vector>

namespace
{
std::shared_ptr<const PadSample> benchSample()
{
    auto s = std::make_shared<PadSample>();
    s->length = 24000;
    s->left.resize(24000);
    for (int i = 0; i < 24000; ++i)
        s->left[(size_t) i] = 0.5f * std::sin(0.05f * (float) i);
    s->right = s->left;
    s->serial = 77;
    return s;
}

void PadGridRefresh(benchmark::State& state)
{
    TempHome home;
    juce::MessageManager::getInstance();
    SamplePads pads;
    const auto sample = benchSample();
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        pads.setPadName(i, "Sample " + juce::String(i + 1));
        pads.swapSample(i, sample);
    }
    PadPanel panel(pads);
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    // What a tick marks while the levels move: the level strip of each sounding cell.
    juce::RectangleList<int> marked;
    for (int p = 0; p < 8; ++p)
    {
        const auto& cell = panel.cell(p);
        marked.add(cell.getBounds().removeFromBottom(7));
    }
    std::vector<float> blockLeft(512), blockRight(512);
    int n = 0;
    const double start = juce::Time::getMillisecondCounterHiRes();
    for (auto _ : state)
    {
        // Eight pads sound with moving levels, as during a busy show: retriggered now and then, rendered
        // by the model as the engine's block does.
        for (int p = 0; p < 8; ++p)
            if ((n + p) % 24 == 0)
                pads.trigger(p, 0.3f + 0.6f * std::abs(std::sin(0.1f * (float) (n + p))));
        pads.render(blockLeft.data(), blockRight.data(), (int) blockLeft.size(), 48000.0);
        panel.tick();
        juce::Graphics g(image);
        g.reduceClipRegion(marked);
        panel.paintEntireComponent(g, true);
        ++n;
    }
    const double msPerTick = (juce::Time::getMillisecondCounterHiRes() - start) / (double) juce::jmax(1, n);
    state.counters["coreShare"] = msPerTick / 33.0;
}
} // namespace

BENCHMARK(PadGridRefresh)->Unit(benchmark::kMicrosecond);
