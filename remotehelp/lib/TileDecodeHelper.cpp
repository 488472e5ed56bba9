#include "remotehelp/lib/TileDecodeHelper.h"

#include <algorithm>
#include <numeric>
#include <system_error>

namespace norvex::veyra::help
{
namespace
{

bool overlap(const Tile& a, const Tile& b) noexcept
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/** Whether no two tiles share a pixel; a sender makes them from one grid, so they never do, but a chunk
    from anywhere else must not have two threads writing the same pixels. */
bool disjoint(const std::vector<Tile>& tiles) noexcept
{
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (overlap(tiles[i], tiles[j]))
                return false;
    return true;
}

} // namespace

int TileDecodeHelper::defaultLanes()
{
    return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 3);
}

TileDecodeHelper::TileDecodeHelper(int laneCount) : lanesWanted(std::clamp(laneCount, 0, maxLanes)) {}

TileDecodeHelper::~TileDecodeHelper()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& lane : lanes)
        lane->thread.join();
}

bool TileDecodeHelper::started()
{
    while (!failedToStart && int(lanes.size()) < lanesWanted)
    {
        lanes.push_back(std::make_unique<Lane>());
        Lane& lane = *lanes.back();
        lane.index = int(lanes.size());
        try
        {
            lane.thread = std::thread([this, &lane] { run(lane); });
        }
        catch (const std::system_error&)
        {
            lanes.pop_back();
            failedToStart = true;
        }
    }
    return !lanes.empty();
}

int64_t TileDecodeHelper::takeTiles(JpegDecompressor& decompressor, int self)
{
    int64_t count = 0;
    for (int k = 0; k <= maxLanes; ++k)
    {
        std::atomic<uint64_t>& cursor = cursors[size_t((self + k) % (maxLanes + 1))];
        for (;;)
        {
            const uint64_t at = cursor.fetch_add(1);
            if ((at & indexMask) >= (at >> 32))
                break;
            // The position is this taker's alone, and the caller keeps the job as it is until every taken
            // tile is done.
            const Tile& t = (*jobTiles)[order[size_t(at & indexMask)]];
            // Read while the job is still held: once the count is reached, the caller may begin the next.
            const size_t total = jobCount;
            if (!decompressor.decodeInto(t.jpeg.data(), t.jpeg.size(), jobPixels, jobStride, t.x, t.y,
                                         t.width, t.height))
                failed.fetch_add(1);
            ++count;
            if (self != 0)
                taken.fetch_add(1);
            if (size_t(done.fetch_add(1)) + 1 == total)
            {
                // The lock makes the caller either see the count before it sleeps or be woken after.
                std::lock_guard<std::mutex> lock(mutex);
                finished.notify_one();
            }
        }
    }
    return count;
}

int32_t TileDecodeHelper::decode(JpegDecompressor& own, const std::vector<Tile>& tiles, uint8_t* pixels,
                                 int stride)
{
    const size_t n = tiles.size();
    if (n < 2 || n > maxSharedTiles || !disjoint(tiles) || !started())
    {
        int32_t failures = 0;
        for (const Tile& t : tiles)
            if (!own.decodeInto(t.jpeg.data(), t.jpeg.size(), pixels, stride, t.x, t.y, t.width, t.height))
                ++failures;
        return failures;
    }
    // Each taker first takes a run of neighbouring tiles of its own, the same from frame to frame, so that
    // a whole window's rows stay in the cache of the core that wrote them; within the run the largest
    // go first, so that what is left for the others to take over at the end are short ones.
    const size_t takers = std::min(lanes.size() + 1, n);
    order.resize(n);
    std::iota(order.begin(), order.end(), 0u);
    jobTiles = &tiles;
    jobPixels = pixels;
    jobStride = stride;
    jobCount = n;
    done.store(0);
    failed.store(0);
    for (size_t p = 0; p < takers; ++p)
    {
        const size_t begin = p * n / takers, end = (p + 1) * n / takers;
        std::sort(order.begin() + long(begin), order.begin() + long(end),
                  [&tiles](uint32_t a, uint32_t b) { return tiles[a].jpeg.size() > tiles[b].jpeg.size(); });
        cursors[p].store(uint64_t(end) << 32 | begin);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++generation;
    }
    // A lane more than there are tiles to share would only wake to find none.
    for (size_t k = 0; k + 1 < takers; ++k)
        wake.notify_one();
    takeTiles(own, 0);
    if (done.load() != n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [this, n] { return done.load() == n; });
    }
    return failed.load();
}

void TileDecodeHelper::run(Lane& lane)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this, &seen] { return stopping || generation != seen; });
        if (stopping)
            return;
        seen = generation;
        lock.unlock();
        takeTiles(lane.decompressor, lane.index);
        lock.lock();
    }
}

} // namespace norvex::veyra::help
