/*
 * Keeps a sync mode, a time code flag and a missing-input flag, and derives label, colour, mark,
 * tooltip and accessible description from them. The setters ignore unchanged values and otherwise
 * refresh the description, while painting and the tooltip read the flags when asked.
 */
#include "docks/SyncIndicator.h"

#include "app/Lang.h"
#include "app/Theme.h"

SyncIndicator::SyncIndicator()
{
    setTitle(Lang::tr("Sync source"));
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SyncIndicator::setState(int newMode, bool timecode)
{
    // Both values must match to skip: a switch between clock and time code in the same mode still
    // changes the label.
    if (newMode == mode && timecode == mtc)
        return;
    mode = newMode;
    mtc = timecode;
    updateDescription();
    repaint();
}

void SyncIndicator::setNoMidiInput(bool none)
{
    if (none == noMidiInput)
        return;
    noMidiInput = none;
    // No repaint here, because nothing painted depends on this flag; the tooltip is put together
    // anew at each request.
    updateDescription();
}

juce::String SyncIndicator::missingInputText() const
{
    if (!noMidiInput || mode == internalClock)
        return {};
    return Lang::tr(mtc ? "No MIDI input on this system: no time code will arrive."
                        : "No MIDI input on this system: no clock will arrive.");
}

juce::String SyncIndicator::getTooltip()
{
    const auto missing = missingInputText();
    const auto own = juce::SettableTooltipClient::getTooltip();
    // The warning comes first, then the text set by setTooltip on its own line; if either is empty
    // the other stands alone without a line break.
    return missing.isEmpty() ? own : own.isEmpty() ? missing : missing + "\n" + own;
}

void SyncIndicator::updateDescription()
{
    const auto missing = missingInputText();
    setDescription(missing.isEmpty() ? getText() : getText() + ". " + missing);
}

juce::String SyncIndicator::getText() const
{
    // Any value outside the three external modes reads as the internal clock, whatever the time
    // code flag says.
    if (mode != silent && mode != stopped && mode != locked)
        return Lang::tr("Sync");
    return Lang::tr(mtc ? "MTC" : "EXT");
}

juce::Colour SyncIndicator::getStateColour() const
{
    switch (mode)
    {
        case silent:
            return Theme::soloYellow;
        case stopped:
            return Theme::accentBlue;
        case locked:
            return Theme::meterGreen;
        default:
            return Theme::textDim;
    }
}

void SyncIndicator::paint(juce::Graphics& g)
{
    const float w = (float) juce::jmax(0, getWidth()), h = (float) juce::jmax(0, getHeight());
    // The half-pixel inset keeps the one-pixel border sharp and inside the bounds; jmax keeps the
    // size from going negative in a tiny component.
    const juce::Rectangle<float> box(0.5f, 0.5f, juce::jmax(0.0f, w - 1.0f), juce::jmax(0.0f, h - 1.0f));
    g.setColour(Theme::topbarBg);
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(box, 4.0f, 1.0f);

    const auto colour = getStateColour();
    g.setColour(colour);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(getText(), juce::Rectangle<float>(8.0f, 0.0f, 38.0f, h), juce::Justification::centredLeft,
               true);

    // The mark is placed from the right edge, the label from the left: at width 70, x0 is 56 and
    // the triangle spans 52 to 61.
    const float x0 = w - 14.0f, yc = h / 2.0f;
    if (mode == locked)
    {
        juce::Path triangle;
        triangle.addTriangle(x0 - 4.0f, yc - 5.0f, x0 - 4.0f, yc + 5.0f, x0 + 5.0f, yc);
        g.fillPath(triangle);
    }
    else if (mode == stopped)
        g.fillRect(x0 - 4.0f, yc - 4.0f, 8.0f, 8.0f);
    else
        g.fillEllipse(x0 - 3.0f, yc - 3.0f, 6.0f, 6.0f);
}

void SyncIndicator::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
