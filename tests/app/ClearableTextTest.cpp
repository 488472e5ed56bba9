/*
 * Tests the small button that empties a text field, from the rule for which fields may have one to
 * its pixels. A button built on a field places itself there, widens the field's right border and
 * goes when the field goes, so the tests keep only a plain pointer to it. The installer does the
 * same job from outside: told which component has the focus, it gives a suitable field one button.
 * Tests that need real focus or a showing window depend on a display, while the others run without
 * one and call updateVisibility themselves.
 */
#include "app/ClearableText.h"
#include "app/Theme.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
// Looks through direct children only and returns null when there is no button. The cast is needed
// because a text editor has inner components of its own.
ClearableText::ClearButton* clearButtonOf(juce::TextEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* button = dynamic_cast<ClearableText::ClearButton*>(child))
            return button;
    return nullptr;
}
} // namespace

TEST(ClearableText, OnlyPlainEditableFieldsMayGetAButton)
{
    struct Case
    {
        const char* what;
        std::function<void(juce::TextEditor&, juce::Component&)> setUp;
        // The expected answers of canAttach with its second argument true and then false. Only the
        // 60 px field tells them apart: it is refused for its width alone.
        bool withWidthCheck, withoutWidthCheck;
    };
    const Case cases[] = {
        {"plain", [](juce::TextEditor&, juce::Component&) {}, true, true},
        {"multi-line", [](juce::TextEditor& e, juce::Component&) { e.setMultiLine(true); }, false, false},
        {"read-only", [](juce::TextEditor& e, juce::Component&) { e.setReadOnly(true); }, false, false},
        {"disabled parent", [](juce::TextEditor&, juce::Component& p) { p.setEnabled(false); }, false, false},
        {"password", [](juce::TextEditor& e, juce::Component&) { e.setPasswordCharacter('*'); }, false,
         false},
        {"60 px wide", [](juce::TextEditor& e, juce::Component&) { e.setSize(60, 24); }, false, true},
        {"refused",
         [](juce::TextEditor& e, juce::Component&)
         { e.getProperties().set(ClearableText::refusedProperty, true); },
         false, false},
        {"has one",
         [](juce::TextEditor& e, juce::Component&)
         { e.getProperties().set(ClearableText::attachedProperty, true); },
         false, false},
    };
    for (const auto& c : cases)
    {
        // Each case gets a new parent and field, so a property or a disabled state cannot leak
        // into the next one. The parent is there for the case that disables it, since a JUCE
        // component counts as disabled when its parent is.
        juce::Component parent;
        juce::TextEditor editor;
        parent.addAndMakeVisible(editor);
        editor.setSize(200, 24);
        // Runs after the normal size is set, so a case can replace that size.
        c.setUp(editor, parent);
        EXPECT_EQ(ClearableText::canAttach(editor, true), c.withWidthCheck) << c.what;
        EXPECT_EQ(ClearableText::canAttach(editor, false), c.withoutWidthCheck) << c.what;
    }
}

TEST(ClearableText, TheButtonSitsAtTheRightEndInItsSizeAndLeavesWithTheField)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> bounds;
    };
    // The button is centred in height and ends 4 px before the right edge. For 200 x 32: 180 + 16
    // = 196, and (32 - 16) / 2 = 8. In lower fields it shrinks, to 14 px at a height of 20 and 8
    // px at 12.
    const Case cases[] = {
        {200, 32, {180, 8, 16, 16}}, {150, 12, {138, 2, 8, 8}}, {120, 20, {102, 3, 14, 14}}};
    for (const auto& c : cases)
    {
        auto editor = std::make_unique<juce::TextEditor>();
        editor->setSize(c.width, c.height);
        // Read before the button exists, because its constructor adds 22 to this border, the same
        // amount for all three button sizes.
        const int rightBorder = editor->getBorder().getRight();
        auto* button = new ClearableText::ClearButton(*editor);
        EXPECT_EQ(button->getBounds(), c.bounds) << c.height;
        EXPECT_EQ(editor->getBorder().getRight(), rightBorder + 22) << "text never runs under the button";
        EXPECT_TRUE((bool) editor->getProperties()[ClearableText::attachedProperty]);
        EXPECT_FALSE(button->isVisible()) << "nothing to clear yet";

        editor->setSize(c.width + 40, c.height);
        EXPECT_EQ(button->getBounds(), c.bounds.translated(40, 0)) << "follows the field's size";

        // A safe pointer turns null when its component is deleted. The plain pointer must not be
        // used once the field is reset.
        juce::Component::SafePointer<juce::Component> safe(button);
        editor.reset();
        EXPECT_EQ(safe, nullptr) << "the button goes with its field";
    }
}

// Guards against the button deleting itself while still a child of the field being destroyed, which
// reached into the half-destroyed field (a crash under the address sanitizer).
TEST(ClearableText, AShowingButtonIsTakenOffItsFieldBeforeItGoes)
{
    /** Notes, as the button goes, whether it still hangs on a parent. */
    struct GoneWatcher : juce::ComponentListener
    {
        bool gone = false, hadParent = false;
        // JUCE calls this from the component's base destructor before that detaches it, so a
        // parent found here means nothing took the button off its field earlier.
        void componentBeingDeleted(juce::Component& c) override
        {
            gone = true;
            hadParent = c.getParentComponent() != nullptr;
        }
    };
    // The off-screen round needs no display and runs everywhere; only the on-screen round is left
    // out without one.
    for (const bool onScreen : {false, true})
    {
        if (onScreen && !X11Support::hasDisplay())
            continue;
        juce::Component window;
        window.setBounds(100, 100, 300, 80);
        auto editor = std::make_unique<juce::TextEditor>();
        editor->setBounds(10, 10, 200, 32);
        window.addAndMakeVisible(*editor);
        if (onScreen)
        {
            window.addToDesktop(0);
            window.setVisible(true);
        }
        auto* button = new ClearableText::ClearButton(*editor);
        editor->setText("kick", true);
        button->updateVisibility();
        // Showing needs a visible chain of parents up to a window on the desktop, so off screen
        // this is false even for a button that is set visible.
        ASSERT_EQ(button->isShowing(), onScreen);
        // Declared after the button but still alive when the field is reset, since a listener must
        // outlast the component's deletion.
        GoneWatcher watcher;
        button->addComponentListener(&watcher);
        editor.reset();
        EXPECT_TRUE(watcher.gone) << onScreen;
        EXPECT_FALSE(watcher.hadParent) << onScreen;
    }
}

TEST(ClearableText, TheInstallerGivesAFocusedFieldAButtonThatEmptiesItAndKeepsTheFocus)
{
    if (!X11Support::hasDisplay())
        GTEST_SKIP() << "no display";
    ClearableText::Installer installer;
    juce::Component window;
    window.setBounds(100, 100, 400, 200);
    window.addToDesktop(0);
    window.setVisible(true);
    juce::TextEditor search, narrow, notes;
    search.setBounds(10, 10, 200, 32);
    narrow.setBounds(10, 50, 60, 24);
    notes.setBounds(10, 80, 200, 60);
    notes.setMultiLine(true);
    for (auto* e : {&search, &narrow, &notes})
        window.addAndMakeVisible(*e);
    int textChanges = 0;
    search.onTextChange = [&] { ++textChanges; };

    // The installer is called directly here, so no real focus change is needed to show that the
    // narrow and the multi-line field are passed over.
    for (auto* e : {&narrow, &notes})
    {
        installer.globalFocusChanged(e);
        EXPECT_EQ(clearButtonOf(*e), nullptr);
    }
    window.toFront(true);
    search.grabKeyboardFocus();
    // Focus arrives through the window system, so messages are pumped until the button appears,
    // for at most two seconds.
    ASSERT_TRUE(pumpMessagesUntil([&] { return clearButtonOf(search) != nullptr; }, 2000));
    auto* button = clearButtonOf(search);
    EXPECT_EQ(button->getTitle(), "Clear text");
    EXPECT_EQ(button->getTooltip(), "Clear the text");
    // A button that took the focus when clicked would pull it away from the field, which must
    // still have it after the click below.
    EXPECT_FALSE(button->getWantsKeyboardFocus());

    search.setText("kick", true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return button->isVisible(); }, 2000));
    // The setText call above also reports a change, so counting starts afresh and the 1 expected
    // below is the clearing alone.
    textChanges = 0;
    button->triggerClick();
    // The click and the change report both travel as messages, so the wait covers the empty text
    // and the report, not just the first of them.
    ASSERT_TRUE(pumpMessagesUntil([&] { return search.isEmpty() && textChanges > 0; }, 2000));
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(search.hasKeyboardFocus(true));
    EXPECT_EQ(textChanges, 1) << "the panel hears the change as if the user had deleted the text";

    installer.globalFocusChanged(&search);
    int buttons = 0;
    for (auto* child : search.getChildren())
        buttons += dynamic_cast<ClearableText::ClearButton*>(child) != nullptr;
    EXPECT_EQ(buttons, 1) << "one button per field, however often it is focused";
}

TEST(ClearableText, TheButtonIsADimDiscWithACrossInTheSectionColour)
{
    juce::TextEditor editor;
    editor.setSize(200, 32);
    auto* button = new ClearableText::ClearButton(editor);
    // No change is reported for this text, hence the direct call to updateVisibility on the next
    // line.
    editor.setText("x", false);
    button->updateVisibility();
    ASSERT_TRUE(button->isVisible());

    // The button is 16 px in a field 32 px high, and the scale of 4 makes it 64 px, enough to
    // sample the cross and the disc apart.
    const auto image = button->createComponentSnapshot(button->getLocalBounds(), true, 4.0f);
    saveArtefact(image, "clear-button");
    // 64 x 64 px: the centre is on the cross, a point between the arms is on the disc.
    EXPECT_TRUE(coloursNear(image.getPixelAt(32, 32), Theme::sectionBg, 24));
    const auto disc = image.getPixelAt(32, 12);
    // 60 % of 255 is 153. The next line sets the alpha to full so that only the colour itself is
    // compared.
    EXPECT_NEAR(disc.getAlpha(), 153, 6) << "60 % of the dim text colour";
    EXPECT_TRUE(coloursNear(disc.withAlpha((juce::uint8) 255), Theme::textDim, 6));
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0) << "round, not square";
}
