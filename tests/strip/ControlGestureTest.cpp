/*
 * Drives one strip's fader, pan, send and gain controls with synthetic mouse events and reads back
 * how many gestures the model has open or ended. Each table row holds a press, an optional
 * release, the expected number of ended gestures and a check that the value moved. The rows run in
 * order on the same strip and model, so each starts from the values the row before it left behind.
 */
#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/PanKnob.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripControls.h"
#include "support/MouseEvents.h"

#include <functional>

namespace
{
juce::MouseWheelDetails wheelStep()
{
    juce::MouseWheelDetails w{};
    w.deltaY = -0.5f;
    return w;
}

const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
} // namespace

// Guards against a level control whose press, release or wheel step the model never hears of, so that a
// paused drag of it becomes two undo steps or a gesture is left open.
TEST(ControlGesture, EachPressToItsReleaseAndEachWheelStepOfAStripsLevelControlIsOneGestureOfTheModel)
{
    MixerStrips model;
    ChannelStrip strip(model, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 760);
    auto& fader = strip.faderSlider();
    auto& pan = strip.panKnob();
    auto& send = strip.sendKnob(0);
    auto& gain = strip.gainKnob();
    // Worked out anew at each call because the handle moves with the value: after setValue(-20.0)
    // the press has to land where the handle is then.
    const auto handle = [&] { return juce::Point<float>(10.0f, fader.getPositionOfValue(fader.getValue())); };
    // At 70 percent of the width, right of the middle, so that a press without a drag already
    // gives a pan above 0.
    const juce::Point<float> onPan((float) pan.getWidth() * 0.7f, (float) pan.knobSide() * 0.5f);
    const juce::Point<float> onKnob(5.0f, 5.0f);

    struct Case
    {
        const char* what;
        /** The press and what the hand does before it lets go; a wheel step is all of it. */
        std::function<void()> press;
        // Empty where the press closes its own gesture, as with a wheel step or a click on the
        // value box.
        std::function<void()> release;
        /** Gestures that end in all. */
        juce::uint64 gestures;
        // Asked after the release; it shows that the counted gesture changed the value.
        std::function<bool()> moved;
    };
    const Case cases[] = {
        {"a fader dragged",
         [&]
         {
             fader.mouseDown(mouseEventOn(fader, handle()));
             fader.mouseDrag(mouseEventOn(fader, handle() + juce::Point<float>(0.0f, 30.0f)));
         },
         [&] { fader.mouseUp(mouseEventOn(fader, handle())); }, 1, [&] { return fader.getValue() < 0.0; }},
        {"a fader reset by Alt-click",
         [&]
         {
             // Moves the fader off 0 so that the reset has something to do. The ended count was
             // taken before this, so the row's single gesture also means that a value set by code
             // counts as none.
             fader.setValue(-20.0, juce::sendNotificationSync);
             fader.mouseDown(mouseEventOn(fader, handle(), left.withFlags(juce::ModifierKeys::altModifier)));
         },
         [&] { fader.mouseUp(mouseEventOn(fader, handle())); }, 1, [&] { return fader.getValue() == 0.0; }},
        {"a fader reset by Alt-click on its value",
         [&]
         {
             fader.setValue(-20.0, juce::sendNotificationSync);
             auto& box = strip.faderValueBox();
             box.mouseDown(mouseEventOn(box, onKnob, left.withFlags(juce::ModifierKeys::altModifier)));
         },
         nullptr, 1, [&] { return fader.getValue() == 0.0; }},
        {"a fader's wheel step",
         [&] { fader.mouseWheelMove(mouseEventOn(fader, handle(), shift), wheelStep()); }, nullptr, 1,
         [&] { return fader.getValue() != 0.0; }},
        {"a pan pressed on its slider", [&] { pan.mouseDown(mouseEventOn(pan, onPan)); },
         [&] { pan.mouseUp(mouseEventOn(pan, onPan)); }, 1, [&] { return pan.getPan() > 0.0; }},
        {"a pan reset by double-click",
         [&]
         {
             // The first click ends one gesture and the second press opens another, which the
             // release ends: two in all.
             pan.mouseDown(mouseEventOn(pan, onPan));
             pan.mouseUp(mouseEventOn(pan, onPan));
             pan.mouseDown(mouseEventOn(pan, onPan, left, 2));
             pan.mouseDoubleClick(mouseEventOn(pan, onPan, left, 2));
         },
         [&] { pan.mouseUp(mouseEventOn(pan, onPan, left, 2)); }, 2, [&] { return pan.getPan() == 0.0; }},
        {"a pan's wheel step", [&] { pan.mouseWheelMove(mouseEventOn(pan, onPan, shift), wheelStep()); },
         nullptr, 1, [&] { return pan.getPan() != 0.0; }},
        {"a send level dragged",
         [&]
         {
             send.mouseDown(mouseEventOn(send, onKnob));
             send.mouseDrag(mouseEventOn(send, onKnob + juce::Point<float>(20.0f, -20.0f)));
         },
         [&] { send.mouseUp(mouseEventOn(send, onKnob)); }, 1, [&] { return send.getValue() > -96.0f; }},
        {"a send level's wheel step",
         [&] { send.mouseWheelMove(mouseEventOn(send, onKnob, shift), wheelStep()); }, nullptr, 1,
         [&] { return send.getValue() != -96.0f; }},
        {"the input gain dragged",
         [&]
         {
             gain.mouseDown(mouseEventOn(gain, onKnob));
             gain.mouseDrag(mouseEventOn(gain, onKnob + juce::Point<float>(10.0f, -10.0f)));
         },
         [&] { gain.mouseUp(mouseEventOn(gain, onKnob)); }, 1, [&] { return gain.getValue() > 0.0f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The model's counter runs on over all rows, so only the difference belongs to this one.
        const auto ended = model.model().gesturesEnded();
        c.press();
        EXPECT_EQ(model.model().gestureOpen(), c.release != nullptr) << "open from the press to the release";
        // Calling an empty std::function would throw.
        if (c.release)
            c.release();
        EXPECT_FALSE(model.model().gestureOpen()) << "no gesture is left open";
        EXPECT_EQ(model.model().gesturesEnded() - ended, c.gestures);
        EXPECT_TRUE(c.moved());
    }
}
