#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "app/KnobSteps.h"
#include "effects/framework/ui/KeySearch.h"
#include "strip/ChannelStrip.h"

/** A stepped knob of the side-chain panel: dragged in steps, Alt+click to the default, arrow keys,
    Shift-free wheel steps, a typed value on double-click. Thread: message */
class ScKnob : public KnobSteps::SteppedSlider
{
public:
    ScKnob();
    ~ScKnob() override;

    std::function<void()> onRightClick;
    /** The value text of the knob's row. */
    std::function<juce::String(double)> formatter;

    /** Reads a typed value: a number, clamped to the range; other text changes nothing. */
    void applyTypedText(const juce::String& text);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    float wheelSum = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScKnob)
};

/** The editor of one strip filter's side-chain drive: source, amount, range, threshold, attack and
    release, with the live source level and cutoff. It keeps only its copy of the record and hands every
    edit back through onChange. Thread: message */
class FilterScPanel : public juce::Component, private juce::Timer
{
public:
    using Settings = ChannelStrip::FilterScSettings;
    struct SourceEntry
    {
        int id = 0;
        juce::String name;
        bool enabled = true;
    };
    static constexpr int numRows = 5;
    static constexpr int historyLength = 150;
    /** Row defaults, in row order: amount, range, threshold, attack, release. */
    static constexpr std::array<double, numRows> rowDefaults{0.0, 3.0, -34.0, 15.0, 400.0};

    FilterScPanel(const juce::String& title, const Settings& settings,
                  std::function<void(const Settings&)> onChange, std::function<juce::String(int)> sourceName,
                  std::function<void(float& levelDb, float& cutoffHz)> liveValues);
    ~FilterScPanel() override;

    /** Replaces the offered sources and shows the current one. */
    void setSources(std::vector<SourceEntry> sources);

    /** Called with the row index when a knob is right-clicked. */
    std::function<void(int)> onParamMenu;
    /** The filter knob's own cutoff, drawn while the side chain does not move the filter. */
    float knobCutoffHz = 1000.0f;

    const Settings& settings() const noexcept { return current; }
    ScKnob& knob(int row) noexcept { return *rows[(size_t) row].knob; }
    juce::Label& valueLabel(int row) noexcept { return rows[(size_t) row].value; }
    juce::ComboBox& sourceBox() noexcept { return chooser; }
    juce::Label& liveLabel() noexcept { return live; }
    /** One poll of the live values, as the panel's timer does it. */
    void pollLiveValues() { timerCallback(); }

    /** "523.7 Hz", "4.2 kHz", "12 kHz". */
    static juce::String hzText(float hz);
    /** A number as a standard stream writes a double: up to six significant digits. */
    static juce::String generalNumber(double value);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    struct Row
    {
        juce::Label name, value;
        std::unique_ptr<ScKnob> knob;
    };

    void timerCallback() override;
    void makeRow(int index, const juce::String& name, double min, double max, double skewMid, double value,
                 std::function<juce::String(double)> formatter, const juce::String& help);
    void rowChanged(int index);
    void sourceChosen();
    void showCurrentSource();
    void paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption);

    Settings current;
    std::function<void(const Settings&)> onChange;
    std::function<juce::String(int)> sourceName;
    std::function<void(float&, float&)> liveValues;
    juce::Label titleLabel, live;
    KeySearch::Combo chooser;
    std::vector<SourceEntry> sourceList;
    bool updating = false;
    std::array<Row, numRows> rows;
    juce::Rectangle<int> sourceArea, responseArea, timingArea, liveArea, bar, graph;
    float currentLevel = -120.0f;
    std::array<float, historyLength> levelHistory{}, cutoffHistory{};
    int writePos = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterScPanel)
};
