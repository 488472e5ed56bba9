#pragma once

#include <juce_core/juce_core.h>

class VisualiserAnalysis;

/** The values one frame of the visualiser's picture is drawn from, under the names the drawing
    programs use. */
struct VisualiserUniforms
{
    float width = 0.0f, height = 0.0f;
    /** Seconds since the drawing context was made. */
    float T = 0.0f;
    float bass = 0.0f, mid = 0.0f, hi = 0.0f;
    /** 0.8 while there is input, else 0. */
    float en = 0.0f;
    float pulse = 0.0f, ph = 0.0f;
    /** Time that runs one unit per second and faster on beats. */
    float tp = 0.0f;
    /** The beat intensity, 0 without input. */
    float intensity = 0.0f;
    int mode = 0;
};

/** The visualiser's frame clock: turns the published analysis into each frame's uniforms, with the
    beat phase of Follow BPM and the time TP that speeds up on beats. TP carries over a new drawing
    context; T starts again at 0.
    Thread: the OpenGL render thread (it reads the analysis only through its atomics).
*/
class VisualiserFrameClock
{
public:
    /** A new drawing context was made at nowMs: T counts from here. */
    void restart(double nowMs) noexcept { startMs = nowMs; }

    /** The uniforms of the frame drawn at nowMs (the high-resolution millisecond clock). */
    VisualiserUniforms next(const VisualiserAnalysis& analysis, int mode, bool followBpm, float intensity,
                            float width, float height, double nowMs) noexcept;

    double timeTp() const noexcept { return tp; }

    /** The longest step TP takes between two frames, in seconds, so a pause does not jump the picture. */
    static constexpr double maxStepSeconds = 0.1;

private:
    double startMs = 0.0;
    double lastFrameMs = -1.0;
    double tp = 0.0;
};
