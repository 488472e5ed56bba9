#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "app/Theme.h"
#include "docks/AccountButton.h"
#include "docks/AccountPanel.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

namespace
{
AccountUi::Host signedInHost(const juce::String& name, int state)
{
    AccountUi::Host host;
    host.isSignedIn = [] { return true; };
    host.displayName = [name] { return name; };
    host.accountLine = [] { return juce::String("ada@example.org"); };
    host.jamState = [state] { return state; };
    host.roomName = [] { return juce::String("Friday rehearsal"); };
    host.updateStatus = [] { return juce::String("Version 2.5.4 - up to date"); };
    host.onlineDevices = [] { return 3; };
    return host;
}

std::vector<juce::Component*> shownRows(AccountUi::Panel& panel)
{
    std::vector<juce::Component*> rows;
    for (auto* c : panel.getChildren())
        if (c->isVisible())
            rows.push_back(c);
    return rows;
}
} // namespace

TEST(AccountInitial, BlankNamesFallBackToTheLineAndThenToAQuestionMark)
{
    struct Case
    {
        const char* name;
        const char* fallback;
        const char* initial;
    };
    for (const auto& c : {Case{"ada lovelace", "", "A"}, Case{"   ", "bob@example.org", "B"},
                          Case{"", "", "?"}, Case{" \t", "  ", "?"}, Case{"élodie", "", "É"}})
        EXPECT_EQ(AccountUi::initialOf(juce::String::fromUTF8(c.name), c.fallback),
                  juce::String::fromUTF8(c.initial))
            << c.name;
}

TEST(AccountButton, TheLabelIsTheFirstWordAndAJamStateChangeAloneStillRelaysOut)
{
    AccountUi::Button button;
    EXPECT_EQ(button.labelText(), "Sign in") << "no hooks: nobody is signed in";
    int state = 1;
    button.host = signedInHost("Ada Lovelace", 1);
    button.host.jamState = [&state] { return state; };
    EXPECT_EQ(button.labelText(), "Ada");
    button.host.displayName = [] { return juce::String(); };
    EXPECT_EQ(button.labelText(), "Account");
    button.host.displayName = [] { return juce::String("Ada Lovelace"); };

    int layouts = 0;
    button.onLayoutChanged = [&layouts] { ++layouts; };
    button.refresh();
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(button.getDescription(), "Ada");
    button.refresh();
    EXPECT_EQ(layouts, 1) << "nothing changed";
    state = 3;
    button.refresh();
    EXPECT_EQ(layouts, 2) << "the same label with another jam state";
    EXPECT_EQ(button.getTitle(), "Account");
    EXPECT_EQ(button.getTooltip(), "Your account, Veyra, updates and settings.");
}

TEST(AccountPanel, SignedOutShowsSignInTheJamRoomRowAndUpdatesOnly)
{
    AccountUi::Host host;
    host.onlineDevices = [] { return 2; };
    host.getHelp = [] {};
    host.updateStatus = [] { return juce::String("Version 2.5.4"); };
    AccountUi::Panel panel(host);
    EXPECT_FALSE(panel.isSignedIn());
    EXPECT_EQ(panel.getWidth(), 330);
    const auto rows = shownRows(panel);
    EXPECT_EQ(rows, (std::vector<juce::Component*>{&panel.getSignInButton(), &panel.getJamRow(),
                                                   &panel.getUpdatesRow()}));
    EXPECT_EQ(panel.getSignInButton().getBounds(), juce::Rectangle<int>(230, 21, 90, 28));
    EXPECT_EQ(panel.getJamRow().dot, 0);
    EXPECT_EQ(panel.getJamRow().detail, "Not signed in");
    EXPECT_EQ(panel.getUpdatesRow().detail, "Version 2.5.4");
    EXPECT_EQ(panel.getUpdatesRow().getBottom() + 28, panel.getHeight());
}

TEST(AccountPanel, RowsFollowTheJamStateTheDevicesAndTheHelpHooks)
{
    struct Case
    {
        int state;
        juce::String room;
        int dot;
        const char* detail;
    };
    for (const auto& c : {Case{3, "Friday rehearsal", 2, "Friday rehearsal"}, Case{3, "", 2, "In a room"},
                          Case{2, "x", 0, "Not in a session"}, Case{1, "x", 1, "Connecting"},
                          Case{7, "x", 0, "Not signed in"}})
    {
        auto host = signedInHost("Ada Lovelace", c.state);
        host.roomName = [room = c.room] { return room; };
        AccountUi::Panel panel(host);
        EXPECT_EQ(panel.getJamRow().dot, c.dot) << c.state;
        EXPECT_EQ(panel.getJamRow().detail, c.detail) << c.state;
        EXPECT_FALSE(panel.getSignInButton().isVisible());
    }

    auto host = signedInHost("Ada Lovelace", 2);
    {
        AccountUi::Panel panel(host);
        EXPECT_TRUE(panel.getDevicesRow().isVisible());
        EXPECT_EQ(panel.getDevicesRow().detail, "3 online");
        EXPECT_FALSE(panel.getHelpRow().isVisible()) << "no help hook: no help row";
        EXPECT_EQ(panel.getDevicesRow().getY(), panel.getJamRow().getBottom());
    }
    host.onlineDevices = [] { return 0; };
    host.getHelp = [] {};
    host.openRemoteSupport = [] {};
    host.mayGiveSupport = [] { return false; };
    {
        AccountUi::Panel panel(host);
        EXPECT_EQ(panel.getDevicesRow().detail, "None online");
        EXPECT_TRUE(panel.getHelpRow().isVisible());
        EXPECT_EQ(panel.getHelpRow().getButtonText(), "Get Help");
        EXPECT_FALSE(panel.getSupportRow().isVisible()) << "an account that may not give support";
    }
    host.mayGiveSupport = [] { return true; };
    AccountUi::Panel panel(host);
    EXPECT_TRUE(panel.getSupportRow().isVisible());
    EXPECT_EQ(panel.getSupportRow().detail, "Helper");
    EXPECT_EQ(panel.getSupportRow().getY(), panel.getHelpRow().getBottom());
}

TEST(AccountPanel, ARowClosesThePopupFirstAndItsActionStillRuns)
{
    // The framework's pop-up windows set properties that this display server answers with errors.
    X11Support::tolerateXErrors();
    AccountUi::Button button;
    button.host = signedInHost("Ada Lovelace", 2);
    juce::Component::SafePointer<juce::Component> panelSeen, popupSeen;
    bool ran = false, closedWhenRun = false;
    button.host.openJamRoom = [&]
    {
        ran = true;
        closedWhenRun = popupSeen == nullptr || !popupSeen->isCurrentlyModal(false);
    };
    button.setBounds(0, 0, 180, 22);
    button.clicked();
    ASSERT_NE(GlassPopup::current(), nullptr);
    popupSeen = GlassPopup::current();
    auto* panel = dynamic_cast<AccountUi::Panel*>(GlassPopup::current()->getContent());
    ASSERT_NE(panel, nullptr);
    panelSeen = panel;
    panel->getJamRow().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return ran; }, 5000));
    EXPECT_TRUE(closedWhenRun) << "the pop-up was closed before the action ran";
    ASSERT_TRUE(pumpMessagesUntil([&] { return panelSeen == nullptr; }, 5000))
        << "and the panel went with it";
    EXPECT_EQ(GlassPopup::current(), nullptr);
}

TEST(AccountPanel, RendersSignedOutAndSignedInInTwoThemes)
{
    ThemedLookAndFeel looks;
    for (const auto& theme : classicAndLightThemes())
    {
        looks.apply(theme.values);
        AccountUi::Host out;
        out.updateStatus = [] { return juce::String("Version 2.5.4"); };
        auto in = signedInHost("Ada Lovelace", 3);
        in.getHelp = [] {};
        for (auto* host : {&out, &in})
        {
            AccountUi::Panel panel(*host);
            AccountUi::Button button;
            button.host = *host;
            button.setSize(button.preferredWidth(), 22);
            const bool signedIn = host == &in;
            juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight() + 40, true);
            {
                juce::Graphics g(image);
                g.fillAll(Theme::bodyBg);
                g.setOrigin(10, 8);
                button.paintEntireComponent(g, true);
                g.setOrigin(-10, 32); // the origin moves relative to the last one
                panel.paintEntireComponent(g, true);
            }
            const auto name =
                juce::String("docks/AccountPanel-") + (signedIn ? "signed-in-" : "signed-out-") + theme.name;
            EXPECT_TRUE(saveArtefact(image, name).existsAsFile());
            // The big avatar is blue when signed in, a button face when not.
            EXPECT_EQ(image.getPixelAt(30, 40 + 20), signedIn ? Theme::accentBlue : Theme::buttonBg) << name;
        }
    }
}
