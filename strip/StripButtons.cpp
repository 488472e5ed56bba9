/*
 * Implements the strip's slot picker and its small buttons: pointer handling for the picker and
 * the round toggle, painting for the buttons. In both pointer classes the press records what kind
 * of gesture may follow, the drag turns it into a slot drag or a sweep once it has travelled far
 * enough, and the release reads those flags to decide whether a click is still due. What a gesture
 * does is left to hooks set by the owner. The paint methods derive their colours from the toggle,
 * hover and pressed states at the moment of painting.
 */
#include "strip/StripButtons.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

namespace
{
/** The alpha byte round(alpha x 255) for an alpha given in thousandths, so 0.7 gives 179 as written, not
    178 through float error. */
juce::uint8 alphaByte(int permille) noexcept
{
    // Adding 500 before the integer division rounds to nearest: 950 gives 242750 / 1000 = 242. The
    // argument must stay within 0..1000, since 1004 would give 256 and wrap to 0 in the byte.
    return (juce::uint8)((permille * 255 + 500) / 1000);
}
} // namespace

ChannelStrip::InsertSlotBox::InsertSlotBox() = default;
ChannelStrip::InsertSlotBox::~InsertSlotBox() = default;

void ChannelStrip::InsertSlotBox::mouseDown(const juce::MouseEvent& e)
{
    const auto& m = e.mods;
    // Shift on an empty slot falls through and counts as a plain press; Shift with Ctrl goes to
    // the Ctrl branch below.
    if (m.isShiftDown() && !m.isCtrlDown() && !m.isRightButtonDown() && holdsSomething() && onShiftClick)
    {
        clickPending = false;
        onShiftClick();
        return;
    }
    if (onCtrlMouseDown && m.isCtrlDown() && !m.isRightButtonDown())
    {
        // Latched until the release, so the whole gesture goes to the Ctrl hooks even if the key
        // is let go midway.
        ctrlGesture = true;
        onCtrlMouseDown(e);
        clickPending = false;
        return;
    }
    if (m.isRightButtonDown())
    {
        // The base class gets the press only when no hook is set or the hook declines it by
        // returning false.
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
        // The cast drops the fraction: 3 px across and 4 down make 5 and start a drag, 3 and 3
        // make 4.24, cut to 4, and do not. An empty slot never starts one.
        const auto travel = (int) juce::Point<int>(pressX, pressY).getDistanceFrom(e.getPosition());
        if (travel < dragStartDistance || !holdsSomething())
            return;
        dragging = true;
        if (onDragStart)
            onDragStart(e);
    }
    // Chosen anew on every move, so pressing or releasing Ctrl or Alt during the drag switches the
    // cursor at once.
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
    // Presses that a Shift or right-click already used up end here, so their release opens
    // nothing.
    if (!clickPending)
        return;
    clickPending = false;
    // Called before the bounds check, so it also hears a plain press that is released outside the
    // box.
    if (onPlainClick)
        onPlainClick();
    if (!isEnabled() || !getLocalBounds().contains(e.getPosition()))
        return;
    // In a box 100 px wide, a filled slot offers releases at x below 82 to onOpenClick; the arrow
    // area, or a hook returning false, leads to the list.
    if (holdsSomething() && e.x < getWidth() - arrowWidth && onOpenClick && onOpenClick())
        return;
    showPopup();
}

void ChannelStrip::InsertSlotBox::showPopup()
{
    if (beforePopup)
        beforePopup();
    // beforePopup has already run at this point, so whatever it prepares is there for the override
    // as well as for the normal list. An override returning true keeps that list closed.
    if (onPopupOverride && onPopupOverride())
        return;
    juce::ComboBox::showPopup();
}

int insertMenuSearchKind(int itemId) noexcept
{
    // The ids are not one unbroken run: 0x3FFFFF01 to 0x3FFFFF03 give -1, so the kind cannot be
    // computed as an offset from the first id.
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
    // JUCE flips the toggle state before it calls onClick, so a click handler reads the new state.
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
    // The half-pixel inset puts the 1 px outline exactly on a pixel row instead of blurring it
    // over two.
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
    return Theme::textBright.withAlpha(alphaByte(down ? 1000 : (highlighted ? 950 : 700)));
}

void ChannelStrip::GlyphButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour(glyphColour(highlighted, down));
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 15.0f));
    // The glyph is drawn from the component name, so renaming the button changes what it shows.
    // The rectangle starts at -1 to lift the glyph by one pixel.
    g.drawText(getName(), juce::Rectangle<int>(0, -1, getWidth(), getHeight()), juce::Justification::centred,
               false);
}

// ---------------------------------------------------------------------------------------------------------

ChannelStrip::RoundToggle::RoundToggle(const juce::String& text, juce::Colour colour)
    : juce::Button(text), onColour(colour)
{
    setButtonText(text);
    setClickingTogglesState(true);
}

ChannelStrip::RoundToggle::~RoundToggle() = default;

void ChannelStrip::RoundToggle::mouseDown(const juce::MouseEvent& e)
{
    sweeping = false;
    // Taken before the base class handles the press, so it is the opposite of the state the user
    // saw.
    sweepTarget = !getToggleState();
    pressX = e.position.x;
    juce::Button::mouseDown(e);
}

void ChannelStrip::RoundToggle::mouseDrag(const juce::MouseEvent& e)
{
    juce::Button::mouseDrag(e);
    if (e.mods.isRightButtonDown() || !onDragOver)
        return;
    if (!sweeping)
    {
        // Only sideways travel counts, rounded to whole pixels: 6.4 becomes 6 and is still a
        // click, 6.6 becomes 7 and starts the sweep.
        if (juce::roundToInt(std::abs(e.position.x - pressX)) <= sweepStartDistance)
            return;
        sweeping = true;
        if (getToggleState() != sweepTarget)
        {
            // Set without notification, so clicked() does not run and nothing is announced;
            // onClick is therefore called by hand, at most once per sweep.
            setToggleState(sweepTarget, juce::dontSendNotification);
            if (onClick)
                onClick();
        }
    }
    onDragOver(e, sweepTarget);
}

void ChannelStrip::RoundToggle::mouseUp(const juce::MouseEvent& e)
{
    if (sweeping)
    {
        // The press already set the swept state; the release must not toggle it back.
        sweeping = false;
        // The base class does not see this release, so the pressed look has to be cleared here.
        setState(buttonNormal);
        repaint();
        return;
    }
    const auto& m = e.mods;
    // The hook comes last in the chain, so it is asked only about a release inside the bounds with
    // Ctrl or Alt held. If it returns false, the release goes on as a normal click.
    if (!m.isRightButtonDown() && (m.isCtrlDown() || m.isAltDown()) &&
        getLocalBounds().contains(e.getPosition()) && onModifierClick && onModifierClick(e))
    {
        setState(buttonNormal);
        repaint();
        return;
    }
    juce::Button::mouseUp(e);
}

void ChannelStrip::RoundToggle::clicked()
{
    // The toggle has already flipped when this runs, so the text names the new state: a title
    // "Mute" is spoken as "Mute on" after switching on, where the suffix is untranslated.
    const auto text = getTitle() + Lang::tr(getToggleState() ? " on" : " off");
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(*this, text, false);
}

void ChannelStrip::RoundToggle::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    juce::Colour fill;
    if (on)
        fill = down ? onColour.darker(0.15f) : (highlighted ? onColour.brighter(0.1f) : onColour);
    else
    {
        const auto base = Theme::buttonBg.darker(0.15f);
        fill = down ? base.brighter(0.15f) : (highlighted ? base.brighter(0.1f) : base);
    }
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(fill);
    g.fillEllipse(1.0f, 1.0f, juce::jmax(0.0f, w - 2.0f), juce::jmax(0.0f, h - 2.0f));
    const juce::Rectangle<float> ring(1.5f, 1.5f, juce::jmax(0.0f, w - 3.0f), juce::jmax(0.0f, h - 3.0f));
    g.setColour(Theme::sectionBorder);
    g.drawEllipse(ring, 1.0f);

    const auto text = getButtonText();
    g.setColour(on ? juce::Colours::black : Theme::textNormal);
    g.setFont(TessaroLookAndFeel::uiFont("Bold", text.length() < 2 ? 13.0f : 9.0f));
    g.drawFittedText(text, getLocalBounds(), juce::Justification::centred, 1, 1.0f);

    // Read from the component's properties, where a missing entry counts as false. The thicker
    // ring follows the same path as the border and covers it. Setting the property does not
    // repaint by itself.
    if ((bool) getProperties().getWithDefault("safeMark", false))
    {
        g.setColour(Theme::safeBlue);
        g.drawEllipse(ring, 2.2f);
    }
}

// ---------------------------------------------------------------------------------------------------------

ChannelStrip::ScChip::ScChip() : juce::Button("SC")
{
    setButtonText("SC");
}

ChannelStrip::ScChip::~ScChip() = default;

juce::Colour ChannelStrip::ScChip::inactiveTextColour()
{
    const auto bg = Theme::sectionBg;
    const double r = bg.getFloatRed(), gr = bg.getFloatGreen(), b = bg.getFloatBlue();
    // The weights add up to 1, so a grey keeps its own level: 0.7 is above 0.6 and takes the dim
    // text, 0.5 takes the light grey.
    const double brightness = std::sqrt(0.241 * r * r + 0.691 * gr * gr + 0.068 * b * b);
    return brightness > 0.6 ? Theme::textDim : juce::Colour(0xffb0b0b8u);
}

void ChannelStrip::ScChip::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // Asked at each paint, so a change of source shows only once the chip is repainted; without a
    // function the chip counts as inactive.
    const bool active = isActive && isActive();
    const juce::Rectangle<float> area(0.5f, 0.5f, juce::jmax(0.0f, (float) getWidth() - 1.0f),
                                      juce::jmax(0.0f, (float) getHeight() - 1.0f));
    const juce::Colour orange(0xffe8963au);
    if (active)
    {
        g.setColour(orange.withAlpha(alphaByte(down ? 950 : 850)));
        g.fillRoundedRectangle(area, 3.0f);
        g.setColour(orange);
    }
    else
    {
        g.setColour(juce::Colours::white.withAlpha(alphaByte(down ? 200 : (highlighted ? 140 : 70))));
        g.fillRoundedRectangle(area, 3.0f);
        g.setColour(juce::Colour(0xff5a5a64u));
    }
    g.drawRoundedRectangle(area, 3.0f, 1.0f);
    g.setColour(active ? juce::Colour(0xff201408u) : inactiveTextColour());
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 10.0f));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}

// ---------------------------------------------------------------------------------------------------------

void StripTextToggle::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const auto box = getLocalBounds().toFloat().reduced(0.5f);
    if (box.isEmpty())
        return;
    const auto base = on ? Theme::monoOrange : Theme::buttonBg.darker(0.15f);
    g.setColour(down ? base.darker(0.15f) : highlighted ? base.brighter(0.1f) : base);
    g.fillRoundedRectangle(box, 2.5f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(box, 2.5f, 1.0f);
    g.setColour(on ? juce::Colours::black : (isEnabled() ? Theme::textNormal : Theme::textDim));
    g.setFont(font());
    g.drawFittedText(shownText(), getLocalBounds().reduced(1, 0), juce::Justification::centred, 1, 0.8f);
}

juce::Font StripTextToggle::font() const
{
    // Follows the box height within limits: 10 px gives 8, 20 px stops at 9 and 5 px at 6.
    return TessaroLookAndFeel::uiFont("Bold", juce::jlimit(6.0f, 9.0f, (float) getHeight() - 2.0f));
}

juce::String StripTextToggle::shownText() const
{
    // Squeezed by at most a fifth, the word still reads; beyond that the short form does.
    const float room = (float) getWidth() - 2.0f;
    // The 0.8 and the 2 px must match the squeeze limit and the inset in paintButton. A box 22 px
    // wide has room for 20, so a text up to 25 px wide stays in full.
    return font().getStringWidthFloat(getButtonText()) * 0.8f <= room ? getButtonText() : shortText;
}
