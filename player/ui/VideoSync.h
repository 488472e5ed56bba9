#pragma once

#include <functional>

namespace RecorderUi
{
/** The operations through which the synchroniser drives a video: its position, seek, whether it plays,
    play, pause and its playback rate. */
struct VideoControls
{
    std::function<double()> position;
    std::function<void(double)> seek;
    std::function<bool()> isPlaying;
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void(double)> setRate;
};

/** Keeps a video's picture in step with the media player's sound: a large drift or a jump of the player
    is met with a seek ahead by the measured seek latency, a small drift with a slightly faster or slower
    rate, and a standing player with a paused, seeked picture. Thread: message. */
class VideoSync
{
public:
    /** One step of the media window's timer: `target` is where the video should be (the player's
        position less its output latency), `now` the high-resolution clock in seconds. */
    void step(bool playing, double target, double now, const VideoControls& controls);

    double drift = 0.0;
    double rate = 1.0;
    double seekLatency = 0.25;
    double lastTarget = 0.0, lastTime = 0.0;
    double lastSeekTime = 0.0, lastPlayTime = 0.0, seekStart = 0.0;
    double seekTarget = 0.0;
    bool playerWasPlaying = false;
    bool seeking = false;
    int retries = 0;

private:
    void seekTo(double t, double now, const VideoControls& controls);
    void setRate(double r, const VideoControls& controls);
};
} // namespace RecorderUi
