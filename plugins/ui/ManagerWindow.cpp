/*
 * Shows the known plug-ins in a window where each can be switched on or off, given a category and
 * searched for. JUCE's list component does the scanning, sorting and most of the painting; a
 * wrapper around its table model adds the On and Category cells and passes the rest on. The
 * wrapper caches the descriptions and their enabled flags, and refreshes them before use when the
 * list has changed. Choices go straight to the host, which saves them and tells its listeners. The
 * wrapper refers to the list component's own model, so the table must let go of the wrapper before
 * either is destroyed.
 */
#include "plugins/ui/ManagerWindow.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "plugins/PluginCategories.h"
#include "platform/AtspiBridge.h"
#include "plugins/PluginHost.h"

/** The list component's own table model with the two columns of this window around it. */
class ManagerContent::WrapModel : public juce::TableListBoxModel, private juce::ChangeListener
{
public:
    WrapModel(PluginHost& h, juce::KnownPluginList& l, juce::TableListBoxModel& i)
        : host(h), list(l), inner(i)
    {
        // A change to the list only marks the cache as stale; the next paint or cell refresh
        // reloads it.
        list.addChangeListener(this);
    }
    ~WrapModel() override { list.removeChangeListener(this); }

    int getNumRows() override { return inner.getNumRows(); }
    void paintRowBackground(juce::Graphics& g, int row, int w, int h, bool selected) override
    {
        inner.paintRowBackground(g, row, w, h, selected);
    }
    juce::String getCellTooltip(int row, int column) override { return inner.getCellTooltip(row, column); }
    // A screen reader hears a row by this name, not "Row 1": the plug-in, its maker and its format.
    juce::String rowName(int row)
    {
        // A screen reader may ask before the table has painted, so the cache is brought up to date
        // here too.
        refresh();
        if (row < 0 || row >= (int) rows.size())
            return {};
        const auto& d = rows[(size_t) row];
        // As the columns show it: name, type, maker.
        juce::StringArray parts{d.name, d.pluginFormatName};
        if (d.manufacturerName.isNotEmpty())
            parts.add(d.manufacturerName);
        return parts.joinIntoString(", ");
    }
    void returnKeyPressed(int row) override { inner.returnKeyPressed(row); }
    void deleteKeyPressed(int row) override
    {
        inner.deleteKeyPressed(row);
        dirty = true;
    }
    void sortOrderChanged(int column, bool forwards) override
    {
        inner.sortOrderChanged(column, forwards);
        // Sorting keeps the number of rows, so the size check in refresh would miss it and the
        // cells would show the plug-ins of the old order.
        dirty = true;
    }
    void cellClicked(int, int, const juce::MouseEvent&) override {}
    void cellDoubleClicked(int, int, const juce::MouseEvent&) override {}
    void backgroundClicked(const juce::MouseEvent&) override {}

    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override
    {
        refresh();
        // JUCE's model also lists files that failed to scan after the known plug-ins, so a row can
        // lie beyond the cache. Such a row gets no toggle and no category box.
        const bool valid = row >= 0 && row < (int) rows.size();
        if (column == 2)
        {
            if (valid)
            {
                const auto& format = rows[(size_t) row].pluginFormatName;
                g.setFont(juce::Font(13.0f, juce::Font::bold));
                g.setColour(format == "VST3" ? Theme::accentBlue : Theme::monoOrange);
                g.drawText(format == "VST3"        ? "VST3"
                           : format == "AudioUnit" ? "AU"
                                                   : format,
                           4, 0, width - 6, height, juce::Justification::centredLeft, true);
            }
        }
        else if (column == 3 || column == onColumn)
        {
            // These two columns hold real components made by refreshComponentForCell, so nothing
            // is painted beneath them, not even the veil below.
            return;
        }
        else
        {
            inner.paintCell(g, row, column, width, height, selected);
        }
        // Dims a switched-off plug-in by laying the background colour over the finished cell at
        // 0x99 of 0xff, which is 60 percent.
        if (valid && !enabled[(size_t) row])
            g.fillAll(Theme::sectionBg.withAlpha((juce::uint8) 0x99));
    }

    // The table hands over the component the cell had before, and this method must either return
    // it or delete it. Reused components may come from another row, so everything that depends on
    // the row is set again on each call.
    juce::Component* refreshComponentForCell(int row, int column, bool, juce::Component* existing) override
    {
        refresh();
        const bool valid = row >= 0 && row < (int) rows.size();
        if (valid && column == onColumn)
        {
            auto* toggle = dynamic_cast<juce::ToggleButton*>(existing);
            if (toggle == nullptr)
            {
                // Covers both an empty cell, where deleting null does nothing, and a component of
                // another kind.
                delete existing;
                toggle = new juce::ToggleButton();
                toggle->setColour(juce::ToggleButton::tickColourId, Theme::textBright);
                toggle->setColour(juce::ToggleButton::tickDisabledColourId, Theme::textDim);
                // The handler captures the button and not the row, because the button can later
                // serve a different row.
                toggle->onClick = [this, toggle] { onToggled(*toggle); };
            }
            // onToggled reads this property to find the plug-in, so it must be set on every
            // refresh.
            toggle->getProperties().set("row", row);
            // Sent without notification, or merely showing the state could count as a click and
            // save it again.
            toggle->setToggleState(enabled[(size_t) row], juce::dontSendNotification);
            toggle->setTitle(rows[(size_t) row].name + Lang::tr(" enabled"));
            toggle->setTooltip(
                Lang::tr("Enabled: shown in the INSERT menu and plug-in search. Untick to hide this "
                         "plug-in (slots already using it keep working)."));
            toggle->setDescription(Lang::tr(
                "Untick to hide this plug-in from the INSERT menu. Slots already using it keep working."));
            return toggle;
        }
        if (valid && column == 3)
            return categoryChoice(row, rows[(size_t) row], existing);
        // Cells without a component of their own must drop the one they were given, or it would
        // leak.
        delete existing;
        return nullptr;
    }

    // Lies well clear of the list component's own column ids, of which 2 and 3 are used here.
    static constexpr int onColumn = 100;
    // Copies of the descriptions in table order; enabled runs parallel to it, so the two are
    // always filled and cleared together.
    std::vector<juce::PluginDescription> rows;
    std::vector<bool> enabled;
    bool dirty = true;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { dirty = true; }

    void refresh()
    {
        // The list takes its own lock for the count: scans add to it from other threads.
        const int size = list.getNumTypes();
        // The size check catches plug-ins added before the change message arrives: with 40 rows
        // cached and 41 in the list, the cache reloads although dirty is still false. The flag
        // covers changes that keep the count.
        if (!dirty && size == (int) rows.size())
            return;
        rows.clear();
        enabled.clear();
        for (const auto& d : list.getTypes())
        {
            rows.push_back(d);
            enabled.push_back(host.isEnabled(d));
        }
        dirty = false;
    }

    juce::ComboBox* categoryChoice(int row, const juce::PluginDescription& d, juce::Component* existing)
    {
        auto* box = dynamic_cast<juce::ComboBox*>(existing);
        if (box == nullptr)
        {
            delete existing;
            box = new juce::ComboBox();
            box->setJustificationType(juce::Justification::centredLeft);
            // As with the toggle, the row is looked up when a choice is made and not captured.
            box->onChange = [this, box] { onCategoryChosen(*box); };
        }
        box->getProperties().set("row", row);
        // Emptying and refilling the box must stay silent, or onCategoryChosen would run and
        // overwrite the stored choice.
        box->clear(juce::dontSendNotification);
        const auto automatic =
            PluginCategories::automaticCategory(d.name, d.category, d.isInstrument, d.manufacturerName);
        // Item ids: 1 is automatic, and the name at index i has id i + 2, so the first name is 2
        // and the fourth is 5. Id 0 is not used, since a combo box reports it when nothing is
        // selected.
        box->addItem(Lang::tr("Automatic") + " (" + Lang::tr(automatic) + ")", 1);
        // Instruments and effects have separate name lists. onCategoryChosen must pick the same
        // one, or an id would stand for a different name.
        const auto& names = d.isInstrument ? PluginCategories::instrumentCategoryNames()
                                           : PluginCategories::effectCategoryNames();
        for (int i = 0; i < names.size(); ++i)
            box->addItem(Lang::tr(names[i]), i + 2);
        if (!host.hasCategoryOverride(d))
            box->setSelectedId(1, juce::dontSendNotification);
        else if (const int at = names.indexOf(host.categoryFor(d)); at >= 0)
            box->setSelectedId(at + 2, juce::dontSendNotification);
        else
        {
            // A stored category that is not among the names gets an entry of its own, so the box
            // shows what is in force instead of staying blank.
            box->addItem(host.categoryFor(d), 100);
            box->setSelectedId(100, juce::dontSendNotification);
        }
        box->setTitle(d.name + Lang::tr(" category"));
        box->setTooltip(
            Lang::tr("The category of this plug-in in the INSERT menu. Automatic uses the category the "
                     "plug-in gives, or a guess from its name; choose one to set it by hand."));
        box->setDescription(Lang::tr("Choose the category of this plug-in in the INSERT menu."));
        return box;
    }

    void onToggled(juce::ToggleButton& toggle)
    {
        const int row = toggle.getProperties()["row"];
        if (row >= 0 && row < (int) rows.size())
            host.setEnabled(rows[(size_t) row], toggle.getToggleState());
        // The cached flag is now out of date; marking it stale makes the next paint dim or clear
        // the row.
        dirty = true;
    }

    void onCategoryChosen(juce::ComboBox& box)
    {
        const int row = box.getProperties()["row"];
        if (row < 0 || row >= (int) rows.size())
            return;
        const auto& d = rows[(size_t) row];
        const auto& names = d.isInstrument ? PluginCategories::instrumentCategoryNames()
                                           : PluginCategories::effectCategoryNames();
        const int id = box.getSelectedId();
        // Reverses the numbering of categoryChoice: id 5 gives names[3]. Id 1 gives an empty
        // string, on which the host removes the choice and the plug-in is automatic again. The
        // cache holds no categories, so it need not be marked stale.
        host.setCategory(d, id > 1 && id - 2 < names.size() ? names[id - 2] : juce::String());
    }

    PluginHost& host;
    juce::KnownPluginList& list;
    juce::TableListBoxModel& inner;
};

ManagerContent::ManagerContent(PluginHost& h, juce::AudioPluginFormatManager& formats,
                               juce::KnownPluginList& list, const juce::File& crashFile)
    : host(h), known(list), pluginList(formats, list, crashFile, nullptr, false)
{
    pluginList.setColour(juce::ListBox::backgroundColourId, Theme::sectionBg);
    pluginList.setColour(juce::ListBox::textColourId, Theme::textNormal);
    auto& table = pluginList.getTableListBox();
    table.setColour(juce::ListBox::backgroundColourId, Theme::sectionBg);
    table.setColour(juce::ListBox::outlineColourId, Theme::sectionBorder);
    auto& header = table.getHeader();
    header.setColour(juce::TableHeaderComponent::backgroundColourId, Theme::topbarBg);
    header.setColour(juce::TableHeaderComponent::textColourId, Theme::textNormal);
    header.setColour(juce::TableHeaderComponent::outlineColourId, Theme::separator);
    header.setColour(juce::TableHeaderComponent::highlightColourId, Theme::buttonHover);

    // The list component keeps its own model; the table shows it through the wrapper.
    model = std::make_unique<WrapModel>(host, list, *table.getModel());
    table.setModel(model.get());
    // The rows are painted: a screen reader hears a row as its plug-in.
    AtspiBridge::nameRows(table, [m = model.get()](int row) { return m->rowName(row); });
    // Fixed at 36 pixels wide and inserted at index 0, so it is the leftmost column.
    header.addColumn("On", WrapModel::onColumn, 36, 36, 36,
                     juce::TableHeaderComponent::notResizable | juce::TableHeaderComponent::draggable |
                         juce::TableHeaderComponent::appearsOnColumnMenu,
                     0);
    header.setColumnName(2, "Type");
    header.setColumnName(3, Lang::tr("Category"));
    header.setColumnWidth(3, 190);

    // A scan runs on a thread of its own: the progress window then names each plug-in as it is scanned
    // and stays live, where a scan on the message thread froze it for the whole of a large folder.
    pluginList.setNumberOfThreadsForScanning(1);
    pluginList.setScanDialogText(
        "Scanning plug-ins",
        "Looking for LV2 and VST3 plug-ins. A plug-in that crashes will be skipped next time.");
    auto& options = pluginList.getOptionsButton();
    options.getProperties().set("menuFont", true);
    // Takes the place of the button's own handler. The menu is created on each click, and the
    // deletion check closes it if this component goes away while it is open.
    options.onClick = [this]
    {
        TessaroLookAndFeel::bigMenuItemHeight();
        pluginList.createOptionsMenu().showMenuAsync(
            juce::PopupMenu::Options().withDeletionCheck(*this).withTargetComponent(
                &pluginList.getOptionsButton()));
    };
    pluginList.setTitle(Lang::tr("Plug-in list"));
    pluginList.setDescription(
        Lang::tr("Plug-Ins found on this computer. The On column shows a plug-in in the INSERT menu."));
    addAndMakeVisible(pluginList);

    search.setTextToShowWhenEmpty(Lang::tr("Search (name, maker, format) - Enter = next match"),
                                  Theme::textDim);
    search.setJustification(juce::Justification::centred);
    search.setTitle(Lang::tr("Search plug-ins"));
    search.setDescription(Lang::tr("Type to jump to the next match in the list."));
    search.addListener(this);
    addAndMakeVisible(search);

    emptyHint.setText(Lang::tr("No plug-ins are known yet. Click \"Options...\" below and choose a scan for "
                               "LV2 or VST3 plug-ins to find those on this computer."),
                      juce::dontSendNotification);
    emptyHint.setJustificationType(juce::Justification::centred);
    emptyHint.setColour(juce::Label::textColourId, Theme::textNormal);
    emptyHint.setFont(juce::Font(15.0f));
    // The hint lies over the list, so clicks have to pass through it.
    emptyHint.setInterceptsMouseClicks(false, false);
    // Added hidden; updateEmptyHint decides whether it shows.
    addChildComponent(emptyHint);
    known.addChangeListener(this);
    // Called once by hand, because no change message comes for the state the list is already in.
    updateEmptyHint();
    // Comes last because it triggers resized, which lays out the children prepared above.
    setSize(1100, 700);
}

void ManagerContent::updateEmptyHint()
{
    emptyHint.setVisible(known.getNumTypes() == 0);
}

ManagerContent::~ManagerContent()
{
    known.removeChangeListener(this);
    // The table holds a plain pointer to the wrapper, so it is cleared before the members are
    // destroyed.
    pluginList.getTableListBox().setModel(nullptr);
}

void ManagerContent::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, getWidth(), 34);
    g.setColour(Theme::sectionBorder);
    g.fillRect(0, 33, getWidth(), 1);
    Theme::paintPanel(g, panel, 7.0f);
}

// At the starting size of 1100 by 700, the search box is 1088 by 26 at (6, 4), the panel 1092 by
// 658 at (4, 38) and the list 1080 by 646 at (10, 44), which leaves a 6 pixel rim of panel around
// the list.
void ManagerContent::resized()
{
    const int h = juce::jmin(getHeight(), 34);
    // Keeps widths and heights from going negative when the component is very small.
    const auto box = [](int x, int y, int w, int ht)
    { return juce::Rectangle<int>(x, y, juce::jmax(0, w), juce::jmax(0, ht)); };
    search.setBounds(box(6, 4, getWidth() - 12, h - 8));
    panel = box(4, h + 4, getWidth() - 8, getHeight() - h - 8);
    pluginList.setBounds(box(10, h + 10, getWidth() - 20, getHeight() - h - 20));
    emptyHint.setBounds(pluginList.getBounds().reduced(40, 0).withTrimmedTop(40).withHeight(80));
}

void ManagerContent::textEditorTextChanged(juce::TextEditor&)
{
    // New text forgets the last match, but the search still starts after the selected row.
    lastMatch = -1;
    searchNext();
}

void ManagerContent::searchNext()
{
    juce::StringArray tokens;
    // The text is split at spaces, and every word must occur somewhere in a plug-in's name, maker,
    // format or category. "comp vst3" finds a VST3 plug-in called "Compressor".
    tokens.addTokens(search.getText().toLowerCase().trim(), " ", "");
    tokens.removeEmptyStrings();
    const auto types = known.getTypes();
    const int n = types.size();
    // An empty search or an empty list leaves the selection alone.
    if (tokens.isEmpty() || n == 0)
        return;
    auto& table = pluginList.getTableListBox();
    // Both values are -1 when there is no earlier match and no selected row, so the first row
    // tried is then 0.
    const int start = juce::jmax(lastMatch, table.getSelectedRow());
    for (int k = 1; k <= n; ++k)
    {
        // Wraps around the end of the list. With 5 plug-ins and a start of 3, the order is 4, 0,
        // 1, 2, 3, so the starting row is tried last and is found again if it is the only match.
        // The remainder also brings a start beyond the list back into range.
        const int i = ((n + start + k) % n + n) % n;
        const auto& d = types.getReference(i);
        const auto text =
            (d.name + " " + d.manufacturerName + " " + d.pluginFormatName + " " + host.categoryFor(d))
                .toLowerCase();
        bool all = true;
        for (const auto& t : tokens)
            all = all && text.contains(t);
        if (all)
        {
            // The index comes from the list and is used as a table row, which holds because the
            // table shows the plug-ins in the list's own order.
            table.selectRow(i);
            table.scrollToEnsureRowIsOnscreen(i);
            // Remembered so that another search for the same text moves on to the next match.
            lastMatch = i;
            return;
        }
    }
}

ManagerWindow::ManagerWindow(PluginHost& host, juce::AudioPluginFormatManager& formats,
                             juce::KnownPluginList& list, const juce::File& crashFile)
    : juce::DocumentWindow(Lang::tr("Plug-In Manager"), Theme::bodyBg, juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar(true);
    // The window owns the content and takes its size from it, so the content must have set its
    // size by the end of its constructor.
    setContentOwned(new ManagerContent(host, formats, list, crashFile), true);
    setResizable(true, true);
    limits.limitWindow(640, 360, 4000, 3000);
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display != nullptr)
    {
        const auto area = display->userArea;
        // Shrinks the window only on a small screen, with room left for the frame. On a usable
        // area of 1024 by 768, the width 1100 becomes 984 and the height stays 700, which is below
        // the 708 allowed.
        if (getWidth() > area.getWidth() || getHeight() > area.getHeight())
            setSize(juce::jmin(getWidth(), area.getWidth() - 40),
                    juce::jmin(getHeight(), area.getHeight() - 60));
    }
    setVisible(true);
}

bool ManagerWindow::keyPressed(const juce::KeyPress& key)
{
    // Command is the Ctrl key outside macOS. Combinations with Alt are left out and go to the base
    // class like any other key.
    if (key.getKeyCode() == 'W' && key.getModifiers().isCommandDown() && !key.getModifiers().isAltDown())
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}
