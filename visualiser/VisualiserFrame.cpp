/*
 * Builds the uniforms of one frame from the published analysis. The pulse comes either from the
 * beat clock or from the detected onsets, and it then sets how fast the running time advances, so
 * it must be known before that step.
 */
#include "visualiser/VisualiserFrame.h"

#include "visualiser/VisualiserAnalysis.h"

#include <algorithm>
#include <cmath>

VisualiserUniforms VisualiserFrameClock::next(const VisualiserAnalysis& analysis, int mode, bool followBpm,
                                              float intensity, float width, float height,
                                              double nowMs) noexcept
{
    VisualiserUniforms u;
    const bool input = analysis.hasInput.load(std::memory_order_relaxed);
    u.width = width;
    u.height = height;
    u.T = (float) ((nowMs - startMs) / 1000.0);
    u.bass = analysis.bass.load(std::memory_order_relaxed);
    u.mid = analysis.mid.load(std::memory_order_relaxed);
    u.hi = analysis.high.load(std::memory_order_relaxed);
    u.en = input ? 0.8f : 0.0f;
    u.mode = mode;
    if (followBpm)
    {
        const double bpm =
            std::clamp((double) analysis.tempoBpm.load(std::memory_order_relaxed), 30.0, 300.0);
        const double origin = std::max(analysis.beatOriginMs.load(std::memory_order_relaxed), 0.0);
        // An origin later than nowMs gives a negative remainder: 100 ms ahead at 120 BPM gives
        // -0.2, which becomes 0.8.
        double phase = std::fmod((nowMs - origin) / (60000.0 / bpm), 1.0);
        if (phase < 0.0)
            phase += 1.0;
        u.ph = (float) phase;
        // Falls from 1 on the beat to about 0.04 just before the next.
        u.pulse = (float) std::exp(-3.2 * phase);
    }
    else
    {
        u.pulse = analysis.pulse.load(std::memory_order_relaxed);
        u.ph = 1.0f - u.pulse;
    }
    // The first frame has no predecessor and adds no time.
    const double dt =
        lastFrameMs < 0.0 ? 0.0 : std::clamp((nowMs - lastFrameMs) / 1000.0, 0.0, maxStepSeconds);
    lastFrameMs = nowMs;
    // With pulse and intensity both 1, time runs at 3.5 units per second.
    tp += (u.pulse * 2.5 * intensity + 1.0) * dt;
    u.tp = (float) tp;
    u.intensity = input ? intensity : 0.0f;
    return u;
}
