#pragma once

#include "remotehelp/HelpActions.h"
#include "remotehelp/HelpChip.h"
#include "remotehelp/HelpSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VeyraHelp
{
/** The customer side's controller of remote help in the main window: polls the client's help status,
    shows the help sheet, the session chip and the helper's pointer, switches the remote guard on while
    a helper controls the program, and tells the main window when to lay out, when to pump the live
    session and when control has ended. Every action goes through the client's `Actions`.
    Thread: message. */
class Customer : public juce::Timer
{
public:
    Customer(Actions& actions, juce::Component& parent, RemoteGuard& guard);
    ~Customer() override;

    /** Re-reads the status and brings the guard, chip, pointer and sheet up to date. */
    void refresh();
    void timerCallback() override;

    /** The sheet's close hook: drops the consent question or the wish to see the sheet; the next tick
        deletes the sheet. */
    void sheetClosed();
    /** Shows the helper's pointer at a point of the parent. */
    void placePointer(juce::Point<int> at, bool pressed);

    static constexpr int tickMs = 33;

    /** Called when the chip was shown, hidden or changed its preferred width. */
    std::function<void()> onLayoutChanged;
    /** Called on every tick while the session is live: the owner's pump. */
    std::function<void()> onLiveTick;
    /** Called once when the session leaves the live phases. */
    std::function<void()> onControlEnded;
    Actions& actions;
    juce::Component& parent;
    RemoteGuard& guard;
    Chip chip;
    Pointer pointer;
    std::unique_ptr<Sheet> sheet;
    Status lastStatus;
    bool sheetWanted = false;
    bool consentPending = false;
    bool closeSheetRequested = false;
    /** Set by the owner once the jam-room client exists: the timer then never stops by itself. */
    bool keepRunning = false;
    int tickCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Customer)
};

/** The notice of a refused action: an information box "Remote Help" on the main window, also spoken to a
    screen reader. */
void showBlockedNotice(juce::Component& mainWindow);
} // namespace VeyraHelp
