// The toolbar's undo and redo buttons over an undo controller with no main window: the snapshots are the
// test's own, the mixer model's state.
#include <gtest/gtest.h>

#include "mainwindow/UndoButtons.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/ModelSnapshots.h"

namespace
{
constexpr int audio = 0;

struct ButtonsRig
{
    ButtonsRig()
    {
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", juce::Array<juce::var>{channelRecord(audio, 1, "Vocal")});
        mixer.applyState(juce::var(state));
        controller.resetMixerHistory();
    }

    double fader() { return mixer.channelSettings(audio, 1)->fader; }
    /** A click as the user's, delivered through the message loop. */
    static void click(juce::Button& button)
    {
        button.triggerClick();
        ASSERT_TRUE(pumpPostedMessages());
    }

    MixerModel mixer;
    ModelSnapshots snapshots{mixer};
    MixerUndoController controller{mixer, snapshots};
};
} // namespace

TEST(UndoButtons, EachButtonIsEnabledWhileItsStepIsOfferedAndAClickTakesIt)
{
    ButtonsRig r;
    UndoButtons buttons{r.controller};
    EXPECT_FALSE(buttons.undo.isEnabled()) << "nothing to undo in a fresh history";
    EXPECT_FALSE(buttons.redo.isEnabled());

    r.mixer.setChannelFader(audio, 1, -12.0);
    r.controller.noteMixerChange();
    EXPECT_TRUE(buttons.undo.isEnabled());
    EXPECT_FALSE(buttons.redo.isEnabled());

    ButtonsRig::click(buttons.undo);
    EXPECT_EQ(r.fader(), 0.0);
    EXPECT_FALSE(buttons.undo.isEnabled());
    EXPECT_TRUE(buttons.redo.isEnabled());

    ButtonsRig::click(buttons.redo);
    EXPECT_EQ(r.fader(), -12.0);
    EXPECT_TRUE(buttons.undo.isEnabled());
    EXPECT_FALSE(buttons.redo.isEnabled());

    // Made while steps are offered, the buttons show them from the start.
    UndoButtons later{r.controller};
    EXPECT_TRUE(later.undo.isEnabled());
    EXPECT_FALSE(later.redo.isEnabled());
}
