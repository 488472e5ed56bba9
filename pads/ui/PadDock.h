#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <set>

#include "app/SmoothViewport.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadCell.h"
#include "pads/ui/PadListButton.h"
#include "strip/SendLevelKnob.h"

/** The pads as one scrolling listing: a header of icon buttons (stop, editor, pin, hide, more), 64 rows
    from A1 to D16, and a footer that records a channel or bus into a pad and holds the kit's switches and
    master volume. It stands beside the master channel or inside the pad window; its owner fills the three
    actions. Rows are selected with clicks, Shift and Ctrl and reordered by dragging their grips.
    Thread: message */
class PadDock : public juce::Component, private juce::Timer, private SamplePads::Listener
{
public:
    /** Carries the rows inside the viewport and lets the listing draw over them. */
    class Content : public juce::Component
    {
    public:
        ~Content() override;
        std::function<void(juce::Graphics&)> onPaintOver;
        void paintOverChildren(juce::Graphics& g) override;
    };

    static constexpr int rowHeight = 38, headerHeight = 40, footerHeight = 74, tickMs = 66;

    PadDock(SamplePads& pads, std::function<void()> onPinButton, std::function<void()> onOpenEditor,
            std::function<void()> onHide);
    ~PadDock() override;

    std::function<void()> onPinButton, onOpenEditor, onHide;

    /** The header's texts and buttons for the pad window (true) or beside the mixer (false). */
    void setInPadWindow(bool inWindow);
    bool isInPadWindow() const noexcept { return inPadWindow; }

    /** Every row, the master knob and text and the two switches from the model. */
    void refresh();
    /** Shift takes the range from the anchor, Ctrl toggles, a plain click selects the pad alone. */
    void select(int pad, juce::ModifierKeys mods);
    void selectOnly(int pad);
    void updateSelectionMarks();
    /** Scrolls just enough to show the pad's row. */
    void scrollToRow(int pad);
    void dragMove(juce::Point<int> screenPosition);
    /** Ends a row drag and carries out the move it points at. */
    void endDrag();
    void paintDragOverlay(juce::Graphics& g);
    void recClicked();
    void startRecording();
    void updateMasterLabel();
    void syncMasterKnob();

    void showMoreMenu();
    juce::PopupMenu buildMoreMenu() const;
    void handleMoreMenuResult(int result);
    void loadKit();
    void saveKit();
    void importFolder(int firstPad, const juce::Array<juce::File>& folders);
    void askRename(int pad);
    /** The first file into the pad, the others into the empty pads after it in its bank. */
    void loadFilesAt(int pad, const juce::Array<juce::File>& files);

    void showMenu(int pad);
    juce::PopupMenu buildMenu(int pad) const;
    void handleMenuResult(int pad, int result);
    void showSourceMenu(bool startWhenChosen);
    juce::PopupMenu buildSourceMenu() const;
    void handleSourceMenuResult(int result, bool startWhenChosen);
    /** The next key that reaches the listing becomes the pad's computer key. */
    void startKeyLearn(int pad);
    void startMidiLearn(int pad);

    /** One tick of the 66 ms refresh; the timer calls it, tests may too. */
    void tick();

    int getCurrentPad() const noexcept { return currentPad; }
    int getAnchorPad() const noexcept { return anchorPad; }
    int getKeyLearnPad() const noexcept { return keyLearnPad; }
    const std::set<int>& getSelection() const noexcept { return selectedPads; }
    bool isDragging() const noexcept { return dragging; }
    int getDropInsertIndex() const noexcept { return dropInsertIndex; }
    int getDropRow() const noexcept { return dropRow; }
    PadListButton& row(int pad) noexcept { return *padRows[(size_t) pad]; }
    Content& rowsContent() noexcept { return content; }
    juce::Viewport& rowsViewport() noexcept { return viewport; }
    juce::TextButton& recordButton() noexcept { return recButton; }
    juce::TextButton& velocityButton() noexcept { return velButton; }
    juce::TextButton& normaliseButton() noexcept { return normButton; }
    PadIconButton& stopIconButton() noexcept { return stopButton; }
    PadIconButton& editorIconButton() noexcept { return editorButton; }
    PadIconButton& pinIconButton() noexcept { return pinButton; }
    PadIconButton& hideIconButton() noexcept { return hideButton; }
    PadIconButton& moreIconButton() noexcept { return moreButton; }
    PadIconButton& sourceIconButton() noexcept { return sourceButton; }
    juce::Label& titleText() noexcept { return titleLabel; }
    juce::Label& recordTimeText() noexcept { return recTimeLabel; }
    juce::Label& masterText() noexcept { return masterLabel; }
    juce::Label& masterDbText() noexcept { return masterDbLabel; }
    SendLevelKnob& masterVolumeKnob() noexcept { return masterKnob; }

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

private:
    void timerCallback() override { tick(); }
    /** A change from any view, the remote, a scene or MIDI learn: the pads are shown again at once. */
    void padsChanged() override;
    void connectRow(PadListButton& row);
    /** The bank all selected pads are in, or -1. */
    int selectionBank() const;
    bool dropMovesWithinBank() const;
    int blockStart() const;

    SamplePads& pads;
    juce::Label titleLabel, recTimeLabel, masterLabel, masterDbLabel;
    PadIconButton stopButton, editorButton, pinButton, hideButton, moreButton, sourceButton;
    juce::TextButton velButton, normButton, recButton;
    SendLevelKnob masterKnob{-96.0f, 6.0f, 0.0f};
    bool knobEchoGuard = false;
    bool inPadWindow = false;
    int currentPad = -1;
    SmoothViewport viewport;
    Content content;
    std::array<std::unique_ptr<PadListButton>, 64> padRows;
    std::set<int> selectedPads;
    int anchorPad = -1;
    int dragY = 0, dropInsertIndex = 0, dropRow = 0;
    bool dragging = false;
    std::unique_ptr<juce::FileChooser> sampleChooser, kitChooser, importChooser;
    int keyLearnPad = -1;
    int refreshTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadDock)
};
