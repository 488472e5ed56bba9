// Window sets: what a named layout of the main window and the windows around it records, and how a
// recalled one is applied to them. The list, its menu, the Save dialog and the recall are the docks
// controller's.
#include "docks/WindowSetsController.h"

#include "app/WindowPlace.h"
#include "docks/CpuMeter.h"
#include "docks/CpuWindow.h"
#include "docks/DocksController.h"
#include "docks/RightBar.h"
#include "docks/StripRail.h"
#include "docks/WindowSetMembers.h"
#include "mixer/MixerModel.h"
#include "strip/ChannelStrip.h"
#include "strip/StripViewStore.h"

namespace
{
/** The bounds text of a window that exists and is visible, else empty text. */
juce::String shownBounds(const juce::Component* window)
{
    // Empty text has a meaning on recall: it parses to 0 0 0 0, which `opens` refuses, so the
    // window is closed.
    return window != nullptr && window->isVisible() ? WindowPlace::toText(window->getBounds())
                                                    : juce::String();
}

// Tells whether recorded bounds ask for an open window. Missing or empty text parses to zero width
// and height and so reads as closed; the position plays no part.
bool opens(const juce::Rectangle<int>& bounds) noexcept
{
    return bounds.getWidth() > 0 && bounds.getHeight() > 0;
}

/** Asks the window to close as its close button does: some call their owner, others hide. */
void closeAsItsButtonDoes(juce::Component* window)
{
    // A null pointer or a component that is not a `DocumentWindow` fails the cast and is left as
    // it is.
    if (auto* document = dynamic_cast<juce::DocumentWindow*>(window))
        document->closeButtonPressed();
}
} // namespace

WindowSetsController::WindowSetsController(DocksController& docksController, MixerModel& mixerModel,
                                           StripViewStore& store, SideDocks::RightBar& bar,
                                           SideDocks::StripRail& rail, CpuMeter& meter, Host& owner)
    : docks(docksController), mixer(mixerModel), stripView(store), rightBar(bar), stripRail(rail),
      cpuMeter(meter), host(owner), members(std::make_unique<WindowSetMembers>())
{
    // Hands this object to the docks as their way to capture and apply sets. The docks are held by
    // reference and used again in the destructor, so they must outlive this controller.
    docks.panels().windowSets = this;
}

WindowSetsController::~WindowSetsController()
{
    // Another one may have been handed in since.
    if (docks.panels().windowSets == this)
        docks.panels().windowSets = nullptr;
}

// Owners enter their windows here before a set is captured or recalled. Until then the key reads
// as a window that does not exist: it is captured as empty text, and a recall can neither open nor
// place it.
void WindowSetsController::registerWindow(SetWindow which, WindowSetMember member)
{
    members->add(which, std::move(member));
}

const WindowSetMembers& WindowSetsController::windows() const noexcept
{
    return *members;
}

// The settings that make up a layout, used in both directions: a capture copies those present in
// the settings file, a recall writes or removes every one of them. A key added here is therefore
// erased from the settings when a set without it is recalled.
const juce::StringArray& WindowSetsController::uiLayoutKeys()
{
    static const juce::StringArray keys = []
    {
        juce::StringArray k{"channelsDocked",
                            "channelDockWidth",
                            "channelDockCollapsed",
                            "channelsCollapsed",
                            "channelsSizes",
                            "channelsWindowBounds",
                            "channelsWindowOnTop",
                            "meterDocked",
                            "meterDockShown",
                            "meterDockHeight",
                            "meterStripBounds",
                            "meterStripOnTop",
                            "meterStripLarge",
                            "meterStripSizes",
                            "meterStripZoom",
                            "meterStripPanels",
                            "meterStripColumns",
                            "padsPinned",
                            "padDockShown",
                            "padDockWidth",
                            "padWinScale",
                            "rightBarCollapsed",
                            "rightBarPage",
                            "rightBarSplit0",
                            "rightBarSplit1",
                            "rightBottomTab",
                            "mediaPinned",
                            "visPinned",
                            "visBounds",
                            "visMode",
                            "veyraDockShown",
                            "stripWidth",
                            "stripFaderKnob",
                            "stripRailFolded",
                            "stripSectionOrder4",
                            "insertSendsSplit",
                            "toolbarHidden",
                            "toolbarOrder",
                            "toolbarBottom",
                            "uiZoom",
                            "focusZoomWidth",
                            "cpuDetails"};
        // The element and section keys come from `ChannelStrip`, so the list follows its counts;
        // the captures of the live values below use the same functions and must keep matching
        // them.
        for (int element = 0; element < ChannelStrip::numElements; ++element)
            k.add(ChannelStrip::elementShowText(element));
        for (int section = 0; section < MixerModel::numSectionSizes; ++section)
            k.add(ChannelStrip::sectionSizeKey(section));
        return k;
    }();
    return keys;
}

// The names are the property names inside saved sets. Changing one would make existing sets read
// as having no bounds for that window, and recalling them would close it.
const char* WindowSetsController::keyOf(SetWindow which) noexcept
{
    switch (which)
    {
        case SetWindow::channels:
            return "channels";
        case SetWindow::meters:
            return "meters";
        case SetWindow::media:
            return "media";
        case SetWindow::pads:
            return "pads";
        case SetWindow::vis:
            return "vis";
        case SetWindow::keys:
            return "keys";
        case SetWindow::hw:
            return "hw";
        case SetWindow::plugins:
            return "plugins";
    }
    return "";
}

// Capture -----------------------------------------------------------------------------------------------

WindowSetsController::View WindowSetsController::currentView() const
{
    View view;
    // Each hook in `views` is optional; where one is empty, the field keeps the value that `View`
    // starts with.
    const auto answer = [](const auto& owner, auto& part)
    {
        if (owner)
            part = owner();
    };
    answer(views.uiZoom, view.uiZoom);
    answer(views.focusZoomWidth, view.focusZoomWidth);
    answer(views.meterDockShown, view.meterDockShown);
    answer(views.padDockShown, view.padDockShown);
    answer(views.padWindowScale, view.padWinScale);
    answer(views.jamRoomDockShown, view.veyraDockShown);
    return view;
}

// Builds the layout in two layers: first the stored settings, then the live values over them. A
// key with no live value here, such as "channelsWindowBounds", comes from the settings file alone
// and is left out if it is not stored.
juce::var WindowSetsController::captureUiLayout()
{
    auto* ui = new juce::DynamicObject();
    // `result` shares ownership of the object from here on, so the bare pointer used by the
    // lambdas below stays valid until the return.
    juce::var result(ui);
    if (auto* s = docks.settingsFile())
        for (const auto& key : uiLayoutKeys())
            if (s->containsKey(key))
                ui->setProperty(key, s->getValue(key));
    auto set = [ui](const juce::String& key, const juce::var& value) { ui->setProperty(key, value); };
    // Flags are kept as 1 or 0, so that they become plain digits when a recall writes them to the
    // settings as text.
    auto flag = [&set](const juce::String& key, bool on) { set(key, on ? 1 : 0); };
    const auto& sizes = docks.sizes();
    const auto& pins = docks.pins();
    const auto view = currentView();
    flag("channelsDocked", sizes.channelsDocked);
    set("channelDockWidth", sizes.channelDockWidth);
    flag("channelDockCollapsed", sizes.channelDockCollapsed);
    flag("meterDocked", pins.meterDocked);
    // A floating meter strip is recorded as 0 here even if the view reports its dock as shown, so
    // a recall does not open the dock for it.
    flag("meterDockShown", pins.meterDocked && view.meterDockShown);
    set("meterDockHeight", sizes.meterDockHeight);
    flag("padsPinned", pins.padsPinned);
    flag("padDockShown", view.padDockShown);
    set("padDockWidth", sizes.padDockWidth);
    set("padWinScale", view.padWinScale);
    flag("rightBarCollapsed", sizes.rightBarCollapsed);
    set("rightBarPage", rightBar.getPage());
    set("rightBarSplit0", rightBar.getSplit(0));
    set("rightBarSplit1", rightBar.getSplit(1));
    set("rightBottomTab", rightBar.getBottomTab());
    flag("mediaPinned", pins.mediaPinned);
    flag("visPinned", pins.visPinned);
    flag("veyraDockShown", view.veyraDockShown);
    set("stripWidth", mixer.stripWidth());
    flag("stripFaderKnob", mixer.fadersAsKnobs());
    flag("stripRailFolded", stripRail.isFolded());
    set("stripSectionOrder4", mixer.sectionOrderText());
    set("insertSendsSplit", mixer.currentInsertSendsSplit());
    set("uiZoom", view.uiZoom);
    set("focusZoomWidth", view.focusZoomWidth);
    flag("cpuDetails", cpuMeter.detailsShown);
    for (int element = 0; element < ChannelStrip::numElements; ++element)
        flag(ChannelStrip::elementShowText(element), mixer.sectionVisible(element));
    for (int section = 0; section < MixerModel::numSectionSizes; ++section)
        set(ChannelStrip::sectionSizeKey(section), mixer.sectionSize(section));
    return result;
}

// Records the docking states, the bounds of the visible windows and the whole layout under "ui".
// The presence of that object is what later makes `applyWindowSet` take the full layout path.
juce::var WindowSetsController::captureWindowSet()
{
    auto* record = new juce::DynamicObject();
    juce::var result(record);
    const auto& pins = docks.pins();
    record->setProperty("main", WindowPlace::toText(host.mainWindowBounds()));
    record->setProperty("chDock", docks.sizes().channelsDocked);
    record->setProperty("mDock", pins.meterDocked);
    record->setProperty("vPin", pins.visPinned);
    record->setProperty("pPin", pins.padsPinned);
    // These seven keys are written even for a closed window, then with empty text. The CPU and
    // plugins windows further down get a property only while open, and a missing property reads as
    // closed on recall just the same.
    for (const auto which : {SetWindow::channels, SetWindow::meters, SetWindow::media, SetWindow::pads,
                             SetWindow::vis, SetWindow::keys, SetWindow::hw})
        record->setProperty(keyOf(which), shownBounds(members->window(which)));
    record->setProperty("v", 2);
    record->setProperty("ui", captureUiLayout());
    record->setProperty("chOpen", members->shown(SetWindow::channels));
    record->setProperty("folds", rightBar.foldState());
    // Void means there is no view state to keep. Leaving the property out makes a recall leave the
    // view alone instead of handing it an empty state.
    if (const auto video = members->viewState(SetWindow::media); !video.isVoid())
        record->setProperty("video", video);
    if (cpuMeter.window != nullptr)
        record->setProperty("cpu", WindowPlace::toText(cpuMeter.window->getBounds()));
    if (auto* manager = members->window(SetWindow::plugins); manager != nullptr && manager->isVisible())
        record->setProperty("plugins", WindowPlace::toText(manager->getBounds()));
    return result;
}

// Apply -------------------------------------------------------------------------------------------------

void WindowSetsController::restoreWindowBounds(const juce::var& set, const char* key,
                                               const std::function<juce::Component*()>& window,
                                               const std::function<void()>& open,
                                               const std::function<void(juce::Rectangle<int>)>& place)
{
    // A missing key gives empty text and so zero bounds, which leads to the closing branch below:
    // a set that says nothing of a window closes it.
    const auto bounds = WindowPlace::parse(set.getProperty(key, {}).toString());
    auto* existing = window();
    const bool visible = existing != nullptr && existing->isVisible();
    if (opens(bounds))
    {
        // A window that is already visible is only moved. Otherwise the pointer must be fetched
        // again after `open`, which may have created the window; it can still be null if nothing
        // was opened.
        if (!visible)
        {
            open();
            existing = window();
        }
        if (existing != nullptr)
        {
            if (place)
                place(bounds);
            else
                existing->setBounds(bounds);
        }
    }
    else if (visible)
    {
        // Reached only for a visible window, so one that is hidden or does not exist gets no close
        // request.
        closeAsItsButtonDoes(existing);
    }
}

// Binds the generic restore to one registered window. The window is passed as a function, not a
// pointer, because it may come into being halfway through.
void WindowSetsController::restoreSetWindow(const juce::var& set, SetWindow which)
{
    restoreWindowBounds(
        set, keyOf(which), [this, which] { return members->window(which); },
        [this, which] { members->open(which); },
        [this, which](juce::Rectangle<int> bounds) { members->place(which, bounds); });
}

namespace
{
// Calls a panel hook if one is connected; an empty hook leaves the panel where it is.
void place(const std::function<void(bool)>& move, bool where)
{
    if (move)
        move(where);
}
} // namespace

// Applies the docking first and the floating windows after it, because the tests further down read
// the docking as the set has just made it. A value that is not an object changes nothing.
void WindowSetsController::applyWindowSet(const juce::var& set)
{
    if (!set.isObject())
        return;
    // Sets without a "ui" object carry docking flags and bounds only; for them just those are
    // applied, and sizes, folds and strip settings stay as they are.
    const bool layout = set["ui"].isObject();
    if (layout)
    {
        applyUiLayout(set);
    }
    else
    {
        // A flag missing from the set takes the current state, so the comparisons below find no
        // difference and the panel is not moved.
        auto truth = [&set](const char* key, bool current)
        { return set.hasProperty(key) ? (bool) set[key] : current; };
        const auto& pins = docks.pins();
        // The hook runs only on a change: with the list docked now, a set holding true does
        // nothing, while one holding false calls it with false.
        if (const bool d = truth("chDock", docks.sizes().channelsDocked); d != docks.sizes().channelsDocked)
            place(panels.dockChannelsList, d);
        if (const bool d = truth("mDock", pins.meterDocked); d != pins.meterDocked)
            place(panels.dockMeterStrip, d);
        if (const bool d = truth("vPin", pins.visPinned); d != pins.visPinned)
            place(panels.pinVisualiser, d);
        if (const bool d = truth("pPin", pins.padsPinned); d != pins.padsPinned)
            place(panels.pinPads, d);
        applyMainBounds(set);
    }

    // A docked or pinned panel has no window of its own to place.
    if (!docks.sizes().channelsDocked)
        restoreSetWindow(set, SetWindow::channels);
    if (!docks.pins().meterDocked)
        restoreSetWindow(set, SetWindow::meters);
    if (!docks.pins().visPinned)
        restoreSetWindow(set, SetWindow::vis);
    if (!docks.pins().padsPinned)
        restoreSetWindow(set, SetWindow::pads);
    // Closing the Media window while its recorder takes would end the take: a set that has no Media
    // window leaves it up until the take is over.
    const bool keepTake = members->busy(SetWindow::media) &&
                          !opens(WindowPlace::parse(set.getProperty(keyOf(SetWindow::media), {}).toString()));
    // The take matters only when the set has no Media bounds. If it has them, the window is moved
    // rather than closed, so it is restored even during a take.
    for (const auto which : {SetWindow::media, SetWindow::keys, SetWindow::hw})
        if (which != SetWindow::media || !keepTake)
            restoreSetWindow(set, which);

    // The steps from here on belong to sets with a layout; a set without one leaves the CPU
    // window, the plugins window and the right bar untouched.
    if (!layout)
        return;
    const auto& ui = set["ui"];
    // Runs after the Media window was restored above, so a window opened by this recall can
    // receive its view state.
    if (set.hasProperty("video"))
        members->applyViewState(SetWindow::media, set["video"]);
    applyCpuWindow(set);
    applyPluginsWindow(set);
    using WindowSetValues::leadingDigits;
    // A page or tab the set does not hold is given its current value again, so it stays as it is.
    rightBar.setPage(ui.hasProperty("rightBarPage") ? leadingDigits(ui["rightBarPage"]) : rightBar.getPage(),
                     false);
    rightBar.setBottomTab(ui.hasProperty("rightBottomTab") ? leadingDigits(ui["rightBottomTab"])
                                                           : rightBar.getBottomTab(),
                          false);
    rightBar.applyFoldState(set["folds"]);
    // Stores what the bar reports after the change, not the set's own text, so the settings match
    // what is on show.
    docks.storeSetting("rightBarPage", rightBar.getPage());
    docks.saveSetting("rightBottomTab", rightBar.getBottomTab());
    // The host lays itself out last, when panels, pins and bar pages have their final state.
    host.layoutAfterSet();
}

void WindowSetsController::applyCpuWindow(const juce::var& set)
{
    // The window is dropped first in either case, so a set without CPU bounds ends with it closed
    // and one with them gets a newly opened window.
    cpuMeter.window.reset();
    const auto cpu = WindowPlace::parse(set.getProperty("cpu", {}).toString());
    if (!opens(cpu))
        return;
    // The CPU window keeps its own size: only where it stood comes back.
    cpuMeter.openPanel();
    // The recorded width and height only decide whether to open. From "100 80 400 300" just the
    // corner 100, 80 is used, joined to the size the window has now.
    if (cpuMeter.window != nullptr)
        cpuMeter.window->placement.place(cpuMeter.window->getBounds().withPosition(cpu.getPosition()));
}

void WindowSetsController::applyPluginsWindow(const juce::var& set)
{
    auto* manager = members->window(SetWindow::plugins);
    if (const auto bounds = WindowPlace::parse(set.getProperty("plugins", {}).toString()); opens(bounds))
    {
        // Opens even when the window is already visible, unlike `restoreWindowBounds`, and places
        // it afterwards so that the bounds reach a window created by the call.
        members->open(SetWindow::plugins);
        members->place(SetWindow::plugins, bounds);
    }
    else if (manager != nullptr && manager->isVisible())
    {
        closeAsItsButtonDoes(manager);
    }
}

// Moves the main window only for bounds with a positive width and height; otherwise it stays where
// it is, as the main window has no closed state to restore.
void WindowSetsController::applyMainBounds(const juce::var& set)
{
    if (const auto bounds = WindowPlace::parse(set.getProperty("main", {}).toString()); opens(bounds))
        host.placeMainWindow(bounds);
}

// Rebuilds the interface from the set's "ui" object in a fixed order: take down the windows,
// rewrite the settings, bring the live objects to the same values, then open or pin the panels.
// Opening them earlier would let them start from the previous settings.
void WindowSetsController::applyUiLayout(const juce::var& set)
{
    const auto& ui = set["ui"];
    auto* s = docks.settingsFile();
    // Checked before anything is closed, so no window is taken down when there is no layout or no
    // settings file to rebuild from.
    if (!ui.isObject() || s == nullptr)
        return;

    // Everything the set makes again goes first.
    members->closeForLayout();

    // Keys the set holds are written; keys it does not hold are removed, so their owners fall back to
    // their defaults (a set saved before the toolbar was rearranged brings the first order back).
    for (const auto& key : uiLayoutKeys())
    {
        if (ui.hasProperty(key))
            s->setValue(key, ui[juce::Identifier(key)].toString());
        else
            s->removeValue(key);
    }

    // The second argument of each read stands in for a key the set lacks. With "uiZoom" missing,
    // for example, the zoom goes to 100 instead of staying at its current value.
    const WindowSetValues::Reader read{ui};
    if (views.setUiZoom)
        views.setUiZoom(read.whole("uiZoom", 100));
    // The store writes the width the strips take, in place of the set's text written above.
    stripView.setStripWidth(read.whole("stripWidth", MixerModel::defaultStripWidth));
    mixer.setFadersAsKnobs(read.flag("stripFaderKnob", false));
    for (int element = 0; element < ChannelStrip::numElements; ++element)
        mixer.setElementShown(element, read.flag(ChannelStrip::elementShowText(element), true));
    // A set without the key passes empty text, so an order chosen since then is not kept.
    mixer.setSectionOrderText(ui.getProperty("stripSectionOrder4", juce::String()).toString());
    const int split = read.whole("insertSendsSplit", 0);
    mixer.setInsertSendsSplit(split);
    // Each size is limited by the others, so a second pass lets every one reach its stored value.
    for (int pass = 0; pass < 2; ++pass)
        for (int section = 0; section < MixerModel::numSectionSizes; ++section)
            mixer.setSectionSize(section, read.whole(ChannelStrip::sectionSizeKey(section), 0));
    // Given a second time so that the set's split is the last value applied, whatever the size
    // passes did in between.
    mixer.setInsertSendsSplit(split);
    stripRail.setFolded(read.flag("stripRailFolded", false));
    if (views.setFocusZoomWidth)
        views.setFocusZoomWidth(read.whole("focusZoomWidth", 0));
    cpuMeter.setDetailsShown(read.flag("cpuDetails", false));
    // Comes after visibility, order, split and sizes, so the strips are laid out once with all of
    // the set's values.
    stripView.relayoutStrips();
    if (views.reloadToolbar)
        views.reloadToolbar();

    // The docks' sizes and folds with their dividers, and the pins the panels follow below.
    docks.applyStoredDocks(read);
    // Must precede the panel steps below, which read the pins to decide what to open, hide or
    // show.
    docks.applyStoredPins(read);
    for (int index = 0; index < 2; ++index)
    {
        const auto key = "rightBarSplit" + juce::String(index);
        // Keeps both parts of the bar visible: a stored 0.95 becomes 0.9, and a missing value
        // gives an even 0.5.
        rightBar.setSplit(index, (float) juce::jlimit(0.1, 0.9, read.number(key, 0.5)));
        rightBar.resized();
    }

    applyMainBounds(set);
    // The list was taken down above, so opening it is what toggling it would do: it comes back where the
    // set's docking puts it.
    if ((bool) set.getProperty("chOpen", false))
        members->open(SetWindow::channels);

    const auto& pins = docks.pins();
    // The player is moved only if its pin differs from the set's. As the two differ, the negated
    // current pin is the set's value: unpinned now and 1 in the set calls the hook with true.
    if (read.flag("mediaPinned", false) != pins.mediaPinned)
    {
        // A recording keeps its window when the player leaves the sidebar.
        if (pins.mediaPinned && members->busy(SetWindow::media))
            members->open(SetWindow::media);
        place(panels.pinMediaPlayer, !pins.mediaPinned);
    }
    if (pins.padsPinned)
    {
        // A pinned pad panel must not also stand in its own window, so an existing one is hidden;
        // its dock page is brought up only when the set had it shown.
        if (auto* window = members->window(SetWindow::pads))
            window->setVisible(false);
        if (read.flag("padDockShown", false))
            place(panels.showPadDockPage, true);
    }
    if (pins.visPinned)
        place(panels.pinVisualiser, true);
    // Compared with the view as it is now, so the dock is switched only when its state has to
    // change.
    if (const bool jam = read.flag("veyraDockShown", false); jam != currentView().veyraDockShown)
        place(panels.showJamRoomDock, jam);
    // Covers the docked strip only. A floating one is opened and placed later by `applyWindowSet`,
    // from the bounds under "meters".
    if (pins.meterDocked && read.flag("meterDockShown", false))
        members->open(SetWindow::meters);
}
