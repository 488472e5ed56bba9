/*
 * Checks the orange frame that marks a control while its MIDI learn runs. The frame is a child
 * component of the control, found by its id, and the registry holds the running learn that decides
 * how long it stays. One test follows a frame through start, resize and replacement by another
 * learn; the other deletes the control while its learn still runs.
 */
#include "setup/LearnOutline.h"

#include <gtest/gtest.h>

#include "app/Theme.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"

#include <memory>

namespace
{
juce::Component* outlineOf(juce::Component& control)
{
    return control.findChildWithID(FaderMidi::learnOutlineId);
}

/** Orange pixels along the control's edge, on its rendered image. */
int orangeOnEdge(juce::Component& control, const juce::String& artefact)
{
    const auto image = control.createComponentSnapshot(control.getLocalBounds());
    saveArtefact(image, artefact);
    const auto all = countPixelsNear(image, image.getBounds(), Theme::monoOrange, 12);
    // Taking the inside, 4 pixels in from each side, off the whole leaves just the border, so
    // orange within the control does not count.
    return all - countPixelsNear(image, image.getBounds().reduced(4), Theme::monoOrange, 12);
}
} // namespace

TEST(LearnOutline, FramesTheControlOnlyWhileItsLearnRunsAndLetsItsClicksThrough)
{
    CommandRegistry registry;
    juce::TextButton control("MUTE");
    control.setBounds(0, 0, 80, 30);
    control.setVisible(true);
    EXPECT_LT(orangeOnEdge(control, "LearnOutlineIdle"), 10);

    ASSERT_TRUE(
        FaderMidi::handleLearnMenuResult(registry, "0:1/mute", 1, 1, FaderMidi::learnOutlineFor(control)));
    auto* outline = outlineOf(control);
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(outline->getBounds(), control.getLocalBounds());
    // 2 * (80 + 30) = 220 is slightly more than a one-pixel frame of this size holds (216), so the
    // frame must be thicker than that.
    EXPECT_GT(orangeOnEdge(control, "LearnOutlineLearning"), 2 * (80 + 30)) << "a frame all round";
    EXPECT_EQ(control.getComponentAt(40, 15), &control) << "clicks still reach the control";

    control.setSize(120, 40);
    EXPECT_EQ(outline->getBounds(), control.getLocalBounds()) << "follows the control's size";

    // Another control's learn ends this one's, and its frame goes.
    ASSERT_TRUE(FaderMidi::handleLearnMenuResult(registry, "0:2/mute", 1, 1, {}));
    EXPECT_EQ(outlineOf(control), nullptr);
    EXPECT_LT(orangeOnEdge(control, "LearnOutlineEnded"), 10);
    // The learn for "0:2/mute" is still running here.
    FaderMidi::cancelLearn(registry, false);
}

// Guards against a learn that outlives its control touching the deleted control when it ends.
TEST(LearnOutline, ALearnEndsSafelyAfterItsControlIsDeleted)
{
    CommandRegistry registry;
    auto control = std::make_unique<juce::TextButton>("SOLO");
    control->setBounds(0, 0, 60, 20);
    FaderMidi::startLearn(registry, "0:1/solo", FaderMidi::learnOutlineFor(*control));
    ASSERT_NE(outlineOf(*control), nullptr);
    control.reset();
    // The registry still knows the target's name after the control is gone, and ending the learn
    // clears it.
    EXPECT_EQ(FaderMidi::endLearn(registry), "0:1/solo");
    EXPECT_TRUE(FaderMidi::learningTarget(registry).isEmpty());
}
