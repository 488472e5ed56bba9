#pragma once

#include <juce_core/juce_core.h>

#include "engine/AudioEngine.h"
#include "jamroom/client/VeyraAudioBridge.h"
#include "remotehelp/RemoteGuard.h"

/** What one run of the program owns beside its windows: the audio engine, the audio bridge that joins
    the engine to the jam-room client, and the remote-control guard. The application makes one and hands
    it to the main window; each part is given what it needs when it is made, so two sessions in one
    process share none of them.
    Thread: message
*/
class AppSession
{
public:
    AppSession() = default;
    ~AppSession() = default;

    AudioEngine& engine() noexcept { return audioEngine; }
    VeyraAudioBridge& jamBridge() noexcept { return bridge; }
    RemoteGuard& remoteGuard() noexcept { return guard; }

private:
    // The bridge before the engine, which pulls and pushes through it until it goes.
    VeyraAudioBridge bridge;
    RemoteGuard guard;
    AudioEngine audioEngine{bridge};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppSession)
};
