// Remote help's picture path on this machine: how long a whole window and a meter's change take to find and
// compress at the rungs the picture modes start at, and to decode on the helper's side, with the bytes a
// frame costs on the link (counters "bytes/frame" and "kbit/s at 30 fps"). The decoding and the finding of
// changed tiles of a 1400 x 800 window are timed beside plain libturbojpeg and a plain memcmp doing the
// same work in the same loop, taking turns at going first; ms per frame, peerRatio = ours / peer. Those two
// run in each form of the picture kernels ("form" 1 wide, where the processor has AVX2, and 0 plain).
#include <benchmark/benchmark.h>

#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/PictureKernelForms.h"
#include "remotehelp/lib/PictureKernels.h"
#include "remotehelp/lib/TestPictures.h"
#include "remotehelp/lib/TileDecodeHelper.h"
#include "remotehelp/lib/TileDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace norvex::veyra::help;
using Clock = std::chrono::steady_clock;

constexpr int width = 1400, height = 800;

FrameEncoder::Settings rungSettings(int rung)
{
    const QualityRung& row = qualityRungs[rung];
    return {row.quality, row.chroma444, row.half ? 2 : 1};
}

void report(benchmark::State& state, int64_t bytes, int64_t frames)
{
    const double perFrame = frames > 0 ? double(bytes) / double(frames) : 0.0;
    state.counters["bytes/frame"] = perFrame;
    state.counters["kbit/s at 30 fps"] = perFrame * 8.0 * 30.0 / 1000.0;
}

void timed(double& totalMs, const std::function<void()>& work)
{
    const auto t0 = Clock::now();
    work();
    totalMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/** The processor time of the whole process so far, in ms: a decoder's own thread and the lanes beside it. */
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/** The picture kernels' form that a case asks for, for the case's length. */
using KernelForm = PictureKernelForms::Use;

const char* formName()
{
    return PictureKernels::wide() ? "wide" : "plain";
}

/** Runs the works once each, the first one changing from call to call so that none always meets the
    pictures cold. */
void takeTurns(int64_t round, const std::vector<std::function<void()>>& works)
{
    for (size_t k = 0; k < works.size(); ++k)
        works[(size_t(round) + k) % works.size()]();
}

/** The first picture of a 1400 x 800 console: every tile, on two compressors as the sender runs them. */
void BM_HelpEncodeWholeWindow(benchmark::State& state)
{
    const int rung = int(state.range(0));
    const auto pixels = helptest::renderConsole(width, height, 0.0);
    FrameEncoder encoder(85, 2);
    encoder.configure(rungSettings(rung));
    int64_t bytes = 0, frames = 0;
    for (auto _ : state)
    {
        encoder.forgetPrevious();
        const auto r = encoder.encode({pixels.data(), width, height, width * 4}, nullptr);
        bytes += r.jpegBytes;
        ++frames;
        benchmark::DoNotOptimize(r.tiles.data());
    }
    report(state, bytes, frames);
}
BENCHMARK(BM_HelpEncodeWholeWindow)->Arg(2)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

/** A live console: the meters and one knob move between two frames, the rest stays. */
void BM_HelpEncodeMeterChange(benchmark::State& state)
{
    const std::vector<uint8_t> frames[2] = {helptest::renderConsole(width, height, 0.0),
                                            helptest::renderConsole(width, height, 0.1)};
    FrameEncoder encoder(85, 2);
    encoder.configure(rungSettings(2));
    encoder.encode({frames[0].data(), width, height, width * 4}, nullptr);
    int64_t bytes = 0, count = 0;
    for (auto _ : state)
    {
        const auto& f = frames[(count + 1) % 2];
        const auto r = encoder.encode({f.data(), width, height, width * 4}, nullptr);
        bytes += r.jpegBytes;
        ++count;
        benchmark::DoNotOptimize(r.tiles.data());
    }
    report(state, bytes, count);
}
BENCHMARK(BM_HelpEncodeMeterChange)->Unit(benchmark::kMillisecond);

/** libturbojpeg alone with the decoder's flags (fast DCT, fast upsampling) and one kept handle. */
struct PeerDecoder
{
    static constexpr int flags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    tjhandle handle = tjInitDecompress();
    std::vector<uint8_t> small;

    ~PeerDecoder() { tjDestroy(handle); }

    /** Each tile at its own size straight into its place; a half-size image goes to a buffer of its own. */
    int own(const std::vector<Tile>& tiles, bool half, uint8_t* surface)
    {
        int failed = 0;
        small.resize(size_t(FrameEncoder::maxPieceWidth) * FrameEncoder::maxPieceHeight * 4);
        for (const Tile& t : tiles)
        {
            uint8_t* to = half ? small.data() : surface + (size_t(t.y) * width + t.x) * 4;
            failed += tjDecompress2(handle, t.jpeg.data(), t.jpeg.size(), to, 0, half ? 0 : width * 4, 0,
                                    TJPF_BGRA, flags) != 0;
        }
        return failed;
    }

    /** Each tile scaled by the library itself to its rectangle (2/1 in its inverse DCT for a half-size
        image) straight into its place. */
    int scaled(const std::vector<Tile>& tiles, uint8_t* surface)
    {
        int failed = 0;
        for (const Tile& t : tiles)
            failed +=
                tjDecompress2(handle, t.jpeg.data(), t.jpeg.size(), surface + (size_t(t.y) * width + t.x) * 4,
                              t.width, width * 4, t.height, TJPF_BGRA, flags) != 0;
        return failed;
    }
};

/** The helper's side: every tile of a whole window decoded into its surface (half size scaled back up),
    with the further decompressors that the receiver gives each surface's decoder (lanes: their number;
    helper_share: the tiles their threads took; ours_cpu_ms: the processor time of all of them), beside
    libturbojpeg alone on one thread; ours_alone_ms is our decoder without them, on the caller's thread
    only. At full size the peer does the same work (ours also walks to each frame header first, to refuse
    an image larger than its rectangle) and sameBytes tells whether the surfaces came out equal. At half
    size peer_ms is libturbojpeg decoding the half-size images alone, without scaling them up, and
    peer_scaled_ms libturbojpeg scaling them up itself in its inverse DCT, a filter other than ours, so its
    pixels differ. peerRatio is ours_alone_ms over the peer, both on one thread (at half size over the
    scaling peer, and unscaledPeerRatio over the unscaled one); threadedPeerRatio is ours_ms, with the
    helper's further threads, over the same one-thread peer, so it names more threads on our side. */
void BM_HelpDecodeWholeWindow(benchmark::State& state)
{
    const KernelForm form(state.range(1) != 0);
    const int rung = int(state.range(0));
    const bool half = qualityRungs[rung].half;
    const auto pixels = helptest::renderConsole(width, height, 0.0);
    FrameEncoder encoder(85, 2);
    encoder.configure(rungSettings(rung));
    FrameChunk chunk;
    chunk.width = width;
    chunk.height = height;
    chunk.tiles = encoder.encode({pixels.data(), width, height, width * 4}, nullptr).tiles;
    chunk.tileTotal = uint16_t(chunk.tiles.size());
    // All decode into one surface, so that none finds its own destination warmer in the cache; the peer's
    // own surface is only for comparing the bytes at the end.
    std::vector<uint8_t> surface(pixels.size()), peerSurface(pixels.size());
    TileDecodeHelper helper;
    TileDecoder decoder, alone;
    decoder.helper = &helper;
    PeerDecoder peer;
    if (peer.handle == nullptr)
    {
        state.SkipWithError("libturbojpeg did not start");
        return;
    }
    double oursMs = 0, oursCpuMs = 0, aloneMs = 0, peerMs = 0, scaledMs = 0;
    int64_t frames = 0;
    int peerFailed = 0;
    for (auto _ : state)
    {
        std::vector<std::function<void()>> works = {
            [&]
            {
                chunk.frame = uint32_t(frames + 1);
                const double cpu = processCpuMs();
                timed(oursMs, [&]
                      { benchmark::DoNotOptimize(decoder.apply(chunk, 0, surface.data(), width * 4).done); });
                oursCpuMs += processCpuMs() - cpu;
            },
            [&]
            {
                chunk.frame = uint32_t(frames + 1);
                timed(aloneMs, [&]
                      { benchmark::DoNotOptimize(alone.apply(chunk, 0, surface.data(), width * 4).done); });
            },
            [&] { timed(peerMs, [&] { peerFailed += peer.own(chunk.tiles, half, surface.data()); }); }};
        if (half)
            works.push_back(
                [&] { timed(scaledMs, [&] { peerFailed += peer.scaled(chunk.tiles, surface.data()); }); });
        takeTurns(frames, works);
        ++frames;
    }
    if (frames < 1)
        return;
    const int64_t helperTiles = helper.tilesTaken();
    if (!half)
    {
        decoder.apply(chunk, 0, surface.data(), width * 4);
        peer.own(chunk.tiles, half, peerSurface.data());
        state.counters["sameBytes"] = surface == peerSurface ? 1.0 : 0.0;
    }
    else
        state.counters["peer_scaled_ms"] = scaledMs / double(frames);
    state.counters["ours_ms"] = oursMs / double(frames);
    state.counters["ours_cpu_ms"] = oursCpuMs / double(frames);
    state.counters["ours_alone_ms"] = aloneMs / double(frames);
    state.counters["peer_ms"] = peerMs / double(frames);
    state.counters["helper_share"] = double(helperTiles) / double(frames * int64_t(chunk.tiles.size()));
    state.counters["lanes"] = double(helper.laneCount());
    const double against = half ? scaledMs : peerMs;
    state.counters["peerRatio"] = against > 0 ? aloneMs / against : 0.0;
    state.counters["threadedPeerRatio"] = against > 0 ? oursMs / against : 0.0;
    if (half)
        state.counters["unscaledPeerRatio"] = peerMs > 0 ? aloneMs / peerMs : 0.0;
    state.counters["failed tiles"] = decoder.failedTiles() + alone.failedTiles() + peerFailed;
    state.counters["tiles"] = double(chunk.tiles.size());
    state.SetLabel(std::string("rung ") + std::to_string(rung) +
                   (half ? ", half size; peer: libturbojpeg unscaled, scaled: its own 2/1 filter"
                         : ", full size; peer: libturbojpeg, same work") +
                   "; " + formName() + " form");
}
BENCHMARK(BM_HelpDecodeWholeWindow)
    ->ArgNames({"rung", "form"})
    ->ArgsProduct({{2, 7, 8}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

/** The tiles with a differing pixel as plain memcmp finds them, each tile's rows one after the other. */
std::set<std::pair<int, int>> plainChangedTiles(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    constexpr int tile = FrameEncoder::tileSize;
    std::set<std::pair<int, int>> found;
    for (int r = 0; r * tile < height; ++r)
        for (int c = 0; c * tile < width; ++c)
        {
            const size_t bytes = size_t(std::min(tile, width - c * tile)) * 4;
            for (int y = r * tile; y < std::min(r * tile + tile, height); ++y)
            {
                const size_t at = (size_t(y) * width + size_t(c * tile)) * 4;
                if (std::memcmp(a.data() + at, b.data() + at, bytes) != 0)
                {
                    found.insert({c, r});
                    break;
                }
            }
        }
    return found;
}

/** Finding the changed tiles of a 1400 x 800 window between two pictures of the console whose meters and
    a knob moved (changed 1) and between two equal ones (changed 0). peer_rows_ms: a plain memcmp of every
    pixel row whole, which only tells which rows differ (the floor of reading both pictures); peer_tiles_ms
    and peerRatio: plain memcmp tile by tile, each tile's rows until one differs, which finds the same
    tiles (sameTiles) but does not merge them into pieces. */
void BM_HelpFindChangedTiles(benchmark::State& state)
{
    const KernelForm form(state.range(1) != 0);
    const std::vector<uint8_t> first = helptest::renderConsole(width, height, 0.0);
    const std::vector<uint8_t> second =
        state.range(0) != 0 ? helptest::renderConsole(width, height, 0.1) : first;
    const PixelView a{first.data(), width, height, width * 4}, b{second.data(), width, height, width * 4};
    std::vector<Rect> pieces;
    double oursMs = 0, rowsMs = 0, tilesMs = 0;
    int64_t rounds = 0;
    for (auto _ : state)
    {
        takeTurns(rounds, {[&]
                           {
                               timed(oursMs,
                                     [&]
                                     {
                                         pieces = findChangedRects(&a, b, FrameEncoder::tileSize,
                                                                   FrameEncoder::maxPieceWidth,
                                                                   FrameEncoder::maxPieceHeight);
                                     });
                           },
                           [&]
                           {
                               timed(rowsMs,
                                     [&]
                                     {
                                         int differing = 0;
                                         for (int y = 0; y < height; ++y)
                                             differing += std::memcmp(first.data() + size_t(y) * width * 4,
                                                                      second.data() + size_t(y) * width * 4,
                                                                      size_t(width) * 4) != 0;
                                         benchmark::DoNotOptimize(differing);
                                     });
                           },
                           [&] {
                               timed(tilesMs, [&]
                                     { benchmark::DoNotOptimize(plainChangedTiles(first, second).size()); });
                           }});
        ++rounds;
    }
    if (rounds < 1)
        return;
    std::set<std::pair<int, int>> ours;
    for (const Rect& r : pieces)
        for (int y = r.y; y < r.y + r.height; y += FrameEncoder::tileSize)
            for (int x = r.x; x < r.x + r.width; x += FrameEncoder::tileSize)
                ours.insert({x / FrameEncoder::tileSize, y / FrameEncoder::tileSize});
    state.counters["ours_ms"] = oursMs / double(rounds);
    state.counters["peer_rows_ms"] = rowsMs / double(rounds);
    state.counters["peer_tiles_ms"] = tilesMs / double(rounds);
    state.counters["peerRatio"] = tilesMs > 0 ? oursMs / tilesMs : 0.0;
    state.counters["pieces"] = double(pieces.size());
    state.counters["sameTiles"] = ours == plainChangedTiles(first, second) ? 1.0 : 0.0;
    state.SetLabel(std::string(formName()) + " form");
}
BENCHMARK(BM_HelpFindChangedTiles)
    ->ArgNames({"changed", "form"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

} // namespace
