#pragma once

#include "jamroom/client/VeyraHelpActions.h"
#include "jamroom/client/VeyraModel.h"
#include "jamroom/client/VeyraSupportActions.h"
#include "jamroom/lib/veyra.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class PeerAudioLink;

namespace VeyraAuth
{
class Account;
}

namespace juce
{
class Component;
template <typename> class Point;
} // namespace juce

namespace VeyraHelp
{
class HostWindows;
}

/** The two remote-help interfaces both ask for a `helpStatus`; these give each side's its own name in
    the client. */
namespace VeyraClientSides
{
class Customer : public VeyraHelp::Actions
{
public:
    VeyraHelp::Status helpStatus() final { return customerStatus(); }
    virtual VeyraHelp::Status customerStatus() = 0;
};

class Helper : public VeyraSupport::Actions
{
public:
    VeyraHelp::Status helpStatus() final { return helperStatus(); }
    virtual VeyraHelp::Status helperStatus() = 0;
};
} // namespace VeyraClientSides

/** The program's adapter over the jam-room library: owns the library handle, answers its token, log and
    wake-up callbacks, keeps the room model that the event pump fills, carries out the views' actions and
    moves audio between the engine and the room's 16 peer slots through the audio bridge.

    Thread: message, except the three library callbacks (library threads) and `pushAudio`/`pullAudio`
    (audio thread).
*/
class VeyraClient : public VeyraModel::Actions,
                    public VeyraClientSides::Customer,
                    public VeyraClientSides::Helper
{
public:
    /** The library calls that events and audio go through; the real library unless a test stands in. */
    struct Library
    {
        int (*poll)(veyra*, veyra_event*) = veyra_poll;
        int (*peers)(veyra*, veyra_peer*, int) = veyra_peers;
        int (*pullAudio)(veyra*, int, float*, int, double) = veyra_pull_audio;
        int (*pushAudio)(veyra*, const float*, int, double) = veyra_push_audio;
    };

    /** The library's remote-help calls; the real library unless a test stands in. */
    struct HelpLibrary
    {
        int (*status)(veyra*, veyra_help_info*) = veyra_help_status;
        int (*request)(veyra*) = veyra_help_request;
        int (*accept)(veyra*) = veyra_help_accept;
        int (*decline)(veyra*) = veyra_help_decline;
        int (*pause)(veyra*, int) = veyra_help_pause;
        int (*end)(veyra*) = veyra_help_end;
        int (*close)(veyra*) = veyra_help_close;
        int (*join)(veyra*, const char*) = veyra_support_join;
        int (*frame)(veyra*, veyra_frame*) = veyra_support_frame;
        void (*frameDone)(veyra*) = veyra_support_frame_done;
        int (*surface)(veyra*, int, veyra_surface_info*) = veyra_support_surface;
        int (*sendInput)(veyra*, const veyra_input*) = veyra_support_send_input;
        int (*latency)(veyra*, veyra_latency*) = veyra_support_latency;
        int (*pictureMode)(veyra*) = veyra_support_picture_mode;
        int (*setPictureMode)(veyra*, uint32_t) = veyra_support_set_picture_mode;
        int (*view)(veyra*, veyra_view_info*) = veyra_support_view;
        int (*closeWindow)(veyra*, int) = veyra_support_close_window;
        int (*moveWindow)(veyra*, int, int, int) = veyra_support_move_window;
    };

    struct Options
    {
        /** The program's version text ("2.5.4"). */
        juce::String version;
        /** Empty: the library's own service endpoint. */
        juce::String serviceAddress;
        Library library;
        HelpLibrary helpLibrary;
        /** The session's audio bridge, where the client leaves the slot gains and reads the meters'
            peaks; null for a client that carries no audio. */
        PeerAudioLink* audioBridge = nullptr;
        /** The user-interface language of the notices and spoken words the client makes up; empty for
            English. */
        EngineText texts;
    };

    /** What the customer last reported for one surface of the previous picture. */
    struct SurfaceTitle
    {
        bool titled = false, mayClose = false, mayMove = false;
        juce::String title;
    };

    /** One person's local gain and mute, kept for the client's life. */
    struct PersonAudio
    {
        float gainDb = 0.0f;
        bool muted = false;
    };

    /** Makes a client for the account: rotates the jam-room log, writes its start line and creates the
        library handle; null (after the log line "veyra_create FAILED") when the library did not start.
        Thread: message. */
    static std::unique_ptr<VeyraClient> start(VeyraAuth::Account* account, const Options& options);
    /** Marks the client gone for every deferred call, then stops the library. Thread: message. */
    ~VeyraClient() override;

    /** "tessaro-nomi/" and the first three numbers of the version (missing ones 0). */
    static juce::String clientIdFor(const juce::String& version);
    /** The host name trimmed and cut to 40 characters; "Tessaro" when nothing is left. */
    static juce::String deviceNameFor(const juce::String& hostName);
    /** The operating system's name for the log's start line. */
    static juce::String systemName();
    /** What the user must be told about the device key file at the path: the library leaves a file
        another user owns, or a folder, alone and then works without a device key, so rooms carry no
        sound. Empty when the file is usable or missing (the library makes one); told through `tr`.
        Thread: any. */
    static juce::String deviceKeyNotice(const juce::String& path, const EngineText& tr);
    /** The language the client tells its notices in, as the application handed it. */
    const EngineText& texts() const noexcept { return tr; }

    // VeyraModel::Actions
    VeyraModel::State& state() override { return model; }
    void tick() override;
    void signIn() override;
    void signOut() override;
    void searchRooms(const juce::String& text) override;
    int createRoom(const juce::String& settingsJson) override;
    int joinRoom(const juce::String& roomId, const juce::String& password) override;
    int joinInvite(const juce::String& link) override;
    int leaveRoom() override;
    int endRoom() override;
    int setPrivate(bool on) override;
    int setQuality(const juce::String& quality, const juce::String& scope) override;
    int sendRequest(const juce::String& requestJson) override;
    int inviteFriend(const juce::String& friendId) override;
    void stillHere() override;
    void mirrorStart(const juce::String& deviceId) override;
    int mirrorRevoke(const juce::String& deviceId) override;
    float personGain(const juce::String& personId) override;
    bool isPersonMuted(const juce::String& personId) override;
    void setPersonAudio(const juce::String& personId, float gainDb, bool muted) override;
    float takeLevel(int slot) override;

    /** The room's peers holding audio slots (at most 16). */
    std::vector<veyra_peer> peers();
    /** Rebuilds the model's links from the peers, then the slot gains. */
    void refreshLinks();
    /** The 16 slot gains of the audio bridge from the links and each person's gain and mute. */
    void applyPersonGains();
    /** Forgets the account's data in the model. */
    void clearAccountData();
    juce::String accountName() const;
    juce::String roomName() const;
    /** Takes every waiting library event into the model. The body of the posted wake-up call. */
    void pumpEvents();
    /** Every 5 s while in a room: one log line of what the audio thread counted. */
    void audioReport();

    /** The library callbacks; the client is their user data. */
    static int tokenFn(void* user, char* buffer, size_t capacity);
    static void logFn(void* user, const char* line);
    static void wakeFn(void* user);
    /** The audio bridge's functions. Thread: audio (no locks, no allocation). */
    static int pushAudio(void* user, const float* interleaved, int frames, double sampleRate);
    static bool pullAudio(void* user, int slot, float* interleaved, int frames, double sampleRate);

    // VeyraHelp::Actions (customer side)
    VeyraHelp::Status customerStatus() override;
    int requestHelp() override;
    int acceptHelper() override;
    int declineHelper() override;
    int pauseHelp(bool paused) override;
    int endHelp() override;
    int closeHelp() override;

    // VeyraSupport::Actions (helper side)
    VeyraHelp::Status helperStatus() override;
    int joinSupport(const juce::String& code) override;
    void endSupport() override;
    void closeSupportIfEnded() override;
    void pullFrame(const std::function<void(const VeyraSupport::Picture&)>& paint) override;
    int sendInput(const VeyraHelp::InputEvent& event) override;
    VeyraSupport::Latency supportLatency() override;
    bool supportOptionShown() override { return true; }
    VeyraSupport::ViewInfo viewInfo() override;
    int setPictureMode(int mode) override;
    int closeRemoteWindow(int surface) override;
    int moveRemoteWindow(int surface, int x, int y) override;

    /** The status of one role (1 customer, 2 helper); the default status unless the library reports that
        role. */
    VeyraHelp::Status helpStatusFor(int role);
    /** The library's input record of an event, and the event of a record. */
    static veyra_input packInput(const VeyraHelp::InputEvent& event);
    static VeyraHelp::InputEvent unpackInput(const veyra_input& in);

    /** One step of the customer's help pump while a helper controls the program: applies the helper's
        input and window commands, reports the local pointer and, at the pump's pace, captures and hands
        over a picture. `pointer` gets the screen position of each injected mouse or wheel event and
        whether a button is held. Thread: message (the user-interface library defines it). */
    void helpHostPump(juce::Component& root, VeyraHelp::HostWindows& windows,
                      const std::function<void(juce::Point<int>, bool)>& pointer);
    /** Closes or moves the program's windows as the helper's window commands ask. Thread: message. */
    void applyWindowCommands(juce::Component& root, VeyraHelp::HostWindows& windows);

    /** Called at the end of every event pump. */
    std::function<void()> onChanged;
    /** Called when viewing another device started. */
    std::function<void()> onMirrorStarted;
    /** Speaks a text to a screen reader (the window fills it); may be empty. */
    std::function<void(const juce::String&)> announce;
    /** True, after telling the user why, when a remote helper controls the program and the action must
        not run; may be empty. */
    std::function<bool()> blockedUnderControl;

    VeyraAuth::Account* const account;
    veyra* handle = nullptr;
    const juce::String keyFilePath;
    const juce::String clientId;
    const juce::String deviceName;
    const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    VeyraModel::State model;
    std::map<juce::String, PersonAudio> personAudio;
    std::atomic<int64_t> pushCalls{0};
    std::atomic<int64_t> pullsWithAudio{0};
    std::atomic<int> lastBlockFrames{0};
    std::atomic<int> lastSampleRate{0};
    uint32_t lastReportMs = 0;
    /** When the last picture was handed over (millisecond counter). */
    uint32_t lastPictureMs = 0;
    /** The millisecond counter the help pump paces pictures by: the system's, or a test's own. */
    uint32_t (*pictureClock)() = &juce::Time::getMillisecondCounter;
    std::map<int, SurfaceTitle> surfaceTitles;
    uint32_t lastAccountCheckMs = 0;
    /** Why the last sign-in failed, empty after one that worked or a sign-out: the reconnect that follows
        a failed sign-in runs signed out and forgets the account's data, but the user still has to read
        why. */
    juce::String signInFailure;
    // The service reports "signed out" again each time its socket looks for a token; the account's data
    // is emptied once per sign-out, not at every report.
    bool accountDataHeld = true;

private:
    VeyraClient(VeyraAuth::Account* account, const Options& options);

    void applyEvent(int kind, int peer, int value, const juce::String& text, const uint8_t* data,
                    uint32_t now);
    void say(const juce::String& text) const;
    bool refused() const;

    const Library library;
    const HelpLibrary helpLibrary;
    const juce::String serviceAddress;
    PeerAudioLink* const audioBridge;
    /** The words the client makes up, in the language the application handed it. */
    const EngineText tr;
    veyra_config config{};
    /** Set while a pump call is posted and has not begun: a burst of wake-ups posts one pump. */
    std::atomic<bool> pumpPosted{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeyraClient)
};
