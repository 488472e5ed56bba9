#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <vector>

class ChannelStrip;

/** The channels list: every channel under its type heading, searched, shown, hidden and folded. */
namespace ChannelSidebarUi
{
/** How the list reaches the mixer; the main window fills it. Any member may be empty. */
struct Host
{
    std::function<std::vector<ChannelStrip*>()> getStrips;
    std::function<void(const std::vector<ChannelStrip*>&, bool shown)> setShown;
    std::function<void(ChannelStrip*)> selectStrip;
    std::function<void(const std::vector<ChannelStrip*>&, ChannelStrip* focus)> selectStrips;
    std::function<juce::String()> getFolds;
    std::function<void(const juce::String&)> setFolds;
    std::function<juce::String()> getSizes;
    std::function<void(const juce::String&)> setSizes;
};

/** The list panel. It changes the mixer only through its host.
    Thread: message */
class Panel : public juce::Component,
              private juce::Timer,
              private juce::TextEditor::Listener,
              private juce::ListBoxModel
{
public:
    /** One entry: a channel (strip set) or a type heading (heading set, with its channel count). */
    struct Row
    {
        juce::Component::SafePointer<ChannelStrip> strip;
        juce::String heading;
        int count = 0;
    };

    explicit Panel(Host host);
    ~Panel() override;

    static constexpr int rowHeight = 20;

    /** The heading key of a channel type: "AUDIO", "INSTRUMENT", "AUX", "GROUP", "MASTER". */
    static juce::String typeHeading(int type);

    /** Rebuilds the rows when forced or when a name, shown state, selection, type, fold or the search
        changed since the last build. */
    void refresh(bool force);
    /** Posts one forced refresh; further calls while it waits do nothing. */
    void queueRefresh();

    /** Folds or unfolds the heading of the row and stores the fold set. */
    void toggleFold(int row);
    /** True when the key is folded and no search keeps it open. */
    bool isFolded(const juce::String& key) const;
    /** Shows or hides the row's channel (or the selected channels, or a Shift range). */
    void toggleRowShown(int row, juce::ModifierKeys mods);
    void setAllShown(bool show);
    /** Shows the selected channels only; nothing when none is selected. */
    void showOnlySelected();

    const std::vector<Row>& getRows() const noexcept { return rows; }
    const std::set<juce::String>& getFoldSet() const noexcept { return folds; }
    juce::TextEditor& getSearchField() noexcept { return search; }
    juce::ListBox& getList() noexcept { return list; }
    juce::String getCountText() const { return countLabel.getText(); }
    juce::String getNameForRow(int row) override;

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& e) override;
    void saveFolds();
    std::vector<ChannelStrip*> liveStrips() const;

    bool refreshPending = false;
    std::set<juce::String> folds;
    Host host;
    std::vector<Row> rows;
    juce::String signature;
    int showAnchor = -1, selectAnchor = -1;
    juce::Label heading, countLabel;
    juce::TextEditor search;
    juce::TextButton showAll, hideAll, onlySelected;
    juce::ListBox list;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Panel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Panel)
};
} // namespace ChannelSidebarUi
