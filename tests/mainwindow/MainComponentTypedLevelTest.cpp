// A level typed into a fader's value box on the real main window: the pointer and the keys come from
// the display server, as a user's hand gives them.
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "mainwindow/MainComponent.h"
#include "setup/KeyCommands.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/RealInput.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

namespace
{
class TypedLevel : public WindowManagedTest
{
};

/** The main window in front with the keys. */
struct TypingWindow
{
    TypingWindow()
    {
        focused = shown.toFrontAndFocused();
        shown.main->mixerModel().deselectAll();
    }
    ~TypingWindow() { shown.main->mixerModel().deselectAll(); }

    /** Pumps until the condition holds, waking the framework's event handler now and then: a request to
        the display server outside the handler reads arrived events into the connection's queue, where
        the handler finds them only once more arrive. */
    template <typename Condition> bool pumpUntil(Condition condition, int timeoutMs = 10000)
    {
        int rounds = 0;
        return pumpMessagesUntil(
            [&]
            {
                if (++rounds % 20 == 0)
                    X11Support::wakeEventHandler(shown.window.getPeer()->getNativeHandle());
                return condition();
            },
            timeoutMs);
    }

    std::vector<ChannelStrip*> strips() const
    {
        std::vector<ChannelStrip*> all;
        for (const auto& s : shown.main->getStrips())
            all.push_back(s.get());
        return all;
    }
    size_t selectedCount() const { return shown.main->mixerScreen().selectedStrips().size(); }

    TempHome home;
    MainWindowOnScreen shown{{1400, 800}};
    bool focused = false;
};
} // namespace

// Guards against a single click on the value box leaving the keys with the mixer: Ctrl+A then selected
// every strip, and the level typed next moved every fader, Master too.
TEST_F(TypedLevel, AClickOnTheValueBoxGivesItTheKeysSoCtrlAAndATypedLevelStayInIt)
{
    TypingWindow window;
    ASSERT_TRUE(window.focused);
    const auto strips = window.strips();
    ASSERT_GE(strips.size(), 3u);
    auto& strip = *strips.front();
    auto& box = strip.faderValueBox();
    ASSERT_TRUE(box.isShowing());
    std::vector<double> before;
    for (auto* s : strips)
        before.push_back(s->faderSlider().getValue());
    ASSERT_DOUBLE_EQ(before.front(), 0.0);

    const auto at = box.getScreenBounds().getCentre();
    ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
    ASSERT_TRUE(
        window.pumpUntil([&] { return box.hasTextEditor() && box.textEditor().hasKeyboardFocus(false); }))
        << "the click did not give the value box the keys";

    // A digit replaces the selected level; Ctrl+A then either selects it in the box or, with the keys
    // elsewhere, every strip.
    ASSERT_TRUE(RealInput::type('5'));
    ASSERT_TRUE(window.pumpUntil([&] { return box.textEditor().getText() == "5"; }));
    ASSERT_TRUE(RealInput::type('a', {RealInput::control}));
    ASSERT_TRUE(window.pumpUntil(
        [&]
        { return window.selectedCount() > 1 || box.textEditor().getHighlightedRegion().getLength() == 1; }));
    EXPECT_LE(window.selectedCount(), 1u) << "Ctrl+A in the box selected strips";
    EXPECT_EQ(box.textEditor().getHighlightedText(), "5");

    ASSERT_TRUE(RealInput::type("-20"));
    ASSERT_TRUE(RealInput::type(RealInput::returnKey));
    ASSERT_TRUE(window.pumpUntil([&] { return strip.faderSlider().getValue() != 0.0; }));
    EXPECT_DOUBLE_EQ(strip.faderSlider().getValue(), -20.0);
    for (size_t i = 1; i < strips.size(); ++i)
        EXPECT_DOUBLE_EQ(strips[i]->faderSlider().getValue(), before[i])
            << strips[i]->getName() << " moved with the typed level";
    EXPECT_LE(window.selectedCount(), 1u);
}

// Guards against a mixer command acting while a text box had the keys: Ctrl+F opened the channel finder
// over a level being typed, as the box takes no such key itself. The function keys, which no text box
// takes, still give their commands.
TEST_F(TypedLevel, WhileTheValueBoxHasTheKeysOnlyAFunctionKeyGivesAMixerCommand)
{
    TypingWindow window;
    ASSERT_TRUE(window.focused);
    auto& main = *window.shown.main;
    // The user's stored keys load at the first lookup, in place of any set before it.
    main.commandRegistry().commandForKey(juce::KeyPress('a'));
    KeyCommands::setKey(main.commandRegistry(), "mixer.zoomMax", "F5");
    auto& box = window.strips().front()->faderValueBox();
    ASSERT_TRUE(box.isShowing());
    const auto at = box.getScreenBounds().getCentre();
    ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
    ASSERT_TRUE(
        window.pumpUntil([&] { return box.hasTextEditor() && box.textEditor().hasKeyboardFocus(false); }))
        << "the click did not give the value box the keys";
    const int stripWidth = main.mixerModel().stripWidth();

    struct Case
    {
        const char* name;
        unsigned long key;
        std::initializer_list<unsigned long> held;
    };
    using namespace RealInput;
    // Keys the box leaves alone (with Ctrl a letter types nothing), each with a command of its own.
    const Case cases[] = {{"Ctrl+F (find a channel)", 'f', {control}},
                          {"Ctrl+O (open a project)", 'o', {control}},
                          {"Ctrl+Shift+S (save as)", 's', {control, shift}}};
    juce::String typed;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(type(c.key, c.held));
        // A digit typed after the key shows in the box once the key before it has been handled.
        ASSERT_TRUE(type('1'));
        typed << "1";
        EXPECT_TRUE(
            window.pumpUntil([&] { return box.hasTextEditor() && box.textEditor().getText() == typed; }))
            << "the box reads "
            << (box.hasTextEditor() ? box.textEditor().getText() : juce::String("nothing: it closed"));
        EXPECT_EQ(GlassPopup::current(), nullptr) << "a pop-up opened";
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "a dialog opened";
        if (::testing::Test::HasFailure())
            return;
    }

    ASSERT_TRUE(type(f5Key));
    EXPECT_TRUE(window.pumpUntil([&] { return main.mixerModel().stripWidth() != stripWidth; }))
        << "F5 gave no command while the box had the keys";
    EXPECT_TRUE(box.hasTextEditor() && box.textEditor().hasKeyboardFocus(false));
}
