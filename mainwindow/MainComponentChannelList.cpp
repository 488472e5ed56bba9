// The channels list as the main window hosts it: docked at the left or in the Channels window, the
// switch between the two, and where the window stands.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;
} // namespace

// Closes the list if it is open in either form and opens it otherwise, so a caller that wants it
// only opened or only closed must look at the two pointers first. At most one of
// `dockedChannelList` and `channelsWindow` is set here.
void MainComponent::toggleSidebar()
{
    if (dockedChannelList != nullptr || channelsWindow != nullptr)
    {
        channelsWindowPlace.flush();
        channelsWindow.reset();
        dockedChannelList.reset();
        channelsListChanged();
        return;
    }
    const auto weak = Weak(this);
    // The PIN button's own panel goes with the switch, so the switch waits until its click is over.
    auto postDocked = [weak](bool docked)
    {
        juce::MessageManager::callAsync(
            [weak, docked]
            {
                if (auto* main = weak.getComponent())
                    main->setChannelsDocked(docked);
            });
    };
    if (docks.sizes().channelsDocked)
    {
        dockedChannelList = std::make_unique<ChannelSidebarUi::Panel>(makeSidebarHost(), &mixer);
        // The pin state is set before `onPinChanged` is assigned, so this first setting cannot
        // post a switch to the other form.
        dockedChannelList->setPinned(true);
        dockedChannelList->onPinChanged = postDocked;
        addAndMakeVisible(*dockedChannelList);
        channelsListChanged();
        return;
    }

    auto* s = settingsFile();
    const auto stored = s != nullptr ? s->getValue("channelsWindowBounds") : juce::String();
    channelsWindowPlace.cancel();
    channelsWindowPlace.onSave = [weak](juce::Rectangle<int> bounds)
    {
        if (auto* main = weak.getComponent())
            main->saveSetting("channelsWindowBounds", WindowPlace::toText(bounds));
    };
    auto window = std::make_unique<ChannelSidebarUi::Window>(
        std::make_unique<ChannelSidebarUi::Panel>(makeSidebarHost(), &mixer));
    // Stored bounds on a screen that is gone open the window centred instead.
    WindowPlace::restore(*window, stored);
    // Assigned after `restore`, so putting the window at its stored place is not noted as a move.
    window->onBoundsChanged = [weak](juce::Rectangle<int> bounds)
    {
        if (auto* main = weak.getComponent())
            main->channelsWindowPlace.note(bounds);
    };
    window->setVisible(true);
    window->toFront(true);
    channelsWindow = std::move(window);

    const bool onTop = s != nullptr && s->getBoolValue("channelsWindowOnTop", false);
    channelsWindow->setAlwaysOnTop(onTop);
    auto* panel = channelsWindow->getPanel();
    // `dontSendNotification` keeps the button from reporting the value just read from the settings
    // as a click.
    panel->getOnTopButton().setToggleState(onTop, juce::dontSendNotification);
    panel->onTopChanged = [weak](bool on)
    {
        if (auto* main = weak.getComponent())
            main->saveSetting("channelsWindowOnTop", on);
    };
    panel->setPinned(false);
    panel->onPinChanged = postDocked;
    channelsWindow->onClose = [weak]
    {
        // `toggleSidebar` destroys the window whose `onClose` is still running, so the call is
        // posted. By the time it runs the window may already be closed, and toggling would then
        // open the list again, hence the test of `channelsWindow`.
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* main = weak.getComponent(); main != nullptr && main->channelsWindow != nullptr)
                    main->toggleSidebar();
            });
    };
    channelsListChanged();
}

// Call this after the two pointers have changed: the stored open state, the divider's visibility
// and the spoken message are all read from them.
void MainComponent::channelsListChanged()
{
    const bool open = dockedChannelList != nullptr || channelsWindow != nullptr;
    saveSetting("channelSidebar", open);
    resized();
    docks.channelDockDivider().setVisible(dockedChannelList != nullptr);
    relayoutDocks();
    A11y::announce(Lang::tr(open ? "Channels window open" : "Channels window closed"), false);
}

void MainComponent::setChannelsDocked(bool docked)
{
    // Set before the reopening below, because `toggleSidebar` reads this flag to choose between
    // the dock and the window.
    docks.sizes().channelsDocked = docked;
    docks.sizes().channelDockCollapsed = false;
    docks.channelDockDivider().folded = false;
    docks.channelDockDivider().setTitle(Lang::tr("Channels list width"));
    storeSetting("channelsDocked", docked);
    saveSetting("channelDockCollapsed", false);
    // Noted before both forms are destroyed. With both pointers null, `toggleSidebar` takes its
    // opening path; a list that was closed stays closed and only the settings change.
    const bool wasOpen = dockedChannelList != nullptr || channelsWindow != nullptr;
    channelsWindowPlace.flush();
    channelsWindow.reset();
    dockedChannelList.reset();
    if (wasOpen)
        toggleSidebar();
}
