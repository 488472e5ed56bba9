#pragma once

#include "remotehelp/lib/ChannelMessages.h"
#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/QualityController.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvex::veyra::help
{

class Peer;

/** One surface of one frame as the application hands it over; the sender copies what it needs. */
struct SurfacePicture
{
    uint8_t id = 0;
    uint8_t layer = 0;
    int x = 0, y = 0, width = 0, height = 0;
    /** Blue, green, red, alpha bytes; null when only the description changed. */
    const uint8_t* pixels = nullptr;
    /** Bytes per row; below 1 means width × 4. */
    int stride = 0;
    bool titled = false, mayClose = false, mayMove = false;
    std::string title;
    std::vector<Rect> dirty;
};

/** The customer's half of the picture stream and of the helper's control.

    It paces and skips frames, keeps its own copy of every shared surface, encodes changed tiles on its
    encode thread (one FrameEncoder per surface) and sends them on "video", counting each frame until the
    helper acknowledges it; the acknowledgements drive the quality controller. From "input" it answers
    pings, follows the helper's picture mode and queues the helper's input events and window commands
    for the application.

    Locks, in the order they may be taken: the frame mutex, then the in-flight or the controller mutex
    (never both), then the queue and pointer mutexes. Hooks are called with no lock of the Sender held.
*/
class Sender
{
public:
    struct Options
    {
        int maxFps = 30;
        int quality = 85;
        int encodeWorkers = 2;
        /** The steady milliseconds the sender paces pictures, the pointer and its statistics by. */
        int64_t (*clock)() = nowMillis;
    };

    /** An input event or window command waiting for the application, as read from "input". */
    using InputRecord = InputEvent;
    using WindowCommandRecord = WindowCommand;

    struct PictureInfo
    {
        uint8_t mode = 0;
        bool helperChose = false;
        int rung = 0, level = 0, jpegQuality = 0;
        bool fullChroma = true;
        int scale = 1;
        bool belowBest = false;
        int fps = 0, fpsFloor = 0, sentKbps = 0;
        double queueMs = 0, baseDelayMs = 0, lineKbps = 0;
        uint64_t windowBytes = 0;
        int stepsDownQueue = 0, stepsDownFps = 0, pictureStateSent = 0, pictureStateQueued = 0;
    };

    static constexpr int maxSurfaces = 8;
    static constexpr int maxSurfaceSize = 4096;
    static constexpr size_t maxQueued = 512;
    static constexpr size_t sendBufferLimit = 98304;

    // Hooks, set by the help host before the first session.
    std::function<void()> inputQueued;
    std::function<void()> windowCommandQueued;
    std::function<void(const std::string&)> statsLine;
    /** Runs on the encode thread before each surface is encoded; tests make it fail. */
    std::function<void(uint8_t)> beforeEncode;
    /** Runs in reset once the peer is let go of, before the frame lock is taken; tests hand a frame over
        there. */
    std::function<void()> peerLetGo;
    /** Runs in reset, with the frame lock held, when a frame handed over earlier is still being encoded. */
    std::function<void()> waitingForEncoder;

    /** Starts the encode thread; throws std::system_error when it cannot be started. */
    explicit Sender(Options options);
    ~Sender();
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    /** Starts sending on a peer whose two channels are open. Thread: the customer session's. */
    void begin(Peer* peer);
    /** Lets go of the peer and forgets every surface, queue and link figure. Thread: the customer session's.
     */
    void reset();

    /** Whether the application should capture a picture now. Thread: the host's. */
    bool poll();
    /** Takes over one frame; false when none was wanted at this moment. Thread: the host's. */
    bool submitFrame(const std::vector<SurfacePicture>& surfaces, uint32_t hostMicros);
    /** Re-sends surfaces whole at the better rung once the link is quiet. Thread: any. */
    void refine();

    /** Every message of the "input" channel. Thread: the peer's. */
    void onMessage(const uint8_t* data, size_t size);
    void onAck(uint32_t frame);
    bool nextInput(InputRecord& out);
    bool nextWindowCommand(WindowCommandRecord& out);
    void setInputApplied(uint32_t sequence) noexcept { inputApplied.store(sequence); }
    void setPointer(float x, float y, bool inside);
    void sendPointer();
    void statsTick();
    PictureInfo pictureInfo();
    void sendPictureState();

    /** Stored at once by the customer session: a paused helper's input and window commands are dropped. */
    std::atomic<bool> paused{false};

    /** For tests and the statistics: frames sent since construction. */
    uint32_t framesNumbered() const;
    bool encoding() const noexcept { return busy.load(); }
    int skippedEncoderBusy() const noexcept { return skipEncoderBusy.load(); }
    int skippedSendBuffer() const noexcept { return skipSendBuffer.load(); }
    int skippedInFlight() const noexcept { return skipInFlight.load(); }
    int encodeFailures() const noexcept { return encodeErrors.load(); }
    size_t framesInFlight();

private:
    struct Surface
    {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0, stride = 0;
        int x = 0, y = 0;
        uint8_t layer = 0;
        bool sent = false;
        bool titled = false, mayClose = false, mayMove = false;
        std::string title;
        bool seen = false;
    };

    struct Item
    {
        uint8_t id = 0;
        /** The header of the chunks the item becomes; its tiles stay empty. */
        FrameChunk chunk;
        bool changed = false, removed = false, useDirty = false, hasPixels = false, describe = false,
             complete = false;
        bool titled = false, mayClose = false, mayMove = false;
        std::string title;
        std::vector<Rect> dirty;
    };

    struct Job
    {
        std::vector<Item> items;
        bool forced = false;
    };

    struct InFlight
    {
        uint32_t frame = 0;
        int64_t bytes = 0;
        int64_t sentMicros = 0;
        int64_t ackedAtSend = 0;
    };

    /** The item's surface and its place, kept within what the chunk header holds. */
    static void place(Item& item, uint8_t id, uint8_t layer, int x, int y, int width, int height);
    bool frameWanted(bool countSkips);
    bool tooMuchInFlight(bool priority);
    void controllerTick();
    void encodeLoop();
    void encodeJob(Job& job);
    void sendEncoded(const Job& job, const std::vector<FrameEncoder::Result>& results);
    bool channelsReady();
    template <typename F> bool withPeer(F&& f);
    void countSkip(std::atomic<int>& counter, bool countSkips, bool counts);

    Options options;

    // Frame mutex.
    std::mutex frameMutex;
    std::condition_variable jobReady;
    /** Told, under the frame mutex, each time the encode thread has finished a job. */
    std::condition_variable encoderIdle;
    std::map<uint8_t, Surface> surfaces;
    Job job;
    bool hasJob = false;
    uint32_t frameCounter = 0;
    int64_t lastFrameMs = 0, lastFullDiffMs = 0, lastRefineMs = 0, lastSkipMs = 0;
    int64_t paintSum = 0;
    int paintCount = 0;
    int surfaceCount = 0;
    bool stopFlag = false;

    std::atomic<bool> busy{false};
    std::atomic<bool> resetEncoders{false};
    std::atomic<uint32_t> inputApplied{0};
    std::atomic<uint32_t> inputSent{0};
    std::atomic<bool> helperChose{false};

    // The peer is used only while peerUse is held shared; reset takes it alone to let go of it.
    std::shared_mutex peerUse;
    std::atomic<Peer*> peer{nullptr};

    // Encode thread only.
    std::map<uint8_t, std::unique_ptr<FrameEncoder>> encoders;

    // In-flight mutex.
    std::mutex inFlightMutex;
    std::deque<InFlight> inFlight;
    int64_t ackedTotal = 0;

    // Controller mutex.
    std::mutex controllerMutex;
    QualityController controller;
    std::map<uint8_t, int> worstRung;

    // Queue mutex.
    std::mutex queueMutex;
    std::deque<InputRecord> inputQueue;
    std::deque<WindowCommandRecord> commandQueue;

    // Pointer mutex.
    std::mutex pointerMutex;
    float pointerX = -1, pointerY = -1;
    bool pointerInside = false, pointerDirty = false;
    bool sentInside = false;
    float sentX = -1, sentY = -1;
    int64_t pointerSentMs = 0;

    // Statistics.
    std::atomic<int64_t> lastStatsMs{0};
    std::atomic<int> skipEncoderBusy{0}, skipSendBuffer{0}, skipInFlight{0};
    std::atomic<int> framesSentCount{0};
    std::atomic<int64_t> bytesSentCount{0};
    std::atomic<int64_t> encodeMicrosTotal{0};
    std::atomic<int> sentKbps{0};
    std::atomic<int> pictureStateSent{0}, pictureStateQueued{0};
    std::atomic<int> encodeErrors{0};

    std::thread encodeThread;
};

} // namespace norvex::veyra::help
