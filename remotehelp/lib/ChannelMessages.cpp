/*
 * Turns the records of the help channel into byte messages and back. Each message starts with a
 * tag byte, followed by fields at the fixed offsets of its layout; the generic message and record
 * functions move the members a layout binds, and the write and read functions add counts, lengths
 * and limits. Readers return nothing for a wrong tag or a message that is too short, and accept
 * bytes beyond the fields they know. Frames differ: their tiles are spread over as many messages
 * as the target size asks for, each with a full header.
 */
#include "remotehelp/lib/ChannelMessages.h"

#include "remotehelp/lib/LittleEndian.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace norvex::veyra::help
{

// Taken from the steady clock, which does not jump when the time of day is set. Its zero point is
// arbitrary, so a value means something only as a difference from another one of the same machine.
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
using le::Of;

/** Every member of the record but its tiles, whose count follows. The writer gives each message of a cut
    its own tile total and first index over the record's. */
struct ChunkLayout
    : Fields<uint8_t, Of<&FrameChunk::frame>, Of<&FrameChunk::captureTime>, Of<&FrameChunk::paintMicros>,
             Of<&FrameChunk::encodeMicros>, Of<&FrameChunk::surface>, Of<&FrameChunk::layer>,
             Of<&FrameChunk::x>, Of<&FrameChunk::y>, Of<&FrameChunk::width>, Of<&FrameChunk::height>,
             Of<&FrameChunk::inputApplied>, Of<&FrameChunk::tileTotal>, Of<&FrameChunk::firstIndex>, uint16_t>
{
    // These names are positions in the list above, so both must keep the same order: a field added
    // to one goes at the same place in the other. The plain types without a member are the tag and
    // the tile count.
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

/** Stands for any member in an aggregate's initialiser, to count the members. */
struct AnyMember
{
    // Declared without a body because it is used only inside a requires expression, which is
    // checked but never run.
    template <typename T> operator T() const;
};

/** How many members an aggregate has: the most initialisers it takes. */
template <typename R, typename... Given> constexpr size_t memberCount()
{
    // Tries one initialiser more in each round until the aggregate refuses. A record of two
    // members takes one and two, fails with three, and the count is 2.
    if constexpr (requires { R{Given{}..., AnyMember{}}; })
        return memberCount<R, Given..., AnyMember>();
    else
        return sizeof...(Given);
}

// A chunk's header is the members the list carries, so a member it did not carry would be lost on the
// way through the decoder.
static_assert(memberCount<FrameChunk>() == ChunkLayout::boundCount + 1,
              "every member of FrameChunk but its tiles belongs in ChunkLayout");

/** The header before each tile's JPEG bytes. */
struct TileLayout : Fields<Of<&Tile::x>, Of<&Tile::y>, Of<&Tile::width>, Of<&Tile::height>, uint32_t>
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
struct SurfaceInfoLayout : Fields<uint8_t, Of<&SurfaceInfo::surface>, uint8_t, uint16_t>
{
    // Flags and title length are plain types and not bound to members, so the generic copy passes
    // them by; write and readSurfaceInfo handle them.
    enum : size_t
    {
        tag,
        surface,
        flags,
        titleLength
    };
};

struct PictureStateLayout
    : Fields<uint8_t, Of<&PictureState::mode>, Of<&PictureState::rung>, Of<&PictureState::level>,
             Of<&PictureState::quality>, Of<&PictureState::flags>, Of<&PictureState::framesPerSecond>,
             Of<&PictureState::kbitPerSecond>, Of<&PictureState::queueDelayMs>,
             Of<&PictureState::frameRateFloor>>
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

struct PointerUpdateLayout : Fields<uint8_t, Of<&PointerUpdate::surface>, Of<&PointerUpdate::inside>,
                                    Of<&PointerUpdate::x>, Of<&PointerUpdate::y>>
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

struct PingLayout : Fields<uint8_t, Of<&Ping::time>>
{
    enum : size_t
    {
        tag,
        time
    };
};

struct PongLayout : Fields<uint8_t, Of<&Pong::pingTime>, Of<&Pong::answerTime>>
{
    enum : size_t
    {
        tag,
        pingTime,
        answerTime
    };
};

struct FrameAckLayout : Fields<uint8_t, Of<&FrameAck::frame>>
{
    enum : size_t
    {
        tag,
        frame
    };
};

struct PictureModeRequestLayout
    : Fields<uint8_t, Of<&PictureModeRequest::mode>, Of<&PictureModeRequest::halfSizeAllowed>>
{
    enum : size_t
    {
        tag,
        mode,
        halfSizeAllowed
    };
};

/** The position goes only with a move, and within the limit. */
struct WindowCommandLayout
    : Fields<uint8_t, Of<&WindowCommand::kind>, Of<&WindowCommand::surface>, int16_t, int16_t>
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

struct InputEventLayout
    : Fields<uint8_t, Of<&InputEvent::sequence>, Of<&InputEvent::kind>, Of<&InputEvent::surface>,
             Of<&InputEvent::x>, Of<&InputEvent::y>, Of<&InputEvent::buttons>, Of<&InputEvent::modifiers>,
             Of<&InputEvent::wheelX>, Of<&InputEvent::wheelY>, Of<&InputEvent::wheelSmooth>,
             Of<&InputEvent::wheelReversed>, Of<&InputEvent::keyCode>, Of<&InputEvent::character>,
             Of<&InputEvent::time>>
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
// The numbers fix the length of each message, so a member whose type changes size stops the build
// here instead of silently moving the fields after it.
static_assert(SurfaceInfoLayout::size == 5 && PictureStateLayout::size == 16 &&
              PointerUpdateLayout::size == 11);
// One byte of tag and the members: 1 + 8 for a ping, 1 + 8 + 8 for a pong, 1 + 4 for an
// acknowledgement.
static_assert(PingLayout::size == 9 && PongLayout::size == 17 && FrameAckLayout::size == 5);
static_assert(PictureModeRequestLayout::size == 3 && WindowCommandLayout::size == 7 &&
              InputEventLayout::size == 41);

/** A message of the layout's size, its tag and the record's members written. */
template <typename L, typename R> Bytes message(uint8_t tag, const R& record, size_t extra = 0)
{
    // The buffer starts as zeros, so a field no member is bound to reads 0 until the caller writes
    // it. The extra bytes at the end are for data of varying length, such as a title.
    Bytes out(L::size + extra, 0);
    L::template put<L::tag>(out.data(), tag);
    L::putMembers(out.data(), record);
    return out;
}

bool tagged(const uint8_t* data, size_t size, uint8_t tag, size_t minSize)
{
    // The order matters: the first byte is read only once the pointer and the length are known to
    // be good. The size is a minimum, so a longer message passes.
    return data != nullptr && size >= minSize && data[0] == tag;
}

/** The record of a message of the layout with this tag, its members read; nothing when the tag or the
    length does not fit. */
template <typename L, typename R> std::optional<R> record(const uint8_t* data, size_t size, uint8_t tag)
{
    if (!tagged(data, size, tag, L::size))
        return std::nullopt;
    R r;
    L::getMembers(data, r);
    return r;
}

// Maps a mode above 2 to 0, so an unknown value falls back to Balance and the rest of the message
// stays usable: 2 stays 2, 7 becomes 0.
uint8_t modeOrBalance(uint8_t mode)
{
    return mode > 2 ? 0 : mode;
}

void writeChunkHeader(uint8_t* out, const FrameChunk& c, uint16_t total, uint16_t first, uint16_t count)
{
    using L = ChunkLayout;
    L::put<L::tag>(out, Tag::frameChunk);
    L::putMembers(out, c);
    // These have to follow putMembers, which has just written the base record's own total and
    // first index into the same places.
    L::put<L::tileTotal>(out, total);
    L::put<L::firstIndex>(out, first);
    L::put<L::tileCount>(out, count);
}

} // namespace

// Copies the bound members one by one, so the JPEG bytes are never duplicated. The member count
// check above makes sure that nothing but the tiles is left behind.
FrameChunk FrameChunk::withoutTiles() const
{
    FrameChunk h;
    ChunkLayout::copyMembers(*this, h);
    return h;
}

// Packs the tiles in order, filling each message up to the target size. Five tiles cut after the
// third give two messages, both with a total of 5: first index 0 with count 3, then first index 3
// with count 2.
std::vector<Bytes> writeFrameChunks(const FrameChunk& base, const std::vector<Tile>& tiles)
{
    using T = TileLayout;
    std::vector<Bytes> messages;
    const auto total = uint16_t(tiles.size());
    size_t next = 0;
    // The body runs once even without tiles, so an empty frame still goes out as one header with a
    // total and count of 0.
    do
    {
        size_t size = ChunkLayout::size;
        size_t end = next;
        while (end < tiles.size())
        {
            const size_t more = T::size + tiles[end].jpeg.size();
            // The first tile of a message is taken whatever its size. A tile larger than the
            // target would otherwise never fit and the loop would not advance.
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
            T::putMembers(at, t);
            T::put<T::jpegBytes>(at, uint32_t(t.jpeg.size()));
            at += T::size;
            // An empty vector may return a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (!t.jpeg.empty())
                std::memcpy(at, t.jpeg.data(), t.jpeg.size());
            at += t.jpeg.size();
        }
        messages.push_back(std::move(out));
        next = end;
    } while (next < tiles.size());
    return messages;
}

// One tile that does not fit rejects the whole message, so a caller never gets part of a chunk.
std::optional<FrameChunk> readFrameChunk(const uint8_t* data, size_t size)
{
    using L = ChunkLayout;
    using T = TileLayout;
    if (!tagged(data, size, Tag::frameChunk, L::size))
        return std::nullopt;
    FrameChunk c;
    L::getMembers(data, c);
    const uint16_t count = L::get<L::tileCount>(data);
    // Added in 32 bits so the sum cannot wrap. With a total of 5 and first index 3, a count of 2
    // passes and a count of 3 is refused.
    if (uint32_t(c.tileTotal) < uint32_t(c.firstIndex) + count)
        return std::nullopt;
    size_t at = L::size;
    c.tiles.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        // The offset never passes the size, so this subtraction cannot go below zero. Adding the
        // length to the offset instead could overflow with a large value from the message.
        if (size - at < T::size)
            return std::nullopt;
        const uint8_t* header = data + at;
        Tile t;
        T::getMembers(header, t);
        const uint32_t n = T::get<T::jpegBytes>(header);
        at += T::size;
        if (size - at < n)
            return std::nullopt;
        // A tile may touch the edge of the area given in the header but not cross it: x 64 with
        // width 64 fits into 128, with width 65 it does not.
        if (uint32_t(t.x) + t.width > c.width || uint32_t(t.y) + t.height > c.height)
            return std::nullopt;
        // The bytes are copied, so the chunk does not depend on the message buffer after the
        // return.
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
    // Looks at the first byte that would be dropped. If it continues a UTF-8 character, the cut
    // moves back to that character's start, so a three-byte character across the limit goes as a
    // whole and no broken one is left at the end.
    while (cut > 0 && continuation(cut))
        --cut;
    return title.substr(0, cut);
}

Bytes write(const SurfaceInfo& m)
{
    using L = SurfaceInfoLayout;
    // Shortened first, because the length of the result sets both the message size and the length
    // field.
    const std::string title = shortenTitle(m.title);
    Bytes out = message<L>(Tag::surfaceInfo, m, title.size());
    // Only the three lowest bits travel, and the reader applies the same mask: 15 is sent as 7. A
    // new flag needs a wider mask on both sides.
    L::put<L::flags>(out.data(), uint8_t(m.flags & 7));
    L::put<L::titleLength>(out.data(), uint16_t(title.size()));
    std::copy(title.begin(), title.end(), out.begin() + L::size);
    return out;
}

std::optional<SurfaceInfo> readSurfaceInfo(const uint8_t* data, size_t size)
{
    using L = SurfaceInfoLayout;
    auto m = record<L, SurfaceInfo>(data, size, Tag::surfaceInfo);
    if (!m)
        return std::nullopt;
    const uint16_t length = L::get<L::titleLength>(data);
    // A title over the limit is refused, not cut, as the writer never sends one. The second test
    // makes sure all the bytes announced are there before they are copied.
    if (length > SurfaceInfo::maxTitleBytes || size < L::size + length)
        return std::nullopt;
    m->flags = L::get<L::flags>(data) & 7;
    m->title.assign(reinterpret_cast<const char*>(data + L::size), length);
    return m;
}

Bytes write(const PictureState& m)
{
    return message<PictureStateLayout>(Tag::pictureState, m);
}

std::optional<PictureState> readPictureState(const uint8_t* data, size_t size)
{
    auto m = record<PictureStateLayout, PictureState>(data, size, Tag::pictureState);
    if (m)
        m->mode = modeOrBalance(m->mode);
    return m;
}

Bytes write(const PointerUpdate& m)
{
    // Outside the window the position is not sent.
    return message<PointerUpdateLayout>(Tag::pointerUpdate,
                                        m.inside ? m : PointerUpdate{m.surface, false, -1.0f, -1.0f});
}

std::optional<PointerUpdate> readPointerUpdate(const uint8_t* data, size_t size)
{
    using L = PointerUpdateLayout;
    auto m = record<L, PointerUpdate>(data, size, Tag::pointerUpdate);
    // Read again from the raw byte, so that only 1 counts as inside and any other value as
    // outside.
    if (m)
        m->inside = L::get<L::inside>(data) == 1;
    return m;
}

Bytes write(const Ping& m)
{
    return message<PingLayout>(Tag::ping, m);
}

std::optional<Ping> readPing(const uint8_t* data, size_t size)
{
    return record<PingLayout, Ping>(data, size, Tag::ping);
}

Bytes write(const Pong& m)
{
    return message<PongLayout>(Tag::pong, m);
}

std::optional<Pong> readPong(const uint8_t* data, size_t size)
{
    return record<PongLayout, Pong>(data, size, Tag::pong);
}

Bytes write(const FrameAck& m)
{
    return message<FrameAckLayout>(Tag::frameAck, m);
}

std::optional<FrameAck> readFrameAck(const uint8_t* data, size_t size)
{
    return record<FrameAckLayout, FrameAck>(data, size, Tag::frameAck);
}

Bytes write(const PictureModeRequest& m)
{
    return message<PictureModeRequestLayout>(Tag::pictureModeRequest, m);
}

std::optional<PictureModeRequest> readPictureModeRequest(const uint8_t* data, size_t size)
{
    using L = PictureModeRequestLayout;
    auto m = record<L, PictureModeRequest>(data, size, Tag::pictureModeRequest);
    if (!m)
        return std::nullopt;
    m->mode = modeOrBalance(m->mode);
    // Only the lowest bit decides here: 3 means allowed, 2 does not.
    m->halfSizeAllowed = (L::get<L::halfSizeAllowed>(data) & 1) != 0;
    return m;
}

Bytes write(const WindowCommand& m)
{
    using L = WindowCommandLayout;
    Bytes out = message<L>(Tag::windowCommand, m);
    // A close is sent with position 0, 0 whatever the record holds. For a move the clamp comes
    // before the 16-bit cast, since 70000 cast directly would wrap to 4464.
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
    auto m = record<L, WindowCommand>(data, size, Tag::windowCommand);
    // Unlike an unknown picture mode, an unknown command has no fallback and the message is
    // dropped.
    if (!m || (m->kind != WindowCommand::close && m->kind != WindowCommand::move))
        return std::nullopt;
    // The position is not bound in the layout, so record has left it out and it is filled in here.
    m->x = L::get<L::x>(data);
    m->y = L::get<L::y>(data);
    return m;
}

Bytes write(const InputEvent& m)
{
    return message<InputEventLayout>(Tag::inputEvent, m);
}

std::optional<InputEvent> readInputEvent(const uint8_t* data, size_t size)
{
    auto m = record<InputEventLayout, InputEvent>(data, size, Tag::inputEvent);
    // The test is a range, so it relies on the kinds being numbered without gaps from mouseMove to
    // key. A new kind outside that range would be refused until the bounds change.
    if (m && (m->kind < InputEvent::mouseMove || m->kind > InputEvent::key))
        return std::nullopt;
    return m;
}

} // namespace norvex::veyra::help
