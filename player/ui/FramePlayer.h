#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/VideoSourceReader.h"

/** Plays a video's pictures on a thread of its own against a clock the owner starts, stops, moves and
    speeds up: each frame is shown when the clock reaches its time stamp, frames more than a quarter of a
    second late are dropped, and a seek shows the frame at the target even while the clock stands.
    Thread: any (the thread is its own; the operations take the clock lock; paint takes the frame
    lock). */
class FramePlayer : private juce::Thread
{
public:
    /** `onFrame` is called on the frame thread after a new frame is in the image. */
    explicit FramePlayer(std::function<void()> onFrame);
    ~FramePlayer() override;

    /** Opens the file and starts the thread; false (with the reason) when it cannot be read. */
    bool open(const juce::File& file, VideoSourceReader::OpenError& error);
    void close();

    /** The clock, in seconds within the video. */
    double position() const;
    void seek(double seconds);
    bool isPlaying() const;
    void play();
    void pause();
    /** 0.25 .. 4; 0 or less is ignored. */
    void setRate(double rate);
    double duration() const noexcept { return videoDuration; }

    /** The size of the current video type. */
    juce::Rectangle<int> frameSize() const;
    /** Calls `paint` with the last frame under the frame lock; nothing when there is none. */
    void withFrame(const std::function<void(const juce::Image&)>& paint) const;

    /** The time stamp of the last frame shown, -1 before the first. */
    double shownFrameTime() const;

private:
    void run() override;
    double clockPosition() const; // callers hold the clock lock
    static double now();
    void show(const VideoSourceReader::Frame& frame);
    /** Reads up to the pending seek target and shows the frame there. */
    void seekTo(double target);

    std::function<void()> onFrame;
    std::unique_ptr<VideoSourceReader> reader;
    mutable std::mutex clockLock, frameLock;
    bool playing = false;
    double rate = 1.0, base = 0.0, start = 0.0;
    double videoDuration = 0.0;
    std::atomic<double> seekRequest{-1.0};
    int frameWidth = 0, frameHeight = 0;
    juce::Image frame;
    double frameTime = -1.0;
    bool ended = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FramePlayer)
};
