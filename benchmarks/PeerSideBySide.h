/*
 * Builds, prepares and times an effect and an optional plug-in, then turns the summed times into
 * benchmark counters. A case gets its effect from configured(), describes the other side as a Peer
 * and hands both to sideBySide(), which takes ownership of the effect. Everything that can fail is
 * done before the timed loop, and the averages are worked out after it.
 */
#pragma once

// One built-in effect and its closest LV2 peer on the same programme, both timed in the same loop.
// Counters: ours and the peer in ns per sample, peerRatio = ours / peer (below 1: ours is faster), and
// ours_worst_block_us, the slowest of our blocks against the block's real-time budget. The label names
// the peer.
#include <benchmark/benchmark.h>

#include "effects/framework/BuiltInEffect.h"

#include "BenchInput.h"
#include "Lv2Peer.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace PeerSideBySide
{
using BenchInput::block;
using BenchInput::Input;
using BenchInput::rate;
using Clock = std::chrono::steady_clock;

inline constexpr const char* lsp = "http://lsp-plug.in/plugins/lv2/";
inline constexpr const char* calf = "http://calf.sourceforge.net/plugins/";

struct Peer
{
    std::string uri;
    // Only the pointer to each control symbol is kept, so the text must outlive the Peer, as
    // string literals do.
    std::vector<std::pair<const char*, float>> controls;
};

inline void sideBySide(benchmark::State& state, std::unique_ptr<InsertEffect> ours, const Peer& peerSpec)
{
    ours->prepare(rate, block);
    std::string error;
    // An empty URI is no error: peer stays null and the effect is timed alone.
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

    // Both sides work in place, so each has its own input; with a shared one the peer would
    // process our output.
    Input forUs, forPeer;
    double oursNs = 0.0, peerNs = 0.0, oursWorstNs = 0.0;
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
        // t1 ends our span and starts the peer's; next() stays outside both.
        const double oursBlockNs = std::chrono::duration<double, std::nano>(t1 - t0).count();
        oursNs += oursBlockNs;
        oursWorstNs = std::max(oursWorstNs, oursBlockNs);
        peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(forUs.work.getReadPointer(0));
        benchmark::DoNotOptimize(forPeer.work.getReadPointer(0));
    }
    // A left and right pair counts as one sample. With no iterations the divisions below would be
    // by zero.
    const double samples = (double) state.iterations() * block;
    if (samples <= 0)
        return;
    state.counters["ours_ns_per_sample"] = oursNs / samples;
    state.counters["ours_worst_block_us"] = oursWorstNs / 1000.0;
    state.counters["block_budget_us"] = block / rate * 1e6;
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

template <typename Effect>
std::unique_ptr<InsertEffect> configured(std::initializer_list<std::pair<int, float>> settings)
{
    // Parameters are set here, ahead of the prepare() call in sideBySide().
    auto fx = makeEffect<Effect>();
    for (auto [index, value] : settings)
        fx->setParam(index, value);
    return fx;
}
} // namespace PeerSideBySide
