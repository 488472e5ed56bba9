#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <X11/keysym.h>

#include <functional>

namespace
{
class NameDialogKeys : public WindowManagedTest
{
};

/** Waits for the name dialog to be focused by the window manager with its name field holding the keys,
    then types the letters and Return on the dialog's window as a keyboard does; true once the dialog is
    gone. */
::testing::AssertionResult typeIntoNameDialog(const juce::String& title, const juce::String& proposal,
                                              const juce::String& letters)
{
    if (!Alerts::waitForCount(1))
        return ::testing::AssertionFailure() << title << ": no dialog";
    juce::Component::SafePointer<juce::AlertWindow> alert(Alerts::top());
    if (alert->getName() != title)
        return ::testing::AssertionFailure() << "the dialog is " << alert->getName();
    auto* name = alert->getTextEditor("name");
    if (name == nullptr)
        return ::testing::AssertionFailure() << title << ": no name field";
    if (name->getText() != proposal)
        return ::testing::AssertionFailure() << title << " proposes " << name->getText();
    if (!pumpMessagesUntil([&] { return alert->getPeer() != nullptr && alert->getPeer()->isFocused(); },
                           WindowSettling::limitMs))
        return ::testing::AssertionFailure() << title << ": the window manager never focused the dialog";
    if (!pumpMessagesUntil([&] { return juce::Component::getCurrentlyFocusedComponent() == name; },
                           WindowSettling::limitMs))
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return ::testing::AssertionFailure()
               << title << ": the keys are with " << (focused != nullptr ? focused->getName() : "nothing");
    }
    if (name->getHighlightedText() != proposal)
        return ::testing::AssertionFailure() << title << ": the proposal is not selected";

    auto* handle = alert->getPeer()->getNativeHandle();
    unsigned long xTime = 1000;
    auto key = [&](unsigned long symbol)
    {
        return X11Support::sendKey(handle, symbol, true, xTime += 30) &&
               X11Support::sendKey(handle, symbol, false, xTime += 30);
    };
    for (const auto c : letters)
        if (!key((unsigned long) c))
            return ::testing::AssertionFailure() << "the key " << (char) c << " was not sent";
    if (!key(XK_Return))
        return ::testing::AssertionFailure() << "Return was not sent";
    if (!pumpMessagesUntil([&] { return alert == nullptr; }, WindowSettling::limitMs))
        return ::testing::AssertionFailure() << title << ": Return left the dialog open";
    return ::testing::AssertionSuccess();
}
} // namespace

// Guards against name dialogs that opened with the keys on Cancel: the typed name went nowhere and Return
// cancelled, so nothing was stored, renamed or grouped.
TEST_F(NameDialogKeys, TheTypedNameAndReturnStoreRenameAndGroup)
{
    TempHome home;
    X11Support::tolerateXErrors();
    MainWindowOnScreen shown({1200, 700});
    auto& main = *shown.main;
    main.saveAsChosen(home.file("Shows/Keys.vellnomi"));
    ASSERT_TRUE(shown.toFrontAndFocused());

    main.showStoreSceneDialog();
    ASSERT_TRUE(typeIntoNameDialog("Store Scene", "Init Scene", "gig"));
    ASSERT_EQ(main.getScenes().size(), 2u) << "Return stores";
    EXPECT_EQ(main.getScenes()[1].name, "gig");
    EXPECT_EQ(main.getActiveScene(), 1);

    ASSERT_TRUE(shown.toFrontAndFocused());
    main.showRenameSceneDialog(-1);
    ASSERT_TRUE(typeIntoNameDialog("Rename Scene", "gig", "set"));
    EXPECT_EQ(main.getScenes()[1].name, "set");

    // The Group bus strip is named "Group 1": a group of that name would read as the strip.
    ASSERT_NE(main.findStrip(ChannelType::group, 1), nullptr);
    ASSERT_EQ(main.findStrip(ChannelType::group, 1)->getName(), "Group 1");
    ASSERT_TRUE(shown.toFrontAndFocused());
    auto* first = main.findStrip(ChannelType::audio, 1);
    auto* second = main.findStrip(ChannelType::audio, 2);
    ChannelStrip::promptNewTrackGroup({first, second});
    ASSERT_TRUE(typeIntoNameDialog("New Channel Group", "Group 2", "drums"));
    const auto& groups = main.mixerModel().trackGroups();
    ASSERT_EQ(groups.size(), 1u) << "Return makes the group";
    EXPECT_EQ(groups[0].name, "drums");
    EXPECT_EQ(first->trackGroup, groups[0].id);
    EXPECT_EQ(second->trackGroup, groups[0].id);
    Alerts::closeAll();
}
