/*
 * Opens, closes and moves the channels list between the main window and a window of its own.
 * toggleSidebar is the central path: it builds or drops the panel and then lets listChanged save,
 * lay out and announce. A change of place closes the list and toggles it open again, after the new
 * place has been stored. Callbacks that can outlast a click or the controller hold a weak
 * reference, and those that would delete their own caller are posted to the message loop.
 */
#include "docks/ChannelListController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/WindowLayout.h"
#include "docks/ChannelSidebarUi.h"
#include "docks/DocksController.h"
#include "docks/WindowSetMember.h"

namespace
{
using Weak = juce::WeakReference<ChannelListController>;

// The PIN button's own panel goes with the switch, so the switch waits until its click is over.
std::function<void(bool)> postDocked(Weak weak)
{
    // The weak reference is checked when the posted call runs, since the controller may be gone by
    // then.
    return [weak](bool dockedNow)
    {
        juce::MessageManager::callAsync(
            [weak, dockedNow]
            {
                if (auto* controller = weak.get())
                    controller->setChannelsDocked(dockedNow);
            });
    };
}
} // namespace

ChannelListController::ChannelListController(DocksController& docksToUse,
                                             DocksController::ListedStrips& stripsToList,
                                             ListedStripSelection& selectionToUse, MixerModel* sectionsToRead,
                                             SettingsFile& settingsFile, juce::Component& windowContentToUse,
                                             juce::Button& listButtonToUse, WindowLayout& layoutToUse,
                                             A11y::Announcer& announcerToUse)
    : docks(docksToUse), strips(stripsToList), selection(selectionToUse), sections(sectionsToRead),
      settings(settingsFile), windowContent(windowContentToUse), listButton(listButtonToUse),
      layout(layoutToUse), announcer(announcerToUse)
{
    listButton.onClick = [this] { toggleSidebar(); };
    docks.panels().channelList = this;
}

ChannelListController::~ChannelListController()
{
    // The button outlives the controller, so the handler that captures this has to go first.
    listButton.onClick = nullptr;
    // Another one may have been handed in since.
    if (docks.panels().channelList == this)
        docks.panels().channelList = nullptr;
    closeAll();
}

void ChannelListController::closeAll()
{
    // The flush comes before the window is dropped so that its last position is kept. It also
    // works from the destructor, because weak references to this object stay valid until its
    // members are destroyed.
    place.flush();
    window.reset();
    docked.reset();
}

void ChannelListController::toggleSidebar()
{
    if (isOpen())
        closeAll();
    else if (docks.sizes().channelsDocked)
        openDocked();
    else
        openWindow();
    // Comes after the open or close, since it reads the resulting state from isOpen and docked.
    listChanged();
}

void ChannelListController::openDocked()
{
    docked = std::make_unique<ChannelSidebarUi::Panel>(docks.makeSidebarHost(strips, selection), sections);
    // The pin state is set before the hook is attached, so setting it up cannot ask for a switch
    // of place.
    docked->setPinned(true);
    docked->onPinChanged = postDocked(Weak(this));
    windowContent.addAndMakeVisible(*docked);
}

void ChannelListController::openWindow()
{
    auto* file = settings.get();
    const auto stored = file != nullptr ? file->getValue("channelsWindowBounds") : juce::String();
    const auto weak = Weak(this);
    // Drops a save left pending by an earlier window, so that it cannot write old bounds through
    // the new callback.
    place.cancel();
    place.onSave = [weak](juce::Rectangle<int> bounds)
    {
        if (auto* controller = weak.get())
            controller->settings.save("channelsWindowBounds", WindowPlace::toText(bounds));
    };
    auto opened = std::make_unique<ChannelSidebarUi::Window>(
        std::make_unique<ChannelSidebarUi::Panel>(docks.makeSidebarHost(strips, selection), sections));
    A11y::announceThrough(*opened, windowContent);
    // Stored bounds on a screen that is gone open the window centred instead.
    WindowPlace::restore(*opened, stored);
    // Attached after the restore, so placing the window at its stored bounds is not noted as a
    // move by the user.
    opened->onBoundsChanged = [weak](juce::Rectangle<int> bounds)
    {
        if (auto* controller = weak.get())
            controller->place.note(bounds);
    };
    opened->setVisible(true);
    opened->toFront(true);
    window = std::move(opened);

    const bool onTop = file != nullptr && file->getBoolValue("channelsWindowOnTop", false);
    window->setAlwaysOnTop(onTop);
    auto* panel = window->getPanel();
    // Shows the stored choice without a notification, and onTopChanged is set only afterwards, so
    // opening the window does not write the setting back.
    panel->getOnTopButton().setToggleState(onTop, juce::dontSendNotification);
    panel->onTopChanged = [weak](bool on)
    {
        if (auto* controller = weak.get())
            controller->settings.save("channelsWindowOnTop", on);
    };
    panel->setPinned(false);
    panel->onPinChanged = postDocked(weak);
    window->onClose = [weak]
    {
        // Deferred because closing destroys the window that is making this call. The window is
        // tested again when the call runs: if two closes are queued, the first one toggles the
        // list shut and the second finds no window. Without the test it would open the list again.
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* controller = weak.get(); controller != nullptr && controller->window != nullptr)
                    controller->toggleSidebar();
            });
    };
}

void ChannelListController::listChanged()
{
    const bool open = isOpen();
    settings.save("channelSidebar", open);
    layout.layOutAgain();
    // The divider belongs to the docked list alone, so it is hidden both for the separate window
    // and for a closed list.
    docks.channelDockDivider().setVisible(docked != nullptr);
    layout.placeColumnsAgain();
    announcer.announce(Lang::tr(open ? "Channels window open" : "Channels window closed"), false);
}

void ChannelListController::setChannelsDocked(bool dockedNow)
{
    // Stored before the list is reopened, because toggleSidebar reads this flag to choose the
    // place.
    docks.sizes().channelsDocked = dockedNow;
    docks.sizes().channelDockCollapsed = false;
    docks.channelDockDivider().folded = false;
    docks.channelDockDivider().setTitle(Lang::tr("Channels list width"));
    settings.store("channelsDocked", dockedNow);
    settings.save("channelDockCollapsed", false);
    // Remembered before closeAll, which makes isOpen false. That is why toggleSidebar then takes
    // its opening branch: a list in the window with dockedNow true comes back docked.
    const bool wasOpen = isOpen();
    closeAll();
    if (wasOpen)
        toggleSidebar();
}

// The callbacks capture this directly, so the returned member must not be used after the
// controller is gone. Its window is null while the list is docked, although shown is then true.
WindowSetMember ChannelListController::windowSetMember()
{
    WindowSetMember member;
    member.window = [this]() -> juce::Component* { return window.get(); };
    member.open = [this]
    {
        if (!isOpen())
            toggleSidebar();
    };
    member.closeForLayout = [this] { closeAll(); };
    member.shown = [this] { return isOpen(); };
    return member;
}
