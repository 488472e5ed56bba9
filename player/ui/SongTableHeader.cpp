#include "player/ui/SongTableHeader.h"

#include "app/Lang.h"

namespace RecorderUi
{
/** A shown column as a screen reader hears it: its name, whether and how the table is sorted by it, and
    a press that sorts by it. Clicks go through to the header below. */
class SongTableHeader::ColumnTitle : public juce::Component
{
public:
    ColumnTitle(SongTableHeader& owner, int id) : header(owner), columnId(id)
    {
        setInterceptsMouseClicks(false, false);
    }

    int id() const noexcept { return columnId; }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<juce::AccessibilityHandler>(
            *this, juce::AccessibilityRole::tableHeader,
            juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                                   [this] { header.sortByColumn(columnId); }));
    }

private:
    SongTableHeader& header;
    const int columnId;
};

SongTableHeader::SongTableHeader()
{
    addListener(this);
}

SongTableHeader::~SongTableHeader()
{
    removeListener(this);
}

void SongTableHeader::sortByColumn(int columnId)
{
    const bool sorted = getSortColumnId() == columnId;
    setSortColumnId(columnId, sorted ? !isSortedForwards() : true);
}

void SongTableHeader::resized()
{
    juce::TableHeaderComponent::resized();
    placeTitles();
}

void SongTableHeader::moved()
{
    placeTitles();
}

void SongTableHeader::tableColumnsChanged(juce::TableHeaderComponent*)
{
    placeTitles();
}

void SongTableHeader::tableColumnsResized(juce::TableHeaderComponent*)
{
    placeTitles();
}

void SongTableHeader::tableSortOrderChanged(juce::TableHeaderComponent*)
{
    placeTitles();
}

void SongTableHeader::placeTitles()
{
    // The framework's own column objects stay out of the tree: they would read twice, without an action.
    for (auto* child : getChildren())
        if (dynamic_cast<ColumnTitle*>(child) == nullptr && child->isAccessible())
            child->setAccessible(false);
    const int shown = getNumColumns(true);
    std::vector<int> ids;
    for (int i = 0; i < shown; ++i)
        ids.push_back(getColumnIdOfIndex(i, true));
    bool same = titles.size() == ids.size();
    for (size_t i = 0; same && i < ids.size(); ++i)
        same = titles[i]->id() == ids[i];
    if (!same)
    {
        titles.clear();
        for (const int id : ids)
        {
            titles.push_back(std::make_unique<ColumnTitle>(*this, id));
            addAndMakeVisible(*titles.back());
        }
    }
    auto inView = getLocalBounds();
    if (auto* parent = getParentComponent())
        inView = inView.getIntersection(getLocalArea(parent, parent->getLocalBounds()));
    for (size_t i = 0; i < titles.size(); ++i)
    {
        auto& title = *titles[i];
        const auto name = getColumnName(title.id());
        const bool sorted = getSortColumnId() == title.id();
        title.setTitle(name.isNotEmpty() ? name : juce::String("#"));
        title.setDescription(sorted ? Lang::tr(isSortedForwards() ? "ascending" : "descending")
                                    : juce::String());
        // A screen reader's client clicks the middle of what it is told: a column cut at the table's
        // edge is told as its visible part, and one out of view as nothing, so no click goes past the
        // table to the sidebar or to the window behind.
        title.setBounds(getColumnPosition((int) i).getIntersection(inView));
    }
}
} // namespace RecorderUi
