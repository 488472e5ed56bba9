/*
 * Tests the Sub Booster editor on a prepared effect, from the factory that creates it to the
 * pixels of its picture. Edits start at a knob, a pill or the effect itself; the tests then
 * compare the parameter, the controls, the picture's description and the drawn lines. Knobs are
 * set with a synchronous notification and can be checked at once, while pill clicks arrive as
 * messages and are awaited. A bass tone run through the effect shows that the Amount knob changes
 * the sound, not just the number.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "EditorTestKit.h"
#include "effects/dynamics-eq/SubBooster.h"
#include "effects/editors/SubBoosterEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "support/EditSession.h"
#include "support/BoundsTable.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/TableEffect.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
const juce::Colour subGreen{0xff6bc46b}, harmonicBlue{0xff5aa0e6};

/** Pixels of the area that are clearly green (the sub's colour, blended at a line's edges). */
int greenPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The pure colour has green 196 against 107 for red and blue, 89 apart. Blended half
            // and half with a grey it is still about 44 apart, so the margin of 40 counts such
            // edge pixels but no greys.
            n += c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40 ? 1 : 0;
        }
    return n;
}

struct Fixture
{
    // The body runs once all members exist, so the editor is built before the effect is prepared.
    // The effect stands above the editor because the editor is built from it.
    Fixture() { effect.prepare(rate, 128); }

    EditSession session;
    SubBooster effect;
    SubBoosterEditor editor{session.place(effect)};

    KnobBank::Cell& cellFor(int param) { return knobCell(editor.knobs, param); }

    juce::Image picture() { return editor.createComponentSnapshot(editor.getLocalBounds()); }

    /** The sub one octave under a 100 Hz bass, in dB of the bass. */
    double subUnderBassDb()
    {
        // reset clears what an earlier run left in the effect, so two measurements compare
        // settings alone. Skipping the first 24000 samples keeps the start of the tone out; the
        // half second measured holds 25 whole cycles of 50 Hz. Dividing by the input's 0.3 makes
        // the result relative: an amplitude of 0.03 gives -20 dB.
        effect.reset();
        const auto out = EffectBlocks::runMono(effect, Signals::sine(100.0, rate, 48000, 0.3f));
        return Signals::db(Signals::amplitudeAt(out.left, 50.0, rate, 24000, 24000) / 0.3);
    }
};
} // namespace

TEST(SubBoosterEditor, TheFactoryGivesItAndItLaysOutItsSections)
{
    auto fx = makeSubBooster();
    std::unique_ptr<juce::Component> made(createEffectEditor(*fx));
    ASSERT_NE(dynamic_cast<SubBoosterEditor*>(made.get()), nullptr);
    // The name and a table of fourteen parameters do not make it a Sub Booster: the object is a
    // TableEffect, so the factory must fall back to the generic editor.
    std::vector<TableEffect::Param> fourteen(14, TableEffect::Param{.name = "P"});
    TableEffect sameTable(68, "Sub Booster", fourteen);
    std::unique_ptr<juce::Component> generic(createEffectEditor(sameTable));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(generic.get()), nullptr);

    Fixture f;
    auto& e = f.editor;
    ASSERT_EQ(e.pillGroups.size(), 4);
    expectBounds({{"editor", e, {0, 0, 900, 520}},
                  {"amount", e.amountKnob, {76, 72, 118, 118}},
                  {"amount value", e.valueLabel, {20, 192, 230, 22}},
                  {"caption", e.captionLabel, {20, 214, 230, 14}},
                  {"octave", *e.pillGroups[0]->pills[0], {20, 32, 113, 30}},
                  {"boost", *e.pillGroups[0]->pills[1], {137, 32, 113, 30}},
                  {"mono sub on", *e.pillGroups[1]->pills[1], {137, 464, 83, 26}},
                  {"mono below off", *e.pillGroups[2]->pills[0], {730, 152, 73, 26}},
                  {"safe on", *e.pillGroups[3]->pills[1], {807, 374, 73, 26}},
                  {"tight", f.cellFor(SubBooster::tight).knob, {175, 238, 44, 44}},
                  {"boost q", f.cellFor(SubBooster::boostQ).knob, {113, 315, 44, 44}},
                  {"harmonics", f.cellFor(SubBooster::harmonics).knob, {783, 36, 44, 44}},
                  {"output", f.cellFor(SubBooster::output).knob, {814, 300, 44, 44}},
                  {"meter", e.meter, {720, 416, 170, 94}},
                  {"picture", e.pictureProxy, {280, 32, 420, 256}}});
    EXPECT_EQ(e.pillGroups[0]->pills[1]->getTitle(), "Mode Boost");
    EXPECT_EQ(e.clicker.nameFor(e.amountKnob), "Amount");
    EXPECT_EQ(e.clicker.nameFor(*e.pillGroups[3]->pills[0]), "Safe");
    EXPECT_EQ(e.pictureProxy.getTitle(), "Low end picture");
    EXPECT_FALSE(e.valueLabel.isAccessible());

    // The picture's scales: 20 .. 400 Hz across, -3 .. +18 dB up.
    EXPECT_FLOAT_EQ(e.freqToX(20.0f), 286.0f);
    EXPECT_FLOAT_EQ(e.freqToX(400.0f), 694.0f);
    EXPECT_FLOAT_EQ(e.dbToY(-3.0f), 268.0f);
    EXPECT_FLOAT_EQ(e.dbToY(18.0f), 48.0f);
}

TEST(SubBoosterEditor, TheAmountKnobDrivesTheSubOfTheRunningEffect)
{
    Fixture f;
    EditorWrites writes{f.effect};
    // The synchronous notification runs the editor's handler inside setValue, so the parameter can
    // be read on the next line. The sub is measured at 0 first, as the baseline: 20 dB more means
    // at least ten times its amplitude.
    f.editor.amountKnob.setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(f.effect.getParam(SubBooster::amount), 0.0f);
    const double without = f.subUnderBassDb();
    f.editor.amountKnob.setValue(100.0, juce::sendNotificationSync);
    EXPECT_EQ(f.effect.getParam(SubBooster::amount), 100.0f);
    EXPECT_TRUE(writes.wrote(f.effect, SubBooster::amount));
    EXPECT_EQ(f.editor.valueLabel.getText(), "100 %");
    const double with = f.subUnderBassDb();
    EXPECT_GT(with, without + 20.0) << "a sub one octave under the bass: " << without << " -> " << with;
    EXPECT_TRUE(f.editor.pictureProxy.getDescription().contains("Amount 100 percent"));

    for (int i = 0; i < f.editor.knobs.size(); ++i)
    {
        auto& cell = f.editor.knobs.cell(i);
        const auto& info = f.effect.paramInfo(cell.paramIndex);
        // JUCE notifies on a change of value alone, so this works as long as no knob already
        // stands at its maximum. setValue also moves knobs that the current mode has disabled.
        cell.knob.setValue(info.max, juce::sendNotificationSync);
        EXPECT_EQ(f.effect.getParam(cell.paramIndex), info.max) << info.name;
        EXPECT_TRUE(writes.wrote(f.effect, cell.paramIndex)) << info.name;
    }
}

TEST(SubBoosterEditor, TheBoostPillDrawsTheBellAndSaysSo)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    EXPECT_EQ(
        f.editor.pictureProxy.getDescription(),
        "Octave mode: a sub at 50 hertz from the sound below 120 hertz. Amount 50 percent, harmonics 25 "
        "percent.");
    f.editor.pillGroups[0]->pills[1]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(SubBooster::mode) == 1.0f; }));
    EXPECT_TRUE(reader.heard("Mode Boost"));
    EXPECT_TRUE(f.editor.pillGroups[0]->pills[1]->getToggleState());
    EXPECT_EQ(f.editor.pictureProxy.getDescription(),
              "Boost mode: a bell at 55 hertz, plus 6.0 decibels. Amount 50 percent, harmonics 25 percent.");
    // The bell's marker stands at 55 Hz from +6 dB down to the band's bottom.
    const auto image = f.picture();
    // The strip is 3 px wide, which covers the truncation of the marker's position, and starts
    // below the bell's top at +6 dB. More than 10 of its 60 pixels must be near the sub's green.
    const int x = (int) f.editor.freqToX(55.0f);
    EXPECT_GT(countPixelsNear(image, {x - 1, (int) f.editor.dbToY(5.0f), 3, 20}, subGreen, 40), 10);
    EXPECT_TRUE(f.cellFor(SubBooster::boostFreq).knob.isEnabled()) << "the boost knobs wake up";
    EXPECT_FALSE(f.cellFor(SubBooster::subFreq).knob.isEnabled());
}

TEST(SubBoosterEditor, MonoBelowAddsItsLineAndItsWords)
{
    Fixture f;
    const auto lineX = (int) f.editor.freqToX(120.0f);
    const juce::Rectangle<int> strip{lineX - 1, 60, 3, 150};
    EXPECT_LT(greenPixels(f.picture(), strip), 5);
    f.editor.pillGroups[2]->pills[1]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(SubBooster::monoBelow) == 1.0f; }));
    EXPECT_TRUE(f.editor.pictureProxy.getDescription().endsWith(" Mono below 120 hertz."));
    EXPECT_GT(greenPixels(f.picture(), strip), 40) << "a dashed line";
}

TEST(SubBoosterEditor, TheFifthHarmonicOfTheHighestSubIsDrawnAtTheRightEdge)
{
    Fixture f;
    // Spelling out the first std::pair lets the braced entries after it take its type. 80 Hz times
    // 5 is 400 Hz, the right end of the picture's scale.
    for (auto [p, v] : {std::pair{SubBooster::subFreq, 80.0f},
                        {SubBooster::harmonics, 100.0f},
                        {SubBooster::amount, 100.0f}})
        f.effect.setParam(p, v);
    f.editor.refresh();
    const int x = (int) std::round(f.editor.freqToX(400.0f));
    const int y0 = (int) f.editor.dbToY(0.0f);
    EXPECT_GT(countPixelsNear(f.picture(), {x - 1, y0 - 50, 3, 45}, harmonicBlue, 40), 20);
}

TEST(SubBoosterEditor, TwoValuesChangedTogetherElsewhereBothShowAtOnce)
{
    // Guards against change detection by a weighted sum of the values: Mode +1 (weight 1) and Source
    // Freq -0.5 (weight 2) leave that sum unchanged. A preset writes both; no tick comes between.
    Fixture f;
    // Boost must be unselected to begin with, or the check after the writes would pass without an
    // update. Source Freq starts at 120, so 119.5 is the half step down that cancels in the sum: 1
    // - 2 * 0.5 = 0.
    ASSERT_FALSE(f.editor.pillGroups[0]->pills[1]->getToggleState());
    EffectEdit::write(f.effect, SubBooster::mode, 1.0f, EffectEdit::Source::preset);
    EffectEdit::write(f.effect, SubBooster::sourceFreq, 119.5f, EffectEdit::Source::preset);
    EXPECT_TRUE(f.editor.pillGroups[0]->pills[1]->getToggleState());
    EXPECT_TRUE(f.editor.pictureProxy.getDescription().startsWith("Boost mode"));
}
