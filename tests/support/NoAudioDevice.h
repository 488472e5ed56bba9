#pragma once

#include "mainwindow/MainComponent.h"
#include "support/MessagePump.h"

/** Makes the main window run without an audio device, as on a machine without audio hardware: the
    device it opened at start (a JACK server, a sound card) is closed and forgotten, so a later change
    of rate or buffer opens nothing either, and the window hears of it as the device manager tells it
    when a device goes away. The test alone then calls the engine. */
inline void runWithoutAudioDevice(MainComponent& main)
{
    auto& manager = main.getDeviceManager();
    auto setup = manager.getAudioDeviceSetup();
    setup.inputDeviceName = setup.outputDeviceName = {};
    manager.setAudioDeviceSetup(setup, false);
    manager.sendChangeMessage();
    pumpPostedMessages();
}
