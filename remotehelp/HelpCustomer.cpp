/*
 * Keeps the guard, the chip, the pointer and the sheet in step with the help status. refresh()
 * reads the status once, compares it with lastStatus to find what has just begun or ended, and
 * stores it at the end. The timer calls refresh() on every third tick or as soon as the phase
 * differs, and between those it hides an idle pointer, deletes a closed sheet and runs the owner's
 * pump. The guard's hooks and the sheet's close hook call back into this object, so the destructor
 * detaches them.
 */
#include "remotehelp/HelpCustomer.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "remotehelp/HelpUi.h"
#include "remotehelp/RemoteGuard.h"

namespace
{
const juce::String blockedText = "Not available while Remote Help is on. End the session first.";

// The phases that show the chip. The guard follows isLive() instead, so the two tests are kept
// apart.
bool chipPhase(int phase)
{
    return phase == 7 || phase == 8;
}
} // namespace

void VeyraHelp::showBlockedNotice(juce::Component& mainWindow)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::InfoIcon)
                              .withTitle("Remote Help")
                              .withMessage(blockedText)
                              .withButton("OK")
                              .withAssociatedComponent(&mainWindow),
                          nullptr);
    if (A11y::screenReaderActive())
        A11y::announce(mainWindow, blockedText, false);
}

VeyraHelp::Customer::Customer(Actions& a, juce::Component& p, RemoteGuard& g)
    : actions(a), parent(p), guard(g), chip(a)
{
    parent.addChildComponent(chip);
    parent.addChildComponent(pointer);
    // Refreshes at once, so the question appears without waiting for a tick. If the session is no
    // longer live, refresh() drops the question again.
    guard.consentHook = [this]
    {
        consentPending = true;
        refresh();
    };
    // Holds only a safe pointer to the parent and not this object; once the parent is deleted the
    // hook does nothing.
    guard.blockedHook = [safe = juce::Component::SafePointer<juce::Component>(&parent)]
    {
        if (safe != nullptr)
            showBlockedNotice(*safe);
    };
}

// The timer stops first so that no tick runs during the teardown, and the hooks are emptied
// because one of them captures this object. The parent, the guard and the actions must still exist
// here.
VeyraHelp::Customer::~Customer()
{
    stopTimer();
    guard.setUnderControl(false);
    guard.consentHook = nullptr;
    guard.blockedHook = nullptr;
    sheet.reset();
}

// Runs inside the click of one of the sheet's own buttons. Deleting the sheet here would destroy
// that button during its click, so only a flag is set for timerCallback(). Closing the consent
// question leaves sheetWanted as it was.
void VeyraHelp::Customer::sheetClosed()
{
    if (consentPending)
        consentPending = false;
    else
        sheetWanted = false;
    closeSheetRequested = true;
}

void VeyraHelp::Customer::placePointer(juce::Point<int> at, bool pressed)
{
    pointer.pressed = pressed;
    pointer.name = lastStatus.peerName;
    pointer.shownAtMs = juce::Time::getMillisecondCounter();
    // Wide and high enough for the arrow and the longest name tag that Pointer::paint() draws.
    pointer.setBounds(at.x, at.y, 170, 40);
    pointer.setVisible(true);
    pointer.toFront(false);
    pointer.repaint();
}

void VeyraHelp::Customer::refresh()
{
    const auto status = actions.helpStatus();
    const bool live = isLive(status.phase);
    guard.setUnderControl(live);
    // Only the step into phase 9 raises the wish. Testing the phase alone would reopen the end
    // notice on every refresh after the customer closed it.
    if (status.phase == 9 && lastStatus.phase != 9)
        sheetWanted = true;
    if (!live)
    {
        consentPending = false;
        // lastStatus still holds the old phase here, which makes this fire once per session. For
        // the same reason the callback must not call refresh() itself.
        if (isLive(lastStatus.phase) && onControlEnded)
            onControlEnded();
    }

    const bool showChip = chipPhase(status.phase);
    const int oldWidth = chip.isVisible() ? chip.getWidth() : 0;
    if (showChip)
    {
        chip.status = status;
        chip.compact = parent.getWidth() < 1100;
        if (status.mirror)
            setupButton(
                chip.endButton, "Stop", false, [this] { actions.endHelp(); }, 12.0f);
        else
            setupButton(
                chip.endButton, "End", false, [this] { actions.endHelp(); }, 12.0f);
        chip.endButton.setTooltip(status.mirror ? "Stop the control from the other device now."
                                                : "End the Remote Help session now.");
        const auto pauseText = status.paused ? juce::String("Allow control") : juce::String("Pause control");
        chip.pauseButton.setButtonText(pauseText);
        chip.pauseButton.setTitle(pauseText);
        chip.pauseButton.setToggleState(status.paused, juce::dontSendNotification);
        chip.pauseButton.setVisible(status.phase != 8);
        chip.setTitle(chip.label());
        // Called directly because showing or hiding the pause button does not change the chip's
        // size, and without a size change the framework would not lay it out again.
        chip.resized();
        chip.repaint();
    }
    // Compares with the width the chip really has, so the owner is asked again until it gives the
    // preferred one.
    if (chip.isVisible() != showChip || (showChip && chip.preferredWidth() != oldWidth))
    {
        chip.setVisible(showChip);
        if (onLayoutChanged)
            onLayoutChanged();
    }
    if (!showChip)
        pointer.setVisible(false);

    // Phases 3 and 6 need an answer or a cancel and show the sheet whatever sheetWanted says;
    // phases 1, 2 and 9 show it only while it is wanted.
    const bool wanted = (consentPending && live) ||
                        (sheetWanted && (status.phase == 1 || status.phase == 2 || status.phase == 9)) ||
                        status.phase == 3 || status.phase == 6;
    const bool consent = consentPending && live;
    if (!wanted)
        sheet.reset();
    else if (sheet == nullptr)
    {
        sheet = std::make_unique<Sheet>(actions, guard);
        sheet->onClose = [this] { sheetClosed(); };
        sheet->setVisible(true);
        parent.addAndMakeVisible(*sheet);
        sheet->setBounds(parent.getLocalBounds());
        sheet->update(status, consent);
        sheet->repaint();
        sheet->toFront(true);
        sheet->grabKeyboardFocus();
        // An incoming request brings the program's window forward, but only when the sheet is
        // created, not on later refreshes.
        if (status.phase == 3)
            if (auto* top = parent.getTopLevelComponent())
                top->toFront(true);
    }
    else
    {
        sheet->setBounds(parent.getLocalBounds());
        sheet->update(status, consent);
        sheet->toFront(false);
    }

    lastStatus = status;
    // Nothing here starts the timer again; whoever begins a new session has to.
    if (status.phase == 0 && !sheetWanted && !keepRunning)
        stopTimer();
}

void VeyraHelp::Customer::timerCallback()
{
    // The unsigned difference stays right when the counter wraps: shown at 4294967000 and now 3000
    // gives 3296, which is past the limit.
    if (pointer.isVisible() && juce::Time::getMillisecondCounter() - pointer.shownAtMs > Pointer::showMs)
        pointer.setVisible(false);
    if (closeSheetRequested)
    {
        closeSheetRequested = false;
        sheet.reset();
    }
    if (isLive(actions.helpStatus().phase) && onLiveTick)
        onLiveTick();
    ++tickCount;
    // At tickMs this is a refresh about every 99 ms. The phase is read again, so a change made
    // during onLiveTick shows in the same tick.
    if (tickCount % 3 == 0 || actions.helpStatus().phase != lastStatus.phase)
        refresh();
}
