/*
 * Exercises moving, copying and dropping effects between the insert slots of channel strips and
 * checks that slot ids, effect objects, bypass buttons and the engine channel agree afterwards.
 * Strips are filled from a settings object, changed by direct calls or by mouse drags in a window,
 * and read back through small array helpers. The strips of a test share one mixer, which holds the
 * model's record, the engine in use and the drag state. Tests that render audio first tick the
 * mixer, so that the engine has the strips' state before sound passes through.
 */
#include <gtest/gtest.h>

#include "app/SmoothViewport.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "engine/AudioEngineChannel.h"
#include "strip/StripButtons.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/StripWindow.h"

#include <array>
#include <memory>
#include <vector>

namespace
{
// Effect ids as the slot choosers use them; the tests write a bare 1 for an empty slot, which
// holds no effect object.
constexpr int gateType = 2;
constexpr int compressorType = 4;
constexpr int delayType = 6; // echoes every 375 ms, feedback 35 %
constexpr int testToneType = 27;

const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
const auto shiftLeft =
    juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);

using Ids = std::array<int, 4>;

/** Puts effects into the slots as a scene would, without editors; each gets its first parameter at a
    value of its own (a fraction of its range) so that the test can tell copies and defaults apart. */
void fill(ChannelStrip& strip, Ids ids, std::array<bool, 4> bypassed = {})
{
    // The effects are there only once the settings are applied, so the parameters are written
    // afterwards. The values lie at 10, 30, 50 and 70 % of the range for slots 0 to 3: a parameter
    // from 0 to 10 becomes 5 in slot 2. Empty slots give a null effect and are passed over.
    ChannelStrip::Settings s;
    s.insertId = ids;
    s.insertBypassed = bypassed;
    strip.applySettings(s);
    for (int i = 0; i < 4; ++i)
        if (auto* effect = strip.insertEffect(i))
        {
            const auto& info = effect->paramInfo(0);
            effect->setParam(0, info.min + (info.max - info.min) * (0.1f + 0.2f * (float) i));
        }
}

Ids idsOf(ChannelStrip& strip)
{
    return {strip.insertId(0), strip.insertId(1), strip.insertId(2), strip.insertId(3)};
}

// The pointers serve as identities: comparing those taken before an edit with those found after it
// shows whether an effect was carried along or built anew.
std::array<InsertEffect*, 4> effectsOf(ChannelStrip& strip)
{
    return {strip.insertEffect(0), strip.insertEffect(1), strip.insertEffect(2), strip.insertEffect(3)};
}

juce::Point<float> centre(juce::Component& c)
{
    return c.getLocalBounds().getCentre().toFloat();
}

/** Drags an insert slot box with the mouse, as a user would, onto a slot box of any strip. */
void dragSlot(PeerMouse& mouse, ChannelStrip::InsertSlotBox& from, juce::Component& onto,
              juce::ModifierKeys atRelease = {})
{
    // The grab point lies 10 px left of the box's centre. A first drag of 8 px down comes before
    // the jump to the target, and the end point is converted into the source box's coordinates
    // because the whole gesture is sent to the box that was pressed.
    const auto start = centre(from) - juce::Point<float>(10.0f, 0.0f);
    mouse.press(from, start, left);
    mouse.drag(from, start + juce::Point<float>(0.0f, 8.0f), left);
    const auto end = from.getLocalPoint(&onto, centre(onto) - juce::Point<float>(10.0f, 0.0f));
    mouse.drag(from, end, left.withFlags(atRelease.getRawFlags()));
    mouse.release(from, end, atRelease);
}
} // namespace

TEST(InsertMoves, MovingWithinTheStripCarriesTheEffectsAndLeavesNoGapExceptForTheLastOneMovedDown)
{
    MixerStrips mixer;
    const int a = compressorType, b = gateType, c = testToneType;
    struct Case
    {
        Ids before;
        int from, to;
        Ids after;
        std::array<int, 4> origin; // which slot's effect each slot holds afterwards; -1 none
    };
    // In the first case a leaves slot 0, b and c close up and a lands in slot 2. In the second the
    // target is slot 3, but b moves up and a settles directly behind it in slot 1. The third is
    // the exception: b is in the last used slot and moves down, so slot 1 stays empty. The fifth
    // drops a slot on itself and changes nothing.
    const Case cases[] = {
        {{a, b, c, 1}, 0, 2, {b, c, a, 1}, {1, 2, 0, -1}},
        {{a, b, 1, 1}, 0, 3, {b, a, 1, 1}, {1, 0, -1, -1}},
        {{a, b, 1, 1}, 1, 2, {a, 1, b, 1}, {0, -1, 1, -1}},
        {{a, b, c, 1}, 2, 0, {c, a, b, 1}, {2, 0, 1, -1}},
        {{a, b, 1, 1}, 1, 1, {a, b, 1, 1}, {0, 1, -1, -1}},
    };
    for (const auto& k : cases)
    {
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        // Only slot 0 can start bypassed, and only when it is the slot being moved, so a bypass
        // that stayed behind in its slot would show up as a wrong button.
        fill(strip, k.before, {k.from == 0, false, false, false});
        const auto before = effectsOf(strip);
        strip.moveInsertWithin(k.from, k.to);
        SCOPED_TRACE(testing::Message() << "move " << k.from << " to " << k.to);
        EXPECT_EQ(idsOf(strip), k.after);
        for (int i = 0; i < 4; ++i)
        {
            // origin turns into a pointer taken before the move, or null for -1, so the same
            // objects must turn up in the strip and in the engine's slots.
            const auto* expected = k.origin[(size_t) i] < 0 ? nullptr : before[(size_t) k.origin[(size_t) i]];
            EXPECT_EQ(strip.insertEffect(i), expected) << "slot " << i;
            EXPECT_EQ(strip.engineChannel().inserts[(size_t) i].load(), expected) << "slot " << i;
            EXPECT_EQ(strip.bypassButton(i).getToggleState(), k.from == 0 && k.origin[(size_t) i] == 0)
                << "the bypass travels with its effect, slot " << i;
        }
    }
}

TEST(InsertMoves, AMoveCarriesTheModelsChoicesAndBypassesNotWhatTheControlsWereSetToQuietly)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    fill(strip, {compressorType, gateType, testToneType, 1}, {false, true, false, false});
    // Without a notification the controls now contradict the model: the compressor's button says
    // bypassed, the gate's says not, and box 2 shows a compressor where the test tone runs. A move
    // that read the controls would carry these wrong states along.
    strip.bypassButton(0).setToggleState(true, juce::dontSendNotification);
    strip.bypassButton(1).setToggleState(false, juce::dontSendNotification);
    strip.insertBox(2).beforePopup();
    strip.insertBox(2).setSelectedId(compressorType, juce::dontSendNotification);
    ASSERT_EQ(strip.insertBox(2).getSelectedId(), compressorType);
    ASSERT_EQ(idsOf(strip), (Ids{compressorType, gateType, testToneType, 1})) << "a quiet set writes nothing";

    strip.moveInsertWithin(0, 2);
    const Ids after{gateType, testToneType, compressorType, 1};
    EXPECT_EQ(idsOf(strip), after);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        // The gate moved from slot 1 to slot 0 and takes its bypass with it; the compressor, now
        // in slot 2, must come out unbypassed despite its button.
        const bool bypassed = i == 0; // the gate's, from the model's record
        EXPECT_EQ(strip.insertBox(i).getSelectedId(), after[(size_t) i]);
        EXPECT_EQ(strip.bypassButton(i).getToggleState(), bypassed);
        EXPECT_EQ(strip.engineChannel().insertBypassed[(size_t) i].load(), bypassed);
    }
}

TEST(InsertMoves, ACopyKeepsEveryValueAndItsBypassWithOrWithoutARunningEngine)
{
    MixerStrips mixer;
    for (const bool withEngine : {false, true})
    {
        SCOPED_TRACE(withEngine ? "engine running" : "no engine");
        std::unique_ptr<EngineRig> rig;
        if (withEngine)
            rig = std::make_unique<EngineRig>();
        mixer.useEngine(rig != nullptr ? &rig->engine : nullptr);
        ChannelStrip source(mixer, ChannelType::audio, 1), target(mixer, ChannelType::audio, 2);
        fill(source, {compressorType, gateType, 1, 1}, {false, true, false, false});
        fill(target, {delayType, 1, 1, 1});
        // The extra key is kept beside the parameters, so the loop over getParam would not notice
        // its loss; it is checked by itself below.
        EffectEdit::writeExtraKey(*source.insertEffect(1), 2, 7);

        ASSERT_TRUE(target.copyInsertFrom(&source, 1, 0, false));
        EXPECT_EQ(idsOf(target), (Ids{gateType, delayType, 1, 1}));
        auto* copy = target.insertEffect(0);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source.insertEffect(1)) << "a copy is an effect of its own";
        for (int p = 0; p < copy->numParams(); ++p)
            EXPECT_EQ(copy->getParam(p), source.insertEffect(1)->getParam(p)) << "parameter " << p;
        EXPECT_EQ(copy->extraKeySources[2].load(), 7);
        EXPECT_TRUE(target.bypassButton(0).getToggleState());
        EXPECT_EQ(target.engineChannel().inserts[0].load(), copy);

        // Moving by drag between strips is copy, then removal: the values survive the removal.
        const float kept = copy->getParam(0);
        source.removeInsertAndShift(1);
        EXPECT_EQ(idsOf(source), (Ids{compressorType, 1, 1, 1}));
        EXPECT_EQ(target.insertEffect(0)->getParam(0), kept);
        // The removal left the source with slot 0 alone in use, so slot 2 has nothing to give: the
        // call returns false and the target keeps its slots.
        EXPECT_FALSE(target.copyInsertFrom(&source, 2, 0, true)) << "an empty slot is not copied";
        EXPECT_EQ(idsOf(target), (Ids{gateType, delayType, 1, 1}));
    }
}

TEST(InsertMoves, CopyingIntoAFullStripDropsItsLastSlotAndADelayThereRingsOut)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.applySettings(StripMixer::onPairOne());
    fill(strip, {compressorType, compressorType, compressorType, delayType});
    mix.tick({&strip});
    const int length = 9600;
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, length, 0.5f);
    mix.rig.render({tone, tone}, length);

    // A strip may be its own source. The copy enters at slot 0, each compressor moves down one and
    // the delay is pushed out of slot 3.
    strip.copyInsertFrom(&strip, 0, 0, false);
    EXPECT_EQ(idsOf(strip), (Ids{compressorType, compressorType, compressorType, compressorType}));
    mix.tick({&strip});
    // The input falls silent; what the delay held still echoes from its tail 375 ms after the tone (a
    // delay deleted at once would leave the output silent).
    const std::vector<float> silence((size_t) length * 3, 0.0f);
    const auto out = mix.rig.render({silence, silence}, length * 3);
    // Measured over 9600 samples from sample 9600 of the silence. At 48 kHz, for example, the tone
    // lasts 200 ms, so its first echo at 375 ms runs from sample 8400 to 18000 of the silence and
    // fills most of that window.
    EXPECT_GT(Signals::amplitudeAt(out[0], 750.0, mix.rig.sampleRate, 9600, 9600), 1e-3);
}

TEST(InsertMoves, TheDropTargetIsNeverMoreThanOneRowBelowTheTargetsLastUsedSlot)
{
    MixerStrips mixer;
    StripWindow window(mixer, {ChannelType::audio, ChannelType::audio});
    fill(window[0], {compressorType, gateType, testToneType, 1});
    // With one used slot in the target, slot 1 is the first empty one, so rows 1 to 3 give slot 1
    // and row 0 gives slot 0.
    fill(window[1], {gateType, 1, 1, 1});
    window.relayout();
    auto& view = window[1].insertsViewport();
    const auto top = view.getScreenBounds().getTopLeft();
    for (int row = 0; row < 4; ++row)
    {
        // The question goes to the strip the drag would start from, with a point on the screen.
        // Rows are 22 px apart and the 11 px aim at a row's middle; rows outside the visible part
        // of the viewport are not judged.
        const auto found = window[0].findInsertDropTarget(top + juce::Point<int>(20, 22 * row + 11));
        if (view.getScreenBounds().contains(top + juce::Point<int>(20, 22 * row + 11)))
        {
            EXPECT_EQ(found.strip, &window[1]) << row;
            EXPECT_EQ(found.slot, juce::jmin(row, 1)) << row;
        }
    }
    const auto outside =
        window[0].findInsertDropTarget(window[1].getScreenBounds().getBottomRight() + juce::Point<int>(5, 5));
    EXPECT_EQ(outside.strip, nullptr);
    EXPECT_EQ(outside.slot, -1);
}

TEST(InsertMoves, DraggingASlotByMouseMovesItToAnotherStripAndControlCopiesItWithinTheStrip)
{
    MixerStrips mixer;
    StripWindow window(mixer, {ChannelType::audio, ChannelType::audio});
    auto& a = window[0];
    auto& b = window[1];
    fill(a, {compressorType, gateType, 1, 1}, {true, false, false, false});
    fill(b, {testToneType, 1, 1, 1});
    window.relayout();
    PeerMouse mouse(window);
    const float value = a.insertEffect(0)->getParam(0);

    dragSlot(mouse, a.insertBox(0), b.insertBox(0));
    EXPECT_EQ(idsOf(b), (Ids{compressorType, testToneType, 1, 1})) << "dropped onto row 0 of the other strip";
    EXPECT_EQ(idsOf(a), (Ids{gateType, 1, 1, 1})) << "moved: the source closes up";
    ASSERT_NE(b.insertEffect(0), nullptr);
    EXPECT_EQ(b.insertEffect(0)->getParam(0), value);
    EXPECT_TRUE(b.bypassButton(0).getToggleState());
    EXPECT_FALSE(mixer.insertDrag().active);

    window.relayout();
    // Box 0 is copied onto row 1 of its own strip: the original stays, the duplicate enters at
    // slot 1 and the test tone moves to slot 2.
    dragSlot(mouse, b.insertBox(0), b.insertBox(1), ctrl);
    EXPECT_EQ(idsOf(b), (Ids{compressorType, compressorType, testToneType, 1}))
        << "Control on the release inserts a duplicate";
    ASSERT_NE(b.insertEffect(1), nullptr);
    EXPECT_NE(b.insertEffect(1), b.insertEffect(0));
    EXPECT_EQ(b.insertEffect(1)->getParam(0), value);
    EXPECT_TRUE(b.bypassButton(1).getToggleState());

    // A drop outside every strip's inserts changes nothing.
    window.relayout();
    auto& box = b.insertBox(2);
    const auto start = centre(box) - juce::Point<float>(10.0f, 0.0f);
    mouse.press(box, start, left);
    mouse.drag(box, start + juce::Point<float>(0.0f, 8.0f), left);
    const auto far = box.getLocalPoint(&b, juce::Point<float>(50.0f, 740.0f));
    mouse.drag(box, far, left);
    mouse.release(box, far);
    EXPECT_EQ(idsOf(b), (Ids{compressorType, compressorType, testToneType, 1}));
}

TEST(InsertMoves, SelectedSlotsTravelTogetherKeepingTheirDistanceAndWhatDoesNotFitStaysInTheSource)
{
    MixerStrips mixer;
    ScreenReaderRunning reader;
    StripWindow window(mixer, {ChannelType::audio, ChannelType::audio});
    reader.listensTo(window);
    auto& a = window[0];
    auto& b = window[1];
    fill(a, {compressorType, gateType, testToneType, 1});
    fill(b, {delayType, delayType, 1, 1});
    window.relayout();
    PeerMouse mouse(window);
    const auto toneEffect = a.insertEffect(2)->getParam(0);
    // Shift-clicks select slots 0 and 2 and leave out slot 1 between them, so the test can tell a
    // kept distance from a closed-up one.
    for (int slot : {0, 2})
        mouse.click(a.insertBox(slot), centre(a.insertBox(slot)) - juce::Point<float>(10.0f, 0.0f),
                    shiftLeft);
    EXPECT_TRUE(a.insertSlotSelected[0]);
    EXPECT_TRUE(a.insertSlotSelected[2]);
    EXPECT_TRUE((bool) a.insertBox(2).getProperties()["slotSel"]);

    // Onto row 1: slot 0 goes to 1 and slot 2 to 3, pushing the target's second delay down to 2.
    dragSlot(mouse, a.insertBox(2), b.insertBox(1));
    // The lowest selected slot lands on the drop row, though box 2 was the one dragged. The
    // target's four slots are now full and none of its effects was lost.
    EXPECT_EQ(idsOf(b), (Ids{delayType, compressorType, delayType, testToneType}));
    EXPECT_EQ(idsOf(a), (Ids{gateType, 1, 1, 1}));
    ASSERT_NE(b.insertEffect(3), nullptr);
    EXPECT_EQ(b.insertEffect(3)->getParam(0), toneEffect);
    EXPECT_FALSE(a.insertSlotSelected[0]) << "the drop clears the selection";
    EXPECT_TRUE(reader.heard("2 inserts moved"));

    // Onto the last row of a full strip: the first fits, the second would fall off and stays.
    fill(a, {compressorType, gateType, testToneType, 1});
    window.relayout();
    for (int slot : {0, 2})
        mouse.click(a.insertBox(slot), centre(a.insertBox(slot)) - juce::Point<float>(10.0f, 0.0f),
                    shiftLeft);
    dragSlot(mouse, a.insertBox(0), b.insertBox(3));
    // Slot 0 lands in slot 3 and drives the test tone out of it; slot 2 would need slot 3 + 2 = 5,
    // past the last one.
    EXPECT_EQ(idsOf(b), (Ids{delayType, compressorType, delayType, compressorType}));
    EXPECT_EQ(idsOf(a), (Ids{gateType, testToneType, 1, 1})) << "the slot that found no room was kept";
}

// Guards against a copy of a bypassed effect sounding, unbypassed, from its first block until the next
// update hands the engine the slot's bypass.
TEST(InsertMoves, ACopiedBypassedEffectIsBypassedInTheEngineFromItsFirstBlock)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip source(mixer, ChannelType::audio, 1), target(mixer, ChannelType::audio, 2);
    source.applySettings(StripMixer::onPairOne());
    target.applySettings(StripMixer::onPairOne());
    fill(source, {testToneType, 1, 1, 1}, {true, false, false, false});
    // Gives the engine the source's bypass. No tick follows the copy, so what the target's engine
    // channel holds below was written by the copy itself.
    mix.tick({&source, &target});
    ASSERT_TRUE(source.engineChannel().insertBypassed[0].load());

    ASSERT_TRUE(target.copyInsertFrom(&source, 0, 0, false));
    // Without this check a missing effect would be just as silent as a bypassed one.
    ASSERT_NE(target.engineChannel().inserts[0].load(), nullptr);
    EXPECT_TRUE(target.engineChannel().insertBypassed[0].load()) << "before any update";
    const int n = 4800;
    const std::vector<float> silence((size_t) n, 0.0f);
    const auto out = mix.rig.render({silence, silence}, n);
    EXPECT_LT(Signals::amplitudeAt(out[0], 1000.0, mix.rig.sampleRate, 0, n), 1e-4)
        << "neither strip's test tone is heard";
}

TEST(InsertMoves, AnEmptySlotsBypassIsTheModelsOnTheStripThatCameWhileAnotherFadesOut)
{
    // Guards against the strip on its way out counting as the one the model shows the channel through,
    // so that its successor's switch of an empty slot reached no record.
    MixerStrips mixer;
    ChannelStrip going(mixer, ChannelType::audio, 1);
    ChannelStrip fresh(mixer, ChannelType::audio, 1);
    // The old strip starts its fade once its successor stands among the views, behind it.
    mixer.leavingStrips().push_back(&going);
    // The lookup still returns the old strip, which is the situation that matters: two strips
    // stand for one channel and the first one found is the one leaving.
    ASSERT_EQ(mixer.model().findView((int) ChannelType::audio, 1), &going);
    const auto bypassed = [&mixer](int slot)
    { return mixer.model().channelSettings((int) ChannelType::audio, 1)->insertBypassed[(size_t) slot]; };

    fresh.setInsertBypass(2, true);
    EXPECT_TRUE(bypassed(2)) << "the successor's switch is the record's";
    EXPECT_TRUE(fresh.bypassButton(2).getToggleState());
    going.setInsertBypass(1, true);
    EXPECT_FALSE(bypassed(1)) << "the leaving strip's switch is its own";
    EXPECT_FALSE(fresh.bypassButton(1).getToggleState());
}
