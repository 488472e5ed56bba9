#pragma once

#include "visualiser/VisualiserAnalysis.h"
#include "visualiser/VisualiserFrame.h"
#include "visualiser/ui/VisualiserPrograms.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>

class MeterSuiteEffect;

namespace VisualiserUi
{
/** The visualiser's picture: a full-area OpenGL drawing that moves with the sound of the monitored
    channel. A 33 ms timer on the message thread analyses the monitoring Meter Suite's newest samples;
    the render thread of its own OpenGL context draws each frame from the published atomics.
    Without OpenGL, `paint` shows the mode's name on the dark fill.
*/
class Canvas : public juce::Component, private juce::Timer, private juce::OpenGLRenderer
{
public:
    /** Attaches the OpenGL context and starts the analysis timer. Thread: message */
    explicit Canvas(std::function<MeterSuiteEffect*()> meterEffect);
    /** Stops the timer, then detaches the context, which ends rendering. Thread: message */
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
    /** Runs one analysis tick now, as the timer does. Thread: message */
    void analyseNow();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    std::function<MeterSuiteEffect*()> meterEffect;
    VisualiserAnalysis analysis;
    std::atomic<int> mode{0};
    std::atomic<bool> followBpm{false};
    std::atomic<float> intensity{1.0f};
    std::atomic<int> pixelWidth{0}, pixelHeight{0};
    std::atomic<int> drawnFrames{0};

    // Render thread only.
    Programs programs;
    VisualiserFrameClock frameClock;

    juce::OpenGLContext context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Canvas)
};
} // namespace VisualiserUi
