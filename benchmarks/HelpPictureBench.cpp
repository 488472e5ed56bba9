// Remote help's picture path on this machine: how long a whole window and a meter's change take to find and
// compress at the rungs the picture modes start at, and to decode on the helper's side, with the bytes a
// frame costs on the link (counters "bytes/frame" and "kbit/s at 30 fps").
#include <benchmark/benchmark.h>

#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/TileDecoder.h"
#include "remotehelp/lib/TestPictures.h"

#include <vector>

namespace
{

using namespace norvex::veyra::help;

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

/** The helper's side: every tile of a whole window decoded into its surface (half size scaled back up). */
void BM_HelpDecodeWholeWindow(benchmark::State& state)
{
    const int rung = int(state.range(0));
    const auto pixels = helptest::renderConsole(width, height, 0.0);
    FrameEncoder encoder(85, 2);
    encoder.configure(rungSettings(rung));
    FrameChunk chunk;
    chunk.width = width;
    chunk.height = height;
    chunk.tiles = encoder.encode({pixels.data(), width, height, width * 4}, nullptr).tiles;
    chunk.tileTotal = uint16_t(chunk.tiles.size());
    std::vector<uint8_t> surface(pixels.size());
    TileDecoder decoder;
    uint32_t frame = 0;
    for (auto _ : state)
    {
        chunk.frame = ++frame;
        benchmark::DoNotOptimize(decoder.apply(chunk, 0, surface.data(), width * 4).done);
    }
    state.counters["failed tiles"] = decoder.failedTiles();
}
BENCHMARK(BM_HelpDecodeWholeWindow)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
