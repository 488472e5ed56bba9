#include "remotehelp/lib/ChannelMessages.h"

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

/** Appends little-endian fields to a message. */
struct Writer
{
    Bytes& out;

    void u8(uint32_t v) { out.push_back(uint8_t(v)); }
    void u16(uint32_t v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(v);
        u16(v >> 16);
    }
    void i64(int64_t v)
    {
        u32(uint32_t(uint64_t(v)));
        u32(uint32_t(uint64_t(v) >> 32));
    }
    void f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void bytes(const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }
};

/** Reads little-endian fields at fixed offsets; the caller has checked the length. */
struct Reader
{
    const uint8_t* p;

    uint8_t u8(size_t at) const { return p[at]; }
    uint16_t u16(size_t at) const { return uint16_t(p[at] | (p[at + 1] << 8)); }
    uint32_t u32(size_t at) const { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); }
    int64_t i64(size_t at) const { return int64_t(uint64_t(u32(at)) | (uint64_t(u32(at + 4)) << 32)); }
    float f32(size_t at) const
    {
        const uint32_t bits = u32(at);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
};

bool tagged(const uint8_t* data, size_t size, uint8_t tag, size_t minSize)
{
    return data != nullptr && size >= minSize && data[0] == tag;
}

uint8_t modeOrBalance(uint8_t mode)
{
    return mode > 2 ? 0 : mode;
}

void writeChunkHeader(Writer& w, const FrameChunk& c, uint16_t total, uint16_t first, uint16_t count)
{
    w.u8(Tag::frameChunk);
    w.u32(c.frame);
    w.i64(c.captureTime);
    w.u32(c.paintMicros);
    w.u32(c.encodeMicros);
    w.u8(c.surface);
    w.u8(c.layer);
    w.u16(uint16_t(c.x));
    w.u16(uint16_t(c.y));
    w.u16(c.width);
    w.u16(c.height);
    w.u32(c.inputApplied);
    w.u16(total);
    w.u16(first);
    w.u16(count);
}

} // namespace

std::vector<Bytes> writeFrameChunks(const FrameChunk& base, const std::vector<Tile>& tiles)
{
    std::vector<Bytes> messages;
    const auto total = uint16_t(tiles.size());
    size_t next = 0;
    do
    {
        size_t size = FrameChunk::headerBytes;
        size_t end = next;
        while (end < tiles.size())
        {
            const size_t more = FrameChunk::tileHeaderBytes + tiles[end].jpeg.size();
            if (end > next && size + more > FrameChunk::targetBytes)
                break;
            size += more;
            ++end;
        }
        Bytes out;
        out.reserve(size);
        Writer w{out};
        writeChunkHeader(w, base, total, uint16_t(next), uint16_t(end - next));
        for (size_t i = next; i < end; ++i)
        {
            const Tile& t = tiles[i];
            w.u16(t.x);
            w.u16(t.y);
            w.u16(t.width);
            w.u16(t.height);
            w.u32(uint32_t(t.jpeg.size()));
            w.bytes(t.jpeg.data(), t.jpeg.size());
        }
        messages.push_back(std::move(out));
        next = end;
    } while (next < tiles.size());
    return messages;
}

std::optional<FrameChunk> readFrameChunk(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::frameChunk, FrameChunk::headerBytes))
        return std::nullopt;
    const Reader r{data};
    FrameChunk c;
    c.frame = r.u32(1);
    c.captureTime = r.i64(5);
    c.paintMicros = r.u32(13);
    c.encodeMicros = r.u32(17);
    c.surface = r.u8(21);
    c.layer = r.u8(22);
    c.x = int16_t(r.u16(23));
    c.y = int16_t(r.u16(25));
    c.width = r.u16(27);
    c.height = r.u16(29);
    c.inputApplied = r.u32(31);
    c.tileTotal = r.u16(35);
    c.firstIndex = r.u16(37);
    const uint16_t count = r.u16(39);
    if (uint32_t(c.tileTotal) < uint32_t(c.firstIndex) + count)
        return std::nullopt;
    size_t at = FrameChunk::headerBytes;
    c.tiles.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        if (size - at < FrameChunk::tileHeaderBytes)
            return std::nullopt;
        Tile t;
        t.x = r.u16(at);
        t.y = r.u16(at + 2);
        t.width = r.u16(at + 4);
        t.height = r.u16(at + 6);
        const uint32_t n = r.u32(at + 8);
        at += FrameChunk::tileHeaderBytes;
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
    const std::string title = shortenTitle(m.title);
    Bytes out;
    Writer w{out};
    w.u8(Tag::surfaceInfo);
    w.u8(m.surface);
    w.u8(m.flags & 7);
    w.u16(uint16_t(title.size()));
    w.bytes(reinterpret_cast<const uint8_t*>(title.data()), title.size());
    return out;
}

std::optional<SurfaceInfo> readSurfaceInfo(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::surfaceInfo, 5))
        return std::nullopt;
    const Reader r{data};
    const uint16_t length = r.u16(3);
    if (length > SurfaceInfo::maxTitleBytes || size < 5u + length)
        return std::nullopt;
    SurfaceInfo m;
    m.surface = r.u8(1);
    m.flags = r.u8(2) & 7;
    m.title.assign(reinterpret_cast<const char*>(data + 5), length);
    return m;
}

Bytes write(const PictureState& m)
{
    Bytes out;
    Writer w{out};
    w.u8(Tag::pictureState);
    w.u8(m.mode);
    w.u8(m.rung);
    w.u8(m.level);
    w.u8(m.quality);
    w.u8(m.flags);
    w.u16(m.framesPerSecond);
    w.u32(m.kbitPerSecond);
    w.u16(m.queueDelayMs);
    w.u16(m.frameRateFloor);
    return out;
}

std::optional<PictureState> readPictureState(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::pictureState, 16))
        return std::nullopt;
    const Reader r{data};
    PictureState m;
    m.mode = modeOrBalance(r.u8(1));
    m.rung = r.u8(2);
    m.level = r.u8(3);
    m.quality = r.u8(4);
    m.flags = r.u8(5);
    m.framesPerSecond = r.u16(6);
    m.kbitPerSecond = r.u32(8);
    m.queueDelayMs = r.u16(12);
    m.frameRateFloor = r.u16(14);
    return m;
}

Bytes write(const PointerUpdate& m)
{
    Bytes out;
    Writer w{out};
    w.u8(Tag::pointerUpdate);
    w.u8(m.surface);
    w.u8(m.inside ? 1 : 0);
    w.f32(m.inside ? m.x : -1.0f);
    w.f32(m.inside ? m.y : -1.0f);
    return out;
}

std::optional<PointerUpdate> readPointerUpdate(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::pointerUpdate, 11))
        return std::nullopt;
    const Reader r{data};
    return PointerUpdate{r.u8(1), r.u8(2) == 1, r.f32(3), r.f32(7)};
}

Bytes write(const Ping& m)
{
    Bytes out;
    Writer w{out};
    w.u8(Tag::ping);
    w.i64(m.time);
    return out;
}

std::optional<Ping> readPing(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::ping, 9))
        return std::nullopt;
    return Ping{Reader{data}.i64(1)};
}

Bytes write(const Pong& m)
{
    Bytes out;
    Writer w{out};
    w.u8(Tag::pong);
    w.i64(m.pingTime);
    w.i64(m.answerTime);
    return out;
}

std::optional<Pong> readPong(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::pong, 17))
        return std::nullopt;
    const Reader r{data};
    return Pong{r.i64(1), r.i64(9)};
}

Bytes write(const FrameAck& m)
{
    Bytes out;
    Writer w{out};
    w.u8(Tag::frameAck);
    w.u32(m.frame);
    return out;
}

std::optional<FrameAck> readFrameAck(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::frameAck, 5))
        return std::nullopt;
    return FrameAck{Reader{data}.u32(1)};
}

Bytes write(const PictureModeRequest& m)
{
    Bytes out;
    Writer w{out};
    w.u8(Tag::pictureModeRequest);
    w.u8(m.mode);
    w.u8(m.halfSizeAllowed ? 1 : 0);
    return out;
}

std::optional<PictureModeRequest> readPictureModeRequest(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::pictureModeRequest, 3))
        return std::nullopt;
    const Reader r{data};
    return PictureModeRequest{modeOrBalance(r.u8(1)), (r.u8(2) & 1) != 0};
}

Bytes write(const WindowCommand& m)
{
    Bytes out;
    Writer w{out};
    w.u8(Tag::windowCommand);
    w.u8(uint8_t(m.kind));
    w.u8(m.surface);
    const bool move = m.kind == WindowCommand::move;
    w.u16(uint16_t(int16_t(move ? std::clamp(m.x, -WindowCommand::limit, WindowCommand::limit) : 0)));
    w.u16(uint16_t(int16_t(move ? std::clamp(m.y, -WindowCommand::limit, WindowCommand::limit) : 0)));
    return out;
}

std::optional<WindowCommand> readWindowCommand(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::windowCommand, 7))
        return std::nullopt;
    const Reader r{data};
    const auto kind = int8_t(r.u8(1));
    if (kind != WindowCommand::close && kind != WindowCommand::move)
        return std::nullopt;
    return WindowCommand{kind, r.u8(2), int16_t(r.u16(3)), int16_t(r.u16(5))};
}

Bytes write(const InputEvent& m)
{
    Bytes out;
    out.reserve(41);
    Writer w{out};
    w.u8(Tag::inputEvent);
    w.u32(m.sequence);
    w.u8(m.kind);
    w.u8(m.surface);
    w.f32(m.x);
    w.f32(m.y);
    w.u8(m.buttons);
    w.u8(m.modifiers);
    w.f32(m.wheelX);
    w.f32(m.wheelY);
    w.u8(m.wheelSmooth ? 1 : 0);
    w.u8(m.wheelReversed ? 1 : 0);
    w.u16(m.keyCode);
    w.u32(m.character);
    w.i64(m.time);
    return out;
}

std::optional<InputEvent> readInputEvent(const uint8_t* data, size_t size)
{
    if (!tagged(data, size, Tag::inputEvent, 41))
        return std::nullopt;
    const Reader r{data};
    InputEvent m;
    m.kind = r.u8(5);
    if (m.kind < InputEvent::mouseMove || m.kind > InputEvent::key)
        return std::nullopt;
    m.sequence = r.u32(1);
    m.surface = r.u8(6);
    m.x = r.f32(7);
    m.y = r.f32(11);
    m.buttons = r.u8(15);
    m.modifiers = r.u8(16);
    m.wheelX = r.f32(17);
    m.wheelY = r.f32(21);
    m.wheelSmooth = r.u8(25) != 0;
    m.wheelReversed = r.u8(26) != 0;
    m.keyCode = r.u16(27);
    m.character = r.u32(29);
    m.time = r.i64(33);
    return m;
}

} // namespace norvex::veyra::help
