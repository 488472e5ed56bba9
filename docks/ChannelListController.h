#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11y.h"
#include "app/WindowPlace.h"
#include "docks/ChannelListSwitch.h"
#include "docks/DocksController.h"

#include <memory>

class SettingsFile;
class WindowLayout;

struct WindowSetMember;
class MixerModel;

namespace ChannelSidebarUi
{
struct Host;
class Panel;
class Window;
} // namespace ChannelSidebarUi

/** The channels list where it lives: docked at the left of the main window's strips or in the Channels
    window, at most one of the two at a time, the switch between them, the window's stored bounds and
    on-top choice, and whether the list was open at the last exit ("channelSidebar"). The docked list's
    width, fold and divider are the docks controller's, which reopen the list at the start through this
    controller while it lives and give the list its way to the strips it is handed and to the list's own
    settings; the window it sits in gives it its content, the Channels button and its layout, and the docks'
    voice speaks for it. Thread: message */
class ChannelListController : public ChannelListSwitch
{
public:
    /** The list shows and hides `strips` and chooses among them through `selection`, both of which outlive
        the controller; `sections` is the model the list's section bar reads, may be null. The Channels
        button opens and closes the list from here on, until the controller goes. A change of the list is
        said through `announcer`. */
    ChannelListController(DocksController& docks, DocksController::ListedStrips& strips,
                          ListedStripSelection& selection, MixerModel* sections, SettingsFile& settings,
                          juce::Component& windowContent, juce::Button& listButton, WindowLayout& layout,
                          A11y::Announcer& announcer);
    ~ChannelListController() override;

    /** Opens the list where it lives ("channelsDocked") when it is closed, else closes it; then lays out,
        keeps "channelSidebar" and announces. */
    void toggleSidebar() override;
    /** Moves the list to the other place: an open list opens again there, a closed one stays closed and
        only the setting and the docked list's fold change. */
    void setChannelsDocked(bool docked);
    /** Takes the list down in either place, a window move waiting to settle saved first; nothing is laid
        out, written or announced. */
    void closeAll();

    /** The Channels window as a window set saves and recalls it; the list opens where it lives. */
    WindowSetMember windowSetMember();

    bool isOpen() const noexcept override { return docked != nullptr || window != nullptr; }
    ChannelSidebarUi::Panel* dockedPanel() const noexcept { return docked.get(); }
    ChannelSidebarUi::Window* channelsWindow() const noexcept { return window.get(); }
    WindowPlace::SettledSave& windowPlace() noexcept { return place; }

private:
    void openDocked();
    void openWindow();
    /** Lays out after the list opened or closed, keeps "channelSidebar" and announces. */
    void listChanged();

    DocksController& docks;
    DocksController::ListedStrips& strips;
    ListedStripSelection& selection;
    MixerModel* sections;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Button& listButton;
    WindowLayout& layout;
    A11y::Announcer& announcer;
    std::unique_ptr<ChannelSidebarUi::Panel> docked;
    std::unique_ptr<ChannelSidebarUi::Window> window;
    WindowPlace::SettledSave place;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ChannelListController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelListController)
};
