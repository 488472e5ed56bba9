#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ArrowSafeComboBox.h"
#include "effects/framework/InsertEffect.h"

#include <functional>
#include <vector>

/** Searchable lists of key (side-chain) sources, shown in a call-out box: a single-choice list in place
    of a combo box's menu, and a multi-choice list of an effect's extra key sources with tick marks.
    Thread: message
*/
namespace KeySearch
{
/** The component property that marks a component whose search list is open. */
inline constexpr const char* openProperty = "keySearchOpen";

/** One row of a search list. */
struct Row
{
    int id = 0;
    juce::String text;
    bool available = true;
    bool ticked = false;
};

/** The list with its search field. Owned by the call-out box that shows it. */
class Content : public juce::Component, private juce::ListBoxModel
{
public:
    /** A multi-choice list when onPick is set: it gets the picked row id and returns the new rows. */
    Content(juce::Component::SafePointer<juce::ComboBox> owner, std::vector<Row> rows,
            juce::Component::SafePointer<juce::Component> flagOwner,
            std::function<std::vector<Row>(int)> onPick);
    ~Content() override;

    /** Applies the search text; keepSelection keeps the selected row number when it is still shown. */
    void filter(bool keepSelection);
    /** Picks a shown row: multi-choice lists apply it and stay open, single-choice lists close. */
    void pick(int shownRow);

    const std::vector<Row>& shownRows() const noexcept { return shown; }
    juce::TextEditor& searchField() noexcept { return search; }
    juce::ListBox& list() noexcept { return listBox; }
    /** The text a row is drawn with, tick mark or indent included. */
    juce::String rowText(int shownRow) const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    /** The search field: Up and Down move the list's selection. */
    class Edit : public juce::TextEditor
    {
    public:
        std::function<bool(const juce::KeyPress&)> onArrowKey;
        bool keyPressed(const juce::KeyPress& key) override;
    };

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    juce::String getNameForRow(int row) override;
    bool ticked(const Row& row) const;
    void focusSearchSoon();
    void close();

    juce::Component::SafePointer<juce::ComboBox> owner;
    std::vector<Row> rows, shown;
    juce::Component::SafePointer<juce::Component> flagOwner;
    std::function<std::vector<Row>(int)> onPick;
    Edit search;
    juce::ListBox listBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

/** A combo box whose pop-up is the search list instead of the item menu: a click, Return or Space opens
    it (through the pop-up override, which the combo installs for itself), the arrow keys step as in any
    arrow-safe combo box, and the framework's own list never opens. */
class Combo : public ArrowSafeComboBox
{
public:
    Combo();
    ~Combo() override = default;

    /** Called right before the search list opens; may be empty. */
    std::function<void()> onBeforeOpen;

    void showPopup() override;

private:
    void openSearch();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Combo)
};

/** True while the component's search list is open. */
bool isOpen(const juce::Component& component);

/** The combo's items (ids above 0) as rows; headings and separators are skipped. */
std::vector<Row> comboRows(const juce::ComboBox& combo);

/** Lists the combo's items in a single-choice search list pointing at the combo; nothing without
    items. */
void open(juce::ComboBox& combo);

/** How many extra key sources the effect offers (its own limit, within the seven slots). */
int extraLimit(const InsertEffect& effect);

/** How many of the slots the effect offers hold a source; entries beyond its limit are not heard and
    do not count. */
int extraSourcesInUse(const InsertEffect& effect);

/** The help text of an add-more button: how many sources the effect sums in total. sourcesWord is the
    plural the box names ("key sources", "chord sources"). */
juce::String addMoreTooltip(const InsertEffect& effect, const juce::String& sourcesWord);

/** The add-more button beside a key-source combo: a text button that wears its button colour over the
    look-and-feel's face while extra sources are in use, so that they show at a glance. */
class AddButton : public juce::TextButton
{
public:
    AddButton() = default;
    ~AddButton() override = default;

    /** Whether the button colour tints the face. */
    void setTinted(bool shouldTint);
    bool isTinted() const noexcept { return tinted; }

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool tinted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AddButton)
};

/** Titles, help texts and font of an add-more button of the effect; sourcesWord as for
    `addMoreTooltip`. The caller sets the click. */
void setUpAddButton(juce::TextButton& button, const InsertEffect& effect, const juce::String& sourcesWord);

/** Shows on an add-more button how many extra sources the effect sums: "+" and the accent colour once
    there is one. */
void showExtraCount(AddButton& button, const InsertEffect& effect);

/** Fills a key-source combo of the effect's key parameter, item ids being source ids + 1. With full it
    lists the effect's key options and keeps them in cache; without it only the own input and the
    current source, named by the effect, the cache or "(not available)". signature holds what the combo
    lists, so an unchanged list is left alone. A current source missing from the list stays selected as
    "(not available)". Choosing an item writes the key parameter. The own input reads `internalText`
    (already translated; "Internal (input)" when empty) in every list of the combo. */
void fillKeyCombo(juce::ComboBox& combo, InsertEffect& effect, int keyParamIndex, bool full,
                  std::vector<KeyOption>& cache, juce::String& signature,
                  const juce::String& internalText = {});

/** The rows of the extra-sources list of the effect's key parameter. Sources held in the slots the
    effect offers show ticked; one left beyond its limit is not heard and so not shown. */
std::vector<Row> extraRows(InsertEffect& effect, int keyParamIndex);

/** Applies a pick of the extra-sources list through the effect's write path: id 1 clears the slots the
    effect offers, an id above 9 unticks the source id - 10 where one of them holds it or ticks it into
    the first free one; other ids change nothing. */
void applyExtraPick(InsertEffect& effect, int rowId);

/** Shows the multi-choice list of extra key sources pointing at the anchor; done runs after every
    change. */
void openExtra(juce::Component& anchor, InsertEffect& effect, int keyParamIndex, std::function<void()> done);
} // namespace KeySearch
