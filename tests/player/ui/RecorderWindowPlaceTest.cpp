// The Media window under a real window manager: hidden while the player is pinned and shown again, it
// comes back where the user left it; one built hidden somewhere off the screens shows on the screen.
#include <gtest/gtest.h>

#include "player/ui/RecorderContent.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
/** A Media window on a Player folder of its own, for a pinned player. */
struct MediaWindowRig
{
    MediaWindowRig()
    {
        folder = temp.file("Player");
        folder.createDirectory();
        RecorderUi::Host host;
        host.retroFolder = [f = folder] { return f; };
        host.mediaPinned = [] { return true; };
        window = std::make_unique<RecorderUi::Window>(std::move(host));
    }
    ~MediaWindowRig() { window.reset(); }

    /** As the server has them: the frame the window manager put around the window, or the window
        itself when it has none. False when they cannot be read. */
    bool areas(X11Support::Area& client, X11Support::Area& frame) const
    {
        X11Support::Area screen;
        auto* peer = window->getPeer();
        return peer != nullptr && X11Support::serverAreas(peer->getNativeHandle(), client, frame, screen);
    }
    /** The window manager has let the window go: no frame holds it any more. */
    bool unframed() const
    {
        X11Support::Area client, frame;
        return areas(client, frame) && client == frame;
    }

    TempFolder temp;
    juce::File folder;
    std::unique_ptr<RecorderUi::Window> window;
};

class RecorderWindowPlace : public WindowManagedTest
{
};
} // namespace

// Guards against the window manager placing the shown-again window by its own rules (and the framework
// taking the corner of the frame it left for the window's own): it came back elsewhere, even at the
// screen's corner over the main window's menu bar.
TEST_F(RecorderWindowPlace, AHiddenMediaWindowShownAgainStandsWhereTheUserLeftIt)
{
    MediaWindowRig rig;
    auto& window = *rig.window;
    window.setBounds(400, 260, 820, 560);
    window.setVisible(true);
    window.toFront(true);
    ASSERT_TRUE(WindowSettling::waitUntilFramed(window));
    const juce::Point<int> placed(520, 300);
    window.setTopLeftPosition(placed);
    ASSERT_TRUE(WindowSettling::waitUntilAt(window, placed));
    X11Support::Area client, frame;
    ASSERT_TRUE(rig.areas(client, frame));

    for (int round = 0; round < 2; ++round)
    {
        window.setVisible(false);
        ASSERT_TRUE(WindowSettling::pumpUntil(window, [&] { return rig.unframed(); }))
            << "the window manager never let the hidden window go";
        window.setVisible(true);
        X11Support::Area clientNow, frameNow;
        EXPECT_TRUE(WindowSettling::pumpUntil(window,
                                              [&]
                                              {
                                                  return WindowSettling::isFramed(window) &&
                                                         rig.areas(clientNow, frameNow) &&
                                                         clientNow == client && frameNow == frame &&
                                                         window.getScreenPosition() == placed;
                                              }))
            << "round " << round << ": the window stands at " << clientNow.x << ", " << clientNow.y
            << " (frame " << frameNow.x << ", " << frameNow.y << "), it stood at " << client.x << ", "
            << client.y << "; the framework has it at " << window.getScreenPosition().toString();
    }
}

// Built hidden for the pinned player, the window stayed on the screen as an empty frame; hidden and
// shown again, the window manager now and then kept it there after it was hidden.
TEST_F(RecorderWindowPlace, AMediaWindowBuiltHiddenIsNotOnTheScreen)
{
    MediaWindowRig rig;
    auto* peer = rig.window->getPeer();
    ASSERT_NE(peer, nullptr);
    // Once the window manager has put another program's window, asked for later, on the screen, it has
    // carried out every earlier request of ours as well.
    X11Support::ForeignFocus later;
    ASSERT_TRUE(later.holdsFocus());
    EXPECT_FALSE(X11Support::isViewable(peer->getNativeHandle()));
}

TEST_F(RecorderWindowPlace, AMediaWindowBuiltHiddenOffTheScreensShowsInTheWorkArea)
{
    MediaWindowRig rig;
    auto& window = *rig.window;
    // As built for a pinned player at start, before the main window had a place and a size.
    window.setBounds(-410, -280, 820, 560);
    window.addToDesktop();
    window.setVisible(true);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto work = display->userArea;
    EXPECT_TRUE(WindowSettling::pumpUntil(
        window,
        [&]
        {
            return WindowSettling::isFramed(window) && work.contains(window.getScreenBounds()) &&
                   std::abs(window.getScreenBounds().getCentreX() - work.getCentreX()) < 40 &&
                   std::abs(window.getScreenBounds().getCentreY() - work.getCentreY()) < 60;
        }))
        << "the window stands at " << window.getScreenBounds().toString() << " in " << work.toString();
}
