// Remote help's frame encoder beside libturbojpeg alone: a 1920 x 1080 console picture compressed into the
// encoder's JPEG tiles on one worker and by libturbojpeg called directly on the same pieces with the same
// quality, chroma subsampling and fast DCT, the two runs timed in the same loop. The whole-picture case
// sends every tile (the first picture of a session); the changed case goes between two pictures whose
// meters and a knob moved and sends only what changed, where ours also finds the changed tiles (diff_share
// is that part of ours) and peerWholeRatio compares ours with libturbojpeg sending the whole picture, as
// it would alone. Ours also keeps what it sent as the picture the next one is compared with; the peer alone
// does not, so peerKeepingRatio compares ours with the peer that copies each piece it compressed into a kept
// picture too. ours and the peer in ms per picture, peerRatio = ours / peer, sameTiles the share of tiles
// whose files came out byte for byte the same.
#include <benchmark/benchmark.h>

#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/TestPictures.h"

#include <turbojpeg.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace norvex::veyra::help;

constexpr int width = 1920, height = 1080;

/** libturbojpeg with one output buffer of the largest piece's worst size, kept across calls as a user of
    it would keep one. */
struct Peer
{
    tjhandle handle = tjInitCompress();
    unsigned char* buffer =
        tjAlloc(int(tjBufSize(FrameEncoder::maxPieceWidth, FrameEncoder::maxPieceHeight, TJSAMP_444)));

    ~Peer()
    {
        tjFree(buffer);
        tjDestroy(handle);
    }

    /** The piece's JPEG file size, 0 on failure; the file stays in buffer until the next call. */
    unsigned long compress(const std::vector<uint8_t>& picture, const Rect& r, int quality, bool chroma444)
    {
        unsigned long size = 0;
        const uint8_t* source = picture.data() + (size_t(r.y) * width + size_t(r.x)) * 4;
        if (tjCompress2(handle, source, r.width, width * 4, r.height, TJPF_BGRA, &buffer, &size,
                        chroma444 ? TJSAMP_444 : TJSAMP_420, quality, TJFLAG_FASTDCT | TJFLAG_NOREALLOC) != 0)
            return 0;
        return size;
    }
};

PixelView viewOf(const std::vector<uint8_t>& picture)
{
    return {picture.data(), width, height, width * 4};
}

void BM_FrameEncoderVsTurboJpeg(benchmark::State& state)
{
    const bool changedOnly = state.range(0) != 0;
    const auto quality = int(state.range(1));
    const bool chroma444 = state.range(2) != 0;
    // A console and the same console a moment later, its meters and a knob moved.
    const std::vector<uint8_t> pictures[2] = {helptest::renderConsole(width, height, 0.0),
                                              helptest::renderConsole(width, height, 0.1)};
    FrameEncoder encoder(quality, 1);
    encoder.configure({quality, chroma444, 1});
    Peer peer;
    if (peer.handle == nullptr || peer.buffer == nullptr)
    {
        state.SkipWithError("libturbojpeg did not start");
        return;
    }
    const auto whole = viewOf(pictures[0]);
    const std::vector<Rect> wholePieces = findChangedRects(
        nullptr, whole, FrameEncoder::tileSize, FrameEncoder::maxPieceWidth, FrameEncoder::maxPieceHeight);
    const std::vector<Rect> changedPieces =
        findChangedRects(&whole, viewOf(pictures[1]), FrameEncoder::tileSize, FrameEncoder::maxPieceWidth,
                         FrameEncoder::maxPieceHeight);
    const auto& pieces = changedOnly ? changedPieces : wholePieces;
    // The peer keeping what it compressed as the picture to compare the next one with, as a sender of
    // changes has to: the same work as ours but for the finding.
    std::vector<uint8_t> kept(pictures[0].size());
    const auto peerRun = [&](const std::vector<uint8_t>& picture, const std::vector<Rect>& which, bool keep)
    {
        int64_t total = 0;
        for (const Rect& piece : which)
        {
            total += int64_t(peer.compress(picture, piece, quality, chroma444));
            if (keep)
                for (int y = piece.y; y < piece.y + piece.height; ++y)
                    std::memcpy(kept.data() + (size_t(y) * width + size_t(piece.x)) * 4,
                                picture.data() + (size_t(y) * width + size_t(piece.x)) * 4,
                                size_t(piece.width) * 4);
        }
        return total;
    };

    // The same files from both: every tile of ours beside the peer's file of the same piece.
    int64_t tiles = 0, same = 0;
    {
        const auto first = encoder.encode(whole, nullptr);
        const auto next = encoder.encode(viewOf(pictures[1]), nullptr);
        for (const auto* result : {&first, &next})
            for (const Tile& tile : result->tiles)
            {
                const auto& picture = pictures[result == &first ? 0 : 1];
                const unsigned long size =
                    peer.compress(picture, {tile.x, tile.y, tile.width, tile.height}, quality, chroma444);
                same += size == tile.jpeg.size() && std::memcmp(peer.buffer, tile.jpeg.data(), size) == 0;
                ++tiles;
            }
    }

    double oursMs = 0.0, peerMs = 0.0, keepingMs = 0.0, wholeMs = 0.0, diffMs = 0.0;
    int64_t count = 0, bytes = 0;
    for (auto _ : state)
    {
        // The changed case goes back and forth between the two pictures; the whole case starts afresh.
        const auto& picture = pictures[changedOnly ? count % 2 : 0];
        if (!changedOnly)
            encoder.forgetPrevious();
        const auto timed = [](double& total, auto&& work)
        {
            const auto t0 = Clock::now();
            work();
            total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        };
        const std::function<void()> runs[3] = {
            [&]
            {
                FrameEncoder::Result result;
                timed(oursMs, [&] { result = encoder.encode(viewOf(picture), nullptr); });
                diffMs += result.diffMicros / 1000.0;
                bytes += result.jpegBytes;
            },
            [&] { timed(peerMs, [&] { benchmark::DoNotOptimize(peerRun(picture, pieces, false)); }); },
            [&] { timed(keepingMs, [&] { benchmark::DoNotOptimize(peerRun(picture, pieces, true)); }); }};
        // The three runs take turns at going first, so none always meets the picture cold.
        for (int k = 0; k < 3; ++k)
            runs[(count + k) % 3]();
        if (changedOnly)
        {
            // What libturbojpeg alone, which cannot tell what changed, would send: the whole picture.
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(peerRun(picture, wholePieces, false));
            wholeMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        ++count;
    }
    if (count < 1)
        return;
    state.counters["ours_ms_per_picture"] = oursMs / double(count);
    state.counters["peer_ms_per_picture"] = peerMs / double(count);
    state.counters["peerRatio"] = peerMs > 0.0 ? oursMs / peerMs : 0.0;
    state.counters["peerKeepingRatio"] = keepingMs > 0.0 ? oursMs / keepingMs : 0.0;
    if (changedOnly)
        state.counters["peerWholeRatio"] = wholeMs > 0.0 ? oursMs / wholeMs : 0.0;
    state.counters["diff_share"] = oursMs > 0.0 ? diffMs / oursMs : 0.0;
    state.counters["tiles_per_picture"] = double(pieces.size());
    state.counters["kib_per_picture"] = double(bytes) / 1024.0 / double(count);
    state.counters["sameTiles"] = tiles > 0 ? double(same) / double(tiles) : 0.0;
    state.SetLabel(std::string("libturbojpeg alone, quality ") + std::to_string(quality) +
                   (chroma444 ? " 4:4:4" : " 4:2:0") +
                   (changedOnly ? ", changed tiles (ours also finds them and keeps the picture)"
                                : ", whole picture (ours also keeps it)"));
}
} // namespace

// Changed only, quality, 4:4:4: the ladder's best rung, its default and a 4:2:0 rung, on whole pictures;
// the default rung on a picture whose meters move.
BENCHMARK(BM_FrameEncoderVsTurboJpeg)
    ->ArgNames({"changed", "quality", "chroma444"})
    ->Args({0, 95, 1})
    ->Args({0, 85, 1})
    ->Args({0, 50, 0})
    ->Args({1, 85, 1})
    ->Unit(benchmark::kMillisecond);
