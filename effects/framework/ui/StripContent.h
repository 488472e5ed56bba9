#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/FxChainModel.h"
#include "effects/framework/ui/KnobCell.h"
#include "effects/framework/ui/LevelMeter.h"
#include "effects/framework/ui/PanelBase.h"
#include "effects/framework/ui/SlotPanel.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class InsertEffect;

/** The FX Chain's editor: a header with the latency, Live, Bypass all, one chip per slot (click to go
    there, drag onto another chip to move the slot), the layout switch and Fold all / Unfold all, and
    below it a scrolling view of the slots between an INPUT and an OUTPUT box with their trims and
    meters, side by side or in one column. It owns the chain's model and follows every change of the
    chain from anywhere as it is made, by its watch on the chain's write path; a 66 ms timer moves the
    meters, reads the latency, follows the clipboard and notices an inner effect the chain has just
    made for a slot.
    Thread: message
*/
class StripContent : public juce::Component, private juce::Timer, private juce::FocusChangeListener
{
public:
    static constexpr int tickMs = 66;

    /** The chain view: a plain wheel scrolls it, knobs inside take the wheel only with Shift. */
    class ChainViewport : public juce::Viewport
    {
    public:
        ChainViewport();
        void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    };

    /** The scrolled content: the slots, the INPUT and OUTPUT boxes and the signal path text. */
    class Column : public juce::Component
    {
    public:
        Column();
        void paint(juce::Graphics& g) override;
        std::function<void(juce::Graphics&)> onPaint;
    };

    /** A header chip of one slot: a click goes to the slot, a drag onto another chip moves it there,
        a right-click offers Move left and Move right. */
    class SlotChip : public juce::TextButton
    {
    public:
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;

        std::function<void(juce::Point<int>)> onDrop;
        std::function<void()> onRightClick;
        bool dragging = false;
    };

    explicit StripContent(std::unique_ptr<FxChainModel> model);
    ~StripContent() override;

    PanelBase* panelForType(int type);
    void rebuild();
    void refresh();
    void layoutColumn();
    int visibleSlotCount() const;

    void goToSlot(int slot);
    void moveSlot(int from, int to);
    void foldAll(bool fold);
    void toggleLayout();
    void updateLayoutButton();
    /** The move menu of a chip. */
    void showMoveMenu(int chip);
    /** One timer tick: meters, latency, clipboard and inner effects that came to exist. */
    void tick();
    /** After a change of the chain: rebuilds when its slots changed, else brings the controls in line. */
    void followChain();

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Placed in a window that keeps the user's preferences, the editor takes their layout once. */
    void parentHierarchyChanged() override;

    bool isHorizontal() const noexcept { return horizontal; }
    FxChainModel& getModel() noexcept { return model; }
    SlotPanel& slotPanel(int i) noexcept { return *slots[i]; }
    SlotChip& chip(int i) noexcept { return *chips[i]; }
    ChainViewport& chainView() noexcept { return view; }
    Column& getColumn() noexcept { return column; }
    juce::Rectangle<int> inputBox() const noexcept { return inBox; }
    juce::Rectangle<int> outputBox() const noexcept { return outBox; }

    juce::Label latencyLabel, signalPathLabel;
    juce::TextButton liveButton, bypassAllButton, foldAllButton, unfoldAllButton, layoutButton;

private:
    struct Structure
    {
        std::vector<int> slotTypes;
        std::vector<bool> bypassed, exists;
        bool dynamicEq = false;
        bool operator==(const Structure& other) const = default;
    };

    Structure currentStructure() const;
    void applyLayout(bool sideBySide);
    void announce(const juce::String& text) const;
    void timerCallback() override { tick(); }
    void globalFocusChanged(juce::Component* focused) override;
    void followFocus(juce::Component* focused);
    void paintColumn(juce::Graphics& g);
    void dropChip(int chip, juce::Point<int> screenPosition);

    /** The slots' inner effects that exist, for the kinds they hold. */
    std::vector<bool> existing() const;
    void refreshLatency();

    std::unique_ptr<FxChainModel> ownedModel;
    FxChainModel& model;
    std::array<std::unique_ptr<PanelBase>, 72> panels;
    ChainViewport view;
    Column column;
    juce::OwnedArray<SlotPanel> slots;
    juce::OwnedArray<SlotChip> chips;
    bool horizontal = true;
    // Set once the layout came from the window's preferences or from the user.
    bool layoutChosen = false;
    std::unique_ptr<KnobCell> inTrim, outTrim;
    std::unique_ptr<LevelMeter> inMeter, outMeter;
    juce::Rectangle<int> inBox, outBox;
    Structure snapshot{{-2}, {}, {}, false};
    /** Last, so it goes first: it refreshes everything above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripContent)
};
