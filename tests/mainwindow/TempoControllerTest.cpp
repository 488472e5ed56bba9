#include <gtest/gtest.h>

#include "app/VellHelp.h"
#include "effects/time-pitch-colour/TransposerEffect.h"
#include "engine/BeatClock.h"
#include "mainwindow/TempoController.h"
#include "support/BeatClockGuard.h"
#include "support/TempFolder.h"

#include <memory>
#include <vector>

namespace
{

/** A window without a main component: the BPM box and the key display as texts, the inserts as a list of
    effects and the sync input as a switch. */
struct ToolbarFrame : TempoController::Frame
{
    void showTempo(const juce::String& text, bool automatic, const juce::String& help) override
    {
        bpmText = text;
        bpmAutomatic = automatic;
        bpmHelp = help;
    }
    void showKey(const juce::String& text, const juce::String& description) override
    {
        keyText = text;
        keyDescription = description;
    }
    void visitInsertEffects(const std::function<void(InsertEffect&)>& visit) override
    {
        for (auto& effect : inserts)
            visit(*effect);
    }
    bool externalClockArriving() override { return clockArriving; }
    juce::PropertiesFile* tempoSettings() override { return &settings; }

    /** A Transposer in the next insert slot, at that transpose value, its "Toolbar" switch on or off. */
    InsertEffect& addTransposer(float semitones, bool linked)
    {
        inserts.push_back(std::make_unique<TransposerEffect>());
        auto& effect = *inserts.back();
        effect.setParam(TransposerEffect::transpose, semitones);
        effect.setParam(TransposerEffect::toolbar, linked ? 1.0f : 0.0f);
        return effect;
    }

    TempFolder folder;
    juce::PropertiesFile settings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    std::vector<std::unique_ptr<InsertEffect>> inserts;
    juce::String bpmText, bpmHelp, keyText, keyDescription;
    bool bpmAutomatic = false, clockArriving = false;
};

float transposeOf(InsertEffect& effect)
{
    return effect.getParam(TransposerEffect::transpose);
}
} // namespace

TEST(TempoController, TapsSetTheMeanIntervalOfTheLastEightTapsOfASeries)
{
    struct Case
    {
        const char* what;
        std::vector<double> tapsMs;
        bool clockArriving;
        double expectedBpm;
        bool saved;
    };
    const std::vector<double> nineTaps{0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500};
    const Case cases[] = {
        {"two taps 500 ms apart", {0, 500}, false, 120.0, true},
        {"uneven taps", {0, 400, 1000}, false, 120.0, true},
        {"the ninth tap drops the first", nineTaps, false, 120.0, true},
        {"one tap alone", {0}, false, 90.0, false},
        {"a pause longer than 2 s starts a new series", {0, 2500}, false, 90.0, false},
        {"after a pause the series counts from its first tap", {0, 2500, 3250}, false, 80.0, true},
        {"too fast", {0, 100}, false, 300.0, true},
        {"an external clock arrives", {0, 500}, true, 90.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BeatClockGuard guard;
        ToolbarFrame frame;
        TempoController tempo(frame);
        tempo.setTempo(90.0, false);
        BeatClock::restartPending().store(false);
        frame.clockArriving = c.clockArriving;
        for (double t : c.tapsMs)
            tempo.tapTempo(t);
        EXPECT_DOUBLE_EQ(tempo.getTempo(), c.expectedBpm);
        EXPECT_FLOAT_EQ(BeatClock::bpm().load(), (float) tempo.getTempo());
        EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::manualTempo);
        EXPECT_EQ(frame.settings.containsKey("tempoBpm"), c.saved);
        // Every tap the controller takes starts the beat again.
        EXPECT_EQ(BeatClock::restartPending().load(), !c.clockArriving);
    }
}

TEST(TempoController, TheBpmBoxReadsTypedTextAndFollowsTheSharedTempo)
{
    BeatClockGuard guard;
    ToolbarFrame frame;
    TempoController tempo(frame);
    struct Case
    {
        const char* typed;
        double expected;
        bool saved;
    };
    const Case cases[] = {
        {"98,6", 98.6, true},
        {"1000", 300.0, true},
        {"12 bpm", 30.0, true},
        // No digits: the tempo that sounds becomes the manual one, not stored.
        {"fast", 133.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        frame.settings.clear();
        BeatClock::bpm().store(133.0f);
        BeatClock::tempoSource().store(BeatClock::detectedTempo);
        tempo.bpmTextEdited(c.typed);
        EXPECT_DOUBLE_EQ(tempo.getTempo(), c.expected);
        EXPECT_FLOAT_EQ(BeatClock::bpm().load(), (float) c.expected);
        EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::manualTempo);
        EXPECT_EQ(frame.bpmText, juce::String(c.expected, 1) + " BPM");
        EXPECT_FALSE(frame.bpmAutomatic);
        EXPECT_EQ(frame.settings.containsKey("tempoBpm"), c.saved);
        if (c.saved)
            EXPECT_DOUBLE_EQ(frame.settings.getDoubleValue("tempoBpm"), c.expected);
    }

    // A detected tempo is shown in the accent colour with its own help; a change below 0.05 BPM is not
    // shown again.
    BeatClock::bpm().store(128.3f);
    BeatClock::tempoSource().store(BeatClock::detectedTempo);
    tempo.followSharedTempo();
    EXPECT_EQ(frame.bpmText, "128.3 BPM");
    EXPECT_TRUE(frame.bpmAutomatic);
    EXPECT_EQ(frame.bpmHelp, VellHelp::text("h.tb.bpmAuto"));
    BeatClock::bpm().store(128.34f);
    tempo.followSharedTempo();
    EXPECT_EQ(frame.bpmText, "128.3 BPM");
    BeatClock::tempoSource().store(BeatClock::midiClockTempo);
    BeatClock::bpm().store(140.0f);
    tempo.followSharedTempo();
    EXPECT_EQ(frame.bpmText, "140.0 BPM");
    EXPECT_EQ(frame.bpmHelp, VellHelp::text("h.tb.bpmExt"));
}

TEST(TempoController, LinkedTransposersFollowTheToolbarKeyAndAnEditedOneMovesIt)
{
    ToolbarFrame frame;
    TempoController tempo(frame);
    auto& first = frame.addTransposer(0.0f, true);
    auto& loose = frame.addTransposer(5.0f, false);
    auto& second = frame.addTransposer(0.0f, true);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), 0);

    // Edited in its own editor: the key and the other linked one follow; the unlinked one stays.
    second.setParam(TransposerEffect::transpose, 3.0f);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), 3);
    EXPECT_FLOAT_EQ(transposeOf(first), 3.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), 5.0f);
    EXPECT_EQ(frame.keyText, "Key +3");
    EXPECT_EQ(frame.keyDescription, "Current key: 3 notes");

    // The key steps stop at the limits; 0 goes back to no transposition.
    for (int i = 0; i < 12; ++i)
        tempo.bumpTranspose(1);
    EXPECT_EQ(tempo.getToolbarKey(), 12);
    EXPECT_EQ(frame.keyText, "Key +12");
    EXPECT_FLOAT_EQ(transposeOf(second), 12.0f);
    tempo.bumpTranspose(0);
    for (int i = 0; i < 2; ++i)
        tempo.bumpTranspose(-1);
    EXPECT_EQ(frame.keyText, "Key -2");
    EXPECT_FLOAT_EQ(transposeOf(first), -2.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), 5.0f);

    // A Transposer switched to the toolbar takes the key; one switched off keeps its value.
    loose.setParam(TransposerEffect::toolbar, 1.0f);
    first.setParam(TransposerEffect::toolbar, 0.0f);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), -2);
    EXPECT_FLOAT_EQ(transposeOf(loose), -2.0f);
    tempo.bumpTranspose(-1);
    EXPECT_FLOAT_EQ(transposeOf(first), -2.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), -3.0f);

    // A recalled key reaches every linked Transposer at the next check, even one at another value.
    second.setParam(TransposerEffect::transpose, 7.0f);
    tempo.setToolbarKey(5);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), 5);
    EXPECT_FLOAT_EQ(transposeOf(second), 5.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), 5.0f);
    EXPECT_EQ(frame.keyText, "Key +5");
}
