// Pad keys held on the real X display: the key events come from the display server to the main window,
// so the held list is cleared by the framework's own key state, as on a user's keyboard with auto-repeat.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "setup/KeyCommands.h"
#include "support/SamplePadsProbe.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

namespace
{
class HeldPadKeys : public WindowManagedTest
{
};

/** The main window on the display, in front with the keys, and key events sent to it by the server. */
struct PadKeysWindow
{
    PadKeysWindow()
    {
        focused = shown.toFrontAndFocused();
        main->grabKeyboardFocus();
    }

    decltype(auto) pendingVelocity(int pad)
    {
        return (SamplePadsProbe::pad(main->getEngine().samplePads(), pad).pendingVelocity);
    }
    /** Pumps until the condition holds, waking the framework's event handler now and then: a request to
        the display server outside the handler reads the key events that have arrived into the
        connection's queue, where the handler finds them only once more arrive. */
    template <typename Condition> bool pumpUntil(Condition condition, int timeoutMs)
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
    bool send(char key, bool down)
    {
        return X11Support::sendKey(shown.window.getPeer()->getNativeHandle(), (unsigned long) key, down,
                                   xTime += 30);
    }

    TempHome home;
    MainWindowOnScreen shown{{1400, 800}};
    MainComponent* main = shown.main;
    bool focused = false;
    unsigned long xTime = 1000;
};
} // namespace

TEST_F(HeldPadKeys, TwoHeldPadKeysEachPlayOnceAndAReleasedOnePlaysAgain)
{
    PadKeysWindow keys;
    ASSERT_TRUE(keys.focused);
    auto* main = keys.main;

    KeyCommands::setKey(main->commandRegistry(), "pad.3", "q");
    KeyCommands::setKey(main->commandRegistry(), "pad.4", "w");
    KeyCommands::setKey(main->commandRegistry(), "pad.5", "e");
    auto& q = keys.pendingVelocity(2);
    auto& w = keys.pendingVelocity(3);
    auto& marker = keys.pendingVelocity(4);
    q.store(0.0f);
    w.store(0.0f);

    // On a loaded machine the window manager's focus change can still arrive after the marker tap below
    // reached the main component, and hand the keys to the window: each key is sent to the main component.
    auto send = [&](char key, bool down)
    {
        if (!main->hasKeyboardFocus(true))
            main->grabKeyboardFocus();
        return keys.send(key, down);
    };
    // The server hands the events over in order: once a tap of the marker key has played its pad, every
    // event sent before it has been handled.
    auto settle = [&]
    {
        marker.store(0.0f);
        ASSERT_TRUE(send('e', true));
        ASSERT_TRUE(send('e', false));
        ASSERT_TRUE(keys.pumpUntil([&] { return marker.load() == 1.0f; }, 5000));
    };

    // The window manager's focus can arrive after the main component took the keys and hand them to the
    // window: wait until a marker tap reaches the main component, taking the focus back meanwhile.
    ASSERT_TRUE(keys.pumpUntil(
        [&]
        {
            if (marker.load() == 1.0f)
                return true;
            if (!main->hasKeyboardFocus(true))
                main->grabKeyboardFocus();
            send('e', true);
            send('e', false);
            return false;
        },
        10000));

    ASSERT_TRUE(send('q', true));
    ASSERT_TRUE(keys.pumpUntil([&] { return q.load() == 1.0f; }, 5000)) << "the first press plays";
    q.store(0.0f);
    // Auto-repeat sends presses without releases.
    ASSERT_TRUE(send('q', true));
    ASSERT_TRUE(send('q', true));
    ASSERT_TRUE(send('w', true));
    ASSERT_TRUE(keys.pumpUntil([&] { return w.load() == 1.0f; }, 5000)) << "a second held key plays";
    EXPECT_EQ(q.load(), 0.0f) << "the held key's repeats do not play again";
    w.store(0.0f);

    // Q comes up; W, still down, keeps repeating without playing.
    ASSERT_TRUE(send('q', false));
    ASSERT_TRUE(send('w', true));
    settle();
    EXPECT_EQ(w.load(), 0.0f);
    ASSERT_TRUE(send('q', true));
    ASSERT_TRUE(keys.pumpUntil([&] { return q.load() == 1.0f; }, 5000)) << "pressed again, it plays again";
    EXPECT_EQ(w.load(), 0.0f);

    ASSERT_TRUE(send('q', false));
    ASSERT_TRUE(send('w', false));
    settle();
    ASSERT_TRUE(send('w', true));
    ASSERT_TRUE(keys.pumpUntil([&] { return w.load() == 1.0f; }, 5000)) << "released, W plays again";
    ASSERT_TRUE(send('w', false));
    settle();
}

TEST_F(HeldPadKeys, AKeyReleasedWhileAnotherWindowHadTheKeysPlaysOnItsNextPress)
{
    PadKeysWindow keys;
    ASSERT_TRUE(keys.focused);
    auto* main = keys.main;
    KeyCommands::setKey(main->commandRegistry(), "pad.3", "q");
    auto& q = keys.pendingVelocity(2);
    auto send = [&](bool down) { return keys.send('q', down); };

    ASSERT_TRUE(keys.pumpUntil(
        [&]
        {
            if (q.load() == 1.0f)
                return true;
            if (!main->hasKeyboardFocus(true))
                main->grabKeyboardFocus();
            send(true);
            return false;
        },
        10000))
        << "a held pad key plays";
    q.store(0.0f);

    // The keys go elsewhere; the release lands there and the main window never hears of it.
    main->giveAwayKeyboardFocus();
    ASSERT_FALSE(main->hasKeyboardFocus(true));
    ASSERT_TRUE(send(false));
    pumpMessages(200);

    main->grabKeyboardFocus();
    ASSERT_TRUE(main->hasKeyboardFocus(true));
    ASSERT_TRUE(send(true));
    EXPECT_TRUE(keys.pumpUntil([&] { return q.load() == 1.0f; }, 5000))
        << "pressed again after the keys came back, it plays again";
}
