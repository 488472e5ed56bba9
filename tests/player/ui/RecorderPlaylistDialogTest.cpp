// The New Playlist dialog under a real window manager, driven by keys as the display server delivers
// them: the name field has the focus, Ctrl+A selects its text and Return makes the playlist.
#include <gtest/gtest.h>

#include "player/ui/RecorderContent.h"
#include "support/Alerts.h"
#include "support/MediaFolder.h"
#include "support/MessagePump.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
constexpr unsigned long controlKey = 0xffe3, returnKey = 0xff0d;

class RecorderPlaylistDialog : public WindowManagedTest
{
};
} // namespace

// Guards against the window manager's focus reaching the dialog after its field asked for it: the focus
// then went to the Cancel button, so Ctrl+A and the typed name went nowhere and Return pressed Cancel.
TEST_F(RecorderPlaylistDialog, TheNameFieldHasTheFocusCtrlASelectsItsTextAndReturnMakesThePlaylist)
{
    MediaFolder folder;
    RecorderUi::Window media(folder.host());
    media.setBounds(300, 200, 820, 560);
    media.setVisible(true);
    media.toFront(true);
    ASSERT_TRUE(WindowSettling::pumpUntil(media, [&] { return media.getPeer()->isFocused(); }));
    auto& content = *media.content;

    unsigned long time = 1000;
    // Several times: whether the window manager's focus comes before or after the field's own grab
    // depends on how quickly it maps the dialog.
    for (const juce::String name : {"road trip", "gig", "warm up"})
    {
        content.askPlaylistName({}, {}, nullptr, true);
        ASSERT_TRUE(Alerts::waitForCount(1));
        auto* alert = Alerts::top();
        auto* field = alert->getTextEditor("name");
        ASSERT_NE(field, nullptr);
        auto* peer = alert->getPeer();
        ASSERT_NE(peer, nullptr);
        ASSERT_TRUE(WindowSettling::pumpUntil(*alert,
                                              [&]
                                              {
                                                  auto* focused =
                                                      juce::Component::getCurrentlyFocusedComponent();
                                                  return peer->isFocused() && focused != nullptr &&
                                                         alert->isParentOf(focused);
                                              }))
            << "the dialog never had the focus (" << name << "): its window focused " << peer->isFocused()
            << ", focused component "
            << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                    ? juce::Component::getCurrentlyFocusedComponent()->getName()
                    : juce::String("none"));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_EQ(focused, field) << "focused: " << focused->getName();

        auto* window = peer->getNativeHandle();
        auto key = [&](unsigned long symbol, bool press)
        { ASSERT_TRUE(X11Support::sendKey(window, symbol, press, time += 20)); };
        field->setHighlightedRegion({});
        key(controlKey, true);
        key('a', true);
        key('a', false);
        key(controlKey, false);
        EXPECT_TRUE(WindowSettling::pumpUntil(
            *alert, [&] { return field->getHighlightedRegion().getLength() == field->getTotalNumChars(); }))
            << "Ctrl+A selected " << field->getHighlightedRegion().getLength() << " characters";
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), field)
            << "Ctrl+A keeps the focus in the field";

        for (const auto c : name)
        {
            key((unsigned long) c, true);
            key((unsigned long) c, false);
        }
        EXPECT_TRUE(WindowSettling::pumpUntil(*alert, [&] { return field->getText() == name; }))
            << "the field reads " << field->getText();
        key(returnKey, true);
        key(returnKey, false);
        ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 10000))
            << "Return closes the dialog";
        EXPECT_TRUE(pumpMessagesUntil([&] { return content.findPlaylist(name) != nullptr; }, 10000))
            << "no playlist " << name;
        Alerts::closeAll();
    }
}
