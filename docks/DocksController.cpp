// The main window's docks: the dividers of the right sidebar, the docked channels list and the docked
// Meter Strip, their sizes, folds and the settings that keep them. Window sets beside them: named layouts
// kept in the settings under "windowSets", saved, recalled, renamed and deleted from the View menu and
// recalled by key command.
#include "docks/DocksController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "docks/ChannelListSwitch.h"
#include "docks/ChannelSidebarUi.h"
#include "docks/WindowSetRecords.h"
#include "meters/ui/MeterDock.h"
#include "strip/ChannelStrip.h"

namespace
{
const char* const rightBarOpenTitle = "Sample Pads panel width";
const char* const rightBarFoldedTitle = "Right sidebar (folded)";
const char* const channelOpenTitle = "Channels list width";
const char* const channelFoldedTitle = "Channels list (folded)";
const char* const meterOpenTitle = "Meter Strip height";
const char* const meterFoldedTitle = "Meter Strip (folded)";
const char* const meterOpenTip =
    "Drag to share the height between the mixer and the Meter Strip. Double-click to fold it.";
const char* const meterFoldedTip = "Click to open the Meter Strip again";
/** A bar answers keys and reports its state to a screen reader by its own flag and title, which follow
    the fold of its dock. */
void showFold(PadDockDivider& divider, bool folded, const char* foldedTitle, const char* openTitle)
{
    divider.folded = folded;
    divider.setTitle(Lang::tr(folded ? foldedTitle : openTitle));
    divider.repaint();
}
} // namespace

DocksController::DocksController(SettingsFile& settingsFile, juce::Component& window,
                                 WindowLayout& windowLayout)
    : windowSettings(settingsFile), content(window), layout(windowLayout)
{
}

DocksController::~DocksController() = default;

// Docks --------------------------------------------------------------------------------------------------

void DocksController::setupDividers()
{
    auto& parent = content;
    // This names the member itself, so the handlers below that capture it by reference stay valid
    // after this method returns, for as long as the controller lives.
    auto& s = dockSizes;
    // Added without being shown; the dividers appear only when something makes them visible.
    parent.addChildComponent(rightDivider);
    parent.addChildComponent(channelDivider);
    rightDivider.setTitle(Lang::tr(rightBarOpenTitle));
    rightDivider.setDescription(Lang::tr("Left and Right arrow keys make the Sample Pads panel wider or "
                                         "narrower; narrower than the smallest width closes it"));
    channelDivider.panelOnLeft = true;
    channelDivider.setTitle(Lang::tr(channelOpenTitle));
    channelDivider.setDescription(
        Lang::tr("Left and Right arrow keys make the Channels list narrower or wider"));

    // The drag is measured from the width at its start, not from the last width set, so every move
    // can be applied on its own: a start of 260 and a travel of 40 ask for 300. A folded sidebar
    // starts from 0, so it has to be pulled out past the fold limit before it opens.
    rightDivider.onDragStart = [this, &s]
    {
        s.padDockRequest = s.rightBarCollapsed ? 0 : s.padDockWidth;
        s.padDragStart = s.padDockRequest;
    };
    // Dragging left widens the sidebar.
    rightDivider.onDrag = [this, &s](int travel) { setPadDockWidth(s.padDragStart + travel); };
    // Steps count from the requested width, not the shown one. While the shown width rests at its
    // minimum, repeated steps still lower the request until it passes the fold limit; counted from
    // the shown width they could never add up to a fold.
    rightDivider.onStep = [this, &s](int step)
    {
        setPadDockWidth(s.padDockRequest + step);
        savePadDockWidth();
    };
    // Moves during a drag change only the width in memory; it is written once here. A fold on the
    // way writes its own setting.
    rightDivider.onDragEnd = [this] { savePadDockWidth(); };
    rightDivider.onClick = [this, &s] { setRightBarCollapsed(!s.rightBarCollapsed); };

    channelDivider.onDragStart = [&s]
    {
        s.channelDockRequest = s.channelDockCollapsed ? 0 : s.channelDockWidth;
        s.channelDragStart = s.channelDockRequest;
    };
    // The list stands left of its divider, so dragging right widens it.
    channelDivider.onDrag = [this, &s](int travel) { setChannelDockWidth(s.channelDragStart - travel); };
    // The sign is the opposite of the sidebar's, because this list lies on the other side of its
    // divider. A folded list gets no width spoken here, since folding has already announced
    // itself.
    channelDivider.onStep = [this, &s](int step)
    {
        setChannelDockWidth(s.channelDockRequest - step);
        saveChannelDockWidth();
        if (!s.channelDockCollapsed)
            A11y::announce(content, Lang::tr(channelOpenTitle) + " " + juce::String(s.channelDockWidth),
                           false);
    };
    channelDivider.onDragEnd = [this] { saveChannelDockWidth(); };
    channelDivider.onClick = [this, &s] { setChannelDockCollapsed(!s.channelDockCollapsed); };

    parent.addChildComponent(meterDivider);
    meterDivider.setTitle(Lang::tr(meterOpenTitle));
    meterDivider.setDescription(Lang::tr("Drag up or down, or use the Up and Down arrow keys, to share the "
                                         "height between the mixer and the pinned Meter Strip"));
    meterDivider.setTooltip(Lang::tr("Drag to share the height between the mixer and the Meter Strip"));
    // Prefers the height the strip really has to the kept one, which may be larger than the layout
    // could grant. The strip is created later than this handler, so it may not exist yet; that
    // case and a negative height both fall back to the kept value.
    auto meterHeightNow = [this, &s]
    {
        const int shown = madeLater.meterDock != nullptr ? madeLater.meterDock->dockedHeight() : -1;
        return shown >= 0 ? shown : s.meterDockHeight;
    };
    // Starting from the height on screen lets the divider move with the pointer at once. From a
    // larger kept height, the first part of a downward drag would change nothing visible.
    meterDivider.onDragStart = [&s, meterHeightNow]
    { s.meterDragStart = s.meterDockCollapsed ? 0 : meterHeightNow(); };
    // The Meter Strip stands under its divider, so dragging up makes it taller.
    meterDivider.onDrag = [this, &s](int dy) { setMeterDockHeight(s.meterDragStart - dy); };
    meterDivider.onStep = [this, &s, meterHeightNow](int step)
    {
        // Keys do not open a folded strip; a click or an upward drag does.
        if (s.meterDockCollapsed)
            return;
        setMeterDockHeight(meterHeightNow() - step);
        windowSettings.store("meterDockHeight", s.meterDockHeight);
    };
    meterDivider.onDragEnd = [this, &s]
    {
        // What the layout really gave it, which the main area's height may have capped.
        if (const int shown = madeLater.meterDock != nullptr ? madeLater.meterDock->dockedHeight() : -1;
            shown >= 0 && !s.meterDockCollapsed)
            s.meterDockHeight = shown;
        windowSettings.save("meterDockHeight", s.meterDockHeight);
    };
    meterDivider.onClick = [this, &s] { setMeterDockCollapsed(!s.meterDockCollapsed); };
}

void DocksController::loadSettings()
{
    // Without a settings file the sizes and folds keep the values they already have.
    auto* settings = windowSettings.get();
    if (settings == nullptr)
        return;
    auto& s = dockSizes;
    s.channelsDocked = settings->getBoolValue("channelsDocked", false);
    // Limited on reading too, so a stored number outside the range cannot reach the layout.
    s.channelDockWidth =
        juce::jlimit(channelMinimum, channelMaximum, settings->getIntValue("channelDockWidth", 220));
    // The list is created later than the settings are read, so opening it waits for a later
    // message. By then the controller may be gone, hence the weak reference, and the list may
    // already be open, in which case a toggle would close it.
    if (settings->getBoolValue("channelSidebar", false))
        juce::MessageManager::callAsync(
            [weak = juce::WeakReference<DocksController>(this)]
            {
                auto* docks = weak.get();
                if (auto* list = docks != nullptr ? docks->madeLater.channelList : nullptr;
                    list != nullptr && !list->isOpen())
                    list->toggleSidebar();
            });
    s.padDockWidth = juce::jlimit(padMinimum, padStoredMaximum, settings->getIntValue("padDockWidth", 260));
    // The first key step counts from the request, so it has to start out equal to the loaded
    // width.
    s.padDockRequest = s.padDockWidth;
    s.rightBarCollapsed = settings->getBoolValue("rightBarCollapsed", false);
    showFold(rightDivider, s.rightBarCollapsed, rightBarFoldedTitle, rightBarOpenTitle);
    s.channelDockCollapsed = settings->getBoolValue("channelDockCollapsed", false);
    showFold(channelDivider, s.channelDockCollapsed, channelFoldedTitle, channelOpenTitle);
    s.meterDockCollapsed = settings->getBoolValue("meterDockCollapsed", false);
    meterDivider.collapsed = s.meterDockCollapsed;
    if (s.meterDockCollapsed)
    {
        meterDivider.setTitle(Lang::tr(meterFoldedTitle));
        meterDivider.setTooltip(Lang::tr(meterFoldedTip));
    }
}

// Turns a wished width into a fold state and a width. Below foldBelow the sidebar folds and
// padDockWidth stays as it was, so unfolding brings the old width back. From there up to the
// minimum it shows the minimum, and above that it follows the wish, up to half the window. The
// request keeps the wish itself, which the key steps build on.
void DocksController::setPadDockWidth(int width)
{
    auto& s = dockSizes;
    // A 1200 px window allows 600. In a very narrow window half the width would fall below the
    // minimum, so the minimum becomes the limit.
    const int most = juce::jmax(padMinimum, content.getWidth() / 2);
    s.padDockRequest = juce::jlimit(0, most, width);
    if (s.padDockRequest < foldBelow)
    {
        setRightBarCollapsed(true);
        return;
    }
    const int wanted = juce::jmax(s.padDockRequest, padMinimum);
    // Spares a layout pass for moves that change nothing. A folded sidebar goes on even at the
    // same width, because it still has to open.
    if (wanted == s.padDockWidth && !s.rightBarCollapsed)
        return;
    // Set before unfolding, because setRightBarCollapsed places the columns itself and must find
    // the new width. That way one layout pass is enough.
    s.padDockWidth = wanted;
    if (s.rightBarCollapsed)
        setRightBarCollapsed(false);
    else
        layout.placeColumnsAgain();
}

// Works like setPadDockWidth, but with a fixed maximum instead of half the window. DockExtents
// applies the half-width limit when the open list is measured, so the kept width can be larger
// than the one shown.
void DocksController::setChannelDockWidth(int width)
{
    auto& s = dockSizes;
    s.channelDockRequest = juce::jlimit(0, channelMaximum, width);
    if (s.channelDockRequest < foldBelow)
    {
        setChannelDockCollapsed(true);
        return;
    }
    const int wanted = juce::jlimit(channelMinimum, channelMaximum, s.channelDockRequest);
    if (wanted == s.channelDockWidth && !s.channelDockCollapsed)
        return;
    s.channelDockWidth = wanted;
    if (s.channelDockCollapsed)
        setChannelDockCollapsed(false);
    else
        layout.placeColumnsAgain();
}

void DocksController::setRightBarCollapsed(bool collapsed)
{
    // A drag that stays below the fold limit arrives here on every move; without this return each
    // one would store, lay out and announce again.
    if (collapsed == dockSizes.rightBarCollapsed)
        return;
    dockSizes.rightBarCollapsed = collapsed;
    showFold(rightDivider, collapsed, rightBarFoldedTitle, rightBarOpenTitle);
    windowSettings.store("rightBarCollapsed", collapsed);
    // Comes after the flag is set, so the layout finds the new fold state.
    layout.placeColumnsAgain();
    A11y::announce(content, Lang::tr(collapsed ? "Right sidebar folded" : "Right sidebar open"), false);
}

// Stores the new state but neither places the columns nor announces anything. A caller that wants
// the sidebar to appear at once has to see to the layout itself.
void DocksController::unfoldRightBarQuietly()
{
    if (!dockSizes.rightBarCollapsed)
        return;
    dockSizes.rightBarCollapsed = false;
    showFold(rightDivider, false, rightBarFoldedTitle, rightBarOpenTitle);
    windowSettings.store("rightBarCollapsed", false);
}

void DocksController::setChannelDockCollapsed(bool collapsed)
{
    if (collapsed == dockSizes.channelDockCollapsed)
        return;
    dockSizes.channelDockCollapsed = collapsed;
    showFold(channelDivider, collapsed, channelFoldedTitle, channelOpenTitle);
    windowSettings.save("channelDockCollapsed", collapsed);
    layout.placeColumnsAgain();
    A11y::announce(content, Lang::tr(collapsed ? "Channels list folded" : "Channels list open"), false);
}

// Has no fold limit: dragging an open strip down stops at meterMinimum. A folded strip opens on
// the first upward move, so a drag of 5 px already shows it at the minimum height. The height is
// not stored here; the step and drag-end handlers do that.
void DocksController::setMeterDockHeight(int height)
{
    if (dockSizes.meterDockCollapsed)
    {
        if (height <= 0)
            return;
        // Set before unfolding, so the one layout pass made there uses the new height.
        dockSizes.meterDockHeight = juce::jlimit(meterMinimum, meterMaximum, height);
        setMeterDockCollapsed(false);
        return;
    }
    dockSizes.meterDockHeight = juce::jlimit(meterMinimum, meterMaximum, height);
    layout.placeColumnsAgain();
}

// Saves, lays out and announces on each call without comparing with the old state, so callers
// should pass a real change. The divider's click passes the opposite state, and setMeterDockHeight
// calls this only while the strip is folded.
void DocksController::setMeterDockCollapsed(bool collapsed)
{
    dockSizes.meterDockCollapsed = collapsed;
    meterDivider.collapsed = collapsed;
    meterDivider.setTitle(Lang::tr(collapsed ? meterFoldedTitle : meterOpenTitle));
    meterDivider.setTooltip(Lang::tr(collapsed ? meterFoldedTip : meterOpenTip));
    meterDivider.repaint();
    windowSettings.save("meterDockCollapsed", collapsed);
    layout.placeColumnsAgain();
    A11y::announce(content, Lang::tr(collapsed ? "Meter Strip folded" : "Meter Strip open"), false);
}

void DocksController::savePadDockWidth()
{
    windowSettings.store("padDockWidth", dockSizes.padDockWidth);
}

void DocksController::saveChannelDockWidth()
{
    windowSettings.save("channelDockWidth", dockSizes.channelDockWidth);
}

// Builds the hooks through which the channels list reaches the strips, the selection and the
// settings. Each hook asks a weak reference first, so a host that outlives the controller gets
// empty results and does nothing. The strips and the selection are held as plain pointers and must
// live at least as long as the controller.
ChannelSidebarUi::Host DocksController::makeSidebarHost(ListedStrips& strips, ListedStripSelection& selection)
{
    ChannelSidebarUi::Host host;
    const auto weak = juce::WeakReference<DocksController>(this);
    auto* listed = &strips;
    host.getStrips = [weak, listed]
    { return weak.get() != nullptr ? listed->listedStrips() : std::vector<ChannelStrip*>(); };
    host.setShown = [weak, listed](const std::vector<ChannelStrip*>& targets, bool shown)
    {
        if (weak.get() == nullptr)
            return;
        bool changed = false;
        // The list is asked whether it still holds a strip before the strip is touched, because a
        // target may have been removed since the caller collected it. A strip is changed only when
        // its state differs: hiddenInView true with shown true means it has to appear.
        for (auto* strip : targets)
            if (listed->holdsListedStrip(strip) && strip->hiddenInView == shown)
            {
                strip->hiddenInView = !shown;
                strip->setVisible(shown);
                changed = true;
            }
        // One notice covers the whole batch, and none is sent when every target already had the
        // wanted state.
        if (changed)
            listed->listedStripsShownChanged();
    };
    auto* choose = &selection;
    // Shared by the single and the multiple selection. Strips no longer in the list are dropped,
    // and a lost focus strip is passed on as null. The result tells whether the focus strip is
    // still held, so selectStrip can speak its name without touching a deleted strip.
    auto select = [weak, listed, choose](const std::vector<ChannelStrip*>& targets, ChannelStrip* focus)
    {
        if (weak.get() == nullptr)
            return false;
        std::vector<ChannelStrip*> live;
        for (auto* strip : targets)
            if (listed->holdsListedStrip(strip))
                live.push_back(strip);
        const bool focused = listed->holdsListedStrip(focus);
        choose->selectListedStrips(live, focused ? focus : nullptr);
        return focused;
    };
    host.selectStrip = [select](ChannelStrip* strip)
    {
        if (select({strip}, strip))
            A11y::announce(*strip, strip->getName() + Lang::tr(", selected"), false);
    };
    host.selectStrips = [select](const std::vector<ChannelStrip*>& targets, ChannelStrip* focus)
    { select(targets, focus); };
    host.selectRange = [weak, listed, choose](ChannelStrip& to, const std::function<bool(int, int)>& takes)
    {
        // An empty result means that no range was selected because the controller or the strip is
        // gone.
        if (weak.get() == nullptr || !listed->holdsListedStrip(&to))
            return std::optional<size_t>();
        return choose->selectListedRange(to, takes);
    };
    // Makes a reader for one settings key. The returned function keeps only the pointer to the
    // key, so the key has to be a string literal or live as long as the host. The settings are
    // looked up at each call, and an empty string comes back when there are none.
    auto setting = [weak](const char* key)
    {
        return [weak, key]
        {
            auto* docks = weak.get();
            auto* s = docks != nullptr ? docks->windowSettings.get() : nullptr;
            return s != nullptr ? s->getValue(key) : juce::String();
        };
    };
    // The writing counterpart, under the same rule for the key; once the controller is gone the
    // value is dropped.
    auto store = [weak](const char* key)
    {
        return [weak, key](const juce::String& value)
        {
            if (auto* docks = weak.get())
                docks->windowSettings.save(key, value);
        };
    };
    host.getFolds = setting("channelsCollapsed");
    host.setFolds = store("channelsCollapsed");
    host.getSizes = setting("channelsSizes");
    host.setSizes = store("channelsSizes");
    return host;
}

// Pinning ------------------------------------------------------------------------------------------------

void DocksController::loadPins()
{
    auto* settings = windowSettings.get();
    if (settings == nullptr)
        return;
    pinState.padsPinned = settings->getBoolValue("padsPinned", false);
    pinState.mediaPinned = settings->getBoolValue("mediaPinned", false);
    pinState.visPinned = settings->getBoolValue("visPinned", false);
    pinState.meterDocked = settings->getBoolValue("meterDocked", false);
}

// Like the three setters after it, this records and stores the state only. Moving the panel into
// or out of its dock is left to the caller.
void DocksController::setPadsPinned(bool pinned)
{
    pinState.padsPinned = pinned;
    windowSettings.store("padsPinned", pinned);
}

void DocksController::setMediaPinned(bool pinned)
{
    pinState.mediaPinned = pinned;
    windowSettings.save("mediaPinned", pinned);
}

void DocksController::setVisPinned(bool pinned)
{
    pinState.visPinned = pinned;
    windowSettings.save("visPinned", pinned);
}

void DocksController::setMeterDocked(bool docked)
{
    pinState.meterDocked = docked;
    windowSettings.save("meterDocked", docked);
}

// Takes the pins from a window set into memory without writing them to the settings. The media pin
// is not read here and keeps its current state.
void DocksController::applyStoredPins(const WindowSetValues::Reader& read)
{
    pinState.padsPinned = read.flag("padsPinned", false);
    pinState.visPinned = read.flag("visPinned", false);
    pinState.meterDocked = read.flag("meterDocked", false);
}

// Brings the docks' figures from a window set into memory and updates the two side dividers, but
// writes no settings and places nothing; the caller has to run the layout afterwards. Sizes are
// limited here because a record can hold any number: a channels list width of 5000 becomes
// channelMaximum.
void DocksController::applyStoredDocks(const WindowSetValues::Reader& read)
{
    auto& s = dockSizes;
    s.channelsDocked = read.flag("channelsDocked", false);
    s.channelDockWidth = juce::jlimit(channelMinimum, channelMaximum, read.whole("channelDockWidth", 220));
    s.channelDockCollapsed = read.flag("channelDockCollapsed", false);
    showFold(channelDivider, s.channelDockCollapsed, channelFoldedTitle, channelOpenTitle);
    s.padDockWidth = juce::jlimit(padMinimum, padStoredMaximum, read.whole("padDockWidth", 260));
    s.rightBarCollapsed = read.flag("rightBarCollapsed", false);
    showFold(rightDivider, s.rightBarCollapsed, rightBarFoldedTitle, rightBarOpenTitle);
    s.meterDockHeight = juce::jlimit(meterMinimum, meterMaximum, read.whole("meterDockHeight", 300));
}

// Window sets --------------------------------------------------------------------------------------------

void DocksController::addWindowSetsMenu(juce::PopupMenu& menu)
{
    auto store = windowSets();
    const auto sets = store.load();
    juce::PopupMenu sub, deletion;
    sub.addItem(menuSave, Lang::tr("Save Current Window Set"));
    // The stored list is kept, not shown: the user learns why no set is listed.
    if (store.problem().isNotEmpty())
        sub.addItem(-1, Lang::tr("The stored Window Sets cannot be read; they are kept aside"), false);
    if (!sets.isEmpty())
        sub.addSeparator();
    // An item's id carries the index of its set, so menuRecall + 2 recalls the third one and
    // menuDelete + 2 deletes it. Stopping at menuListed bounds both id ranges.
    for (int i = 0; i < sets.size() && i < menuListed; ++i)
    {
        const auto name = WindowSetStore::nameOf(sets, i);
        auto label = name;
        // Only the first keyCommandSets sets can show a key command. Its number counts from 1, as
        // in the command ids: index 0 belongs to "windowset.1".
        if (i < keyCommandSets)
            label << "   (" << Lang::tr("Key Command") << " " << juce::String(i + 1) << ")";
        sub.addItem(menuRecall + i, label);
        deletion.addItem(menuDelete + i, name);
    }
    if (!sets.isEmpty())
        sub.addSubMenu(Lang::tr("Delete Window Set"), deletion);
    menu.addSubMenu(Lang::tr("Window Sets"), sub);
}

bool DocksController::handleWindowSetMenu(int id)
{
    // Any other id is refused, so the caller can offer it to the next menu handler. An id in the
    // range counts as handled even when its set no longer exists.
    if (id < menuSave || id > menuEnd)
        return false;
    // The tests run upwards through the id ranges and rely on their order: save first, then the
    // recall ids, then the delete ids.
    if (id == menuSave)
        showSaveWindowSetDialog();
    else if (id < menuDelete)
        recallWindowSet(id - menuRecall);
    else
    {
        // The id gives only an index, so the list is loaded again to find the name that
        // deleteWindowSet expects. An index past the end does nothing.
        const auto sets = windowSets().load();
        if (const int index = id - menuDelete; index < sets.size())
            deleteWindowSet(index, WindowSetStore::nameOf(sets, index));
    }
    return true;
}

bool DocksController::runWindowSetCommand(const juce::String& id)
{
    if (!id.startsWith("windowset."))
        return false;
    // Command numbers count from 1 and indexes from 0, so "windowset.3" recalls index 2. A number
    // without a set is ignored by recallWindowSet.
    recallWindowSet(WindowSetValues::leadingDigits(id.fromFirstOccurrenceOf(".", false, false)) - 1);
    return true;
}

void DocksController::recallWindowSet(int index)
{
    const auto sets = windowSets().load();
    if (index < 0 || index >= sets.size())
        return;
    // Applied in a later message, so the menu or key handler that asked has returned before
    // windows move. The record is captured now, which fixes the choice even if the stored list
    // changes in between. The receiver is looked up only when the message runs, as it or the
    // controller may be gone.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<DocksController>(this), record = WindowSetStore::recordOf(sets, index)]
        {
            if (auto* docks = weak.get(); docks != nullptr && docks->madeLater.windowSets != nullptr)
                docks->madeLater.windowSets->applyWindowSet(record);
        });
    A11y::announce(content, Lang::tr("Window Set ") + WindowSetStore::nameOf(sets, index), false);
}

// Returns true only when the store accepted the set. A name of nothing but spaces is refused
// before any window is read, and a negative result from the store counts as failure, so success is
// announced only when it happened.
bool DocksController::saveWindowSet(const juce::String& rawName)
{
    const auto name = rawName.trim();
    if (name.isEmpty())
        return false;
    const auto record =
        madeLater.windowSets != nullptr ? madeLater.windowSets->captureWindowSet() : juce::var();
    if (windowSets().save(name, record) < 0)
        return false;
    A11y::announce(content, Lang::tr("Window Set saved: ") + name, false);
    return true;
}

void DocksController::showSaveWindowSetDialog()
{
    // Not held by a smart pointer: the last argument of enterModalState makes the framework delete
    // the window once it is dismissed.
    auto* alert = new juce::AlertWindow(
        Lang::tr("Save Window Set"),
        Lang::tr("A name for the layout of the windows (for example Live, Mixing, Karaoke)"),
        juce::MessageBoxIconType::NoIcon, &content);
    // The suggested name counts on from the stored sets, so with three of them it reads "Window
    // Set 4".
    alert->addTextEditor("name", Lang::tr("Window Set ") + juce::String(windowSets().load().size() + 1));
    // The framework leaves the field untitled; a screen reader would hear an entry without a name.
    alert->getTextEditor("name")->setTitle(Lang::tr("Name"));
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->addButton(Lang::tr("Save"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*alert);
    juce::Component::SafePointer<juce::AlertWindow> weakAlert(alert);
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [weak = juce::WeakReference<DocksController>(this), weakAlert](int result)
                               {
                                   // Runs after this method has returned, when the controller or
                                   // the window may be gone, so both are reached through weak
                                   // references. Only the Save button gives 1; Cancel and Escape
                                   // give 0 and leave everything as it was.
                                   auto* docks = weak.get();
                                   auto* editor =
                                       weakAlert != nullptr ? weakAlert->getTextEditor("name") : nullptr;
                                   if (docks != nullptr && result == 1 && editor != nullptr)
                                       docks->saveWindowSet(editor->getText());
                               }),
                           true);
    DialogUtil::focusNameField(*alert, "name");
}

bool DocksController::renameWindowSet(int index, const juce::String& expectedName,
                                      const juce::String& newName)
{
    // A refusal by the store ends here, without an announcement. The spoken name is trimmed, so
    // stray spaces around the typed text are not passed on.
    if (!windowSets().rename(index, expectedName, newName))
        return false;
    A11y::announce(content, Lang::tr("Window Set renamed: ") + newName.trim(), false);
    return true;
}

bool DocksController::deleteWindowSet(int index, const juce::String& expectedName)
{
    // The store gets both the index and the name the caller saw, and nothing is announced unless
    // it reports the removal.
    if (!windowSets().remove(index, expectedName))
        return false;
    A11y::announce(content, Lang::tr("Window Set deleted: ") + expectedName, false);
    return true;
}
