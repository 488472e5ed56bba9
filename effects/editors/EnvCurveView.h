#pragma once

#include "app/A11yProxy.h"
#include "effects/dynamics-eq/EnvShaperCurves.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class EnvShaperEffect;

/** The Envelope Shaper's curve over one cycle, edited as nodes with bendable segments by five tools
    (Select, Line, Curve, Free, Steps), snapped to a grid, zoomable, with the effect's playhead. Every
    edit writes all 64 points and switches the effect to 64 points. Sixteen slider stand-ins along the
    cycle let a screen reader read and set the curve.
    Thread: message
*/
class CurveView : public juce::Component
{
public:
    enum Tool
    {
        selectTool,
        lineTool,
        curveTool,
        freeTool,
        stepsTool
    };
    static constexpr int numLevels = 64, numProxies = 16;

    explicit CurveView(EnvShaperEffect& effect);
    ~CurveView() override;

    void zoomBy(float factor);
    /** Levels and nodes from the effect's points (the 16-point curve through its spline). */
    void loadFromEffect();
    /** Writes the levels as 64 points and shows their simplification as nodes. */
    void setLevels(const std::array<float, numLevels>& newLevels);
    /** Writes the nodes' curve as 64 points, keeping the nodes. */
    void applyNodes();

    float xOf(float p) const noexcept;
    float positionAt(float x) const noexcept;
    float yOf(float level) const noexcept;
    float levelAt(float y) const noexcept;
    float snap(float p) const noexcept;
    A11y::ValueProxy& proxy(int k) noexcept { return *proxies[k]; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    std::function<void(const juce::String&)> onAnnounce;
    float playhead = 0.0f;
    std::vector<EnvShaperCurves::Node> nodes;
    std::array<float, numLevels> levels{}, loadedLevels{};
    int tool = selectTool;
    int gridDivisions = 16;
    int stepsCount = 8;
    float viewStart = 0.0f, viewWidth = 1.0f;
    bool mouseActive = false;
    bool is64Points = false;
    /** True while the view stores its own curve, point by point: a watcher that hears each of those
        writes must not load the half-written curve back into it. */
    bool isWriting() const noexcept { return writing; }

private:
    void write(const std::array<float, numLevels>& newLevels);
    void insertNode(float p, float level);
    int nodeAt(juce::Point<float> pos) const;
    int segmentHandleAt(juce::Point<float> pos) const;
    void paintSteps(juce::Point<float> pos);

    bool writing = false;
    void announce(const juce::String& text);
    juce::Colour accent() const;

    EnvShaperEffect& effect;
    juce::OwnedArray<A11y::ValueProxy> proxies;
    std::vector<float> columns;
    std::vector<juce::Point<float>> stroke;
    int dragNode = -1, dragSegment = -1;
    float bendAtPress = 0.0f, pressY = 0.0f;
    float lastStrokeLevel = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CurveView)
};
