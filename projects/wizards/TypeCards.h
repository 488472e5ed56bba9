#pragma once

#include "engine/ChannelType.h"
#include "projects/wizards/ChoiceCards.h"

/** One row of the New Channel wizard's channel-type table; the row number is the card number. */
struct ChannelTypeRow
{
    ChannelType type;
    const char* name;
    /** Translated where it is shown. */
    const char* description;
    int icon;
    const char* subtitle;
    const char* previewPrefix;
};

/** The five channel types in card order: Audio, Instrument, Aux, Group, Master. */
const ChannelTypeRow& channelTypeRow(int row);
static constexpr int numChannelTypeRows = 5;

/** The New Channel wizard's column of five type cards, each with a badge of the number of channels of
    its type the user asked for.

    Thread: message
*/
class TypeCards : public ChoiceCards
{
public:
    TypeCards();

    int getSelectedRow() const noexcept { return chosen; }
    /** Does not call onSelect. */
    void setSelectedRow(int row);
    /** Every proxy's description from countOf: "3 to create", or empty for none. */
    void updateDescriptions();

    std::function<void(int row)> onSelect;
    std::function<int(int row)> countOf;

private:
    juce::String badgeText(int row) const override;
    void picked(int row) override;
    void resized() override;
    int count(int row) const { return countOf ? countOf(row) : 0; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TypeCards)
};
