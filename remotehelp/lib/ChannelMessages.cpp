#include "remotehelp/lib/ChannelMessages.h"

#include "remotehelp/lib/LittleEndian.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace norvex::veyra::help
{

int64_t nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t nowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace
{

using le::Fields;

struct ChunkLayout : Fields<uint8_t, uint32_t, int64_t, uint32_t, uint32_t, uint8_t, uint8_t, int16_t,
                            int16_t, uint16_t, uint16_t, uint32_t, uint16_t, uint16_t, uint16_t>
{
    enum : size_t
    {
        tag,
        frame,
        captureTime,
        paintMicros,
        encodeMicros,
        surface,
        layer,
        x,
        y,
        width,
        height,
        inputApplied,
        tileTotal,
        firstIndex,
        tileCount
    };
};

/** The header before each tile's JPEG bytes. */
struct TileLayout : Fields<uint16_t, uint16_t, uint16_t, uint16_t, uint32_t>
{
    enum : size_t
    {
        x,
        y,
        width,
        height,
        jpegBytes
    };
};

/** The title's bytes follow. */
struct SurfaceInfoLayout : Fields<uint8_t, uint8_t, uint8_t, uint16_t>
{
    enum : size_t
    {
        tag,
        surface,
        flags,
        titleLength
    };
};

struct PictureStateLayout
    : Fields<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, uint32_t, uint16_t, uint16_t>
{
    enum : size_t
    {
        tag,
        mode,
        rung,
        level,
        quality,
        flags,
        framesPerSecond,
        kbitPerSecond,
        queueDelayMs,
        frameRateFloor
    };
};

struct PointerUpdateLayout : Fields<uint8_t, uint8_t, uint8_t, float, float>
{
    enum : size_t
    {
        tag,
        surface,
        inside,
        x,
        y
    };
};

struct PingLayout : Fields<uint8_t, int64_t>
{
    enum : size_t
    {
        tag,
        time
    };
};

struct PongLayout : Fields<uint8_t, int64_t, int64_t>
{
    enum : size_t
    {
        tag,
        pingTime,
        answerTime
    };
};

struct FrameAckLayout : Fields<uint8_t, uint32_t>
{
    enum : size_t
    {
        tag,
        frame
    };
};

struct PictureModeRequestLayout : Fields<uint8_t, uint8_t, uint8_t>
{
    enum : size_t
    {
        tag,
        mode,
        halfSizeAllowed
    };
};

struct WindowCommandLayout : Fields<uint8_t, int8_t, uint8_t, int16_t, int16_t>
{
    enum : size_t
    {
        tag,
        kind,
        surface,
        x,
        y
    };
};

struct InputEventLayout : Fields<uint8_t, uint32_t, uint8_t, uint8_t, float, float, uint8_t, uint8_t, float,
                                 float, uint8_t, uint8_t, uint16_t, uint32_t, int64_t>
{
    enum : size_t
    {
        tag,
        sequence,
        kind,
        surface,
        x,
        y,
        buttons,
        modifiers,
        wheelX,
        wheelY,
        wheelSmooth,
        wheelReversed,
        keyCode,
        character,
        time
    };
};

static_assert(ChunkLayout::size == FrameChunk::headerBytes &&
              TileLayout::size == FrameChunk::tileHeaderBytes);
static_assert(SurfaceInfoLayout::size == 5 && PictureStateLayout::size == 16 &&
              PointerUpdateLayout::size == 11);
static_assert(PingLayout::size == 9 && PongLayout::size == 17 && FrameAckLayout::size == 5);
static_assert(PictureModeRequestLayout::size == 3 && WindowCommandLayout::size == 7 &&
              InputEventLayout::size == 41);

/** A message of the layout's size, its tag written. */
template <typename L> Bytes message(uint8_t tag, size_t extra = 0)
{
    Bytes out(L::size + extra, 0);
    L::template put<L::tag>(out.data(), tag);
    return out;
}

bool tagged(const uint8_t* data, size_t size, uint8_t tag, size_t minSize)
{
    return data != nullptr && size >= minSize && data[0] == tag;
}

uint8_t modeOrBalance(uint8_t mode)
{
    return mode > 2 ? 0 : mode;
}

void writeChunkHeader(uint8_t* out, const FrameChunk& c, uint16_t total, uint16_t first, uint16_t count)
{
    using L = ChunkLayout;
    L::put<L::tag>(out, Tag::frameChunk);
    L::put<L::frame>(out, c.frame);
    L::put<L::captureTime>(out, c.captureTime);
    L::put<L::paintMicros>(out, c.paintMicros);
    L::put<L::encodeMicros>(out, c.encodeMicros);
    L::put<L::surface>(out, c.surface);
    L::put<L::layer>(out, c.layer);
    L::put<L::x>(out, c.x);
    L::put<L::y>(out, c.y);
    L::put<L::width>(out, c.width);
    L::put<L::height>(out, c.height);
    L::put<L::inputApplied>(out, c.inputApplied);
    L::put<L::tileTotal>(out, total);
    L::put<L::firstIndex>(out, first);
    L::put<L::tileCount>(out, count);
}

} // namespace

std::vector<Bytes> writeFrameChunks(const FrameChunk& base, const std::vector<Tile>& tiles)
{
    using T = TileLayout;
    std::vector<Bytes> messages;
    const auto total = uint16_t(tiles.size());
    size_t next = 0;
    do
    {
        size_t size = ChunkLayout::size;
        size_t end = next;
        while (end < tiles.size())
        {
            const size_t more = T::size + tiles[end].jpeg.size();
            if (end > next && size + more > FrameChunk::targetBytes)
                break;
            size += more;
            ++end;
        }
        Bytes out(size, 0);
        writeChunkHeader(out.data(), base, total, uint16_t(next), uint16_t(end - next));
        uint8_t* at = out.data() + ChunkLayout::size;
        for (size_t i = next; i < end; ++i)
        {
            const Tile& t = tiles[i];
            T::put<T::x>(at, t.x);
            T::put<T::y>(at, t.y);
            T::put<T::width>(at, t.width);
            T::put<T::height>(at, t.height);
            T::put<T::jpegBytes>(at, uint32_t(t.jpeg.size()));
            at += T::size;
            if (!t.jpeg.empty())
                std::memcpy(at, t.jpeg.data(), t.jpeg.size());
            at += t.jpeg.size();
        }
        messages.push_back(std::move(out));
        next = end;
    } while (next < tiles.size());
    return messages;
}

std::optional<FrameChunk> readFrameChunk(const uint8_t* data, size_t size)
{
    using L = ChunkLayout;
    using T = TileLayout;
    if (!tagged(data, size, Tag::frameChunk, L::size))
        return std::nullopt;
    FrameChunk c;
    c.frame = L::get<L::frame>(data);
    c.captureTime = L::get<L::captureTime>(data);
    c.paintMicros = L::get<L::paintMicros>(data);
    c.encodeMicros = L::get<L::encodeMicros>(data);
    c.surface = L::get<L::surface>(data);
    c.layer = L::get<L::layer>(data);
    c.x = L::get<L::x>(data);
    c.y = L::get<L::y>(data);
    c.width = L::get<L::width>(data);
    c.height = L::get<L::height>(data);
    c.inputApplied = L::get<L::inputApplied>(data);
    c.tileTotal = L::get<L::tileTotal>(data);
    c.firstIndex = L::get<L::firstIndex>(data);
    const uint16_t count = L::get<L::tileCount>(data);
    if (uint32_t(c.tileTotal) < uint32_t(c.firstIndex) + count)
        return std::nullopt;
    size_t at = L::size;
    c.tiles.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        if (size - at < T::size)
            return std::nullopt;
        const uint8_t* header = data + at;
        Tile t;
        t.x = T::get<T::x>(header);
        t.y = T::get<T::y>(header);
        t.width = T::get<T::width>(header);
        t.height = T::get<T::height>(header);
        const uint32_t n = T::get<T::jpegBytes>(header);
        at += T::size;
        if (size - at < n)
            return std::nullopt;
        if (uint32_t(t.x) + t.width > c.width || uint32_t(t.y) + t.height > c.height)
            return std::nullopt;
        t.jpeg.assign(data + at, data + at + n);
        at += n;
        c.tiles.push_back(std::move(t));
    }
    return c;
}

std::string shortenTitle(const std::string& title)
{
    if (title.size() <= SurfaceInfo::maxTitleBytes)
        return title;
    size_t cut = SurfaceInfo::maxTitleBytes;
    const auto continuation = [&](size_t i) { return (uint8_t(title[i]) & 0xC0) == 0x80; };
    while (cut > 0 && continuation(cut))
        --cut;
    return title.substr(0, cut);
}

Bytes write(const SurfaceInfo& m)
{
    using L = SurfaceInfoLayout;
    const std::string title = shortenTitle(m.title);
    Bytes out = message<L>(Tag::surfaceInfo, title.size());
    L::put<L::surface>(out.data(), m.surface);
    L::put<L::flags>(out.data(), uint8_t(m.flags & 7));
    L::put<L::titleLength>(out.data(), uint16_t(title.size()));
    std::copy(title.begin(), title.end(), out.begin() + L::size);
    return out;
}

std::optional<SurfaceInfo> readSurfaceInfo(const uint8_t* data, size_t size)
{
    using L = SurfaceInfoLayout;
    if (!tagged(data, size, Tag::surfaceInfo, L::size))
        return std::nullopt;
    const uint16_t length = L::get<L::titleLength>(data);
    if (length > SurfaceInfo::maxTitleBytes || size < L::size + length)
        return std::nullopt;
    SurfaceInfo m;
    m.surface = L::get<L::surface>(data);
    m.flags = L::get<L::flags>(data) & 7;
    m.title.assign(reinterpret_cast<const char*>(data + L::size), length);
    return m;
}

Bytes write(const PictureState& m)
{
    using L = PictureStateLayout;
    Bytes out = message<L>(Tag::pictureState);
    uint8_t* p = out.data();
    L::put<L::mode>(p, m.mode);
    L::put<L::rung>(p, m.rung);
    L::put<L::level>(p, m.level);
    L::put<L::quality>(p, m.quality);
    L::put<L::flags>(p, m.flags);
    L::put<L::framesPerSecond>(p, m.framesPerSecond);
    L::put<L::kbitPerSecond>(p, m.kbitPerSecond);
    L::put<L::queueDelayMs>(p, m.queueDelayMs);
    L::put<L::frameRateFloor>(p, m.frameRateFloor);
    return out;
}

std::optional<PictureState> readPictureState(const uint8_t* data, size_t size)
{
    using L = PictureStateLayout;
    if (!tagged(data, size, Tag::pictureState, L::size))
        return std::nullopt;
    PictureState m;
    m.mode = modeOrBalance(L::get<L::mode>(data));
    m.rung = L::get<L::rung>(data);
    m.level = L::get<L::level>(data);
    m.quality = L::get<L::quality>(data);
    m.flags = L::get<L::flags>(data);
    m.framesPerSecond = L::get<L::framesPerSecond>(data);
    m.kbitPerSecond = L::get<L::kbitPerSecond>(data);
    m.queueDelayMs = L::get<L::queueDelayMs>(data);
    m.frameRateFloor = L::get<L::frameRateFloor>(data);
    return m;
}

Bytes write(const PointerUpdate& m)
{
    using L = PointerUpdateLayout;
    Bytes out = message<L>(Tag::pointerUpdate);
    L::put<L::surface>(out.data(), m.surface);
    L::put<L::inside>(out.data(), uint8_t(m.inside ? 1 : 0));
    L::put<L::x>(out.data(), m.inside ? m.x : -1.0f);
    L::put<L::y>(out.data(), m.inside ? m.y : -1.0f);
    return out;
}

std::optional<PointerUpdate> readPointerUpdate(const uint8_t* data, size_t size)
{
    using L = PointerUpdateLayout;
    if (!tagged(data, size, Tag::pointerUpdate, L::size))
        return std::nullopt;
    return PointerUpdate{L::get<L::surface>(data), L::get<L::inside>(data) == 1, L::get<L::x>(data),
                         L::get<L::y>(data)};
}

Bytes write(const Ping& m)
{
    using L = PingLayout;
    Bytes out = message<L>(Tag::ping);
    L::put<L::time>(out.data(), m.time);
    return out;
}

std::optional<Ping> readPing(const uint8_t* data, size_t size)
{
    using L = PingLayout;
    if (!tagged(data, size, Tag::ping, L::size))
        return std::nullopt;
    return Ping{L::get<L::time>(data)};
}

Bytes write(const Pong& m)
{
    using L = PongLayout;
    Bytes out = message<L>(Tag::pong);
    L::put<L::pingTime>(out.data(), m.pingTime);
    L::put<L::answerTime>(out.data(), m.answerTime);
    return out;
}

std::optional<Pong> readPong(const uint8_t* data, size_t size)
{
    using L = PongLayout;
    if (!tagged(data, size, Tag::pong, L::size))
        return std::nullopt;
    return Pong{L::get<L::pingTime>(data), L::get<L::answerTime>(data)};
}

Bytes write(const FrameAck& m)
{
    using L = FrameAckLayout;
    Bytes out = message<L>(Tag::frameAck);
    L::put<L::frame>(out.data(), m.frame);
    return out;
}

std::optional<FrameAck> readFrameAck(const uint8_t* data, size_t size)
{
    using L = FrameAckLayout;
    if (!tagged(data, size, Tag::frameAck, L::size))
        return std::nullopt;
    return FrameAck{L::get<L::frame>(data)};
}

Bytes write(const PictureModeRequest& m)
{
    using L = PictureModeRequestLayout;
    Bytes out = message<L>(Tag::pictureModeRequest);
    L::put<L::mode>(out.data(), m.mode);
    L::put<L::halfSizeAllowed>(out.data(), uint8_t(m.halfSizeAllowed ? 1 : 0));
    return out;
}

std::optional<PictureModeRequest> readPictureModeRequest(const uint8_t* data, size_t size)
{
    using L = PictureModeRequestLayout;
    if (!tagged(data, size, Tag::pictureModeRequest, L::size))
        return std::nullopt;
    return PictureModeRequest{modeOrBalance(L::get<L::mode>(data)),
                              (L::get<L::halfSizeAllowed>(data) & 1) != 0};
}

Bytes write(const WindowCommand& m)
{
    using L = WindowCommandLayout;
    Bytes out = message<L>(Tag::windowCommand);
    L::put<L::kind>(out.data(), m.kind);
    L::put<L::surface>(out.data(), m.surface);
    const bool move = m.kind == WindowCommand::move;
    L::put<L::x>(out.data(),
                 int16_t(move ? std::clamp(m.x, -WindowCommand::limit, WindowCommand::limit) : 0));
    L::put<L::y>(out.data(),
                 int16_t(move ? std::clamp(m.y, -WindowCommand::limit, WindowCommand::limit) : 0));
    return out;
}

std::optional<WindowCommand> readWindowCommand(const uint8_t* data, size_t size)
{
    using L = WindowCommandLayout;
    if (!tagged(data, size, Tag::windowCommand, L::size))
        return std::nullopt;
    const int8_t kind = L::get<L::kind>(data);
    if (kind != WindowCommand::close && kind != WindowCommand::move)
        return std::nullopt;
    return WindowCommand{kind, L::get<L::surface>(data), L::get<L::x>(data), L::get<L::y>(data)};
}

Bytes write(const InputEvent& m)
{
    using L = InputEventLayout;
    Bytes out = message<L>(Tag::inputEvent);
    uint8_t* p = out.data();
    L::put<L::sequence>(p, m.sequence);
    L::put<L::kind>(p, m.kind);
    L::put<L::surface>(p, m.surface);
    L::put<L::x>(p, m.x);
    L::put<L::y>(p, m.y);
    L::put<L::buttons>(p, m.buttons);
    L::put<L::modifiers>(p, m.modifiers);
    L::put<L::wheelX>(p, m.wheelX);
    L::put<L::wheelY>(p, m.wheelY);
    L::put<L::wheelSmooth>(p, uint8_t(m.wheelSmooth ? 1 : 0));
    L::put<L::wheelReversed>(p, uint8_t(m.wheelReversed ? 1 : 0));
    L::put<L::keyCode>(p, m.keyCode);
    L::put<L::character>(p, m.character);
    L::put<L::time>(p, m.time);
    return out;
}

std::optional<InputEvent> readInputEvent(const uint8_t* data, size_t size)
{
    using L = InputEventLayout;
    if (!tagged(data, size, Tag::inputEvent, L::size))
        return std::nullopt;
    InputEvent m;
    m.kind = L::get<L::kind>(data);
    if (m.kind < InputEvent::mouseMove || m.kind > InputEvent::key)
        return std::nullopt;
    m.sequence = L::get<L::sequence>(data);
    m.surface = L::get<L::surface>(data);
    m.x = L::get<L::x>(data);
    m.y = L::get<L::y>(data);
    m.buttons = L::get<L::buttons>(data);
    m.modifiers = L::get<L::modifiers>(data);
    m.wheelX = L::get<L::wheelX>(data);
    m.wheelY = L::get<L::wheelY>(data);
    m.wheelSmooth = L::get<L::wheelSmooth>(data) != 0;
    m.wheelReversed = L::get<L::wheelReversed>(data) != 0;
    m.keyCode = L::get<L::keyCode>(data);
    m.character = L::get<L::character>(data);
    m.time = L::get<L::time>(data);
    return m;
}

} // namespace norvex::veyra::help
