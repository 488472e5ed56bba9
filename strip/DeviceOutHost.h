#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a strip's output picker asks about the Output Router's devices: the device menu of an output, the
    choice of its device and the actions of that menu. The set-up answers it; a strip reaches it through
    its mixer (`MixerStrips::deviceOutHost`), and a mixer that was handed none offers no device menus.

    Thread: message
*/
class DeviceOutHost
{
public:
    virtual ~DeviceOutHost() = default;

    /** The device submenu of output n; `usedByChannel` is 1 when the asking channel routes to it. */
    virtual juce::PopupMenu buildDeviceOutMenu(int n, int usedByChannel) = 0;
    /** Shows the device menu of output n; `done` runs once it closes. */
    virtual void showDeviceOutMenu(int n, std::function<void()> done) = 0;
    /** Carries out item `item` of output n's device menu; `done` runs once it is carried out. */
    virtual void chooseDeviceOut(int n, int item, std::function<void()> done) = 0;
};
