/*
 * Draws a narrow rail that names the sections of the channel strips, each label level with its
 * section in the strip that firstStrip returns. The geometry is read from that strip on each
 * paint, so nothing is cached here and a moved section shows after the next repaint. A click folds
 * the rail, which then paints only its background and edge line.
 */
#include "docks/SideDocks.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "strip/ChannelStrip.h"

namespace SideDocks
{
namespace
{
// Indexed by the strip's element number, so the order must follow ChannelStrip's and there must be
// an entry for each element.
constexpr const char* elementLabels[] = {"IN",  "PRE", "FILTER", "INSERT", "SENDS", "LAT",
                                         "OUT", "PAN", "ICON",   "FADER",  "M/S"};
} // namespace

StripRail::StripRail()
{
    setTitle(Lang::tr("Strip sections"));
    setTooltip(Lang::tr("Strip sections: click to fold or unfold"));
}

juce::String StripRail::elementLabel(int element)
{
    return element >= 0 && element < ChannelStrip::numElements ? juce::String(elementLabels[element])
                                                               : juce::String();
}

// Changes the state without calling onFoldedChanged, so a caller can restore a fold without an
// echo; mouseUp reports the user's own clicks.
void StripRail::setFolded(bool shouldFold)
{
    if (folded == shouldFold)
        return;
    folded = shouldFold;
    repaint();
}

void StripRail::paint(juce::Graphics& g)
{
    g.fillAll(Theme::topbarBg);
    g.setColour(Theme::textNormal.withAlpha(0.25f));
    g.drawVerticalLine(getWidth() - 1, 0.0f, (float) getHeight());
    if (folded)
        return;

    auto* strip = firstStrip ? firstStrip() : nullptr;
    if (strip == nullptr || getParentComponent() == nullptr)
        return;
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    for (int element = 0; element < ChannelStrip::numElements; ++element)
    {
        const auto bounds = strip->elementBounds(element);
        if (bounds.isEmpty())
            continue;
        // The strip's section, at the rail's own height.
        const auto area = getLocalArea(strip, bounds).withX(0).withWidth(getWidth() - 1);
        if (area.getHeight() < 14)
            continue;
        g.setColour(Theme::textNormal.withAlpha(0.12f));
        g.drawHorizontalLine(area.getY(), 3.0f, (float) getWidth() - 4.0f);
        g.setColour(Theme::textNormal.withAlpha(0.7f));
        // Vertical text, reading upwards, centred in the section.
        juce::Graphics::ScopedSaveState saved(g);
        // After the quarter turn, text runs up from the section's bottom left corner, so the
        // section's height is passed as the text's width. The saved state undoes the turn before
        // the next section.
        g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi)
                           .translated((float) area.getX(), (float) area.getBottom()));
        g.drawFittedText(elementLabel(element), 0, 0, area.getHeight(), area.getWidth(),
                         juce::Justification::centred, 1);
    }
}

void StripRail::mouseUp(const juce::MouseEvent& e)
{
    // A drag or a popup-menu click leaves the fold alone.
    if (e.mouseWasClicked() && !e.mods.isPopupMenu())
    {
        setFolded(!folded);
        A11y::announce(Lang::tr(folded ? "Strip sections folded" : "Strip sections shown"), false);
        if (onFoldedChanged)
            onFoldedChanged();
    }
}

} // namespace SideDocks
