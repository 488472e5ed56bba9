#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/ArrowSafeComboBox.h"
#include "strip/ChannelStrip.h"

/** The picker of one insert or send slot. It turns the pointer gestures on the box into hooks: click to
    open, Shift-click to select, Control gestures, right-click, and drags onto another slot; the strip
    decides what each does. Item 1 is the empty entry. Thread: message */
class ChannelStrip::InsertSlotBox : public ArrowSafeComboBox
{
public:
    InsertSlotBox();
    ~InsertSlotBox() override;

    /** Pixels of travel after which a press on a filled slot becomes a drag. */
    static constexpr int dragStartDistance = 5;
    /** The arrow area at the right edge, where a click always opens the list. */
    static constexpr int arrowWidth = 18;

    bool holdsSomething() const { return getSelectedId() > 1; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void showPopup() override;

    std::function<void()> beforePopup;
    std::function<bool()> onOpenClick;
    std::function<bool()> onRightClickSlot;
    std::function<void(const juce::MouseEvent&)> onDragStart, onDragMove, onDrop;
    std::function<void()> onShiftClick;
    std::function<void()> onPlainClick;
    int pressX = 0, pressY = 0;
    bool dragging = false;
    bool clickPending = false;

private:
    bool ctrlGesture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InsertSlotBox)
};

/** The kind of search an insert menu entry asks for: 0 all, 1 default, 2 and 3 one plug-in format;
    -1 for an effect, a plug-in, the empty entry or an option row. */
int insertMenuSearchKind(int itemId) noexcept;

/** A send slot's pre/post switch, or with muteStyle its mute button. Thread: message */
class ChannelStrip::PrePostButton : public juce::Button
{
public:
    PrePostButton();
    ~PrePostButton() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    bool muteStyle = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PrePostButton)
};

/** One of the strip's round state switches ("M", "S", "SAFE", "R"). A press followed by a sideways drag
    of more than 6 px sweeps: the toggle takes the opposite of its state at the press, and every move
    hands that state to onDragOver so the strip can paint it across its neighbours. Thread: message */
class ChannelStrip::RoundToggle : public juce::Button
{
public:
    /** Horizontal pixels of travel after which a press becomes a sweep. */
    static constexpr int sweepStartDistance = 6;

    RoundToggle(const juce::String& text, juce::Colour onColour);
    ~RoundToggle() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void clicked() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** Called with the swept state for every move of a sweep; empty means no sweeping. */
    std::function<void(const juce::MouseEvent&, bool)> onDragOver;
    /** Offered a Ctrl or Alt click; returning true replaces the normal toggle. */
    std::function<bool(const juce::MouseEvent&)> onModifierClick;
    juce::Colour onColour;

    bool isSweeping() const noexcept { return sweeping; }

private:
    bool sweepTarget = false;
    bool sweeping = false;
    float pressX = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoundToggle)
};

/** The small "SC" button under a filter knob; orange while the filter has a side-chain source.
    Thread: message */
class ChannelStrip::ScChip : public juce::Button
{
public:
    ScChip();
    ~ScChip() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** True while a side-chain source is chosen for the chip's filter. */
    std::function<bool()> isActive;

    /** The chip's text colour when inactive: dim text on a light section, else a fixed light grey. */
    static juce::Colour inactiveTextColour();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScChip)
};

/** A text glyph without background ("−", "+"). Thread: message */
class ChannelStrip::GlyphButton : public juce::Button
{
public:
    explicit GlyphButton(const juce::String& glyph);
    ~GlyphButton() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** The glyph's colour for the button's state. */
    static juce::Colour glyphColour(bool highlighted, bool down);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlyphButton)
};

/** A small toggle that shows its text in a box, lit while on: the strip's "INV" in the Input title band,
    where a tick box would leave no room for the word. A box too narrow for the text shows the short
    form instead. Thread: message */
class StripTextToggle : public juce::ToggleButton
{
public:
    StripTextToggle(const juce::String& text, const juce::String& shortForm)
        : juce::ToggleButton(text), shortText(shortForm)
    {
    }
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    /** The text the box has room for. */
    juce::String shownText() const;

    const juce::String shortText;

private:
    juce::Font font() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripTextToggle)
};
