#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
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

namespace
{
/** The framework's file chooser standing open on the desktop, or null. */
juce::FileChooserDialogBox* openChooser()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
            return box;
    return nullptr;
}

/** What has the keys, for a failure's message. */
juce::String focusedOne()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return "nothing";
    juce::String path;
    for (auto* c = focused; c != nullptr; c = c->getParentComponent())
        path << typeid(*c).name() << " \"" << c->getName() << "\" < ";
    return path;
}

/** The text box labelled "file:" in a file browser. */
juce::TextEditor* fileNameBox(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == "file:")
            if (auto* box = dynamic_cast<juce::TextEditor*>(label->getAttachedComponent()))
                return box;
        if (auto* deeper = fileNameBox(*child))
            return deeper;
    }
    return nullptr;
}

/** The dialog's button of that text, or null. */
juce::Button* dialogButton(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* deeper = dialogButton(*child, text))
            return deeper;
    }
    return nullptr;
}
} // namespace

// Guards against the Open dialog's "file:" box that held the keys and took no typing, so that a path could
// only be typed into the folder box: a name typed there, or a whole path, and Return open that project.
// The names hold capitals and an underscore, typed with Shift as a hand types them, as a home or a
// temporary folder may.
TEST_F(NameDialogKeys, TheOpenDialogsFileBoxTakesATypedNameOrPathAndReturnOpensIt)
{
    TempHome home;
    X11Support::tolerateXErrors();
    MainWindowOnScreen shown({1200, 700});
    auto& main = *shown.main;
    const auto byName = home.file("Shows/Typed_Set.vellnomi"),
               byPath = home.file("Shows/Sub Folder/Whole-Path.vellnomi");
    byPath.getParentDirectory().createDirectory();
    main.saveAsChosen(byName);
    main.saveAsChosen(byPath);
    main.saveAsChosen(home.file("Shows/other.vellnomi"));
    ASSERT_TRUE(byName.existsAsFile() && byPath.existsAsFile());
    struct Case
    {
        juce::String typed;
        juce::File opens;
    };
    const Case cases[] = {{"Typed_Set.vellnomi", byName}, {byPath.getFullPathName(), byPath}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(shown.toFrontAndFocused());
        main.openFileDialog();
        juce::Component::SafePointer<juce::FileChooserDialogBox> box;
        ASSERT_TRUE(
            pumpMessagesUntil([&] { return (box = openChooser()) != nullptr; }, WindowSettling::limitMs))
            << "no Open dialog";
        auto* name = fileNameBox(*box);
        ASSERT_NE(name, nullptr) << "no file: box";
        // Asked on the tests' own connection: asked on the framework's, again and again, the question
        // itself would keep the dialog's focus event from the framework.
        ASSERT_TRUE(pumpMessagesUntil(
            [&] {
                return box->getPeer() != nullptr &&
                       X11Support::hasServerFocus(box->getPeer()->getNativeHandle());
            },
            WindowSettling::limitMs))
            << "the window manager never focused the dialog";
        // The box has the keys as the dialog opens.
        ASSERT_TRUE(pumpMessagesUntil([&] { return name->hasKeyboardFocus(false); }, WindowSettling::limitMs))
            << "the keys are with " << focusedOne();

        auto* handle = box->getPeer()->getNativeHandle();
        unsigned long xTime = 5000;
        auto key = [&](unsigned long symbol)
        {
            return X11Support::sendKey(handle, symbol, true, xTime += 30) &&
                   X11Support::sendKey(handle, symbol, false, xTime += 30);
        };
        for (const auto ch : c.typed)
            ASSERT_TRUE(X11Support::typeCharacter(handle, (unsigned long) ch, xTime))
                << "the key " << (char) ch << " was not sent";
        ASSERT_TRUE(pumpMessagesUntil([&] { return box == nullptr || name->getText() == c.typed; },
                                      WindowSettling::limitMs))
            << "the box reads \"" << (box != nullptr ? name->getText() : juce::String("(gone)")) << "\"";
        // Whenever Return would open, the Open button can be clicked too, with no row selected. The
        // dialog hears of the typed text on a posted message: the button and the picture are taken after it.
        auto* open = dialogButton(*box, "Open");
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(pumpPostedMessages());
        EXPECT_TRUE(open->isEnabled())
            << "the Open button is greyed while \"" << c.typed << "\" stands in the box";
        if (c.typed == cases[0].typed)
            saveArtefact(box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f),
                         "projects/OpenDialog-typedName");
        ASSERT_TRUE(key(XK_Return));
        ASSERT_TRUE(pumpMessagesUntil([&] { return box == nullptr; }, WindowSettling::limitMs))
            << "Return left the dialog open";
        EXPECT_TRUE(
            pumpMessagesUntil([&] { return main.getCurrentFile() == c.opens; }, WindowSettling::limitMs))
            << "opened " << main.getCurrentFile().getFullPathName();
    }
}
