/*
 * Works the routing pop-ups of a strip as a user would and listens to the result: rows are
 * clicked, the strip's ids are read back, and `play` returns output levels that show whether the
 * tone arrives. The first three tests need a focused window under a window manager, which
 * MixerWindow provides. The last two use a plain RoutingMixer, set choices on the strips directly
 * and check how they spread to the other selected strips. A choice made through a picker or a list
 * box spreads with a delay, so those checks pump messages first.
 */
#include <gtest/gtest.h>

#include "app/ArrowSafeComboBox.h"
#include "app/TessaroLookAndFeel.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "support/Artefacts.h"
#include "support/RoutingPopup.h"
#include "support/RoutingMixer.h"
#include "support/WindowManager.h"
#include "support/X11Support.h"

using namespace IoRouting;

namespace
{
/** The mixer as a focused window on a display with a window manager, in the program's look. */
struct MixerWindow : RoutingMixer
{
    MixerWindow()
    {
        // The default look is set before the window is shown. It can refer to a member because
        // members are built before this body runs.
        X11Support::tolerateXErrors();
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        focused = showFocusedWindow(area, {100, 40, 800, 700});
    }
    // Pop-ups are closed while the strips still exist, and the default look is reset before the
    // member it points to is destroyed.
    ~MixerWindow()
    {
        for (auto* strip : mixer.allStrips())
            RoutingPopup(strip->openPicker.lock()).close();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    /** Clicks the control and returns the pop-up it opened on the strip. */
    RoutingPopup open(ChannelStrip& strip, juce::Component& control)
    {
        RoutingPopup::click(control);
        // The click creates the picker, so it is looked up afterwards. The check below is not
        // fatal because a fatal assertion cannot be used in a function that returns a value.
        RoutingPopup popup(strip.openPicker.lock());
        EXPECT_TRUE(popup.shown());
        return popup;
    }

    // Built before the constructor body and destroyed after the destructor body, so it is there
    // both when the window is shown and when the pop-ups are closed.
    ScopedWindowManager windowManager;
    TessaroLookAndFeel lookAndFeel;
    // Kept for the tests to assert on, since a constructor cannot use fatal assertions.
    bool focused = false;
};

bool menuOpen()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}
} // namespace

TEST(ChannelStripRoutingMenus, TheInputPopUpAddsAndRemovesSourcesThatTheEnginePlays)
{
    MixerWindow m;
    ASSERT_TRUE(m.windowManager.available());
    ASSERT_TRUE(m.focused);
    auto& a = m.audio;
    auto popup = m.open(a, a.inputBox());
    ASSERT_TRUE(popup.openGroup("Hardware", inputMonoId(3)));

    // Input 3 is silent: as the main input nothing is heard.
    RoutingPopup::click(*popup.itemWithId(inputMonoId(3)));
    EXPECT_EQ(a.inputId(), inputMonoId(3));
    auto levels = m.play();
    EXPECT_FALSE(RoutingMixer::heard(levels[0])) << levels[0];

    // Input 1 joins as an extra source: the tone is summed in, and the badge counts it.
    auto* first = popup.itemWithId(inputMonoId(1));
    ASSERT_NE(first, nullptr) << "the pop-up is still open";
    RoutingPopup::click(*first);
    EXPECT_EQ(a.extraInputIds()[0], inputMonoId(1));
    EXPECT_EQ((int) a.inputBox().getProperties()["extraCount"], 1);
    EXPECT_TRUE(popup.picker->isSelected(inputMonoId(1)) && popup.picker->isSelected(inputMonoId(3)));
    levels = m.play();
    EXPECT_TRUE(RoutingMixer::heard(levels[0]) && RoutingMixer::heard(levels[1])) << levels[0];

    auto* sub = first->getTopLevelComponent();
    saveArtefact(sub->createComponentSnapshot(sub->getLocalBounds()), "strip-input-popup-hardware");

    // Removing the main input promotes the extra one; removing that leaves no input.
    RoutingPopup::click(*popup.itemWithId(inputMonoId(3)));
    EXPECT_EQ(a.inputId(), inputMonoId(1));
    EXPECT_EQ(a.extraInputIds()[0], 0);
    RoutingPopup::click(*popup.itemWithId(inputMonoId(1)));
    // The pop-up has stayed open through four clicks, even when the last source went.
    EXPECT_TRUE(menuOpen());
    levels = m.play();
    EXPECT_FALSE(RoutingMixer::heard(levels[0])) << "nothing left: " << levels[0];
}

TEST(ChannelStripRoutingMenus, ApplicationsChosenInTheirPopUpAreHeardAndCounted)
{
    const int player = applicationCode("player.exe"), radio = applicationCode("radio.exe");
    {
        MixerWindow m;
        m.mixer.ioNames().appInputs[player] = {"player.exe", "Player", true};
        m.mixer.ioNames().appInputs[radio] = {"radio.exe", "Radio", true};
        auto& a = m.audio;
        // The names were added after the strip was made, so its lists are rebuilt before the
        // pop-up opens.
        a.rebuildRoutingLists(true);
        auto popup = m.open(a, a.appCaptureToggle());
        ASSERT_NE(popup.itemWithId(player), nullptr);

        RoutingPopup::click(*popup.itemWithId(player));
        EXPECT_EQ(a.inputId(), applicationSourceId(player)) << "with no input the application becomes it";
        auto levels = m.play(player);
        EXPECT_TRUE(RoutingMixer::heard(levels[0])) << levels[0];
        EXPECT_EQ(popup.itemWithId(player)->getTitle(), "Player  (main)");

        RoutingPopup::click(*popup.itemWithId(radio));
        // The player is the main input, so the second application goes to the first extra slot. A
        // free slot holds -1 here, unlike the 0 used for extra inputs.
        EXPECT_EQ(a.extraAppSlots()[0], radio);
        EXPECT_EQ((int) a.inputBox().getProperties()["extraCount"], 1);
        EXPECT_EQ(a.appCaptureToggle().getTooltip(),
                  "Add more applications (1 added): their audio is summed into this channel's input.");
        saveArtefact(a.createComponentSnapshot(a.sectionRect(0).expanded(2)), "strip-input-with-application");
        auto* window = popup.itemWithId(radio)->getTopLevelComponent();
        saveArtefact(window->createComponentSnapshot(window->getLocalBounds()), "strip-application-popup");

        // "Clear extra applications", offered once the main input is an application, keeps the main
        // one; the player is still heard.
        popup.close();
        popup = m.open(a, a.appCaptureToggle());
        auto* clear = popup.itemWithId(-2);
        ASSERT_NE(clear, nullptr);
        RoutingPopup::click(*clear);
        EXPECT_EQ(a.extraAppSlots()[0], -1);
        EXPECT_EQ(a.inputId(), applicationSourceId(player));
        levels = m.play(player);
        EXPECT_TRUE(RoutingMixer::heard(levels[0]));
    }
}

TEST(ChannelStripRoutingMenus, OutputAndSendPopUpsMoveTheSoundBetweenDevicePairs)
{
    MixerWindow m;
    auto& a = m.audio;
    a.chooseInput(inputMonoId(1));
    auto popup = m.open(a, a.outputBox());
    ASSERT_TRUE(popup.openGroup("Hardware", outputPairId(2)));
    // No strips are selected, so the click adds to the outputs: the master stays, pair 2 joins it,
    // and the tone is heard on both.
    RoutingPopup::click(*popup.itemWithId(outputPairId(2)));
    auto levels = m.play();
    EXPECT_TRUE(RoutingMixer::heard(levels[0]) && RoutingMixer::heard(levels[2])) << "master and pair 2";
    auto* sub = popup.itemWithId(outputPairId(2))->getTopLevelComponent();
    saveArtefact(sub->createComponentSnapshot(sub->getLocalBounds()), "strip-output-popup-hardware");
    popup.close();

    // Off the master through its top-level row, chosen from the keyboard.
    popup = m.open(a, a.outputBox());
    auto* masterRow = popup.itemWithId(masterOneId);
    ASSERT_NE(masterRow, nullptr);
    masterRow->getAccessibilityHandler()->getActions().invoke(juce::AccessibilityActionType::press);
    EXPECT_EQ(a.outputIds(), std::vector<int>{outputPairId(2)});
    levels = m.play();
    EXPECT_FALSE(RoutingMixer::heard(levels[0]));
    EXPECT_TRUE(RoutingMixer::heard(levels[2]));
    popup.close();

    // A send straight to pair 1 at 0 dB brings it back there; the same row again switches it off.
    a.toggleOutput(outputPairId(2));
    // With no output left, what is heard next can come through the send alone.
    EXPECT_EQ(a.outputId(), noOutputId);
    a.sendKnob(0).setValue(0.0f);
    a.resized();
    popup = m.open(a, a.sendBox(0));
    ASSERT_TRUE(popup.openGroup("Hardware", sendIdForOutputPair(1)));
    RoutingPopup::click(*popup.itemWithId(sendIdForOutputPair(1)));
    EXPECT_EQ(a.sendBox(0).getSelectedId(), sendIdForOutputPair(1));
    levels = m.play();
    EXPECT_TRUE(RoutingMixer::heard(levels[0])) << levels[0];
    EXPECT_FALSE(RoutingMixer::heard(levels[2]));
    RoutingPopup::click(*popup.itemWithId(sendIdForOutputPair(1)));
    EXPECT_EQ(a.sendBox(0).getSelectedId(), 1) << "- None -";
    levels = m.play();
    EXPECT_FALSE(RoutingMixer::heard(levels[0])) << levels[0];
}

TEST(ChannelStripRoutingMenus, ChoicesReachTheSelectedStripsOnlyWhereTheRouteIsAllowed)
{
    RoutingMixer m;
    auto& mixer = m.mixer;
    mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4", "In 5", "In 6", "In 7", "In 8"};
    auto& a = m.audio;
    auto& b = m.add(ChannelType::audio, 2);
    auto& inst = m.add(ChannelType::instrument, 1);
    auto& c = m.add(ChannelType::audio, 3);
    auto& group = m.add(ChannelType::group, 1);
    std::vector<int> busesUsed;
    a.sendToBusHook = [&](int bus) { busesUsed.push_back(bus); };
    for (auto* s : {&a, &b, &inst, &c, &group})
    {
        s->rebuildRoutingLists(true);
        s->setSelected(true);
    }

    // Inputs ascend to the right; the instrument takes no input and uses up no number.
    a.rebuildIoLists(inputMonoId(3), -1);
    // The first argument picks what is copied: 0 the input, 1 the output, 2 a send. With the last
    // one true the numbers count up from a's input 3, so b gets 4 and c gets 5.
    a.applyRoutingToTargets(0, 0, true);
    EXPECT_EQ(b.inputId(), inputMonoId(4));
    EXPECT_EQ(c.inputId(), inputMonoId(5));
    EXPECT_EQ(group.inputId(), noInputId);

    // A bus output reaches the strips that carry buses, not the group.
    a.rebuildIoLists(-1, busDestinationId(3));
    a.applyRoutingToTargets(1, 0, false);
    for (auto* s : {&b, &inst, &c})
        EXPECT_EQ(s->outputId(), busDestinationId(3)) << s->getName();
    EXPECT_EQ(group.outputId(), masterOneId);

    // A hardware pair reaches the group and the master as well.
    m.master.rebuildIoLists(-1, outputMonoId(3));
    m.master.setSelected(true);
    a.rebuildIoLists(-1, outputPairId(1));
    a.applyRoutingToTargets(1, 0, false);
    EXPECT_EQ(group.outputId(), outputPairId(1));
    EXPECT_EQ(m.master.outputId(), outputPairId(1));
    m.master.setSelected(false);

    // A send to bus 4 skips the strip whose input is bus 4: it would hear itself.
    c.rebuildIoLists(busSourceId(4), -1);
    std::array<int, ChannelStrip::numSendSlots> sends{sendIdForBus(4), 1, 1, 1};
    a.rebuildSendLists(sends);
    a.applyRoutingToTargets(2, 0, false);
    EXPECT_EQ(b.sendBox(0).getSelectedId(), sendIdForBus(4));
    EXPECT_EQ(inst.sendBox(0).getSelectedId(), sendIdForBus(4));
    EXPECT_EQ(c.sendBox(0).getSelectedId(), 1);
    // b and inst were both given bus 4, yet the hook ran once. The earlier copy of the bus 3
    // output did not call it.
    EXPECT_EQ(busesUsed, std::vector<int>{4}) << "each bus reported once";

    // What the engine plays follows: strip b (input 4, bus 3) sends to bus 4, which strip c returns.
    b.rebuildIoLists(inputMonoId(1), -1);
    b.sendKnob(0).setValue(0.0f);
    c.rebuildIoLists(-1, outputPairId(2));
    auto levels = m.play();
    EXPECT_TRUE(RoutingMixer::heard(levels[2])) << "through bus 4 to pair 2: " << levels[2];

    // Without targets nothing is copied.
    mixer.model().deselectAll();
    a.rebuildIoLists(inputMonoId(7), -1);
    a.applyRoutingToTargets(0, 0, false);
    EXPECT_EQ(b.inputId(), inputMonoId(1));
}

TEST(ChannelStripRoutingMenus, AChoiceInOneSelectedStripsPickerReachesTheOthersAfterwards)
{
    RoutingMixer m;
    auto& mixer = m.mixer;
    auto& a = m.audio;
    auto& b = m.add(ChannelType::audio, 2);
    std::vector<int> busesUsed;
    a.sendToBusHook = [&](int bus) { busesUsed.push_back(bus); };
    for (auto* s : {&a, &b})
    {
        s->rebuildRoutingLists(true);
        s->setSelected(true);
    }
    a.rebuildIoLists(inputMonoId(2), -1);
    a.chooseInput(inputMonoId(1));
    // Both picks are made before messages are pumped, so b is seen to end on the later one.
    a.chooseInput(inputMonoId(3));
    EXPECT_EQ(a.inputId(), inputMonoId(3)) << "with a selection a new input replaces the main one";
    EXPECT_EQ(a.extraInputIds()[0], 0);
    // The copy to the other strip arrives with the message queue; without this call b could still
    // hold its old input.
    flushMessages();
    EXPECT_EQ(b.inputId(), inputMonoId(3));

    a.sendBox(1).setSelectedId(sendIdForBus(2), juce::sendNotificationSync);
    flushMessages();
    EXPECT_EQ(b.sendBox(1).getSelectedId(), sendIdForBus(2));
    EXPECT_EQ(busesUsed, (std::vector<int>{2, 2})) << "the bus the other strip was given, then this strip's";
    // Slot 1 is the second row, so two rows plus a free one make three.
    EXPECT_EQ(mixer.model().visibleSendRows(), 3) << "one free row below the used one";
}
