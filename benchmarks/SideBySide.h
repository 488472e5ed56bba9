#pragma once

// One of our effects and an LV2 peer on the same stereo programme at 48 kHz in 128-sample blocks, both
// timed in the same loop; a plug-in's time is its own run call alone, without the host's buffer copies.
// Counters: ours and the peer in ns per sample, and peerRatio = ours / peer (below 1: ours is faster).
// The label names the peer, or says there is none, and any setting that had to be brought into the
// range of its port.
#include <benchmark/benchmark.h>

#include "BenchInput.h"
#include "effects/framework/BuiltInEffect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SideBySide
{
constexpr const char* lsp = "http://lsp-plug.in/plugins/lv2/";
constexpr const char* calf = "http://calf.sourceforge.net/plugins/";
constexpr const char* x42 = "http://gareus.org/oss/lv2/";

/** The URI of the plug-in named within a package's base. */
inline std::string at(const char* base, const char* name)
{
    return std::string(base) + name;
}

/** The peer plug-in and the control settings that bring it close to our effect; an empty URI means
    no comparable peer is installed and ours is timed alone. The note, when there is one, ends the
    label: what ours does beyond the peer. */
struct Peer
{
    std::string uri;
    std::vector<std::pair<const char*, float>> controls;
    std::string note = {};
    /** Further plug-ins run in turn on the same block after this one, as one peer whose time is the sum
        of their own run calls (sideBySideAll only): a chain of plug-ins that together do our work. */
    std::vector<Peer> then = {};
};

void sideBySide(benchmark::State& state, std::unique_ptr<InsertEffect> ours, const Peer& peer);

/** A peer that runs in this process instead of as a plug-in (juce::dsp's processors): its name and a
    call that processes the stereo block in place. */
struct LocalPeer
{
    std::string name;
    std::function<void(juce::AudioBuffer<float>&)> run;
};

/** Our effect beside every installed peer of its kind, all timed in the same loop. Counters: ours and
    the cheapest peer in ns per sample and peerRatio = ours / cheapest; the label names the cheapest and
    lists each peer's ns per sample. Peers that are not installed are left out (the label says which);
    with none left the case is an error. */
void sideBySideAll(benchmark::State& state, std::unique_ptr<InsertEffect> ours,
                   const std::vector<Peer>& plugins, std::vector<LocalPeer> local,
                   BenchInput::Signal signal = BenchInput::Signal::programme);

/** Our effect with the given parameters set. It follows no session's switches, so it runs at best quality
    as every session starts. */
template <typename Effect>
std::unique_ptr<InsertEffect> configured(std::initializer_list<std::pair<int, float>> settings)
{
    auto fx = makeEffect<Effect>();
    for (auto [index, value] : settings)
        fx->setParam(index, value);
    return fx;
}
} // namespace SideBySide
