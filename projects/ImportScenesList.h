#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One tick box per scene that can be imported, all ticked at start, ten rows visible and more
    scrolling. Thread: message. */
class ImportScenesList : public juce::Component
{
public:
    static constexpr int rowHeight = 26, listWidth = 420, visibleRows = 10;

    explicit ImportScenesList(const juce::StringArray& labels);
    void resized() override;

    /** The ticked rows, ascending. */
    std::vector<int> tickedIndices() const;
    juce::ToggleButton& box(int row) { return *boxes[(size_t) row]; }

private:
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<juce::ToggleButton>> boxes;
};

/** Where imported scenes go: the top, after one of the open project's scenes, or the end.
    Thread: message. */
class ImportPositionPicker : public juce::Component
{
public:
    explicit ImportPositionPicker(const juce::StringArray& sceneNames);
    void resized() override;

    /** 0 the top, i + 1 after the scene at position i, the number of scenes + 1 the end. */
    int chosenPosition() const { return positions.getSelectedId() - 1; }
    juce::ComboBox& getBox() noexcept { return positions; }

private:
    juce::Label label;
    juce::ComboBox positions;
};
