// The program's alert boxes under a real window manager, clicked at as a user's hand does: a click on
// another window of the program, on its title bar too (which only the window manager hears of), leaves
// the box in front of that window.
#include <gtest/gtest.h>

#include "app/DialogUtil.h"
#include "app/TessaroLookAndFeel.h"
#include "player/ui/RecorderContent.h"
#include "support/Alerts.h"
#include "support/DialogMainWindow.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/ThemeGuard.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <memory>

namespace
{
int rankOf(const juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? X11Support::stackingRank(peer->getNativeHandle()) : -1;
}

/** True while the display server shows the window viewable with the screen bounds the framework has for
    it. Under load the window manager may first frame a new window at the size and corner it had before it
    was placed and sized, and carry the placing out only after: so a test that reads where a window is
    waits for the bounds it gave it, not only for the server to agree with the framework. */
bool shownWithItsBounds(const juce::Component& window)
{
    X11Support::Area client, frame, screen;
    const auto* peer = window.getPeer();
    return peer != nullptr && X11Support::isViewable(peer->getNativeHandle()) &&
           X11Support::serverAreas(peer->getNativeHandle(), client, frame, screen) &&
           juce::Rectangle<int>(client.x, client.y, client.width, client.height) == window.getScreenBounds();
}

/** Pumps until the alert just shown stands where it was put, at its size. */
bool waitUntilTheAlertStands(const juce::Component::SafePointer<juce::Component>& alert)
{
    if (alert == nullptr)
        return false;
    const auto given = alert->getScreenBounds();
    return WindowSettling::pumpUntil(
        *alert,
        [&] { return alert != nullptr && alert->getScreenBounds() == given && shownWithItsBounds(*alert); });
}

/** A point of the window's title bar, as the server has its frame, left of its buttons. */
bool titleBarPoint(const juce::Component& window, juce::Point<int>& at)
{
    X11Support::Area client, frame, screen;
    if (!X11Support::serverAreas(window.getPeer()->getNativeHandle(), client, frame, screen) ||
        client.y <= frame.y)
        return false;
    at = {client.x + client.width / 4, (frame.y + client.y) / 2};
    return true;
}

/** Clicks the window's title bar (which only the window manager hears of), then inside it away from the
    alert, and expects the alert in front of it after each click, still modal: kept there by the window
    manager itself as it answers the click, before the program has heard of it. */
void expectTheAlertInFrontAfterClicksOn(const juce::Component::SafePointer<juce::Component>& alert,
                                        juce::Component& window)
{
    const auto inFront = [&]
    {
        return alert != nullptr && X11Support::isViewable(alert->getPeer()->getNativeHandle()) &&
               rankOf(*alert) > rankOf(window);
    };
    juce::Point<int> titleBar;
    ASSERT_TRUE(titleBarPoint(window, titleBar));
    const auto inside = window.getScreenBounds().getTopLeft() + juce::Point<int>(60, 60);
    ASSERT_FALSE(alert->getScreenBounds().contains(inside));
    struct Case
    {
        const char* where;
        juce::Point<int> at;
    };
    for (const auto& click : {Case{"its title bar", titleBar}, Case{"inside it", inside}})
    {
        SCOPED_TRACE(click.where);
        ASSERT_TRUE(X11Support::clickAt(click.at.x, click.at.y));
        ASSERT_TRUE(X11Support::windowManagerCaughtUp(WindowSettling::limitMs))
            << "the window manager never answered after the click";
        EXPECT_TRUE(inFront()) << "raised over the alert: ranks alert " << rankOf(*alert) << ", window "
                               << rankOf(window);
        EXPECT_TRUE(WindowSettling::pumpUntil(*alert, inFront))
            << "ranks: alert " << rankOf(*alert) << ", window " << rankOf(window);
        ASSERT_TRUE(alert->isCurrentlyModal());
    }
}

/** A main window, and over it a Media window on a Player folder of its own made as large as the screen,
    in which the user works: its song list has the keys. */
struct MediaOverMain
{
    MediaOverMain()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lf);
        main.setUsingNativeTitleBar(true);
        main.setBounds(200, 150, 1200, 760);
        main.setVisible(true);

        folder = temp.file("Player");
        folder.createDirectory();
        RecorderUi::Host host;
        host.retroFolder = [f = folder] { return f; };
        media = std::make_unique<RecorderUi::Window>(std::move(host));
        media->setBounds(300, 200, 900, 600);
        media->setVisible(true);
        media->setFullScreen(true);
        media->toFront(true);
    }
    ~MediaOverMain()
    {
        while (auto* alert = Alerts::top())
            alert->exitModalState(0);
        pumpMessagesUntil([] { return Alerts::count() == 0; }, 10000);
        media.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    bool settle()
    {
        return WindowSettling::pumpUntil(*media,
                                         [&]
                                         {
                                             return media->getPeer() != nullptr &&
                                                    media->getPeer()->isFocused() &&
                                                    rankOf(*media) > rankOf(main) &&
                                                    media->getWidth() > 960 &&
                                                    WindowSettling::isWhereTheFrameworkThinks(*media);
                                         });
    }

    ThemeGuard theme;
    TessaroLookAndFeel lf;
    DialogMainWindow main{"Tessaro Nomi", juce::Colours::darkgrey, juce::DocumentWindow::allButtons};
    TempFolder temp;
    juce::File folder;
    std::unique_ptr<RecorderUi::Window> media;
};

class DialogUtilStacking : public WindowManagedTest
{
};
} // namespace

// Guards against a question about the Media window's song standing buried under that maximised window
// once the user clicked its title bar: the window manager raised the window, and nothing brought the box
// back, so the program seemed to hang on a question nobody could see.
TEST_F(DialogUtilStacking, AnAlertStaysInFrontOfAMaximisedMediaWindowWhereverTheUserClicksIt)
{
    MediaOverMain windows;
    auto& media = *windows.media;
    ASSERT_TRUE(windows.settle()) << "the Media window never had the focus and its maximised size";
    media.content->songsTable->grabKeyboardFocus();

    juce::Component::SafePointer<juce::Component> alert(
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withTitle("Remove the song?")
                                  .withMessage("The song leaves the library; its file stays.")
                                  .withButton("Remove")
                                  .withButton("Cancel")
                                  .withAssociatedComponent(media.content),
                              nullptr));
    ASSERT_TRUE(waitUntilTheAlertStands(alert)) << "the alert never stood where it was put";
    const auto inFront = [&]
    {
        return alert != nullptr && X11Support::isViewable(alert->getPeer()->getNativeHandle()) &&
               rankOf(*alert) > rankOf(media);
    };
    ASSERT_TRUE(WindowSettling::pumpUntil(*alert, inFront))
        << "the alert never stood in front: ranks alert " << rankOf(*alert) << ", media " << rankOf(media);

    expectTheAlertInFrontAfterClicksOn(alert, media);
}

// Guards against a window that opened while a box was up standing outside the program's group until the
// next box: the window manager let the user raise it over the box.
TEST_F(DialogUtilStacking, AWindowOpenedWhileAnAlertIsUpCannotBeRaisedOverIt)
{
    MediaOverMain windows;
    ASSERT_TRUE(windows.settle()) << "the Media window never had the focus and its maximised size";
    juce::Component::SafePointer<juce::Component> alert(
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withTitle("Stop the take?")
                                  .withMessage("The take is saved as it stands.")
                                  .withButton("Stop")
                                  .withButton("Cancel")
                                  .withAssociatedComponent(windows.media->content),
                              nullptr));
    ASSERT_TRUE(waitUntilTheAlertStands(alert)) << "the alert never stood where it was put";

    // Opened behind the box's back, as a window a posted result opens does, over the box.
    juce::DocumentWindow later{"Video", juce::Colours::darkgrey, juce::DocumentWindow::allButtons};
    later.setUsingNativeTitleBar(true);
    later.setBounds(250, 180, 900, 600);
    later.setVisible(true);
    // The window manager puts its frame where the window was asked to stand, so only its size is the one
    // given.
    ASSERT_TRUE(WindowSettling::pumpUntil(
        later,
        [&] { return later.getWidth() == 900 && later.getHeight() == 600 && shownWithItsBounds(later); }))
        << "the new window never stood where it was put: " << later.getScreenBounds().toString();
    ASSERT_TRUE(later.getScreenBounds().intersects(alert->getScreenBounds()));
    expectTheAlertInFrontAfterClicksOn(alert, later);
}
