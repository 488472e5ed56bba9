#pragma once

#include "remotehelp/lib/ChannelMessages.h"
#include "remotehelp/lib/TileDecodeHelper.h"
#include "remotehelp/lib/TileDecoder.h"
#include "remotehelp/lib/Worker.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace norvex::veyra::help
{

/** The offset between the customer's clock and this one, from the last 16 ping answers: the answer with
    the shortest round trip gives it, so one slow answer does not move it. */
struct ClockSamples
{
    static constexpr int slots = 16;
    int64_t offset[slots] = {};
    int64_t rtt[slots] = {};
    int count = 0;
    int next = 0;
    int64_t lastRtt = 0;

    void add(int64_t pingMicros, int64_t customerMicros, int64_t nowMicros);
    int64_t bestOffset() const;
    int64_t bestRtt() const;

private:
    int best() const;
};

/** Values of the last second, with their mean and 95th percentile. */
class LatencySeries
{
public:
    void append(double value, int64_t nowMs);
    void dropOld(int64_t nowMs);
    double mean() const;
    double p95() const;
    size_t size() const noexcept { return values.size(); }

private:
    std::deque<std::pair<int64_t, double>> values;
};

/** The value at fraction f of the sorted values (0 when empty). Thread: any. */
double percentile(std::vector<double> values, double f);

/** The helper's half of the picture stream.

    It keeps one decoded picture per surface of the customer, applies every tile chunk and description on
    "video", acknowledges completed frames, keeps the customer's pointer and hands the newest picture to
    the application. It sends the helper's input, window commands and picture mode on "input", pings the
    customer every 250 ms and measures clock offset, frame latencies, input round trip and bandwidth.

    Every size the customer sends is checked against the customer's own limits before anything is
    allocated. The picture the application holds locked is a copy of its own: the peer's callbacks never
    wait for the application.
*/
class Receiver
{
public:
    struct PictureEntry
    {
        uint8_t id = 0, layer = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int caption = 0;
        const uint8_t* pixels = nullptr;
        int stride = 0;
        int updates = 0;
        bool titled = false, mayClose = false, mayMove = false;
        std::string title;
    };

    struct Picture
    {
        std::vector<PictureEntry> entries;
        int left = 0, top = 0, width = 0, height = 0;
        bool pointerInside = false;
        float pointerX = 0, pointerY = 0;
        bool held = false;
    };

    struct Description
    {
        uint8_t id = 0;
        bool titled = false, mayClose = false, mayMove = false;
        std::string title;
    };

    struct ViewInfo
    {
        uint8_t requestedMode = 0;
        bool modeShown = false;
        bool heardRecently = false;
        PictureState lastState;
        int framesLastSecond = 0;
        int receivedKbps = 0;
    };

    struct LatencySummary
    {
        int framesLastSecond = 0;
        double pingMs = 0;
        /** The latest input round trip (ms). */
        double lastRoundTrip = 0;
        int count = 0;
        double median = 0, p95 = 0, mean = 0;
    };

    static constexpr int captionHeight = 28;
    static constexpr int maxSurfaceSize = 4096;
    /** Eight shown surfaces and, within one frame, eight that are leaving. */
    static constexpr size_t maxPixelSurfaces = 16;
    static constexpr size_t maxChangedAreas = 256;
    static constexpr size_t maxPendingInputs = 200;
    static constexpr size_t maxRoundTrips = 50;
    static constexpr int tickMs = 250;

    // Hooks of the help host, set before the first session.
    std::function<void()> pictureReady;
    std::function<void(const std::string&)> statsLine;

    std::atomic<uint8_t> requestedMode{0};

    Receiver();
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    /** Installs the helper session's way to send bytes to the customer (an empty one removes it); a send
        in progress on another thread finishes first. Thread: any. */
    void setSend(std::function<bool(const std::vector<uint8_t>&)> send);
    bool hasSend();

    /** A new session's first connection. Thread: the helper session's. */
    void begin();
    void setHeld(bool on);
    void stop();
    bool isHeld() const noexcept { return held.load(); }

    /** The peer's "video" and "input" callbacks. Thread: the peer's. */
    void onVideoMessage(const uint8_t* data, size_t size);
    void onControlMessage(const uint8_t* data, size_t size);

    /** The newest picture; its pixels stay valid and unchanged until releasePicture. Thread: the
       application's (the same thread for both calls). */
    Picture lockPicture();
    void releasePicture();

    /** Sends one input event with the next sequence number; false while held, without a peer or refused. */
    bool sendInput(InputEvent event);
    bool closeWindow(uint8_t id);
    bool moveWindow(uint8_t id, int x, int y);
    void setPictureMode(uint8_t mode);
    bool surfaceInfo(uint8_t id, Description& out);

    void tick();
    std::string statsText();
    ViewInfo viewInfo();
    LatencySummary latencySummary();

    /** Tiles that could not be decoded, over every surface. */
    int decodeErrors();
    int64_t bytesReceived() const noexcept { return bytesTotal.load(); }

private:
    struct Surface
    {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        uint8_t id = 0, layer = 0;
        int x = 0, y = 0;
        std::unique_ptr<TileDecoder> decoder = std::make_unique<TileDecoder>();
        /** The areas decoded since the application's copy was last brought up to date, so that only
            they are copied; all of it after a resize or when more than maxChangedAreas came. */
        struct Area
        {
            int x, y, width, height;
        };
        std::vector<Area> changed;
        bool changedAll = true;
        int updates = 0;
        bool titled = false, mayClose = false, mayMove = false;
        std::string title;
    };

    struct LatencyEntry
    {
        uint32_t frame = 0;
        int64_t captureMicros = 0;
        uint32_t paintMicros = 0, encodeMicros = 0;
        uint32_t inputApplied = 0;
        int32_t decodeMicros = 0;
        int64_t bytes = 0;
        int64_t decodedMicros = 0;
    };

    struct Shown
    {
        std::vector<uint8_t> pixels;
        int updates = -1;
        int width = 0, height = 0;
    };

    bool sendBytes(const std::vector<uint8_t>& bytes);
    void signalPicture();
    void sendPictureMode(bool force);
    void applyChunk(const FrameChunk& chunk, size_t size);
    bool sendCommand(uint8_t id, int8_t kind, int x, int y);
    double bandwidthKbps(int64_t nowMs);

    std::shared_mutex sendMutex;
    std::function<bool(const std::vector<uint8_t>&)> sendHook;

    std::mutex modeMutex;
    bool modeAcked = false;
    int64_t modeDeadlineMs = 0;
    PictureState lastState;
    int64_t stateHeardMs = 0;
    double receivedKbps = 0;
    int64_t rateMs = 0, rateBytes = 0;
    std::atomic<int64_t> bytesTotal{0}, bytesSinceStats{0};

    // Shared by the surfaces' decoders, which decode one at a time under the surfaces lock; made before
    // the surfaces, so it goes after them.
    TileDecodeHelper decodeHelper;
    std::mutex surfacesMutex;
    std::map<uint8_t, Surface> surfaces;
    bool pointerInside = false;
    float pointerX = 0, pointerY = 0;
    std::vector<LatencyEntry> latencies;
    int decodeErrorTotal = 0;
    ClockSamples clock;

    // The application's copy of the picture, under pictureMutex from lockPicture to releasePicture.
    std::mutex pictureMutex;
    std::atomic<bool> pictureLocked{false};
    std::map<uint8_t, Shown> shown;

    std::atomic<bool> picturePending{false};
    std::atomic<bool> held{false};

    std::mutex statsMutex;
    uint32_t inputSequence = 0;
    std::deque<std::pair<uint32_t, int64_t>> pendingInputs;
    std::deque<double> roundTrips;
    double lastRoundTripMs = 0;
    int viewWidth = 0, viewHeight = 0;
    LatencySeries fpsSeries, paintSeries, encodeSeries, netSeries, decodeSeries, decodedSeries, shownSeries;
    std::deque<std::pair<int64_t, int64_t>> bandwidthSeries;
    int64_t statsMs = 0;

    Worker worker;
};

} // namespace norvex::veyra::help
