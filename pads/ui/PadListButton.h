#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SamplePads;

/** One row of the pad listing: the pad's colour chip, label and name, a grip at the left edge for
    moving it, its level while it plays, and its selection, focus and drop marks. A click or Return plays
    the pad; everything else goes to the listing through the hooks, which may be empty. The row changes
    no pad data but the trigger.
    Thread: message */
class PadListButton : public juce::Component,
                      public juce::SettableTooltipClient,
                      public juce::FileDragAndDropTarget
{
public:
    static constexpr int gripWidth = 34;

    PadListButton(SamplePads& pads, int padIndex);
    ~PadListButton() override;

    std::function<void(int)> onMenu;
    std::function<void(int)> onSelect;
    std::function<void(int, int)> onMove;
    std::function<void(int, const juce::Array<juce::File>&)> onFilesDropped;
    std::function<void(int, const juce::Array<juce::File>&)> onFolderDropped;
    std::function<void(int, juce::ModifierKeys)> onDragStart;
    std::function<void(int, juce::Point<int>)> onDragMove;
    std::function<void(int, juce::Point<int>)> onDragEnd;

    /** The modifier keys of the latest left press, for the listing's selection rules. */
    juce::ModifierKeys lastMouseMods;
    bool moving = false, playing = false, selected = false, awaitingKey = false, fileDragOver = false,
         hover = false, dragging = false;

    /** The accessible title and description from the pad and the flags; repaints. */
    void refresh();
    int getPadIndex() const noexcept { return padIndex; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

private:
    bool hasSample() const noexcept;
    void play();

    SamplePads& pads;
    const int padIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadListButton)
};
