/*
 * Lets the user filter a list of plug-ins by text and scope and pick one. Scope changes go through
 * setScope() to refilter(), which stores the matches as indices into the entries and selects the
 * first row. Keyboard focus stays in the text field, whose keys pass through keyPressed() first,
 * so the list and the scopes can be driven while typing. Enter and a click both end in
 * pickSelected(), which closes the pop-up and then reports the id.
 */
#include "effects/framework/ui/SearchPanel.h"

#include "app/A11y.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

namespace
{
juce::String formatLabel(int format)
{
    return format == PluginSearch::builtIn ? "Default" : format == PluginSearch::lv2 ? "LV2" : "VST3";
}

// The separator appears only when both parts exist, so a built-in effect without a maker shows
// just its category.
juce::String detailLine(const PluginSearch::Entry& e)
{
    auto text = e.maker;
    if (e.category.isNotEmpty())
    {
        if (e.maker.isNotEmpty())
            text << "   -   ";
        text << Lang::tr(e.category);
    }
    return text;
}

// Arrows and Tab held with a modifier are not taken by the panel and go on to the text field.
bool plain(const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown();
}
} // namespace

SearchPanel::SearchPanel(std::vector<PluginSearch::Entry> list, int scope, bool instruments,
                         std::function<void(int)> pick)
    : entries(std::move(list)), onPick(std::move(pick))
{
    field.setFont(juce::Font(14.0f));
    field.setJustification(juce::Justification::centred);
    field.setTextToShowWhenEmpty(Lang::tr("Search plug-ins (name, maker, category, format)"), Theme::textDim);
    field.setTitle(Lang::tr("Search plug-ins"));
    field.setDescription(Lang::tr(
        "Type to filter. Up and Down choose, Tab changes where to search, Enter picks, Escape closes."));
    field.addListener(this);
    // A key listener is asked before the field handles the key itself, which lets the panel take
    // Enter, Escape, the arrows and Tab.
    field.addKeyListener(this);
    addAndMakeVisible(field);

    // The position in these tables is the scope code: 0 searches everything, and 1 to 3 equal the
    // PluginSearch format codes. Reordering them would make the buttons filter by the wrong
    // format.
    const char* texts[] = {"All", "Default", "LV2", "VST3"};
    const char* where[] = {"everything", "the built-in effects", "the LV2 plug-ins", "the VST3 plug-ins"};
    for (int s = 0; s < 4; ++s)
    {
        // Without this button the scopes are 0, 2 and 3, so a button's position no longer equals
        // its scope; buttonScopes keeps the link.
        if (s == 1 && instruments)
            continue;
        auto button = std::make_unique<juce::TextButton>(Lang::tr(texts[s]));
        const auto tip = Lang::tr("Search in ") + Lang::tr(where[s]);
        button->setTitle(tip);
        button->setTooltip(tip);
        button->setColour(juce::TextButton::buttonOnColourId,
                          Theme::textNormal.withAlpha((juce::uint8) 0x47));
        button->onClick = [this, s] { setScope(s); };
        addAndMakeVisible(*button);
        scopeButtons.push_back(std::move(button));
        buttonScopes.push_back(s);
    }

    rows.setModel(this);
    rows.setRowHeight(42);
    rows.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    rows.setOpaque(false);
    addAndMakeVisible(rows);

    hint.setText(Lang::tr("Enter = pick   Up / Down = move   Tab = where to search   Esc = close"),
                 juce::dontSendNotification);
    hint.setFont(juce::Font(11.0f));
    hint.setColour(juce::Label::textColourId, Theme::textDim);
    addAndMakeVisible(hint);

    // Sizing lays out the children, so it follows their creation. setScope() comes last because it
    // sets the buttons and fills the list for the first time.
    setSize(460, 540);
    setScope(scope);
}

SearchPanel::~SearchPanel()
{
    field.removeKeyListener(this);
    // The list keeps a plain pointer to its model, so it is cleared before the members are
    // destroyed.
    rows.setModel(nullptr);
}

void SearchPanel::show(std::unique_ptr<SearchPanel> panel, juce::Component* anchor)
{
    // Without an anchor, the pop-up is placed at an empty rectangle at the mouse position.
    const auto area = anchor != nullptr
                          ? anchor->getScreenBounds()
                          : juce::Rectangle<int>().withPosition(juce::Desktop::getMousePosition());
    GlassPopup::launch(std::move(panel), area, anchor);
}

void SearchPanel::setScope(int scope)
{
    currentScope = scope;
    // No notification is sent, since a click notification would run onClick and enter setScope()
    // again.
    for (size_t i = 0; i < scopeButtons.size(); ++i)
        scopeButtons[i]->setToggleState(buttonScopes[i] == scope, juce::dontSendNotification);
    refilter();
}

void SearchPanel::refilter()
{
    // The new indices must be in place before updateContent(), which makes the list ask its model
    // for the rows again.
    shown = PluginSearch::findMatches(entries, field.getText(), currentScope);
    rows.updateContent();
    if (shown.empty())
        rows.deselectAllRows();
    else
        rows.selectRow(0);
    // A new result can have the same number of rows and the same selected row, so the changed
    // texts need a repaint of their own.
    rows.repaint();
}

std::vector<PluginSearch::Entry> SearchPanel::shownEntries() const
{
    std::vector<PluginSearch::Entry> out;
    for (int i : shown)
        out.push_back(entries[(size_t) i]);
    return out;
}

juce::StringArray SearchPanel::scopeButtonTexts() const
{
    juce::StringArray texts;
    for (const auto& b : scopeButtons)
        texts.add(b->getButtonText());
    return texts;
}

void SearchPanel::pickSelected()
{
    // The selected row is -1 when nothing matches, and Enter then leaves the panel open.
    const int row = rows.getSelectedRow();
    if (row < 0 || row >= (int) shown.size())
        return;
    // The id and the callback are copied to locals because the members may not be used after the
    // close; the queued lambda does not capture the panel for the same reason.
    const int id = entries[(size_t) shown[(size_t) row]].id;
    auto pick = onPick;
    // The panel is gone once the pop-up closes; the choice arrives after that.
    GlassPopup::closeEnclosing(*this);
    if (pick)
        juce::MessageManager::callAsync([pick, id] { pick(id); });
}

void SearchPanel::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GlassPopup::closeEnclosing(*this);
}

bool SearchPanel::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const int code = key.getKeyCode();
    // Enter and Escape work with any modifier held; the keys below must be pressed plain.
    // Returning true keeps a key from reaching the field.
    if (code == juce::KeyPress::returnKey)
    {
        pickSelected();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        GlassPopup::closeEnclosing(*this);
        return true;
    }
    if (!plain(key))
        return false;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey)
    {
        const int count = (int) shown.size();
        // The arrow is still consumed when the list is empty, so the text cursor does not move.
        if (count == 0)
            return true;
        const int current = rows.getSelectedRow();
        // The selection stops at the ends instead of wrapping: with three rows, Down on row 2
        // stays there, and so does Up on row 0. With nothing selected, either key chooses row 0.
        int next = current < 0 ? 0 : current + (code == juce::KeyPress::downKey ? 1 : -1);
        rows.selectRow(juce::jlimit(0, count - 1, next));
        return true;
    }
    if (code == juce::KeyPress::tabKey)
    {
        // Tab steps through the buttons by position. With scopes 0, 2 and 3 it goes from 0 to 2,
        // and from 3 back to 0. A current scope that has no button counts as position 0, so the
        // next one is 2.
        size_t at = 0;
        for (size_t i = 0; i < buttonScopes.size(); ++i)
            if (buttonScopes[i] == currentScope)
                at = i;
        const size_t next = (at + 1) % buttonScopes.size();
        setScope(buttonScopes[next]);
        if (A11y::screenReaderActive() && field.getText().isNotEmpty())
            A11y::announce(*this, Lang::tr("Search in ") + scopeButtons[next]->getButtonText(), false);
        return true;
    }
    return false;
}

void SearchPanel::parentHierarchyChanged()
{
    // Focus can be taken only once the panel is on screen, which happens when the pop-up adds it
    // to a showing parent.
    if (isShowing())
        field.grabKeyboardFocus();
}

void SearchPanel::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    // pickSelected() reads the selection, so the clicked row is selected first.
    rows.selectRow(row);
    pickSelected();
}

// The spoken name of a row joins what the row shows, for example "Name, VST3, Maker   -
// Category".
juce::String SearchPanel::getNameForRow(int row)
{
    if (row < 0 || row >= (int) shown.size())
        return {};
    const auto& e = entries[(size_t) shown[(size_t) row]];
    auto text = e.name + ", " + formatLabel(e.format);
    if (const auto detail = detailLine(e); detail.isNotEmpty())
        text << ", " << detail;
    return text;
}

void SearchPanel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // The list may ask to paint rows past the last match.
    if (row < 0 || row >= (int) shown.size())
        return;
    const auto& e = entries[(size_t) shown[(size_t) row]];
    if (selected)
    {
        g.setColour(Theme::textNormal.withAlpha((juce::uint8) 0x29));
        g.fillRoundedRectangle(3.0f, 1.0f, (float) width - 6.0f, (float) height - 2.0f, 8.0f);
    }
    // The badge is wider for the longer label "Default". The 28 px taken from the text are the
    // margins of 12 on both sides plus a gap of 4: at width 444 with a badge of 44, the text ends
    // at 384 and the badge starts at 388.
    const int badge = e.format == PluginSearch::builtIn ? 56 : 44;
    g.setColour(Theme::textNormal);
    g.setFont(TessaroLookAndFeel::uiFont("Semibold", 14.0f));
    g.drawText(e.name, 12, 4, width - badge - 28, 18, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(11.0f));
    g.drawText(detailLine(e), 12, 22, width - badge - 28, 14, juce::Justification::centredLeft, true);
    const auto colour = e.format == PluginSearch::builtIn ? juce::Colour(0xFFE8963A)
                        : e.format == PluginSearch::lv2   ? juce::Colour(0xFF5AA0E6)
                                                          : juce::Colour(0xFF6BC46B);
    const juce::Rectangle<float> box((float) (width - badge - 12), (float) (height - 18) / 2.0f,
                                     (float) badge, 18.0f);
    g.setColour(colour);
    g.drawRoundedRectangle(box, 9.0f, 1.2f);
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 10.0f));
    g.drawText(formatLabel(e.format), box, juce::Justification::centred, false);
}

void SearchPanel::resized()
{
    // The field, buttons and hint take their height from what is left, and the list gets the rest,
    // so a small panel gives zero heights rather than negative ones. At 460 by 540 the field ends
    // at 38, the buttons span 46 to 72, the list 78 to 514 and the hint 514 to 532.
    const int w = juce::jmax(0, getWidth() - 16), h = juce::jmax(0, getHeight() - 16);
    int y = 8;
    const int fieldHeight = juce::jmin(h, 30);
    field.setBounds(8, y, w, fieldHeight);
    y += fieldHeight + juce::jmin(8, juce::jmax(0, h - fieldHeight));
    const int n = (int) scopeButtons.size();
    // Four buttons could be (444 - 18) / 4 = 106 px wide at the default size, so the limit of 76
    // applies.
    const int buttonWidth = n > 0 ? juce::jmin(76, (w - 6 * (n - 1)) / n) : 0;
    const int buttonHeight = juce::jmin(26, juce::jmax(0, 8 + h - y));
    for (int i = 0; i < n; ++i)
        scopeButtons[(size_t) i]->setBounds(8 + i * (buttonWidth + 6), y, juce::jmax(0, buttonWidth),
                                            buttonHeight);
    y += buttonHeight + 6;
    const int hintHeight = juce::jmin(18, juce::jmax(0, 8 + h - y));
    hint.setBounds(8, 8 + h - hintHeight, w, hintHeight);
    rows.setBounds(8, y, w, juce::jmax(0, 8 + h - hintHeight - y));
}
