#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "app/SetupMenuPart.h"
#include "jamroom/client/ui/JamClientView.h"

#include <memory>

class JamRoomController;
class SettingsFile;
class WindowLayout;
class SidebarFold;
class UpdateChecks;
namespace AccountUi
{
class Button;
}
namespace SideDocks
{
class RightBar;
}
namespace VeyraUi
{
class Panel;
} // namespace VeyraUi

/** The jam room's place in the main window's views: its tab in the right sidebar with the panel it shows
    (made with the client on first use, taken back and deleted when the tab goes), the Setup menu's item
    that shows and hides the tab, the toolbar account button's figures and actions, and the start-up step
    that connects a user again shortly after the window is up. The client is the jam-room controller's;
    the sidebar and the account button are the window's views, which this controller fills and steers.
    The sidebar's fold is the docks controller's and the update checks the update controller's; the
    panel is the jam-room controller's other view of the client, so it goes before the client does. Of
    the window it is given only its layout: the columns when the tab comes or goes, all of it when the
    account button's label changes.
    Thread: message */
class JamRoomTabController : public JamClientView, public SetupMenuPart
{
public:
    /** Milliseconds after the account button is set up at which the jam room starts on its own. */
    static constexpr int deferredStartMs = 2000;

    /** The tab is shown in `sidebar`, which `fold` opens; the account button's panel shows and asks for
        `updates`; whether the tab is shown is kept in `settings`. */
    JamRoomTabController(JamRoomController& jamRoom, SideDocks::RightBar& sidebar, SidebarFold& fold,
                         AccountUi::Button& account, UpdateChecks& updates, SettingsFile& settings,
                         WindowLayout& layout);
    /** Takes the panel back from the sidebar and lets go of the account button's hooks. */
    ~JamRoomTabController() override;

    /** Shows or hides the jam-room tab and stores "veyraDockShown". Shown unless quiet, the sidebar turns
        to the tab's page and opens when folded, and a screen reader hears of it. */
    void setVeyraDock(bool show, bool quiet);
    bool isShown() const noexcept { return shown; }
    /** The jam-room panel; null while the tab is hidden. */
    VeyraUi::Panel* panel() const noexcept { return veyraPanel.get(); }
    /** Takes the panel out of the sidebar and deletes it; before the client goes. */
    void dropPanel();
    /** The session's client goes: the panel goes first. */
    void jamClientGoing() override { dropPanel(); }

    /** The Setup menu's jam-room items: the invitation bell's switch and the tab's. */
    static constexpr int bellMenuItem = 83, tabMenuItem = 60;
    /** "Veyra notification sound", ticked while the bell sounds, and "Veyra", ticked while the tab is
        shown. */
    void addSetupMenuItems(juce::PopupMenu& menu) override;
    /** Switches the bell or toggles the tab; false for any other item. */
    bool handleSetupMenuItem(int id) override;

    /** Fills the account button's hooks and schedules the start-up step: the tab again for a user who had
        it open, else the client for a user who signed in at an earlier run. */
    void setupAccountButton();
    /** The start-up step that `setupAccountButton` schedules. */
    void startAfterOpening();

private:
    JamRoomController& jamRoom;
    SideDocks::RightBar& sidebar;
    AccountUi::Button& account;
    SidebarFold& fold;
    UpdateChecks& updates;
    SettingsFile& settings;
    WindowLayout& layout;
    std::unique_ptr<VeyraUi::Panel> veyraPanel;
    bool shown = false;
    /** The start-up step; it goes with the controller. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(JamRoomTabController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JamRoomTabController)
};
