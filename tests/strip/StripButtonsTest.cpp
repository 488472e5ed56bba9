/*
 * Exercises the strip's small buttons in two ways: by sending mouse events straight to them, and
 * by painting them into an image whose pixels and glyphs are then read back. The RoundToggle tests
 * follow a press through its hooks: a modifier click may be taken by onModifierClick, a sideways
 * drag becomes a sweep reported to onDragOver, and what remains toggles as a normal click. The
 * painting tests call paintButton directly, so hover and press are plain arguments and need no
 * pointer. Expected colours come partly from Theme, which the ScChip test switches while it runs.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "strip/StripButtons.h"
#include "support/ColourMatch.h"
#include "support/MouseEvents.h"
#include "support/RecordingGraphics.h"
#include "support/ScreenReaderRunning.h"
#include "support/ThemeGuard.h"

namespace
{
const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto leftAlt =
    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
const auto leftCtrl =
    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

// Press and release share one point, so there is no travel that could count as a sweep. The point
// lies inside the 24 x 24 buttons that use this.
void click(juce::Component& c, juce::ModifierKeys mods = left)
{
    c.mouseDown(mouseEventOn(c, {10.0f, 10.0f}, mods));
    c.mouseUp(mouseEventOn(c, {10.0f, 10.0f}, mods));
}

/** The button painted alone into an image of its size. */
template <typename ButtonType>
std::unique_ptr<RecordedImage> paintAlone(ButtonType& button, bool highlighted = false, bool down = false)
{
    // The image has exactly the button's size, so sample points are the button's own coordinates.
    // Size the button before calling this.
    auto shot = std::make_unique<RecordedImage>(button.getWidth(), button.getHeight());
    button.paintButton(shot->g, highlighted, down);
    return shot;
}
} // namespace

TEST(RoundToggle, AClickTogglesAndTheScreenReaderHearsTheTitleAndState)
{
    ScreenReaderRunning reader;
    ChannelStrip::RoundToggle mute("M", juce::Colours::red);
    reader.listensTo(mute);
    mute.setBounds(0, 0, 24, 24);
    // A component starts out hidden, and a JUCE button goes into its down state only while
    // visible, so the clicks below depend on this.
    mute.setVisible(true);
    mute.setTitle("Mute Vox");
    int clicks = 0;
    mute.onClick = [&] { ++clicks; };
    click(mute);
    EXPECT_TRUE(mute.getToggleState());
    click(mute);
    EXPECT_FALSE(mute.getToggleState());
    EXPECT_EQ(clicks, 2);
    const auto spoken = reader.spokenTexts(2);
    // Exactly two texts: one announcement for a click, with the title in front of the new state.
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "Mute Vox on");
    EXPECT_EQ(spoken[1], "Mute Vox off");
}

TEST(RoundToggle, ControlOrAltClicksAreOfferedToTheModifierHookFirst)
{
    ChannelStrip::RoundToggle solo("S", juce::Colours::yellow);
    solo.setBounds(0, 0, 24, 24);
    solo.setVisible(true);
    std::vector<bool> altSeen;
    bool take = true;
    // The hook's return value decides: true means it has dealt with the click and the button must
    // not toggle, false hands the click back.
    solo.onModifierClick = [&](const juce::MouseEvent& e)
    {
        altSeen.push_back(e.mods.isAltDown());
        return take;
    };
    click(solo, leftAlt);
    click(solo, leftCtrl);
    EXPECT_FALSE(solo.getToggleState()) << "the hook took both clicks";
    // Two entries for two clicks, so the hook is asked once per click and not again on the
    // release.
    EXPECT_EQ(altSeen, (std::vector<bool>{true, false}));
    // A click the hook took must not leave the button looking held down.
    EXPECT_EQ(solo.getState(), juce::Button::buttonNormal);
    click(solo);
    EXPECT_TRUE(solo.getToggleState()) << "a plain click never asks the hook";
    EXPECT_EQ(altSeen.size(), 2u);
    take = false;
    // The plain click left the toggle on, so a declined click that works as usual turns it off.
    click(solo, leftCtrl);
    EXPECT_FALSE(solo.getToggleState()) << "a declined modifier click toggles as usual";
}

TEST(RoundToggle, ASweepSetsTheOppositeStateOnceAndTheReleaseKeepsIt)
{
    ChannelStrip::RoundToggle arm("R", juce::Colour(0xffe5352bu));
    arm.setBounds(0, 0, 24, 24);
    arm.setVisible(true);
    std::vector<bool> swept;
    int clicks = 0;
    // The hook receives the state being painted, so the receiver can give the same state to
    // whatever the pointer passes over.
    arm.onDragOver = [&](const juce::MouseEvent&, bool state) { swept.push_back(state); };
    arm.onClick = [&] { ++clicks; };

    arm.mouseDown(mouseEventOn(arm, {10.0f, 10.0f}, left));
    // The pointer also moves 20 px down here, which does not count towards the sweep.
    arm.mouseDrag(mouseEventOn(arm, {16.0f, 30.0f}, left)); // 6 px sideways is not yet a sweep
    EXPECT_FALSE(arm.getToggleState());
    EXPECT_TRUE(swept.empty());
    arm.mouseDrag(mouseEventOn(arm, {3.0f, 10.0f}, left)); // 7 px to the left is
    EXPECT_TRUE(arm.getToggleState());
    EXPECT_EQ(clicks, 1);
    // Further drags in the same sweep call the hook again with the same state but do not toggle
    // the button back, hence two entries in swept and one click.
    arm.mouseDrag(mouseEventOn(arm, {90.0f, 10.0f}, left));
    arm.mouseUp(mouseEventOn(arm, {90.0f, 10.0f}, left));
    EXPECT_TRUE(arm.getToggleState()) << "the release does not toggle a second time";
    EXPECT_EQ(swept, (std::vector<bool>{true, true}));
    EXPECT_FALSE(arm.isSweeping());

    // With the right button held, or without a sweep hook, a drag paints nothing.
    arm.mouseDown(mouseEventOn(arm, {10.0f, 10.0f}, right));
    arm.mouseDrag(mouseEventOn(arm, {60.0f, 10.0f}, right));
    arm.mouseUp(mouseEventOn(arm, {60.0f, 10.0f}, right));
    EXPECT_TRUE(arm.getToggleState());
    EXPECT_EQ(swept.size(), 2u);
    arm.onDragOver = nullptr;
    arm.mouseDown(mouseEventOn(arm, {10.0f, 10.0f}, left));
    arm.mouseDrag(mouseEventOn(arm, {60.0f, 10.0f}, left));
    EXPECT_TRUE(arm.getToggleState());
}

TEST(RoundToggle, PaintsItsColoursFontsAndTheSafeRing)
{
    ThemeGuard guard;
    ChannelStrip::RoundToggle mute("M", juce::Colour(0xffd03030u)), safe("SAFE", juce::Colour(0xff3070e0u));
    mute.setBounds(0, 0, 24, 24);
    safe.setBounds(0, 0, 30, 24);

    auto off = paintAlone(mute);
    // The sample at (4, 12) lies inside the circle but left of the centred letter, so it shows the
    // fill alone.
    EXPECT_TRUE(coloursNear(off->at(4, 12), Theme::buttonBg.darker(0.15f)));
    ASSERT_FALSE(off->glyphs().empty());
    EXPECT_FLOAT_EQ(off->glyphs()[0].font.getHeight(), 13.0f);
    EXPECT_EQ(off->glyphs()[0].colour, Theme::textNormal);

    mute.setToggleState(true, juce::dontSendNotification);
    auto on = paintAlone(mute);
    EXPECT_TRUE(coloursNear(on->at(4, 12), juce::Colour(0xffd03030u)));
    EXPECT_EQ(on->glyphs()[0].colour, juce::Colours::black);
    // Highlighted and down are both set here: the pressed look wins, darker and not brighter.
    auto pressed = paintAlone(mute, true, true);
    EXPECT_TRUE(coloursNear(pressed->at(4, 12), juce::Colour(0xffd03030u).darker(0.15f)));
    auto hover = paintAlone(mute, true, false);
    EXPECT_TRUE(coloursNear(hover->at(4, 12), juce::Colour(0xffd03030u).brighter(0.1f)));
    EXPECT_EQ(on->at(0, 0).getAlpha(), 0) << "round, not square";

    auto safeShot = paintAlone(safe);
    ASSERT_FALSE(safeShot->glyphs().empty());
    // The four-letter label is drawn at 9 px where the single letter gets 13.
    EXPECT_FLOAT_EQ(safeShot->glyphs()[0].font.getHeight(), 9.0f);

    // Solo safe shows as a 2.2 px blue ring over the outline.
    const auto ringBefore = off->at(12, 1);
    mute.setToggleState(false, juce::dontSendNotification);
    // The mark is a component property read while painting, so setting it before the next paint is
    // enough.
    mute.getProperties().set("safeMark", true);
    auto marked = paintAlone(mute);
    EXPECT_TRUE(coloursNear(marked->at(12, 1), Theme::safeBlue, 40));
    EXPECT_FALSE(coloursNear(ringBefore, Theme::safeBlue, 40));
}

TEST(PrePostButton, ReadsPreOrPostInTheirColoursAndAMuteReadsM)
{
    ThemeGuard guard;
    ChannelStrip::PrePostButton send, mute;
    // The same class serves both jobs: with muteStyle the toggle state means muted and the text is
    // a single M, without it the state chooses PRE or POST.
    mute.muteStyle = true;
    for (auto* b : {&send, &mute})
        b->setBounds(0, 0, 30, 14);

    send.setToggleState(true, juce::dontSendNotification);
    auto pre = paintAlone(send);
    // The glyph count tells the texts apart: 3 for PRE, 4 for POST and 1 for M.
    EXPECT_EQ(pre->glyphs().size(), 3u);
    EXPECT_EQ(pre->glyphs()[0].colour, Theme::accentBlue);
    EXPECT_FLOAT_EQ(pre->glyphs()[0].font.getHeight(), 8.0f);
    send.setToggleState(false, juce::dontSendNotification);
    auto post = paintAlone(send);
    EXPECT_EQ(post->glyphs().size(), 4u);
    EXPECT_EQ(post->glyphs()[0].colour, Theme::textDim);

    auto unmuted = paintAlone(mute);
    EXPECT_EQ(unmuted->glyphs().size(), 1u);
    EXPECT_EQ(unmuted->glyphs()[0].colour, Theme::textDim);
    mute.setToggleState(true, juce::dontSendNotification);
    auto muted = paintAlone(mute);
    EXPECT_EQ(muted->glyphs().size(), 1u);
    EXPECT_EQ(muted->glyphs()[0].colour, juce::Colours::white);
    // The gradient runs 6 % brighter to 8 % darker about the base; the middle row is near the base.
    EXPECT_TRUE(coloursNear(muted->at(3, 7), Theme::muteRed.darker(0.2f), 12));

    // The button is still muted, so a body drawn at this width would show as red; at 1 px neither
    // text nor body may appear.
    mute.setBounds(0, 0, 1, 14);
    auto thin = paintAlone(mute);
    EXPECT_TRUE(thin->glyphs().empty());
    EXPECT_EQ(thin->at(0, 7).getAlpha(), 0);
}

TEST(ScChip, PaintsOrangeWhileActiveInEveryThemeAndPicksAReadableTextColour)
{
    ThemeGuard guard;
    ChannelStrip::ScChip chip;
    chip.setBounds(0, 0, 24, 14);
    bool active = true;
    // The chip asks this callback when it paints, so changing the local flag between two pictures
    // is all it takes to switch its look.
    chip.isActive = [&] { return active; };
    for (const juce::String theme : {"Tessaro Classic", "Light"})
    {
        SCOPED_TRACE(theme.toStdString());
        // Applying a theme changes the Theme colours, so the expected ones have to be read after
        // this call, as the idle text check below does.
        ASSERT_TRUE(applyBuiltInTheme(theme));
        active = true;
        auto lit = paintAlone(chip);
        // The colour literal has no alpha part and would be fully transparent by itself; withAlpha
        // supplies it. 217 of 255 is about 85 % opacity, and the pressed chip goes up to 242,
        // about 95 %.
        EXPECT_TRUE(coloursNear(lit->at(2, 7), juce::Colour(0xe8963au).withAlpha((juce::uint8) 217)));
        EXPECT_TRUE(coloursNear(paintAlone(chip, false, true)->at(2, 7),
                                juce::Colour(0xe8963au).withAlpha((juce::uint8) 242)));
        ASSERT_FALSE(lit->glyphs().empty());
        EXPECT_EQ(lit->glyphs()[0].colour, juce::Colour(0xff201408u));

        active = false;
        auto dark = paintAlone(chip);
        // The idle chip is a faint white veil, 18 of 255, and hovering doubles that to 36.
        EXPECT_TRUE(coloursNear(dark->at(2, 7), juce::Colours::white.withAlpha((juce::uint8) 18)));
        EXPECT_TRUE(coloursNear(paintAlone(chip, true, false)->at(2, 7),
                                juce::Colours::white.withAlpha((juce::uint8) 36)));
        ASSERT_FALSE(dark->glyphs().empty());
        const bool lightSection = theme == "Light";
        // The active text colour is the same in both themes, but the idle one follows the
        // background: the theme's dim text on Light, a fixed light grey on the other.
        EXPECT_EQ(dark->glyphs()[0].colour, lightSection ? Theme::textDim : juce::Colour(0xffb0b0b8u));
    }
    // Without a callback the chip counts as inactive and paints the idle fill; calling an empty
    // function instead would throw.
    chip.isActive = nullptr;
    EXPECT_TRUE(coloursNear(paintAlone(chip)->at(2, 7), juce::Colours::white.withAlpha((juce::uint8) 18)));
}
