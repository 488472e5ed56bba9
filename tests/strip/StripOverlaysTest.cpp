/*
 * Renders channel strips off screen and samples single pixels to check what is painted over their
 * sections: the lifted section with its drop marker, level texts, stack and VCA decorations, the
 * side-chain dot and the insert drag tints. Tests that need a baseline render once before the
 * state changes and compare the same points afterwards. The mixer is declared before the strips
 * built on it, so the strips are destroyed first. Gestures are driven by handing mouse events and
 * times to the components, so no test waits for real time to pass.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "strip/ChannelStrip.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripGestureState.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MouseEvents.h"
#include "support/ThemeGuard.h"
#include "support/PeerMouse.h"
#include "support/StripLayoutGuard.h"
#include "support/StripWindow.h"

namespace
{
// The expected colours are written out here, so a change to the painted ones has to be repeated.
// Theme colours such as accentBlue are read from Theme instead.
const juce::Colour amber{0xFFE8963Au}, orphanGrey{0xff7a7a80u}, badgeFill{0xff1a1a1eu};
const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);

// The scale of 1.0 makes a pixel of the picture equal to a local coordinate of the strip, so
// section rectangles can be used directly as sampling positions.
juce::Image render(ChannelStrip& strip)
{
    return strip.createComponentSnapshot(strip.getLocalBounds(), true, 1.0f);
}

/** Mean brightness of an area of an image. */
float brightness(const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++n)
            sum += image.getPixelAt(x, y).getPerceivedBrightness();
    // An area without pixels counts as 0 instead of dividing by zero.
    return n > 0 ? (float) (sum / n) : 0.0f;
}

/** Presses a section and holds it past the wait. */
void lift(ChannelStrip& strip, int section)
{
    // The ASSERT macros need a function that returns void, and a failure here leaves this helper
    // only, not the test that called it.
    const auto p = strip.sectionRect(section).getCentre();
    strip.mouseDown(mouseEventOn(strip, p.toFloat(), left, 1, p.toFloat()));
    // The wait is simulated with a time exactly liftHoldMs after the recorded press. liftTick
    // returns false even though the section is lifted by then, so sectionLifted has to be asked
    // for the outcome.
    ASSERT_FALSE(strip.liftTick(strip.gestureState().pressTimeMs + ChannelStrip::liftHoldMs, p, true));
    ASSERT_TRUE(strip.sectionLifted());
}

// Moves without releasing, so a section lifted before stays lifted and several moves can follow
// each other.
void dragTo(ChannelStrip& strip, juce::Point<int> p)
{
    strip.mouseDrag(mouseEventOn(strip, p.toFloat(), left, 1, p.toFloat()));
}
} // namespace

// One gesture runs through the whole test: section 10 is lifted, dragged far below, far above and
// onto section 7, then released. Each step starts from the state the last one left.
TEST(StripOverlays, ALiftedSectionIsShadedMarkedAndFloatsInsideTheStrip)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    juce::Component parent;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 800);
    parent.addAndMakeVisible(strip);
    // Both rectangles and the baseline are taken before the press, while the sections are in their
    // resting places.
    const auto ms = strip.sectionRect(10), pan = strip.sectionRect(7);
    const auto before = render(strip);

    lift(strip, 10);
    // Far below: the marker sits above the name row and the picture rests on the strip's bottom.
    dragTo(strip, {50, 5000});
    // A target of -1 is the end of the order, not the absence of a target.
    EXPECT_EQ(strip.sectionDropTarget(), -1);
    auto shot = render(strip);
    saveArtefact(shot, "strip-section-lifted");
    const auto image = strip.gestureState().dragImage;
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getHeight(), ms.getHeight());
    // The shade leaves 50 to 60 percent of the brightness: a mean of 0.40 before must now lie
    // between 0.20 and 0.24. Four pixels are cut off on each side so that the section's edges do
    // not count.
    EXPECT_NEAR(brightness(shot, ms.reduced(4)) / brightness(before, ms.reduced(4)), 0.55f, 0.05f)
        << "the section's place is shaded";
    // The picture is held inside the strip, so at y 5000 its bottom is the strip's bottom. A
    // picture 40 high in this strip of 800 starts at 760, and the outline is sampled at 761.
    const int imageTop = strip.getHeight() - image.getHeight();
    // Amber has red 232 and blue 58. The two bounds together accept a blended amber but no grey,
    // because the channels of a grey are equal.
    EXPECT_GT(shot.getPixelAt(ms.getX() + 30, imageTop + 1).getRed(), 150) << "amber outline at the bottom";
    EXPECT_LT(shot.getPixelAt(ms.getX() + 30, imageTop + 1).getBlue(), 120);

    // Far above: pinned to the top.
    dragTo(strip, {50, -5000});
    shot = render(strip);
    EXPECT_GT(shot.getPixelAt(ms.getX() + 30, 1).getRed(), 150);
    EXPECT_LT(shot.getPixelAt(ms.getX() + 30, 1).getBlue(), 120);

    // Without a picture the marker shows alone, in the gap above the target.
    dragTo(strip, pan.getTopLeft().translated(10, 2));
    EXPECT_EQ(strip.sectionDropTarget(), 7);
    // Only the picture is dropped. The section stays lifted and the target stays 7, so the marker
    // is still drawn and nothing covers it.
    strip.gestureState().dragImage = {};
    shot = render(strip);
    EXPECT_TRUE(coloursNear(shot.getPixelAt(50, pan.getY() - 3), amber, 3));
    EXPECT_FALSE(coloursNear(before.getPixelAt(50, pan.getY() - 3), amber, 40));

    // Section 10 already stands in front of section 7 in the default order, so this drop changes
    // nothing and ms still covers the same section in the comparison below.
    strip.mouseUp(mouseEventOn(strip, pan.getTopLeft().translated(10, 2).toFloat(), {}, 1));
    EXPECT_FALSE(strip.sectionLifted());
    shot = render(strip);
    EXPECT_NEAR(brightness(shot, ms.reduced(4)), brightness(before, ms.reduced(4)), 0.01f)
        << "the shade is gone";
}

TEST(StripOverlays, LevelPopUpsNameTheKnobsLevel)
{
    MixerStrips mixer;
    SendLevelKnob send(-96.0f, 12.0f, -96.0f), gain(-24.0f, 6.0f, 0.0f);
    struct Case
    {
        float db;
        const char* text;
    };
    // The bottom of the send's range reads as -inf: -95.6 still does, -95.4 shows its number. The
    // plus sign appears only at the maximum, so 11.9 has none and 12.0 has one.
    for (const auto& c :
         {Case{-96.0f, "-inf"}, Case{-95.6f, "-inf"}, Case{-95.4f, "-95.4 dB"}, Case{-6.2f, "-6.2 dB"},
          Case{0.0f, "0.0 dB"}, Case{11.9f, "11.9 dB"}, Case{12.0f, "+12.0 dB"}})
    {
        send.setValue(c.db);
        EXPECT_EQ(ChannelStrip::sendLevelPopupText(send), c.text) << c.db;
    }
    // The gain knob shows its lowest value as a number, unlike the send, and again has the plus
    // sign at its maximum only.
    for (const auto& c : {Case{-24.0f, "-24.0 dB"}, Case{3.5f, "3.5 dB"}, Case{6.0f, "+6.0 dB"}})
    {
        gain.setValue(c.db);
        EXPECT_EQ(ChannelStrip::gainPopupText(gain), c.text) << c.db;
    }

    // Hovering the first send's knob draws the box over its picker.
    StripLayoutGuard layout{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 800);
    auto& knob = strip.sendKnob(0);
    auto& box = strip.sendBox(0);
    // isShowing needs a window on the desktop, which this strip lacks, so the visible flag is what
    // lets the test go on.
    ASSERT_TRUE(box.isShowing() || box.isVisible());
    // The box's area is converted to the strip's coordinates, because the strip's picture is what
    // gets sampled.
    const auto over = strip.getLocalArea(&box, box.getLocalBounds());
    ASSERT_FALSE(over.isEmpty());
    const auto plain = render(strip);
    knob.mouseEnter(mouseEventOn(knob, {2.0f, 2.0f}, {}));
    ASSERT_TRUE(knob.showsLevelPopup());
    const auto hovered = render(strip);
    saveArtefact(hovered, "strip-send-level-popup");
    const juce::Point<int> edge(over.getX() + 2, over.getCentreY());
    EXPECT_TRUE(coloursNear(hovered.getPixelAt(edge.x, edge.y), Theme::buttonBg, 3));
    // Counts the pixels that changed along the middle row of the box. More than half must differ,
    // at least 41 of 80 for example, so a text that covers only a corner of the picker fails.
    int changed = 0;
    for (int x = over.getX(); x < over.getRight(); ++x)
        changed += hovered.getPixelAt(x, over.getCentreY()) != plain.getPixelAt(x, over.getCentreY()) ? 1 : 0;
    EXPECT_GT(changed, over.getWidth() / 2);
    knob.mouseExit(mouseEventOn(knob, {2.0f, 2.0f}, {}));
    EXPECT_EQ(render(strip).getPixelAt(edge.x, edge.y), plain.getPixelAt(edge.x, edge.y));
}

TEST(StripOverlays, StackAndVcaDecorationsDrawOverTheStrip)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    juce::Component parent;
    ChannelStrip head(mixer, ChannelType::audio, 1), member(mixer, ChannelType::audio, 2),
        vca(mixer, ChannelType::aux, 1), follower(mixer, ChannelType::audio, 3);
    int x = 0;
    // The strips stand side by side, but each is rendered in its own coordinates, so x 50 is the
    // middle of any of them.
    for (auto* s : {&head, &member, &vca, &follower})
    {
        s->setBounds(x, 0, 100, 800);
        parent.addAndMakeVisible(*s);
        x += 100;
    }
    const int lineTop = 5;
    // The lower lines end four pixels below the mute button. yBottom lies just past the outermost
    // line, hence the extra -1 when sampling: at inset 4 the row is yBottom - 5.
    const int yBottom = member.toggle(ChannelStrip::Toggle::mute).getBottom() + 4;

    // A member of five stacks whose heads are gone: five grey pairs, the last two with the same inset.
    member.stackOf = 7;
    member.stackLevels = {
        {7, false, false}, {6, false, false}, {5, false, false}, {4, false, false}, {3, false, false}};
    auto shot = render(member);
    // The upper lines are expected in rows 5, 9, 13 and 17. The fifth level shares the inset of
    // 12, so row 21 must stay free of the grey.
    for (int inset : {0, 4, 8, 12})
    {
        EXPECT_TRUE(coloursNear(shot.getPixelAt(50, lineTop + inset), orphanGrey, 3)) << inset;
        EXPECT_TRUE(coloursNear(shot.getPixelAt(50, yBottom - inset - 1), orphanGrey, 3)) << inset;
    }
    EXPECT_FALSE(coloursNear(shot.getPixelAt(50, lineTop + 16), orphanGrey, 3)) << "no sixth inset";

    // With its head present, the innermost pair takes the head's colour.
    head.stackHead = true;
    // The number matches the member's first level, whose pair has inset 0. That is why the row at
    // lineTop changes colour.
    head.stackOf = 7;
    head.setColour(juce::Colour(0xff2080e0u));
    head.stackLevels = {{7, true, false}};
    shot = render(member);
    EXPECT_TRUE(coloursNear(shot.getPixelAt(50, lineTop), juce::Colour(0xff2080e0u), 3));
    const auto headShot = render(head);
    saveArtefact(headShot, "strip-stack-head");
    EXPECT_TRUE(coloursNear(headShot.getPixelAt(1, 40), juce::Colour(0xff2080e0u), 3)) << "left bracket";
    EXPECT_FALSE(head.foldChevron.isEmpty()) << "the head stores its chevron";

    // A strip following a VCA at -6 dB shows the offset badge; one that follows none does not.
    vca.vcaHead = true;
    vca.vcaNum = 1;
    vca.vcaPosition = 1;
    vca.vcaMemberCount = 1;
    // The synchronous notification runs the slider's listeners before the call returns, so the
    // update below already finds the new level.
    vca.faderSlider().setValue(-6.0, juce::sendNotificationSync);
    follower.vcaOf = 1;
    follower.vcaPosition = 3;
    // The updates are called by hand, the VCA before the strip whose offset depends on it.
    vca.periodicUpdate();
    follower.periodicUpdate();
    ASSERT_NEAR(follower.getVcaOffsetDb(), -6.0, 0.05);
    const auto f = follower.sectionRect(9);
    shot = render(follower);
    saveArtefact(shot, "strip-vca-follower");
    EXPECT_TRUE(coloursNear(shot.getPixelAt(f.getX() + 6, f.getBottom() - 28), badgeFill, 2)) << "VCA badge";
    // The member can be sampled at the follower's coordinates because both are audio strips of the
    // same size.
    const auto plain = render(member);
    EXPECT_FALSE(coloursNear(plain.getPixelAt(f.getX() + 6, f.getBottom() - 28), badgeFill, 2));
}

TEST(StripOverlays, ASideChainDrivenFilterShowsItsDotOnlyWhereItsChipIsHidden)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    ChannelStrip::FilterScSettings driven;
    driven.src = 1;
    driven.amount = 50.0;
    for (int width : {52, 100})
    {
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        // The strip's own width setting and its bounds are given the same value.
        strip.width = width;
        strip.setBounds(0, 0, width, 800);
        const auto& knob = strip.highPassKnob();
        ASSERT_FALSE(knob.getBounds().isEmpty()) << width;
        // The dot is looked for three pixels in from the knob's top right corner.
        const juce::Point<int> dot(knob.getRight() - 3, knob.getY() + 3);
        const auto plain = render(strip);
        strip.setFilterScSettings(0, driven, false);
        // The bounds have not changed, so JUCE would not call resized by itself. The call lays the
        // strip out again with the side-chain on before the chip's visibility is read.
        strip.resized();
        const auto shot = render(strip);
        const bool chipShown = strip.scChip(0).isVisible();
        if (width == 52)
            EXPECT_FALSE(chipShown) << "a narrow strip has no room for the chip";
        // Exactly one of dot and chip must show. At width 100 the test does not fix which; at 52
        // the check above demands a hidden chip, so the dot has to be there.
        EXPECT_EQ(coloursNear(shot.getPixelAt(dot.x, dot.y), amber, 12), !chipShown) << width;
        EXPECT_FALSE(coloursNear(plain.getPixelAt(dot.x, dot.y), amber, 12)) << width;
    }
}

TEST(StripOverlays, ADraggedInsertSlotAndTheRowUnderThePointerAreHighlighted)
{
    // The tints are measured against the default theme, whatever an earlier test left.
    ThemeGuard themes;
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    StripWindow window(mixer, {ChannelType::audio, ChannelType::audio});
    auto& a = window[0];
    auto& b = window[1];
    ChannelStrip::Settings s;
    s.insertId = {4, 2, 1, 1}; // compressor, gate
    a.applySettings(s);
    s.insertId = {27, 1, 1, 1}; // test tone
    b.applySettings(s);
    window.relayout();
    PeerMouse mouse(window);
    const auto snapshot = [&] { return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f); };
    const auto before = snapshot();

    // Press on slot 0 of the first strip and drag onto slot 1 of the second, without releasing.
    auto& from = a.insertBox(0);
    const auto start = from.getLocalBounds().getCentre().toFloat() - juce::Point<float>(10.0f, 0.0f);
    mouse.press(from, start, left);
    mouse.drag(from, start + juce::Point<float>(0.0f, 8.0f), left);
    auto& onto = b.insertBox(1);
    // The pressed component keeps receiving the drag in its own coordinates, so the point in the
    // other strip is converted to those of the source box.
    const auto end = from.getLocalPoint(&onto, onto.getLocalBounds().getCentre().toFloat());
    mouse.drag(from, end, left);
    const auto& drag = mixer.insertDrag();
    // Checked before any pixel, so a drag that did not start fails here and not as a wrong colour.
    ASSERT_TRUE(drag.active);
    ASSERT_EQ(drag.target.getComponent(), &b);
    ASSERT_EQ(drag.targetSlot, 1);

    const auto shot = snapshot();
    saveArtefact(shot, "strip-insert-drag-highlight");
    // Slot areas are relative to their strip while the picture shows the whole window, so the
    // strip's position is added: x 5 in a strip at 100 is sampled at 105.
    const auto sourceArea = a.insertSlotArea(0) + a.getPosition();
    const auto targetArea = b.insertSlotArea(1) + b.getPosition();
    ASSERT_FALSE(sourceArea.isEmpty());
    ASSERT_FALSE(targetArea.isEmpty());
    // Blue minus red ignores plain brightening: a grey of 40, 40, 40 gives 0, a tinted 40, 50, 70
    // gives 30.
    auto blueness = [](juce::Colour c) { return (int) c.getBlue() - (int) c.getRed(); };
    // The source row is tinted blue over what it showed before.
    const juce::Point<int> inSource(sourceArea.getX() + 6, sourceArea.getCentreY());
    EXPECT_GT(blueness(shot.getPixelAt(inSource.x, inSource.y)),
              blueness(before.getPixelAt(inSource.x, inSource.y)) + 10);
    // The target row is tinted and framed in the accent colour.
    const juce::Point<int> frame(targetArea.getCentreX(), targetArea.getY());
    EXPECT_TRUE(coloursNear(shot.getPixelAt(frame.x, frame.y), Theme::accentBlue, 8));
    EXPECT_TRUE(
        coloursNear(shot.getPixelAt(targetArea.getX(), targetArea.getCentreY()), Theme::accentBlue, 8));
    // Six pixels in from the edge, so the tint is measured and not the frame.
    const juce::Point<int> inTarget(targetArea.getX() + 6, targetArea.getCentreY());
    EXPECT_GT(blueness(shot.getPixelAt(inTarget.x, inTarget.y)),
              blueness(before.getPixelAt(inTarget.x, inTarget.y)) + 5);
    // Rows not involved look as before.
    const auto other = a.insertSlotArea(1) + a.getPosition();
    EXPECT_EQ(shot.getPixelAt(other.getX() + 6, other.getCentreY()),
              before.getPixelAt(other.getX() + 6, other.getCentreY()));

    // Released away from every strip: nothing moved and no highlight is left.
    const auto far = from.getLocalPoint(&a, juce::Point<float>(50.0f, 740.0f));
    mouse.drag(from, far, left);
    mouse.release(from, far);
    EXPECT_FALSE(mixer.insertDrag().active);
    const auto after = snapshot();
    EXPECT_EQ(after.getPixelAt(inSource.x, inSource.y), before.getPixelAt(inSource.x, inSource.y));
    EXPECT_EQ(after.getPixelAt(frame.x, frame.y), before.getPixelAt(frame.x, frame.y));
    EXPECT_EQ(a.insertId(0), 4);
}
