/*
 * Builds the sidebar page as a heading with an unpin button at its right end, a note, and a button
 * below. The constructor sets texts and wires clicks to the two public callbacks, which are looked
 * up at click time and may be left empty. Layout runs before painting matters: resized() stores
 * the note's rectangle and places the button from which paint() works out the card's height.
 */
#include "docks/MediaStandIn.h"

#include "app/Lang.h"
#include "app/Theme.h"

namespace SideDocks
{
MediaStandIn::MediaStandIn()
{
    setTitle(Lang::tr("Media panel"));
    heading.title = Lang::tr("Player");
    // Matches the 22 pixel width of the unpin button, which lies over the right end of the
    // heading.
    heading.rightReserve = 22;
    heading.setTitle(Lang::tr("Player"));
    heading.setTooltip(Lang::tr("The Player pinned to the sidebar"));
    heading.onClick = [this]
    {
        if (onOpenMediaWindow)
            onOpenMediaWindow();
    };
    addAndMakeVisible(heading);

    unpinButton.setTitle(Lang::tr("Unpin the Player"));
    unpinButton.setTooltip(Lang::tr("Take the Player out of the sidebar"));
    unpinButton.onClick = [this]
    {
        if (onUnpin)
            onUnpin();
    };
    addAndMakeVisible(unpinButton);

    openButton.setButtonText(Lang::tr("Open Media window"));
    openButton.setTitle(Lang::tr("Open Media window"));
    openButton.setTooltip(Lang::tr("Play, record and list your songs in the Media window"));
    openButton.onClick = [this]
    {
        if (onOpenMediaWindow)
            onOpenMediaWindow();
    };
    addAndMakeVisible(openButton);
    setDescription(noteText());
}

juce::String MediaStandIn::noteText()
{
    return Lang::tr("The compact Player is not part of this version. Playback, recording and the song list "
                    "are in the Media window.");
}

void MediaStandIn::paint(juce::Graphics& g)
{
    // A card as tall as what it says; the page below stays the sidebar's own.
    g.setColour(Theme::sectionBg);
    g.fillRoundedRectangle(
        getLocalBounds().withBottom(juce::jmin(getHeight(), openButton.getBottom() + 10)).toFloat(), 4.0f);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(12.0f));
    g.drawFittedText(noteText(), noteArea, juce::Justification::topLeft, 6, 1.0f);
}

// Cuts strips off the top, each capped by what is left, so a tiny page gives empty rectangles, not
// negative ones. At 300 high the note spans 30 to 78, the button 84 to 110, and the card ends at
// 120.
void MediaStandIn::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop(juce::jmin(22, area.getHeight()));
    heading.setBounds(top);
    unpinButton.setBounds(top.removeFromRight(juce::jmin(22, top.getWidth())));
    area.reduce(juce::jmin(8, area.getWidth() / 2), 0);
    area.removeFromTop(juce::jmin(8, area.getHeight()));
    noteArea = area.removeFromTop(juce::jmin(48, area.getHeight()));
    area.removeFromTop(juce::jmin(6, area.getHeight()));
    openButton.setBounds(area.removeFromTop(juce::jmin(26, area.getHeight())));
}
} // namespace SideDocks
