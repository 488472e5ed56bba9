/*
 * Drives HostedPluginEffect and PluginEditorHolder with an in-process plug-in whose bus layouts
 * and editor size are chosen by each test. The fake notes what a block brings it, then overwrites
 * the block with one known sample, so a test can check both what the plug-in heard and what the
 * effect handed back. An effect takes over its instance, so the tests that read or change the fake
 * later keep a plain pointer to it. The beat clock is shared by the whole process and has to be
 * put back after use.
 */
#include <gtest/gtest.h>

#include "engine/BeatClock.h"
#include "plugins/FakeInstrument.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginStateStore.h"
#include "plugins/ui/PluginEditorHolder.h"

namespace
{
/** An in-process plug-in instance with the buses, latency and editor a test gives it. */
class FakeInstance : public FakePluginInstance
{
public:
    using Buses = BusesProperties;

    FakeInstance(BusesProperties buses, std::function<bool(const BusesLayout&)> supported)
        : FakePluginInstance(buses), supports(std::move(supported))
    {
    }

    void fillInPluginDescription(juce::PluginDescription& d) const override { d.name = "Fake"; }
    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay(double, int) override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // Read before the clearing below, because input and output share this buffer.
        seenInput = buffer.getNumChannels() > 0 ? buffer.getSample(0, 0) : 0.0f;
        for (const auto m : midi)
            if (m.getMessage().isAllSoundOff())
                ++allSoundOff;
        // Without a play head or a position the fields keep their old values. A position that
        // lacks one of the two gives -1.0, which can't be mistaken for beat 0.
        if (auto* head = getPlayHead())
            if (auto pos = head->getPosition())
            {
                beats = pos->getPpqPosition().orFallback(-1.0);
                barStart = pos->getPpqPositionOfLastBarStart().orFallback(-1.0);
            }
        // Everything is cleared before the one sample is written, so any input found in the result
        // came past the plug-in and not through it.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.clear(c, 0, buffer.getNumSamples());
        if (buffer.getNumChannels() > 0)
            buffer.setSample(0, 0, 0.75f);
    }
    juce::AudioProcessorEditor* createEditor() override
    {
        auto* e = new juce::GenericAudioProcessorEditor(*this);
        // The size is read when an editor is created, so a later change of the fields shows only
        // in the next editor.
        e->setSize(editorWidth, editorHeight);
        e->setResizable(false, false);
        return e;
    }
    bool hasEditor() const override { return true; }
    bool isBusesLayoutSupported(const BusesLayout& layout) const override { return supports(layout); }

    std::function<bool(const BusesLayout&)> supports;
    float seenInput = 0.0f;
    int allSoundOff = 0;
    double beats = -1.0, barStart = -1.0;
    int editorWidth = 400, editorHeight = 300;
};

auto mono = juce::AudioChannelSet::mono();
auto stereo = juce::AudioChannelSet::stereo();
} // namespace

TEST(HostedLayouts, AMonoOnlyEffectHearsTheAverageAndFeedsBothSides)
{
    auto instance = std::make_unique<FakeInstance>(
        FakeInstance::Buses().withInput("In", mono, true).withOutput("Out", mono, true), [](const auto& l)
        { return l.getMainInputChannelSet() == mono && l.getMainOutputChannelSet() == mono; });
    // Taken before the move below, which leaves the unique_ptr empty.
    auto* fake = instance.get();
    PluginStateStore states;
    HostedPluginEffect effect(std::move(instance), 0x40000001, false, states);
    ASSERT_TRUE(effect.layoutOk);
    EXPECT_TRUE(effect.usesMonoLayout());
    EXPECT_FALSE(effect.hasKeyInput());
    EXPECT_EQ(effect.numParams(), 0);
    effect.prepare(48000.0, 64);
    // Only the first sample of left is 1.0 and the rest are zero, so the average at sample 0 is
    // (1.0 + 0.0) / 2 = 0.5.
    float left[64] = {1.0f}, right[64] = {0.0f};
    effect.processWithKey(left, right, nullptr, nullptr, 64);
    EXPECT_FLOAT_EQ(fake->seenInput, 0.5f);
    EXPECT_FLOAT_EQ(left[0], 0.75f);
    EXPECT_FLOAT_EQ(right[0], 0.75f) << "the mono output on both channels";
}

TEST(HostedLayouts, AnEffectWithoutAStereoOrMonoLayoutIsRefused)
{
    // Six channels are the only output the callback accepts, so a request for stereo or mono is
    // turned down.
    auto instance =
        std::make_unique<FakeInstance>(FakeInstance::Buses()
                                           .withInput("In", juce::AudioChannelSet::create5point1(), true)
                                           .withOutput("Out", juce::AudioChannelSet::create5point1(), true),
                                       [](const auto& l) { return l.getMainOutputChannelSet().size() == 6; });
    PluginStateStore states;
    HostedPluginEffect effect(std::move(instance), 0x40000001, false, states);
    EXPECT_FALSE(effect.layoutOk);
    float left[64] = {0.25f}, right[64] = {0.25f};
    effect.prepare(48000.0, 64);
    // The fake would have left 0.75 in sample 0, so finding 0.25 there shows that its output did
    // not reach the block.
    effect.processWithKey(left, right, nullptr, nullptr, 64);
    EXPECT_FLOAT_EQ(left[0], 0.25f) << "unusable: the block passes untouched";
}

TEST(HostedLayouts, AnInstrumentHearsSilenceGetsAllSoundOffOnResetAndFollowsTheBeatClock)
{
    auto instance =
        std::make_unique<FakeInstance>(FakeInstance::Buses().withOutput("Out", stereo, true),
                                       [](const auto& l) { return l.getMainOutputChannelSet() == stereo; });
    auto* fake = instance.get();
    PluginStateStore states;
    HostedPluginEffect effect(std::move(instance), 0x40000002, true, states);
    ASSERT_TRUE(effect.layoutOk);
    effect.prepare(48000.0, 64);
    // The messages are seen only when the next block runs, one for each of the 16 MIDI channels.
    effect.reset();
    const float savedBpm = BeatClock::bpm().load();
    const double savedBeats = BeatClock::position().load();
    BeatClock::bpm() = 120.0f;
    BeatClock::position() = 9.5;
    float left[64], right[64];
    std::fill(std::begin(left), std::end(left), 0.5f);
    std::fill(std::begin(right), std::end(right), 0.5f);
    effect.processWithKey(left, right, nullptr, nullptr, 64);
    // Restored ahead of the checks, so later tests in this process find the clock as it was. The
    // fake has already stored what it read.
    BeatClock::bpm() = savedBpm;
    BeatClock::position() = savedBeats;
    EXPECT_FLOAT_EQ(fake->seenInput, 0.0f) << "an instrument gets silence as input";
    EXPECT_EQ(fake->allSoundOff, 16);
    EXPECT_DOUBLE_EQ(fake->beats, 9.5);
    // With four beats to the bar, beat 9.5 lies in the bar that starts at 8.
    EXPECT_DOUBLE_EQ(fake->barStart, 8.0);
    EXPECT_EQ(effect.latencySamples(), 0);
    fake->setLatencySamples(-5);
    EXPECT_EQ(effect.latencySamples(), 0) << "a negative latency counts as none";
}

TEST(HostedLayouts, TheEditorHolderFollowsTheEditorsSizeAndCentresASmallOne)
{
    auto instance = std::make_unique<FakeInstance>(
        FakeInstance::Buses().withInput("In", stereo, true).withOutput("Out", stereo, true),
        [](const auto&) { return true; });
    auto* fake = instance.get();
    PluginStateStore states;
    HostedPluginEffect effect(std::move(instance), 0x40000003, false, states);
    {
        // The scope destroys this holder before the fake's size changes, so the second holder
        // shows an editor made at the new size.
        PluginEditorHolder holder(effect);
        EXPECT_EQ(holder.getWidth(), 400);
        EXPECT_EQ(holder.getHeight(), 300);
        // The editor itself is resized and the holder is not told, so it has to notice the change
        // on its own.
        holder.editorComponent()->setSize(600, 400);
        EXPECT_EQ(holder.getWidth(), 600);
        EXPECT_EQ(holder.getHeight(), 400) << "an editor that grows grows its holder";
    }
    fake->editorWidth = 80;
    fake->editorHeight = 40;
    PluginEditorHolder small(effect);
    // The holder stays at 120 by 60 around an 80 by 40 editor, which leaves margins of (120 - 80)
    // / 2 = 20 and (60 - 40) / 2 = 10.
    EXPECT_EQ(small.getWidth(), 120);
    EXPECT_EQ(small.getHeight(), 60);
    EXPECT_EQ(small.editorComponent()->getBounds(), juce::Rectangle<int>(20, 10, 80, 40))
        << "centred, at its own size";
}
