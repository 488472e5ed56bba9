#pragma once

// juce::dsp's processors doing the nearest equivalent of our Gate, Compressor and EQ, set as our
// effects' defaults are, for the benchmarks that time them beside ours.
#include "BenchInput.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace JucePeers
{
/** Eight second-order sections per channel: the EQ's six bells with a 12 dB/oct high- and low-pass. */
struct EightSections
{
    using Filter =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    Filter sections[8];

    void prepare(const juce::dsp::ProcessSpec& setup)
    {
        using C = juce::dsp::IIR::Coefficients<float>;
        const float freqs[6] = {80.0f, 250.0f, 800.0f, 2500.0f, 6000.0f, 12000.0f};
        const float gains[6] = {4.0f, -3.0f, 6.0f, -2.0f, 3.0f, -4.0f};
        *sections[0].state = *C::makeHighPass(BenchInput::rate, 30.0f);
        for (int b = 0; b < 6; ++b)
            *sections[b + 1].state = *C::makePeakFilter(BenchInput::rate, freqs[b], 1.0f,
                                                        juce::Decibels::decibelsToGain(gains[b]));
        *sections[7].state = *C::makeLowPass(BenchInput::rate, 16000.0f);
        for (auto& s : sections)
            s.prepare(setup);
    }

    void process(const juce::dsp::ProcessContextReplacing<float>& context)
    {
        for (auto& s : sections)
            s.process(context);
    }
};

inline std::unique_ptr<juce::dsp::NoiseGate<float>> noiseGate()
{
    auto gate = std::make_unique<juce::dsp::NoiseGate<float>>();
    gate->setThreshold(-20.0f);
    gate->setRatio(10.0f);
    gate->setAttack(0.5f);
    gate->setRelease(150.0f);
    return gate;
}

inline std::unique_ptr<juce::dsp::Compressor<float>> compressor()
{
    auto comp = std::make_unique<juce::dsp::Compressor<float>>();
    comp->setThreshold(-18.0f);
    comp->setRatio(4.0f);
    comp->setAttack(10.0f);
    comp->setRelease(120.0f);
    return comp;
}

/** A prepared processor as a side-by-side peer that processes a stereo block in place. */
template <typename Processor>
std::function<void(juce::AudioBuffer<float>&)> asPeer(std::shared_ptr<Processor> p)
{
    p->prepare({BenchInput::rate, (juce::uint32) BenchInput::block, 2});
    return [p](juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> audio(buffer);
        p->process(juce::dsp::ProcessContextReplacing<float>(audio));
    };
}
} // namespace JucePeers
