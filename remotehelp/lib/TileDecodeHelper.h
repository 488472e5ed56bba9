#pragma once

#include "remotehelp/lib/ChannelMessages.h"
#include "remotehelp/lib/TileDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace norvex::veyra::help
{

/** More JPEG decompressors, each on a thread of its own (a lane), which take tiles of a chunk while the
    decoder that hands it the chunk decodes the others, so that a whole window decodes on several cores.

    Each decompressor takes the tiles of a run of its own, the same from one whole window to the next, and
    then those that nobody took yet of the others' runs, each run the largest first: so a lane that the
    system starts late only leaves more tiles to the others, the last tiles to finish are short ones, and
    each tile comes out as any decompressor alone gives it. The lanes start with the first chunk they
    are given; when one cannot be started the others (at least the caller) decode without it.
    Thread: one caller at a time (the receiver's surfaces share one under its surfaces lock).
*/
class TileDecodeHelper
{
public:
    /** One lane fewer than the processor has cores, at least one and at most three: a fourth decompressor
        still shortens a whole window, while more would mostly wait for the last tiles. */
    static int defaultLanes();

    explicit TileDecodeHelper(int lanes = defaultLanes());
    ~TileDecodeHelper();
    TileDecodeHelper(const TileDecodeHelper&) = delete;
    TileDecodeHelper& operator=(const TileDecodeHelper&) = delete;

    /** Decodes every tile into the buffer with own and the lanes' decompressors, and returns when all are
        done, with the number that failed. Overlapping tiles are decoded by own alone, in their order, so
        that the later one wins as it would without a helper; so is a chunk of more than maxSharedTiles. */
    int32_t decode(JpegDecompressor& own, const std::vector<Tile>& tiles, uint8_t* pixels, int stride);

    /** The tiles that the lanes' threads have decoded so far. Thread: any. */
    int64_t tilesTaken() const noexcept { return taken.load(); }

    int laneCount() const noexcept { return lanesWanted; }

    /** The most tiles of one chunk that are shared. The overlap check compares every pair, and a chunk from
        the network may carry 65535 tiles; a sender's whole window stays far below (a 3840 x 2160 screen is
        255 of its largest pieces), and a chunk of more is of small pieces that one decompressor does fast. */
    static constexpr size_t maxSharedTiles = 1024;

private:
    struct Lane
    {
        JpegDecompressor decompressor;
        /** Its run of tiles: the caller's is 0. */
        int index = 0;
        std::thread thread;
    };

    /** Starts the lanes not yet running; false when none runs. */
    bool started();
    void run(Lane& lane);
    /** Takes and decodes tiles of the job in hand until none is left; returns how many it took. */
    int64_t takeTiles(JpegDecompressor& decompressor, int self);

    static constexpr int maxLanes = 3;
    static constexpr uint64_t indexMask = 0xffffffffu;
    // A cursor's position, which every taker that finds its run done moves one past the end, never carries
    // out of the low half of its word into the run's end.
    static_assert(maxSharedTiles <= indexMask / 2);

    const int lanesWanted;
    std::vector<std::unique_ptr<Lane>> lanes;
    bool failedToStart = false;

    std::mutex mutex;
    std::condition_variable wake, finished;
    uint64_t generation = 0;
    bool stopping = false;

    // The job in hand; written by the caller only while no tile of it is out, read by whoever took one.
    const std::vector<Tile>* jobTiles = nullptr;
    uint8_t* jobPixels = nullptr;
    int jobStride = 0;
    size_t jobCount = 0;
    /** The tiles' indices in the takers' runs, each the largest image first; kept between chunks. */
    std::vector<uint32_t> order;

    /** Each taker's run of positions in order: its end (above bit 32) and the next position to take; a
        taker adds one and owns the position it read when that is below the end, so no lock is taken per
        tile, and one whose own run is done goes on in the others'. */
    std::atomic<uint64_t> cursors[maxLanes + 1] = {};
    std::atomic<uint32_t> done{0};
    std::atomic<int32_t> failed{0};
    std::atomic<int64_t> taken{0};
};

} // namespace norvex::veyra::help
