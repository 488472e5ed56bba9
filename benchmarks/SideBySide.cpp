#include "SideBySide.h"

#include "BenchInput.h"
#include "Lv2Peer.h"

#include <chrono>

namespace SideBySide
{
void sideBySide(benchmark::State& state, std::unique_ptr<InsertEffect> ours, const Peer& peerSpec)
{
    using BenchInput::block;
    using BenchInput::rate;
    using Clock = std::chrono::steady_clock;

    const juce::ScopedNoDenormals noDenormals;
    ours->prepare(rate, block);
    std::string error;
    auto peer = peerSpec.uri.empty() ? nullptr : Lv2Peer::create(peerSpec.uri, rate, block, error);
    if (peer != nullptr)
        for (const auto& [symbol, value] : peerSpec.controls)
            if (!peer->setControl(symbol, value))
                error = std::string("no control ") + symbol;
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }

    BenchInput::Input forUs, forPeer;
    double oursNs = 0.0, peerNs = 0.0;
    for (auto _ : state)
    {
        forUs.next();
        forPeer.next();
        const auto t0 = Clock::now();
        ours->run(forUs.work.getWritePointer(0), forUs.work.getWritePointer(1), nullptr, nullptr, block);
        const auto t1 = Clock::now();
        if (peer != nullptr)
            peer->run(forPeer.work.getWritePointer(0), forPeer.work.getWritePointer(1), block);
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(forUs.work.getReadPointer(0));
        benchmark::DoNotOptimize(forPeer.work.getReadPointer(0));
    }
    const double samples = (double) state.iterations() * block;
    if (samples <= 0)
        return;
    state.counters["ours_ns_per_sample"] = oursNs / samples;
    if (peer != nullptr)
    {
        state.counters["peer_ns_per_sample"] = peerNs / samples;
        state.counters["peerRatio"] = peerNs > 0 ? oursNs / peerNs : 0.0;
        state.SetLabel(peer->name());
    }
    else
    {
        state.SetLabel("no comparable peer installed");
    }
}
} // namespace SideBySide
