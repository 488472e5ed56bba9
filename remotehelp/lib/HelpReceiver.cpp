#include "remotehelp/lib/HelpReceiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace norvex::veyra::help
{

void ClockSamples::add(int64_t t0, int64_t c, int64_t t1)
{
    // The times come back from the other side: an answer whose round trip or offset does not fit in
    // 64 bits is no answer to a ping of ours.
    int64_t round = 0, away = 0;
    if (t1 < t0 || __builtin_sub_overflow(t1, t0, &round) || __builtin_sub_overflow(c, t0 + round / 2, &away))
        return;
    offset[next] = away;
    rtt[next] = round;
    lastRtt = round;
    next = (next + 1) % slots;
    count = std::min(count + 1, slots);
}

int ClockSamples::best() const
{
    int b = -1;
    for (int i = 0; i < count; ++i)
        if (b < 0 || rtt[i] < rtt[b])
            b = i;
    return b;
}

int64_t ClockSamples::bestOffset() const
{
    const int b = best();
    return b < 0 ? 0 : offset[b];
}

int64_t ClockSamples::bestRtt() const
{
    const int b = best();
    return b < 0 ? 0 : rtt[b];
}

void LatencySeries::append(double value, int64_t nowMs)
{
    values.emplace_back(nowMs, value);
    dropOld(nowMs);
}

void LatencySeries::dropOld(int64_t nowMs)
{
    while (!values.empty() && nowMs - values.front().first > 1000)
        values.pop_front();
}

double LatencySeries::mean() const
{
    if (values.empty())
        return 0;
    double sum = 0;
    for (const auto& v : values)
        sum += v.second;
    return sum / double(values.size());
}

double LatencySeries::p95() const
{
    std::vector<double> v;
    v.reserve(values.size());
    for (const auto& p : values)
        v.push_back(p.second);
    return percentile(std::move(v), 0.95);
}

double percentile(std::vector<double> values, double f)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto n = int64_t(values.size());
    const int64_t index = std::min<int64_t>(int64_t(std::ceil(double(n) * f)) - 1, n - 1);
    return values[size_t(std::max<int64_t>(index, 0))];
}

Receiver::Receiver() = default;

Receiver::~Receiver()
{
    worker.stop();
}

void Receiver::setSend(std::function<bool(const std::vector<uint8_t>&)> f)
{
    std::function<bool(const std::vector<uint8_t>&)> old;
    {
        std::unique_lock<std::shared_mutex> lock(sendMutex);
        old.swap(sendHook);
        sendHook = std::move(f);
    }
}

bool Receiver::hasSend()
{
    std::shared_lock<std::shared_mutex> lock(sendMutex);
    return bool(sendHook);
}

bool Receiver::sendBytes(const std::vector<uint8_t>& bytes)
{
    std::shared_lock<std::shared_mutex> lock(sendMutex);
    return sendHook && sendHook(bytes);
}

void Receiver::begin()
{
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        surfaces.clear();
        clock = ClockSamples{};
        latencies.clear();
        decodeErrorTotal = 0;
        pointerInside = false;
        pointerX = pointerY = 0;
    }
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        pendingInputs.clear();
        roundTrips.clear();
        statsMs = 0;
    }
    picturePending.store(false);
    held.store(false);
    {
        std::lock_guard<std::mutex> lock(modeMutex);
        lastState = PictureState{};
        lastState.flags = PictureState::fullChroma;
        stateHeardMs = 0;
        receivedKbps = 0;
        rateMs = 0;
        rateBytes = 0;
    }
    sendPictureMode(true);
    worker.setTimer(tickMs, [this] { tick(); });
    if (pictureReady)
        pictureReady();
}

void Receiver::setHeld(bool on)
{
    held.store(on);
    if (!on)
        sendPictureMode(true);
    if (pictureReady)
        pictureReady();
}

void Receiver::stop()
{
    worker.setTimer(0, {});
    if (pictureReady)
        pictureReady();
}

void Receiver::signalPicture()
{
    if (!picturePending.exchange(true) && pictureReady)
        pictureReady();
}

void Receiver::onVideoMessage(const uint8_t* data, size_t size)
{
    if (const auto state = readPictureState(data, size))
    {
        std::lock_guard<std::mutex> lock(modeMutex);
        lastState = *state;
        stateHeardMs = nowMillis();
        if (state->mode == requestedMode.load())
            modeAcked = true;
        return;
    }
    if (const auto info = readSurfaceInfo(data, size))
    {
        {
            std::lock_guard<std::mutex> lock(surfacesMutex);
            bytesTotal += int64_t(size);
            bytesSinceStats += int64_t(size);
            Surface& s = surfaces[info->surface];
            s.titled = (info->flags & SurfaceInfo::titled) != 0;
            s.mayClose = (info->flags & SurfaceInfo::mayClose) != 0;
            s.mayMove = (info->flags & SurfaceInfo::mayMove) != 0;
            s.title = info->title;
        }
        signalPicture();
        return;
    }
    if (const auto chunk = readFrameChunk(data, size))
        applyChunk(*chunk, size);
}

void Receiver::applyChunk(const FrameChunk& chunk, size_t size)
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        if (chunk.width > maxSurfaceSize || chunk.height > maxSurfaceSize)
            return; // beyond what any customer sends: nothing is allocated and nothing acknowledged
        if (chunk.width > 0 && chunk.height > 0)
        {
            const auto it = surfaces.find(chunk.surface);
            const bool hasPixels = it != surfaces.end() && it->second.width > 0;
            if (!hasPixels)
            {
                const size_t withPixels = size_t(std::count_if(
                    surfaces.begin(), surfaces.end(), [](const auto& s) { return s.second.width > 0; }));
                if (withPixels >= maxPixelSurfaces)
                    return;
            }
        }
        bytesTotal += int64_t(size);
        bytesSinceStats += int64_t(size);
        if (chunk.width == 0 || chunk.height == 0)
        {
            surfaces.erase(chunk.surface);
            changed = true;
        }
        else
        {
            Surface& s = surfaces[chunk.surface];
            if (s.width != chunk.width || s.height != chunk.height)
            {
                s.pixels.assign(size_t(chunk.width) * size_t(chunk.height) * 4, 0);
                s.width = chunk.width;
                s.height = chunk.height;
                s.changedAll = true;
            }
            s.decoder->helper = &decodeHelper;
            s.id = chunk.surface;
            s.layer = chunk.layer;
            s.x = chunk.x;
            s.y = chunk.y;
            const TileDecoder::FrameDone done =
                s.decoder->apply(chunk, int64_t(size), s.pixels.data(), s.width * 4);
            if (!s.changedAll && s.changed.size() + chunk.tiles.size() > maxChangedAreas)
                s.changedAll = true;
            if (!s.changedAll)
                for (const Tile& t : chunk.tiles)
                    s.changed.push_back({t.x, t.y, t.width, t.height});
            ++s.updates;
            decodeErrorTotal = 0;
            for (const auto& [id, other] : surfaces)
                decodeErrorTotal += other.decoder->failedTiles();
            if (done.done)
            {
                LatencyEntry e;
                e.frame = done.header.frame;
                e.captureMicros = done.header.captureTime;
                e.paintMicros = done.header.paintMicros;
                e.encodeMicros = done.header.encodeMicros;
                e.inputApplied = done.header.inputApplied;
                e.decodeMicros = done.decodeMicros;
                e.bytes = done.bytes;
                e.decodedMicros = nowMicros();
                // An application that stops taking pictures keeps only the newest second or so.
                if (latencies.size() >= 256)
                    latencies.erase(latencies.begin());
                latencies.push_back(e);
                changed = true;
            }
        }
    }
    if (changed)
    {
        signalPicture();
        sendBytes(write(FrameAck{chunk.frame}));
    }
}

void Receiver::onControlMessage(const uint8_t* data, size_t size)
{
    if (const auto p = readPointerUpdate(data, size))
    {
        {
            std::lock_guard<std::mutex> lock(surfacesMutex);
            pointerInside = p->inside;
            pointerX = p->x;
            pointerY = p->y;
        }
        signalPicture();
        return;
    }
    if (const auto pong = readPong(data, size))
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        clock.add(pong->pingTime, pong->answerTime, nowMicros());
    }
}

Receiver::Picture Receiver::lockPicture()
{
    pictureMutex.lock();
    pictureLocked.store(true);
    Picture picture;
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        picturePending.store(false);
        for (auto it = shown.begin(); it != shown.end();)
        {
            const auto s = surfaces.find(it->first);
            it = s == surfaces.end() || s->second.width == 0 ? shown.erase(it) : std::next(it);
        }
        for (auto& [id, s] : surfaces)
        {
            if (s.width <= 0)
                continue;
            Shown& copy = shown[id];
            if (copy.updates != s.updates || copy.width != s.width || copy.height != s.height)
            {
                // A live window mostly changes in a few meters: the rest of a whole-window copy would be
                // the same bytes again, under the lock that the decoding waits for.
                if (copy.updates >= 0 && copy.width == s.width && copy.height == s.height && !s.changedAll)
                    for (const Surface::Area& a : s.changed)
                        for (int row = a.y; row < a.y + a.height; ++row)
                        {
                            const size_t at = (size_t(row) * size_t(s.width) + size_t(a.x)) * 4;
                            std::memcpy(copy.pixels.data() + at, s.pixels.data() + at, size_t(a.width) * 4);
                        }
                else
                    copy.pixels = s.pixels;
                copy.updates = s.updates;
                copy.width = s.width;
                copy.height = s.height;
            }
            s.changed.clear();
            s.changedAll = false;
            PictureEntry e;
            e.id = id;
            e.layer = s.layer;
            e.x = s.x;
            e.y = s.y;
            e.width = s.width;
            e.height = s.height;
            e.caption = s.titled && id != 0 ? captionHeight : 0;
            e.pixels = copy.pixels.data();
            e.stride = s.width * 4;
            e.updates = s.updates;
            e.titled = s.titled;
            e.mayClose = s.mayClose;
            e.mayMove = s.mayMove;
            e.title = s.title;
            picture.entries.push_back(std::move(e));
        }
        picture.pointerInside = pointerInside;
        picture.pointerX = pointerX;
        picture.pointerY = pointerY;
    }
    std::stable_sort(picture.entries.begin(), picture.entries.end(),
                     [](const PictureEntry& a, const PictureEntry& b)
                     { return a.layer != b.layer ? a.layer < b.layer : a.id < b.id; });
    if (!picture.entries.empty())
    {
        int left = picture.entries[0].x, top = picture.entries[0].y - picture.entries[0].caption;
        int right = left, bottom = top;
        for (const auto& e : picture.entries)
        {
            left = std::min(left, e.x);
            top = std::min(top, e.y - e.caption);
            right = std::max(right, e.x + e.width);
            bottom = std::max(bottom, e.y + e.height);
        }
        picture.left = left;
        picture.top = top;
        picture.width = right - left;
        picture.height = bottom - top;
    }
    picture.held = held.load();
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        viewWidth = picture.width;
        viewHeight = picture.height;
    }
    return picture;
}

void Receiver::releasePicture()
{
    if (!pictureLocked.exchange(false))
        return;
    std::vector<LatencyEntry> entries;
    ClockSamples clockCopy;
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        entries.swap(latencies);
        clockCopy = clock;
    }
    pictureMutex.unlock();
    const int64_t now = nowMicros();
    const int64_t nowMs = nowMillis();
    std::lock_guard<std::mutex> lock(statsMutex);
    for (const LatencyEntry& e : entries)
    {
        if (clockCopy.count > 0)
        {
            const int64_t local = e.captureMicros - clockCopy.bestOffset();
            const double decoded = double(e.decodedMicros - local) / 1000.0;
            decodedSeries.append(decoded, nowMs);
            netSeries.append(
                decoded - double(int64_t(e.paintMicros) + e.encodeMicros + e.decodeMicros) / 1000.0, nowMs);
            shownSeries.append(double(now - local) / 1000.0, nowMs);
        }
        paintSeries.append(e.paintMicros / 1000.0, nowMs);
        encodeSeries.append(e.encodeMicros / 1000.0, nowMs);
        decodeSeries.append(e.decodeMicros / 1000.0, nowMs);
        fpsSeries.append(1, nowMs);
        while (!pendingInputs.empty() && pendingInputs.front().first <= e.inputApplied)
        {
            const double rt = double(now - pendingInputs.front().second) / 1000.0;
            lastRoundTripMs = rt;
            roundTrips.push_back(rt);
            if (roundTrips.size() > maxRoundTrips)
                roundTrips.pop_front();
            pendingInputs.pop_front();
        }
    }
}

bool Receiver::sendInput(InputEvent event)
{
    if (held.load() || !hasSend())
        return false;
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        event.sequence = ++inputSequence;
    }
    event.time = nowMicros();
    if (!sendBytes(write(event)))
        return false;
    if (event.kind != InputEvent::mouseMove)
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        pendingInputs.emplace_back(event.sequence, event.time);
        if (pendingInputs.size() > maxPendingInputs)
            pendingInputs.pop_front();
    }
    return true;
}

bool Receiver::sendCommand(uint8_t id, int8_t kind, int x, int y)
{
    if (id == 0 || held.load() || !hasSend())
        return false;
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        const auto it = surfaces.find(id);
        if (it == surfaces.end() || !it->second.titled ||
            !(kind == WindowCommand::close ? it->second.mayClose : it->second.mayMove))
            return false;
    }
    WindowCommand c;
    c.kind = kind;
    c.surface = id;
    c.x = std::clamp(x, -WindowCommand::limit, WindowCommand::limit);
    c.y = std::clamp(y, -WindowCommand::limit, WindowCommand::limit);
    return sendBytes(write(c));
}

bool Receiver::closeWindow(uint8_t id)
{
    return sendCommand(id, WindowCommand::close, 0, 0);
}

bool Receiver::moveWindow(uint8_t id, int x, int y)
{
    return sendCommand(id, WindowCommand::move, x, y);
}

void Receiver::setPictureMode(uint8_t mode)
{
    requestedMode.store(mode);
    sendPictureMode(true);
}

void Receiver::sendPictureMode(bool force)
{
    {
        std::lock_guard<std::mutex> lock(modeMutex);
        const int64_t now = nowMillis();
        if (force)
        {
            modeAcked = false;
            modeDeadlineMs = now + 10000;
        }
        else if (modeAcked || now > modeDeadlineMs)
            return;
    }
    if (!held.load())
        sendBytes(write(PictureModeRequest{requestedMode.load(), true}));
}

bool Receiver::surfaceInfo(uint8_t id, Description& out)
{
    std::lock_guard<std::mutex> lock(surfacesMutex);
    const auto it = surfaces.find(id);
    if (it == surfaces.end() || it->second.width <= 0)
        return false;
    out.id = id;
    out.titled = it->second.titled;
    out.mayClose = it->second.mayClose;
    out.mayMove = it->second.mayMove;
    out.title = it->second.title;
    return true;
}

int Receiver::decodeErrors()
{
    std::lock_guard<std::mutex> lock(surfacesMutex);
    return decodeErrorTotal;
}

void Receiver::tick()
{
    sendBytes(write(Ping{nowMicros()}));
    sendPictureMode(false);
    const int64_t now = nowMillis();
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        if (now - statsMs < 1000)
            return;
        statsMs = now;
    }
    {
        std::lock_guard<std::mutex> lock(modeMutex);
        const int64_t total = bytesTotal.load();
        if (rateMs != 0 && rateMs < now)
            receivedKbps = double(total - rateBytes) * 8.0 / double(now - rateMs);
        rateMs = now;
        rateBytes = total;
    }
    std::string text = statsText();
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (statsLine)
        statsLine(text);
}

double Receiver::bandwidthKbps(int64_t nowMs)
{
    bandwidthSeries.emplace_back(nowMs, bytesSinceStats.exchange(0));
    while (!bandwidthSeries.empty() && nowMs - bandwidthSeries.front().first > 1000)
        bandwidthSeries.pop_front();
    int64_t sum = 0;
    for (const auto& b : bandwidthSeries)
        sum += b.second;
    return double(sum) * 8.0 / 1000.0;
}

std::string Receiver::statsText()
{
    ClockSamples c;
    int errors = 0, count = 0;
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        c = clock;
        errors = decodeErrorTotal;
        for (const auto& [id, s] : surfaces)
            count += s.width > 0 ? 1 : 0;
    }
    const int64_t now = nowMillis();
    std::lock_guard<std::mutex> lock(statsMutex);
    for (LatencySeries* s :
         {&fpsSeries, &paintSeries, &encodeSeries, &netSeries, &decodeSeries, &decodedSeries, &shownSeries})
        s->dropOld(now);
    char a[480], b[480], d[480], e[480];
    std::snprintf(a, sizeof a, "helper: view %dx%d, %d surfaces, decode errors %d\n", viewWidth, viewHeight,
                  count, errors);
    std::snprintf(b, sizeof b,
                  "fps %3d   bandwidth %7.0f kbit/s   clock: offset %+.3f s, ping rtt %.2f ms (best %.2f)\n",
                  int(fpsSeries.size()), bandwidthKbps(now), double(c.bestOffset()) / 1000000.0,
                  double(c.lastRtt) / 1000.0, double(c.bestRtt()) / 1000.0);
    std::snprintf(
        d, sizeof d,
        "frame latency ms (mean/p95, last 1 s): paint-to-image %.2f/%.2f  encode %.2f/%.2f  net+queue "
        "%.2f/%.2f  decode %.2f/%.2f  = decoded %.2f/%.2f  shown %.2f/%.2f\n",
        paintSeries.mean(), paintSeries.p95(), encodeSeries.mean(), encodeSeries.p95(), netSeries.mean(),
        netSeries.p95(), decodeSeries.mean(), decodeSeries.p95(), decodedSeries.mean(), decodedSeries.p95(),
        shownSeries.mean(), shownSeries.p95());
    const std::vector<double> trips(roundTrips.begin(), roundTrips.end());
    double mean = 0;
    for (double t : trips)
        mean += t;
    mean = trips.empty() ? 0 : mean / double(trips.size());
    std::snprintf(
        e, sizeof e,
        "input round trip ms (click/key/wheel -> applied there -> first frame with it painted here): "
        "last %.1f  mean %.1f  p50 %.1f  p95 %.1f  (n=%d)",
        lastRoundTripMs, mean, percentile(trips, 0.5), percentile(trips, 0.95), int(trips.size()));
    return std::string(a) + b + d + e;
}

Receiver::ViewInfo Receiver::viewInfo()
{
    ViewInfo v;
    {
        std::lock_guard<std::mutex> lock(modeMutex);
        v.requestedMode = requestedMode.load();
        v.modeShown = stateHeardMs != 0 && lastState.mode == v.requestedMode;
        v.heardRecently = stateHeardMs != 0 && nowMillis() - stateHeardMs < 3000;
        v.lastState = lastState;
        v.receivedKbps = int(std::lround(receivedKbps));
    }
    std::lock_guard<std::mutex> lock(statsMutex);
    fpsSeries.dropOld(nowMillis());
    v.framesLastSecond = int(fpsSeries.size());
    return v;
}

Receiver::LatencySummary Receiver::latencySummary()
{
    LatencySummary s;
    {
        std::lock_guard<std::mutex> lock(surfacesMutex);
        s.pingMs = double(clock.lastRtt) / 1000.0;
    }
    std::lock_guard<std::mutex> lock(statsMutex);
    fpsSeries.dropOld(nowMillis());
    s.framesLastSecond = int(fpsSeries.size());
    const std::vector<double> trips(roundTrips.begin(), roundTrips.end());
    s.count = int(trips.size());
    s.lastRoundTrip = lastRoundTripMs;
    for (double t : trips)
        s.mean += t;
    s.mean = trips.empty() ? 0 : s.mean / double(trips.size());
    s.median = percentile(trips, 0.5);
    s.p95 = percentile(trips, 0.95);
    return s;
}

} // namespace norvex::veyra::help
