#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvex::veyra::help
{

using Bytes = std::vector<uint8_t>;

/** Microseconds of this computer's monotonic clock: the times carried on the picture and input channels.
    Thread: any. */
int64_t nowMicros();
/** Whole milliseconds of the steady clock: local time-outs and windows of remote help. Thread: any. */
int64_t nowMillis();

/** The tags that open each message of the "video" and "input" channels. */
namespace Tag
{
static constexpr uint8_t frameChunk = 0x54;
static constexpr uint8_t surfaceInfo = 0x47;
static constexpr uint8_t pictureState = 0x4B;
static constexpr uint8_t pointerUpdate = 0x43;
static constexpr uint8_t pong = 0x51;
static constexpr uint8_t ping = 0x50;
static constexpr uint8_t frameAck = 0x41;
static constexpr uint8_t pictureModeRequest = 0x56;
static constexpr uint8_t windowCommand = 0x57;
static constexpr uint8_t inputEvent = 0x49;
} // namespace Tag

/** One compressed tile of a surface: its place in the surface and its JPEG bytes (empty when it failed). */
struct Tile
{
    uint16_t x = 0, y = 0, width = 0, height = 0;
    Bytes jpeg;

    bool operator==(const Tile&) const = default;
};

/** Part of one surface's changes in one frame; width and height 0 say the surface is gone. */
struct FrameChunk
{
    uint32_t frame = 0;
    int64_t captureTime = 0;
    uint32_t paintMicros = 0;
    uint32_t encodeMicros = 0;
    uint8_t surface = 0;
    uint8_t layer = 0;
    int16_t x = 0, y = 0;
    uint16_t width = 0, height = 0;
    uint32_t inputApplied = 0;
    uint16_t tileTotal = 0;
    uint16_t firstIndex = 0;
    std::vector<Tile> tiles;

    /** The header alone, its tiles not copied: a whole window's JPEG bytes are large. */
    FrameChunk withoutTiles() const;

    bool operator==(const FrameChunk&) const = default;

    static constexpr size_t headerBytes = 41;
    static constexpr size_t tileHeaderBytes = 12;
    /** The size a chunk of several tiles stays within; a single larger tile still goes alone. */
    static constexpr size_t targetBytes = 60000;
};

/** The description of one surface; the title is at most maxTitleBytes of UTF-8. */
struct SurfaceInfo
{
    static constexpr uint8_t titled = 1, mayClose = 2, mayMove = 4;
    static constexpr size_t maxTitleBytes = 120;

    uint8_t surface = 0;
    uint8_t flags = 0;
    std::string title;
};

/** How the customer currently encodes. */
struct PictureState
{
    static constexpr uint8_t fullChroma = 1, halfSize = 2, belowBest = 4;

    uint8_t mode = 0;
    uint8_t rung = 0;
    uint8_t level = 0;
    uint8_t quality = 0;
    uint8_t flags = 0;
    uint16_t framesPerSecond = 0;
    uint32_t kbitPerSecond = 0;
    uint16_t queueDelayMs = 0;
    uint16_t frameRateFloor = 0;
};

/** The customer's own pointer relative to its main window (surface 0); -1 when not inside. */
struct PointerUpdate
{
    uint8_t surface = 0;
    bool inside = false;
    float x = -1.0f, y = -1.0f;
};

struct Ping
{
    int64_t time = 0;
};

struct Pong
{
    int64_t pingTime = 0;
    int64_t answerTime = 0;
};

struct FrameAck
{
    uint32_t frame = 0;
};

struct PictureModeRequest
{
    uint8_t mode = 0;
    bool halfSizeAllowed = true;
};

/** The helper asks the customer's program to close (1) or move (2) one of its shared windows. */
struct WindowCommand
{
    static constexpr int8_t close = 1, move = 2;
    static constexpr int limit = 30000;

    int8_t kind = close;
    uint8_t surface = 0;
    int x = 0, y = 0;
};

/** One mouse, wheel or key event of the helper. */
struct InputEvent
{
    enum Kind : uint8_t
    {
        mouseMove = 1,
        buttonDown = 2,
        buttonUp = 3,
        wheel = 4,
        key = 5
    };

    uint32_t sequence = 0;
    uint8_t kind = mouseMove;
    uint8_t surface = 0;
    float x = 0.0f, y = 0.0f;
    uint8_t buttons = 0;
    uint8_t modifiers = 0;
    float wheelX = 0.0f, wheelY = 0.0f;
    bool wheelSmooth = false;
    bool wheelReversed = false;
    uint16_t keyCode = 0;
    uint32_t character = 0;
    int64_t time = 0;
};

/** The chunks of one surface's tiles in one frame, header fields taken from base (its tiles are ignored).
    Thread: any. */
std::vector<Bytes> writeFrameChunks(const FrameChunk& base, const std::vector<Tile>& tiles);
/** The title cut to at most 120 bytes without splitting a UTF-8 sequence. Thread: any. */
std::string shortenTitle(const std::string& title);

Bytes write(const SurfaceInfo& m);
Bytes write(const PictureState& m);
Bytes write(const PointerUpdate& m);
Bytes write(const Ping& m);
Bytes write(const Pong& m);
Bytes write(const FrameAck& m);
Bytes write(const PictureModeRequest& m);
Bytes write(const WindowCommand& m);
Bytes write(const InputEvent& m);

/** Readers: the message, or nothing when the tag, the length or a check fails. Thread: any. */
std::optional<FrameChunk> readFrameChunk(const uint8_t* data, size_t size);
std::optional<SurfaceInfo> readSurfaceInfo(const uint8_t* data, size_t size);
std::optional<PictureState> readPictureState(const uint8_t* data, size_t size);
std::optional<PointerUpdate> readPointerUpdate(const uint8_t* data, size_t size);
std::optional<Ping> readPing(const uint8_t* data, size_t size);
std::optional<Pong> readPong(const uint8_t* data, size_t size);
std::optional<FrameAck> readFrameAck(const uint8_t* data, size_t size);
std::optional<PictureModeRequest> readPictureModeRequest(const uint8_t* data, size_t size);
std::optional<WindowCommand> readWindowCommand(const uint8_t* data, size_t size);
std::optional<InputEvent> readInputEvent(const uint8_t* data, size_t size);

/** True when an acknowledgement of frame ack covers frame: frame numbers wrap, so ack is at or after frame
    as a signed 32-bit difference. */
inline bool frameAcknowledged(uint32_t ack, uint32_t frame)
{
    return int32_t(ack - frame) >= 0;
}

} // namespace norvex::veyra::help
