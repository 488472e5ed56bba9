/*
 * Draws what has to lie on top of a strip's child components: drag feedback, filter source dots,
 * level boxes over pickers and drop highlights. JUCE calls paintOverChildren after the children
 * have painted, and within it later steps cover earlier ones, so the level boxes land above the
 * stack, output and VCA decorations. What shows is worked out on each paint from the strip's drag
 * fields, its gesture state, the knobs and the mixer's icon and insert drags. The two text helpers
 * turn a knob's value into the words that paintLevelBox draws.
 */
#include "app/Theme.h"
#include "app/SmoothViewport.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripGestureState.h"

namespace
{
const juce::Colour amber{0xFFE8963Au};
constexpr int sIcon = 8;

/** A small box over a picker that names a knob's level while it is hovered or dragged. */
void paintLevelBox(juce::Graphics& g, juce::Rectangle<int> box, const juce::String& text)
{
    // A send box scrolled wholly out of view arrives here as an empty rectangle.
    if (box.isEmpty())
        return;
    const auto r = box.toFloat();
    g.setColour(Theme::buttonBg);
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(Theme::buttonBorder);
    // The half-pixel inset keeps the one-pixel outline inside the filled box.
    g.drawRoundedRectangle(r.reduced(0.5f), 3.0f, 1.0f);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawFittedText(text, box, juce::Justification::centred, 1);
}
} // namespace

// The lowest half dB reads as "-inf": with minDb at -60, -59.5 already does. From 11.95 up, where
// one decimal would round to 12.0, the text is fixed at "+12.0 dB"; values between carry no plus
// sign, so 6 gives "6.0 dB".
juce::String ChannelStrip::sendLevelPopupText(const SendLevelKnob& knob)
{
    const float v = knob.getValue();
    if (v <= knob.minDb + 0.5f)
        return "-inf";
    if (v >= 11.95f)
        return "+12.0 dB";
    return juce::String(v, 1) + " dB";
}

juce::String ChannelStrip::gainPopupText(const SendLevelKnob& knob)
{
    const float v = knob.getValue();
    return (v >= knob.maxDb - 0.05f ? "+" : "") + juce::String(v, 1) + " dB";
}

void ChannelStrip::paintOverChildren(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int lifted = draggedSection;
    if (lifted >= 0)
    {
        const auto area = sectionRect(lifted);
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        g.fillRoundedRectangle(area.toFloat(), 4.0f);
        // -2 means no drop position, -1 the name row, and other values a section index. The bar
        // sits just above the target: for a top edge at 100 it covers 96 to 99.
        if (dropTarget != -2)
        {
            const auto target = dropTarget == -1 ? nameRow : sectionRect(dropTarget);
            g.setColour(amber);
            g.fillRoundedRectangle(2.0f, (float) (target.getY() - 4), (float) (w - 4), 3.0f, 1.5f);
        }
        if (gestures != nullptr && gestures->dragImage.isValid())
        {
            const auto& image = gestures->dragImage;
            // Keeps the lifted image inside the strip: with height 600, an 80-pixel image, the
            // pointer at 590 and a grab offset of 20, 570 becomes 520. The inner jmax keeps the
            // upper limit from going below zero when the image is taller than the strip.
            const int y = juce::jlimit(0, juce::jmax(0, h - image.getHeight()),
                                       gestures->pointerY - gestures->grabOffset);
            const juce::Rectangle<int> box(area.getX(), y, image.getWidth(), image.getHeight());
            juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 10, {0, 4}).drawForRectangle(g, box);
            g.setOpacity(0.85f);
            g.drawImageAt(image, box.getX(), box.getY());
            g.setOpacity(1.0f);
            g.setColour(amber);
            g.drawRoundedRectangle(box.toFloat().reduced(1.0f), 4.0f, 1.5f);
        }
    }

    for (int f = 0; f < 2; ++f)
    {
        auto& knob = f == 0 ? *hpfKnob : *lpfKnob;
        // The dot marks a filter with a non-zero source only while its chip is hidden.
        if (filterScSettings(f).src != 0 && !scChips[(size_t) f]->isVisible() && knob.isVisible() &&
            !knob.getBounds().isEmpty())
        {
            g.setColour(amber);
            g.fillEllipse((float) (knob.getRight() - 6), (float) knob.getY(), 6.0f, 6.0f);
        }
    }

    paintStackDecorations(g);
    paintOutputsDecorations(g);
    paintVcaDecorations(g);

    // Send boxes live inside a scrolling view, so both rectangles are converted to strip
    // coordinates and intersected; otherwise a half-scrolled box would paint over neighbouring
    // sections.
    const auto viewport = getLocalArea(sendsView.get(), sendsView->getLocalBounds());
    for (int i = 0; i < numSendSlots; ++i)
    {
        const auto& knob = *sendKnobs[(size_t) i];
        if (!knob.showsLevelPopup())
            continue;
        auto& box = *sendBoxes[(size_t) i];
        const auto over = getLocalArea(&box, box.getLocalBounds()).expanded(1, 0).getIntersection(viewport);
        paintLevelBox(g, over, sendLevelPopupText(knob));
    }
    if (inputGain->showsLevelPopup())
        paintLevelBox(g, inputPicker->getBounds().expanded(1, 0), gainPopupText(*inputGain));

    const auto iconArea = sectionRect(sIcon);
    if (gestures != nullptr && gestures->header == 3 && gestures->headerDragging && !iconArea.isEmpty())
    {
        g.setColour(Theme::accentBlue.withAlpha(0.25f));
        g.fillRect(iconArea);
    }
    if (mixer.iconDropTarget().getComponent() == this)
    {
        // With no icon section showing, the whole strip is marked as the drop area.
        const auto area = iconArea.isEmpty() ? getLocalBounds() : iconArea;
        g.setColour(Theme::accentBlue.withAlpha(0.15f));
        g.fillRect(area);
        g.setColour(Theme::accentBlue);
        g.drawRect(area, 2);
    }

    // The insert slot being dragged, and the row it would land on.
    if (const auto& drag = mixer.insertDrag(); drag.active)
    {
        // An out-of-range slot yields an empty rectangle, which keeps the array access in bounds
        // and makes the callers draw nothing.
        auto slotArea = [this](int slot) {
            return slot >= 0 && slot < numInsertSlots ? insertSlotAreas[(size_t) slot]
                                                      : juce::Rectangle<int>();
        };
        if (drag.source.getComponent() == this)
            if (const auto area = slotArea(drag.sourceSlot); !area.isEmpty())
            {
                g.setColour(Theme::accentBlue.withAlpha(0.25f));
                g.fillRect(area);
            }
        // Tested apart from the source, so in a drag between two strips each one paints its own
        // end.
        if (drag.target.getComponent() == this)
            if (const auto area = slotArea(drag.targetSlot); !area.isEmpty())
            {
                g.setColour(Theme::accentBlue.withAlpha(0.15f));
                g.fillRect(area);
                g.setColour(Theme::accentBlue);
                g.drawRect(area, 2);
            }
    }
}
