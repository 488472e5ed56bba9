#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** An in-process plug-in instance with nothing to save and one program, for tests to give buses and
    processing of their own. */
class FakePluginInstance : public juce::AudioPluginInstance
{
public:
    using juce::AudioPluginInstance::AudioPluginInstance;

    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

/** An in-process stereo instrument that keeps every MIDI event it is handed, with its place in the block,
    and sounds 0.5 at each note-on's sample so a test hears where a note landed. */
class FakeInstrument : public FakePluginInstance
{
public:
    struct Event
    {
        juce::MidiMessage message;
        int position = 0;
    };

    FakeInstrument()
        : FakePluginInstance(BusesProperties().withOutput("Out", juce::AudioChannelSet::stereo(), true))
    {
    }

    void fillInPluginDescription(juce::PluginDescription& d) const override
    {
        d.name = getName();
        d.isInstrument = true;
    }
    const juce::String getName() const override { return "Fake Instrument"; }
    void prepareToPlay(double, int) override { events.reserve(200000); }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        for (const auto meta : midi)
        {
            events.push_back({meta.getMessage(), meta.samplePosition});
            if (meta.getMessage().isNoteOn())
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.setSample(c, meta.samplePosition, 0.5f);
        }
    }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool isBusesLayoutSupported(const BusesLayout& layout) const override
    {
        return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    /** Written on the thread that processes, read by the test after it stopped. */
    std::vector<Event> events;
};
