#pragma once

#include <juce_core/juce_core.h>

#include "effects/framework/EffectClipboard.h"
#include "engine/AudioEngine.h"
#include "jamroom/client/VeyraAudioBridge.h"
#include "karaoke/LyricsEngine.h"
#include "plugins/PluginHost.h"
#include "remotehelp/RemoteGuard.h"

/** What one run of the program owns beside its windows: the plug-in host, the audio engine, the audio
    bridge that joins the engine to the jam-room client, the lyrics engine, the remote-control guard and
    the effect settings clipboard its effect windows share.
    The application makes one and hands it to the main window; each part is given what it needs when it
    is made, so two sessions in one process share none of them. Thread: message
*/
class AppSession
{
public:
    AppSession() = default;
    ~AppSession() = default;

    AudioEngine& engine() noexcept { return audioEngine; }
    VeyraAudioBridge& jamBridge() noexcept { return bridge; }
    RemoteGuard& remoteGuard() noexcept { return guard; }
    PluginHost& pluginHost() noexcept { return plugins; }
    Karaoke::Engine& lyricsEngine() noexcept { return lyrics; }
    EffectClipboard& effectClipboard() noexcept { return clipboard; }

private:
    // The plug-in host first: hosted effects the engine and the windows still hold belong to its formats.
    PluginHost plugins{juce::File()};
    Karaoke::Engine lyrics;
    // The bridge before the engine, which pulls and pushes through it until it goes.
    VeyraAudioBridge bridge;
    RemoteGuard guard;
    EffectClipboard clipboard;
    AudioEngine audioEngine{bridge};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppSession)
};
