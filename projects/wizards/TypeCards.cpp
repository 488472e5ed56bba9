/*
 * Feeds the cards from one constant table, whose row number serves as card number, selection and
 * argument to both hooks. Counts are not stored here: badges and descriptions ask countOf each
 * time they are built.
 */
#include "projects/wizards/TypeCards.h"

#include "app/Lang.h"

namespace
{
// The order is the card order, so moving a row changes the number that callers select and receive
// for that type.
constexpr ChannelTypeRow channelTypes[numChannelTypeRows] = {
    {ChannelType::audio, "Audio", "Mono or stereo audio from your interface", 1, "Audio input", "Audio"},
    {ChannelType::instrument, "Instrument", "Software instrument, MIDI port set on the strip", 4, "MIDI",
     "Inst"},
    {ChannelType::aux, "Aux", "Receives sends and buses", 12, "Sends", "Aux"},
    {ChannelType::group, "Group", "Submix bus for other channels", 11, "Submix", "Group"},
    {ChannelType::master, "Master", "The main mix that goes out to your speakers and stream", 8, "Main mix",
     "Master"},
};

std::vector<ChoiceCards::Card> cardList()
{
    std::vector<ChoiceCards::Card> cards;
    for (const auto& row : channelTypes)
        cards.push_back({row.name, row.subtitle, row.icon});
    return cards;
}

juce::StringArray proxyTitles()
{
    juce::StringArray titles;
    for (const auto& row : channelTypes)
        titles.add(row.name);
    return titles;
}
} // namespace

const ChannelTypeRow& channelTypeRow(int row)
{
    // Out-of-range rows are clamped, not refused: -1 gives Audio and 9 gives Master.
    return channelTypes[juce::jlimit(0, numChannelTypeRows - 1, row)];
}

TypeCards::TypeCards() : ChoiceCards(cardList(), proxyTitles(), 40)
{
    setTitle(Lang::tr("Channel type"));
}

void TypeCards::setSelectedRow(int row)
{
    chosen = juce::jlimit(0, numChannelTypeRows - 1, row);
    repaint();
}

void TypeCards::updateDescriptions()
{
    // The texts are set on the proxies and do not follow countOf by themselves, so this has to run
    // again after a count changes.
    for (int row = 0; row < getNumCards(); ++row)
    {
        const int n = count(row);
        getProxy(row).setDescription(n > 0 ? juce::String(n) + Lang::tr(" to create") : juce::String());
    }
}

juce::String TypeCards::badgeText(int row) const
{
    const int n = count(row);
    // A count of 3 shows "x3"; zero or less shows no badge.
    return n > 0 ? "x" + juce::String(n) : juce::String();
}

void TypeCards::picked(int row)
{
    if (onSelect)
        onSelect(row);
}

void TypeCards::resized()
{
    ChoiceCards::resized();
    updateDescriptions();
}
