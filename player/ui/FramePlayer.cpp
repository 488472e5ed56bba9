/*
 * Shows decoded video frames when a computed clock reaches their time stamps. No timer advances
 * the clock: its position follows from base, start and rate under clockLock, while the image and
 * its size are under frameLock. The owner's calls change the clock or leave a seek request, which
 * run() picks up between frames. The reader has no lock, so open() and close() replace it only
 * while the thread is stopped.
 */
#include "player/ui/FramePlayer.h"

#include <cmath>

FramePlayer::FramePlayer(std::function<void()> callback)
    : juce::Thread("Tessaro video frames"), onFrame(std::move(callback))
{
}

FramePlayer::~FramePlayer()
{
    close();
}

double FramePlayer::now()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

bool FramePlayer::open(const juce::File& file, VideoSourceReader::OpenError& error)
{
    close();
    reader = VideoSourceReader::open(file, error);
    if (reader == nullptr)
        return false;
    {
        const std::lock_guard<std::mutex> hold(frameLock);
        frameWidth = reader->width();
        frameHeight = reader->height();
    }
    videoDuration = reader->duration();
    ended = false;
    seekRequest.store(0.0); // the first frame appears at once
    return startThread(juce::Thread::Priority::normal);
}

void FramePlayer::close()
{
    signalThreadShouldExit();
    notify();
    // The decoding loop looks at the exit flag between frames: wait for it, never kill it.
    stopThread(-1);
    // Only after the thread has ended, since run() and seekTo() use the reader.
    reader.reset();
    const std::lock_guard<std::mutex> hold(frameLock);
    frame = {};
    frameTime = -1.0;
}

double FramePlayer::clockPosition() const
{
    // With base 10, started 2 seconds ago at rate 1.5, the position is 13. While paused it is base
    // itself.
    const double p = playing ? base + (now() - start) * rate : base;
    return videoDuration > 0.0 ? juce::jlimit(0.0, videoDuration, p) : juce::jmax(0.0, p);
}

double FramePlayer::position() const
{
    const std::lock_guard<std::mutex> hold(clockLock);
    return clockPosition();
}

void FramePlayer::seek(double seconds)
{
    const double t = juce::jmax(0.0, seconds);
    {
        const std::lock_guard<std::mutex> hold(clockLock);
        base = t;
        start = now();
    }
    // Stored after the clock has moved, so the thread finds the clock at the target once it takes
    // the request. A second seek before that replaces the first. The value is never negative, as
    // negative means no request.
    seekRequest.store(t);
    notify();
}

bool FramePlayer::isPlaying() const
{
    const std::lock_guard<std::mutex> hold(clockLock);
    return playing;
}

void FramePlayer::play()
{
    {
        const std::lock_guard<std::mutex> hold(clockLock);
        // Setting start again while running would lose the time played since and jump back to
        // base.
        if (playing)
            return;
        playing = true;
        start = now();
    }
    notify();
}

void FramePlayer::pause()
{
    const std::lock_guard<std::mutex> hold(clockLock);
    // Before playing is cleared, because afterwards clockPosition() returns the old base.
    base = clockPosition();
    playing = false;
}

void FramePlayer::setRate(double newRate)
{
    if (newRate <= 0.0)
        return;
    const std::lock_guard<std::mutex> hold(clockLock);
    // The time so far is banked at the old rate. After 4 seconds at rate 1, switching to 2 gives 6
    // one second later; without this it would be 5 * 2 = 10.
    base = clockPosition();
    start = now();
    rate = juce::jlimit(0.25, 4.0, newRate);
}

juce::Rectangle<int> FramePlayer::frameSize() const
{
    const std::lock_guard<std::mutex> hold(frameLock);
    return {0, 0, frameWidth, frameHeight};
}

void FramePlayer::withFrame(const std::function<void(const juce::Image&)>& paint) const
{
    const std::lock_guard<std::mutex> hold(frameLock);
    if (frame.isValid())
        paint(frame);
}

double FramePlayer::shownFrameTime() const
{
    const std::lock_guard<std::mutex> hold(frameLock);
    return frameTime;
}

void FramePlayer::show(const VideoSourceReader::Frame& f)
{
    {
        const std::lock_guard<std::mutex> hold(frameLock);
        if (!frame.isValid() || frame.getWidth() != f.width || frame.getHeight() != f.height)
            frame = juce::Image(juce::Image::ARGB, f.width, f.height, false);
        const juce::Image::BitmapData data(frame, juce::Image::BitmapData::writeOnly);
        // Row by row, as the two buffers may pad their rows differently.
        for (int y = 0; y < f.height; ++y)
            std::memcpy(data.getLinePointer(y), f.pixels.data() + (size_t) y * (size_t) f.stride,
                        (size_t) f.width * 4);
        frameTime = f.time;
        frameWidth = f.width;
        frameHeight = f.height;
    }
    // Outside the lock, so the callback may call withFrame(), which takes the same non-recursive
    // mutex.
    if (onFrame)
        onFrame();
}

void FramePlayer::seekTo(double target)
{
    ended = false;
    reader->setPosition(target);
    VideoSourceReader::Frame next, kept;
    bool haveKept = false, formatChanged = false;
    // A newer seek ends the loop early, so quick successive seeks don't each decode up to their
    // target.
    for (int reads = 0; reads < 2000 && !threadShouldExit() && seekRequest.load() < 0.0; ++reads)
    {
        const auto result = reader->readFrame(next, formatChanged);
        if (result != VideoSourceReader::ReadResult::frame)
        {
            ended = true;
            break;
        }
        // For a target of 5.0 a frame at 4.985 is near enough.
        if (next.time + 0.02 >= target)
        {
            show(next);
            return;
        }
        // Keeps the latest earlier frame, to be shown if the video ends before the target.
        std::swap(kept, next);
        haveKept = true;
    }
    if (haveKept)
        show(kept);
}

void FramePlayer::run()
{
    VideoSourceReader::Frame waiting;
    bool haveWaiting = false, formatChanged = false;
    while (!threadShouldExit())
    {
        // Taken and cleared in one step, so a seek arriving in between is not lost.
        const double request = seekRequest.exchange(-1.0);
        if (request >= 0.0)
        {
            haveWaiting = false;
            seekTo(request);
            continue;
        }
        if (ended)
        {
            // The thread stays alive at the end, since a later seek can start it reading again.
            wait(20);
            continue;
        }
        double p = 0.0, r = 1.0;
        bool running = false;
        {
            const std::lock_guard<std::mutex> hold(clockLock);
            p = clockPosition();
            r = rate;
            running = playing;
        }
        if (!haveWaiting)
        {
            if (!running)
            {
                wait(20);
                continue;
            }
            if (reader->readFrame(waiting, formatChanged) != VideoSourceReader::ReadResult::frame)
            {
                ended = true;
                continue;
            }
            haveWaiting = true;
        }
        // With the clock at 10.0, a frame at 10.004 or 9.8 is shown and one at 9.7 is dropped.
        if (waiting.time <= p + 0.005)
        {
            if (waiting.time >= p - 0.25)
                show(waiting);
            haveWaiting = false; // a frame later than that is dropped
            continue;
        }
        // Video time becomes real time: 30 ms ahead at rate 2 is a wait of about 15 ms. The cap of
        // 20 bounds how long a changed clock goes unnoticed.
        wait(running ? juce::jlimit(1, 20, (int) ((waiting.time - p) / r * 1000.0)) : 20);
    }
}
