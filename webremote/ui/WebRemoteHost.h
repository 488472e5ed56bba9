#pragma once

#include <juce_events/juce_events.h>

#include "engine/ChannelType.h"
#include "mixer/MixerModel.h"
#include "pads/SamplePads.h"
#include "webremote/WebRemote.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CommandRegistry;

/** The program's side of the web remote that needs no window: the server's life, the phones' commands
    carried out on the mixer model and the sample pads, the state and targets documents made from them,
    and the periodic work that keeps the pages fresh, on a timer of its own. What only a window knows (its
    scenes, its key commands, its undo state, a word to the user) comes through the `Frame` that window
    attaches; with none attached the scenes are empty, scene and window commands do nothing and undo and
    redo are not offered. Thread: message */
class WebRemoteHost : private SamplePads::Listener, private juce::Timer
{
public:
    /** What the host asks of the window attached to it. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The project's scene names in order, and the position of the one on display. */
        virtual juce::StringArray remoteSceneNames() = 0;
        virtual int remoteActiveScene() = 0;
        virtual void remoteRecallScene(int index) = 0;
        /** Performs a key-command id. */
        virtual void remoteRunKeyCommand(const juce::String& id) = 0;
        /** Whether a mixer change can be undone or redone now. */
        virtual bool remoteCanUndo() = 0;
        virtual bool remoteCanRedo() = 0;
        /** A phone changed the mixer, without any mouse press: the window's undo history takes it as
            the user's edit. */
        virtual void remoteEditedMixer() = 0;
        /** A pad's key changed: the views that show the keys are drawn again. */
        virtual void remotePadKeysChanged() = 0;
        /** The window's key commands: the pad keys a phone sets and the keys they must not clash with. */
        virtual CommandRegistry& remoteCommands() = 0;
        /** So many wrong PINs were typed since the user was last told: the window tells the user. */
        virtual void remoteWrongPinsPiledUp(int count) = 0;
    };

    WebRemoteHost(MixerModel& mixer, SamplePads& pads);
    ~WebRemoteHost() override;

    /** The window's side from now on, replacing any attached before. */
    void attach(Frame& frame) noexcept { attached = &frame; }
    /** Nothing reaches the frame from now on; a frame other than the attached one changes nothing. */
    void detach(Frame& frame) noexcept;
    Frame* frame() const noexcept { return attached; }

    /** Makes the server (replacing the one it had), routes its commands to `handleCommand` and starts it
        when its settings say it is enabled. An empty path is the server's default place. With
        `systemPicksPort` the server listens on a port the system picks (`WebRemote::systemPicksPort`). */
    void setup(const juce::String& settingsPath = {}, bool systemPicksPort = false);
    /** The server; null before `setup` and after `close`. */
    WebRemote* server() const noexcept { return webRemote.get(); }
    /** Stops and deletes the server. */
    void close();
    /** The user's on/off choice: stored in the server's settings, which then starts or stops. */
    void setEnabled(bool on);

    /** One step of the periodic work, ten times a second while the server runs: the state while a page
        listens, the targets every 2 s, and the word to the window when wrong PINs pile up. */
    void tick(int n);
    /** Carries out one phone command on the mixer model, the pads or the window, then pushes the state. */
    void handleCommand(const juce::var& command);
    /** Hands a fresh state document to the running server. */
    void pushState();
    /** The state document the pages show: channels, scenes, pads, tempo and beat, undo and redo. */
    juce::String stateJson();
    /** Everything a button of the page can address, in groups. */
    juce::String targetsJson();

    /** The web remote's read and fader move of one channel, through the mixer model: its plain state,
        and its fader at the nearest 0.1 dB within -96..+6 dB. A move counts for the undo history as an
        edit without the mouse; false when the mixer has no such channel. */
    std::optional<MixerModel::ChannelState> channelState(ChannelType type, int number);
    bool setChannelFader(ChannelType type, int number, double db);

    /** Channel type, number and insert slot of the effect whose parameters the state carries. */
    std::array<int, 3> watch{-1, -1, -1};

    /** The pace of the periodic work, and how many of its steps make the targets' 2 s. */
    static constexpr int tickIntervalMs = 100;
    static constexpr int ticksPerTargets = 20;

private:
    /** A pad changed, from here or anywhere else: the pages see it at once. */
    void padsChanged() override { pushState(); }
    void timerCallback() override;
    /** The timer runs only while the server does, so an idle remote never wakes the program. */
    void followServer();
    /** The one way a phone's command reaches the mixer: runs the edit and, when it changed something,
        tells the window that an edit came without the mouse. Returns what the edit returned. */
    bool editMixer(const std::function<bool()>& edit);

    MixerModel& mixer;
    SamplePads& pads;
    Frame* attached = nullptr;
    std::unique_ptr<WebRemote> webRemote;
    int ticks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebRemoteHost)
};
