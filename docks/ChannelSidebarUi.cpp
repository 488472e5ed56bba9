/*
 * Builds the channel list: a search box, foldable type headings, rows with an eye mark that shows
 * or hides a channel in the mixer, and the floating window that can hold it. The panel reads the
 * strips through the Host callbacks, and refresh() turns them into rows that painting, clicks and
 * keys then address by index. Clicks and keys go back out through the host, and a 250 ms timer
 * compares the strips with the last build to pick up what changed. A row can outlive its strip, so
 * code that uses a row checks both the index and the pointer. Presses on the eye are split: a
 * plain press and drag belong to mouseDown(), mouseDrag() and mouseUp(), modified clicks to
 * listBoxItemClicked().
 */
#include "docks/ChannelSidebarUi.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/TextUtil.h"
#include "app/Theme.h"
#include "mixer/MixerModel.h"
#include "strip/ChannelStrip.h"

#include <cmath>
#include <iterator>

namespace ChannelSidebarUi
{
namespace
{
bool shownInMixer(const ChannelStrip& strip)
{
    return !strip.hiddenInView;
}

/** Alt-click is taken by many X11 window managers, so Ctrl with Shift stands for it too. */
bool altGesture(juce::ModifierKeys mods)
{
    return mods.isAltDown() || (mods.isCommandDown() && mods.isShiftDown());
}

// True when no modifier is held. Command and Ctrl are both tested because JUCE treats them as
// separate keys on macOS, while elsewhere they are the same one.
bool plainKey(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCommandDown() && !mods.isCtrlDown() && !mods.isAltDown();
}

// The words passed in carry their own spaces, since the number is joined straight on: 1 with "
// channel " gives "1 channel ", ready for "shown" or "hidden" to follow.
juce::String channelsText(size_t count, const char* one, const char* many)
{
    return juce::String((int) count) + Lang::tr(count == 1 ? one : many);
}

/** The width a label needs to show a text whole in its font, within its border. */
int labelWidth(const juce::Label& label, const juce::String& text)
{
    // Rounded up with 2 px to spare, so that a fractional text width does not make the label
    // shorten its text.
    return (int) std::ceil(label.getFont().getStringWidthFloat(text)) +
           label.getBorderSize().getLeftAndRight() + 2;
}

/** The width a text button needs to show its caption whole in the look-and-feel's button font. */
int captionWidth(const juce::Button& button)
{
    // Measures with a font named here, not one asked from the button, so font and size have to
    // stay equal to what the look-and-feel draws. The 18 px are room around the caption.
    return (int) std::ceil(
               TessaroLookAndFeel::uiFont("Semibold", 11.0f).getStringWidthFloat(button.getButtonText())) +
           18;
}
} // namespace

// The host is moved into the member, so the body must read host and not the emptied parameter.
// Saved folds and sizes are loaded before the first refresh, which already builds the rows with
// them.
Panel::Panel(Host hostToUse, MixerModel* sections) : sectionsMixer(sections), host(std::move(hostToUse))
{
    setTitle(Lang::tr("Channels"));
    heading.setText(Lang::tr("Channels"), juce::dontSendNotification);
    heading.setFont(juce::Font(13.0f, juce::Font::bold));
    heading.setColour(juce::Label::textColourId, Theme::textBright);
    heading.setAccessible(false);
    countLabel.setFont(juce::Font(11.0f));
    countLabel.setJustificationType(juce::Justification::centredRight);
    countLabel.setColour(juce::Label::textColourId, Theme::textDim);
    countLabel.setAccessible(false);

    search.setTitle(Lang::tr("Search channels"));
    search.setDescription(Lang::tr("Type part of a channel name to filter the list."));
    search.setTextToShowWhenEmpty(Lang::tr("Search channel"), Theme::textDim);
    search.setFont(juce::Font(14.0f));
    search.setJustification(juce::Justification::centred);
    search.addListener(this);

    showAll.setButtonText(Lang::tr("Show all"));
    showAll.setDescription(Lang::tr("Shows every channel in the mixer"));
    showAll.onClick = [this] { setAllShown(true); };
    hideAll.setButtonText(Lang::tr("Hide all"));
    hideAll.setDescription(Lang::tr("Hides every channel from the mixer"));
    hideAll.onClick = [this] { setAllShown(false); };
    onlySelected.setButtonText(Lang::tr("Only selected"));
    onlySelected.setDescription(Lang::tr("Shows only the selected channels and hides the others"));
    onlySelected.onClick = [this] { showOnlySelected(); };
    for (auto* button : {&showAll, &hideAll, &onlySelected})
        button->setTitle(button->getButtonText());

    onTopButton.setButtonText(Lang::tr("On top"));
    onTopButton.setTitle(Lang::tr("Always on top"));
    onTopButton.setDescription(
        Lang::tr("On: the Channels window stays above the mixer. Off: it is a normal window."));
    onTopButton.onClick = [this]
    {
        const bool on = onTopButton.getToggleState();
        // While the panel is pinned into another component there may be no such window above it;
        // the choice is still passed on through onTopChanged.
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setAlwaysOnTop(on);
        if (onTopChanged)
            onTopChanged(on);
        A11y::announce(*this,
                       Lang::tr(on ? "Channels window stays on top" : "Channels window is a normal window"),
                       false);
    };
    pinButton.setButtonText(Lang::tr("PIN"));
    pinButton.setTitle(Lang::tr("Pin the Channels list to the left of the main window"));
    pinButton.setTooltip(Lang::tr("Pin: the Channels list sits at the left of the main window (drag its edge "
                                  "to make it wider or slimmer). Off: a window of its own."));
    pinButton.onClick = [this]
    {
        // The state is read and announced before the hook runs, as the panel may be gone
        // afterwards. The hook is called through a local copy because destroying the panel would
        // otherwise destroy the function while it is still running.
        const bool on = pinButton.getToggleState();
        A11y::announce(*this,
                       Lang::tr(on ? "Channels list pinned at the left" : "Channels list in its own window"),
                       false);
        // The host may destroy this panel in answer; nothing of it is touched after the call.
        if (auto hook = onPinChanged)
            hook(on);
    };
    // Added without being made visible: it appears once setPinned(false) is called, and until then
    // resized() gives its space to the heading.
    addChildComponent(onTopButton);
    addAndMakeVisible(pinButton);

    list.setTitle(Lang::tr("Channels"));
    list.setDescription(Lang::tr("One row per channel. Up and Down move between rows, Space or Return shows "
                                 "or hides the channel, Alt and Return shows all."));
    for (auto* child : std::initializer_list<juce::Component*>{&heading, &countLabel, &search, &showAll,
                                                               &hideAll, &onlySelected, &list})
        addAndMakeVisible(child);

    // The saved text is a comma-separated list of type headings, such as "AUX,MASTER". These are
    // the untranslated keys from typeHeading(), so a change of language does not lose the folds.
    if (host.getFolds)
        for (const auto& key : juce::StringArray::fromTokens(host.getFolds(), ",", ""))
            if (key.isNotEmpty())
                folds.insert(key);
    // Two numbers are expected, for instance "120,80" for 120 and 80. With fewer than two the
    // members keep their initial values; a part that is not a number reads as 0.
    if (host.getSizes)
        if (const auto sizes = juce::StringArray::fromTokens(host.getSizes(), ",", ""); sizes.size() >= 2)
        {
            storedSections = sizes[0].getIntValue();
            secondStored = sizes[1].getIntValue();
        }
    // Has to come before the first refresh: that one widens the empty count label, which runs
    // resized() and with it the layout of the sections.
    buildSections();
    list.setModel(this);
    list.setRowHeight(rowHeight);
    list.onKey = [this](const juce::KeyPress& key) { return handleListKey(key); };
    // Listening to the nested children too is what brings presses on the row components to this
    // panel's mouseDown(), mouseDrag() and mouseUp(). The destructor has to take the listener off
    // again.
    list.addMouseListener(this, true);
    refresh(true);
    setPolling(true);
}

// Undoes the links that point back at this panel or at its members while all of them still exist:
// the timer, the mouse listener, the component shown in the viewport and the list's model.
Panel::~Panel()
{
    stopTimer();
    list.removeMouseListener(this);
    sectionsViewport.setViewedComponent(nullptr, false);
    list.setModel(nullptr);
}

// Sets the button without a notification, so that the host can call this in answer to onPinChanged
// without setting it off again. Visibility alone moves nothing, hence the explicit layout.
void Panel::setPinned(bool pinned)
{
    pinButton.setToggleState(pinned, juce::dontSendNotification);
    onTopButton.setVisible(!pinned);
    resized();
}

void Panel::LitToggle::paintButton(juce::Graphics& g, bool over, bool down)
{
    const bool on = getToggleState();
    // Half a pixel inwards puts the 1 px outline on whole pixels, so that it is not blurred over
    // two.
    auto box = getLocalBounds().toFloat().reduced(0.5f);
    auto fill = on ? juce::Colour(0xff1a1a1e) : Theme::buttonBg;
    if (over || down)
        fill = fill.brighter(0.15f);
    g.setColour(fill);
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(box, 4.0f, 1.0f);
    g.setColour(on ? juce::Colour(0xffe0c040) : Theme::textNormal);
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    g.drawFittedText(getButtonText(), getLocalBounds().reduced(2, 0), juce::Justification::centred, 1);
}

// The heading serves as row title, as fold key and as the type's name in the menu, so it stays
// untranslated. A type outside 0 to 4 gives an empty string.
juce::String Panel::typeHeading(int type)
{
    static const char* const keys[] = {"AUDIO", "INSTRUMENT", "AUX", "GROUP", "MASTER"};
    return type >= 0 && type < 5 ? juce::String(keys[type]) : juce::String();
}

std::vector<ChannelStrip*> Panel::liveStrips() const
{
    return host.getStrips ? host.getStrips() : std::vector<ChannelStrip*>{};
}

// Rebuilds the rows from the current strips. The timer calls it unforced, and then it stops early
// if the signature, a text of everything compared, is the same as last time; this keeps an idle
// panel from rebuilding and repainting four times a second. A new property that the timer should
// notice has to be added to that text.
void Panel::refresh(bool force)
{
    const auto strips = liveStrips();
    juce::String state;
    // A shown, unselected strip "Kick" of type 0 adds "Kick1-0;".
    for (auto* strip : strips)
        state << strip->getName() << (shownInMixer(*strip) ? "1" : "0") << (strip->isSelected() ? "s" : "-")
              << (int) strip->getType() << ";";
    for (const auto& key : folds)
        state << "|" << key;
    state << search.getText();
    if (!force && state == signature)
        return;
    signature = state;

    const auto wanted = search.getText().trim().toUpperCase();
    rows.clear();
    int shown = 0, headingRow = -1;
    for (auto* strip : strips)
    {
        // Counted before the filter and the folds are applied, so "3 of 12 shown" speaks of the
        // whole mixer and not of the rows listed.
        if (shownInMixer(*strip))
            ++shown;
        if (wanted.isNotEmpty() && !strip->getName().toUpperCase().contains(wanted))
            continue;
        const auto key = typeHeading((int) strip->getType());
        // A heading starts wherever the type differs from the one before, in the host's order.
        // Audio, audio, aux gives AUDIO with count 2 and AUX with count 1; a type that comes back
        // later gets a second heading. The heading is kept as an index because push_back may move
        // the rows.
        if (headingRow < 0 || rows[(size_t) headingRow].heading != key)
        {
            headingRow = (int) rows.size();
            rows.push_back({nullptr, key, 0});
        }
        // Counted before the fold check, so that a folded heading can still tell how many channels
        // it holds. During a search the folds are passed over, as a match inside a folded group
        // would otherwise stay out of sight.
        ++rows[(size_t) headingRow].count;
        if (wanted.isEmpty() && folds.count(key) > 0)
            continue;
        rows.push_back({strip, {}, 0});
    }
    const auto count = juce::String(shown) + " of " + juce::String((int) strips.size()) + Lang::tr(" shown");
    // Measured before the new text is set. Only a text that needs more room asks for a new layout;
    // a shorter one fits where it is.
    const bool wider = labelWidth(countLabel, count) > labelWidth(countLabel, countLabel.getText());
    countLabel.setText(count, juce::dontSendNotification);
    if (wider)
        resized();
    list.updateContent();
    list.repaint();
}

// For callers in the middle of reading a row, such as painting: rebuilding there and then would
// clear the rows under them. Several requests before the message loop gets to them end in one
// refresh.
void Panel::queueRefresh()
{
    triggerAsyncUpdate();
}

void Panel::handleAsyncUpdate()
{
    refresh(true);
}

void Panel::setPolling(bool on)
{
    if (on)
        startTimer(250);
    else
        stopTimer();
}

// A search opens the groups without forgetting the folds, which apply again once the box is empty
// or holds only spaces.
bool Panel::isFolded(const juce::String& key) const
{
    return folds.count(key) > 0 && search.getText().trim().isEmpty();
}

// Writes the format the constructor reads back, so a key must not contain a comma.
void Panel::saveFolds()
{
    if (!host.setFolds)
        return;
    juce::StringArray keys;
    for (const auto& key : folds)
        keys.add(key);
    host.setFolds(keys.joinIntoString(","));
}

void Panel::toggleFold(int row)
{
    if (row < 0 || row >= (int) rows.size() || rows[(size_t) row].heading.isEmpty())
        return;
    // A copy, not a reference, because refresh() clears the rows before the key is used for the
    // last time.
    const auto key = rows[(size_t) row].heading;
    const bool folding = folds.count(key) == 0;
    if (folding)
        folds.insert(key);
    else
        folds.erase(key);
    saveFolds();
    refresh(true);
    // Folding changes the row numbers, so the heading is looked up again to keep the keyboard on
    // it. Should a type have several headings, the last one ends up selected.
    for (int i = 0; i < (int) rows.size(); ++i)
        if (rows[(size_t) i].heading == key)
            list.selectRow(i);
    A11y::announce(*this, key + Lang::tr(folding ? " collapsed" : " expanded"), false);
}

// Shows or hides from one row. The Alt gesture shows all channels, Ctrl leaves just this one,
// Shift takes the rows from the anchor to here; without them a selected channel brings the whole
// selection along and an unselected one stands alone.
void Panel::toggleRowShown(int row, juce::ModifierKeys mods)
{
    if (row < 0 || row >= (int) rows.size() || !host.setShown)
        return;
    auto* strip = rows[(size_t) row].strip.getComponent();
    if (strip == nullptr)
        return;
    // Has to be tested before Ctrl, as Ctrl with Shift counts as the Alt gesture and would
    // otherwise end in the "only this one" branch.
    if (altGesture(mods))
    {
        setAllShown(true);
        return;
    }
    const auto strips = liveStrips();
    if (mods.isCommandDown())
    {
        std::vector<ChannelStrip*> others;
        for (auto* s : strips)
            if (s != strip)
                others.push_back(s);
        host.setShown(others, false);
        host.setShown({strip}, true);
        A11y::announce(*this, strip->getName() + Lang::tr(" only"), false);
        showAnchor = row;
        return;
    }
    std::vector<ChannelStrip*> targets;
    // The anchor is a row number from an earlier click, and the list may have become shorter
    // since, so it is checked against the present rows. Headings inside the range have no strip
    // and drop out.
    if (mods.isShiftDown() && showAnchor >= 0 && showAnchor < (int) rows.size())
    {
        for (int i = juce::jmin(showAnchor, row); i <= juce::jmax(showAnchor, row); ++i)
            if (auto* s = rows[(size_t) i].strip.getComponent())
                targets.push_back(s);
    }
    else if (strip->isSelected())
    {
        for (auto* s : strips)
            if (s->isSelected())
                targets.push_back(s);
    }
    else
    {
        targets.push_back(strip);
    }
    // The clicked row decides for all targets: if it is hidden, the whole set is shown, including
    // those already visible. A mixed set thus ends up uniform instead of being flipped one by one.
    const bool show = !shownInMixer(*strip);
    host.setShown(targets, show);
    A11y::announce(
        *this, channelsText(targets.size(), " channel ", " channels ") + Lang::tr(show ? "shown" : "hidden"),
        false);
    showAnchor = row;
}

void Panel::setAllShown(bool show)
{
    if (host.setShown)
        host.setShown(liveStrips(), show);
    A11y::announce(*this, Lang::tr(show ? "All channels shown" : "All channels hidden"), false);
}

void Panel::showOnlySelected()
{
    std::vector<ChannelStrip*> selected, others;
    for (auto* strip : liveStrips())
        (strip->isSelected() ? selected : others).push_back(strip);
    // Without a selection every channel would land in the others and be hidden, so nothing is
    // done.
    if (selected.empty())
        return;
    if (host.setShown)
    {
        host.setShown(others, false);
        host.setShown(selected, true);
    }
    A11y::announce(*this, Lang::tr("Only the selected channels are shown"), false);
}

// The text a screen reader speaks for the row. It is put together on request from the strip's
// present state, so it does not wait for a refresh.
juce::String Panel::getNameForRow(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return {};
    const auto& entry = rows[(size_t) row];
    if (entry.heading.isNotEmpty())
        return entry.heading + Lang::tr(" channels") +
               (folds.count(entry.heading) > 0 ? Lang::tr(", collapsed, ") + juce::String(entry.count)
                                               : Lang::tr(", expanded"));
    auto* strip = entry.strip.getComponent();
    if (strip == nullptr)
    {
        queueRefresh();
        return {};
    }
    juce::String text = strip->getName();
    if (auto* folder = strip->folderOf())
        text << Lang::tr(", in folder ") << folder->getName();
    text << Lang::tr(shownInMixer(*strip) ? ", shown" : ", hidden");
    if (strip->isSelected())
        text << Lang::tr(", selected");
    return text;
}

int Panel::getNumRows()
{
    return (int) rows.size();
}

void Panel::paintListBoxItem(int row, juce::Graphics& g, int w, int h, bool selectedRow)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto& entry = rows[(size_t) row];
    if (entry.heading.isNotEmpty())
    {
        if (selectedRow)
            g.fillAll(Theme::selection.withAlpha((juce::uint8) 0x40));
        // The first row needs no divider, having no group above it. A dark line over a light one
        // gives an engraved look.
        if (row > 0)
        {
            g.setColour(juce::Colour(0xff050506));
            g.fillRect(6, 1, w - 12, 1);
            g.setColour(juce::Colour(0xff4a4a52));
            g.fillRect(6, 2, w - 12, 1);
        }
        const bool folded = isFolded(entry.heading);
        const float mid = (float) h / 2.0f;
        juce::Path arrow;
        // Folded points up, open points down. Both sit about 3 px below the middle of the row,
        // because the heading text is centred in the part beneath the divider: in a row of 24 px
        // that part runs from 6 to 24, with its middle at 15.
        if (folded)
            arrow.addTriangle(11.0f, mid + 5.5f, 19.0f, mid + 5.5f, 15.0f, mid);
        else
            arrow.addTriangle(11.0f, mid + 0.5f, 19.0f, mid + 0.5f, 15.0f, mid + 6.0f);
        g.setColour(Theme::textNormal);
        g.fillPath(arrow);
        auto text = TextUtil::headingCase(entry.heading);
        if (folded)
            text << "  (" << entry.count << ")";
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(10.0f, juce::Font::bold));
        g.drawText(text, 26, 6, w - 36, h - 6, juce::Justification::centredLeft, true);
        return;
    }
    auto* strip = entry.strip.getComponent();
    if (strip == nullptr)
    {
        queueRefresh();
        return;
    }
    const bool shown = shownInMixer(*strip);
    // The mixer's selection takes precedence over the list's own selected row, which is drawn
    // fainter and marks where the keyboard is.
    if (strip->isSelected())
        g.fillAll(Theme::selection.withAlpha(0.55f));
    else if (selectedRow)
        g.fillAll(Theme::selection.withAlpha(0.25f));
    // Each enclosing folder indents by 12 px, up to four of them; the limit also ends the walk if
    // the folders should ever form a loop. Two folders give 24, with the dot at x 34 and the name
    // at x 50.
    int folders = 0;
    for (auto* folder = strip->folderOf(); folder != nullptr && folders < 4; folder = folder->folderOf())
        ++folders;
    const int d = 12 * folders;
    g.setColour(strip->getColour().withAlpha(shown ? 1.0f : 0.45f));
    g.fillEllipse((float) d + 10.0f, (float) h / 2.0f - 4.5f, 9.0f, 9.0f);
    g.setColour(shown ? Theme::textBright : Theme::textDim);
    g.setFont(juce::Font(14.0f));
    // The name ends at w - 34 whatever the indent, since d + 26 plus w - d - 60 is w - 34. That
    // keeps it clear of the eye.
    g.drawText(strip->getName(), d + 26, 0, w - d - 60, h, juce::Justification::centredLeft, true);
    const juce::Rectangle<float> eye((float) w - 26.0f, (float) h / 2.0f - 7.0f, 14.0f, 14.0f);
    g.setColour(shown ? Theme::accentBlue : juce::Colour(0xff6a6a74));
    g.drawEllipse(eye, 1.6f);
    if (shown)
        g.fillEllipse(eye.withSizeKeepingCentre(5.88f, 5.88f));
    else
        g.drawLine(eye.getX() + 1.0f, eye.getY() + 13.0f, eye.getX() + 13.0f, eye.getY() + 1.0f, 1.8f);
}

// Left edge of the eye column in the list's coordinates. The 34 is the margin at which
// paintListBoxItem() ends the name, so the two must change together. A list 240 wide with a 10 px
// scroll bar gives 196.
int Panel::eyeColumnX() const
{
    return list.getWidth() - list.getVerticalScrollBar().getWidth() - 34;
}

// Null for a row out of range, for a heading and for a strip that has gone, so callers need just
// one check.
ChannelStrip* Panel::liveStripAt(int row) const
{
    return row >= 0 && row < (int) rows.size() ? rows[(size_t) row].strip.getComponent() : nullptr;
}

void Panel::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    if (e.mods.isPopupMenu())
    {
        if (rows[(size_t) row].heading.isEmpty() && liveStripAt(row) != nullptr)
            showTypeMenu(row);
        return;
    }
    if (rows[(size_t) row].heading.isNotEmpty())
    {
        toggleFold(row);
        return;
    }
    // The event arrives in the coordinates of the component clicked, while the eye column is
    // measured in the list's.
    const auto inList = e.getEventRelativeTo(&list);
    if (inList.x >= eyeColumnX())
    {
        const bool modified = e.mods.isShiftDown() || e.mods.isCommandDown() || e.mods.isAltDown();
        // A plain press on a row's eye is the eye drag's; a click that came without one (reported by a
        // caller, not a row) still shows or hides.
        const bool pressedOnRow = e.eventComponent != &list && list.isParentOf(e.eventComponent);
        // mouseDown() has already switched a plainly pressed row, so doing it again here would
        // undo it. It leaves modified presses alone, and those are handled here.
        if (modified || !pressedOnRow)
            toggleRowShown(row, e.mods);
        return;
    }
    auto* strip = rows[(size_t) row].strip.getComponent();
    if (strip == nullptr)
        return;
    const bool shift = e.mods.isShiftDown(), command = e.mods.isCommandDown();
    // A plain click selects this one strip, as does a modified click when the host cannot select
    // several.
    if ((!shift && !command) || !host.selectStrips)
    {
        if (host.selectStrip)
            host.selectStrip(strip);
        return;
    }
    // A Shift range is the mixer's, from its anchor wherever that was chosen, over the channels listed here.
    const auto listed = [this](int type, int number)
    {
        return std::any_of(rows.begin(), rows.end(),
                           [type, number](const Row& r)
                           {
                               const auto* s = r.strip.getComponent();
                               return s != nullptr && (int) s->getType() == type && s->getNumber() == number;
                           });
    };
    // When the host returns no count, the click falls through and is treated like a Ctrl-click.
    if (shift && host.selectRange)
        if (const auto count = host.selectRange(*strip, listed))
        {
            A11y::announce(*this, channelsText(*count, " channel selected", " channels selected"), false);
            return;
        }
    // Ctrl, or Shift without an anchor, toggles this strip, but the selection never becomes empty.
    std::vector<ChannelStrip*> targets;
    for (auto* s : liveStrips())
        if (s != strip && s->isSelected())
            targets.push_back(s);
    // With A and B selected, a click on B leaves A, and a click on C gives A, B and C. With B
    // alone selected, a click on B finds no others and puts B back.
    if (!strip->isSelected() || targets.empty())
        targets.push_back(strip);
    host.selectStrips(targets, strip);
    A11y::announce(*this, channelsText(targets.size(), " channel selected", " channels selected"), false);
}

void Panel::mouseDown(const juce::MouseEvent& e)
{
    // Only a press on a row: the list's scroll bar stands in the eye column too.
    auto* rowsHolder = list.getViewport() != nullptr ? list.getViewport()->getViewedComponent() : nullptr;
    if (rowsHolder == nullptr || !rowsHolder->isParentOf(e.eventComponent) || !e.mods.isLeftButtonDown() ||
        e.mods.isShiftDown() || e.mods.isCommandDown() || e.mods.isAltDown())
        return;
    const auto at = e.getEventRelativeTo(&list).getPosition();
    if (at.x < eyeColumnX() || at.x >= list.getWidth())
        return;
    // From here the press starts an eye drag. Headings have no strip and do not start one.
    const int row = list.getRowContainingPosition(at.x, at.y);
    auto* strip = liveStripAt(row);
    if (strip == nullptr)
        return;
    toggleRowShown(row, {});
    dragRow = row;
    // Read after the switch: the state the pressed row ended up in is the one the drag gives to
    // the rows it passes.
    dragShows = shownInMixer(*strip);
    dragCount = 0;
}

void Panel::mouseDrag(const juce::MouseEvent& e)
{
    if (dragRow < 0 || !host.setShown)
        return;
    if (auto* viewport = list.getViewport())
    {
        const auto inViewport = e.getEventRelativeTo(viewport).getPosition();
        // Scrolls the list while the pointer is within 24 px of its edge, by at most 12 px a step,
        // so that a drag can reach rows out of view.
        viewport->autoScroll(inViewport.x, inViewport.y, 24, 12);
    }
    const auto at = e.getEventRelativeTo(&list).getPosition();
    // The x is held inside the list because a position beside it belongs to no row; a hand that
    // drifts sideways thus goes on painting. Above or below the rows the answer is still negative
    // and the event is passed over.
    const int row =
        list.getRowContainingPosition(juce::jlimit(0, juce::jmax(0, list.getWidth() - 1), at.x), at.y);
    if (row < 0 || row == dragRow)
        return;
    const int step = row > dragRow ? 1 : -1;
    // A fast drag skips rows between two events, so the ones in between are walked too: from row 3
    // to row 6 this handles 4, 5 and 6. The loop ends because the step leads towards a row that
    // differs from the start. Rows already in the wanted state are neither set nor counted.
    for (int r = dragRow + step;; r += step)
    {
        if (auto* strip = liveStripAt(r); strip != nullptr && shownInMixer(*strip) != dragShows)
        {
            host.setShown({strip}, dragShows);
            ++dragCount;
        }
        if (r == row)
            break;
    }
    dragRow = row;
    list.repaint();
}

void Panel::mouseUp(const juce::MouseEvent&)
{
    // One is added for the pressed row: three more painted rows make "4 channels shown". A press
    // without a drag says nothing here, as toggleRowShown() has announced it.
    if (dragRow >= 0 && dragCount > 0)
        A11y::announce(*this,
                       juce::String(dragCount + 1) + Lang::tr(" channels ") +
                           Lang::tr(dragShows ? "shown" : "hidden"),
                       false);
    dragRow = -1;
}

// The panel gets the key first; what it does not use, such as Up and Down, goes on to the list
// box.
bool Panel::Rows::keyPressed(const juce::KeyPress& key)
{
    if (onKey && onKey(key))
        return true;
    return juce::ListBox::keyPressed(key);
}

bool Panel::handleListKey(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    // Takes all of the host's strips, also those that the search or a fold leaves out. The key
    // counts as used even with nothing to select, so the list box does not act on it.
    if (mods.isCommandDown() && !mods.isShiftDown() && !mods.isAltDown() && (code == 'A' || code == 'a'))
    {
        const auto strips = liveStrips();
        if (host.selectStrips && !strips.empty())
        {
            host.selectStrips(strips, strips.front());
            A11y::announce(*this, Lang::tr("All channels selected"), false);
        }
        return true;
    }
    const int row = list.getSelectedRow();
    const bool activate = code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey;
    if (row >= 0 && row < (int) rows.size() && rows[(size_t) row].heading.isNotEmpty())
    {
        const bool inSet = folds.count(rows[(size_t) row].heading) > 0;
        if (activate && plainKey(key))
        {
            toggleFold(row);
            return true;
        }
        if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        {
            // Left closes and Right opens. Left on an open group compares true with false and
            // toggles; Left on a folded one compares true with true and does nothing. The key is
            // used up either way.
            if ((code == juce::KeyPress::leftKey) != inSet)
                toggleFold(row);
            return true;
        }
        return false;
    }
    if (!activate || !plainKey(key))
        return false;
    toggleRowShown(row, {});
    return true;
}

// Opens the menu for a row's channel. Entries 1 to 4 show and hide, 10 and 11 make or leave a
// group, and from 100 on each stands for a group by its position, so the third is 102.
void Panel::showTypeMenu(int row)
{
    auto* strip = liveStripAt(row);
    if (strip == nullptr)
        return;
    // The model's selected channels, those without a strip too, while the row's is one of them.
    const int type = (int) strip->getType(), number = strip->getNumber();
    auto& model = strip->mixerModel();
    auto targets = model.isSelected(type, number) ? model.selectedChannels()
                                                  : std::vector<MixerModel::ChannelKey>{{type, number}};
    const auto label =
        targets.size() == 1 ? strip->getName() : juce::String((int) targets.size()) + Lang::tr(" channels");
    const auto key = typeHeading((int) strip->getType()).toLowerCase();
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Show all ") + key);
    menu.addItem(2, Lang::tr("Hide all ") + key);
    menu.addSeparator();
    menu.addItem(3, Lang::tr("Show all channels"));
    menu.addItem(4, Lang::tr("Hide all channels"));
    menu.addSeparator();
    menu.addItem(10, Lang::tr("New Group from ") + label);
    const auto& groups = strip->mixerModel().trackGroups();
    for (int i = 0; i < (int) groups.size(); ++i)
        menu.addItem(100 + i, Lang::tr("Add ") + label + " to \"" + groups[(size_t) i].name + "\"");
    menu.addItem(11, Lang::tr("Remove ") + label + Lang::tr(" from group"));
    // Kept in members because the menu answers later, when the rows may have been rebuilt or the
    // strip removed.
    menuTargets = targets;
    menuStrip = strip;
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                           .withMousePosition(),
                       [weak = juce::WeakReference<Panel>(this), row](int result)
                       {
                           // The panel can be destroyed while the menu is open; the weak reference
                           // is then null and the choice is dropped.
                           if (auto* panel = weak.get())
                               panel->handleTypeMenuResult(row, result);
                       });
}

// Works from what showTypeMenu() stored and ignores the row number, which may mean another channel
// by now. A result of 0 is a menu closed without a choice.
void Panel::handleTypeMenuResult(int, int result)
{
    auto* strip = menuStrip.getComponent();
    if (result == 0 || !host.setShown || strip == nullptr)
        return;
    // The channels the model still has take the group; those that went meanwhile are passed over there.
    const auto& targets = menuTargets;
    auto& mixer = strip->mixerScreen();
    if (result == 1 || result == 2)
    {
        const auto key = typeHeading((int) strip->getType());
        std::vector<ChannelStrip*> same;
        // Goes through the host's strips and not the rows, so channels that are folded away or
        // filtered out follow too.
        for (auto* s : liveStrips())
            if (typeHeading((int) s->getType()) == key)
                same.push_back(s);
        host.setShown(same, result == 1);
    }
    else if (result == 3 || result == 4)
        setAllShown(result == 3);
    else if (result == 10)
        ChannelStrip::promptNewTrackGroup(*strip, targets);
    else if (result == 11)
        ChannelStrip::setTrackGroup(mixer, targets, 0);
    else if (result >= 100)
    {
        const auto& groups = strip->mixerModel().trackGroups();
        // The groups are read afresh, and there may be fewer than when the menu opened, so the
        // position is checked again.
        if (result - 100 < (int) groups.size())
            ChannelStrip::setTrackGroup(mixer, targets, groups[(size_t) (result - 100)].id);
    }
}

// Polls the strips and the sections. A changed section order shows in its generation number;
// seenOrderVersion is not set here, so the layout runs on each tick until the two agree.
void Panel::timerCallback()
{
    refresh(false);
    if (sectionsMixer == nullptr)
        return;
    syncSectionToggles();
    if (sectionsMixer->sectionOrderGeneration() != seenOrderVersion)
        resized();
}

// Forced, so the filter follows the typing at once and does not wait for the next tick.
void Panel::textEditorTextChanged(juce::TextEditor&)
{
    refresh(true);
}

// Deals the area out from the top, so when the panel is low the lower parts shrink first. The
// margins are 8 px left, 9 right and 6 above and below.
void Panel::resized()
{
    const int c = juce::jmax(0, getWidth() - 17);
    int r = juce::jmax(0, getHeight() - 12);
    juce::Rectangle<int> area(8, 6, c, r);
    auto take = [&area](int h)
    {
        // Never takes more than is left, so a low panel yields parts of zero height instead of
        // negative ones.
        const int amount = juce::jmin(h, area.getHeight());
        return area.removeFromTop(amount);
    };
    auto top = take(24);
    pinButton.setBounds(top.removeFromRight(juce::jmin(40, top.getWidth())));
    top.removeFromRight(juce::jmin(4, top.getWidth()));
    if (onTopButton.isVisible())
    {
        onTopButton.setBounds(top.removeFromRight(juce::jmin(64, top.getWidth())));
        top.removeFromRight(juce::jmin(4, top.getWidth()));
    }
    countLabel.setVisible(top.getWidth() >= 130);
    if (countLabel.isVisible())
    {
        // As wide as its text needs (a translation is longer), as long as the heading keeps its own.
        const int headingNeeds = labelWidth(heading, heading.getText());
        // With 150 px left, a heading that needs 60 and a count that needs 110, the count gets 90.
        // It is given at least 70, even at the heading's expense.
        const int width = juce::jmax(70, labelWidth(countLabel, countLabel.getText()));
        countLabel.setBounds(
            top.removeFromRight(juce::jmin(width, juce::jmax(70, top.getWidth() - headingNeeds))));
    }
    heading.setBounds(top);
    take(4);
    search.setBounds(take(28));
    take(4);
    // The three share a row in equal parts where their captions fit them; narrower, each keeps the width
    // its caption needs, and those that do not fit beside the others go on to a row of their own (a long
    // translation would otherwise be squeezed).
    juce::Button* const row[] = {&showAll, &hideAll, &onlySelected};
    // Each pass fills one row and starts with one button regardless of its width, so the loop
    // moves on even in a very narrow panel. At 243 px, captions of 70, 70 and 100 need 248 with
    // their gaps, so the third goes to a second row.
    for (size_t first = 0; first < std::size(row);)
    {
        size_t end = first + 1;
        int needed = captionWidth(*row[first]);
        while (end < std::size(row) && needed + 4 + captionWidth(*row[end]) <= c)
            needed += 4 + captionWidth(*row[end++]);
        if (first > 0)
            take(4);
        auto buttons = take(24);
        const int count = (int) (end - first), share = (c - 4 * (count - 1)) / count;
        bool equal = true;
        for (size_t i = first; i < end; ++i)
            equal = equal && captionWidth(*row[i]) <= share;
        // Used when an equal share would cut a caption. Captions of 150 and 60 in 243 px have a
        // share of 119, too little for the first; 29 px are spare, 14 for each, giving 164 and,
        // for the last, the remaining 75.
        const int spare = juce::jmax(0, c - needed) / count;
        for (size_t i = first; i < end; ++i)
        {
            if (i > first)
                buttons.removeFromLeft(juce::jmin(4, buttons.getWidth()));
            // The last button takes what is left, so pixels lost in the division do not show as a
            // gap at the right.
            const int width = i + 1 == end ? buttons.getWidth()
                              : equal      ? share
                                           : captionWidth(*row[i]) + spare;
            row[i]->setBounds(buttons.removeFromLeft(juce::jmin(width, buttons.getWidth())));
        }
        first = end;
    }
    take(6);
    layoutSections(area, c);
    // Placed last: the list gets the area as it stands once the sections have been laid out.
    list.setBounds(area);
}

void Panel::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    // Measured from onlySelected because it is the last of the three buttons and so stands in the
    // lowest row, however they wrap.
    Theme::paintPanel(g, juce::Rectangle<int>(3, 2, getWidth() - 7, onlySelected.getBottom() + 1), 7.0f);
    Theme::paintPanel(g, list.getBounds().expanded(5, 3), 7.0f);
    // The size is tested on the block itself, as the widened rectangle would not be empty even
    // when there is nothing to frame.
    if (const auto block = sectionsBlock.expanded(5, 3);
        sectionsBlock.getWidth() > 0 && sectionsBlock.getHeight() > 0)
        Theme::paintPanel(g, block, 7.0f);
    g.setColour(Theme::sectionBorder);
    g.drawVerticalLine(getWidth() - 1, 0.0f, (float) getHeight());
}
Window::Window(std::unique_ptr<Panel> panel)
    : juce::DocumentWindow(Lang::tr("Channels"), Theme::bodyBg, juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar(true);
    // Sized before it is handed over, because the window takes its own size from its content here.
    // The window owns the panel from then on.
    panel->setSize(260, 560);
    setContentOwned(panel.release(), true);
    setResizable(true, true);
    limits.limitWindow(150, 240, 600, 3000);
}

// Drops the hooks first, so that nothing the window does while being torn down calls back into its
// owner.
Window::~Window()
{
    onBoundsChanged = nullptr;
    onClose = nullptr;
}

// Null when the window has no content or when the content is not a Panel.
Panel* Window::getPanel() const noexcept
{
    return dynamic_cast<Panel*>(getContentComponent());
}

// Only reports the wish to close; hiding or deleting the window is up to whoever set onClose.
// Without a hook the button does nothing.
void Window::closeButtonPressed()
{
    if (onClose)
        onClose();
}

} // namespace ChannelSidebarUi
