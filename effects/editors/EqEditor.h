#pragma once

#include "effects/editors/EqAnalyser.h"
#include "effects/editors/EqGraph.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class InsertEffect;

/** One of the EQ editor's eight band chips (HP, 1..6, LP): a click selects its node, a double click or
    Space switches the node on or off, Return selects it.
    Thread: message
*/
class EqBandChip : public juce::Component
{
public:
    EqBandChip(InsertEffect& effect, int node);
    ~EqBandChip() override;

    /** Switches the node on when off and off when on, then tells the editor. */
    void toggle();
    bool isNodeOn() const;
    int getNode() const noexcept { return node; }

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::function<void(int)> onSelect;
    std::function<void()> onToggle;
    bool selected = false;

private:
    InsertEffect& effect;
    const int node;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EqBandChip)
};

/** The hand-made editor of the EQ (712 x 388): the response graph with its analyser on top, the band
    chips, the knobs of the selected node, the output gain and the output meter. It follows every change
    of the effect from anywhere as it is made, by its watch on the effect's write path, and computes the
    analyser from the effect's capture ring on a 33 ms timer while "RTA" is on. The effect must outlive
    it.
    Thread: message
*/
class EqEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int editorWidth = 712, editorHeight = 388;

    /** One knob with its value and caption; node -1 is always shown. */
    struct Cell
    {
        explicit Cell(const ParamInfo& info) : knob(info) {}
        EffectKnob knob;
        juce::Label caption, value;
        int index = 0;
        int node = -1;
    };

    explicit EqEditor(InsertEffect& effect);
    ~EqEditor() override;

    void selectBand(int node);
    /** Brings knobs, labels, buttons and chips in line with the parameters. */
    void refresh();
    void addCell(int node, int paramIndex, const juce::String& caption, int x, int y);
    /** One analyser pass: reads the capture, transforms, smooths and hands the graph its values. False
        when the capture could not give a full frame. */
    bool analyse();

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    int getSelectedNode() const noexcept { return selectedNode; }
    /** The cell of a parameter shown for a node (node -1: the output cell); null when none. */
    Cell* cellFor(int node, int paramIndex) const;

    inline static const juce::Rectangle<int> graphArea{4, 4, 704, 280}, bandsArea{4, 287, 264, 97},
        detailArea{271, 287, 297, 97}, outputArea{571, 287, 70, 97}, meterArea{644, 287, 64, 97};

    InsertEffect& effect;
    EqGraph graph;
    OutLevelMeter meter;
    juce::OwnedArray<EqBandChip> chips;
    juce::OwnedArray<Cell> cells;
    juce::TextButton onButton, shapeButton, rtaButton;

private:
    EqAnalyser analyser{false};
    int selectedNode = 1;
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EqEditor)
};
