/*
 * Drives divider handles with hand-made mouse events and key presses, first over a plain integer,
 * then as a ChannelStrip uses them over the mixer's shared layout numbers. The value lives outside
 * the handle, which reads it through a getter, adds the pointer's travel or a key step and hands
 * the sum to a setter that may clamp it, so the tests check the receiver's number afterwards. A
 * plain press also puts a label into the handle's parent until the release, so presses here are
 * paired with releases. The strip tests also compare what the screen reader is told after a step.
 */
#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "strip/SplitHandle.h"
#include "support/ColourMatch.h"
#include "support/EngineRig.h"
#include "support/MouseEvents.h"
#include "support/RecordingGraphics.h"
#include "support/ScreenReaderRunning.h"

namespace
{
const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto leftAlt =
    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

/** A handle over a plain number with the receiver's clamp, in a parent of the given width. */
struct HandleRig
{
    explicit HandleRig(int parentWidth = 200)
    {
        parent.setSize(parentWidth, 400);
        handle.setBounds(40, 100, 60, 6);
        parent.addAndMakeVisible(handle);
        // The label's text comes from dragText, separately from the "value 30" text given to the
        // constructor.
        handle.dragText = [this] { return "INS " + juce::String(value) + " px"; };
    }

    // Members are destroyed in reverse order, so the handle goes before its parent. The same order
    // has value, lo and hi initialised before the handle receives lambdas that read them.
    juce::Component parent;
    int value = 30;
    int lo = -100, hi = 100;
    // After the getter, setter, spoken text, title and description come the Alt-click default of
    // 10, the direction and the key step of 4. With direction +1, Down adds the step and Up
    // subtracts it; -1 swaps the two.
    SplitHandle handle{[this] { return value; },
                       [this](int v) { value = juce::jlimit(lo, hi, v); },
                       [this] { return "value " + juce::String(value); },
                       "Test divider",
                       "Moves a line",
                       10,
                       +1,
                       4};
};

/** Restores the shared strip layout numbers a test changes. */
struct SharedLayoutGuard
{
    MixerStrips& mixer;
    // Takes its snapshot on construction, so it has to be made before the test's first write to
    // the layout.
    explicit SharedLayoutGuard(MixerStrips& model) : mixer(model)
    {
        for (int k = 0; k < 6; ++k)
            sizes[k] = mixer.model().sectionSize(k);
        split = mixer.model().currentInsertSendsSplit();
    }
    // Runs even when a failed ASSERT leaves the test early. The guard holds a reference, so it
    // must be declared after the mixer to be destroyed before it.
    ~SharedLayoutGuard()
    {
        for (int k = 0; k < 6; ++k)
            mixer.model().setSectionSize(k, sizes[k]);
        mixer.model().setInsertSendsSplit(split);
    }
    int sizes[6];
    int split;
};
} // namespace

TEST(SplitHandle, DraggingMovesTheValueByThePointersTravelAndShowsALabel)
{
    HandleRig rig;
    rig.handle.mouseDown(mouseEventOn(rig.handle, {30.0f, 3.0f}, left));
    ASSERT_NE(rig.handle.getDragLabel(), nullptr);
    EXPECT_EQ(rig.handle.getDragLabel()->getParentComponent(), &rig.parent);
    rig.handle.mouseDrag(mouseEventOn(rig.handle, {30.0f, 15.6f}, left));
    EXPECT_EQ(rig.value, 43); // 12.6 px rounds to 13
    EXPECT_EQ(rig.handle.getDragLabel()->getText(), "INS 43 px");
    // The label is 20 px high and ends 2 px above the handle: top 100 - 22 = 78, bottom 98. Its
    // centre is the handle's own, 40 + 60 / 2 = 70.
    const auto label = rig.handle.getDragLabel()->getBounds();
    EXPECT_EQ(label.getY(), 100 - 22);
    EXPECT_EQ(label.getHeight(), 20);
    EXPECT_EQ(label.getCentreX(), 70);
    // The pointer is now 503 px above the press at y = 3, which asks for 30 - 503 = -473; the
    // rig's setter holds that at lo.
    rig.handle.mouseDrag(mouseEventOn(rig.handle, {30.0f, -500.0f}, left));
    EXPECT_EQ(rig.value, -100) << "the receiver clamps";
    rig.handle.mouseUp(mouseEventOn(rig.handle, {30.0f, -500.0f}, left));
    EXPECT_EQ(rig.handle.getDragLabel(), nullptr);
    // The handle is the one child left, so the label has left the parent and is not merely hidden.
    EXPECT_EQ(rig.parent.getNumChildComponents(), 1);
}

TEST(SplitHandle, AHandleThatMovesWithItsBorderStillFollowsThePointerOneToOne)
{
    // The strip puts the handle at the border it drags, so the handle moves under the pointer; the
    // pointer's events come in the handle's coordinates of the moment.
    HandleRig rig;
    rig.hi = 1000;
    // Turns a y in the parent into the handle's coordinates as they are at the call, so an event
    // has to be built after the handle's last move.
    const auto pointerAt = [&](int parentY) {
        return mouseEventOn(rig.handle, {30.0f, (float) (parentY - rig.handle.getY())}, left);
    };
    // Keeps the handle on its border: value 30 belongs to y = 100, so value 40 puts it at 110.
    const auto follow = [&] { rig.handle.setTopLeftPosition(40, 100 + rig.value - 30); };
    rig.handle.mouseDown(pointerAt(103));
    for (const int y : {113, 123, 143, 133})
    {
        // Pointer 113 gives 40 and moves the handle to 110, so pointer 123 arrives at local y = 13
        // once more. Travel measured in local coordinates would stay at 10 and the value at 40,
        // where 50 is expected. The last step, 143 to 133, checks the way back.
        rig.handle.mouseDrag(pointerAt(y));
        EXPECT_EQ(rig.value, 30 + y - 103) << "pointer at " << y;
        follow();
    }
    rig.handle.mouseUp(pointerAt(133));
}

TEST(SplitHandle, AltClickSetsTheDefaultAndItsDragChangesNothing)
{
    HandleRig rig;
    rig.handle.mouseDown(mouseEventOn(rig.handle, {30.0f, 3.0f}, leftAlt));
    EXPECT_EQ(rig.value, 10);
    EXPECT_EQ(rig.handle.getDragLabel(), nullptr);
    // These 37 px would turn 10 into 47 if the Alt press had begun a drag.
    rig.handle.mouseDrag(mouseEventOn(rig.handle, {30.0f, 40.0f}, leftAlt));
    EXPECT_EQ(rig.value, 10);
    rig.handle.mouseUp(mouseEventOn(rig.handle, {30.0f, 40.0f}, leftAlt));
}

TEST(SplitHandle, TheLabelStaysInsideItsParent)
{
    struct Case
    {
        int parentWidth, handleX, handleY, handleW;
        juce::String text;
        // expectedX is a code for the check to make: 2 means the left edge is exactly at 2, -2
        // that the right edge is 2 px inside the parent, -1 that the label is centred on the
        // handle.
        int expectedX, expectedY;
    };
    // A handle near the top puts its label below itself; near the left edge at x = 2; near the right
    // edge at the parent's width - the label's width - 2; never wider than the parent - 4.
    const Case cases[] = {{200, 40, 10, 60, "INS 43 px", -1, 10 + 6 + 2},
                          {56, 10, 100, 20, "PRESET 46 px", 2, 78},
                          {200, 180, 100, 20, "FADER 300 px", -2, 78},
                          {30, 0, 100, 30, "FILTER 50 px", 2, 78}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.toStdString());
        HandleRig rig(c.parentWidth);
        rig.handle.setBounds(c.handleX, c.handleY, c.handleW, 6);
        rig.handle.dragText = [&] { return c.text; };
        rig.handle.mouseDown(mouseEventOn(rig.handle, {5.0f, 3.0f}, left));
        auto* label = rig.handle.getDragLabel();
        ASSERT_NE(label, nullptr);
        const auto b = label->getBounds();
        // Above the handle the label's top is 100 - 22 = 78. For the handle at y = 10 that would
        // be -12, outside the parent, so it goes below at 10 + 6 + 2 = 18.
        EXPECT_EQ(b.getY(), c.expectedY);
        // In the 30 px parent this allows 26 px, from x = 2 to 28, however long the text is.
        EXPECT_LE(b.getWidth(), c.parentWidth - 4);
        EXPECT_GE(b.getX(), 2);
        if (c.expectedX == 2)
            EXPECT_EQ(b.getX(), 2);
        if (c.expectedX == -2)
            EXPECT_EQ(b.getRight(), c.parentWidth - 2);
        if (c.expectedX == -1)
            EXPECT_EQ(b.getCentreX(), c.handleX + c.handleW / 2);
        rig.handle.mouseUp(mouseEventOn(rig.handle, {5.0f, 3.0f}, left));
    }
}

TEST(SplitHandle, UpAndDownStepByTheKeyStepInTheHandlesDirection)
{
    for (int direction : {+1, -1})
    {
        HandleRig rig;
        // A second handle on the rig's number, with a setter that does not clamp. The empty title
        // and description make it fall back to the built-in texts checked at the end of the loop.
        SplitHandle handle([&] { return rig.value; }, [&](int v) { rig.value = v; },
                           [] { return juce::String(); }, {}, {}, 0, direction, 4);
        EXPECT_TRUE(handle.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
        // Up gives 26 with direction +1 and 34 with -1; Down then leads back to 30 either way.
        EXPECT_EQ(rig.value, 30 - 4 * direction);
        EXPECT_TRUE(handle.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
        EXPECT_EQ(rig.value, 30);
        // Returning false tells JUCE the key was not used, so it can travel on to other
        // components. Arrows with a modifier, and Left, must neither be swallowed nor move the
        // line.
        for (auto mod : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                         juce::ModifierKeys::altModifier})
            EXPECT_FALSE(handle.keyPressed(juce::KeyPress(juce::KeyPress::upKey, mod, 0)));
        EXPECT_FALSE(handle.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
        EXPECT_EQ(rig.value, 30);
        EXPECT_EQ(handle.getTitle(), "Insert and sends divider");
        EXPECT_TRUE(handle.getDescription().startsWith("Up and Down arrow keys move the line"));
    }
}

TEST(SplitHandle, PaintsAFineLineAndACentredGrip)
{
    HandleRig rig;
    // The odd height puts the line at 3.5 - 0.5 = 3, a whole pixel row, so the samples at y = 3
    // hit it squarely. The grip spans x = 16 to 44, which leaves x = 8 to the line alone and x =
    // 14 at y = 2 empty.
    rig.handle.setBounds(40, 100, 60, 7);
    RecordedImage shot(60, 7);
    rig.handle.paint(shot.g);
    EXPECT_TRUE(coloursNear(shot.at(30, 2), juce::Colour(0xaa999999u))) << "grip of 28 x 4 about the middle";
    EXPECT_TRUE(coloursNear(shot.at(8, 3), juce::Colour(0x66888888u))) << "line at height / 2 - 0.5";
    EXPECT_EQ(shot.at(2, 3).getAlpha(), 0) << "the line leaves 4 px at each end";
    EXPECT_EQ(shot.at(30, 0).getAlpha(), 0);
    EXPECT_EQ(shot.at(14, 2).getAlpha(), 0) << "the grip is 28 px wide";
}

TEST(StripSplitHandles, StepTheSharedSizesWithinTheirLimitsAndSpeakTheResult)
{
    MixerStrips mixer;
    EngineRig engine;
    SharedLayoutGuard guard{mixer};
    // Starting from zero makes the sizes below equal to the steps taken, whatever the model held
    // before.
    for (int k = 0; k < 6; ++k)
        mixer.model().setSectionSize(k, 0);
    mixer.model().setInsertSendsSplit(0);
    ChannelStrip strip(mixer, ChannelType::audio, 1);

    // Preset sits above its handle: Up makes it smaller, and it cannot grow beyond its basic height.
    auto& preset = strip.sectionResizeHandle(3);
    EXPECT_EQ(preset.baseTitle(), "Preset size divider");
    EXPECT_EQ(preset.getTitle(), "Preset size divider, Audio 1") << "the divider says whose strip it is";
    // Down asks for +4, which the limit of 0 for this section refuses.
    preset.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(mixer.model().sectionSize(3), 0);
    preset.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(mixer.model().sectionSize(3), -4);
    // Pan sits below its handle: Up makes it taller.
    auto& pan = strip.sectionResizeHandle(0);
    pan.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(mixer.model().sectionSize(0), 4);
    pan.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(mixer.model().sectionSize(0), 0);
    mixer.model().setSectionSize(3, 0);

    // The reader joins after the preset and pan steps, so the four texts checked below belong to
    // the four key presses that follow.
    ScreenReaderRunning reader;
    reader.listensTo(strip);
    auto& split = strip.insertSendsHandle();
    EXPECT_EQ(split.defaultValue, 10);
    split.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // One press moves the split by 22 px, enough to turn 4 and 4 slots into 5 and 3, as the spoken
    // texts confirm.
    EXPECT_EQ(mixer.model().currentInsertSendsSplit(), 22);
    split.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(mixer.model().currentInsertSendsSplit(), 0);
    strip.sectionResizeHandle(1).keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    // The fader's spoken height is taken from the layout, so the strip needs a real size before
    // that step.
    strip.setSize(100, 800);
    strip.sectionResizeHandle(2).keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    // The new size re-lays the strip out before the handle speaks.
    const int faderHeight = strip.elementBounds(ChannelStrip::faderElement).getHeight();
    EXPECT_GT(faderHeight, 150);
    const auto spoken = reader.spokenTexts(4);
    ASSERT_EQ(spoken.size(), 4u);
    EXPECT_EQ(spoken[0], "Insert shows 5 slots, sends 3 slots");
    EXPECT_EQ(spoken[1], "Insert shows 4 slots, sends 4 slots");
    EXPECT_EQ(spoken[2], "Height 29 pixels") << "icon base 25 + 4";
    EXPECT_EQ(spoken[3], "Fader height " + juce::String(faderHeight) + " pixels");
}

TEST(StripSplitHandles, LabelsNameTheSectionAndItsCurrentHeight)
{
    MixerStrips mixer;
    EngineRig engine;
    juce::Component area;
    area.setSize(300, 800);
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 800);
    area.addAndMakeVisible(strip);
    // Bounds are set by hand once the strip has its size, so the heights in the labels are known
    // numbers: 106, 96 and 50.
    strip.setElementBounds(ChannelStrip::insertElement, {0, 200, 100, 106});
    strip.setElementBounds(ChannelStrip::sendsElement, {0, 310, 100, 96});
    // Element numbers and section numbers differ: element 2 is the area whose height handle 5
    // reports as FILTER.
    strip.setElementBounds(2, {0, 140, 100, 50});
    auto& split = strip.insertSendsHandle();
    split.setBounds(0, 306, 100, 4);
    // The press alone brings up the label, with the current heights and before any travel.
    split.mouseDown(mouseEventOn(split, {50.0f, 2.0f}, left));
    ASSERT_NE(split.getDragLabel(), nullptr);
    EXPECT_EQ(split.getDragLabel()->getText(), "INS 106 / SND 96 px");
    split.mouseUp(mouseEventOn(split, {50.0f, 2.0f}, left));
    auto& filter = strip.sectionResizeHandle(5);
    filter.setBounds(0, 190, 100, 4);
    filter.mouseDown(mouseEventOn(filter, {50.0f, 2.0f}, left));
    ASSERT_NE(filter.getDragLabel(), nullptr);
    EXPECT_EQ(filter.getDragLabel()->getText(), "FILTER 50 px");
    filter.mouseUp(mouseEventOn(filter, {50.0f, 2.0f}, left));
}
