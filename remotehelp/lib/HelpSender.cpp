#include "remotehelp/lib/HelpSender.h"

#include "remotehelp/lib/HelpPeer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace norvex::veyra::help
{

Sender::Sender(Options o) : options(o)
{
    options.maxFps = std::clamp(options.maxFps, 1, 60);
    options.quality = std::clamp(options.quality, 30, 95);
    options.encodeWorkers = std::clamp(options.encodeWorkers, 1, 8);
    encodeThread = std::thread([this] { encodeLoop(); });
}

Sender::~Sender()
{
    reset();
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        stopFlag = true;
    }
    jobReady.notify_all();
    if (encodeThread.joinable())
        encodeThread.join();
}

template <typename F> bool Sender::withPeer(F&& f)
{
    std::shared_lock<std::shared_mutex> lock(peerUse);
    Peer* p = peer.load();
    if (p == nullptr)
        return false;
    f(*p);
    return true;
}

bool Sender::channelsReady()
{
    bool ready = false;
    withPeer([&](Peer& p) { ready = p.channelsOpen() == 2; });
    return ready;
}

void Sender::begin(Peer* p)
{
    reset();
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        resetEncoders.store(true);
        for (auto& [id, s] : surfaces)
            s.sent = false;
        lastFrameMs = lastFullDiffMs = 0;
        lastStatsMs.store(0);
    }
    {
        std::lock_guard<std::mutex> lock(inFlightMutex);
        inFlight.clear();
        ackedTotal = 0;
    }
    std::unique_lock<std::shared_mutex> lock(peerUse);
    peer.store(p);
}

void Sender::reset()
{
    {
        std::unique_lock<std::shared_mutex> lock(peerUse);
        peer.store(nullptr);
    }
    if (peerLetGo)
        peerLetGo();
    // A frame is handed over inside the frame lock once the peer was found, so one taken just before the
    // peer was let go of can still be on its way: the wait for the encoder is made under that lock, or
    // the surfaces would be forgotten while the encoder reads them.
    std::unique_lock<std::mutex> lock(frameMutex);
    if (busy.load())
    {
        if (waitingForEncoder)
            waitingForEncoder();
        encoderIdle.wait(lock, [this] { return !busy.load(); });
    }
    surfaces.clear();
    inputApplied.store(0);
    inputSent.store(0);
    surfaceCount = 0;
    {
        std::lock_guard<std::mutex> l(inFlightMutex);
        inFlight.clear();
        ackedTotal = 0;
    }
    {
        std::lock_guard<std::mutex> l(controllerMutex);
        controller.reset();
        worstRung.clear();
        helperChose.store(false);
    }
    lastRefineMs = lastSkipMs = 0;
    {
        std::lock_guard<std::mutex> l(queueMutex);
        inputQueue.clear();
        commandQueue.clear();
    }
    std::lock_guard<std::mutex> l(pointerMutex);
    pointerDirty = false;
    sentInside = false;
    sentX = sentY = -1;
}

uint32_t Sender::framesNumbered() const
{
    auto& self = const_cast<Sender&>(*this);
    std::lock_guard<std::mutex> lock(self.frameMutex);
    return frameCounter;
}

size_t Sender::framesInFlight()
{
    std::lock_guard<std::mutex> lock(inFlightMutex);
    return inFlight.size();
}

void Sender::countSkip(std::atomic<int>& counter, bool countSkips, bool counts)
{
    if (!countSkips)
        return;
    ++counter;
    if (counts)
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        controller.frameSkipped();
    }
}

void Sender::place(Item& item, uint8_t id, uint8_t layer, int x, int y, int width, int height)
{
    item.id = id;
    item.chunk.layer = layer;
    item.chunk.x = int16_t(std::clamp(x, -32768, 32767));
    item.chunk.y = int16_t(std::clamp(y, -32768, 32767));
    item.chunk.width = uint16_t(width);
    item.chunk.height = uint16_t(height);
}

bool Sender::frameWanted(bool countSkips)
{
    size_t buffered = 0;
    bool open = false;
    withPeer(
        [&](Peer& p)
        {
            open = p.channelsOpen() == 2;
            buffered = open ? p.videoBuffered() : 0;
        });
    if (!open)
        return false;
    if (busy.load())
    {
        if (countSkips)
            ++skipEncoderBusy;
        return false;
    }
    const int64_t now = options.clock();
    const bool priority = inputApplied.load() != inputSent.load();
    if (!priority && now - lastFrameMs < std::max<int64_t>(1000 / options.maxFps - 5, 1))
        return false;
    bool counts = now - lastFrameMs < 1000;
    {
        std::lock_guard<std::mutex> lock(inFlightMutex);
        counts = counts || !inFlight.empty();
    }
    if (buffered > sendBufferLimit)
    {
        lastSkipMs = now;
        countSkip(skipSendBuffer, countSkips, counts);
        return false;
    }
    if (tooMuchInFlight(priority))
    {
        lastSkipMs = now;
        countSkip(skipInFlight, countSkips, counts);
        return false;
    }
    return true;
}

bool Sender::tooMuchInFlight(bool priority)
{
    uint64_t window = 0;
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        window = controller.window();
    }
    std::lock_guard<std::mutex> lock(inFlightMutex);
    const size_t n = inFlight.size();
    if (n == 0)
        return false;
    int64_t sum = 0;
    for (const auto& f : inFlight)
        sum += f.bytes;
    const int64_t held = sum - (priority && n > 1 ? inFlight.front().bytes : 0);
    const bool allowed = n < size_t(8 + (priority ? 1 : 0)) &&
                         held < std::max<int64_t>(int64_t(window), inFlight.back().bytes + 1);
    return !allowed;
}

bool Sender::poll()
{
    sendPointer();
    statsTick();
    controllerTick();
    refine();
    std::lock_guard<std::mutex> lock(frameMutex);
    return frameWanted(true);
}

bool Sender::submitFrame(const std::vector<SurfacePicture>& pictures, uint32_t hostMicros)
{
    const int64_t t0 = nowMicros();
    std::unique_lock<std::mutex> lock(frameMutex);
    if (!frameWanted(false))
        return false;
    const int64_t now = options.clock();
    const bool forced = inputApplied.load() != inputSent.load();
    const int64_t sinceFull = now - lastFullDiffMs;
    for (auto& [id, s] : surfaces)
        s.seen = false;

    Job next;
    next.forced = forced;
    int accepted = 0;
    for (const SurfacePicture& pic : pictures)
    {
        if (accepted >= maxSurfaces)
            break;
        if (pic.width < 1 || pic.height < 1 || pic.width > maxSurfaceSize || pic.height > maxSurfaceSize)
            continue;
        const int stride = pic.stride < 1 ? pic.width * 4 : pic.stride;
        if (stride < pic.width * 4)
            continue;
        auto held = surfaces.find(pic.id);
        const bool incremental = held != surfaces.end() && held->second.width == pic.width &&
                                 held->second.height == pic.height && !held->second.pixels.empty();
        if (pic.pixels == nullptr && !incremental)
            continue;
        if (held != surfaces.end() && held->second.seen)
            continue; // the same id twice in one frame: the first one counts
        Surface& s = surfaces[pic.id];
        s.seen = true;
        ++accepted;

        Item item;
        item.changed = !s.sent || s.x != pic.x || s.y != pic.y || s.width != pic.width ||
                       s.height != pic.height || s.layer != pic.layer;
        const bool titled = pic.titled;
        const bool mayClose = titled && pic.mayClose, mayMove = titled && pic.mayMove;
        const std::string title = titled ? pic.title : std::string();
        item.describe = titled != s.titled || mayClose != s.mayClose || mayMove != s.mayMove ||
                        title != s.title || (!s.sent && titled);
        s.titled = titled;
        s.mayClose = mayClose;
        s.mayMove = mayMove;
        s.title = title;
        item.changed = item.changed || item.describe;
        item.titled = titled;
        item.mayClose = mayClose;
        item.mayMove = mayMove;
        item.title = title;

        if (pic.pixels != nullptr)
        {
            item.hasPixels = true;
            const auto copyRows = [&](int x0, int y0, int x1, int y1)
            {
                for (int y = y0; y < y1; ++y)
                    std::memcpy(s.pixels.data() + size_t(y) * size_t(s.stride) + size_t(x0) * 4,
                                pic.pixels + size_t(y) * size_t(stride) + size_t(x0) * 4,
                                size_t(x1 - x0) * 4);
            };
            if (!incremental)
            {
                s.pixels.assign(size_t(pic.width) * size_t(pic.height) * 4, 0);
                s.width = pic.width;
                s.height = pic.height;
                s.stride = pic.width * 4;
                copyRows(0, 0, pic.width, pic.height);
            }
            else if (!pic.dirty.empty())
            {
                for (const Rect& d : pic.dirty)
                {
                    const int x0 = std::max(d.x, 0), y0 = std::max(d.y, 0);
                    const int x1 = std::min(d.x + d.width, pic.width),
                              y1 = std::min(d.y + d.height, pic.height);
                    if (x0 < x1 && y0 < y1)
                        copyRows(x0, y0, x1, y1);
                }
            }
            else
                copyRows(0, 0, pic.width, pic.height);
            if (incremental && !pic.dirty.empty() && sinceFull <= 2000)
            {
                item.useDirty = true;
                item.dirty = pic.dirty;
            }
        }
        s.x = pic.x;
        s.y = pic.y;
        s.layer = pic.layer;
        item.chunk.captureTime = t0;
        place(item, pic.id, pic.layer, pic.x, pic.y, pic.width, pic.height);
        item.chunk.inputApplied = inputApplied.load();
        next.items.push_back(std::move(item));
    }
    for (auto it = surfaces.begin(); it != surfaces.end();)
    {
        if (it->second.seen)
        {
            ++it;
            continue;
        }
        if (it->second.sent)
        {
            Item gone;
            gone.id = it->first;
            gone.removed = true;
            next.items.push_back(std::move(gone));
        }
        it = surfaces.erase(it);
    }
    if (sinceFull > 2000)
        lastFullDiffMs = now;
    surfaceCount = int(surfaces.size());

    const bool anything =
        forced || std::any_of(next.items.begin(), next.items.end(),
                              [](const Item& i) { return i.changed || i.hasPixels || i.removed; });
    if (anything)
    {
        lastFrameMs = now;
        const uint32_t frame = ++frameCounter;
        const int64_t copyMicros = nowMicros() - t0;
        for (Item& i : next.items)
        {
            i.chunk.frame = frame;
            i.chunk.paintMicros = uint32_t(copyMicros + hostMicros);
            if (!i.removed)
                surfaces[i.id].sent = true;
        }
        paintSum += copyMicros + hostMicros;
        paintCount += 1;
        busy.store(true);
        job = std::move(next);
        hasJob = true;
        lock.unlock();
        jobReady.notify_all();
    }
    return true;
}

void Sender::encodeLoop()
{
    for (;;)
    {
        Job current;
        {
            std::unique_lock<std::mutex> lock(frameMutex);
            jobReady.wait(lock, [&] { return stopFlag || hasJob; });
            if (stopFlag && !hasJob)
                return;
            current = std::move(job);
            job = Job{};
            hasJob = false;
        }
        try
        {
            encodeJob(current);
        }
        catch (...)
        {
            // A failed compression (a thread that could not start, memory) loses this frame only: every
            // encoder starts over, so the next frame sends whole surfaces.
            ++encodeErrors;
            encoders.clear();
            std::lock_guard<std::mutex> lock(controllerMutex);
            worstRung.clear();
        }
        {
            std::lock_guard<std::mutex> lock(frameMutex);
            busy.store(false);
        }
        encoderIdle.notify_all();
    }
}

void Sender::encodeJob(Job& current)
{
    if (resetEncoders.exchange(false))
        encoders.clear();
    int rung = 2;
    bool half = false;
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        rung = std::clamp(controller.rung, 0, rungCount - 1);
        half = controller.halfAllowed;
    }
    const QualityRung& row = qualityRungs[rung];
    const FrameEncoder::Settings settings{row.quality, row.chroma444, row.half && half ? 2 : 1};

    std::vector<FrameEncoder::Result> results(current.items.size());
    for (size_t k = 0; k < current.items.size(); ++k)
    {
        Item& item = current.items[k];
        if (item.removed)
        {
            encoders.erase(item.id);
            std::lock_guard<std::mutex> lock(controllerMutex);
            worstRung.erase(item.id);
            continue;
        }
        if (!item.hasPixels)
            continue;
        // While busy is set nothing changes the surface map, so the surface is read without the lock.
        const Surface* s = nullptr;
        {
            std::lock_guard<std::mutex> lock(frameMutex);
            const auto it = surfaces.find(item.id);
            if (it != surfaces.end() && !it->second.pixels.empty())
                s = &it->second;
        }
        if (s == nullptr)
            continue;
        if (beforeEncode)
            beforeEncode(item.id);
        auto& encoder = encoders[item.id];
        if (!encoder)
            encoder = std::make_unique<FrameEncoder>(options.quality, options.encodeWorkers);
        encoder->configure(settings);
        bool complete = false;
        if (item.complete)
        {
            encoder->forgetPrevious();
            complete = true;
        }
        else
            complete = !encoder->hasPrevious() || encoder->previousWidthPx() != s->width ||
                       encoder->previousHeightPx() != s->height;
        const PixelView view{s->pixels.data(), s->width, s->height, s->stride};
        results[k] = encoder->encode(view, item.useDirty ? &item.dirty : nullptr);
        if (!results[k].tiles.empty() || complete)
        {
            std::lock_guard<std::mutex> lock(controllerMutex);
            const auto w = worstRung.find(item.id);
            if (complete || w == worstRung.end())
                worstRung[item.id] = rung;
            else
                w->second = std::max(w->second, rung);
        }
    }
    sendEncoded(current, results);
}

void Sender::sendEncoded(const Job& current, const std::vector<FrameEncoder::Result>& results)
{
    if (current.items.empty())
        return;
    int64_t bytes = 0;
    bool anySent = false;
    uint32_t firstFrame = 0, lastInput = 0;
    const bool attached = withPeer(
        [&](Peer& p)
        {
            for (size_t k = 0; k < current.items.size(); ++k)
            {
                const Item& item = current.items[k];
                const FrameEncoder::Result& r = results[k];
                const bool send =
                    item.removed || !r.tiles.empty() || item.changed || (current.forced && !anySent);
                if (!send)
                    continue;
                if (item.describe)
                {
                    SurfaceInfo info;
                    info.surface = item.id;
                    info.flags = uint8_t((item.titled ? SurfaceInfo::titled : 0) |
                                         (item.mayClose ? SurfaceInfo::mayClose : 0) |
                                         (item.mayMove ? SurfaceInfo::mayMove : 0));
                    info.title = item.title;
                    const Bytes m = write(info);
                    bytes += int64_t(m.size());
                    p.sendVideo(m);
                }
                FrameChunk base = item.chunk;
                base.encodeMicros = uint32_t(std::max(0, r.diffMicros) + std::max(0, r.encodeMicros));
                base.surface = item.id;
                for (const Bytes& m : writeFrameChunks(base, r.tiles))
                {
                    bytes += int64_t(m.size());
                    p.sendVideo(m);
                }
                encodeMicrosTotal += base.encodeMicros;
                if (!anySent)
                    firstFrame = item.chunk.frame;
                anySent = true;
                lastInput = item.chunk.inputApplied;
            }
        });
    if (!attached || !anySent)
        return;
    {
        std::lock_guard<std::mutex> lock(inFlightMutex);
        inFlight.push_back({firstFrame, bytes, nowMicros(), ackedTotal});
    }
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        controller.frameSent();
    }
    inputSent.store(lastInput);
    bytesSentCount += bytes;
    ++framesSentCount;
}

void Sender::onAck(uint32_t a)
{
    bool taken = false;
    InFlight kept;
    int64_t delivered = 0;
    {
        std::lock_guard<std::mutex> lock(inFlightMutex);
        while (!inFlight.empty() && frameAcknowledged(a, inFlight.front().frame))
        {
            ackedTotal += inFlight.front().bytes;
            kept = inFlight.front();
            inFlight.pop_front();
            taken = true;
        }
        delivered = ackedTotal - kept.ackedAtSend;
    }
    if (taken)
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        controller.ackSample(kept.sentMicros, delivered, nowMicros(), kept.bytes);
    }
    controllerTick();
}

void Sender::controllerTick()
{
    bool moved = false;
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        moved = controller.step(options.clock());
    }
    if (moved && helperChose.load())
        sendPictureState();
}

void Sender::refine()
{
    if (!channelsReady() || busy.load())
        return;
    std::vector<uint8_t> ids;
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        for (const auto& [id, worst] : worstRung)
            if (worst > controller.rung)
                ids.push_back(id);
    }
    if (ids.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(inFlightMutex);
        if (!inFlight.empty())
            return;
    }
    std::unique_lock<std::mutex> lock(frameMutex);
    const int64_t now = options.clock();
    size_t buffered = 0;
    withPeer([&](Peer& p) { buffered = p.videoBuffered(); });
    if (busy.load() || now - lastFrameMs < 500 || now - lastSkipMs < 1000 || now - lastRefineMs < 3000 ||
        buffered != 0)
        return;
    const uint32_t frame = ++frameCounter;
    Job next;
    for (uint8_t id : ids)
    {
        const auto it = surfaces.find(id);
        if (it == surfaces.end() || it->second.pixels.empty() || !it->second.sent)
            continue;
        const Surface& s = it->second;
        Item item;
        item.chunk.frame = frame;
        item.chunk.captureTime = nowMicros();
        place(item, id, s.layer, s.x, s.y, s.width, s.height);
        item.chunk.inputApplied = inputSent.load();
        item.hasPixels = item.complete = true;
        next.items.push_back(std::move(item));
    }
    if (next.items.empty())
        return;
    lastRefineMs = now;
    busy.store(true);
    job = std::move(next);
    hasJob = true;
    lock.unlock();
    jobReady.notify_all();
}

void Sender::onMessage(const uint8_t* data, size_t size)
{
    if (const auto ping = readPing(data, size))
    {
        const Bytes pong = write(Pong{ping->time, nowMicros()});
        withPeer([&](Peer& p) { p.sendInput(pong); });
        return;
    }
    if (const auto ack = readFrameAck(data, size))
    {
        onAck(ack->frame);
        return;
    }
    if (const auto request = readPictureModeRequest(data, size))
    {
        {
            std::lock_guard<std::mutex> lock(controllerMutex);
            if (!helperChose.load() || request->mode != controller.mode ||
                request->halfSizeAllowed != controller.halfAllowed)
                controller.setMode(request->mode, request->halfSizeAllowed, options.clock());
            helperChose.store(true);
        }
        sendPictureState();
        return;
    }
    if (paused.load())
        return;
    const auto queue = [&](auto& q, auto record, const std::function<void()>& hook)
    {
        bool wasEmpty = false;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            wasEmpty = q.empty();
            if (q.size() >= maxQueued)
                q.pop_front();
            q.push_back(std::move(record));
        }
        if (wasEmpty && hook)
            hook();
    };
    if (const auto command = readWindowCommand(data, size))
        queue(commandQueue, *command, windowCommandQueued);
    else if (const auto event = readInputEvent(data, size))
        queue(inputQueue, *event, inputQueued);
}

bool Sender::nextInput(InputRecord& out)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    if (inputQueue.empty())
        return false;
    out = inputQueue.front();
    inputQueue.pop_front();
    return true;
}

bool Sender::nextWindowCommand(WindowCommandRecord& out)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    if (commandQueue.empty())
        return false;
    out = commandQueue.front();
    commandQueue.pop_front();
    return true;
}

void Sender::setPointer(float x, float y, bool inside)
{
    {
        std::lock_guard<std::mutex> lock(pointerMutex);
        pointerX = x;
        pointerY = y;
        pointerInside = inside;
        pointerDirty = true;
    }
    sendPointer();
}

void Sender::sendPointer()
{
    if (!channelsReady())
        return;
    PointerUpdate update;
    {
        std::lock_guard<std::mutex> lock(pointerMutex);
        const int64_t now = options.clock();
        if (!pointerDirty || now - pointerSentMs <= 32)
            return;
        pointerDirty = false;
        if (pointerInside == sentInside && (!pointerInside || (pointerX == sentX && pointerY == sentY)))
            return;
        sentInside = pointerInside;
        sentX = pointerX;
        sentY = pointerY;
        pointerSentMs = now;
        update.surface = 0;
        update.inside = pointerInside;
        update.x = pointerInside ? pointerX : -1.0f;
        update.y = pointerInside ? pointerY : -1.0f;
    }
    const Bytes m = write(update);
    withPeer([&](Peer& p) { p.sendInput(m); });
}

Sender::PictureInfo Sender::pictureInfo()
{
    PictureInfo info;
    std::lock_guard<std::mutex> lock(controllerMutex);
    const QualityController& c = controller;
    info.mode = c.mode;
    info.helperChose = helperChose.load();
    info.rung = std::clamp(c.rung, 0, rungCount - 1);
    const QualityRung& row = qualityRungs[info.rung];
    info.level = row.level;
    info.jpegQuality = row.quality;
    info.fullChroma = row.chroma444;
    info.scale = row.half && c.halfAllowed ? 2 : 1;
    const auto limits = QualityController::limits(c.mode);
    info.belowBest = limits.best < info.rung;
    info.fps = c.fps;
    info.fpsFloor = limits.fpsFloor;
    info.sentKbps = sentKbps.load();
    info.queueMs = c.queueMs;
    info.baseDelayMs = c.baseDelay();
    info.lineKbps = c.lineRate();
    info.windowBytes = c.window();
    info.stepsDownQueue = c.stepsDownQueue;
    info.stepsDownFps = c.stepsDownFps;
    info.pictureStateSent = pictureStateSent.load();
    info.pictureStateQueued = pictureStateQueued.load();
    return info;
}

void Sender::sendPictureState()
{
    if (!channelsReady())
        return;
    const PictureInfo info = pictureInfo();
    PictureState m;
    m.mode = info.mode;
    m.rung = uint8_t(info.rung);
    m.level = uint8_t(info.level);
    m.quality = uint8_t(info.jpegQuality);
    m.flags = uint8_t((info.fullChroma ? PictureState::fullChroma : 0) |
                      (info.scale == 2 ? PictureState::halfSize : 0) |
                      (info.belowBest ? PictureState::belowBest : 0));
    m.framesPerSecond = uint16_t(std::clamp(info.fps, 0, 65535));
    m.kbitPerSecond = uint32_t(std::max(info.sentKbps, 0));
    m.queueDelayMs = uint16_t(std::clamp(info.queueMs, 0.0, 65535.0));
    m.frameRateFloor = uint16_t(info.fpsFloor);
    const Bytes bytes = write(m);
    bool took = false;
    if (withPeer([&](Peer& p) { took = p.sendVideo(bytes); }))
        ++(took ? pictureStateSent : pictureStateQueued);
}

void Sender::statsTick()
{
    const int64_t now = options.clock();
    int64_t previous = lastStatsMs.load();
    if (previous == 0)
    {
        lastStatsMs.compare_exchange_strong(previous, now);
        return;
    }
    if (now - previous < 1000 || !lastStatsMs.compare_exchange_strong(previous, now))
        return;
    const double seconds = double(now - previous) / 1000.0;
    const int frames = framesSentCount.exchange(0);
    const int64_t bytes = bytesSentCount.exchange(0);
    const int64_t encode = encodeMicrosTotal.exchange(0);
    const int busySkips = skipEncoderBusy.exchange(0), bufferSkips = skipSendBuffer.exchange(0),
              flightSkips = skipInFlight.exchange(0);
    int64_t paint = 0;
    int paints = 0, count = 0;
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        paint = paintSum;
        paints = paintCount;
        count = surfaceCount;
        paintSum = 0;
        paintCount = 0;
    }
    const double kbps = double(bytes) * 8.0 / 1000.0 / seconds;
    sentKbps.store(int(std::lround(kbps)));
    const PictureInfo info = pictureInfo();
    static const char* const modeNames[] = {"balance", "quality", "speed"};
    char line[480];
    std::snprintf(
        line, sizeof line,
        "customer: sent %d fps, %.0f kbit/s, paint-to-image %.2f ms, diff+jpeg %.2f ms, skipped "
        "(encoder busy %d, send buffer %d, frames in flight %d), %d surfaces; picture %s%s: rung %d "
        "(q%d %s %s), queue %.0f ms, rtt %.0f ms, line %.0f kbit/s, window %zu kB",
        int(double(frames) / seconds), kbps, paints > 0 ? double(paint) / 1000.0 / paints : 0.0,
        frames > 0 ? double(encode) / 1000.0 / frames : 0.0, busySkips, bufferSkips, flightSkips, count,
        info.mode <= 2 ? modeNames[info.mode] : "balance", info.helperChose ? "" : " (helper did not choose)",
        info.rung, info.jpegQuality, info.fullChroma ? "444" : "420", info.scale == 2 ? "half" : "full",
        info.queueMs, info.baseDelayMs, info.lineKbps, size_t(info.windowBytes / 1024));
    if (info.helperChose)
        sendPictureState();
    if (statsLine)
        statsLine(line);
}

} // namespace norvex::veyra::help
