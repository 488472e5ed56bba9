/*
 * Opens each hand-made effect editor in a real effect window, once per theme, and saves a picture
 * of it. For each case the test creates the effect and its editor through the factories, checks
 * the editor's class, waits for the window manager to frame the window, and checks that it fits
 * the screen unscrolled. Only then does the case's own routine set parameters, run audio through
 * the effect and call the editor's timer by hand, so the picture shows moving parts in use.
 * Without a display and a window manager the tests are skipped.
 */
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/SubBooster.h"
#include "effects/dynamics-eq/TapeStop.h"
#include "effects/dynamics-eq/VinylNoise.h"
#include "effects/editors/BusCompEditor.h"
#include "effects/editors/EnvShaperEditor.h"
#include "effects/editors/Eq32Editor.h"
#include "effects/editors/EqEditor.h"
#include "effects/editors/HarmonizerEditor.h"
#include "effects/editors/MeterSuiteEditor.h"
#include "effects/editors/MultiDriveEditor.h"
#include "effects/editors/StudioPreampEditor.h"
#include "effects/editors/SubBoosterEditor.h"
#include "effects/editors/TapeStopEditor.h"
#include "effects/editors/VinylNoiseEditor.h"
#include "effects/time-pitch-colour/MultiDrive.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectWindow.h"
#include "support/Artefacts.h"
#include "support/Chords.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/Signals.h"
#include "support/ThemeGuard.h"
#include "support/Voices.h"
#include "support/WindowManager.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <functional>
#include <memory>

namespace
{
using WindowSettling::withItsFrame;

/** One hand-made editor: its type id, whether the factory's editor is of its class, and how to bring
    it to a state worth looking at (live values set on the effect, the editor's timer run). */
struct EditorCase
{
    // Passed to createEffect, so it must be an id the effect registry knows.
    int typeId;
    std::function<bool(juce::Component*)> isItsEditor;
    // Casts the component to its editor class with static_cast, so it may run only after
    // isItsEditor has accepted that component.
    std::function<void(InsertEffect&, juce::Component&)> liven;
};

// A null component gives false as well, so a factory that returns no editor fails the same check.
template <typename Editor> bool isA(juce::Component* c)
{
    return dynamic_cast<Editor*>(c) != nullptr;
}

/** Ticks of an editor's timer with its clock stepped by hand, 30 a second; then the clock is the system's
    again. */
template <typename Editor> void tickAt30(Editor& e, int ticks)
{
    double now = 10.0;
    tickEditor(e, now, ticks, 1.0 / 30.0);
    // The editor outlives this call and the local now, so its clock goes back to the source a
    // fresh ElapsedClock has.
    e.clock.now = ElapsedClock().now;
}

// The routines capture nothing, so the list can be rebuilt for each theme. Most follow one order:
// parameters and prepare, then audio so that the effect has something to show, then the editor's
// timer callbacks to pick it up.
std::vector<EditorCase> editorCases()
{
    return {
        {44, isA<BusCompEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // A drum bus squeezed by about 6 dB, analog on, its fade half-way in.
             auto& e = static_cast<BusCompEditor&>(c);
             fx.prepare(48000.0, 128);
             EffectEdit::write(fx, 0, 3.0f);
             EffectEdit::write(fx, 4, 4.0f);
             EffectEdit::write(fx, 10, 1.0f);
             // One second of tone goes through before the editor is ticked; the 40 ticks then
             // stand for 1.33 seconds of its own time.
             EffectBlocks::runMono(fx, Signals::sine(80.0, 48000.0, 48000, 0.5f));
             tickAt30(e, 40);
             e.refresh();
         }},
        {46, isA<TapeStopEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // Toggled to stop, part-way down the slow-down of a tape machine.
             auto& e = static_cast<TapeStopEditor&>(c);
             fx.prepare(48000.0, 128);
             EffectEdit::write(fx, TapeStop::trigger, 1.0f);
             EffectEdit::write(fx, TapeStop::motor, 1.0f);
             EffectEdit::write(fx, TapeStop::stop, 1.0f);
             // 28800 samples are 0.6 seconds, which decides how far the slow-down has got in the
             // picture.
             EffectBlocks::runMono(fx, Signals::sine(220.0, 48000.0, 28800, 0.5f));
             e.refreshControls();
             e.timerCallback();
             // The meter has a timer callback of its own, which the editor's call is not relied on
             // to run.
             e.meter.timerCallback();
         }},
        {45, isA<VinylNoiseEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // A 45 turning, crackling over a quiet tone.
             auto& e = static_cast<VinylNoiseEditor&>(c);
             fx.prepare(48000.0, 128);
             EffectEdit::write(fx, VinylNoise::speed, 1.0f);
             // Half a second of sound, followed by 20 ticks, or two thirds of a second on the
             // editor's clock.
             EffectBlocks::runMono(fx, Signals::sine(440.0, 48000.0, 24000, 0.1f));
             tickAt30(e, 20);
             e.meter.timerCallback();
         }},
        {68, isA<SubBoosterEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // An octave sub under a bass line, bass mono below 120 Hz.
             auto& e = static_cast<SubBoosterEditor&>(c);
             fx.prepare(48000.0, 128);
             EffectEdit::write(fx, SubBooster::amount, 70.0f);
             EffectEdit::write(fx, SubBooster::monoBelow, 1.0f);
             EffectBlocks::runMono(fx, Signals::sine(98.0, 48000.0, 24000, 0.4f));
             e.meter.timerCallback();
         }},
        {121, isA<StudioPreampEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             auto& e = static_cast<StudioPreampEditor&>(c);
             EffectEdit::write(fx, 1, 55.0f);
             // No audio is run here: the reading is put straight into the effect's live meter, and
             // the callbacks below let the editor pick it up.
             fx.liveMeters[1].store(12.0f);
             for (int i = 0; i < 20; ++i)
                 e.timerCallback();
         }},
        {115, isA<MeterSuiteEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // A wide mix: a tone an octave apart on each side over quieter noise, 40 ticks of it.
             auto& e = static_cast<MeterSuiteEditor&>(c);
             // A block of 1600 samples at 48 kHz lasts 1/30 second, so one timer callback after
             // each block matches 30 ticks a second. The 40 blocks make 1.33 seconds.
             fx.prepare(48000.0, 1600);
             const auto noise = Signals::noise(1600 * 40, 0.05f);
             const auto low = Signals::sine(220.0, 48000.0, 1600 * 40, 0.3f);
             const auto high = Signals::sine(440.0, 48000.0, 1600 * 40, 0.2f);
             (void) e.createComponentSnapshot(e.getLocalBounds()); // the first paint makes the spectrogram
             for (int at = 0; at < 1600 * 40; at += 1600)
             {
                 std::vector<float> l(1600), r(1600);
                 for (int i = 0; i < 1600; ++i)
                 {
                     l[(size_t) i] = low[(size_t) (at + i)] + noise[(size_t) (at + i)];
                     // Both sides share the same noise, at half strength here, while their tones
                     // differ. The channels are therefore related but not equal, which gives a
                     // stereo display something to show.
                     r[(size_t) i] = high[(size_t) (at + i)] + 0.5f * noise[(size_t) (at + i)];
                 }
                 fx.run(l.data(), r.data(), nullptr, nullptr, 1600);
                 e.timerCallback();
             }
         }},
        {114, isA<MultiDriveEditor>,
         [](InsertEffect& fx, juce::Component&)
         {
             // Drive rising across the bands, the Mid band soloed with a hot Drive; the editor shows each
             // as it is written.
             for (int b = 0; b < MultiDrive::numBands; ++b)
                 EffectEdit::write(fx, MultiDrive::bandParam(b, MultiDrive::drive), 6.0f + 9.0f * (float) b);
             EffectEdit::write(fx, MultiDrive::bandParam(1, MultiDrive::mute), 1.0f);
             // Parameters are written as floats, so the enumerator is converted.
             EffectEdit::write(fx, MultiDrive::bandParam(3, MultiDrive::style), (float) MultiDrive::bitCrush);
         }},
        {17, isA<HarmonizerEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // A sung E over an A minor chord on the key input, three voices.
             auto& e = static_cast<HarmonizerEditor&>(c);
             EffectEdit::write(fx, 7, 3.0f);
             fx.prepare(48000.0, 512);
             auto sung = Voices::tone(Voices::hzOfNote(64.0), 48000.0, 96000, 0.4f, 6, 5.5, 15.0);
             // MIDI notes 45, 57, 60 and 64 are A, A, C and E; the sung note 64 is the chord's E.
             auto key = Chords::progression({{45, 57, 60, 64}}, 96000, 48000.0);
             // Left and right get a buffer each, while the key signal goes to both key inputs as
             // one pointer.
             std::vector<float> right = sung;
             // Only whole blocks are run: 96000 / 512 gives 187, and the last 256 samples are left
             // out.
             for (int at = 0; at + 512 <= (int) sung.size(); at += 512)
             {
                 fx.run(sung.data() + at, right.data() + at, key.data() + at, key.data() + at, 512);
                 // Every fourth block, so the editor is called once per 2048 samples, about 23
                 // times a second of audio.
                 if (at % 2048 == 0)
                     e.timerCallback();
             }
             e.refreshControls();
         }},
        {33, isA<Eq32Editor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // A smile curve over pink-ish noise in the analyser.
             auto& e = static_cast<Eq32Editor&>(c);
             // A parabola with its lowest point at band 16: band 0 gets 0.02 * 256 - 2 = 3.12,
             // band 16 gets -2.
             for (int k = 0; k < Eq32Editor::numBands; ++k)
                 EffectEdit::write(fx, k, 0.02f * (float) ((k - 16) * (k - 16)) - 2.0f);
             fx.prepare(48000.0, 512);
             auto noise = Signals::noise(48000, 0.3f);
             // The state of a one-pole low-pass. Each sample moves it 5% of the way to the input
             // and is replaced by the result, which damps the noise above roughly 400 Hz.
             float lp = 0.0f;
             for (auto& x : noise)
                 x = lp = lp + 0.05f * (x - lp);
             std::vector<float> right = noise;
             // The first block runs before the loop, which therefore starts at 512; the first
             // timer callback comes after the block at 2048, the fifth in all.
             fx.run(noise.data(), right.data(), nullptr, nullptr, 512);
             for (int at = 512; at + 512 <= (int) noise.size(); at += 512)
             {
                 fx.run(noise.data() + at, right.data() + at, nullptr, nullptr, 512);
                 if (at % 2048 == 0)
                     e.timerCallback();
             }
         }},
        {3, isA<EqEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // A low cut, a presence lift and a narrow cut over a noise bed with a 2.5 kHz tone.
             auto& e = static_cast<EqEditor&>(c);
             // Only the first entry names std::pair: the element type of the list is deduced from
             // it, and the others convert to it.
             for (auto [index, value] : {std::pair{0, 1.0f},
                                         {1, 50.0f},
                                         {12, -4.0f},
                                         {16, 5.0f},
                                         {17, 2.0f},
                                         {20, -6.0f},
                                         {21, 5.0f}})
                 EffectEdit::write(fx, index, value);
             fx.prepare(48000.0, 512);
             e.timerCallback();
             auto noise = Signals::noise(48000, 0.2f);
             const auto tone = Signals::sine(2500.0, 48000.0, 48000, 0.3f);
             float lp = 0.0f;
             // The tone is added outside the filter's assignment, so it is neither damped nor fed
             // back into lp.
             for (size_t i = 0; i < noise.size(); ++i)
                 noise[i] = (lp = lp + 0.08f * (noise[i] - lp)) + tone[i];
             std::vector<float> right = noise;
             for (int at = 0; at + 512 <= (int) noise.size(); at += 512)
             {
                 fx.run(noise.data() + at, right.data() + at, nullptr, nullptr, 512);
                 if (at % 2048 == 0)
                     e.timerCallback();
             }
         }},
        {20, isA<EnvShaperEditor>,
         [](InsertEffect& fx, juce::Component& c)
         {
             // The Pump preset with a bent segment, half-way through its cycle.
             auto& e = static_cast<EnvShaperEditor&>(c);
             e.presetButtons[1]->onClick();
             // The preset is chosen first because the bend changes one of the nodes then in the
             // view. applyNodes follows so that the direct edit is applied.
             e.view.nodes[1].bend = 0.6f;
             e.view.applyNodes();
             fx.prepare(48000.0, 512);
             // A constant input on both sides, so any change of level over time comes from the
             // shaper. The loop runs 23 whole blocks, 11776 samples or about a quarter of a
             // second.
             std::vector<float> l(12000, 0.3f), r(12000, 0.3f);
             for (int at = 0; at + 512 <= 12000; at += 512)
                 fx.run(l.data() + at, r.data() + at, nullptr, nullptr, 512);
             for (int i = 0; i < 10; ++i)
                 e.timerCallback();
         }},
    };
}

class HandMadeEditorWindows : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the window manager is started once and
    // shared. Without a display wm stays null.
    static void SetUpTestSuite()
    {
        if (X11Support::hasDisplay())
            wm = std::make_unique<ScopedWindowManager>();
    }
    // Ends the window manager with the suite instead of leaving it to static destruction at exit.
    static void TearDownTestSuite() { wm.reset(); }

    void SetUp() override
    {
        // The null test comes first, as there is no object to ask when there is no display.
        // Skipping here keeps the test body from running.
        if (wm == nullptr || !wm->available())
            GTEST_SKIP() << "no display with a window manager";
    }

    static inline std::unique_ptr<ScopedWindowManager> wm;
};
} // namespace

TEST_F(HandMadeEditorWindows, EachOpensInItsEffectWindowInTwoThemes)
{
    ThemeGuard guard;
    TessaroLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    const auto themes = classicAndLightThemes();
    ASSERT_EQ(themes.size(), 2u) << "a light preset to show beside the classic theme";

    const auto folder = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("effect-editors");
    // Succeeds too when the folder is already there from an earlier run.
    ASSERT_TRUE(folder.createDirectory());
    for (const auto& theme : themes)
    {
        // The theme is applied before the look and feel takes its colours from it, and both before
        // any editor is made, so colours read in constructors belong to this theme.
        Theme::apply(theme.values);
        lookAndFeel.applyThemeColours();
        for (const auto& c : editorCases())
        {
            // Declared before the window and so destroyed after it: the window and the editor both
            // refer to the effect.
            auto effect = createEffect(c.typeId);
            ASSERT_NE(effect, nullptr) << c.typeId;
            auto* editor = createEffectEditor(*effect);
            ASSERT_TRUE(c.isItsEditor(editor)) << effect->name();
            // Taken before the window exists, since putting the editor in a frame may resize it;
            // the frame's natural width is compared with this.
            const juce::Rectangle<int> natural = editor->getLocalBounds();
            // Both window callbacks hold this by reference, so it too is declared before the
            // window.
            bool bypassed = false;
            EffectWindow window(
                "Audio 1 - " + effect->name(), editor, [] {}, [&] { return bypassed; },
                [&](bool b) { bypassed = b; }, nullptr, effect.get(), nullptr);
            // The window manager adds its frame asynchronously, so bounds read before this wait
            // could still change.
            ASSERT_TRUE(WindowSettling::waitUntilFramed(window)) << effect->name();
            auto* frame = window.frame();
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->getEditor(), editor) << "the window shows the factory's editor";
            EXPECT_EQ(frame->naturalWidth(), (float) natural.getWidth()) << effect->name();
            const auto* display =
                juce::Desktop::getInstance().getDisplays().getDisplayForRect(window.getBounds());
            ASSERT_NE(display, nullptr);
            // userArea leaves out panels and docks, so it can be smaller than the totalArea named
            // in the message.
            EXPECT_TRUE(display->userArea.contains(window.getBounds()))
                << effect->name() << " fits the screen of " << display->totalArea.getHeight() << " lines";
            // The title bar the window manager adds belongs on the screen too (the window is refitted
            // once its frame is known).
            auto framed = [&] { return withItsFrame(window); };
            EXPECT_TRUE(
                WindowSettling::pumpUntil(window, [&] { return display->userArea.contains(framed()); }))
                << effect->name() << " with its title bar " << framed().toString() << " in "
                << display->userArea.toString();
            EXPECT_FALSE(frame->isEditorScrolling()) << effect->name() << " is shown whole";

            // Comes after the size checks, so they judge the editor as it opens and not as the
            // audio and parameter writes leave it.
            c.liven(*effect, *editor);
            // The frame is drawn, not the window, so the title bar is not in the picture and the
            // desktop cannot cover it.
            const auto image = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
            // The theme's name is part of the file name, which keeps an effect's two pictures
            // apart.
            const auto file =
                saveArtefact(image, "effect-editors/" + effect->name().replaceCharacter(' ', '_') + "-" +
                                        theme.name.replaceCharacter(' ', '_'));
            EXPECT_TRUE(file.existsAsFile()) << file.getFullPathName();
        }
    }
    // Null brings back JUCE's own default; lookAndFeel is a local and is about to be destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
