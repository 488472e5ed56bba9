// A strip's tick with a hosted plug-in in its first slot, side by side: a plug-in that moves one of its
// own parameters in every block (as an LFO or its own automation does, without a gesture) beside the
// same plug-in moving nothing, and beside one that wraps each move in a gesture, as a user's drag in its
// editor does: that move is counted as a change, as every move was counted before, so its figure is
// what the moving plug-in cost the strip's tick then. One iteration is one audio block of the plug-in (not
// timed) and then the strip's periodic update and the mixer model's delivery of what it noted (timed), as the
// strip's timer and the message loop do. Counters: recordReads and stateReads, how often per tick the model
// read the strip's record and the plug-in's state was read for it; stateChanges, the changes the hosted
// effect counted per tick. Both plug-ins are the benchmark's own, run in this process through the hosted
// effect, so the two cases differ only in the moving parameter.
#include <benchmark/benchmark.h>

#include "strip/MixerStrips.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginHost.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;

/** The stand-in's one parameter, as a hosted plug-in's parameters reach the host. */
class GainParameter : public juce::AudioPluginInstance::HostedParameter
{
public:
    float getValue() const override { return value.load(std::memory_order_relaxed); }
    void setValue(float v) override { value.store(v, std::memory_order_relaxed); }
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName(int) const override { return "Gain"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText(const juce::String& text) const override { return text.getFloatValue(); }
    juce::String getParameterID() const override { return "gain"; }

private:
    std::atomic<float> value{0.5f};
};

/** A gain with one parameter and a stored state of some eight kilobytes; with moving set, its processing
   sweeps the parameter a little in every block and tells the host, as a plug-in's own automation does. */
class StandInPlugin : public juce::AudioPluginInstance
{
public:
    /** How the plug-in moves its parameter in each block. */
    enum class Moves
    {
        nothing,
        alone,
        inGesture
    };

    explicit StandInPlugin(Moves how)
        : juce::AudioPluginInstance(BusesProperties()
                                        .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                        .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          moves(how)
    {
        auto parameter = std::make_unique<GainParameter>();
        gain = parameter.get();
        addHostedParameter(std::move(parameter));
    }

    void fillInPluginDescription(juce::PluginDescription& d) const override
    {
        d.name = getName();
        d.pluginFormatName = "Stand-in";
        d.manufacturerName = "Tessaro Benchmarks";
        d.numInputChannels = d.numOutputChannels = 2;
        d.uniqueId = d.deprecatedUid = 1 + (int) moves;
    }
    const juce::String getName() const override { return "Stand-in Gain"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (moves != Moves::nothing)
        {
            phase = phase + 0.01f >= 1.0f ? 0.0f : phase + 0.01f;
            if (moves == Moves::inGesture)
                gain->beginChangeGesture();
            gain->setValueNotifyingHost(phase);
            if (moves == Moves::inGesture)
                gain->endChangeGesture();
        }
        buffer.applyGain(gain->getValue());
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& data) override
    {
        stateReads.fetch_add(1, std::memory_order_relaxed);
        juce::MemoryOutputStream out(data, false);
        out.writeString("stand-in gain");
        out.writeFloat(gain->getValue());
        // A plug-in's state is seldom a few bytes: a table of its own settings, as many plug-ins keep.
        for (int i = 0; i < 2048; ++i)
            out.writeFloat((float) i * 0.001f);
    }
    void setStateInformation(const void*, int) override {}

    std::atomic<int> stateReads{0};

private:
    GainParameter* gain = nullptr;
    const Moves moves;
    float phase = 0.0f;
};

void HostedPluginStripTick(benchmark::State& state)
{
    const auto moves = (StandInPlugin::Moves) state.range(0);
    TempHome home;
    juce::MessageManager::getInstance();
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    auto plugin = std::make_unique<StandInPlugin>(moves);
    auto* standIn = plugin.get();
    auto hosted = std::make_unique<HostedPluginEffect>(std::move(plugin), 0x40000000, false,
                                                       mixer.plugins().stateStore());
    if (!hosted->layoutOk)
    {
        state.SkipWithError("the stand-in plug-in found no layout");
        return;
    }
    hosted->prepare(sampleRate, blockSize);
    auto* effect = hosted.get();
    strip.setSlotEffect(0, std::move(hosted));
    // The slot's box names the plug-in, as after a load from its menu, so the strip keeps it there.
    auto& box = strip.insertBox(0);
    box.addItem(standIn->getName(), effect->typeId());
    box.setSelectedId(effect->typeId(), juce::dontSendNotification);
    // Settle what loading the plug-in noted, so the loop starts from a quiet strip.
    for (int i = 0; i < 3; ++i)
    {
        strip.periodicUpdate();
        mixer.model().deliverChannelChanges();
    }

    std::vector<float> left((size_t) blockSize, 0.25f), right((size_t) blockSize, 0.25f);
    const int readsBefore = mixer.model().viewRecordReads();
    const int stateBefore = standIn->stateReads.load();
    const int changesBefore = effect->stateChanges();
    for (auto _ : state)
    {
        effect->process(left.data(), right.data(), blockSize);
        const auto start = std::chrono::steady_clock::now();
        // The session's tick publishes the channel, the window's shows it.
        mixer.model().publishChannels();
        strip.periodicUpdate();
        mixer.model().deliverChannelChanges();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (strip.insertEffect(0) != effect)
    {
        state.SkipWithError("the strip let the stand-in plug-in go");
        return;
    }
    const auto ticks = (double) state.iterations();
    state.counters["recordReads"] = (double) (mixer.model().viewRecordReads() - readsBefore) / ticks;
    state.counters["stateReads"] = (double) (standIn->stateReads.load() - stateBefore) / ticks;
    state.counters["stateChanges"] = (double) (effect->stateChanges() - changesBefore) / ticks;
    static const char* const labels[] = {"plug-in moves nothing",
                                         "plug-in moves its own parameter every block",
                                         "plug-in moves its parameter in a gesture every block (counted)"};
    state.SetLabel(labels[(int) moves]);
}
} // namespace

BENCHMARK(HostedPluginStripTick)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
