#pragma once

#include "jamroom/client/VeyraModel.h"
#include "jamroom/lib/veyra.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace VeyraAuth
{
class Account;
}

/** The program's adapter over the jam-room library: owns the library handle, answers its token, log and
    wake-up callbacks, keeps the room model that the event pump fills, carries out the views' actions and
    moves audio between the engine and the room's 16 peer slots through the audio bridge.

    Thread: message, except the three library callbacks (library threads) and `pushAudio`/`pullAudio`
    (audio thread).
*/
class VeyraClient : public VeyraModel::Actions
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

    struct Options
    {
        /** The program's version text ("2.5.4"). */
        juce::String version;
        /** Empty: the library's own service endpoint. */
        juce::String serviceAddress;
        Library library;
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
    uint32_t lastAccountCheckMs = 0;

private:
    VeyraClient(VeyraAuth::Account* account, const Options& options);

    void applyEvent(int kind, int peer, int value, const juce::String& text, const uint8_t* data,
                    uint32_t now);
    void say(const juce::String& text) const;
    bool refused() const;

    const Library library;
    const juce::String serviceAddress;
    veyra_config config{};
    /** Set while a pump call is posted and has not begun: a burst of wake-ups posts one pump. */
    std::atomic<bool> pumpPosted{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeyraClient)
};
