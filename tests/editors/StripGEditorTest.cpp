/*
 * Checks the channel strip's editor against a ChannelStripEffect that really processes audio.
 * Knobs, pills and lamps are moved and the parameter is read back; for the EQ curve and the output
 * trim, tones are also measured through the effect and compared with what was drawn or set.
 * runBlock stands between a parameter change and a reading of the EQ stages. The learn tests put
 * the editor in an OwnerBox inside a LearnHook, which records each request for a target name.
 * Clicks made with triggerClick arrive by message, so the tests pump messages until the parameter
 * has changed.
 */
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/editors/StripGEditor.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EditorFactory.h"
#include "setup/CommandRegistry.h"
#include "support/EditSession.h"
#include "support/LearnWindow.h"
#include "setup/FaderMidi.h"
#include "support/Artefacts.h"
#include "support/BoundsTable.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/StereoRun.h"
#include "support/TableEffect.h"
#include "support/ThemeGuard.h"
#include "support/WindowManagedTest.h"

#include <cmath>
#include <thread>

namespace
{
using P = ChannelStripEffect::Param;
constexpr double rate = 48000.0;

/** A prepared strip with every dynamics section out and the filters at their ends, so only the EQ
    shapes a tone. */
std::unique_ptr<ChannelStripEffect> eqOnlyStrip()
{
    auto fx = std::make_unique<ChannelStripEffect>();
    // 20 Hz and 20 kHz are the filters' off positions, the same values for which the knobs show
    // OFF. The flat-EQ test relies on this, as it expects no active stage at all.
    for (auto [p, v] : {std::pair{P::expanderIn, 0.0f},
                        {P::compressorIn, 0.0f},
                        {P::limiterIn, 0.0f},
                        {P::denoiseIn, 0.0f},
                        {P::deEsserIn, 0.0f},
                        {P::hpf, 20.0f},
                        {P::lpf, 20000.0f}})
        fx->setParam(p, v);
    fx->prepare(rate, 256);
    return fx;
}

/** A block through the effect, so the strip hands its settings to its sections. */
void runBlock(InsertEffect& fx)
{
    // 256 samples, the block size that eqOnlyStrip() prepares the strip for.
    std::vector<float> l(256, 0.0f), r(256, 0.0f);
    fx.run(l.data(), r.data(), nullptr, nullptr, 256);
}

// Parent for an editor that tells which effect the editor belongs to. It only points at the
// effect, so the test must keep that effect alive.
struct OwnerBox : juce::Component, FaderMidi::FxOwner
{
    InsertEffect* owned = nullptr;
    InsertEffect* ownedEffect() override { return owned; }
};

/** A mixer window of its own whose registry records what it was asked for effect targets and answers with
    a target id; the owner goes inside it. */
struct LearnHook
{
    explicit LearnHook(juce::Component& owner, juce::String answer = {})
    {
        // addChildComponent leaves the owner invisible, so a test that needs it on screen has to
        // call setVisible itself. The callback below captures this, so a hook must stay where it
        // was built.
        window.addChildComponent(owner);
        window.registry.setTargetNames({},
                                       [this, answer](InsertEffect* fx, const juce::String& name)
                                       {
                                           asked.push_back({fx, name});
                                           return answer;
                                       });
    }

    LearnWindow window;
    std::vector<std::pair<InsertEffect*, juce::String>> asked;
};

/** The topmost y of the curve's stroke colour in a column, or -1. */
int strokeTop(const juce::Image& image, int x)
{
    // Scans downwards, so the result is the stroke's upper edge and not its centre. The colour
    // test asks for clear green: (80, 200, 90) passes, while a grey such as (200, 200, 200) fails
    // because green does not exceed red or blue.
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto c = image.getPixelAt(x, y);
        if (c.getGreen() > 120 && c.getGreen() > c.getRed() + 30 && c.getGreen() > c.getBlue() + 40)
            return y;
    }
    return -1;
}

} // namespace

TEST(StripGEditor, TheFactoryGivesItForAChannelStripAndNoEditorForAnotherClass)
{
    ChannelStripEffect strip;
    std::unique_ptr<juce::Component> made(createEffectEditor(strip));
    ASSERT_NE(dynamic_cast<StripGEditor*>(made.get()), nullptr);
    // Bears the strip's name but is another class, so a factory that chose by name would wrongly
    // hand out the strip's editor here.
    TableEffect impostor(42, "Channel Strip", {{.name = "Trim"}});
    std::unique_ptr<juce::Component> none(createEffectEditor(impostor));
    EXPECT_EQ(none, nullptr);
}

TEST(StripGEditor, SevenSectionsAndFiveMetersLieWhereTheLayoutPutsThem)
{
    ChannelStripEffect strip;
    StripGEditor e(strip);
    using S = StripGEditor;
    const auto bounds = [&](int i) { return e.sections[(size_t) i].bounds; };
    EXPECT_EQ(e.getWidth(), 720);
    EXPECT_EQ(e.getHeight(), 946);
    // The columns span x 4 to 404 and 412 to 708, and rows are 6 px apart: 58 + 113 + 6 = 171 + 6
    // = 177. The three sections on the right add up to the EQ's height beside them: 157 + 6 + 157
    // + 6 + 158 = 484.
    EXPECT_EQ(bounds(S::inputSection), juce::Rectangle<int>(4, 58, 704, 113));
    EXPECT_EQ(bounds(S::eqSection), juce::Rectangle<int>(4, 177, 400, 484));
    EXPECT_EQ(bounds(S::denoiseSection), juce::Rectangle<int>(412, 177, 296, 157));
    EXPECT_EQ(bounds(S::expanderSection), juce::Rectangle<int>(412, 340, 296, 157));
    EXPECT_EQ(bounds(S::deEsserSection), juce::Rectangle<int>(412, 503, 296, 158));
    EXPECT_EQ(bounds(S::compressorSection), juce::Rectangle<int>(4, 667, 400, 147));
    EXPECT_EQ(bounds(S::limiterSection), juce::Rectangle<int>(412, 667, 296, 147));
    EXPECT_EQ(e.meterPanel, juce::Rectangle<int>(4, 820, 704, 112));
    // Bounds are those within the whole editor. Trim shows the sum: its section starts at (4, 58)
    // and the knob at (40, 18) inside it, so the cap is at 4 + 40 + 15 = 59 and 58 + 18 + 24 =
    // 100.
    expectBounds({{"curve", e.curve, {12, 569, 384, 84}},
                  {"out meter", *e.meters[4], {12, 902, 688, 17}},
                  // A knob at (x, y) of its section: its 36 px cap at (x + 15, y + 24).
                  {"trim", e.knobFor(P::trim)->knob, {59, 100, 36, 36}},
                  {"trim scale", e.knobFor(P::trim)->scale, {36, 90, 82, 56}},
                  // Right-column children below the title move down by 5, the IN lamps stay.
                  {"dns amount", e.knobFor(P::dnsAmount)->knob, {433, 260, 36, 36}},
                  {"denoise in", *e.lampFor(P::denoiseIn), {642, 180, 56, 20}},
                  // The limiter's controls sit 14 lower in the taller bottom row.
                  {"ceiling", e.knobFor(P::limCeiling)->knob, {451, 731, 36, 36}},
                  {"lf shelf", *e.pillsFor(P::lfShape)[1], {308, 519, 60, 24}},
                  {"ratio 10:1", *e.pillsFor(P::compRatio)[2], {88, 693, 33, 24}}});
}

TEST(StripGEditor, EachOfTheFiftyControlsMovesItsParameterOfTheRunningEffect)
{
    auto fx = eqOnlyStrip();
    StripGEditor e(*fx);
    EditorWrites writes{*fx};

    int controls = 0;
    for (int p = 0; p < P::paramCount; ++p)
    {
        const auto& info = fx->paramInfo(p);
        // Adds up three yes/no answers, so a parameter with no control gives 0 and one with two
        // kinds of control gives 2; both stop the test.
        const int kinds = (e.knobFor(p) != nullptr) + (!e.pillsFor(p).empty()) + (e.lampFor(p) != nullptr);
        ASSERT_EQ(kinds, 1) << info.name;
        ++controls;
        // Taken anew for each parameter, so anything an earlier pass left changed, such as a
        // denoiser switched on by a learn, belongs to the new baseline and is not blamed on this
        // control.
        const std::vector<float> before = [&]
        {
            std::vector<float> v;
            for (int i = 0; i < P::paramCount; ++i)
                v.push_back(fx->getParam(i));
            return v;
        }();
        // Forgets the writes of earlier passes, so the check further down can only be met by this
        // control.
        writes.clear();

        float expected = 0.0f;
        if (auto* cell = e.knobFor(p))
        {
            // A value away from the default, then one past the top that must land on the maximum.
            const double target = info.min + 0.25 * (info.max - info.min);
            // Compared with the knob's own value after the call and not with target, because a
            // slider may round what it is given to its interval.
            cell->knob.setValue(target, juce::sendNotificationSync);
            EXPECT_NEAR(fx->getParam(p), cell->knob.getValue(), 1e-3) << info.name;
            cell->knob.setValue(info.max, juce::sendNotificationSync);
            expected = info.max;
        }
        else if (auto pills = e.pillsFor(p); !pills.empty())
        {
            // Picks the last pill unless it is already chosen, then the first. With three pills, a
            // value of 2 leads to pill 0 and a value of 0 or 1 to pill 2, so the click brings a
            // real change to wait for.
            const int last = (int) pills.size() - 1;
            const int choice = juce::roundToInt(before[(size_t) p]) == last ? 0 : last;
            pills[(size_t) choice]->triggerClick();
            ASSERT_TRUE(pumpMessagesUntil([&] { return juce::roundToInt(fx->getParam(p)) == choice; }))
                << info.name;
            EXPECT_TRUE(pills[(size_t) choice]->getToggleState()) << info.name;
            expected = (float) choice;
        }
        else
        {
            auto* lamp = e.lampFor(p);
            const bool wasOn = before[(size_t) p] > 0.5f;
            lamp->triggerClick();
            ASSERT_TRUE(pumpMessagesUntil([&] { return (fx->getParam(p) > 0.5f) != wasOn; })) << info.name;
            expected = wasOn ? 0.0f : 1.0f;
        }
        // The value is checked again after a processed block, so a setting that the running effect
        // itself overrides would be noticed.
        runBlock(*fx);
        EXPECT_NEAR(fx->getParam(p), expected, 1e-3) << info.name;
        EXPECT_TRUE(writes.wrote(*fx, p)) << info.name;
        // Every other parameter must be exactly unchanged, which catches a control wired to a
        // second parameter. The two denoise parameters are left out for all passes, not just for
        // the learn.
        for (int i = 0; i < P::paramCount; ++i)
            if (i != p && i != P::denoiseIn && i != P::dnsLearn) // a learn switches the denoiser on itself
                EXPECT_EQ(fx->getParam(i), before[(size_t) i])
                    << info.name << " moved " << fx->paramInfo(i).name;
        // Puts the parameter back, so later controls are tested near the starting settings and not
        // on top of fifty extremes.
        fx->setParam(p, before[(size_t) p]);
    }
    EXPECT_EQ(controls, 50);
}

TEST(StripGEditor, TheOutTrimKnobChangesWhatTheRunningEffectPlays)
{
    auto fx = eqOnlyStrip();
    StripGEditor e(*fx);
    // The first reading serves as the reference, so any fixed gain elsewhere in the strip cancels
    // and only the knob's -12 dB remains.
    const double unity = toneGainDb(*fx, 1000.0, rate, 0.25f);
    e.knobFor(P::outTrim)->knob.setValue(-12.0, juce::sendNotificationSync);
    EXPECT_NEAR(toneGainDb(*fx, 1000.0, rate, 0.25f) - unity, -12.0, 0.1);
}

TEST(StripGEditorCurve, TheDrawnCurveFollowsTheMeasuredResponseOfTheRunningEffect)
{
    auto fx = eqOnlyStrip();
    StripGEditor e(*fx);
    const auto knob = [&](int p) -> EffectKnob& { return e.knobFor(p)->knob; };
    const std::pair<int, double> settings[] = {{P::lfGain, 6.0},     {P::lfFreq, 100.0}, {P::lmfGain, -8.0},
                                               {P::lmfFreq, 500.0},  {P::lmfQ, 1.4},     {P::hmfGain, 10.0},
                                               {P::hmfFreq, 3000.0}, {P::hmfQ, 2.0},     {P::hfGain, -6.0},
                                               {P::hfFreq, 10000.0}};
    for (auto [p, v] : settings)
        knob(p).setValue(v, juce::sendNotificationSync);
    e.pillsFor(P::lfShape)[1]->triggerClick(); // low shelf
    ASSERT_TRUE(pumpMessagesUntil([&] { return fx->getParam(P::lfShape) == 1.0f; }));
    // The pill's change has been waited for above, so this block carries the shelf shape as well
    // as the ten knob values to the sections before anything is measured.
    runBlock(*fx);

    EqStage stages[Curve::numStages];
    e.curve.computeStages(Curve::drawRate, stages);
    e.curve.setBounds(0, 0, 384, 84);
    const auto image = e.curve.createComponentSnapshot(e.curve.getLocalBounds(), true, 1.0f);
    for (double f : {40.0, 100.0, 250.0, 500.0, 1000.0, 3000.0, 6000.0, 10000.0, 16000.0})
    {
        const double measured = toneGainDb(*fx, f, rate, 0.1f);
        EXPECT_NEAR(Curve::responseDb(stages, f, Curve::drawRate), measured, 0.05) << f << " Hz";
        // The stroke's centre lies at the measured gain on the fixed -18..+18 dB scale (1.8 px wide).
        const int x = juce::roundToInt(e.curve.xForFrequency(f) / 2.0f) * 2;
        // Zero dB lies at y = 42 and 18 dB takes 38 px, so +18 dB is at 4, -18 dB at 80 and +6 dB
        // at 29.3. strokeTop finds the upper edge, a little above this centre and more so where
        // the curve is steep, hence the 2.5 px tolerance.
        const double y = 42.0 - measured / 18.0 * 38.0;
        EXPECT_NEAR(strokeTop(image, x), y, 2.5) << f << " Hz";
    }
}

TEST(StripGEditorCurve, AFlatEqIsTheZeroLineAndA12DbBellAt1kHzPeaksTwoThirdsUp)
{
    auto fx = eqOnlyStrip();
    // A curve built straight on the effect, with no editor around it; it has to find the settings
    // through the effect alone.
    Curve curve(*fx);
    curve.setBounds(0, 0, 384, 84);
    runBlock(*fx);
    EqStage stages[Curve::numStages];
    curve.computeStages(Curve::drawRate, stages);
    for (const auto& s : stages)
        EXPECT_FALSE(s.active);
    auto flat = curve.createComponentSnapshot(curve.getLocalBounds(), true, 1.0f);
    // The zero line's centre is at 42 and the stroke is 1.8 px wide, so its upper edge shows up at
    // about 41.
    for (int x : {10, 100, 200, 370})
        EXPECT_NEAR(strokeTop(flat, x), 41, 1) << x;

    fx->setParam(P::lmfFreq, 1000.0f);
    fx->setParam(P::lmfQ, 1.0f);
    fx->setParam(P::lmfGain, 12.0f);
    runBlock(*fx);
    const auto peak = curve.createComponentSnapshot(curve.getLocalBounds(), true, 1.0f);
    const int x = juce::roundToInt(curve.xForFrequency(1000.0) / 2.0f) * 2;
    // 12 of 18 dB is two thirds of the 38 px half height, about 25.3 px, which puts the peak near
    // y = 16.7.
    EXPECT_NEAR(strokeTop(peak, x), 42.0 - 38.0 * 2.0 / 3.0, 1.5);
    // A band at 0.004 dB is no stage; at 0.006 dB it is one.
    fx->setParam(P::lmfGain, 0.004f);
    runBlock(*fx);
    curve.computeStages(Curve::drawRate, stages);
    // Index 5 is the stage of the LMF bell, the only band this test moves. A change in the order
    // of the stages has to be followed here.
    EXPECT_FALSE(stages[5].active);
    fx->setParam(P::lmfGain, 0.006f);
    runBlock(*fx);
    curve.computeStages(Curve::drawRate, stages);
    EXPECT_TRUE(stages[5].active);
}

TEST(BiquadMagnitude, AHighPassAtZeroHertzReadsAFiniteDeepCutInsteadOfMinusInfinity)
{
    const auto hp = BiquadDesign::pass(true, 100.0, 48000.0, 0.7071);
    const double atZero = biquadMagnitudeDb(0.0, 48000.0, hp.b0, hp.b1, hp.b2, hp.a1, hp.a2);
    // The numerator vanishes there; it is held at 1e-9 against the high-pass's finite denominator.
    EXPECT_TRUE(std::isfinite(atZero));
    // The held numerator is -180 dB and the denominator at 0 Hz is about 1.7e-4, or -75 dB, so the
    // reading comes out near -105 dB, inside both limits.
    EXPECT_LT(atZero, -100.0);
    EXPECT_GT(atZero, -200.0);
    // With a Q of 0.7071 the gain at the cutoff frequency is 0.7071 as well, which is -3.01 dB.
    EXPECT_NEAR(biquadMagnitudeDb(100.0, 48000.0, hp.b0, hp.b1, hp.b2, hp.a1, hp.a2), -3.01, 0.02);
}

TEST(StripGEditor, EqPositionReordersTheChipsAndSectionNumbersAtOnce)
{
    ChannelStripEffect strip;
    StripGEditor e(strip);
    strip.setParam(P::eqPosition, 0.0f);
    EXPECT_EQ(e.chipTexts().joinIntoString(","),
              "IN,INPUT / FILTERS,1 DENOISE,2 EXPANDER,3 EQ,4 DE-ESSER,5 COMP,6 LIMITER,OUT");
    // The argument is a section's fixed index and the result its number in the chain. Index 2 is
    // the EQ, 3 the de-esser and 4 the compressor, matching the chips "3 EQ", "4 DE-ESSER" and "5
    // COMP".
    EXPECT_EQ(e.chainPosition(2), 3);
    EXPECT_EQ(e.chainPosition(3), 4);
    EXPECT_EQ(e.chainPosition(4), 5);
    e.pillsFor(P::eqPosition)[1]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip.getParam(P::eqPosition) == 1.0f; }));
    EXPECT_EQ(e.chipTexts().joinIntoString(","),
              "IN,INPUT / FILTERS,1 DENOISE,2 EXPANDER,3 DE-ESSER,4 COMP,5 EQ,6 LIMITER,OUT");
    // With the EQ moved behind the compressor, the de-esser and the compressor each move up one
    // place and the EQ takes 5. The limiter keeps 6 in both orders.
    EXPECT_EQ(e.chainPosition(3), 3);
    EXPECT_EQ(e.chainPosition(4), 4);
    EXPECT_EQ(e.chainPosition(2), 5);
}

TEST(StripGEditor, KnobTextsNameLabelsAutoReleaseAndTooltips)
{
    // Declared first, as the strip is placed in it; the session is what lets writes from outside
    // the editor reach the labels.
    EditSession session;
    ChannelStripEffect strip;
    StripGEditor e(session.place(strip));
    struct Case
    {
        int param;
        float value;
        const char* text;
    };
    for (const auto& c :
         {Case{P::hpf, 20.0f, "OFF"}, Case{P::lpf, 20000.0f, "OFF"}, Case{P::hpf, 21.0f, "21 Hz"}})
    {
        // The label is read straight after the write, with no timer tick and no messages pumped.
        // At 20 Hz the high-pass reads OFF, and one hertz higher it shows its frequency.
        EffectEdit::write(strip, c.param, c.value, EffectEdit::Source::preset);
        EXPECT_EQ(e.knobFor(c.param)->valueLabel.getText(), c.text);
    }
    EXPECT_EQ(e.knobFor(P::outTrim)->nameLabel.getText(), "TRIM");
    EXPECT_EQ(e.knobFor(P::trim)->nameLabel.getText(), "TRIM");
    EXPECT_EQ(e.knobFor(P::compThresh)->nameLabel.getText(), "THRESH");
    EXPECT_EQ(e.knobFor(P::lmfQ)->nameLabel.getText(), "Q");
    EXPECT_EQ(e.knobFor(P::hpf)->nameLabel.getText(), "HPF");

    auto& release = *e.knobFor(P::compRelease);
    e.lampFor(P::compAutoRel)->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip.getParam(P::compAutoRel) == 1.0f; }));
    // With auto release on, the manual release has no say: its knob is locked, all four parts of
    // its cell are dimmed and the text gives way to AUTO.
    EXPECT_FALSE(release.knob.isEnabled());
    EXPECT_EQ(release.valueLabel.getText(), "AUTO");
    for (juce::Component* c : {(juce::Component*) &release.knob, (juce::Component*) &release.scale,
                               (juce::Component*) &release.nameLabel, (juce::Component*) &release.valueLabel})
        EXPECT_FLOAT_EQ(c->getAlpha(), 0.4f);
    EffectEdit::write(strip, P::compAutoRel, 0.0f, EffectEdit::Source::learn);
    EXPECT_TRUE(release.knob.isEnabled());
    // The knob's own value was kept while AUTO was shown, so it reappears when auto release goes
    // off.
    EXPECT_EQ(release.valueLabel.getText(), "400 ms");
    EXPECT_FLOAT_EQ(release.scale.getAlpha(), 1.0f);

    // A lamp that switches a section explains what on and off mean, while a plain switch such as
    // Invert gets the short form.
    EXPECT_EQ(e.lampFor(P::compressorIn)->getTooltip(),
              "Compressor In: on = this part works, off = it is bypassed");
    EXPECT_EQ(e.lampFor(P::invert)->getTooltip(), "Invert: on or off");
    EXPECT_EQ(e.pillsFor(P::compRatio)[1]->getTooltip(), "Comp Ratio: 4:1");
    EXPECT_EQ(e.pillsFor(P::compRatio)[1]->getTitle(), "Comp Ratio 4:1");
}

TEST(StripGEditor, TheLearnLampGoingOffByItselfIsAnnouncedOnce)
{
    ScreenReaderRunning reader;
    EditSession session;
    ChannelStripEffect strip;
    StripGEditor e(session.place(strip));
    reader.listensTo(e);
    EffectEdit::write(strip, P::dnsLearn, 1.0f); // the user starts the learn
    // It ends on the audio thread; the editor hears of it on the message thread.
    std::thread audio([&] { strip.setParam(P::dnsLearn, 0.0f); });
    // Joining here makes sure the other thread's write is finished before the editor is given its
    // chance to notice it.
    audio.join();
    // Moves are delivered both before and after the tick, so an announcement repeated by either
    // route would already be in the list when it is counted.
    session.hub.deliverMoves();
    e.timerCallback();
    session.hub.deliverMoves();
    EXPECT_TRUE(reader.heard("Voice Denoise: the noise is learned."));
    int times = 0;
    for (const auto& t : reader.spokenTexts(1))
        times += t == "Voice Denoise: the noise is learned." ? 1 : 0;
    EXPECT_EQ(times, 1);
}

// Regression: the Channel Strip editor had no learn clicks on its pills and lamps.
TEST(StripGEditor, RightClicksOnEveryPillAndLampAskForTheirParametersLearnMenu)
{
    ChannelStripEffect strip;
    OwnerBox owner;
    owner.owned = &strip;
    // JUCE parents do not own their children, so the editor is deleted by hand at the end, while
    // its owner still exists.
    auto* editor = new StripGEditor(strip);
    owner.addAndMakeVisible(editor);
    LearnHook hook(owner);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

    std::vector<std::pair<juce::Component*, int>> targets;
    for (const auto& r : editor->pillRecords)
        targets.push_back({r.pill, r.paramIndex});
    for (const auto& r : editor->lampRecords)
        targets.push_back({r.lamp, r.paramIndex});
    // Also keeps the loop below from passing on an empty list.
    ASSERT_EQ(targets.size(), 29u); // 17 pills and 12 lamps
    for (auto [control, p] : targets)
    {
        hook.asked.clear();
        // One listener serves all pills and lamps, so the event has to carry the control that was
        // clicked; the parameter is looked up from that.
        editor->clicker.mouseDown(mouseEventOn(*control, {4.0f, 4.0f}));
        EXPECT_TRUE(hook.asked.empty()) << "a left click asked";
        editor->clicker.mouseDown(mouseEventOn(*control, {4.0f, 4.0f}, right));
        ASSERT_EQ(hook.asked.size(), 1u) << strip.paramInfo(p).name;
        EXPECT_EQ(hook.asked[0].first, &strip);
        EXPECT_EQ(hook.asked[0].second, juce::String(strip.paramInfo(p).name));
    }
    // A knob asks through its own right click.
    hook.asked.clear();
    auto& knob = editor->knobFor(P::hmfFreq)->knob;
    knob.mouseDown(mouseEventOn(knob, {18.0f, 18.0f}, right));
    ASSERT_EQ(hook.asked.size(), 1u);
    EXPECT_EQ(hook.asked[0].second, "HMF Freq");
    delete editor;
}

/** Tests whose learn menu opens as a real pop-up window. */
class StripGEditorWindow : public WindowManagedTest
{
};

TEST_F(StripGEditorWindow, ClosingTheEditorWithItsLearnMenuOpenLeavesNothingBehind)
{
    ChannelStripEffect strip;
    OwnerBox owner;
    owner.owned = &strip;
    owner.setBounds(0, 0, 720, 946);
    // A target name is given this time, so the right click goes on to open a menu.
    LearnHook hook(owner, "ch/1/fx1/Invert");
    hook.window.setBounds(owner.getBounds());
    hook.window.addToDesktop(0);
    hook.window.setVisible(true);
    owner.setVisible(true);
    auto editor = std::make_unique<StripGEditor>(strip);
    owner.addAndMakeVisible(*editor);
    auto* lamp = editor->lampFor(P::invert);
    editor->clicker.mouseDown(
        mouseEventOn(*lamp, {4.0f, 4.0f}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ(hook.asked.size(), 1u);
    // The menu opens asynchronously. The test must see it as modal before going on, or the editor
    // would be destroyed with no menu open.
    ASSERT_TRUE(pumpMessagesUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 10000));
    // Destroys the editor while its menu is still up, which is the moment under test. The pumping
    // that follows lets callbacks already queued run without their editor.
    editor.reset();
    pumpMessages(50);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(pumpMessagesUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 10000));
    hook.window.removeFromDesktop();
}

TEST(StripGEditor, ScreenshotsInTwoThemes)
{
    ThemedLookAndFeel look;
    auto fx = eqOnlyStrip();
    for (auto [p, v] : {std::pair{P::lfGain, 4.0f},
                        {P::hmfGain, 6.0f},
                        {P::hfGain, -5.0f},
                        {P::hfShape, 1.0f},
                        {P::compAutoRel, 1.0f},
                        {P::eqPosition, 1.0f},
                        {P::compressorIn, 1.0f},
                        {P::compThresh, -30.0f}})
        fx->setParam(p, v);
    // A loud tone, so the compressor's meter and the output meter show something.
    runMonoLeft(*fx, Signals::sine(440.0, rate, (int) rate / 2, 0.5f));
    for (const char* theme : {"Tessaro Classic", "Light"})
    {
        // Stays empty if no built-in preset has this name, so a renamed theme stops the test and
        // does not produce a shot in the wrong colours.
        std::optional<Theme::Values> values;
        for (const auto& entry : Theme::builtInPresets())
            if (entry.name == theme)
                values = entry.values;
        ASSERT_TRUE(values.has_value()) << theme;
        look.apply(*values);
        // Built after the theme is applied, so it starts out in that theme's colours. The strip is
        // shared by both rounds and still holds the state left by the tone.
        StripGEditor e(*fx);
        // Meters move on with the timer, so they get twenty ticks by hand to climb before they are
        // read and drawn.
        for (int i = 0; i < 20; ++i)
            e.timerCallback();
        EXPECT_GT(e.meters[3]->shownValue(), 1.0f) << "the compressor works on the tone";
        const auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
        ASSERT_EQ(image.getWidth(), 720);
        ASSERT_EQ(image.getHeight(), 946);
        // (2, 2) lies outside every section, and the same colour is expected in both themes, so
        // the panel's background must not follow the theme.
        EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(0xff17171a));
        EXPECT_TRUE(saveArtefact(image, "editors/channel-strip-" +
                                            juce::String(theme).toLowerCase().replace(" ", "-"))
                        .existsAsFile());
    }
}
