/*
 * Feeds input events to injectInput() and checks which component of a real desktop window receives
 * them. The window has a shared half and a half excluded from remote use, each filled by a
 * component that records its mouse, wheel and key callbacks. The caller owns the two flags held
 * and blocked and passes the same pair to each call of a gesture, so press, move and release must
 * come in order. The return value tells whether the event was delivered where it pointed.
 */
#include "remotehelp/HelpInput.h"

#include "remotehelp/RemoteGuard.h"
#include "remotehelp/RemoteView.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Records what reached it. */
struct Recorder : juce::Component
{
    // Key presses go to the component with the keyboard focus, and without this a recorder could
    // not take it.
    Recorder() { setWantsKeyboardFocus(true); }
    void mouseDown(const juce::MouseEvent& e) override
    {
        downs.push_back(e.position);
        shiftDown = e.mods.isShiftDown();
    }
    void mouseDrag(const juce::MouseEvent& e) override { drags.push_back(e.position); }
    void mouseUp(const juce::MouseEvent& e) override
    {
        // Positions of a release are kept relative to the window, unlike those of the other
        // callbacks, so that a release placed outside the window can be recognised whichever
        // recorder gets it.
        ups.push_back(e.getEventRelativeTo(getTopLevelComponent()).position);
    }
    void mouseMove(const juce::MouseEvent& e) override { moves.push_back(e.position); }
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& w) override
    {
        wheels.push_back(w);
    }
    bool keyPressed(const juce::KeyPress& k) override
    {
        keys.push_back(k);
        // Reports the key as used, so it is not offered to the parent component as well.
        return true;
    }
    std::vector<juce::Point<float>> downs, drags, ups, moves;
    std::vector<juce::MouseWheelDetails> wheels;
    std::vector<juce::KeyPress> keys;
    bool shiftDown = false;
};

/** A 400 x 200 window: a shared recorder on the left half and a "noRemote" one on the right half. */
struct Window : juce::Component
{
    Window()
    {
        X11Support::tolerateXErrors();
        addAndMakeVisible(shared);
        addAndMakeVisible(mine);
        // Marks the right half as off limits for the helper. Both halves are otherwise alike, so a
        // difference in what they record comes from this mark and the position.
        RemoteView::exclude(mine);
        setBounds(200, 150, 400, 200);
        shared.setBounds(0, 0, 200, 200);
        mine.setBounds(200, 0, 200, 200);
        // Gives the window its native peer, without which no input is delivered. Style 0 asks for
        // no title bar or other decoration.
        addToDesktop(0);
        setVisible(true);
    }
    Recorder shared, mine;
};

// Builds an event whose x and y are fractions of the window, from 0 to 1. In the 400 x 200 window,
// 0.25 and 0.5 mean the point 100, 100, and an x of 0.75 means 300, which is in the excluded half.
// The flag left is the state of the button with this event: true for a press or a drag, false for
// a release or hovering.
VeyraHelp::InputEvent mouse(int32_t type, float x, float y, bool left)
{
    VeyraHelp::InputEvent e;
    e.kind = type;
    e.x = x;
    e.y = y;
    e.left = left;
    return e;
}

/** A guard under control, as while a helper works the program. */
struct GuardReset
{
    // Each test makes its own guard, so remoteInputSeen starts out fresh and does not carry over
    // from an earlier test.
    GuardReset() { guard.setUnderControl(true); }
    RemoteGuard guard;
};

using E = VeyraHelp::InputEvent;
} // namespace

TEST(HelpInput, AClickAndADragReachTheSharedComponentUnderThePointAndCountAsRemoteInput)
{
    GuardReset guardReset;
    Window w;
    bool held = false, blocked = false;

    EXPECT_TRUE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::move, 0.25f, 0.5f, false),
                                       &w, guardReset.guard));
    EXPECT_FALSE(guardReset.guard.remoteInputSeen) << "hovering is not remote input";
    ASSERT_FALSE(w.shared.moves.empty());
    // The shared recorder starts at 0, 0, so its own coordinates are the window's: 0.25 * 400 =
    // 100 and 0.5 * 200 = 100.
    EXPECT_EQ(w.shared.moves.back(), juce::Point<float>(100.0f, 100.0f));

    auto press = mouse(VeyraHelp::InputKind::press, 0.25f, 0.5f, true);
    press.shift = true;
    EXPECT_TRUE(VeyraHelp::injectInput(held, blocked, press, &w, guardReset.guard));
    EXPECT_TRUE(held);
    EXPECT_TRUE(guardReset.guard.remoteInputSeen);
    ASSERT_EQ(w.shared.downs.size(), 1u);
    EXPECT_EQ(w.shared.downs[0], juce::Point<float>(100.0f, 100.0f));
    EXPECT_TRUE(w.shared.shiftDown) << "a helper's shift-click is a shift-click";

    // The kind is still a move; with the button down and held set by the press it arrives as a
    // drag, at 0.3 * 400 = 120 and 0.6 * 200 = 120.
    EXPECT_TRUE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::move, 0.3f, 0.6f, true), &w,
                                       guardReset.guard));
    ASSERT_EQ(w.shared.drags.size(), 1u);
    EXPECT_EQ(w.shared.drags[0], juce::Point<float>(120.0f, 120.0f));
    EXPECT_TRUE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::release, 0.3f, 0.6f, false),
                                       &w, guardReset.guard));
    EXPECT_FALSE(held);
    EXPECT_EQ(w.shared.ups.size(), 1u);
    EXPECT_TRUE(w.mine.downs.empty());
}

TEST(HelpInput, APressOverANoRemoteComponentIsSwallowedWithItsDragAndRelease)
{
    GuardReset guardReset;
    Window w;
    bool held = false, blocked = false;
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::move, 0.75f, 0.5f, false),
                                        &w, guardReset.guard));
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::press, 0.75f, 0.5f, true),
                                        &w, guardReset.guard));
    // The flag stays set for the rest of the gesture. Without it, the move that follows would look
    // like a drag that began on the shared half.
    EXPECT_TRUE(blocked);
    // Dragged onto the shared half and released there: still nothing, until every button is up.
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::move, 0.25f, 0.5f, true),
                                        &w, guardReset.guard));
    EXPECT_FALSE(VeyraHelp::injectInput(
        held, blocked, mouse(VeyraHelp::InputKind::release, 0.25f, 0.5f, false), &w, guardReset.guard));
    EXPECT_FALSE(blocked);
    EXPECT_FALSE(held);
    EXPECT_TRUE(w.mine.downs.empty());
    EXPECT_TRUE(w.mine.moves.empty());
    EXPECT_TRUE(w.shared.downs.empty());
    EXPECT_TRUE(w.shared.drags.empty());
    EXPECT_TRUE(w.shared.ups.empty());

    // The next press on the shared half is delivered again.
    EXPECT_TRUE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::press, 0.25f, 0.5f, true),
                                       &w, guardReset.guard));
    EXPECT_EQ(w.shared.downs.size(), 1u);
}

TEST(HelpInput, APressOnASharedComponentReleasedOverANoRemoteOneEndsOutsideTheWindow)
{
    GuardReset guardReset;
    Window w;
    bool held = false, blocked = false;
    // The press comes without a move before it: it still lands on the component under it.
    ASSERT_TRUE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::press, 0.25f, 0.5f, true),
                                       &w, guardReset.guard));
    ASSERT_EQ(w.shared.downs.size(), 1u);
    // The result is false because the point lies in the excluded half, yet the pressed component
    // still gets its release. Without one it would go on believing that the button is down.
    EXPECT_FALSE(VeyraHelp::injectInput(
        held, blocked, mouse(VeyraHelp::InputKind::release, 0.75f, 0.5f, false), &w, guardReset.guard));
    EXPECT_FALSE(held);
    ASSERT_EQ(w.shared.ups.size(), 1u);
    // The release is moved outside the window, so the component sees it away from itself and does
    // not take it for a completed click; the excluded half sees nothing of it.
    EXPECT_EQ(w.shared.ups[0], juce::Point<float>(-10.0f, -10.0f));
    EXPECT_TRUE(w.mine.ups.empty());
    EXPECT_TRUE(w.mine.downs.empty());
}

TEST(HelpInput, TheWheelReachesASharedComponentOnlyWithItsDetails)
{
    GuardReset guardReset;
    Window w;
    bool held = false, blocked = false;
    auto wheel = mouse(VeyraHelp::InputKind::wheel, 0.25f, 0.5f, false);
    wheel.wheelX = 0.1f;
    wheel.wheelY = -0.25f;
    wheel.smooth = true;
    wheel.reversed = true;
    EXPECT_TRUE(VeyraHelp::injectInput(held, blocked, wheel, &w, guardReset.guard));
    ASSERT_EQ(w.shared.wheels.size(), 1u);
    EXPECT_FLOAT_EQ(w.shared.wheels[0].deltaX, 0.1f);
    EXPECT_FLOAT_EQ(w.shared.wheels[0].deltaY, -0.25f);
    EXPECT_TRUE(w.shared.wheels[0].isSmooth);
    EXPECT_TRUE(w.shared.wheels[0].isReversed);
    // The event sets nothing about inertia, so the flag must arrive as false rather than with a
    // chance value.
    EXPECT_FALSE(w.shared.wheels[0].isInertial);

    // Everything but the position stays the same, which makes the excluded half the one reason for
    // the refusal.
    wheel.x = 0.75f;
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, wheel, &w, guardReset.guard));
    EXPECT_TRUE(w.mine.wheels.empty());
}

TEST(HelpInput, KeysBecomeTheFrameworksKeyCodesWithTheTypedText)
{
    GuardReset guardReset;
    Window w;
    // Asks for the focus again on each poll until the component has it, since the window system
    // may grant it some time after the window appears. Gives up after ten seconds.
    auto focus = [](juce::Component& c)
    {
        return pumpMessagesUntil(
            [&]
            {
                if (!c.hasKeyboardFocus(false))
                    c.grabKeyboardFocus();
                return c.hasKeyboardFocus(false);
            },
            10000);
    };
    ASSERT_TRUE(focus(w.shared));
    bool held = false, blocked = false;

    // The fields key and character are what the event carries; code and text are what the
    // component must see. A case uses either a key number or a character and leaves the other at
    // 0.
    struct Case
    {
        const char* what;
        int key;
        int character;
        bool ctrl;
        int code;
        juce::juce_wchar text;
    };
    // A letter arrives under its upper case key code with the typed letter as text: 'a' gives code
    // 'A' and text 'a'. With ctrl held there is a code but no text, so a shortcut does not type
    // anything.
    const Case cases[] = {
        {"the letter a", 0, 'a', false, 'A', 'a'},
        {"ctrl with c", 0, 'c', true, 'C', 0},
        {"the space key", 15, 0, false, juce::KeyPress::spaceKey, ' '},
        {"return", 14, 0, false, juce::KeyPress::returnKey, 0},
        {"F12", 27, 0, false, juce::KeyPress::F12Key, 0},
        {"left arrow", 1, 0, false, juce::KeyPress::leftKey, 0},
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so that the size check counts the keys of this event alone.
        w.shared.keys.clear();
        E e;
        e.kind = VeyraHelp::InputKind::key;
        e.keyCode = c.key;
        e.character = c.character;
        e.ctrl = c.ctrl;
        EXPECT_TRUE(VeyraHelp::injectInput(held, blocked, e, &w, guardReset.guard)) << c.what;
        ASSERT_EQ(w.shared.keys.size(), 1u) << c.what;
        EXPECT_EQ(w.shared.keys[0].getKeyCode(), c.code) << c.what;
        EXPECT_EQ(w.shared.keys[0].getTextCharacter(), c.text) << c.what;
        EXPECT_EQ(w.shared.keys[0].getModifiers().isCtrlDown(), c.ctrl) << c.what;
    }

    E nothing;
    nothing.kind = VeyraHelp::InputKind::key;
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, nothing, &w, guardReset.guard))
        << "no key and no character";

    // A key event has no position here, so the focused component decides whether it may be
    // delivered. Moving the focus to the excluded recorder is what turns the same letter into a
    // refusal.
    ASSERT_TRUE(focus(w.mine));
    E a;
    a.kind = VeyraHelp::InputKind::key;
    a.character = 'a';
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, a, &w, guardReset.guard));
    EXPECT_TRUE(w.mine.keys.empty()) << "typing never reaches a component that is not shared";
}

TEST(HelpInput, AWindowWithoutAPeerTakesNothing)
{
    GuardReset guardReset;
    // Has a size but is not put on the desktop, so it has no peer. A null window is refused in the
    // same way, with no press recorded.
    Recorder loose;
    loose.setSize(100, 100);
    bool held = false, blocked = false;
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::press, 0.5f, 0.5f, true),
                                        &loose, guardReset.guard));
    EXPECT_FALSE(VeyraHelp::injectInput(held, blocked, mouse(VeyraHelp::InputKind::press, 0.5f, 0.5f, true),
                                        nullptr, guardReset.guard));
    EXPECT_TRUE(loose.downs.empty());
}
