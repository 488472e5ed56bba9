#pragma once

#include "effects/framework/EqSectionDesign.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class InsertEffect;

/** The EQ editor's response graph: 20 Hz..20 kHz on a log axis and +-18 dB, with a grid, the analyser
    the editor hands in, the summed response of the high-pass, six bands and low-pass, the response of
    the node in focus and eight nodes (0 high-pass, 1..6 bands, 7 low-pass). A node drags frequency and
    a band's gain (Shift: fine), the wheel sets a band's Q, a double click types its values and Alt with
    a click puts it back to its defaults. Every change goes through the effect's one parameter write
    path. The curves come from the same section design the effect processes with, always at 48 kHz.
    Thread: message
*/
class EqGraph : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** One second-order section of the graph's model. */
    using Section = EqStage;
    static constexpr int numSections = EqLayout::numSections;
    static constexpr int numNodes = 8;
    static constexpr double modelRate = 48000.0;

    explicit EqGraph(InsertEffect& effect);
    ~EqGraph() override;

    /** Takes the analyser values (0..1, one per 2 px of plot width) and repaints; empty removes it. */
    void setSpectrum(std::vector<float> values);
    const std::vector<float>& getSpectrum() const noexcept { return spectrum; }

    /** Repaints and tells the editor. */
    void changed();

    /** The model from the current parameter values. */
    void buildSections(double sampleRate, Section sections[numSections]) const;
    /** The summed response in dB of the active sections first <= i < end at a frequency. */
    static double sumResponseDb(const Section sections[numSections], int first, int end, double frequency);

    float plotWidth() const noexcept;
    float plotHeight() const noexcept;
    /** 6 at the left edge; the left edge too when the plot has no width. */
    float freqToX(double frequency) const noexcept;
    /** 20 Hz for every x when the plot has no width, so no width ever divides. */
    double xToFreq(float x) const noexcept;
    float gainToY(double db) const noexcept;

    juce::Point<float> nodePosition(int node) const;
    /** The nearest node closer than 12 px, the lower index on a tie; -1 for none. */
    int hitTest(juce::Point<float> point) const;

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The values typed into a node's entry box: frequency -1 and gain NaN when unreadable. */
    void applyTyped(int node, double frequency, double gain);

    std::function<void(int)> onSelect;
    std::function<void()> onChange;
    int selectedNode = 1;
    int hoveredNode = -1;
    int draggedNode = -1;

private:
    void write(int index, double value);
    float param(int index) const;
    bool isOn(int node) const;
    void paintCurves(juce::Graphics& g, const Section* sections) const;
    void paintNodes(juce::Graphics& g) const;
    void paintReadout(juce::Graphics& g) const;

    InsertEffect& effect;
    std::vector<float> spectrum;
    bool dragStarted = false;
    juce::Point<float> pressNode, pressMouse;

    JUCE_DECLARE_WEAK_REFERENCEABLE(EqGraph)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EqGraph)
};
