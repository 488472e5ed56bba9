/*
 * Shows the channels as tick boxes in a scrolling list and turns the ticks into row numbers. Box i
 * stands for row i, which the parent links, `selectedRows` and the importer's summary rely on.
 * Ticks set by this code send no notification, so whatever changes several of them refreshes the
 * summary itself, once at the end.
 */
#include "projects/ImportChannelsPanel.h"

#include "app/Lang.h"

namespace
{
constexpr int rowHeight = 30, contentWidth = 406, shownRows = 9;
} // namespace

ImportChannelsPanel::ImportChannelsPanel(std::vector<Row> r, Summary s)
    : rows(std::move(r)), summary(std::move(s))
{
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
    content.setSize(contentWidth, rowHeight * juce::jmax(1, (int) rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto box = std::make_unique<juce::ToggleButton>(rows[i].label);
        const bool child = rows[i].parent >= 0;
        // Child boxes start 24 further in but end at the same x: 28 + 374 and 4 + 398 are both
        // 402.
        box->setBounds(child ? 28 : 4, rowHeight * (int) i, child ? 374 : 398, rowHeight);
        const int index = (int) i;
        box->onClick = [this, index]
        {
            const bool on = boxes[(size_t) index]->getToggleState();
            // Ticks pass down from parent to child only; unticking a child leaves its parent as it
            // was.
            for (size_t j = 0; j < rows.size(); ++j)
                if (rows[j].parent == index)
                    boxes[j]->setToggleState(on, juce::dontSendNotification);
            updateSummary();
        };
        content.addAndMakeVisible(*box);
        boxes.push_back(std::move(box));
    }
    all.setButtonText(Lang::tr("All"));
    noneTicked.setButtonText(Lang::tr("None"));
    all.onClick = [this] { setAllTicked(true); };
    noneTicked.onClick = [this] { setAllTicked(false); };
    addAndMakeVisible(all);
    addAndMakeVisible(noneTicked);
    summaryLabel.setFont(juce::Font(14.0f));
    summaryLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha((juce::uint8) 0xCC));
    summaryLabel.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(summaryLabel);
    const int shown = juce::jmin(juce::jmax((int) rows.size(), 1), shownRows);
    // Of the 134, `resized` spends 38 on the button bar, the gaps and the extra 4 of `listHeight`,
    // leaving 96 for the summary. Twelve rows count as nine, which gives 270 + 134 = 404.
    setSize(420, shown * rowHeight + 134);
    updateSummary();
}

ImportChannelsPanel::~ImportChannelsPanel()
{
    // The viewport does not own the content, so it lets go of it before the members are destroyed.
    viewport.setViewedComponent(nullptr, false);
}

int ImportChannelsPanel::listHeight() const noexcept
{
    return juce::jmin(juce::jmax((int) rows.size(), 1), shownRows) * rowHeight + 4;
}

juce::Array<int> ImportChannelsPanel::selectedRows() const
{
    juce::Array<int> ticked;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->getToggleState())
            ticked.add((int) i);
    return ticked;
}

void ImportChannelsPanel::setAllTicked(bool ticked)
{
    for (auto& box : boxes)
        box->setToggleState(ticked, juce::dontSendNotification);
    updateSummary();
}

void ImportChannelsPanel::updateSummary()
{
    // Calling an empty `std::function` would throw, so without one the text is blank.
    summaryLabel.setText(summary ? summary(selectedRows()) : juce::String(), juce::dontSendNotification);
}

void ImportChannelsPanel::resized()
{
    auto area = getLocalBounds();
    auto bar = area.removeFromTop(28);
    all.setBounds(bar.removeFromLeft(64));
    bar.removeFromLeft(6);
    noneTicked.setBounds(bar.removeFromLeft(64));
    area.removeFromTop(2);
    viewport.setBounds(area.removeFromTop(juce::jmin(listHeight(), area.getHeight())));
    area.removeFromTop(4);
    summaryLabel.setBounds(area);
}
