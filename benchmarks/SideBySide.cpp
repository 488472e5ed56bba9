/*
 * Times one of our effects against peers by handing each contender a block from its own input
 * inside a single benchmark loop and adding up nanoseconds per contender. Both entry points
 * prepare our effect first, then create the peers and set their controls, so setup stays outside
 * the timed calls. After the loop the sums become counters and a label. Setup failures mark the
 * case with SkipWithError and return before the loop is entered.
 */
#include "SideBySide.h"

#include "BenchInput.h"
#include "Lv2Peer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace SideBySide
{
namespace
{
/** The label's note of settings that lay outside their port's range. */
std::string clampedNote(const Lv2Peer& peer)
{
    return peer.clampedControls().empty() ? std::string() : " (out of range: " + peer.clampedControls() + ")";
}
} // namespace

void sideBySide(benchmark::State& state, std::unique_ptr<InsertEffect> ours, const Peer& peerSpec)
{
    using BenchInput::block;
    using BenchInput::rate;
    using Clock = std::chrono::steady_clock;

    // Lives for the whole function, so our effect and the peer both run with denormals flushed on
    // this thread.
    const juce::ScopedNoDenormals noDenormals;
    ours->prepare(rate, block);
    std::string error;
    auto peer = peerSpec.uri.empty() ? nullptr : Lv2Peer::create(peerSpec.uri, rate, block, error);
    if (peer != nullptr)
        for (const auto& [symbol, value] : peerSpec.controls)
            if (!peer->setControl(symbol, value))
                error = std::string("no control ") + symbol;
    // With an empty URI nothing is created and the error stays empty, so the case goes on with a
    // null peer. If several controls are refused, the message names the last one.
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }

    // Both sides process in place, so each needs its own buffer; sharing one would feed the second
    // the output of the first.
    BenchInput::Input forUs, forPeer;
    double oursNs = 0.0, peerNs = 0.0;
    for (auto _ : state)
    {
        forUs.next();
        forPeer.next();
        const auto t0 = Clock::now();
        ours->run(forUs.work.getWritePointer(0), forUs.work.getWritePointer(1), nullptr, nullptr, block);
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        // The peer reports its own time, so no clock is read around this call.
        if (peer != nullptr)
            peerNs += peer->run(forPeer.work.getWritePointer(0), forPeer.work.getWritePointer(1), block);
        benchmark::DoNotOptimize(forUs.work.getReadPointer(0));
        benchmark::DoNotOptimize(forPeer.work.getReadPointer(0));
    }
    // Counts stereo frames, not single channel values: 1000 iterations of 128 frames give 128000,
    // and 2560000 ns over them is 20 ns per sample.
    const double samples = (double) state.iterations() * block;
    if (samples <= 0)
        return;
    state.counters["ours_ns_per_sample"] = oursNs / samples;
    if (peer != nullptr)
    {
        state.counters["peer_ns_per_sample"] = peerNs / samples;
        state.counters["peerRatio"] = peerNs > 0 ? oursNs / peerNs : 0.0;
        state.SetLabel(peer->name() + clampedNote(*peer) +
                       (peerSpec.note.empty() ? "" : "; " + peerSpec.note));
    }
    else
    {
        state.SetLabel("no comparable peer installed");
    }
}
void sideBySideAll(benchmark::State& state, std::unique_ptr<InsertEffect> ours,
                   const std::vector<Peer>& plugins, std::vector<LocalPeer> local, BenchInput::Signal signal)
{
    using BenchInput::block;
    using BenchInput::rate;
    using Clock = std::chrono::steady_clock;

    const juce::ScopedNoDenormals noDenormals;
    ours->prepare(rate, block);

    // One contender: its input, its accumulated time and the call that runs it, the same shape for
    // plug-in chains and in-process peers.
    struct Running
    {
        std::string name;
        /** Processes the block in place and returns the nanoseconds that count as the peer's. */
        std::function<double(juce::AudioBuffer<float>&)> run;
        BenchInput::Input input;
        double ns = 0.0;
        explicit Running(BenchInput::Signal s) : input(s) {}
    };
    std::vector<std::unique_ptr<Running>> peers;
    std::string missing;
    for (const auto& spec : plugins)
    {
        // The plug-in and those chained after it; the peer is left out whole when one is missing.
        std::vector<const Peer*> links{&spec};
        // Only one level is followed: a `then` list inside a chained plug-in is not read.
        for (const auto& next : spec.then)
            links.push_back(&next);
        // Shared ownership because the chain is captured in a std::function, which needs a
        // copyable callable; a unique_ptr would not compile there.
        std::vector<std::shared_ptr<Lv2Peer>> chain;
        std::string name;
        for (const Peer* link : links)
        {
            std::string error;
            std::shared_ptr<Lv2Peer> plugin = Lv2Peer::create(link->uri, rate, block, error);
            if (plugin == nullptr)
            {
                // The loop stops here, so only the first missing link of a chain is named.
                missing += (missing.empty() ? "" : ", ") + link->uri;
                chain.clear();
                break;
            }
            for (const auto& [symbol, value] : link->controls)
                if (!plugin->setControl(symbol, value))
                {
                    // Unlike a missing plug-in, which only drops its peer, a refused control ends
                    // the whole case.
                    state.SkipWithError((plugin->name() + ": no control " + symbol).c_str());
                    return;
                }
            name += (name.empty() ? "" : " + ") + plugin->name() + clampedNote(*plugin);
            chain.push_back(std::move(plugin));
        }
        if (chain.empty())
            continue;
        auto peer = std::make_unique<Running>(signal);
        peer->name = name;
        // The capture by value keeps the plug-ins alive after the local `chain` goes out of scope.
        peer->run = [chain](juce::AudioBuffer<float>& b)
        {
            double ns = 0.0;
            for (const auto& plugin : chain)
                ns += plugin->run(b.getWritePointer(0), b.getWritePointer(1), b.getNumSamples());
            return ns;
        };
        peers.push_back(std::move(peer));
    }
    for (auto& spec : local)
    {
        auto peer = std::make_unique<Running>(signal);
        peer->name = spec.name;
        peer->run = [run = std::move(spec.run)](juce::AudioBuffer<float>& b)
        {
            // A local peer has no timing of its own, so the clock is read around its call as it is
            // for our effect.
            const auto start = Clock::now();
            run(b);
            return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        };
        peers.push_back(std::move(peer));
    }
    if (peers.empty())
    {
        state.SkipWithError(("no peer installed: " + missing).c_str());
        return;
    }

    BenchInput::Input forUs(signal);
    double oursNs = 0.0;
    for (auto _ : state)
    {
        forUs.next();
        const auto t0 = Clock::now();
        ours->run(forUs.work.getWritePointer(0), forUs.work.getWritePointer(1), nullptr, nullptr, block);
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(forUs.work.getReadPointer(0));
        for (auto& peer : peers)
        {
            peer->input.next();
            peer->ns += peer->run(peer->input.work);
            benchmark::DoNotOptimize(peer->input.work.getReadPointer(0));
        }
    }
    const double samples = (double) state.iterations() * block;
    if (samples <= 0)
        return;
    // `peers` is not empty here, so the iterator can be dereferenced; on a tie the first in the
    // list wins.
    const auto cheapest = std::min_element(peers.begin(), peers.end(),
                                           [](const auto& a, const auto& b) { return a->ns < b->ns; });
    state.counters["ours_ns_per_sample"] = oursNs / samples;
    state.counters["peer_ns_per_sample"] = (*cheapest)->ns / samples;
    state.counters["peerRatio"] = (*cheapest)->ns > 0 ? oursNs / (*cheapest)->ns : 0.0;
    // Builds for instance "cheapest: B | A 20.00; B 12.50;", with the peers in the order they were
    // added, plug-ins before local ones.
    std::string label = "cheapest: " + (*cheapest)->name + " |";
    for (const auto& peer : peers)
    {
        char number[32];
        std::snprintf(number, sizeof number, " %.2f", peer->ns / samples);
        label += " " + peer->name + number + ";";
    }
    if (!missing.empty())
        label += " not installed: " + missing;
    state.SetLabel(label);
}
} // namespace SideBySide
