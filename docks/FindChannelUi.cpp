/*
 * Searches channel strips by name and hands the chosen one to a callback. Typing rebuilds
 * `matches` from `strips`, and the list box, whose model is the panel itself, takes its rows from
 * `matches`. Return or a click ends in chooseSelected, which closes the popup first and then runs
 * the callback. Both vectors hold weak references, so a strip deleted while the popup is open
 * reads as null and is passed over.
 */
#include "docks/FindChannelUi.h"

#include "app/A11y.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "strip/ChannelStrip.h"

namespace FindChannelUi
{
namespace
{
bool plain(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCommandDown() && !mods.isCtrlDown() && !mods.isAltDown();
}
} // namespace

// The hook sees the key before the editor does; returning true keeps the editor from acting on it
// as well.
bool Panel::Field::keyPressed(const juce::KeyPress& key)
{
    if (onKey && onKey(key))
        return true;
    return juce::TextEditor::keyPressed(key);
}

Panel::Panel(std::vector<ChannelStrip*> stripsToSearch, std::function<void(ChannelStrip*)> chosen)
    : onChosen(std::move(chosen))
{
    for (auto* strip : stripsToSearch)
        strips.emplace_back(strip);
    setTitle(Lang::tr("Find channel"));
    field.setTitle(Lang::tr("Find channel"));
    field.setDescription(Lang::tr("Type part of a channel name. Up and Down choose in the list, Return "
                                  "selects the channel, Escape closes."));
    field.setTextToShowWhenEmpty(Lang::tr("Find channel"), Theme::textDim);
    field.setFont(juce::Font(14.0f));
    field.addListener(this);
    addAndMakeVisible(field);

    list.setModel(this);
    list.setRowHeight(rowHeight);
    list.setTitle(Lang::tr("Channels"));
    list.setDescription(Lang::tr("The channels that match. Return or a click selects one."));
    list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(list);

    updateMatches();
    // Sizing comes last because it triggers resized, which places the field and the list.
    setSize(panelWidth, panelHeight);
}

Panel::~Panel()
{
    field.removeListener(this);
    list.setModel(nullptr);
}

void Panel::installFieldKeys()
{
    field.onKey = [this](const juce::KeyPress& key)
    {
        const int code = key.getKeyCode();
        // Arrows with a modifier are left to the editor, so Shift+Up can still extend its text
        // selection.
        if ((code != juce::KeyPress::upKey && code != juce::KeyPress::downKey) || !plain(key))
            return false;
        moveSelection(code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    };
}

void Panel::updateMatches()
{
    const auto search = field.getText().trim().toUpperCase();
    matches.clear();
    for (auto& strip : strips)
        if (strip != nullptr && (search.isEmpty() || strip->getName().toUpperCase().contains(search)))
            matches.push_back(strip);
    // `matches` must be complete by now, since the list asks getNumRows for the new count here.
    list.updateContent();
    if (matches.empty())
        list.deselectAllRows();
    else
        list.selectRow(0);
    // The count and the selected row can stay the same while the names behind the rows change, so
    // the rows are redrawn regardless.
    list.repaint();
}

void Panel::moveSelection(int step)
{
    if (matches.empty())
        return;
    const int current = list.getSelectedRow();
    // No selection (-1) counts as row 0, as in chooseSelected, so Down then goes to row 1. The
    // ends do not wrap: with 3 matches, Down on row 2 gives 3, clamped back to 2. The empty check
    // above keeps the upper limit from being -1.
    const int target = juce::jlimit(0, (int) matches.size() - 1, current <= 0 ? step : current + step);
    list.selectRow(target);
    if (auto* strip = matchAt(target); strip != nullptr && A11y::screenReaderActive())
        A11y::announce(*this, strip->getName(), false);
}

void Panel::chooseSelected()
{
    if (matches.empty())
        return;
    const int row = list.getSelectedRow();
    auto* strip = matchAt(row < 0 ? 0 : row);
    if (strip == nullptr)
        return;
    // Closing deletes this panel: what is needed afterwards is taken out first.
    auto chosen = onChosen;
    GlassPopup::closeEnclosing(*this);
    if (chosen)
        chosen(strip);
}

void Panel::resized()
{
    auto area = getLocalBounds().reduced(6);
    // The limits keep a short panel from overdrawing its area: 30 pixels left give the field 28,
    // the gap 2 and the list none.
    field.setBounds(area.removeFromTop(juce::jmin(28, area.getHeight())));
    area.removeFromTop(juce::jmin(4, area.getHeight()));
    list.setBounds(area);
}

// Catches Escape when the focused child, such as the list, has not used it; the field reports its
// own through textEditorEscapeKeyPressed.
bool Panel::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain(key))
    {
        GlassPopup::closeEnclosing(*this);
        return true;
    }
    return false;
}

void Panel::parentHierarchyChanged()
{
    // Focus can only be taken once the panel is on screen, and this also runs when it is removed
    // from its parent.
    if (isShowing())
        field.grabKeyboardFocus();
}

void Panel::textEditorTextChanged(juce::TextEditor&)
{
    updateMatches();
    if (A11y::screenReaderActive())
        A11y::announce(*this,
                       juce::String((int) matches.size()) +
                           Lang::tr(matches.size() == 1 ? " channel" : " channels"),
                       false);
}

void Panel::textEditorReturnKeyPressed(juce::TextEditor&)
{
    chooseSelected();
}

void Panel::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GlassPopup::closeEnclosing(*this);
}

int Panel::getNumRows()
{
    return (int) matches.size();
}

ChannelStrip* Panel::matchAt(int row) const
{
    return row >= 0 && row < (int) matches.size() ? matches[(size_t) row].getComponent() : nullptr;
}

// Strips that have gone are left out, so positions in the result can differ from list rows.
std::vector<ChannelStrip*> Panel::getMatches() const
{
    std::vector<ChannelStrip*> found;
    for (auto& strip : matches)
        if (strip != nullptr)
            found.push_back(strip);
    return found;
}

juce::String Panel::getNameForRow(int row)
{
    auto* strip = matchAt(row);
    return strip != nullptr ? strip->getName() : juce::String();
}

void Panel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    auto* strip = matchAt(row);
    if (strip == nullptr)
        return;
    if (selected)
        g.fillAll(Theme::selection.withAlpha((juce::uint8) 0x99));
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(14.0f));
    g.drawText(strip->getName(), 10, 0, width - 20, height, juce::Justification::centredLeft, true);
}

void Panel::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    // chooseSelected reads the list's selection, so the clicked row has to be selected first.
    list.selectRow(row);
    chooseSelected();
}

void Panel::returnKeyPressed(int)
{
    chooseSelected();
}
} // namespace FindChannelUi
