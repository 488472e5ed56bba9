/*
 * Builds the tabs in which the user gives ports, buses and groups their own names. deviceRows
 * turns the hardware set-up into rows, and each tab's PortTable paints the first column itself and
 * puts a NameCell into the second. All tabs work on the one IoNames they are given by reference,
 * which must outlive them. Edits go straight into it, and the table is then refreshed so that its
 * cells read the names back.
 */
#include "setup/PortNamesTabs.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "engine/IoNames.h"

namespace
{
/** The editable custom name of one port; every keystroke renames the port. */
class NameCell : public juce::TextEditor
{
public:
    explicit NameCell(IoNames& book) : names(book)
    {
        setMultiLine(false);
        setFont(juce::Font(13.0f));
        setIndents(6, 2);
        setColour(juce::TextEditor::backgroundColourId, Theme::topbarBg);
        setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        setColour(juce::TextEditor::focusedOutlineColourId, Theme::accentBlue);
        // The flag is up while setPort loads the cell, so a refresh is never written back as a
        // rename.
        onTextChange = [this]
        {
            if (updating)
                return;
            names.rename(kind, number, getText());
            if ((kind == IoNames::inputPair || kind == IoNames::outputPair) && onPairRenamed)
                onPairRenamed();
        };
        onReturnKey = onEscapeKey = [this] { giveAwayKeyboardFocus(); };
    }

    // The table reuses cells for other rows, so everything that ties a cell to its port is set
    // again here.
    void setPort(int k, int n, const juce::String& defaultName)
    {
        updating = true;
        kind = k;
        number = n;
        // A cell with the keyboard focus keeps its text, because a refresh can arrive while the
        // user is still typing in it.
        if (const auto stored = names.customName(k, n); stored != getText() && !hasKeyboardFocus(true))
            setText(stored, juce::dontSendNotification);
        setTextToShowWhenEmpty(defaultName, Theme::textDim);
        setTitle(defaultName);
        updating = false;
    }

    std::function<void()> onPairRenamed;

private:
    IoNames& names;
    int kind = 0, number = 0;
    bool updating = false;
};
} // namespace

std::vector<IoNamesTabs::Row> IoNamesTabs::deviceRows(const HardwareSetup& setup, bool inputs)
{
    std::vector<Row> rows;
    // Ports are numbered through all devices: the offset is the number of ports before this
    // device. With 3 inputs on the first device and 4 on the second, the second starts at offset 3
    // and shows "In 4 - 7".
    int offset = 0;
    for (const auto& d : setup.devices)
    {
        const int count = inputs ? d.ins : d.outs;
        if (count <= 0)
            continue;
        rows.push_back({0, 0, d.name, true,
                        Lang::tr(inputs ? "In " : "Out ") + juce::String(offset + 1) + " - " +
                            juce::String(offset + count)});
        for (int n = offset + 1; n <= offset + count; ++n)
            rows.push_back({inputs ? IoNames::inputMono : IoNames::outputMono, n, {}, false, {}});
        // Pair p holds ports 2p - 1 and 2p, and every pair that touches the device is listed.
        // Offset 3 with 4 ports gives pairs 2 to 4. Pair 2 (ports 3 and 4) then also stands under
        // the device before, so one pair can have two rows.
        for (int p = (offset + 2) / 2; p <= (offset + count + 1) / 2; ++p)
            rows.push_back({inputs ? IoNames::inputPair : IoNames::outputPair, p, {}, false, {}});
        offset += count;
    }
    return rows;
}

IoNamesTabs::IoNamesTabs(IoNames& names, const HardwareSetup& setup)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
    setTabBarDepth(30);
    setColour(juce::TabbedComponent::backgroundColourId, Theme::bodyBg);
    setColour(juce::TabbedComponent::outlineColourId, Theme::sectionBorder);
    std::vector<Row> buses, groups;
    for (int n = 1; n <= 4; ++n)
        buses.push_back({IoNames::bus, n, {}, false, {}});
    for (int n = 1; n <= 16; ++n)
        groups.push_back({IoNames::group, n, {}, false, {}});
    // The last argument hands the table to the tab component, which deletes it. The third one of
    // PortTable asks for the hardware toggle, which buses and groups go without.
    addTab(Lang::tr("Inputs"), Theme::bodyBg, new PortTable(names, deviceRows(setup, true), true), true);
    addTab(Lang::tr("Outputs"), Theme::bodyBg, new PortTable(names, deviceRows(setup, false), true), true);
    addTab(Lang::tr("Buses"), Theme::bodyBg, new PortTable(names, buses, false), true);
    addTab(Lang::tr("Groups"), Theme::bodyBg, new PortTable(names, groups, false), true);
    A11y::setTabbedTitle(*this, Lang::tr("Port names"));
}

PortTable::PortTable(IoNames& book, std::vector<IoNamesTabs::Row> r, bool withToggle)
    : names(book), rows(std::move(r))
{
    table.setTitle(Lang::tr("Port names"));
    table.setRowHeight(26);
    table.setColour(juce::ListBox::backgroundColourId, Theme::sectionBg);
    table.setModel(this);
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::draggable |
                      juce::TableHeaderComponent::appearsOnColumnMenu;
    // 1 and 2 are column ids, not positions. The columns can be dragged into another order, and
    // paintCell and refreshComponentForCell still get these ids.
    table.getHeader().addColumn(Lang::tr("Port"), 1, 150, 80, 300, flags);
    table.getHeader().addColumn(Lang::tr("Custom name (empty = default)"), 2, 280, 120, 600, flags);
    addAndMakeVisible(table);
    resetButton.setButtonText(Lang::tr("Reset names"));
    resetButton.setTooltip(Lang::tr("Back to the default names for every port of this tab"));
    resetButton.onClick = [this] { confirmReset(); };
    addAndMakeVisible(resetButton);
    if (withToggle)
    {
        followToggle.setButtonText(Lang::tr("Names follow hardware"));
        followToggle.setTooltip(
            Lang::tr("On: ports without a custom name use the channel names the sound server reports"));
        followToggle.setToggleState(names.namesFollowHardware, juce::dontSendNotification);
        followToggle.onClick = [this]
        {
            // Stored before the notification, so that whoever is told reads the new value. After
            // it, updateContent renews the cells' placeholder names and repaint the painted first
            // column.
            names.namesFollowHardware = followToggle.getToggleState();
            names.notifyChanged();
            table.updateContent();
            table.repaint();
        };
        addAndMakeVisible(followToggle);
    }
}

int PortTable::getNumRows()
{
    return (int) rows.size();
}

void PortTable::paintRowBackground(juce::Graphics& g, int row, int, int, bool)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    if (rows[(size_t) row].isHeader)
        g.fillAll(Theme::topbarBg);
    else
        g.fillAll(row % 2 == 0 ? Theme::sectionBg : Theme::stripAreaBg.withAlpha((juce::uint8) 140));
}

void PortTable::paintCell(juce::Graphics& g, int row, int column, int w, int h, bool)
{
    // The table may ask for a row past the end of the list, for which nothing is drawn.
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto& r = rows[(size_t) row];
    const juce::Rectangle<int> area(10, 0, w - 12, h);
    // A device header uses both columns: its name in the first, its port range in the second.
    if (r.isHeader)
    {
        g.setColour(column == 1 ? Theme::textBright : Theme::textDim);
        g.setFont(column == 1 ? juce::Font(13.0f, juce::Font::bold) : juce::Font(12.0f));
        g.drawText(column == 1 ? r.label : r.detail, area, juce::Justification::centredLeft, true);
    }
    else if (column == 1)
    {
        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(13.0f).withStyle(juce::Font::bold));
        g.drawText(names.portName(r.kind, r.number), area, juce::Justification::centredLeft, true);
    }
}

juce::Component* PortTable::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    // This method owns the existing component and must return or delete it. A cell left from a
    // port row is deleted here when its place now shows a header.
    if (column == 1 || row < 0 || row >= (int) rows.size() || rows[(size_t) row].isHeader)
    {
        delete existing;
        return nullptr;
    }
    // Null both for no component and for one of another type; deleting null does nothing, so the
    // two cases share a path.
    auto* cell = dynamic_cast<NameCell*>(existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new NameCell(names);
    }
    cell->onPairRenamed = [weak = juce::Component::SafePointer<PortTable>(this)]
    {
        // Runs later because the call comes from inside the cell's own text change, and
        // updateContent may reload or delete that cell. The table may be gone by then, hence the
        // safe pointer. The refresh brings the new name to a second row of the same pair.
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* t = weak.getComponent())
                    t->table.updateContent();
            });
    };
    const auto& r = rows[(size_t) row];
    cell->setPort(r.kind, r.number, names.portName(r.kind, r.number));
    return cell;
}

void PortTable::resetNames()
{
    // Only this tab's ports are cleared, and an empty name means the default. One notification
    // after the loop covers them all, so nobody is told of a half-finished reset.
    for (const auto& r : rows)
        if (!r.isHeader)
            names.setNameQuietly(r.kind, r.number, {});
    names.notifyChanged();
    table.updateContent();
    table.repaint();
    repaint();
}

void PortTable::confirmReset()
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::QuestionIcon)
                              .withTitle(Lang::tr("Reset names"))
                              .withMessage(Lang::tr("Reset all names in this tab to the default names?"))
                              .withButton(Lang::tr("Reset"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [weak = juce::Component::SafePointer<PortTable>(this)](int result)
                          {
                              // The dialog does not block, so the table can be deleted while it is
                              // open. Any result but 1 leaves the names alone.
                              if (auto* t = weak.getComponent(); t != nullptr && result == 1)
                                  t->resetNames();
                          });
}

void PortTable::paint(juce::Graphics& g)
{
    ThemeUtil::paintHeader(g, getLocalBounds(), 3);
}

void PortTable::resized()
{
    const int w = getWidth(), h = getHeight();
    // The bottom strip of 38 holds the buttons, 26 high with 6 above and below. At 500 x 400 the
    // table is 484 x 346 and the buttons start at y = 368. The jmax calls keep sizes from going
    // negative in a tiny window.
    const int bottom = juce::jmin(h, 38);
    const int top = h - bottom + 6;
    const int bh = juce::jmax(0, bottom - 12);
    const int inner = juce::jmax(0, w - 16);
    const int rw = juce::jmin(inner, 110);
    resetButton.setBounds(inner - rw + 8, top, rw, bh);
    // The toggle gets only the width the reset button leaves over, so the two never overlap.
    followToggle.setBounds(8, top, juce::jmin(inner - rw, 200), bh);
    table.setBounds(8, 8, inner, juce::jmax(0, h - bottom - 16));
    // 184 is the first column's initial 150, the side margins of 16 and 18 to spare: a width of
    // 500 gives 316. The width is set anew at each resize, which replaces one the user dragged.
    table.getHeader().setColumnWidth(2, juce::jmax(120, w - 184));
}
