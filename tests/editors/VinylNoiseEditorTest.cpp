/*
 * Exercises the vinyl noise editor from three sides: its controls write to the effect, its record
 * turns with a clock the tests advance themselves, and its meter shows what the effect puts out.
 * Knobs are set synchronously, while pills and buttons are clicked through the message loop.
 * Fixture joins one effect, its editor and that clock.
 */
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "effects/dynamics-eq/VinylNoise.h"
#include "effects/editors/VinylNoiseEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "support/BoundsTable.h"
#include "support/EffectBlocks.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/TableEffect.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

struct Fixture
{
    Fixture() { effect.prepare(rate, 128); }

    VinylNoise effect;
    // Takes a reference to the effect, so it must stay declared after it; it is built before the
    // constructor's body prepares the effect.
    VinylNoiseEditor editor{effect};
    // Kept in the fixture and not in tick, so that the time lasts from one call to the next.
    double now = 50.0;

    /** Ticks of the timer, each `seconds` after the one before. */
    void tick(int count, double seconds) { tickEditor(editor, now, count, seconds); }

    // Looks a knob up by the parameter it drives, so the tests don't depend on the order of the
    // cells in the bank.
    KnobBank::Cell& cellFor(int param) { return knobCell(editor.knobs, param); }
};

/** The angle's distance from a whole turn, either side. */
float offTurn(float angle)
{
    // An angle just short of a full turn is as close as one just past it: 6.27 lies 6.27 above
    // zero but only 0.013 below two pi, so the result is 0.013. The angle must not be negative,
    // because fmod keeps the sign.
    const float a = std::fmod(angle, twoPi);
    return std::min(a, twoPi - a);
}
} // namespace

TEST(VinylNoiseEditor, TheFactoryGivesItAndItLaysOutItsBoxes)
{
    auto fx = makeVinylNoise();
    std::unique_ptr<juce::Component> made(createEffectEditor(*fx));
    ASSERT_NE(dynamic_cast<VinylNoiseEditor*>(made.get()), nullptr);
    // This effect has the same display name but another class and must get the generic editor, so
    // the name alone may not decide.
    TableEffect impostor(45, "Vinyl Noise", {{.name = "Crackle"}});
    std::unique_ptr<juce::Component> generic(createEffectEditor(impostor));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(generic.get()), nullptr);

    Fixture f;
    auto& e = f.editor;
    ASSERT_EQ(e.knobs.size(), 18);
    ASSERT_EQ(e.pillGroups.size(), 2);
    auto& speed = e.pillGroups[0]->pills;
    auto& hum = e.pillGroups[1]->pills;
    expectBounds({{"editor", e, {0, 0, 760, 393}},
                  {"meter", e.meter, {654, 256, 96, 128}},
                  {"tone", f.cellFor(VinylNoise::tone).knob, {583, 32, 44, 44}},
                  {"rumble", f.cellFor(VinylNoise::rumble).knob, {397, 144, 44, 44}},
                  {"harmonics", f.cellFor(VinylNoise::harmonics).knob, {575, 170, 44, 44}},
                  {"warp rate", f.cellFor(VinylNoise::warpRate).knob, {214, 282, 44, 44}},
                  {"out", f.cellFor(VinylNoise::out).knob, {427, 282, 44, 44}},
                  {"33", *speed[0], {20, 208, 67, 28}},
                  {"78", *speed[2], {162, 208, 67, 28}},
                  {"60 Hz", *hum[1], {622, 140, 118, 26}},
                  {"noise only", e.noiseOnlyButton, {492, 296, 112, 30}}});
    EXPECT_EQ(speed[1]->getTitle(), "Record speed 45");
    // A pill's title names the single choice, while the clicker's name for it is that of the
    // parameter the whole group sets.
    EXPECT_EQ(e.clicker.nameFor(*speed[1]), "Speed");
    EXPECT_EQ(e.clicker.nameFor(*hum[0]), "Hum Freq");
    EXPECT_EQ(e.clicker.nameFor(e.noiseOnlyButton), "Noise only");
}

TEST(VinylNoiseEditor, EveryKnobDrivesItsParameterAndLevelsReadOffAtTheBottom)
{
    Fixture f;
    EditorWrites writes{f.effect};
    for (int i = 0; i < f.editor.knobs.size(); ++i)
    {
        auto& cell = f.editor.knobs.cell(i);
        const auto& info = f.effect.paramInfo(cell.paramIndex);
        // A quarter of the way up lies inside the range, so a knob stuck at either end or at its
        // middle would not pass; 0 to 100 gives 25.
        const float target = info.min + 0.25f * (info.max - info.min);
        cell.knob.setValue(target, juce::sendNotificationSync);
        // Compared with the knob's own value and not with the target, because a slider may snap
        // the target to its step.
        EXPECT_NEAR(f.effect.getParam(cell.paramIndex), cell.knob.getValue(), 1e-4) << info.name;
        EXPECT_TRUE(writes.wrote(f.effect, cell.paramIndex)) << info.name;
    }
    for (int p : {VinylNoise::tick, VinylNoise::hiss, VinylNoise::rumble, VinylNoise::hum, VinylNoise::noise})
    {
        f.cellFor(p).knob.setValue(-80.0, juce::sendNotificationSync);
        EXPECT_EQ(f.cellFor(p).valueLabel.getText(), "Off") << p;
    }
}

TEST(VinylNoiseEditor, SpeedPillsChooseTheSpeedAndSayIt)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    auto& pills = f.editor.pillGroups[0]->pills;
    pills[1]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VinylNoise::speed) == 1.0f; }));
    EXPECT_FALSE(pills[0]->getToggleState());
    EXPECT_TRUE(pills[1]->getToggleState());
    EXPECT_FALSE(pills[2]->getToggleState());
    // The parameter holds the index of the pill, not a speed: 1 stands for 45 turns a minute.
    EXPECT_EQ(f.editor.revolutionsPerMinute(), 45.0);
    EXPECT_TRUE(reader.heard("Record speed 45"));

    f.editor.noiseOnlyButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VinylNoise::noiseOnly) == 1.0f; }));
    EXPECT_TRUE(f.editor.noiseOnlyButton.getToggleState());
    EXPECT_TRUE(reader.heard("Noise only on"));
    // Unlike a speed pill, this button is a switch, so a second click has to turn it off again.
    f.editor.noiseOnlyButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VinylNoise::noiseOnly) == 0.0f; }));
    EXPECT_FALSE(f.editor.noiseOnlyButton.getToggleState());
}

TEST(VinylNoiseEditor, TheRecordTurnsAtItsSpeedByElapsedTime)
{
    // Guards against a record that turned a fixed step per tick, so a late timer slowed it down.
    struct Case
    {
        float speed;
        double seconds; // one turn
        int ticks;
    };
    // One turn takes 60 / 33.3 = 1.8 s at index 0 and 60 / 78 = 0.77 s at index 2. Each speed runs
    // once with short ticks and once with long ones, 33 ms against 100 ms for the first, and must
    // end at the same angle.
    for (const auto c :
         {Case{0.0f, 1.8, 54}, Case{0.0f, 1.8, 18}, Case{2.0f, 60.0 / 78.0, 23}, Case{2.0f, 60.0 / 78.0, 5}})
    {
        Fixture f;
        f.effect.setParam(VinylNoise::speed, c.speed);
        f.tick(c.ticks, c.seconds / c.ticks);
        EXPECT_LT(offTurn(f.editor.rotation()), 0.01f) << c.speed << " in " << c.ticks << " ticks";
        f.tick(c.ticks, 0.5 * c.seconds / c.ticks);
        // One and a half turns are expected to read as pi, not three pi, so rotation() has to wrap
        // at each whole turn.
        EXPECT_NEAR(f.editor.rotation(), juce::MathConstants<float>::pi, 0.01f) << "half a turn more";
    }
}

TEST(VinylNoiseEditor, TheOutputMeterShowsTheNoiseTheRunningEffectMakes)
{
    Fixture f;
    f.cellFor(VinylNoise::hiss).knob.setValue(-20.0, juce::sendNotificationSync);
    f.cellFor(VinylNoise::crackle).knob.setValue(0.0, juce::sendNotificationSync);
    // Half a second of silence goes in, and only the second half of the output is measured, to
    // leave out the start.
    const auto out = EffectBlocks::runMono(f.effect, std::vector<float>(24000, 0.0f));
    const double measured = Signals::db(Signals::peak(out.left, 12000, 12000));
    ASSERT_GT(measured, -50.0) << "a silent channel gets hiss";
    f.editor.meter.timerCallback();
    EXPECT_GT(f.editor.meter.state().peakDb, -50.0f);

    f.cellFor(VinylNoise::hiss).knob.setValue(-80.0, juce::sendNotificationSync);
    // The other sources go to their minimum so that they can't cover the drop in hiss; crackle is
    // already at 0.
    for (int p : {VinylNoise::tick, VinylNoise::rumble, VinylNoise::hum, VinylNoise::pop})
        f.effect.setParam(p, f.effect.paramInfo(p).min);
    const auto quiet = EffectBlocks::runMono(f.effect, std::vector<float>(24000, 0.0f));
    // A quarter of the earlier peak is a drop of about 12 dB.
    EXPECT_LT(Signals::peak(quiet.left, 12000, 12000), Signals::peak(out.left, 12000, 12000) / 4.0f)
        << "turning the hiss knob down takes the hiss out";
}
