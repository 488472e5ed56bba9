/*
 * Compares the video's position with the target on each step and corrects the difference by
 * seeking, by changing the rate or by pausing. While a seek is under way further corrections wait,
 * unless the target jumps. The fields carry the state from step to step, so one object should
 * serve one video.
 */
#include "player/ui/VideoSync.h"

#include <cmath>

#include <juce_core/juce_core.h>

namespace RecorderUi
{
void VideoSync::seekTo(double t, double now, const VideoControls& controls)
{
    controls.seek(t);
    seekTarget = t;
    lastSeekTime = seekStart = now;
    seeking = true;
}

void VideoSync::setRate(double r, const VideoControls& controls)
{
    if (r == rate)
        return;
    rate = r;
    controls.setRate(r);
}

void VideoSync::step(bool playing, double target, double now, const VideoControls& controls)
{
    if (!controls.position || !controls.seek || !controls.isPlaying || !controls.play || !controls.pause ||
        !controls.setRate)
        return;
    const double advance = playerWasPlaying ? now - lastTime : 0.0;
    // The target should have advanced by the elapsed time while playing: after 10.0, a step 0.02 s
    // later expects 10.02, so 12.0 counts as a jump.
    const bool jumped = lastTime > 0.0 && std::abs(target - (lastTarget + advance)) > 0.3;
    lastTarget = target;
    lastTime = now;
    playerWasPlaying = playing;

    const double v = controls.position();
    drift = v - target;

    if (seeking)
    {
        if (std::abs(v - seekTarget) < 0.25 || now - seekStart > 1.5)
        {
            seeking = false;
            const double d = now - seekStart;
            // A moving average: 0.25 s with a new 0.5 s gives 0.35. Seeks that timed out do not
            // count.
            if (d <= 1.5)
                seekLatency = juce::jlimit(0.05, 1.5, 0.6 * seekLatency + 0.4 * d);
            if (playing && retries > 0 && std::abs(drift) > 0.25 && d <= 1.5)
            {
                --retries;
                seekTo(target + d, now, controls);
                return;
            }
        }
        else if (!jumped)
            return;
    }

    const bool videoPlaying = controls.isPlaying();
    if (playing && !videoPlaying)
    {
        if (std::abs(drift) > 0.1)
        {
            retries = 1;
            seekTo(target + seekLatency, now, controls);
        }
        // Set directly because setRate() would send nothing if the rate were already 1.
        rate = 1.0;
        controls.setRate(1.0);
        controls.play();
        lastPlayTime = now;
        return;
    }
    if (playing)
    {
        if (jumped || (std::abs(drift) > 1.0 && now - lastSeekTime > 3.0 && now - lastPlayTime > 1.0))
        {
            setRate(1.0, controls);
            retries = 1;
            seekTo(target + seekLatency, now, controls);
            return;
        }
        // Correction starts at a drift of 0.06 s but runs until 0.02 s or a change of sign, so the
        // rate does not flicker around one limit.
        if ((rate == 1.0 && std::abs(drift) < 0.06) || std::abs(drift) < 0.02 ||
            (rate > 1.0 && drift > 0.0) || (rate < 1.0 && drift < 0.0))
        {
            setRate(1.0, controls);
            return;
        }
        const double o = std::abs(drift) > 0.3 ? 0.15 : 0.05;
        setRate(drift > 0.0 ? 1.0 - o : 1.0 + o, controls);
        return;
    }
    if (videoPlaying)
        controls.pause();
    if (std::abs(drift) > 0.04 && (jumped || now - lastSeekTime > 0.3))
        seekTo(target, now, controls);
}
} // namespace RecorderUi
