/*
 * Drives the tempo detector's editor by hand: audio or meter values go into the effect, the editor
 * is ticked, and then its controls, description and snapshot pixels are read. Edits are also
 * followed the other way, from a clicked button or a turned knob into the effect's parameters.
 * Clicks arrive through the message loop and have to be waited for, while knob changes act at
 * once.
 */
#include <gtest/gtest.h>

#include "EditorFeed.h"
#include "EditorTestKit.h"
#include "ThemedShots.h"
#include "app/Theme.h"
#include "effects/editors/TempoDetectEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/time-pitch-colour/TempoDetect.h"
#include "support/EditSession.h"
#include "support/ClickTrack.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

/** A Tempo Detector with "Apply" off, so that no test run reaches the process-wide beat clock, and its
    editor. */
struct Fixture
{
    Fixture()
    {
        effect.prepare(rate, 512);
        EffectEdit::write(effect, TempoDetect::apply, 0.0f);
        // The editor was built before this body ran, so it has to be told to take up the Apply
        // value written above.
        editor.refresh();
    }

    EditSession session;
    TempoDetect effect;
    // Built from the two members above, so it must stay declared after them; it is also destroyed
    // first, while the effect it shows still exists.
    TempoDetectEditor editor{session.place(effect)};
};

} // namespace

TEST(TempoDetectEditor, TheFactoryGivesItAndItLaysOutItsControls)
{
    TempoDetect fx;
    std::unique_ptr<juce::Component> made(createEffectEditor(fx));
    auto* e = dynamic_cast<TempoDetectEditor*>(made.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getLocalBounds(), juce::Rectangle<int>(0, 0, 715, 123));
    EXPECT_EQ(e->meter.getBounds(), juce::Rectangle<int>(639, 4, 72, 115));
    EXPECT_EQ(e->cells[0]->knob.getBounds(), juce::Rectangle<int>(211, 26, 56, 56));
    EXPECT_EQ(e->cells[2]->valueLabel.getBounds(), juce::Rectangle<int>(353, 84, 76, 14));
    EXPECT_EQ(e->cells[1]->nameLabel.getText(), "MAX");
    EXPECT_EQ(e->applyButton.getBounds(), juce::Rectangle<int>(442, 26, 84, 28));
    EXPECT_EQ(e->modeButton.getBounds(), juce::Rectangle<int>(530, 26, 100, 28));
    EXPECT_EQ(e->octaveButtons[2]->getBounds(), juce::Rectangle<int>(570, 60, 60, 28));
    EXPECT_EQ(e->redetectButton.getBounds(), juce::Rectangle<int>(442, 94, 188, 25));
    // The literal is split because a hex escape takes in every hex digit that follows, so a 2 in
    // the same piece would become part of the escape.
    EXPECT_EQ(e->octaveButtons[0]->getButtonText(), juce::String::fromUTF8("\xc3\xb7"
                                                                           "2"));
}

TEST(TempoDetectEditor, AClickTrackShowsItsTempoLocked)
{
    Fixture f;
    const auto clicks = clickTrack(128.0, rate, 20.0);
    playWithTicks(f.effect, f.editor, clicks, clicks, rate, 512);
    // This effect publishes its tempo through gainReductionDb, so the value is in beats per
    // minute, not decibels.
    const float tempo = f.effect.gainReductionDb.load();
    ASSERT_NEAR(tempo, 128.0f, 1.0f);
    for (int i = 0; i < 16; ++i)
        f.editor.timerCallback();
    EXPECT_EQ(f.editor.getTitle(), "Detected tempo");
    // The text is built from the measured tempo because the detector may be up to 1 BPM off: 127.6
    // must read "127.6 beats per minute, locked".
    EXPECT_EQ(f.editor.getDescription(), juce::String(tempo, 1) + " beats per minute, locked");

    const auto image = f.editor.createComponentSnapshot(f.editor.getLocalBounds(), true, 1.0f);
    EXPECT_GT(countPixelsNear(image, {12, 24, 174, 42}, Theme::textBright, 20), 60)
        << "the tempo in the bright colour";
    EXPECT_GT(countPixelsNear(image, {12, 66, 150, 16}, Theme::accentBlue, 20), 10)
        << "LOCKED in the accent colour";
}

TEST(TempoDetectEditor, WithoutSignalItShowsNoTempo)
{
    Fixture f;
    const std::vector<float> silence((size_t) rate, 0.0f);
    playWithTicks(f.effect, f.editor, silence, silence, rate, 512);
    EXPECT_EQ(f.editor.getDescription(), "No tempo detected yet");
    EXPECT_EQ(f.editor.beatPulse, 0.0f) << "a dark lamp";
    const auto image = f.editor.createComponentSnapshot(f.editor.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(countPixelsNear(image, {12, 86, 174, 7}, Theme::meterGreen, 20), 0)
        << "an empty confidence bar";
}

TEST(TempoDetectEditor, TheLampFlashesOnAnOnsetForFiveTicks)
{
    Fixture f;
    // The editor recognises an onset by a count that differs from the last one it saw, so raising
    // the count by one stands in for a beat without any audio.
    f.effect.liveMeters[2].store(f.editor.lastOnsets + 1.0f);
    f.editor.timerCallback();
    EXPECT_EQ(f.editor.beatPulse, 1.0f);
    // Each tick takes 0.2 off the pulse, so it reaches zero on the fifth; the second zero shows
    // that it stops there instead of going negative.
    for (float expected : {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f})
    {
        f.editor.timerCallback();
        EXPECT_NEAR(f.editor.beatPulse, expected, 1e-5f);
    }
}

TEST(TempoDetectEditor, ConfidenceColoursChangeAboveTheirThresholds)
{
    // Both limits are exclusive: exactly 0.6 is still yellow and exactly 0.3 is still dim.
    EXPECT_EQ(TempoDetectEditor::confidenceColour(0.61f), Theme::meterGreen);
    EXPECT_EQ(TempoDetectEditor::confidenceColour(0.6f), Theme::meterYellow);
    EXPECT_EQ(TempoDetectEditor::confidenceColour(0.3f), Theme::textDim);
}

TEST(TempoDetectEditor, ButtonsSetTheParametersAndShowThem)
{
    Fixture f;
    EditorWrites writes{f.effect};
    EXPECT_EQ(f.editor.modeButton.getButtonText(), "FOLLOW");
    f.editor.modeButton.triggerClick();
    // triggerClick only posts a message, so nothing has changed until the message loop runs;
    // checking straight after the click would read the old state.
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.editor.modeButton.getButtonText() == "ONCE"; }));
    EXPECT_EQ(f.effect.getParam(TempoDetect::mode), 1.0f);
    f.editor.modeButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.editor.modeButton.getButtonText() == "FOLLOW"; }));

    // The index of an octave button is also the value it writes, so the order of the buttons must
    // match the parameter's choices.
    for (int i : {2, 2, 0})
    {
        f.editor.octaveButtons[i]->triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return f.editor.octaveButtons[i]->getToggleState(); }));
        int on = 0;
        for (auto* b : f.editor.octaveButtons)
            on += b->getToggleState() ? 1 : 0;
        EXPECT_EQ(on, 1) << "exactly one octave button is on";
        EXPECT_EQ(f.effect.getParam(TempoDetect::octave), (float) i);
    }

    EXPECT_FALSE(f.editor.applyButton.getToggleState());
    f.editor.applyButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(TempoDetect::apply) == 1.0f; }));
    EXPECT_TRUE(f.editor.applyButton.getToggleState());

    f.editor.redetectButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(TempoDetect::redetect) == 1.0f; }));
    EXPECT_TRUE(writes.wrote(f.effect, TempoDetect::redetect));
    std::vector<float> block(512, 0.0f), right(512, 0.0f);
    // A redetect request stays at 1 until the effect processes audio, so one silent block is run
    // for the effect to take it and set it back to 0.
    f.effect.run(block.data(), right.data(), nullptr, nullptr, 512);
    EXPECT_EQ(f.effect.getParam(TempoDetect::redetect), 0.0f) << "the effect clears it itself";

    // A preset elsewhere shows at the next tick, knobs included.
    EffectEdit::write(f.effect, TempoDetect::octave, 1.0f, EffectEdit::Source::preset);
    EffectEdit::write(f.effect, TempoDetect::minTempo, 90.0f, EffectEdit::Source::preset);
    f.editor.timerCallback();
    EXPECT_TRUE(f.editor.octaveButtons[1]->getToggleState());
    EXPECT_DOUBLE_EQ(f.editor.cells[0]->knob.getValue(), 90.0);
    EXPECT_EQ(f.editor.cells[0]->valueLabel.getText(), "90 BPM");
}

TEST(TempoDetectEditor, KnobsWriteTheirParameters)
{
    Fixture f;
    EditorWrites writes{f.effect};
    // A synchronous notification calls the knob's listeners inside setValue, so the parameter can
    // be read on the next line without pumping messages.
    f.editor.cells[2]->knob.setValue(75.0, juce::sendNotificationSync);
    EXPECT_EQ(f.effect.getParam(TempoDetect::sensitivity), 75.0f);
    EXPECT_TRUE(writes.wrote(f.effect, TempoDetect::sensitivity));
    EXPECT_EQ(f.editor.cells[2]->valueLabel.getText(), "75 %");
}

TEST(TempoDetectEditor, ShowsAClickTracksTempoInTwoThemes)
{
    // Each editor refers to its effect, so the effects are kept out here, where they outlive the
    // editors made and dropped for each theme. The pointers keep every effect at a fixed address
    // when the vector grows.
    std::vector<std::unique_ptr<TempoDetect>> effects;
    const auto loop = clickTrack(96.0, rate, 12.0);
    shootInTwoThemes("TempoDetectEditor",
                     [&effects, &loop]
                     {
                         auto& effect = *effects.emplace_back(std::make_unique<TempoDetect>());
                         effect.prepare(rate, 512);
                         EffectEdit::write(effect, TempoDetect::apply, 0.0f);
                         auto editor = std::make_unique<TempoDetectEditor>(effect);
                         playWithTicks(effect, *editor, loop, loop, rate, 512);
                         return editor;
                     });
}
