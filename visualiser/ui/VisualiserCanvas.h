#pragma once

#include "visualiser/VisualiserAnalysis.h"
#include "visualiser/VisualiserFrame.h"
#include "visualiser/ui/VisualiserPrograms.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <memory>

class MeterSuiteEffect;

namespace VisualiserUi
{
/** The visualiser's picture: a full-area OpenGL drawing that moves with the sound of the monitored
    channel. A 33 ms timer on the message thread analyses the monitoring Meter Suite's newest samples
    and asks for a frame; the render thread of its own OpenGL context draws it from the published
    atomics off screen and hands the pixels back, which `paint` shows. The context has no window: the
    render thread never takes the display connection the windows share, so a slow software renderer
    cannot keep the message thread (its events, its screen-reader answers) waiting on the display.
    On a software renderer the picture is drawn small and the render thread scales it up to the shown
    size (`VisualiserRenderSize`), so `paint` is a plain copy at full screen too; a frame that took long
    holds the next back, so the picture leaves the processor to the audio.
    Without OpenGL, `paint` shows the mode's name on the dark fill.
*/
class Canvas : public juce::Component, private juce::Timer
{
public:
    /** Starts the render thread and the analysis timer. Thread: message */
    explicit Canvas(std::function<MeterSuiteEffect*()> meterEffect);
    /** Stops the timer, then tells the render thread to end and joins it. Thread: message */
    ~Canvas() override;

    // Plain stores the controls make. Thread: message
    void setMode(int newMode) noexcept { mode.store(newMode); }
    int getMode() const noexcept { return mode.load(); }
    void setFollowBpm(bool on) noexcept { followBpm.store(on); }
    bool getFollowBpm() const noexcept { return followBpm.load(); }
    void setTempoSource(int source) noexcept { analysis.setTempoSource(source); }
    int getTempoSource() const noexcept { return analysis.getTempoSource(); }
    void setIntensity(float value) noexcept { intensity.store(value); }
    float getIntensity() const noexcept { return intensity.load(); }
    void setMonitorTempo(std::function<AudioEngine::MonitorTempo()> hook)
    {
        analysis.setMonitorTempo(std::move(hook));
    }

    /** The analysis with its published values (tempo, lock, bands). Thread: any (its atomics). */
    const VisualiserAnalysis& getAnalysis() const noexcept { return analysis; }
    /** Frames the render thread has drawn with a program since construction. Thread: any */
    int framesDrawn() const noexcept { return drawnFrames.load(); }
    /** True while the picture is drawn by a software renderer (and so drawn small and scaled up).
        Thread: any */
    bool drawsOnTheProcessor() const noexcept { return softwareRenderer.load(); }
    /** The size of the last frame shown, in pixels (0 x 0 before the first). Thread: message */
    juce::Rectangle<int> shownFrameSize() const noexcept { return shown.getBounds(); }
    /** The size the last frame was drawn at before it was scaled to its shown size (0 x 0 before the
        first). Thread: any */
    juce::Rectangle<int> drawnFrameSize() const noexcept { return {drawnWidth.load(), drawnHeight.load()}; }
    /** Runs one analysis tick now, as the timer does. Thread: message */
    void analyseNow();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class Renderer;

    void timerCallback() override;

    std::function<MeterSuiteEffect*()> meterEffect;
    VisualiserAnalysis analysis;
    std::atomic<int> mode{0};
    std::atomic<bool> followBpm{false};
    std::atomic<float> intensity{1.0f};
    std::atomic<int> pixelWidth{0}, pixelHeight{0};
    std::atomic<int> drawnFrames{0};
    std::atomic<int> drawnWidth{0}, drawnHeight{0};
    // The render thread's OpenGL draws on the processor: the picture is drawn smaller and scaled up.
    // Until the context says otherwise it is assumed to.
    std::atomic<bool> softwareRenderer{true};

    // The last frame the render thread finished, shown by paint. Thread: message
    juce::Image shown;
    std::unique_ptr<Renderer> renderer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Canvas)
};
} // namespace VisualiserUi
