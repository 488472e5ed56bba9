#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ChannelType.h"
#include "mixer/MixerModel.h"
#include "pads/SamplePads.h"
#include "webremote/WebRemote.h"

#include <array>
#include <memory>
#include <optional>

class CommandRegistry;

/** The program's side of the web remote: the server's life, the phones' commands carried out on the
    mixer model and the sample pads, the state and targets documents made from them, and the Web Remote
    dialog. What only the window knows (its scenes, its key commands, its undo state) comes through
    `Frame`. Thread: message */
class WebRemoteHost : private SamplePads::Listener
{
public:
    /** What the host asks of the window it serves. */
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
        /** The component the host's dialogs are shown over. */
        virtual juce::Component& remoteDialogParent() = 0;
        /** The window's key commands: the pad keys a phone sets and the keys they must not clash with. */
        virtual CommandRegistry& remoteCommands() = 0;
    };

    WebRemoteHost(MixerModel& mixer, SamplePads& pads, Frame& frame);
    ~WebRemoteHost() override;

    /** Makes the server (replacing the one it had), routes its commands to `handleCommand` and starts it
        when its settings say it is enabled. An empty path is the server's default place. */
    void setup(const juce::String& settingsPath = {});
    /** The server; null before `setup` and after `close`. */
    WebRemote* server() const noexcept { return webRemote.get(); }
    /** Stops and deletes the server. */
    void close();

    /** The server's share of the window's 30 Hz tick: the state while a page listens, the targets every
        2 s, and the warning when wrong PINs pile up. */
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

    /** The Web Remote dialog: on or off, the addresses, the PIN, the phones and the pairing QR code. */
    void showDialog();
    juce::String dialogText();
    /** The dialog's choice: 1 on/off, 2 new PIN, 3 forget phones, 4 new code, 0 close. */
    void handleDialogResult(int result);

    /** Channel type, number and insert slot of the effect whose parameters the state carries. */
    std::array<int, 3> watch{-1, -1, -1};

private:
    /** A pad changed, from here or anywhere else: the pages see it at once. */
    void padsChanged() override { pushState(); }
    /** Tells the user that someone keeps typing wrong PINs and offers a new one. */
    void tellOfWrongPins(int count);

    MixerModel& mixer;
    SamplePads& pads;
    Frame& frame;
    std::unique_ptr<WebRemote> webRemote;

    JUCE_DECLARE_WEAK_REFERENCEABLE(WebRemoteHost)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebRemoteHost)
};
