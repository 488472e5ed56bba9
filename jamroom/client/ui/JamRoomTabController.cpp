/*
 * Puts the jam-room panel into the right sidebar and takes it out again, and feeds the toolbar's
 * account button through hooks. Showing runs in a fixed order: client, panel, sidebar, then page
 * and fold. Hiding and a closing client both end in `dropPanel`, but only hiding clears `shown`,
 * so the user's choice and its stored copy outlast the client. A delayed step after the button's
 * set-up brings back the tab or just the client.
 */
#include "jamroom/client/ui/JamRoomTabController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Ota.h"
#include "app/SettingsFile.h"
#include "app/UpdateChecks.h"
#include "app/WindowLayout.h"
#include "docks/AccountButton.h"
#include "docks/RightBar.h"
#include "docks/SidebarFold.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/ui/JamRoomController.h"
#include "jamroom/client/ui/VeyraPanel.h"

namespace
{
using Weak = juce::WeakReference<JamRoomTabController>;
} // namespace

JamRoomTabController::JamRoomTabController(JamRoomController& jamRoomController,
                                           SideDocks::RightBar& rightBar, SidebarFold& sidebarFold,
                                           AccountUi::Button& accountButton, UpdateChecks& updateChecks,
                                           SettingsFile& settingsFile, WindowLayout& layoutToUse)
    : jamRoom(jamRoomController), sidebar(rightBar), account(accountButton), fold(sidebarFold),
      updates(updateChecks), settings(settingsFile), layout(layoutToUse)
{
    jamRoom.useClientView(this);
}

JamRoomTabController::~JamRoomTabController()
{
    // Deregistered before the panel goes, so the jam-room controller keeps no pointer to this
    // object.
    jamRoom.useClientView(nullptr);
    dropPanel();
    // The hooks capture `this` and the jam-room controller, so they are emptied before either
    // could be gone.
    account.host = {};
    account.onLayoutChanged = nullptr;
}

void JamRoomTabController::setVeyraDock(bool show, bool quiet)
{
    if (show)
    {
        // Leaving here keeps `shown` and the stored setting as they were, so a failed start does
        // not forget an open tab.
        if (!jamRoom.ensureClient(quiet))
            return;
        if (veyraPanel == nullptr)
        {
            veyraPanel = std::make_unique<VeyraUi::Panel>(*jamRoom.client());
            // Through the weak reference a badge call does nothing once this controller is gone.
            veyraPanel->onInviteBadge = [weak = Weak(this)](bool waiting)
            {
                if (auto* tab = weak.get())
                    tab->sidebar.setInviteBadge(waiting);
            };
        }
        shown = true;
        // The child index is -1 for a component that is not in the sidebar, so only a real child
        // is removed.
        if (sidebar.veyraPanel != nullptr && sidebar.veyraPanel != veyraPanel.get() &&
            sidebar.getIndexOfChildComponent(sidebar.veyraPanel) >= 0)
            sidebar.removeChildComponent(sidebar.veyraPanel);
        sidebar.veyraPanel = veyraPanel.get();
        if (veyraPanel->getParentComponent() != &sidebar)
            sidebar.addChildComponent(*veyraPanel);
        // Called by hand, as a changed panel pointer alone does not alter the sidebar's bounds.
        sidebar.resized();
        if (sidebar.onLayoutChanged)
            sidebar.onLayoutChanged();
        if (!quiet)
        {
            sidebar.setPage(SideDocks::RightBar::jamRoomPage, false);
            fold.unfoldRightBarQuietly();
        }
    }
    else
    {
        shown = false;
        sidebar.setInviteBadge(false);
        dropPanel();
    }
    settings.store("veyraDockShown", shown);
    layout.placeColumnsAgain();
    if (!quiet && A11y::screenReaderActive())
        A11y::announce(sidebar, Lang::tr(shown ? "Veyra tab shown" : "Veyra tab hidden"), false);
}

void JamRoomTabController::dropPanel()
{
    if (sidebar.veyraPanel != nullptr && sidebar.getIndexOfChildComponent(sidebar.veyraPanel) >= 0)
        sidebar.removeChildComponent(sidebar.veyraPanel);
    // Cleared before the layout pass, which then finds no panel, while the object itself is
    // deleted last.
    sidebar.veyraPanel = nullptr;
    sidebar.resized();
    if (sidebar.onLayoutChanged)
        sidebar.onLayoutChanged();
    veyraPanel.reset();
}

void JamRoomTabController::addSetupMenuItems(juce::PopupMenu& menu)
{
    menu.addItem(bellMenuItem, Lang::tr("Veyra notification sound"), true, jamRoom.bellOn());
    menu.addItem(tabMenuItem, Lang::tr("Veyra"), true, shown);
}

bool JamRoomTabController::handleSetupMenuItem(int id)
{
    if (id == bellMenuItem)
        jamRoom.toggleBell();
    else if (id == tabMenuItem)
        setVeyraDock(!shown, false);
    else
        return false;
    return true;
}

void JamRoomTabController::setupAccountButton()
{
    auto& host = account.host;
    // Every hook looks the account and the client up when it runs: both come and go.
    auto& room = jamRoom;
    // `room` refers to the controller itself, so capturing it by reference stays valid after this
    // method returns.
    host.isSignedIn = [&room] { return room.account() != nullptr && room.account()->hasToken(); };
    host.displayName = [&room]
    { return room.client() != nullptr ? room.client()->accountName() : juce::String(); };
    host.accountLine = [&room]
    { return room.client() != nullptr ? room.client()->state().serviceAccount : juce::String(); };
    host.jamState = [&room]
    {
        // 0 without a token, 1 with a token but no client or a service state other than 4, 2 at
        // state 4, 3 in a room. The room is tested first: in a room at state 4 gives 3.
        if (room.account() == nullptr || !room.account()->hasToken())
            return 0;
        if (room.client() == nullptr)
            return 1;
        const auto& model = room.client()->state();
        return model.inRoom ? 3 : model.service == 4 ? 2 : 1;
    };
    host.roomName = [&room] { return room.client() != nullptr ? room.client()->roomName() : juce::String(); };
    host.updateStatus = [this]
    {
        if (const auto found = updates.foundVersion(); found.isNotEmpty())
            return Lang::tr("Update ") + found + Lang::tr(" available");
        juce::String suffix;
        // The suffix needs a stored version no newer than the running one; with none stored, or a
        // newer one, the plain version is shown.
        if (auto* s = settings.get())
            if (const auto found = s->getValue("updateFound");
                found.isNotEmpty() && Ota::compareVersions(found, TESSARO_VERSION) <= 0)
                suffix = Lang::tr(" - up to date");
        return Lang::tr("Version ") + TESSARO_VERSION + suffix;
    };
    auto openTab = [this] { setVeyraDock(true, false); };
    host.signIn = openTab;
    host.openJamRoom = openTab;
    host.showDevices = openTab;
    host.checkForUpdates = [this] { updates.checkForUpdates(true); };
    host.getHelp = [&room] { room.startRemoteHelp(); };
    host.mayGiveSupport = [&room] { return room.maySupport(); };
    host.openRemoteSupport = [&room] { room.remoteSupportAction(); };
    host.onlineDevices = [&room]
    {
        if (room.client() == nullptr)
            return 0;
        int online = 0;
        // This device is left out: itself and one other online plus one offline give 1.
        for (const auto& device : room.client()->state().devices)
            online += !device.isThis && device.online ? 1 : 0;
        return online;
    };
    account.onLayoutChanged = [this] { layout.layOutAgain(); };

    delayedCalls.after(deferredStartMs, [this] { startAfterOpening(); });
}

void JamRoomTabController::startAfterOpening()
{
    // Comes first, as the token test below reads the account record.
    jamRoom.loadAccountIfNone();
    auto* s = settings.get();
    // The tab takes precedence because showing it starts the client too. Both ways are quiet, so a
    // failed start raises no warning.
    if (s != nullptr && s->getBoolValue("veyraDockShown", false))
        setVeyraDock(true, true);
    else if (jamRoom.account()->hasToken())
        jamRoom.ensureClient(true);
}
