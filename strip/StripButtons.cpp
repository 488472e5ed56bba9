#include "strip/StripButtons.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

ChannelStrip::InsertSlotBox::InsertSlotBox() = default;
ChannelStrip::InsertSlotBox::~InsertSlotBox() = default;

void ChannelStrip::InsertSlotBox::mouseDown(const juce::MouseEvent& e)
{
    const auto& m = e.mods;
    if (m.isShiftDown() && !m.isCtrlDown() && !m.isRightButtonDown() && holdsSomething() && onShiftClick)
    {
        clickPending = false;
        onShiftClick();
        return;
    }
    if (onCtrlMouseDown && m.isCtrlDown() && !m.isRightButtonDown())
    {
        ctrlGesture = true;
        onCtrlMouseDown(e);
        clickPending = false;
        return;
    }
    if (m.isRightButtonDown())
    {
        if (!onRightClickSlot || !onRightClickSlot())
            ArrowSafeComboBox::mouseDown(e);
        clickPending = false;
        return;
    }
    pressX = e.x;
    pressY = e.y;
    dragging = false;
    clickPending = true;
}

void ChannelStrip::InsertSlotBox::mouseDrag(const juce::MouseEvent& e)
{
    if (ctrlGesture)
    {
        if (onCtrlMouseDrag)
            onCtrlMouseDrag(e);
        return;
    }
    if (!dragging)
    {
        const auto travel = (int) juce::Point<int>(pressX, pressY).getDistanceFrom(e.getPosition());
        if (travel < dragStartDistance || !holdsSomething())
            return;
        dragging = true;
        if (onDragStart)
            onDragStart(e);
    }
    setMouseCursor(e.mods.isCtrlDown() || e.mods.isAltDown() ? juce::MouseCursor::CopyingCursor
                                                             : juce::MouseCursor::DraggingHandCursor);
    if (onDragMove)
        onDragMove(e);
}

void ChannelStrip::InsertSlotBox::mouseUp(const juce::MouseEvent& e)
{
    if (ctrlGesture)
    {
        ctrlGesture = false;
        if (onCtrlMouseUp)
            onCtrlMouseUp(e);
        return;
    }
    if (dragging)
    {
        dragging = false;
        clickPending = false;
        setMouseCursor(juce::MouseCursor::NormalCursor);
        if (onDrop)
            onDrop(e);
        return;
    }
    if (!clickPending)
        return;
    clickPending = false;
    if (onPlainClick)
        onPlainClick();
    if (!isEnabled() || !getLocalBounds().contains(e.getPosition()))
        return;
    if (holdsSomething() && e.x < getWidth() - arrowWidth && onOpenClick && onOpenClick())
        return;
    showPopup();
}

void ChannelStrip::InsertSlotBox::showPopup()
{
    if (beforePopup)
        beforePopup();
    if (onPopupOverride && onPopupOverride())
        return;
    juce::ComboBox::showPopup();
}

int insertMenuSearchKind(int itemId) noexcept
{
    switch (itemId)
    {
        case 0x3FFFFF00:
            return 0;
        case 0x3FFFFF04:
            return 1;
        case 0x3FFFFF05:
            return 2;
        case 0x3FFFFF06:
            return 3;
        default:
            return -1;
    }
}

// ---------------------------------------------------------------------------------------------------------

ChannelStrip::PrePostButton::PrePostButton() : juce::Button("PrePost")
{
    setClickingTogglesState(true);
}

ChannelStrip::PrePostButton::~PrePostButton() = default;

void ChannelStrip::PrePostButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth() - 1.0f, h = (float) getHeight() - 1.0f;
    if (w <= 0.0f || h <= 0.0f)
        return;
    const bool on = getToggleState();
    juce::Colour base;
    if (!on)
        base = down ? Theme::buttonDown : (highlighted ? Theme::buttonHover : Theme::buttonBg);
    else
        base = muteStyle ? Theme::muteRed.darker(0.2f) : Theme::buttonBg.brighter(0.55f);
    const juce::Rectangle<float> area(0.5f, 0.5f, w, h);
    g.setGradientFill(
        juce::ColourGradient::vertical(base.brighter(0.06f), 0.5f, base.darker(0.08f), h + 0.5f));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(area, 3.0f, 1.0f);
    g.setColour(muteStyle && on ? juce::Colours::white : (on ? Theme::accentBlue : Theme::textDim));
    g.setFont(TessaroLookAndFeel::uiFont("Semibold", 8.0f));
    const auto text = muteStyle ? juce::String("M") : Lang::tr(on ? "Pre" : "Post");
    g.drawFittedText(text, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

ChannelStrip::GlyphButton::GlyphButton(const juce::String& glyph) : juce::Button(glyph) {}
ChannelStrip::GlyphButton::~GlyphButton() = default;

juce::Colour ChannelStrip::GlyphButton::glyphColour(bool highlighted, bool down)
{
    // round(alpha x 255) in thousandths, so 0.7 gives 179 as written, not 178 through float error.
    const int permille = down ? 1000 : (highlighted ? 950 : 700);
    return Theme::textBright.withAlpha((juce::uint8)((permille * 255 + 500) / 1000));
}

void ChannelStrip::GlyphButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour(glyphColour(highlighted, down));
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 15.0f));
    g.drawText(getName(), juce::Rectangle<int>(0, -1, getWidth(), getHeight()), juce::Justification::centred,
               false);
}
