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
