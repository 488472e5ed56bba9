/*
 * Drives the meter suite's editor through presses, menu results, buttons and audio, and checks
 * both what it writes to the suite and what it shows. Which parts are folded is one parameter of
 * four bits, and the layout follows from it: 1 is the loudness, 2 the level, 4 the spectrum and 8
 * the stereo field. The suite's readings reach the editor through its timer callback, which the
 * tests call by hand after each block. Button clicks arrive as messages, so those tests run the
 * message loop before they look at a parameter.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "app/Theme.h"
#include "effects/editors/MeterSuiteEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/MeterSuiteMenus.h"
#include "support/EditSession.h"
#include "support/BoundsTable.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/TableEffect.h"
#include "support/X11Support.h"

#include <cmath>

namespace
{
// The order of the members matters: the editor is built on the suite placed in the session, so it
// comes last and is destroyed first.
struct Fixture
{
    EditSession session;
    std::unique_ptr<MeterSuite> suite = std::make_unique<MeterSuite>();
    MeterSuiteEditor editor{session.place(*suite)};

    // Takes the bits of the folded parts, for example 4 for the spectrum alone or 15 for all four.
    // The write goes through EffectEdit, with a preset as its source, and the layout has followed
    // when it returns.
    void setHidden(int bits)
    {
        EffectEdit::write(*suite, MeterSuite::hiddenParts, (float) bits, EffectEdit::Source::preset);
    }
    int hidden() const { return (int) suite->getParam(MeterSuite::hiddenParts); }

    /** Feeds a stereo signal in blocks and lets the editor poll after each of them, as its timer would. */
    void play(const std::vector<float>& left, const std::vector<float>& right)
    {
        suite->prepare(48000.0, 1600);
        // 1600 samples at 48 kHz make 30 polls a second. A remainder shorter than a block is not
        // played, and right must be at least as long as left, whose length sets the loop.
        for (size_t at = 0; at + 1600 <= left.size(); at += 1600)
        {
            std::vector<float> l(left.begin() + (long) at, left.begin() + (long) at + 1600);
            std::vector<float> r(right.begin() + (long) at, right.begin() + (long) at + 1600);
            suite->run(l.data(), r.data(), nullptr, nullptr, 1600);
            editor.timerCallback();
        }
    }
};

// Sends the press without a release: folding and unfolding happen on mouse down. The point is in
// the editor's coordinates, like chips and foldedBars.
void press(MeterSuiteEditor& e, juce::Point<int> at,
           juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    e.mouseDown(mouseEventOn(e, at.toFloat(), mods));
}

} // namespace

TEST(MeterSuiteEditor, TheFactoryGivesItForASuiteAndLaysOutTheRowAndParts)
{
    auto suite = std::make_unique<MeterSuite>();
    std::unique_ptr<juce::Component> made(createEffectEditor(*suite));
    ASSERT_NE(dynamic_cast<MeterSuiteEditor*>(made.get()), nullptr);
    // An effect that merely carries the suite's name must not be taken for one: the class decides.
    TableEffect other(115, "Meter Suite", {{.name = "Level"}});
    std::unique_ptr<juce::Component> generic(createMeterSuiteEditor(other));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(generic.get()), nullptr)
        << "not a suite: the generic editor";

    Fixture f;
    auto& e = f.editor;
    // The parts are stacked with gaps of 8 pixels: 40 + 118 + 8 = 166, 166 + 130 + 8 = 304, 304 +
    // 190 + 8 = 502, and 502 + 234 + 8 gives the height of 744.
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 440, 744));
    expectBounds({{"VU", e.vuButton, {8, 8, 40, 24}},
                  {"LED", e.ledButton, {48, 8, 40, 24}},
                  {"reference", e.referenceBox, {96, 8, 104, 24}},
                  {"slow", e.slowToggle, {206, 8, 52, 24}},
                  {"pin", e.pinToggle, {322, 8, 110, 24}},
                  {"loudness", e.loudnessArea, {8, 40, 424, 118}},
                  {"level", e.levelArea, {8, 166, 424, 130}},
                  {"spectrum", e.spectrumArea, {8, 304, 424, 190}},
                  {"stereo", e.stereoArea, {8, 502, 424, 234}}});
    EXPECT_EQ(e.chips[2], juce::Rectangle<int>(8, 304, 22, 18));
    // The item ids are the level plus 100, which keeps them above 0: -18 gives 82, and -6 gives 94
    // further down.
    EXPECT_EQ(e.referenceBox.getSelectedId(), 82) << "-18 dBFS";
    EXPECT_TRUE(e.ledButton.getToggleState());
    EXPECT_FALSE(e.referenceBox.isEnabled()) << "the reference belongs to the VU display";
}

TEST(MeterSuiteEditor, FoldingPartsShrinksTheEditorAndGivesTheSpectrumTheRoom)
{
    Fixture f;
    auto& e = f.editor;
    f.setHidden(15);
    // A folded part takes a bar of 18 and a gap of 8, so four of them end at 40 + 4 x 26 = 144.
    EXPECT_EQ(e.getHeight(), 144);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(e.foldedBars[(size_t) i], juce::Rectangle<int>(8, 40 + 26 * i, 424, 18)) << i;
        EXPECT_TRUE(e.chips[(size_t) i].isEmpty());
    }
    EXPECT_FALSE(e.spectrumArea.isVisible());

    // Clicking the spectrum's folded bar opens it; with the stereo field folded it takes 294 pixels.
    press(e, {200, 40 + 26 * 2 + 9});
    // Opening the spectrum clears its bit: 15 - 4 = 11, which leaves the loudness, the level and
    // the stereo field folded.
    EXPECT_EQ(f.hidden(), 11);
    EXPECT_EQ(e.spectrumArea.getBounds(), juce::Rectangle<int>(8, 92, 424, 294));
    // The bar is looked up again at this point because the opened spectrum has pushed it down.
    press(e, e.foldedBars[3].getCentre());
    EXPECT_EQ(f.hidden(), 3);
    EXPECT_EQ(e.spectrumArea.getHeight(), 190);
    // The header, two folded bars of 26, then the spectrum (190 + 8) and the stereo field (234 +
    // 8). With the stereo field open, the spectrum is back at its normal height.
    EXPECT_EQ(e.getHeight(), 40 + 26 + 26 + 198 + 242);

    // The chip of a shown part folds it again.
    press(e, e.chips[3].getCentre());
    EXPECT_EQ(f.hidden(), 11);
}

TEST(MeterSuiteEditor, ClickingTheLoudnessRestartsItAndItsChipFoldsIt)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    auto& e = f.editor;
    // Any value above the floor will do: the restart must bring both maxima back to -100.
    e.levels.max[0] = e.levels.max[1] = -3.0f;
    auto& area = e.loudnessArea;
    const juce::Point<float> inside{200.0f, 60.0f}; // in the area's own coordinates
    // The restart happens on release, while the chip folds on press. The release of a left button
    // is sent with no button down, which is how it differs from the right-button release below.
    area.mouseUp(mouseEventOn(area, inside, juce::ModifierKeys()));
    EXPECT_EQ(f.suite->resetRequest.load(), 1);
    EXPECT_EQ(e.levels.max[0], -100.0f);
    EXPECT_EQ(e.levels.max[1], -100.0f);
    const auto spoken = reader.spokenTexts(1);
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), "Loudness and true peak reset");

    // A right-button release does not restart.
    f.suite->resetRequest.store(0);
    area.mouseUp(mouseEventOn(area, inside, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(f.suite->resetRequest.load(), 0);

    // The press on the chip reaches the editor, which folds the part.
    press(e, e.chips[0].getCentre());
    EXPECT_EQ(f.hidden(), 1);
    // The loudness shrinks from 118 to a bar of 18, and the spectrum does not take the 100 pixels
    // since the stereo field is still open.
    EXPECT_EQ(e.getHeight(), 744 - 100);
}

TEST(MeterSuiteEditor, RightClicksChooseTheMenuOfThePartUnderThePointer)
{
    Fixture f;
    auto& e = f.editor;
    using Menu = MeterSuiteEditor::Menu;
    EXPECT_EQ(e.menuAt(e.spectrumArea.getBounds().getCentre()), Menu::spectrum);
    EXPECT_EQ(e.menuAt(e.levelArea.getBounds().getCentre()), Menu::level);
    EXPECT_EQ(e.menuAt(e.loudnessArea.getBounds().getCentre()), Menu::parts);
    EXPECT_EQ(e.menuAt(e.stereoArea.getBounds().getCentre()), Menu::parts);
    EXPECT_EQ(e.menuAt({2, 2}), Menu::parts) << "the background";
    f.setHidden(4);
    EXPECT_EQ(e.menuAt(e.foldedBars[2].getCentre()), Menu::parts)
        << "a folded spectrum has no menu of its own";

    // The menus' results write the suite, and a gone suite takes nothing.
    int changed = 0;
    // Counts the results that were carried out: the callback has to run once per change and not at
    // all for a dismissed menu or a deleted suite.
    auto onChanged = [&] { ++changed; };
    MeterSuiteMenus::levelResult(f.suite.get(), 2, onChanged);
    EXPECT_EQ(f.suite->getParam(MeterSuite::meter), 0.0f);
    EXPECT_EQ(changed, 1);
    MeterSuiteMenus::spectrumResult(f.suite.get(), 0, onChanged);
    EXPECT_EQ(changed, 1) << "dismissed: nothing at all";
    MeterSuiteMenus::spectrumResult(f.suite.get(), 3, onChanged);
    EXPECT_EQ(f.suite->getParam(MeterSuite::spectrumDisplay), 2.0f);
    MeterSuiteMenus::spectrumResult(f.suite.get(), 11, onChanged);
    EXPECT_EQ(f.suite->getParam(MeterSuite::analyzerSpeed), 1.0f);
    // 54 folds all four parts at once, giving 15 whatever was folded before. 52 then flips the
    // spectrum's bit alone: ids 50 to 53 stand for parts 0 to 3.
    MeterSuiteMenus::partsResult(f.suite.get(), 54, onChanged);
    EXPECT_EQ(f.hidden(), 15);
    MeterSuiteMenus::partsResult(f.suite.get(), 52, onChanged);
    EXPECT_EQ(f.hidden(), 11);
    EXPECT_EQ(changed, 5);

    juce::PopupMenu menu;
    MeterSuiteMenus::addPartItems(menu, *f.suite);
    std::vector<std::pair<int, bool>> ticks;
    // Entries with id 0, such as separators and headers, cannot be chosen and are left out of the
    // comparison.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID != 0)
            ticks.emplace_back(it.getItem().itemID, it.getItem().isTicked);
    // A tick means shown, the reverse of the bits: with 11 folded, only the spectrum's entry is
    // ticked.
    EXPECT_EQ(ticks, (std::vector<std::pair<int, bool>>{
                         {50, false}, {51, false}, {52, true}, {53, false}, {54, false}, {55, false}}));

    // A menu can still be open when its suite is deleted, so its result goes through a handle that
    // notices the deletion. Here the suite dies between the two, and neither a write nor a
    // callback may follow.
    auto* doomed = new MeterSuite();
    const MeterSuiteMenus::KeptSuite gone(doomed);
    delete doomed;
    MeterSuiteMenus::levelResult(gone, 1, onChanged);
    EXPECT_EQ(changed, 5);
}

TEST(MeterSuiteEditor, TheMeterButtonsAndTogglesWriteTheSuite)
{
    Fixture f;
    auto& e = f.editor;
    // Stands for the mixer window the editor sits in, whose sidebar shows a pinned suite.
    struct PinWatch : juce::Component, MeterSuiteEffect::PinListener
    {
        void meterSuitePinned() override { ++pinned; }
        int pinned = 0;
    } window;
    // Nothing is registered as a listener: being a parent of the editor is enough for the window
    // to hear of the pin.
    window.addChildComponent(e);
    auto& pinned = window.pinned;

    e.vuButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.suite->getParam(MeterSuite::meter) == 0.0f; }));
    // The box follows the meter parameter on the editor's tick, so its enabled state is checked
    // after one.
    e.timerCallback();
    EXPECT_TRUE(e.referenceBox.isEnabled());
    e.referenceBox.setSelectedId(94); // -6 dBFS
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.suite->getParam(MeterSuite::vuReference) == -6.0f; }));
    e.ledButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.suite->getParam(MeterSuite::meter) == 1.0f; }));
    e.timerCallback();
    EXPECT_FALSE(e.referenceBox.isEnabled());

    e.pinToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.suite->getParam(MeterSuite::pinToSidebar) == 1.0f; }));
    EXPECT_EQ(pinned, 1);
    e.pinToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.suite->getParam(MeterSuite::pinToSidebar) == 0.0f; }));
    EXPECT_EQ(pinned, 1) << "switching it off does not pin";
    // The fixture owns the editor and the window is destroyed before it, so the editor is taken
    // out first.
    window.removeChildComponent(&e);

    e.slowToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.suite->getParam(MeterSuite::analyzerSpeed) == 1.0f; }));
    EXPECT_EQ(e.slowToggle.getTitle(), "Slow");
}

TEST(MeterSuiteEditor, ASineAtTheReferenceReadsZeroVuAndPeaksInItsBand)
{
    Fixture f;
    auto& e = f.editor;
    f.suite->setParam(MeterSuite::meter, 0.0f); // VU
    // RMS -18 dBFS: a sine of peak -15 dBFS.
    const auto tone =
        Signals::sine(1000.0, 48000.0, 48000 * 3, (float) (std::pow(10.0, -18.0 / 20.0) * std::sqrt(2.0)));
    f.play(tone, tone);
    // 15 ticks are half a second at 30 a second, so at least one renewal falls after the last
    // block.
    for (int i = 0; i < 15; ++i)
        e.timerCallback(); // the descriptions refresh twice a second
    EXPECT_EQ(e.levelArea.getDescription(), "L 0.0 VU, R 0.0 VU");
    EXPECT_TRUE(e.stereoArea.getDescription().startsWith("Correlation 1.00, Balance C"))
        << e.stereoArea.getDescription();
    EXPECT_EQ(e.scopeCount, 1024);

    // 1 kHz lies in band 51 (30 Hz x 666.7^(51/96) = 954 Hz .. 1002 Hz): the spectrum's peak is there.
    ASSERT_EQ(e.bands.size(), 96u);
    // The bands hold levels in dB, so the largest is the loudest; its distance from the start is
    // the band number.
    const auto peak = std::max_element(e.bands.begin(), e.bands.end()) - e.bands.begin();
    EXPECT_EQ(peak, 51);
    EXPECT_NEAR(e.bands[51], -15.0f, 1.5f) << "the sine's peak level: a Hann-windowed bin scaled by 4 / N";
}

TEST(MeterSuiteEditor, TheLedMaximumTurnsRedAtFullScaleAndStaysUntilARestart)
{
    Fixture f;
    auto& e = f.editor;
    const std::vector<float> loud(4800, 1.0f); // full scale: 0.0 dB
    const std::vector<float> quiet(48000, 0.0f);
    f.play(loud, loud);
    f.play(quiet, quiet);
    // One second of silence, and the second prepare that play makes, must leave the maximum alone.
    ASSERT_EQ(e.levels.max[0], 0.0f);
    const auto levelArea = e.levelArea.getBounds();
    // The column at the right edge of the level part where the maxima are written: x from 382 to
    // 422 and y from 194 to 286 in the editor.
    const juce::Rectangle<int> readouts{levelArea.getRight() - 50, levelArea.getY() + 28, 40,
                                        levelArea.getHeight() - 38};
    auto image = e.createComponentSnapshot(e.getLocalBounds());
    EXPECT_GT(countPixelsNear(image, readouts, Theme::meterRed, 40), 10) << "the max readouts in red";
    // Calls the area's click callback directly. The restart belongs to the loudness part but
    // clears the level maxima too, so the red must go.
    e.loudnessArea.onClick();
    image = e.createComponentSnapshot(e.getLocalBounds());
    EXPECT_EQ(countPixelsNear(image, readouts, Theme::meterRed, 40), 0);
}

TEST(MeterSuiteEditor, AScreenReaderReadsThePartsAndPressesTheLoudnessRestart)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    Fixture f;
    auto& e = f.editor;
    // JUCE gives a component an accessibility handler only while it sits in a real window, so
    // without this step both handlers below would be null.
    e.addToDesktop(0);
    e.setVisible(true);
    auto* loudness = e.loudnessArea.getAccessibilityHandler();
    auto* spectrum = e.spectrumArea.getAccessibilityHandler();
    ASSERT_NE(loudness, nullptr);
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(loudness->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ(loudness->getTitle(), "Loudness");
    EXPECT_EQ(spectrum->getRole(), juce::AccessibilityRole::image);
    // The spectrum is a picture to a screen reader. Offering a press on it would promise an action
    // it does not have.
    EXPECT_FALSE(spectrum->getActions().contains(juce::AccessibilityActionType::press));

    // A second of a -6 dBFS tone on the left only, polled as the timer would: the descriptions, renewed
    // twice a second, say what the screens show.
    const std::vector<float> tone = Signals::sine(1000.0, 48000.0, 48000, 0.5f);
    f.play(tone, std::vector<float>(tone.size(), 0.0f));
    EXPECT_TRUE(e.levelArea.getDescription().startsWith("L -6.")) << e.levelArea.getDescription();
    EXPECT_TRUE(e.levelArea.getDescription().endsWith("R -inf dB")) << e.levelArea.getDescription();
    EXPECT_TRUE(e.loudnessArea.getDescription().contains(" LUFS short term, "))
        << e.loudnessArea.getDescription();
    EXPECT_TRUE(e.stereoArea.getDescription().contains("Balance L ")) << e.stereoArea.getDescription();

    // Cleared first, so that the 1 read below can only come from the press.
    f.suite->resetRequest.store(0);
    ASSERT_TRUE(loudness->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_EQ(f.suite->resetRequest.load(), 1);
    e.removeFromDesktop();
}
