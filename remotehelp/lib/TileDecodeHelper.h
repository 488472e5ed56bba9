#pragma once

#include "remotehelp/lib/ChannelMessages.h"
#include "remotehelp/lib/TileDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace norvex::veyra::help
{

/** A second JPEG decompressor on a thread of its own, which takes tiles of a chunk while the decoder that
    hands it the chunk decodes the others, so that a whole window decodes on two cores.

    Both take the next tile that nobody took yet, so a helper thread that the system starts late only
    leaves more tiles to the caller, and each tile comes out as either decompressor alone gives it. The
    thread starts with the first chunk it is given; when it cannot be started the caller decodes alone.
    Thread: one caller at a time (the receiver's surfaces share one under its surfaces lock).
*/
class TileDecodeHelper
{
public:
    TileDecodeHelper() = default;
    ~TileDecodeHelper();
    TileDecodeHelper(const TileDecodeHelper&) = delete;
    TileDecodeHelper& operator=(const TileDecodeHelper&) = delete;

    /** Decodes every tile into the buffer with own and this helper's decompressor, and returns when all
        are done, with the number that failed. Overlapping tiles are decoded by own alone, in their order,
        so that the later one wins as it would without a helper. */
    int32_t decode(JpegDecompressor& own, const std::vector<Tile>& tiles, uint8_t* pixels, int stride);

    /** The tiles that this helper's own thread has decoded so far. Thread: the caller's. */
    int64_t tilesTaken() const noexcept { return taken; }

private:
    struct Job
    {
        const std::vector<Tile>* tiles = nullptr;
        uint8_t* pixels = nullptr;
        int stride = 0;
    };

    bool started();
    void run();
    /** Takes and decodes tiles until none is left; returns how many failed and counts those taken. */
    int32_t takeTiles(JpegDecompressor& decompressor, const Job& job, int64_t& count);

    JpegDecompressor mine;
    std::mutex mutex;
    std::condition_variable wake, finished;
    const Job* offered = nullptr;
    bool working = false, stopping = false, failedToStart = false;
    int32_t helperFailed = 0;
    int64_t helperTaken = 0, taken = 0;
    /** The next tile of the job in hand; taken under no lock, by either side. */
    std::atomic<size_t> next{0};
    std::thread thread;
};

} // namespace norvex::veyra::help
