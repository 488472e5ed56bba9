#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/ProgramQuit.h"
#include "app/UserPreferences.h"
#include "app/WindowServices.h"
#include "effects/framework/EffectClipboard.h"
#include "engine/AudioEngine.h"
#include "engine/EngineStartSettings.h"
#include "jamroom/client/JamRoomSession.h"
#include "engine/PeerAudioLink.h"
#include "karaoke/LyricsEngine.h"
#include "mixer/MixerModel.h"
#include "platform/SpeechOutput.h"
#include "player/PlayerModel.h"
#include "player/ui/WaveColour.h"
#include "plugins/PluginHost.h"
#include "remotehelp/RemoteGuard.h"
#include "webremote/ui/WebRemoteHost.h"

/** What one run of the program owns beside its windows: the plug-in host, the audio engine, the audio
    bridge that joins the engine to the jam-room client, the jam room with its account record and client
    and the window-free half of remote help, the lyrics engine, the remote-control guard,
    the user's preferences that its windows' controls follow, the effect settings clipboard its effect
    windows share, the media library and player (with or without a Media window open), the mixer's
    model (which the main window's strips show), the web remote's host, the song
    clipboard of its Media window and compact player, the colour their waveforms draw with, the speech output
   its windows announce through, the way it shows the download web page, the registry in which the owners
   of the services its windows' controls find offer themselves, and the end of the program's run with the
   restart asked for with it (`ProgramQuit`). The application makes one and
   hands it to the main window; each part is given what it needs when it is made, so two sessions in one
   process share none of them. The mixer plays in the session's engine from the session's start to its end,
   with a window or without, and the session's own tick hands the engine every channel of the mixer.
   Thread: message
*/
class AppSession : public ProgramQuit,
                   public UserPreferences::Source,
                   public A11y::Announcer,
                   private juce::Timer
{
public:
    /** `openDownloadPage` shows the user the download web page: the application opens it in the
        default browser, while a test counts the pages its windows would open. The plug-in host keeps
        its files in `pluginFolder` (an invalid file means the user's) and scans as `pluginScanner` says:
        the application keeps the user's, a test keeps its own. Announcements are spoken through
        `voice`: the desktop's speech service, or a test's. */
    explicit AppSession(std::function<void()> openDownloadPage, const juce::File& pluginFolder = {},
                        const OutOfProcessScanner::Settings& pluginScanner = {},
                        std::unique_ptr<SpeechOutput::Voice> voice = SpeechOutput::desktopVoice())
        : plugins(pluginFolder, pluginScanner), speechOutput(std::move(voice)),
          pageOpener(std::move(openDownloadPage))
    {
        // The mixer's slots get their hosted plug-ins from the session's host, with a window or without.
        mixer.usePluginMaker(&plugins);
        // The mixer plays in the engine from here on; a window's strips only bind to what plays.
        mixer.useEditHub(&audioEngine.editHub());
        mixer.useNames(&audioEngine.ioNames());
        mixer.useEngine(&audioEngine);
        // The controls of every window of the session follow its choices and speak through its output.
        sessionOffers.add<UserPreferences::Source>(*this).add<A11y::Announcer>(*this);
        startTimerHz(publishesPerSecond);
    }
    ~AppSession() override
    {
        stopTimer();
        // The model lets its channels leave the engine before either goes; the engine goes last.
        mixer.useEngine(nullptr);
        mixer.useNames(nullptr);
        mixer.useEditHub(nullptr);
    }

    /** How often the session hands the engine the records of the mixer's channels, shown or held
        alone: as often as a strip shows what came of its own. */
    static constexpr int publishesPerSecond = 30;

    AudioEngine& engine() noexcept { return audioEngine; }
    PeerAudioLink& jamBridge() noexcept { return bridge; }
    RemoteGuard& remoteGuard() noexcept { return guard; }
    /** The servers, the account record and the jam-room client, which its windows show and which go
        with the session, not with a window. */
    JamRoomSession& jamRoom() noexcept { return jamRoomSession; }
    PluginHost& pluginHost() noexcept { return plugins; }
    Karaoke::Engine& lyricsEngine() noexcept { return lyrics; }
    EffectClipboard& effectClipboard() noexcept { return clipboard; }
    /** The project a window opens at its start when no other is to be opened; empty for none. The
        application sets it from its first-run defaults before it makes the window. */
    juce::File& startProject() noexcept { return defaultProject; }
    UserPreferences& preferences() noexcept { return preferenceRecord; }
    /** The choices the controls of the session's windows follow: the session's own. */
    UserPreferences& userPreferences() override { return preferenceRecord; }
    /** The library keys copied with Copy in the Media window or the compact player. */
    juce::StringArray& songClipboard() noexcept { return songKeys; }
    /** The colour the Media window's and the compact player's waveforms draw with. */
    PlayerLib::WaveColour& waveColour() noexcept { return playerWaveColour; }
    /** What the session's windows announce to screen-reader users goes out here. */
    SpeechOutput& speech() noexcept { return speechOutput; }
    /** What a control of the session's windows announces goes out through the session's speech output. */
    void announce(const juce::String& text, bool urgent) override { speechOutput.speak(text, urgent); }
    /** The media library and player state, which the Media window, the compact player, the video window,
        the web remote and the key commands show and drive. */
    PlayerLib::PlayerModel& playerModel() noexcept { return player; }
    /** The mixer's model: every channel's record, the selection, the groups and the strip view settings,
        which the main window's strips show and its controllers, the web remote and the key commands
        change. Its channels are those its views show and those it holds alone (a state applied with no
        window), and all of them play in the session's engine. A shown channel goes from the model with
        its view, so a window that goes takes its channels along, while the rest stays for the next
        window. */
    MixerModel& mixerModel() noexcept { return mixer; }
    /** The web remote: the phones' commands on the mixer model and the pads, and the pages' documents.
        Its server is made by the main window as it starts and closed as it goes; a window attaches itself
        for what only it knows (scenes, key commands, undo). */
    WebRemoteHost& webRemote() noexcept { return remoteHost; }
    /** Takes what the session's own parts keep in the mixer's settings file: the engine's start values
        (`EngineStartSettings`), whether the lyrics engine runs ("karaokeLyrics", on when missing) and
        the user's preferences. Null settings give every fallback and leave the preferences as they are.
        Needs no window. */
    void loadStartSettings(const juce::PropertySet* settings)
    {
        lyrics.setEnabled(settings != nullptr ? settings->getBoolValue("karaokeLyrics", true) : true);
        EngineStartSettings::load(audioEngine, settings);
        if (settings != nullptr)
            preferenceRecord.load(*settings);
    }
    /** Asks for the program to start again once it has quit, as the session's window's restart does;
        the application reads and clears the request as it ends. */
    void requestRestart() noexcept { restartAsked = true; }
    bool takeRestartRequest() noexcept { return std::exchange(restartAsked, false); }
    /** Keeps the restart request when asked, then stops the message loop through `quitHook`; the
        application relaunches after it ended. */
    void quitProgram(bool restart) override
    {
        if (restart)
            requestRestart();
        if (quitHook)
            quitHook();
    }
    /** Stops the message loop as the application's quit does; tests replace it. */
    std::function<void()> quitHook = [] { juce::JUCEApplicationBase::quit(); };
    /** The services their owners offer the controls of the session's windows (the undo controller, the
        project's file-dialog gate ..., and the session itself for its choices and its speech output),
        which the main window holds for the controls inside it and in the windows opened from it. */
    WindowServices::Registry& windowServices() noexcept { return services; }
    /** Shows the user the download web page the way the session was given. */
    void openDownloadPage() const
    {
        if (pageOpener)
            pageOpener();
    }

private:
    /** The one publish of the mixer's channels, with a window or without: a strip hidden, or a window
        whose timers stall, does not keep its channel from the engine. */
    void timerCallback() override { mixer.publishChannels(); }

    /** The program's version and language for the jam room, and the guard's answer to its actions. */
    JamRoomSession::Setup jamRoomSetup()
    {
        JamRoomSession::Setup setup;
        setup.version = TESSARO_VERSION;
        setup.texts = Lang::engineText();
        setup.blockedUnderControl = [this] { return guard.blockUnderControl(); };
        return setup;
    }

    // The plug-in host first: hosted effects the engine and the windows still hold belong to its formats.
    PluginHost plugins;
    Karaoke::Engine lyrics;
    // The bridge before the engine, which pulls and pushes through it until it goes.
    PeerAudioLink bridge;
    RemoteGuard guard;
    EffectClipboard clipboard;
    UserPreferences preferenceRecord;
    juce::StringArray songKeys;
    PlayerLib::WaveColour playerWaveColour;
    juce::File defaultProject;
    AudioEngine audioEngine{bridge};
    // After the engine, whose player it hands its songs to; what its transport says is in the user's
    // language.
    PlayerLib::PlayerModel player{&audioEngine.retroPlayer(), Lang::engineText()};
    // After the bridge and the guard it works through; it goes before the engine that plays through it.
    JamRoomSession jamRoomSession{bridge, jamRoomSetup()};
    // After the engine, which plays every channel it has and whose edit hub its insert records hear; it
    // lets them go before the engine goes.
    MixerModel mixer;
    // After the mixer model and the engine's pads, which the phones' commands act on.
    WebRemoteHost remoteHost{mixer, audioEngine.samplePads()};
    // Stopped and joined when the session goes, with whatever it had still to say.
    SpeechOutput speechOutput;
    std::function<void()> pageOpener;
    WindowServices::Registry services;
    // The session's own offers in its registry: its choices and its speech output; after both.
    WindowServices::Offers sessionOffers{services};
    bool restartAsked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppSession)
};
