// The pad grid's 33 ms refresh with all 64 pads loaded and eight of them sounding: one iteration is one
// tick of the panel and the repaint of what it marked, painted into an image as the window would.
// "coreShare" is the share of one core the refresh takes at 30 ticks a second; it stays at or below 0.02.
#include <benchmark/benchmark.h>

#include "pads/SamplePads.h"
#include "pads/ui/PadPanel.h"
#include "support/TempHome.h"

#include <cmath>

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
        pads.pads[(size_t) i].name = "Sample " + juce::String(i + 1);
        pads.swapSample(i, sample);
    }
    PadPanel panel(pads);
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    int n = 0;
    for (auto _ : state)
    {
        // Eight pads sound with moving levels, as during a busy show.
        for (int p = 0; p < 8; ++p)
        {
            pads.pads[(size_t) p].playing.store(true);
            pads.pads[(size_t) p].level.store(0.3f + 0.3f * std::abs(std::sin(0.1f * (float) (n + p))));
        }
        panel.tick();
        juce::Graphics g(image);
        for (int p = 0; p < 8; ++p)
        {
            auto& cell = panel.cell(p);
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin(cell.getPosition());
            cell.paintEntireComponent(g, true);
        }
        ++n;
    }
    state.counters["coreShare"] = benchmark::Counter(
        (double) state.iterations() / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(PadGridRefresh)->Unit(benchmark::kMicrosecond);
