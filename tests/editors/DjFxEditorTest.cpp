/*
 * Checks the DJ effects panel, with its pads, beat values, amount bars, filter and touch pad,
 * against a real effect whose parameters are read back and whose output is measured. Mouse and key
 * handlers are called directly and act at once, while triggerClick goes through the message queue
 * and is waited for. After setParam the tests refresh the editor where they need its controls up
 * to date; writes through EffectEdit have to reach the controls by themselves. Pads are addressed
 * by the same number in the cells, the touch pad and the note menu.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/editors/DjFxEditor.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectWindow.h"
#include "effects/time-pitch-colour/DjFx.h"
#include "engine/BeatClock.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

namespace
{
constexpr double rate = 48000.0;

// The session is declared first and so outlives the effect placed in it and the editor, which is
// built on what place returns.
struct Fixture
{
    EditSession session;
    Fixture() { effect.prepare(rate, 128); }

    DjFx effect;
    DjFxEditor editor{session.place(effect)};
};

/** Restores the process-wide beat clock a test moves. */
struct BeatClockGuard
{
    ~BeatClockGuard()
    {
        BeatClock::bpm() = bpm;
        BeatClock::position() = position;
        BeatClock::running() = running;
    }
    // The clock's values are taken when the guard is built, so it has to stand before the first
    // line that moves the clock.
    float bpm = BeatClock::bpm().load();
    double position = BeatClock::position().load();
    bool running = BeatClock::running().load();
};

/** The application's look-and-feel as the default while it lives. */
struct AppLookAndFeel
{
    // The member is fully built before this body runs and still alive while the destructor's body
    // runs, so the default never points at a dead object.
    AppLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    ~AppLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    TessaroLookAndFeel lookAndFeel;
};

/** Level in dB of a 1 kHz sine after the effect, over the second half of a quarter second. */
double sineLevelDb(DjFx& fx, double frequency = 1000.0)
{
    // 12000 samples are a quarter second; the first 6000 are left out so that a filter change can
    // settle.
    const int n = 12000;
    const auto out = EffectBlocks::runMono(fx, Signals::sine(frequency, rate, n, 0.5f));
    // The sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), so an untouched signal reads 0 dB.
    return Signals::db(Signals::rms(out.left, n / 2, n / 2) / (0.5 / std::sqrt(2.0)));
}

/** How far the effect's output of a 1 kHz sine lies from the sine, in dB of the sine; -200 when equal. */
double crushResidualDb(DjFx& fx)
{
    const int n = 4800;
    const auto in = Signals::sine(1000.0, rate, n, 0.5f);
    const auto out = EffectBlocks::runMono(fx, in);
    std::vector<float> diff(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        diff[i] = out.left[i] - in[i];
    const double r = Signals::rms(diff, 0, n);
    // Equal signals leave a difference of zero, whose logarithm is no finite number, so -200
    // stands for it and can be compared exactly.
    return r > 0.0 ? Signals::db(r / Signals::rms(in, 0, n)) : -200.0;
}

// Only the button-down half of a click: no click follows unless the test sends one, as it does in
// Latch mode.
void press(FxPad& b)
{
    b.mouseDown(mouseEventOn(b, {10.0f, 10.0f}));
}

void release(FxPad& b)
{
    b.mouseUp(mouseEventOn(b, {10.0f, 10.0f}, juce::ModifierKeys()));
}

void touch(TouchPad& pad, juce::Point<float> at)
{
    pad.mouseDown(mouseEventOn(pad, at));
}

void lift(TouchPad& pad, juce::Point<float> at)
{
    pad.mouseUp(mouseEventOn(pad, at, juce::ModifierKeys()));
}

juce::KeyPress key(int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress(code, mods, 0);
}

int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    return countPixelsNear(image, area, colour, tolerance);
}
} // namespace

TEST(DjFxEditor, TheFactoryGivesItAndItLaysOutItsFixedPanel)
{
    DjFx fx;
    std::unique_ptr<juce::Component> made(createEffectEditor(fx));
    ASSERT_NE(dynamic_cast<DjFxEditor*>(made.get()), nullptr);

    Fixture f;
    auto& e = f.editor;
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 760, 528));
    struct Case
    {
        const char* what;
        juce::Component& c;
        juce::Rectangle<int> bounds;
    };
    // The cells form two rows of five, 122 pixels apart across and 132 down. The WOBBLE pad is at
    // 17, 282, so the PHASER pad, cell 9, is at 17 + 4 * 122 = 505 and 282 + 132 = 414.
    for (const Case c : {
             Case{"filter knob", e.filter(), {32, 84, 112, 112}},
             Case{"filter label", e.filterValue(), {22, 204, 132, 16}},
             Case{"curve", e.filterCurve(), {172, 68, 198, 100}},
             Case{"resonance knob", e.knobs().cell(0).knob, {249, 174, 44, 44}},
             Case{"resonance name", e.knobs().cell(0).nameLabel, {240, 233, 62, 12}},
             Case{"touch pad", e.touch(), {398, 68, 342, 176}},
             Case{"hold", e.modeButton(0), {10, 10, 74, 28}},
             Case{"latch", e.modeButton(1), {88, 10, 74, 28}},
             Case{"wobble pad", e.cell(0).pad, {17, 282, 102, 44}},
             Case{"wobble <", e.cell(0).previous, {17, 331, 22, 24}},
             Case{"wobble value", e.cell(0).value, {42, 331, 52, 24}},
             Case{"wobble >", e.cell(0).next, {97, 331, 22, 24}},
             Case{"wobble bar", e.cell(0).amount, {17, 360, 102, 18}},
             Case{"crush HI", *e.cell(4).choices[2], {10 + 488 + 7 + 70, 331, 32, 24}},
             Case{"phaser pad", e.cell(9).pad, {505, 414, 102, 44}},
             Case{"reverb bar", e.cell(8).amount, {383, 492, 102, 18}},
             Case{"mix knob", e.knobs().cell(1).knob, {631, 286, 44, 44}},
             Case{"meter", e.meter(), {692, 262, 58, 256}},
         })
        EXPECT_EQ(c.c.getBounds(), c.bounds) << c.what;
    EXPECT_EQ(e.cell(7).bounds, juce::Rectangle<int>(254, 394, 116, 124));

    // REPEAT and REVERSE step beat values but have no bar; CRUSH and REVERB choose, with a bar.
    for (int n : {2, 3})
    {
        // The editor is not on the desktop, so isShowing is false here and the parent tells
        // whether the control was added.
        EXPECT_TRUE(e.cell(n).value.isShowing() || e.cell(n).value.getParentComponent() == &e) << n;
        // A bar that is not used exists as a member but has no parent.
        EXPECT_EQ(e.cell(n).amount.getParentComponent(), nullptr) << n;
        EXPECT_TRUE(e.cell(n).choices.isEmpty()) << n;
    }
    for (int n : {4, 8})
    {
        EXPECT_EQ(e.cell(n).previous.getParentComponent(), nullptr) << n;
        EXPECT_EQ(e.cell(n).value.getParentComponent(), nullptr) << n;
        EXPECT_EQ(e.cell(n).choices.size(), 3) << n;
        EXPECT_EQ(e.cell(n).amount.getParentComponent(), &e) << n;
    }
    EXPECT_EQ(e.cell(8).choices[1]->getButtonText(), "M");
    EXPECT_EQ(e.cell(4).choices[0]->getTitle(), "Crush amount LO");
}

TEST(DjFxEditor, ScreenReadersHearNamesValuesAndTheLearnTargets)
{
    Fixture f;
    auto& e = f.editor;
    f.effect.setParam(DjFx::wobbleRate, 2.0f);
    f.effect.setParam(DjFx::wobbleDepth, 70.0f);
    e.refreshAll();
    EXPECT_EQ(e.touch().getTitle(), "Touch pad");
    EXPECT_EQ(e.touch().getDescription(), "WOBBLE 1/8  70 %") << "opens on WOBBLE";
    EXPECT_EQ(e.cell(0).pad.getTitle(), "WOBBLE");
    EXPECT_FALSE(e.cell(0).pad.isToggleable());
    EXPECT_EQ(e.cell(1).previous.getTitle(), "GATER previous beat value");
    EXPECT_EQ(e.cell(1).value.getTitle(), "GATER beat value");
    EXPECT_EQ(e.cell(1).amount.getTitle(), "GATER amount");
    EXPECT_EQ(e.modeButton(1).getTitle(), "Pad mode LATCH");
    EXPECT_EQ(e.filter().getTitle(), "Filter");
    // The label is hidden from screen readers; the knob gives the same text, as checked below.
    EXPECT_FALSE(e.filterValue().isAccessible());

    f.effect.setParam(DjFx::filter, -100.0f);
    f.effect.setParam(DjFx::resonance, 45.0f);
    e.refreshAll();
    EXPECT_EQ(e.filterCurve().getDescription(), "LP 80 Hz, resonance 45 %");
    EXPECT_EQ(e.filter().getTextFromValue(-100.0), "LP 80 Hz") << "the knob reads like its label";

    // Right-click learn goes to the parameter each control sets; the filter knob and touch pad are not
    // registered by the editor.
    const auto& learn = e.learnClicks();
    // The pad, its step buttons and its bar each lead to a different parameter of the same effect.
    EXPECT_EQ(learn.nameFor(e.cell(7).pad), "Delay");
    EXPECT_EQ(learn.nameFor(e.cell(7).next), "Delay Time");
    EXPECT_EQ(learn.nameFor(e.cell(7).amount), "Delay Feedback");
    EXPECT_EQ(learn.nameFor(e.modeButton(0)), "Pad Mode");
    EXPECT_EQ(learn.nameFor(*e.cell(8).choices[0]), "");
    EXPECT_EQ(learn.nameFor(e.touch()), "");
}

TEST(DjFxEditor, FilterTextFollowsTheCutoff)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The filter counts as off at 2 either side of the centre and is on at 3: there the low-pass
    // starts near the top of the range at 18.9 kHz and the high-pass near the bottom at 21 Hz.
    for (const auto c : {Case{-100, "LP 80 Hz"}, Case{0, "OFF"}, Case{2, "OFF"}, Case{-2, "OFF"},
                         Case{100, "HP 8.0 kHz"}, Case{-3, "LP 18.9 kHz"}, Case{3, "HP 21 Hz"}})
        EXPECT_EQ(filterValueText(c.value), c.text) << c.value;

    // The knob drives the effect's filter: a 1 kHz tone is cut deep by the 80 Hz low-pass.
    Fixture f;
    const double open = sineLevelDb(f.effect);
    f.editor.filter().setValue(-100.0, juce::sendNotificationSync);
    EXPECT_EQ(f.effect.getParam(DjFx::filter), -100.0f);
    EXPECT_EQ(f.editor.filterValue().getText(), "LP 80 Hz");
    EXPECT_NEAR(open, 0.0, 0.1);
    // 1 kHz lies about 3.6 octaves above 80 Hz, since 1000 / 80 = 12.5, so the tone has to fall by
    // more than 30 dB.
    EXPECT_LT(sineLevelDb(f.effect), -30.0);
}

TEST(DjFxEditor, HoldPadsPlayWhileHeldAndLatchPadsToggle)
{
    Fixture f;
    auto& fx = f.effect;
    auto& crush = f.editor.cell(4).pad;
    fx.setParam(DjFx::crushAmount, 100.0f);
    EXPECT_EQ(crushResidualDb(fx), -200.0) << "all off passes the sine untouched";

    // press and release call the handlers directly, so the parameter is checked without pumping
    // messages.
    press(crush);
    EXPECT_EQ(fx.getParam(DjFx::crush), 1.0f);
    EXPECT_TRUE(crush.getToggleState());
    EXPECT_EQ(f.editor.touch().padIndex, 4) << "the touch pad follows the pad pressed";
    EXPECT_GT(crushResidualDb(fx), -20.0) << "3 bits held for 25 samples";
    release(crush);
    EXPECT_EQ(fx.getParam(DjFx::crush), 0.0f);
    EXPECT_FALSE(crush.getToggleState());
    EXPECT_EQ(crushResidualDb(fx), -200.0);

    auto& gater = f.editor.cell(1).pad;
    // A keyboard or screen-reader press has no release: it toggles in Hold mode too.
    gater.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return fx.getParam(DjFx::gater) == 1.0f; }));
    gater.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return fx.getParam(DjFx::gater) == 0.0f; }));

    // Latch: the mode button switches, then each click toggles and a release leaves it on.
    f.editor.modeButton(1).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return fx.getParam(DjFx::padMode) == 1.0f; }));
    EXPECT_TRUE(f.editor.modeButton(1).getToggleState());
    EXPECT_FALSE(f.editor.modeButton(0).getToggleState());
    // The calls of a real click are sent twice, expecting on and then off. If the press toggled as
    // well as the click, the two would cancel and the pad would end in the wrong state.
    for (const float expected : {1.0f, 0.0f})
    {
        press(crush);
        release(crush);
        crush.triggerClick(); // the click the framework sends after a press and release inside
        ASSERT_TRUE(pumpMessagesUntil([&] { return fx.getParam(DjFx::crush) == expected; })) << expected;
        EXPECT_EQ(crush.getToggleState(), expected > 0.5f);
    }
}

TEST(DjFxEditor, TouchPadSetsBeatValueAndAmountAndPlaysInHoldMode)
{
    Fixture f;
    auto& fx = f.effect;
    auto& pad = f.editor.touch();
    // The active area is inset by 10 pixels on each side, so a position on the very edge is held
    // to the nearest end of the travel.
    const float w = (float) pad.getWidth(), h = (float) pad.getHeight();

    // WOBBLE: left edge 64 bars, middle 1/4, right edge 1/128; top 100 %, bottom 0 %.
    pad.applyPosition({0.0f, 0.0f});
    // Beat values are stored as numbers whose order is not that of their length: 0 to 9 run from
    // 1/2 down to 1/128, and 10 to 16 from 1 bar up to 64 bars. The pad and the step buttons go
    // through them longest first, which puts 1/4, stored as 1, ninth of 17 and so in the middle of
    // the X axis.
    EXPECT_EQ(fx.getParam(DjFx::wobbleRate), 16.0f);
    EXPECT_EQ(fx.getParam(DjFx::wobbleDepth), 100.0f);
    pad.applyPosition({10.0f + (w - 20.0f) * 0.5f, h});
    EXPECT_EQ(fx.getParam(DjFx::wobbleRate), 1.0f);
    EXPECT_EQ(fx.getParam(DjFx::wobbleDepth), 0.0f);
    // Three tenths of the way down leaves 100 - 30 = 70 %.
    pad.applyPosition({w, 10.0f + (h - 20.0f) * 0.3f});
    EXPECT_EQ(fx.getParam(DjFx::wobbleRate), 9.0f);
    EXPECT_EQ(fx.getParam(DjFx::wobbleDepth), 70.0f);
    EXPECT_EQ(f.editor.cell(0).value.getButtonText(), "1/128") << "the cell follows the pad";
    EXPECT_EQ(f.editor.cell(0).amount.getValue(), 70.0);
    // The way back, from stored values to a point. The right end is drawn at w - 10, not at the
    // edge that was touched.
    const auto thumb = pad.thumbPosition({0.0f, 0.0f, w, h});
    EXPECT_FLOAT_EQ(thumb.x, w - 10.0f);
    EXPECT_NEAR(thumb.y, 10.0f + (h - 20.0f) * 0.3f, 0.01f);

    // Hold: touching plays the selected effect and lifting stops it, even when it was latched on before.
    f.editor.selectPad(1);
    fx.setParam(DjFx::gater, 1.0f);
    touch(pad, {w / 2.0f, 10.0f});
    EXPECT_TRUE(pad.isTouched());
    EXPECT_EQ(fx.getParam(DjFx::gater), 1.0f);
    EXPECT_EQ(fx.getParam(DjFx::gaterDepth), 100.0f);
    lift(pad, {w / 2.0f, 10.0f});
    EXPECT_EQ(fx.getParam(DjFx::gater), 0.0f);
    EXPECT_FALSE(f.editor.cell(1).pad.getToggleState());

    // Latch: touching only moves the values.
    fx.setParam(DjFx::padMode, 1.0f);
    // The GATER is off at this point and has to stay off through the touch, while the bottom left
    // corner writes 64 bars and 0 %.
    touch(pad, {10.0f, h - 10.0f});
    lift(pad, {10.0f, h - 10.0f});
    EXPECT_EQ(fx.getParam(DjFx::gater), 0.0f);
    EXPECT_EQ(fx.getParam(DjFx::gaterRate), 16.0f);
    EXPECT_EQ(fx.getParam(DjFx::gaterDepth), 0.0f);
    // A right press belongs to MIDI learn and changes nothing.
    pad.mouseDown(mouseEventOn(pad, {w, 10.0f}, juce::ModifierKeys::rightButtonModifier));
    // A left press at that spot would have stored 9, the shortest value, and a depth of 100 %.
    EXPECT_EQ(fx.getParam(DjFx::gaterRate), 16.0f);

    // CRUSH has no beat value: X does nothing and the thumb sits in the middle of that axis.
    f.editor.selectPad(4);
    const float rateBefore = fx.getParam(DjFx::crushAmount);
    pad.applyPosition({0.0f, h});
    EXPECT_EQ(fx.getParam(DjFx::crushAmount), 0.0f);
    // Makes sure that the zero above was a change and not the value already there.
    EXPECT_NE(rateBefore, 0.0f);
    EXPECT_FLOAT_EQ(pad.thumbPosition({0.0f, 0.0f, w, h}).x, w / 2.0f);
    EXPECT_EQ(pad.valueText(), "0 %");
    // REPEAT has no amount: Y does nothing.
    f.editor.selectPad(2);
    pad.applyPosition({w, 0.0f});
    EXPECT_EQ(fx.getParam(DjFx::repeatLength), 9.0f);
    EXPECT_EQ(pad.valueText(), "1/128");
}

TEST(DjFxEditor, TouchPadKeysStepWithinTheirRanges)
{
    Fixture f;
    auto& fx = f.effect;
    auto& pad = f.editor.touch();
    struct Case
    {
        const char* what;
        int pad;
        int param;
        float before;
        juce::KeyPress key;
        // Arrow keys at the end of a range still count as handled, while a key for an axis the pad
        // lacks returns false, which lets JUCE offer it to other components.
        bool handled;
        float after;
    };
    const auto shift = juce::ModifierKeys::shiftModifier;
    // A plain step is 1 and a shifted step 10, held to the range: 95 + 10 gives 100. The result is
    // a whole number, so 50.4 less 10 gives 40, not 40.4. Left and right follow the length order,
    // not the stored numbers, so left of 0 (1/2) is 10 (1 bar).
    for (const auto& c : {
             Case{"shift up near the top", 0, DjFx::wobbleDepth, 95, key(juce::KeyPress::upKey, shift), true,
                  100},
             Case{"down at the bottom", 0, DjFx::wobbleDepth, 0, key(juce::KeyPress::downKey), true, 0},
             Case{"shift down", 0, DjFx::wobbleDepth, 50.4f, key(juce::KeyPress::downKey, shift), true, 40},
             Case{"up", 7, DjFx::delayFeedback, 50, key(juce::KeyPress::upKey), true, 51},
             Case{"right at the shortest", 0, DjFx::wobbleRate, 9, key(juce::KeyPress::rightKey), true, 9},
             Case{"right toward shorter", 0, DjFx::wobbleRate, 2, key(juce::KeyPress::rightKey), true, 3},
             Case{"left from 1/2 to 1 bar", 0, DjFx::wobbleRate, 0, key(juce::KeyPress::leftKey), true, 10},
             Case{"left at the longest", 0, DjFx::wobbleRate, 16, key(juce::KeyPress::leftKey), true, 16},
             Case{"a fraction counts as its choice", 0, DjFx::wobbleRate, 2.4f, key(juce::KeyPress::rightKey),
                  true, 3},
             Case{"no beat value on CRUSH", 4, DjFx::crushAmount, 50, key(juce::KeyPress::leftKey), false,
                  50},
             Case{"no amount on REVERSE", 3, DjFx::reverseLength, 1, key(juce::KeyPress::upKey), false, 1},
             Case{"other keys", 0, DjFx::wobbleRate, 2, key('a'), false, 2},
         })
    {
        f.editor.selectPad(c.pad);
        // The value is written after the pad is selected, so the key has to work from what the
        // effect holds at that moment.
        fx.setParam(c.param, c.before);
        EXPECT_EQ(pad.keyPressed(c.key), c.handled) << c.what;
        EXPECT_FLOAT_EQ(fx.getParam(c.param), c.after) << c.what;
    }
    fx.setParam(DjFx::wobbleRate, 2.4f);
    f.editor.selectPad(0);
    // 2.4 counts as 2, which is 1/8 and stands at position 9 of 0 to 16, longest first. A width of
    // 36 less two margins of 10 leaves 16 pixels, one per step, so x is 19.
    EXPECT_FLOAT_EQ(pad.thumbPosition({0.0f, 0.0f, 36.0f, 36.0f}).x, 10.0f + 16.0f * 9.0f / 16.0f);
}

TEST(DjFxEditor, CellButtonsStepChooseAndFollowChangesMadeElsewhere)
{
    Fixture f;
    auto& fx = f.effect;
    auto& e = f.editor;

    fx.setParam(DjFx::delayTime, 16.0f);
    // -1 steps toward longer values and 1 toward shorter; a step past 64 bars must not wrap round
    // to the other end.
    e.stepBeatValue(7, -1);
    EXPECT_EQ(fx.getParam(DjFx::delayTime), 16.0f) << "< on 64 bars stays";
    e.stepBeatValue(7, 1);
    EXPECT_EQ(fx.getParam(DjFx::delayTime), 15.0f);
    EXPECT_EQ(e.cell(7).value.getButtonText(), "32 bars");
    EXPECT_EQ(e.touch().padIndex, 7);
    fx.setParam(DjFx::delayTime, 9.0f);
    e.cell(7).next.triggerClick();
    // The parameter is 9 before and after the click, so the wait goes by the text on the value
    // button.
    ASSERT_TRUE(pumpMessagesUntil([&] { return e.cell(7).value.getButtonText() == "1/128"; }));
    EXPECT_EQ(fx.getParam(DjFx::delayTime), 9.0f) << "> on 1/128 stays";

    e.cell(8).choices[2]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return fx.getParam(DjFx::reverbSize) == 2.0f; }));
    EXPECT_TRUE(e.cell(8).choices[2]->getToggleState());
    EXPECT_FALSE(e.cell(8).choices[1]->getToggleState());
    EXPECT_EQ(e.touch().padIndex, 8);

    e.cell(4).amount.setValue(85.0, juce::sendNotificationSync);
    EXPECT_EQ(fx.getParam(DjFx::crushAmount), 85.0f);
    // The HI button stands for an amount, so moving the bar to 85 has to light it at the next
    // refresh.
    e.refreshPads();
    EXPECT_TRUE(e.cell(4).choices[2]->getToggleState()) << "HI is 85 %";

    // Presets, learn and the web remote reach the controls as they write, with no tick of the timer.
    EffectEdit::write(fx, DjFx::phaser, 1.0f, EffectEdit::Source::preset);
    EffectEdit::write(fx, DjFx::phaserRate, 12.0f, EffectEdit::Source::preset);
    EffectEdit::write(fx, DjFx::phaserDepth, 33.0f, EffectEdit::Source::learn);
    EffectEdit::write(fx, DjFx::padMode, 1.0f, EffectEdit::Source::remote);
    EffectEdit::write(fx, DjFx::mix, 40.0f, EffectEdit::Source::remote);
    EXPECT_TRUE(e.cell(9).pad.getToggleState());
    EXPECT_EQ(e.cell(9).value.getButtonText(), "4 bars");
    EXPECT_EQ(e.cell(9).amount.getValue(), 33.0);
    EXPECT_TRUE(e.modeButton(1).getToggleState());
    EXPECT_EQ(e.knobs().cell(1).knob.getValue(), 40.0);
    EXPECT_EQ(e.knobs().cell(1).valueLabel.getText(), "40 %");
}

TEST(DjFxEditor, BeatLampsFollowTheRunningClock)
{
    BeatClockGuard guard;
    Fixture f;
    BeatClock::running() = false;
    BeatClock::position() = 6.5;
    f.editor.timerCallback();
    EXPECT_EQ(f.editor.litBeat(), -1) << "no lamp while the clock stands";
    BeatClock::running() = true;
    f.editor.timerCallback();
    // The lamp is the beat within a bar of four: 6.5 is in beat 6, and 6 - 4 = 2.
    EXPECT_EQ(f.editor.litBeat(), 2);
    BeatClock::position() = -0.5;
    f.editor.timerCallback();
    // Before zero the count runs on backwards: -0.5 rounds down to -1, which is lamp 3. Cutting
    // off the fraction would give 0 instead.
    EXPECT_EQ(f.editor.litBeat(), 3);
}

TEST(DjFxEditor, OpensInTheEffectWindowAndRendersInTwoThemes)
{
    X11Support::tolerateXErrors(); // the window is never shown to a window manager here
    BeatClockGuard clock;
    ThemeGuard theme;
    AppLookAndFeel app;
    auto& lookAndFeel = app.lookAndFeel;
    BeatClock::bpm() = 127.6f;
    BeatClock::running() = true;
    BeatClock::position() = 1.25;
    for (const char* name : {"Tessaro Classic", "Light"})
    {
        ASSERT_TRUE(applyBuiltInTheme(name)) << name;
        lookAndFeel.applyThemeColours();
        auto effect = createEffect(DjFx::identity.typeId);
        effect->prepare(rate, 128);
        // Declared before the window because the window's callbacks hold a reference to it.
        bool bypassed = false;
        EffectWindow window(
            "Deck A - DJ FX", createEffectEditor(*effect), [] {}, [&] { return bypassed; },
            [&](bool b) { bypassed = b; }, nullptr, effect.get(), nullptr);
        ASSERT_NE(window.frame(), nullptr);
        auto* editor = dynamic_cast<DjFxEditor*>(window.frame()->getEditor());
        ASSERT_NE(editor, nullptr) << "the effect window holds the DJ FX editor";
        effect->setParam(DjFx::filter, -60.0f);
        effect->setParam(DjFx::resonance, 80.0f);
        effect->setParam(DjFx::delay, 1.0f);
        editor->selectPad(7);
        editor->refreshAll();
        // The lamps take the beat from the clock in the timer callback, so it runs before the
        // pictures are taken.
        editor->timerCallback();
        const auto framed =
            window.frame()->createComponentSnapshot(window.frame()->getLocalBounds(), true, 1.0f);
        saveArtefact(framed,
                     juce::String("DjFxEditor-window-") + juce::String(name).replaceCharacter(' ', '-'));
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        saveArtefact(image, juce::String("DjFxEditor-") + juce::String(name).replaceCharacter(' ', '-'));
        EXPECT_EQ(image.getWidth(), 760);

        // Beat 2 of the bar (lamp 1) is lit, the others dark.
        for (int lamp = 0; lamp < 4; ++lamp)
        {
            // Lamps are 24 pixels apart; all 25 pixels of the 5 by 5 square have to match, so the
            // square lies wholly inside the lamp.
            const int lit = countNear(image, {661 + 24 * lamp, 21, 5, 5}, juce::Colour(0xffffb43c));
            if (lamp == 1)
                EXPECT_EQ(lit, 25) << name;
            else
                EXPECT_EQ(lit, 0) << name << " lamp " << lamp;
        }
        // The DELAY pad's lamp is on, WOBBLE's off.
        const auto delayPad = editor->cell(7).pad.getBounds();
        EXPECT_GT(
            countNear(image, {delayPad.getRight() - 11, delayPad.getY() + 5, 5, 5}, juce::Colour(0xffffb43c)),
            10)
            << name;
        const auto wobblePad = editor->cell(0).pad.getBounds();
        EXPECT_EQ(countNear(image, {wobblePad.getRight() - 11, wobblePad.getY() + 5, 5, 5},
                            juce::Colour(0xffffb43c)),
                  0)
            << name;
        // The low-pass curve: the ink sits high on the left (the resonant peak may rise above 0 dB) and
        // is gone from the top half on the right, far above the cutoff.
        const auto c = editor->filterCurve().getBounds();
        const juce::Colour ink(0xff7dffb0);
        EXPECT_GT(countNear(image, {c.getX() + 8, c.getY() + 4, 30, c.getHeight() / 2}, ink, 40), 20) << name;
        EXPECT_EQ(countNear(image, {c.getRight() - 30, c.getY() + 4, 24, c.getHeight() / 2}, ink, 40), 0)
            << name;
        // The touch pad shows the DELAY thumb.
        const auto t = editor->touch().getBounds();
        // The thumb's position is relative to the touch pad, so the pad's own position is added to
        // find it in the editor's picture.
        const auto thumb = editor->touch().thumbPosition(editor->touch().getLocalBounds().toFloat()).toInt();
        const auto ring = juce::Rectangle<int>(24, 24).withCentre(thumb + t.getPosition());
        EXPECT_GT(countNear(image, ring, ink, 30), 40) << name << " the thumb's ring";
        EXPECT_EQ(countNear(image, ring.translated(-120, 0), ink, 30), 0) << name << " nothing left of it";
    }
}

namespace
{
/** The items of the open pop-up menu as a screen reader finds them, in their order. */
std::vector<juce::AccessibilityHandler*> openMenuItems()
{
    // The pointers belong to the menu's own components, so they are good only while the menu is
    // open; the list is built afresh at each call.
    std::vector<juce::AccessibilityHandler*> items;
    // A std::function rather than a plain lambda, because the walk calls itself.
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        if (auto* handler = c.getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            items.push_back(handler);
        for (auto* child : c.getChildren())
            walk(*child);
    };
    // With no menu open the list stays empty, which the waits below rely on while the menu is
    // still on its way.
    if (auto* menu = juce::Component::getCurrentlyModalComponent())
        walk(*menu);
    return items;
}

bool pressMenuItem(const juce::String& title)
{
    for (auto* item : openMenuItems())
        if (item->getTitle() == title)
            return item->getActions().invoke(juce::AccessibilityActionType::press);
    return false;
}
} // namespace

TEST(DjFxEditor, TheNoteMenuListsLongestFirstTicksTheValueAndIgnoresAClosedEditor)
{
    X11Support::tolerateXErrors(); // the menu's window is never shown to a window manager here
    Fixture f;
    f.effect.setParam(DjFx::delayTime, 2.0f); // 1/8
    f.editor.showNoteMenu(7);
    ASSERT_TRUE(pumpMessagesUntil([] { return openMenuItems().size() == 17; }));
    EXPECT_EQ(f.editor.touch().padIndex, 7);
    juce::StringArray titles, ticked;
    for (auto* item : openMenuItems())
    {
        titles.add(item->getTitle());
        if (item->getCurrentState().isChecked())
            ticked.add(item->getTitle());
    }
    EXPECT_EQ(titles.joinIntoString(","),
              "64 bars,32 bars,16 bars,8 bars,4 bars,2 bars,1 bar,1/2,1/4,1/8,1/8T,"
              "1/16,1/16T,1/32,1/32T,1/64,1/128");
    EXPECT_EQ(ticked, juce::StringArray("1/8"));
    ASSERT_TRUE(pressMenuItem("1/16"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(DjFx::delayTime) == 4.0f; }));
    EXPECT_EQ(f.editor.cell(7).value.getButtonText(), "1/16");
    // The first menu has to be gone before the second opens, or openMenuItems could find the old
    // one.
    ASSERT_TRUE(pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));

    // The editor closes while its menu is open: the late choice changes nothing.
    DjFx fx;
    fx.setParam(DjFx::gaterRate, 4.0f);
    // Held by pointer, and without the fixture, so the editor can be destroyed while its effect
    // lives on to be checked.
    auto editor = std::make_unique<DjFxEditor>(fx);
    editor->showNoteMenu(1);
    ASSERT_TRUE(pumpMessagesUntil([] { return openMenuItems().size() == 17; }));
    // The menu stays open without its editor, so its answer comes back for an object that no
    // longer exists and has to be dropped.
    editor.reset();
    ASSERT_TRUE(pressMenuItem("64 bars"));
    ASSERT_TRUE(pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    // 64 bars would have been stored as 16.
    EXPECT_EQ(fx.getParam(DjFx::gaterRate), 4.0f);
}

TEST(DjFxEditor, ARunningScreenReaderHearsPadsTheTouchPadAndBeatSteps)
{
    Fixture f;
    ScreenReaderRunning reader;
    auto& e = f.editor;
    reader.listensTo(e);
    f.effect.setParam(DjFx::gaterRate, 4.0f);
    f.effect.setParam(DjFx::gaterDepth, 95.0f);
    e.cell(1).pad.triggerClick(); // a screen reader's press
    // The click is waited for before the direct calls that follow, so the spoken texts come in a
    // known order.
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(DjFx::gater) == 1.0f; }));
    e.selectPad(1);
    // 95 + 10 is held at 100, and the step after it goes from 4 (1/16) to 5 (1/16T).
    e.touch().keyPressed(key(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier));
    e.stepBeatValue(1, 1);
    e.modeButton(1).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(DjFx::padMode) == 1.0f; }));
    const auto spoken = reader.spokenTexts(5);
    EXPECT_EQ(spoken, (std::vector<std::string>{"GATER on", "Touch pad: GATER", "1/16  100 %", "GATER 1/16T",
                                                "Pad mode LATCH"}));
}
