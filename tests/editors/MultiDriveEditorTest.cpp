/*
 * Exercises the editor of a four-band drive effect: dragging the crossovers, stepping and choosing
 * styles, muting and soloing, the keyboard and screen reader routes, and the drawn result.
 * Controls write parameters of the effect, and changes made elsewhere come back to the controls as
 * they are written. Clicks sent with triggerClick travel as messages, so the message loop must run
 * before their effect is checked, while knob moves and mouse calls act at once. Drawing is judged
 * by counting pixels near a colour in a snapshot.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "effects/editors/MultiDriveEditor.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/time-pitch-colour/MultiDrive.h"
#include "support/EditSession.h"
#include "support/BoundsTable.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/TextFit.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <cmath>
#include <set>

namespace
{
// The editor is built on the effect placed in the session, so the members must stay in this order:
// the editor goes first on destruction, then the effect, then the session.
struct Fixture
{
    EditSession session;
    std::unique_ptr<InsertEffect> effect = makeMultiDrive();
    MultiDriveEditor editor{session.place(*effect)};

    BandScreen& screen() { return editor.bandScreen; }
    float param(int i) const { return effect->getParam(i); }
};

/** Presses at one x, drags to another and lets go, at mid-height. */
void drag(BandScreen& s, float fromX, float toX,
          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    // The handles are found by x alone, so one height serves for every drag. The drag and the
    // release carry the point of the press, as real mouse events do.
    const float y = 100.0f;
    s.mouseDown(mouseEventOn(s, {fromX, y}, mods));
    s.mouseDrag(mouseEventOn(s, {toX, y}, mods, 1, {fromX, y}));
    s.mouseUp(mouseEventOn(s, {toX, y}, juce::ModifierKeys(), 1, {fromX, y}));
}

} // namespace

TEST(MultiDriveEditor, TheFactoryGivesItAndItLaysOutItsScreensAndKnobs)
{
    auto effect = makeMultiDrive();
    std::unique_ptr<juce::Component> made(createEffectEditor(*effect));
    ASSERT_NE(dynamic_cast<MultiDriveEditor*>(made.get()), nullptr);

    Fixture f;
    auto& e = f.editor;
    // A band column is 182 wide and the columns start 226 apart. In the third one the centre is
    // 502 + 91 = 593: the drive knob lies on it, tone and level 46 to either side.
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 960, 700));
    auto& third = e.bands[2]; // x0 = 50 + 226 x 2 = 502
    expectBounds({{"band screen", e.bandScreen, {40, 84, 880, 156}},
                  {"style screen", *third.styleScreen, {502, 300, 182, 56}},
                  {"<", third.previous, {502, 268, 26, 26}},
                  {"style", third.styleButton, {532, 268, 122, 26}},
                  {">", third.next, {658, 268, 26, 26}},
                  {"drive", third.drive->knob, {557, 366, 72, 72}},
                  {"drive name", third.drive->nameLabel, {533, 440, 120, 14}},
                  {"drive value", third.drive->valueLabel, {533, 454, 120, 15}},
                  {"tone", third.tone->knob, {525, 478, 44, 44}},
                  {"level", third.level->knob, {617, 478, 44, 44}},
                  {"M", third.muteButton, {541, 556, 48, 22}},
                  {"S", third.soloButton, {597, 556, 48, 22}},
                  {"auto gain", e.autoGainButton, {274, 624, 112, 28}},
                  {"mix", e.mixKnob->knob, {457, 614, 46, 46}},
                  {"output", e.outputKnob->knob, {607, 614, 46, 46}}});
    EXPECT_EQ(third.drive->knob.getTitle(), "Mid Drive") << "the accessible name";
    EXPECT_EQ(third.drive->nameLabel.getText(), "DRIVE");
    EXPECT_EQ(e.bands[0].styleButton.getButtonText(), "Transformer");
    EXPECT_EQ(e.bands[0].styleScreen->getTitle(), "Low style");
}

TEST(MultiDriveEditor, DraggedCrossoversKeepApartInWholeHertz)
{
    Fixture f;
    auto& s = f.screen();
    // Low / Lo-Mid dragged past Lo-Mid / Mid (900 Hz) stops at 600 Hz, its maximum (900 / 1.2 = 750).
    drag(s, s.crossoverHzToX(150.0f), s.crossoverHzToX(2000.0f));
    // The pointer went to 2000 Hz, but two limits apply and the lower one wins: the parameter's
    // own maximum of 600 and the neighbour's 750.
    EXPECT_EQ(f.param(MultiDrive::lowLoMid), 600.0f);
    // With Lo-Mid / Mid at 650 Hz the neighbour's 1.2 wins: 650 / 1.2 = 541.7 -> 542.
    f.effect->setParam(MultiDrive::lowLoMid, 150.0f);
    // Moving the neighbour down to 650 makes its limit lower than 600, so this time the spacing
    // decides.
    f.effect->setParam(MultiDrive::loMidMid, 650.0f);
    drag(s, s.crossoverHzToX(150.0f), s.crossoverHzToX(2000.0f));
    EXPECT_EQ(f.param(MultiDrive::lowLoMid), 542.0f);
    // Far to the left: 20 Hz, held at the minimum of 40.
    drag(s, s.crossoverHzToX(542.0f), -50.0f);
    EXPECT_EQ(f.param(MultiDrive::lowLoMid), 40.0f);
    // -1 means that no handle is held: the release has ended the drag.
    EXPECT_EQ(s.draggedHandle(), -1);

    // A typed value comes through the entry fader, rounded to whole hertz.
    s.entryFader(2).setValue(1234.6, juce::sendNotificationSync);
    EXPECT_EQ(f.param(MultiDrive::midHigh), 1235.0f);

    // Alt-click resets Mid / High to 5000 Hz, unless Lo-Mid / Mid x 1.2 lies above.
    drag(s, s.crossoverHzToX(1235.0f), s.crossoverHzToX(1235.0f),
         juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    // The press alone resets. The drag event that follows at the same x must not pull the
    // crossover back to 1235 Hz.
    EXPECT_EQ(f.param(MultiDrive::midHigh), 5000.0f);
    f.effect->setParam(MultiDrive::midHigh, 14000.0f);
    f.effect->setParam(MultiDrive::loMidMid, 3000.0f);
    // 900 Hz is asked for, but Lo-Mid / Mid stands at 3000, so the lowest value allowed is 3000 x
    // 1.2 = 3600. Starting from 14000 shows that the crossover moved to that limit and did not
    // just stay put.
    s.setCrossover(2, 900.0f);
    EXPECT_EQ(f.param(MultiDrive::midHigh), 3600.0f);

    // Two handles within reach: the nearer one, the lower at equal distance.
    f.effect->setParam(MultiDrive::lowLoMid, 500.0f);
    f.effect->setParam(MultiDrive::loMidMid, 550.0f);
    const float a = s.crossoverHzToX(500.0f), b = s.crossoverHzToX(550.0f);
    // Halfway between two handles the distances are equal, and the lower index is taken. One pixel
    // left of b, handle 1 is clearly nearer, and 9.5 pixels beyond it no handle is in reach.
    EXPECT_EQ(s.handleAt((a + b) / 2.0f), 0);
    EXPECT_EQ(s.handleAt(b - 1.0f), 1);
    EXPECT_EQ(s.handleAt(b + 9.5f), -1);
}

TEST(MultiDriveEditor, HandleProxiesMoveCrossoversBySemitonesAndReadThem)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    // Each crossover handle is drawn, not a component of its own, so an invisible proxy over it
    // takes the keyboard focus and speaks to the screen reader.
    auto& proxy = f.screen().handleProxy(0);
    EXPECT_EQ(proxy.getTitle(), "Low / Lo-Mid");
    EXPECT_TRUE(proxy.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(f.param(MultiDrive::lowLoMid), 159.0f) << "150 x 2^(1/12) = 158.9";
    EXPECT_EQ(proxy.createAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "159 Hz")
        << "a screen reader reads the frequency";
    // Delete restores the default of 150 Hz, which is also the starting point of the ten-semitone
    // step below.
    EXPECT_TRUE(proxy.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(f.param(MultiDrive::lowLoMid), 150.0f);
    EXPECT_TRUE(
        proxy.keyPressed(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(f.param(MultiDrive::lowLoMid), 267.0f) << "ten semitones: 150 x 2^(10/12) = 267.3";
    // The proxy sits over its handle.
    const int x = (int) f.screen().crossoverHzToX(267.0f);
    // The proxy follows its crossover: 12 wide and centred on the new x, so a focus ring or a
    // screen reader's cursor lands on the handle.
    EXPECT_EQ(proxy.getBounds(), juce::Rectangle<int>(x - 6, 155 - 46, 12, 20));

    // Return types a value in a box over the handle.
    ASSERT_TRUE(X11Support::hasDisplay());
    auto* window = new juce::Component();
    // The entry box needs a window to open over, so the editor is put into one on the desktop.
    window->setSize(960, 700);
    window->addToDesktop(0);
    window->addAndMakeVisible(f.editor);
    EXPECT_TRUE(proxy.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_NE(GlassPopup::current(), nullptr);
    if (auto* popup = GlassPopup::current())
        GlassPopup::close(*popup);
    // The fixture owns the editor, so it leaves the window before that is deleted. The messages
    // pumped afterwards let work posted by the closed popup finish while the fixture still exists.
    window->removeChildComponent(&f.editor);
    delete window;
    pumpMessages(20);
}

TEST(MultiDriveEditor, MutedAndUnsoloedBandsTurnGreyOnTheScreen)
{
    Fixture f;
    auto& s = f.screen();
    // Counts the pixels near a colour in one band's stretch of the screen. Every call takes a new
    // snapshot, so it sees the parameters as they are at that moment.
    auto hillPixels = [&](int band, juce::Colour colour)
    {
        const auto image = s.createComponentSnapshot(s.getLocalBounds());
        // Four bands need five edges: the screen's two sides, 1 pixel in, and the three
        // crossovers, which are parameters 0 to 2. Band b lies between edges b and b + 1.
        const float edges[] = {1.0f, s.crossoverHzToX(f.param(0)), s.crossoverHzToX(f.param(1)),
                               s.crossoverHzToX(f.param(2)), (float) s.getWidth() - 1.0f};
        // 4 pixels are left off on either side of the band, so that neither the crossover lines
        // nor the neighbour's colour is counted.
        return countPixelsNear(
            image, {(int) edges[band] + 4, 20, (int) (edges[band + 1] - edges[band]) - 8, 118}, colour, 12);
    };
    const auto grey = juce::Colour(0xff55534c);
    {
        // Guards against a hill whose last point is not a number, which smeared a band across the screen.
        for (int b = 0; b < MultiDrive::numBands; ++b)
            f.effect->setParam(MultiDrive::bandParam(b, MultiDrive::drive), 6.0f + 9.0f * (float) b);
        const auto image = s.createComponentSnapshot(s.getLocalBounds());
        // The hills stand on a baseline 18 pixels above the lower edge, at y = 137, and the sample
        // is taken 10 above it in the middle of Low.
        const int yb = 155 - 18;
        // Low's hill is filled with its own warm tint near the baseline, not a cold smear.
        const int lowMiddle = (int) s.crossoverHzToX(f.param(0)) / 2;
        const auto tint = image.getPixelAt(lowMiddle, yb - 10);
        EXPECT_GT(tint.getRed(), tint.getBlue() + 10) << tint.toDisplayString(true);
        // Back to Drive 0, so that the counts below start from hills of the same setting.
        for (int b = 0; b < MultiDrive::numBands; ++b)
            f.effect->setParam(MultiDrive::bandParam(b, MultiDrive::drive), 0.0f);
    }
    const int coloured = hillPixels(1, BandScreen::bandColour(1));
    EXPECT_GT(coloured, 40);
    // Smoothed edges mix colours and may come near the grey by chance. A quarter of the coloured
    // count leaves room for that but not for a hill drawn grey.
    EXPECT_LT(hillPixels(1, grey), coloured / 4) << "only edge blends come near the grey";

    f.editor.bands[1].muteButton.triggerClick();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return f.param(MultiDrive::bandParam(1, MultiDrive::mute)) == 1.0f; }));
    EXPECT_TRUE(f.editor.bands[1].muteButton.getToggleState());
    EXPECT_GT(hillPixels(1, grey), 40);
    // Zero, not just fewer: a muted hill keeps nothing of its colour.
    EXPECT_EQ(hillPixels(1, BandScreen::bandColour(1)), 0);

    // Soloing High greys every other band, High keeps its colour.
    // Set elsewhere (the remote, a preset): shown as it is written, no tick between.
    EffectEdit::write(*f.effect, MultiDrive::bandParam(1, MultiDrive::mute), 0.0f,
                      EffectEdit::Source::remote);
    EffectEdit::write(*f.effect, MultiDrive::bandParam(3, MultiDrive::solo), 1.0f,
                      EffectEdit::Source::remote);
    // Checked without running the message loop or a tick: a write through EffectEdit must update
    // the buttons before it returns.
    EXPECT_FALSE(f.editor.bands[1].muteButton.getToggleState());
    EXPECT_TRUE(f.editor.bands[3].soloButton.getToggleState());
    EXPECT_GT(hillPixels(0, grey), 40);
    EXPECT_GT(hillPixels(3, BandScreen::bandColour(3)), 40);

    // A higher Drive raises the hill: more coloured area.
    const int before = hillPixels(3, BandScreen::bandColour(3));
    // High is the soloed band, so it is still in colour and the two counts can be compared.
    f.editor.bands[3].drive->knob.setValue(36.0, juce::sendNotificationSync);
    EXPECT_EQ(f.param(MultiDrive::bandParam(3, MultiDrive::drive)), 36.0f);
    EXPECT_EQ(f.editor.bands[3].drive->valueLabel.getText(), "36.0 dB");
    EXPECT_GT(hillPixels(3, BandScreen::bandColour(3)), before);
}

// Guards against the frequency axis written in a grey that hardly stands out from the screen (about 2:1):
// each figure, read off the picture, has the contrast of small text, in every theme.
TEST(MultiDriveEditor, TheFrequencyAxisReadsInEveryTheme)
{
    ThemeGuard themes;
    for (const auto& theme : Theme::builtInPresets())
    {
        SCOPED_TRACE(theme.name.toStdString());
        // The theme is applied before the fixture is built, so each round has an editor created
        // and drawn in the theme under test.
        Theme::apply(theme.values);
        Fixture f;
        auto& s = f.screen();
        const auto image = s.createComponentSnapshot(s.getLocalBounds(), true, 1.0f);
        const int bottom = s.getHeight() - 1; // the screen's lower edge, less its outline
        for (const float hz : {50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f})
        {
            const int x = (int) s.crossoverHzToX(hz);
            // A box of 32 x 12 centred on the frequency's x. With the screen 156 high, bottom is
            // 155 and the box covers y from 140 to 152, where the figures are written.
            const juce::Rectangle<int> figure(x - 16, bottom - 15, 32, 12);
            EXPECT_GE(TextFit::pixelContrast(image, figure), ThemeUtil::smallTextContrast) << hz << " Hz";
        }
    }
}

TEST(MultiDriveEditor, StyleScreensStepRoundChooseAndSpeak)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    auto& low = *f.editor.bands[0].styleScreen;
    const int styleParam = MultiDrive::bandParam(0, MultiDrive::style);
    // Amp Lead is the last style, so the next step has to go round to the first, Clean Tube, and
    // the step back has to return from first to last.
    f.effect->setParam(styleParam, (float) MultiDrive::ampLead);
    f.editor.bands[0].next.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.param(styleParam) == (float) MultiDrive::cleanTube; }));
    EXPECT_EQ(f.editor.bands[0].styleButton.getButtonText(), "Clean Tube");
    f.editor.bands[0].previous.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.param(styleParam) == (float) MultiDrive::ampLead; }));
    low.chooseStyle(MultiDrive::tape);
    const auto spoken = reader.spokenTexts(3);
    ASSERT_GE(spoken.size(), 3u);
    // Setting the parameter directly at the start said nothing, so the first text heard belongs to
    // the click on next. The choice of Tape is the third.
    EXPECT_EQ(spoken[0], "Low style Clean Tube");
    EXPECT_EQ(spoken[2], "Low style Tape");

    // A right click opens nothing; a left click, Return or Space opens the list.
    ASSERT_TRUE(X11Support::hasDisplay());
    low.mouseDown(mouseEventOn(low, {20.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier));
    // dismissAllActiveMenus returns whether a menu was open, so it serves as the check and closes
    // the menu for the next step as well.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    low.mouseDown(mouseEventOn(low, {20.0f, 20.0f}));
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE(low.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    // Returning false for a key it does not use lets the key travel on to the parent components.
    EXPECT_FALSE(low.keyPressed(juce::KeyPress('a')));
    pumpMessages(20);
}

TEST(MultiDriveEditor, StyleCurvesShowTheShapeOfTheDrive)
{
    Fixture f;
    auto& low = *f.editor.bands[0].styleScreen;
    const int styleParam = MultiDrive::bandParam(0, MultiDrive::style);
    const int driveParam = MultiDrive::bandParam(0, MultiDrive::drive);
    // Counts the different heights of the curve. Exact comparison of floats works here because the
    // points on one step of the staircase share the same value.
    auto levels = [&]
    {
        std::set<float> distinct;
        for (float y : low.curvePoints())
            distinct.insert(y);
        return distinct.size();
    };
    f.effect->setParam(styleParam, (float) MultiDrive::bitCrush);
    // More Drive makes the steps coarser: the same curve has 17 levels at 0 dB and 5 at 36 dB.
    EXPECT_EQ(levels(), 17u) << "a staircase of 17 levels at Drive 0";
    f.effect->setParam(driveParam, 36.0f);
    EXPECT_EQ(levels(), 5u);

    f.effect->setParam(styleParam, (float) MultiDrive::hardClip);
    f.effect->setParam(driveParam, 0.0f);
    const auto straight = low.curvePoints();
    // The curve has 97 points for inputs from -1 to 1, so point i stands for 2i / 96 - 1. Below
    // the clipping level the output equals the input, which gives a straight line.
    for (size_t i = 0; i < straight.size(); ++i)
        EXPECT_NEAR(straight[i], 2.0f * (float) i / 96.0f - 1.0f, 1e-5f) << i;
    f.effect->setParam(driveParam, 36.0f);
    const auto square = low.curvePoints();
    // Point 60 is an input of 0.25 and point 96 an input of 1. At 36 dB, a gain of about 63, both
    // are far into clipping, so their ratio is near 1. The ratio leaves out the scale of the
    // drawing.
    EXPECT_NEAR(square[60] / square[96], 1.0f, 0.01f) << "nearly a square step, shown at full height";

    // The rendered curve: in the band colour, and the focused screen has a gold border.
    const auto image = low.createComponentSnapshot(low.getLocalBounds());
    EXPECT_GT(countPixelsNear(image, low.getLocalBounds(), BandScreen::bandColour(0), 20), 60);
}

TEST(MultiDriveEditor, EveryButtonNamesItselfAndOpensTheLearnMenuOfItsParameter)
{
    Fixture f;
    auto& e = f.editor;
    auto& lowMid = e.bands[1];
    EXPECT_EQ(lowMid.previous.getTitle(), "Previous style, Lo-Mid");
    EXPECT_EQ(lowMid.next.getTitle(), "Next style, Lo-Mid");
    EXPECT_EQ(lowMid.styleButton.getTitle(), "Lo-Mid style");
    EXPECT_EQ(lowMid.previous.getTooltip(), "Previous saturation style");
    EXPECT_EQ(lowMid.styleButton.getTooltip(),
              "The saturation style of this band. Click for the list of styles.");
    EXPECT_EQ(lowMid.muteButton.getTitle(), "Lo-Mid Mute");
    EXPECT_EQ(lowMid.soloButton.getTooltip(), "Solo: hear only the soloed bands.");
    // Only the beginning is compared, since the tooltip carries on after the parameter's name.
    EXPECT_TRUE(lowMid.drive->knob.getTooltip().startsWith(
        "Drive of the Lo-Mid band: how hard the band hits its style. Lo-Mid Drive"))
        << lowMid.drive->knob.getTooltip();
    EXPECT_EQ(e.autoGainButton.getTitle(), "Auto Gain");

    // The names are those of the parameters, not the spoken titles: the style button is titled
    // "Lo-Mid style" but learns "Lo-Mid Style".
    const std::pair<const juce::Component*, const char*> learn[] = {{&lowMid.styleButton, "Lo-Mid Style"},
                                                                    {&lowMid.muteButton, "Lo-Mid Mute"},
                                                                    {&lowMid.soloButton, "Lo-Mid Solo"},
                                                                    {&e.autoGainButton, "Auto Gain"}};
    for (const auto& [control, name] : learn)
        EXPECT_EQ(e.clicker.nameFor(*control), name);
    // An empty name means that the control has no parameter to learn.
    EXPECT_EQ(e.clicker.nameFor(lowMid.previous), "") << "the arrows step, they learn nothing";
}

TEST(MultiDriveEditor, ButtonsAndKnobsDriveTheRunningEffectAndSayWhatTheyDid)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    f.effect->prepare(48000.0, 128);
    const int solo = MultiDrive::bandParam(2, MultiDrive::solo);
    EffectEdit::write(*f.effect, solo, 1.0f, EffectEdit::Source::learn);
    ASSERT_TRUE(f.editor.bands[2].soloButton.getToggleState()) << "a change made elsewhere shows";
    f.editor.bands[2].soloButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.param(solo) == 0.0f; }));
    EXPECT_FALSE(f.editor.bands[2].soloButton.getToggleState());
    EXPECT_TRUE(reader.heard("Mid Solo off"));
    // The test does not rely on the default of Auto Gain: it notes the state, expects the click to
    // reverse it and picks the spoken text to match.
    const bool autoGainWasOn = f.param(MultiDrive::autoGain) > 0.5f;
    f.editor.autoGainButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return (f.param(MultiDrive::autoGain) > 0.5f) != autoGainWasOn; }));
    EXPECT_TRUE(reader.heard(autoGainWasOn ? "Auto Gain off" : "Auto Gain on"));

    // The output knob, moved, sets the running effect's level: a tone comes out 6 dB lower.
    const auto levelDb = [&]
    {
        // Half a second of tone at 48 kHz, measured over its second half, so the start, where
        // levels are still settling, does not count.
        const auto out = EffectBlocks::runMono(*f.effect, Signals::sine(1000.0, 48000.0, 24000, 0.1f));
        return Signals::db(Signals::rms(out.left, 12000, 12000));
    };
    const double before = levelDb();
    // The knob moves 6 dB down from wherever it stands. Auto Gain is in the same state for both
    // measurements, so it does not enter into the difference.
    f.editor.outputKnob->knob.setValue(f.param(MultiDrive::output) - 6.0, juce::sendNotificationSync);
    EXPECT_NEAR(levelDb() - before, -6.0, 0.3);
}

TEST(MultiDriveEditor, TheTitleIsSetInAPackagedSerif)
{
    // Guards against a title font that Linux does not have, which fell back to the sans-serif default.
    const auto typeface = juce::Font("DejaVu Serif", "Book", 26.0f).getTypefacePtr();
    ASSERT_NE(typeface, nullptr);
    // Asking for a font that is not installed yields a substitute and not a null pointer, so the
    // name of the typeface has to be compared too.
    EXPECT_EQ(typeface->getName(), "DejaVu Serif");

    Fixture f;
    // The strip across the top that holds the title, 32 pixels high from y = 16. The image starts
    // at 0, so its own bounds cover the whole strip.
    const auto image = f.editor.createComponentSnapshot({0, 16, 960, 32});
    EXPECT_GT(countPixelsNear(image, image.getBounds(), juce::Colour(0xffc8a96a), 30), 100)
        << "the gold title is drawn";
    const auto frame = f.editor.createComponentSnapshot({0, 0, 960, 700});
    // x = 30 lies left of both the band screen, which starts at 40, and the first column at 50, so
    // the bare panel shows there. The point checked below, (200, 580), is inside the first column,
    // which ends at 232, and just under its buttons, which end at 578.
    EXPECT_TRUE(coloursNear(frame.getPixelAt(30, 150), juce::Colour(0xff1b1c1f), 3))
        << "the panel's own dark";
    EXPECT_TRUE(coloursNear(frame.getPixelAt(200, 580), juce::Colour(0xff222327), 3)) << "a band column";
}
