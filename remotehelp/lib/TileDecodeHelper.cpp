#include "remotehelp/lib/TileDecodeHelper.h"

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

TileDecodeHelper::~TileDecodeHelper()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (thread.joinable())
        thread.join();
}

bool TileDecodeHelper::started()
{
    if (thread.joinable())
        return true;
    if (failedToStart)
        return false;
    try
    {
        thread = std::thread([this] { run(); });
    }
    catch (const std::system_error&)
    {
        failedToStart = true;
    }
    return thread.joinable();
}

int32_t TileDecodeHelper::takeTiles(JpegDecompressor& decompressor, const Job& job, int64_t& count)
{
    int32_t failed = 0;
    const std::vector<Tile>& tiles = *job.tiles;
    for (size_t i = next.fetch_add(1); i < tiles.size(); i = next.fetch_add(1))
    {
        const Tile& t = tiles[i];
        if (!decompressor.decodeInto(t.jpeg.data(), t.jpeg.size(), job.pixels, job.stride, t.x, t.y, t.width,
                                     t.height))
            ++failed;
        ++count;
    }
    return failed;
}

int32_t TileDecodeHelper::decode(JpegDecompressor& own, const std::vector<Tile>& tiles, uint8_t* pixels,
                                 int stride)
{
    const Job job{&tiles, pixels, stride};
    int64_t ownCount = 0;
    if (tiles.size() < 2 || !disjoint(tiles) || !started())
    {
        next.store(0);
        return takeTiles(own, job, ownCount);
    }
    next.store(0);
    {
        std::lock_guard<std::mutex> lock(mutex);
        offered = &job;
    }
    wake.notify_one();
    int32_t failed = takeTiles(own, job, ownCount);
    std::unique_lock<std::mutex> lock(mutex);
    if (offered == &job)
    {
        // The thread never came for it: the caller has done every tile, and nothing refers to the job.
        offered = nullptr;
        return failed;
    }
    finished.wait(lock, [this] { return !working; });
    taken += helperTaken;
    return failed + helperFailed;
}

void TileDecodeHelper::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return stopping || offered != nullptr; });
        if (stopping)
            return;
        const Job* job = offered;
        offered = nullptr;
        working = true;
        lock.unlock();
        int64_t count = 0;
        const int32_t failed = takeTiles(mine, *job, count);
        lock.lock();
        helperFailed = failed;
        helperTaken = count;
        working = false;
        finished.notify_one();
    }
}

} // namespace norvex::veyra::help
