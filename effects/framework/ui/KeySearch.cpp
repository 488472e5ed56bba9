/*
 * Shows a searchable list in a call-out, either to choose one entry of a combo box or to tick
 * several extra key sources of an effect. Content keeps all rows and the filtered ones; list
 * positions refer to the filtered ones. Without a pick function, a pick closes the list and
 * selects in the combo; with one, the list stays open and takes fresh rows from it. Source numbers
 * are shifted to make ids: by 1 in a key combo, by 10 in the extra rows.
 */
#include "effects/framework/ui/KeySearch.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ExtraKeySources.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>

namespace KeySearch
{
namespace
{
constexpr int rowHeight = 30;

// An effect without an option function, or with an empty answer, still offers source 0, so the
// result is never empty.
std::vector<KeyOption> optionsOf(InsertEffect& effect, const juce::String& internalText)
{
    std::vector<KeyOption> options;
    if (effect.keyOptions)
        options = effect.keyOptions();
    if (options.empty())
        options.push_back({0, internalText, true});
    return options;
}
} // namespace

// The list gets the key before the text editor does, so the selection can move while the focus
// stays in the search field.
bool Content::Edit::keyPressed(const juce::KeyPress& key)
{
    if (onArrowKey && onArrowKey(key))
        return true;
    return juce::TextEditor::keyPressed(key);
}

Content::Content(juce::Component::SafePointer<juce::ComboBox> ownerCombo, std::vector<Row> allRows,
                 juce::Component::SafePointer<juce::Component> flag,
                 std::function<std::vector<Row>(int)> pickFn)
    : owner(ownerCombo), rows(std::move(allRows)), flagOwner(flag), onPick(std::move(pickFn))
{
    // Marks the opening component as having its list open, which isOpen() reads; the destructor
    // clears the mark.
    if (flagOwner != nullptr)
        flagOwner->getProperties().set(openProperty, true);
    shown = rows;

    search.setFont(juce::Font(14.0f));
    search.setJustification(juce::Justification::centred);
    search.setTextToShowWhenEmpty(Lang::tr("Search"), juce::Colour(0xff808080));
    search.setTitle(Lang::tr("Search sources"));
    search.setDescription(Lang::tr("Type part of a channel name to narrow the list. Up and Down arrows move, "
                                   "Return picks, Escape closes."));
    search.setTooltip(Lang::tr("Search the list: type part of a channel name."));
    // Typing moves the selection to the first available match, so Return picks it without an arrow
    // key.
    search.onTextChange = [this] { filter(false); };
    search.onReturnKey = [this] { pick(listBox.getSelectedRow()); };
    search.onEscapeKey = [this] { close(); };
    search.onArrowKey = [this](const juce::KeyPress& key)
    {
        const int code = key.getKeyCode();
        // Arrows held with a modifier go on to the text editor.
        if ((code != juce::KeyPress::upKey && code != juce::KeyPress::downKey) ||
            key.getModifiers().isAnyModifierKeyDown())
            return false;
        if (shown.empty())
            return true;
        // Without a selection the row is -1, so Down gives row 0 and Up is clamped to it; the ends
        // do not wrap.
        const int next = juce::jlimit(0, (int) shown.size() - 1,
                                      listBox.getSelectedRow() + (code == juce::KeyPress::upKey ? -1 : 1));
        listBox.selectRow(next);
        return true;
    };
    addAndMakeVisible(search);

    listBox.setModel(this);
    listBox.setRowHeight(rowHeight);
    listBox.getViewport()->setSingleStepSizes(20, 30);
    listBox.setTitle(Lang::tr("Sources"));
    addAndMakeVisible(listBox);

    // Room for 3 to 12 rows plus 46 pixels for the search field and the margins: 5 rows give a
    // height of 196, 40 rows stop at 406 and scroll.
    setSize(320, rowHeight * juce::jlimit(3, 12, (int) rows.size()) + 46);

    // Starts on the combo's current choice. The extra-source list has no owner combo and opens
    // with nothing selected.
    if (owner != nullptr)
    {
        const int selectedId = owner->getSelectedId();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].id == selectedId)
            {
                listBox.selectRow((int) i);
                break;
            }
    }
}

Content::~Content()
{
    // The list box must not call back into a model that is being destroyed.
    listBox.setModel(nullptr);
    if (flagOwner != nullptr)
        flagOwner->getProperties().set(openProperty, false);
}

// Rebuilds the shown rows from all rows. A row stays when it contains every typed word, in any
// order and case, so "dr 2" finds "2 Drums"; an empty search keeps them all.
void Content::filter(bool keepSelection)
{
    const int remembered = listBox.getSelectedRow();
    juce::StringArray words;
    words.addTokens(search.getText().trim(), " ", "");
    words.removeEmptyStrings();

    shown.clear();
    for (const auto& row : rows)
    {
        bool all = true;
        for (const auto& w : words)
            all = all && row.text.containsIgnoreCase(w);
        if (all)
            shown.push_back(row);
    }
    listBox.updateContent();
    listBox.repaint();

    // After a tick the same position is selected again, so the user can go on from there. It is
    // the row number that is kept, not the row's id.
    if (keepSelection && remembered >= 0 && remembered < (int) shown.size())
    {
        listBox.selectRow(remembered);
        return;
    }
    // If no match is available the selection stays empty, and Return then hands -1 to pick(),
    // which ignores it.
    listBox.deselectAllRows();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].available)
        {
            listBox.selectRow((int) i);
            break;
        }
}

void Content::pick(int shownRow)
{
    if (shownRow < 0 || shownRow >= (int) shown.size() || !shown[(size_t) shownRow].available)
        return;
    // A copy, because filter() clears the list this row comes from.
    const Row row = shown[(size_t) shownRow];
    if (onPick)
    {
        // The pick function may hold plain pointers, as openExtra()'s does to its effect, so it is
        // not called once the opening component is gone.
        if (flagOwner == nullptr)
        {
            close();
            return;
        }
        // A pick can change the ticks, the count in the heading and which rows are available, so
        // all rows are replaced; the search text still applies.
        rows = onPick(row.id);
        filter(true);
        return;
    }
    // From here on only local copies are used, so nothing depends on this content after close().
    auto combo = owner;
    close();
    if (combo == nullptr)
        return;
    bool has = false;
    for (int i = 0; i < combo->getNumItems(); ++i)
        has = has || combo->getItemId(i) == row.id;
    // The combo may have been refilled while the list was open, for instance with fillKeyCombo's
    // short list. A missing id is added first, since the combo can only select an item it has; 0
    // is left out because it means no selection.
    if (!has && row.text.isNotEmpty() && row.id != 0)
        combo->addItem(row.text, row.id);
    combo->setSelectedId(row.id, juce::sendNotificationAsync);
}

// With a pick function the row carries its own tick; otherwise the tick follows the combo's
// present selection and the row's flag is not read.
bool Content::ticked(const Row& row) const
{
    if (onPick)
        return row.ticked;
    return owner != nullptr && owner->getSelectedId() == row.id;
}

juce::String Content::rowText(int shownRow) const
{
    if (shownRow < 0 || shownRow >= (int) shown.size())
        return {};
    const auto& row = shown[(size_t) shownRow];
    // Spaces take the place of the mark, so ticked and unticked texts start at about the same
    // point.
    return (ticked(row) ? juce::String(juce::CharPointer_UTF8("\xe2\x9c\x93  ")) : juce::String("     ")) +
           row.text;
}

// Each size is kept from going negative while the call-out is still small: a height of 20 gives
// the search field 12 and leaves 0 for the gap and the list.
void Content::resized()
{
    const int w = getWidth() > 8 ? getWidth() - 8 : 0;
    const int h = getHeight() > 8 ? getHeight() - 8 : 0;
    const int searchHeight = juce::jmin(h, 30);
    search.setBounds(4, 4, w, searchHeight);
    const int gap = juce::jmin(h - searchHeight, 4);
    listBox.setBounds(4, 4 + searchHeight + gap, w, h - searchHeight - gap);
}

void Content::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

// The content can come on screen by being made visible or by being added to a visible parent, so
// both callbacks ask for the focus.
void Content::visibilityChanged()
{
    if (isShowing())
        focusSearchSoon();
}

void Content::parentHierarchyChanged()
{
    if (isShowing())
        focusSearchSoon();
}

// The focus is taken in a later message, when the current change of visibility or parent is done.
// The content may be gone or hidden by then, hence the safe pointer and the second check.
void Content::focusSearchSoon()
{
    juce::Component::SafePointer<Content> safe(this);
    juce::MessageManager::callAsync(
        [safe]
        {
            if (safe != nullptr && safe->isShowing())
                safe->search.grabKeyboardFocus();
        });
}

void Content::close()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

int Content::getNumRows()
{
    return (int) shown.size();
}

void Content::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box may also ask to paint rows past the last one.
    if (row < 0 || row >= (int) shown.size())
        return;
    if (selected)
        g.fillAll(findColour(juce::PopupMenu::highlightedBackgroundColourId));
    auto colour =
        findColour(selected ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId);
    if (!shown[(size_t) row].available)
        colour = colour.withMultipliedAlpha(0.4f);
    g.setColour(colour);
    g.setFont(juce::Font(14.0f));
    g.drawText(rowText(row), 8, 0, width - 12, height, juce::Justification::centredLeft, true);
}

void Content::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    pick(row);
}

// The plain text, without the tick mark or its spaces.
juce::String Content::getNameForRow(int row)
{
    return row >= 0 && row < (int) shown.size() ? shown[(size_t) row].text : juce::String();
}

Combo::Combo()
{
    // Through the combo's own override, so a click opens the list directly: the framework's list would
    // leave its "showing" flag set behind a list it never showed, and later clicks would open nothing.
    onPopupOverride = [this]
    {
        openSearch();
        return true;
    };
}

void Combo::showPopup()
{
    openSearch();
}

// The callback runs first, so items it adds or changes are already there when open() reads the
// combo.
void Combo::openSearch()
{
    if (onBeforeOpen)
        onBeforeOpen();
    open(*this);
}

bool isOpen(const juce::Component& component)
{
    return (bool) component.getProperties().getWithDefault(openProperty, false);
}

// Copies the items in their order, with their enabled state. The last field stays false because
// ticked() asks the combo itself.
std::vector<Row> comboRows(const juce::ComboBox& combo)
{
    std::vector<Row> rows;
    for (int i = 0; i < combo.getNumItems(); ++i)
    {
        const int id = combo.getItemId(i);
        if (id > 0)
            rows.push_back({id, combo.getItemText(i), combo.isItemEnabled(id), false});
    }
    return rows;
}

// An empty combo opens nothing. The combo is both the owner that receives the choice and the
// component marked as open.
void open(juce::ComboBox& combo)
{
    auto rows = comboRows(combo);
    if (rows.empty())
        return;
    juce::Component::SafePointer<juce::ComboBox> safe(&combo);
    auto content = std::make_unique<Content>(safe, std::move(rows),
                                             juce::Component::SafePointer<juce::Component>(&combo), nullptr);
    juce::CallOutBox::launchAsynchronously(std::move(content), combo.getScreenBounds(), nullptr);
}

int extraLimit(const InsertEffect& effect)
{
    return offeredExtraKeySources(effect);
}

// An entry of 0 or more holds a source, a negative one is free; 0 counts as used because it is the
// internal input.
int extraSourcesInUse(const InsertEffect& effect)
{
    int used = 0;
    for (int i = 0, max = extraLimit(effect); i < max; ++i)
        used += effect.extraKeySources[i].load() >= 0 ? 1 : 0;
    return used;
}

namespace
{
/** The offered entry that holds the source, or -1. */
int offeredHolder(const InsertEffect& effect, int source)
{
    for (int i = 0, max = extraLimit(effect); i < max; ++i)
        if (effect.extraKeySources[i].load() == source)
            return i;
    return -1;
}
} // namespace

juce::String addMoreTooltip(const InsertEffect& effect, const juce::String& sourcesWord)
{
    // The main source counts too: a limit of 3 extra sources reads "up to 4".
    return Lang::tr("Add more ") + sourcesWord + Lang::tr(" (up to ") + juce::String(extraLimit(effect) + 1) +
           Lang::tr(" in total). All selected sources are summed.");
}

void setUpAddButton(juce::TextButton& button, const InsertEffect& effect, const juce::String& sourcesWord)
{
    button.setTitle(Lang::tr("Add more ") + sourcesWord);
    button.setDescription(
        Lang::tr("Opens a list where several channels can be ticked; all ticked sources are summed."));
    button.setTooltip(addMoreTooltip(effect, sourcesWord));
    button.getProperties().set("menuFont", true);
}

void AddButton::setTinted(bool shouldTint)
{
    if (tinted == shouldTint)
        return;
    tinted = shouldTint;
    repaint();
}

void AddButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // The look-and-feel draws every button's face in the theme's own colours; the tint goes over it.
    auto& lf = getLookAndFeel();
    const auto colour = findColour(buttonColourId);
    lf.drawButtonBackground(g, *this, colour, highlighted, down);
    if (tinted && getWidth() > 1 && getHeight() > 1)
    {
        g.setColour(colour);
        g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 3.0f);
    }
    // The text comes last, so the tint does not cover it.
    lf.drawButtonText(g, *this, highlighted, down);
}

// No extra source shows "+" in the normal colour; two show "+2" in a translucent accent colour,
// with the tint switched on.
void showExtraCount(AddButton& button, const InsertEffect& effect)
{
    const int n = extraSourcesInUse(effect);
    button.setTinted(n > 0);
    button.setButtonText(n <= 0 ? juce::String("+") : "+" + juce::String(n));
    button.setColour(juce::TextButton::buttonColourId,
                     n <= 0 ? Theme::buttonBg : Theme::accentBlue.withAlpha((juce::uint8) 0x59));
}

// Fills the combo with every option, or, when not full, with just the internal input and the
// current source. The combo id is the source plus 1 because id 0 means no selection: source 0 has
// id 1 and source 5 has id 6. The caller keeps the cache and the signature between calls.
void fillKeyCombo(juce::ComboBox& combo, InsertEffect& effect, int keyParamIndex, bool full,
                  std::vector<KeyOption>& cache, juce::String& signature, const juce::String& internalText)
{
    const auto internal = internalText.isNotEmpty() ? internalText : Lang::tr("Internal (input)");
    const int cur = (int) std::lround(effect.getParam(keyParamIndex));
    std::vector<KeyOption> list;
    if (full)
    {
        list = optionsOf(effect, internal);
        cache = list;
    }
    else
    {
        list.push_back({0, internal, true});
        if (cur != 0)
        {
            // The label comes from the effect's own name function, else from the last full list,
            // else it reads as not available.
            juce::String label;
            if (effect.keySourceName)
                label = effect.keySourceName(cur);
            if (label.isEmpty())
                for (const auto& o : cache)
                    if (o.id == cur)
                    {
                        label = o.label;
                        break;
                    }
            if (label.isEmpty())
                label = Lang::tr("(not available)");
            list.push_back({cur, label, true});
        }
    }

    // The signature joins all that the combo shows, for example "3|0:Internal
    // (input):1|3:Kick:1|". When it is unchanged the combo is left alone, with its items,
    // selection and the handler from the last rebuild.
    juce::String next = juce::String(cur) + "|";
    for (const auto& o : list)
        next << o.id << ":" << o.label << ":" << (o.enabled ? "1" : "0") << "|";
    if (next == signature)
        return;
    signature = next;

    // Clearing and selecting without notification keeps a refill from reaching onChange and
    // writing the parameter.
    combo.clear(juce::dontSendNotification);
    bool found = false;
    for (const auto& o : list)
    {
        found = found || o.id == cur;
        // The own input reads the same in every list, whatever the owner calls it.
        const auto text = o.id == 0 ? internal : o.label;
        // Source -1 would become id 0, which a combo cannot give to an item.
        if (text.isEmpty() || o.id == -1)
            continue;
        combo.addItem(text, o.id + 1);
        // The current source stays enabled even when its option is disabled.
        combo.setItemEnabled(o.id + 1, o.enabled || o.id == cur);
    }
    // A current source that is missing from the options gets an entry of its own, so the combo
    // still shows that something is chosen.
    if (!found && cur != -1)
    {
        combo.addSeparator();
        combo.addItem(Lang::tr("(not available)"), cur + 1);
    }
    combo.setSelectedId(cur + 1, juce::dontSendNotification);
    // The handler keeps plain pointers, so the effect must live for as long as the combo can call
    // it.
    auto* fx = &effect;
    auto* owner = &combo;
    combo.onChange = [fx, owner, keyParamIndex]
    {
        const int id = owner->getSelectedId();
        // Takes the shift off again: id 6 writes source 5. Id 0, no selection, writes nothing.
        if (id > 0)
            EffectEdit::write(*fx, keyParamIndex, (float) (id - 1));
    };
}

// Builds a heading with id -1, the clear row with id 1, and one row for each option with its
// source plus 10, so source 0 becomes 10 and stays clear of the two fixed ids. With 2 of 3 extra
// entries used the heading reads "3 / 4", the main source included.
std::vector<Row> extraRows(InsertEffect& effect, int keyParamIndex)
{
    const auto options = optionsOf(effect, Lang::tr("Internal (input)"));
    const int main = (int) std::lround(effect.getParam(keyParamIndex));
    const int max = extraLimit(effect);
    // Entries beyond the effect's limit (left by a preset or another version) are not heard, so they are
    // neither counted nor shown here.
    const int used = extraSourcesInUse(effect);
    bool freeSlot = false;
    for (int i = 0; i < max; ++i)
        freeSlot = freeSlot || effect.extraKeySources[i].load() < 0;

    std::vector<Row> rows;
    rows.push_back(
        {-1, Lang::tr("Extra key sources (") + juce::String(used + 1) + " / " + juce::String(max + 1) + ")",
         false, false});
    rows.push_back({1, Lang::tr("Clear extra sources"), used > 0, false});
    for (const auto& option : options)
    {
        const bool ticked = offeredHolder(effect, option.id) >= 0;
        const bool isMain = option.id == main;
        // The main source can never be picked as an extra. A ticked row stays available so that it
        // can be unticked, even if its option is disabled; an unticked one needs an enabled option
        // and a free entry.
        const bool available = isMain ? false : (option.enabled ? (ticked || freeSlot) : ticked);
        rows.push_back({option.id + 10, option.label + (isMain ? Lang::tr("  (main)") : juce::String()),
                        available, ticked});
    }
    return rows;
}

// Works as a toggle: a source already held is released, a new one goes into the first free entry,
// and with no free entry nothing changes.
void applyExtraPick(InsertEffect& effect, int rowId)
{
    const int max = extraLimit(effect);
    if (rowId == 1)
    {
        // Only entries in use are written, so free ones cause no needless edits.
        for (int i = 0; i < max; ++i)
            if (effect.extraKeySources[i].load() >= 0)
                EffectEdit::writeExtraKey(effect, i, -1);
        return;
    }
    // The heading's -1 and the unused ids up to 9 stand for no source.
    if (rowId <= 9)
        return;
    const int source = rowId - 10;
    if (const int holder = offeredHolder(effect, source); holder >= 0)
    {
        EffectEdit::writeExtraKey(effect, holder, -1);
        return;
    }
    for (int i = 0; i < max; ++i)
        if (effect.extraKeySources[i].load() < 0)
        {
            EffectEdit::writeExtraKey(effect, i, source);
            return;
        }
}

// The list has no owner combo, as its choices go straight into the effect; the anchor carries the
// open mark. The effect is held by a plain pointer and must outlive the anchor.
void openExtra(juce::Component& anchor, InsertEffect& effect, int keyParamIndex, std::function<void()> done)
{
    auto* fx = &effect;
    auto pickFn = [fx, keyParamIndex, done](int rowId)
    {
        // The order matters: the pick is applied, the caller is told, and only then are the rows
        // built, so they show the new state.
        applyExtraPick(*fx, rowId);
        if (done)
            done();
        return extraRows(*fx, keyParamIndex);
    };
    auto content = std::make_unique<Content>(nullptr, extraRows(effect, keyParamIndex),
                                             juce::Component::SafePointer<juce::Component>(&anchor), pickFn);
    juce::CallOutBox::launchAsynchronously(std::move(content), anchor.getScreenBounds(), nullptr);
}
} // namespace KeySearch
