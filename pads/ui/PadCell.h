#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "strip/SendLevelKnob.h"

class SamplePads;

/** The eight pad colours of the pad menu. */
juce::Colour padColour(int colourIndex);
/** The colour a pad is drawn in: its own, or the default of its place in the bank. */
juce::Colour padDisplayColour(const SamplePads& pads, int index);
/** "padwave_shown" in the program's folder of the user's application data: present = the pad panel
    shows its waveform. */
juce::File padWaveMarkerFile();

/** The pad views' small icon button: stop, pin, unpin, hide, more, editor, source, undo, redo, listing.
    Thread: message */
class PadIconButton : public juce::Button
{
public:
    enum Kind
    {
        stop = 0,
        pin = 1,
        unpin = 2,
        hide = 3,
        more = 4,
        editor = 5,
        source = 6,
        undo = 7,
        redo = 8,
        listing = 9
    };

    PadIconButton(int kind, const juce::String& title, const juce::String& tooltip);

    /** Repaints the strip of the level bar only. */
    void repaintLevel() { repaint(0, getHeight() - 7, getWidth(), 7); }
    /** The accessible title, and the description and tooltip together. */
    void setTexts(const juce::String& title, const juce::String& tooltip);
    void setIcon(int newKind, const juce::String& title, const juce::String& tooltip);

    /** A right-button press goes here and nowhere else. */
    std::function<void(const juce::MouseEvent&)> onRightClick;
    int kind;

    void mouseDown(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

/** The triangle that folds a panel part away (pointing right) or shows it (pointing down).
    Thread: message */
class FoldArrow : public juce::Button
{
public:
    FoldArrow();
    bool folded = false;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

/** One pad of the grid: its number, sample name, key, colour and level, a click plays it, files and
    folders dropped on it load, a drag moves it onto another pad, a small knob sets its gain. It reads
    and writes the shared model only; the panel fills the hooks and sets the display flags.
    Thread: message */
class PadCell : public juce::Component, public juce::FileDragAndDropTarget, public juce::TooltipClient
{
public:
    PadCell(SamplePads& pads, int index);
    ~PadCell() override;

    std::function<void(int, const juce::ModifierKeys&)> onPressed;
    std::function<void(int, float)> onGainDelta;
    std::function<void(int)> onGainReset;
    std::function<void(int)> onRename;
    std::function<void(int)> onMidiLearn;
    std::function<void(int)> onKeyLearn;
    std::function<void(int)> onClearKey;
    std::function<void(int, const juce::Array<juce::File>&)> onLoadFiles;
    std::function<void(int, const juce::Array<juce::File>&)> onImportFolders;
    std::function<void(int, juce::Point<int>)> onDragMove;
    std::function<void(int, juce::Point<int>)> onDragEnd;

    bool selected = false;
    bool current = false;
    bool playing = false;
    bool dragTarget = false;
    float level = 0.0f;

    /** Moves the knob to the model's gain without writing it back, and repaints. */
    void refreshGain();
    /** refreshGain when the knob is more than 0.05 dB off the model. */
    void refreshGainIfChanged();
    /** Repaints the strip of the level bar only. */
    void repaintLevel() { repaint(0, getHeight() - 7, getWidth(), 7); }
    /** The accessible title and description from the pad's state; assigned only when they changed. */
    void updateAccessibleTexts();
    /** The pad's menu: load, import, clear, trim, rename, learn, key learn, note and CC, colour. */
    void showMenu();
    /** Carries out a choice of that menu. */
    void handleMenuResult(int result);

    /** Whether a path is something a drop may use: an existing folder, or an existing file of a format
        the model reads (only the extension is looked at). */
    bool isDroppable(const juce::String& path, bool& isFolder) const;

    /** The width of the key badge for a key's text: the text in 12 px plus 10, at least 22. */
    static float keyBadgeWidth(const juce::String& keyText);

    int getIndex() const noexcept { return index; }
    SendLevelKnob& knob() noexcept { return gainKnob; }
    bool isDragging() const noexcept { return dragging; }
    bool isDropHover() const noexcept { return dropHover; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    juce::String getTooltip() override;

private:
    /** The press that the accessibility action and a click share: tell the owner, then play. */
    void pressAndPlay(const juce::ModifierKeys& mods);
    bool hasSample() const noexcept;
    /** The body of a loaded pad, drawn from an image kept per playing state. */
    void paintCachedBody(juce::Graphics& g, juce::Colour c);

    SamplePads& pads;
    const int index;
    SendLevelKnob gainKnob;
    std::unique_ptr<juce::FileChooser> chooser;
    bool settingGain = false;
    bool dragging = false;
    bool dropHover = false;
    struct BodyImage
    {
        juce::Image image;
        juce::Colour colour;
        int width = 0, height = 0;
        float scale = 1.0f;
    };
    BodyImage bodies[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadCell)
};
