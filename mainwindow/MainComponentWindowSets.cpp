// Window sets: what a named layout of the main window and the windows around it records, and how a
// recalled one is applied to them. The list, its menu, the Save dialog and the recall are the docks
// controller's.
#include "mainwindow/MainComponent.h"

#include "docks/ChannelSidebarUi.h"
#include "docks/CpuWindow.h"
#include "meters/ui/MeterStripContent.h"
#include "pads/ui/PadWindow.h"
#include "player/ui/RecorderContent.h"
#include "plugins/PluginHost.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/KeyCommandsUi.h"
#include "strip/ChannelStrip.h"
#include "visualiser/ui/VisualiserContent.h"

namespace
{
/** The bounds text of a window that exists and is visible, else empty text. */
juce::String shownBounds(const juce::Component* window)
{
    return window != nullptr && window->isVisible() ? WindowPlace::toText(window->getBounds())
                                                    : juce::String();
}

bool opens(const juce::Rectangle<int>& bounds) noexcept
{
    return bounds.getWidth() > 0 && bounds.getHeight() > 0;
}
} // namespace

// The list ----------------------------------------------------------------------------------------------

juce::Array<juce::var> MainComponent::loadWindowSets()
{
    return docks.windowSets().load();
}

void MainComponent::storeWindowSets(const juce::Array<juce::var>& sets)
{
    docks.windowSets().store(sets);
}

const juce::StringArray& MainComponent::uiLayoutKeys()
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
        for (int element = 0; element < ChannelStrip::numElements; ++element)
            k.add(ChannelStrip::elementShowText(element));
        for (int section = 0; section < 6; ++section)
            k.add(ChannelStrip::sectionSizeKey(section));
        return k;
    }();
    return keys;
}

// Capture -----------------------------------------------------------------------------------------------

juce::var MainComponent::captureUiLayout()
{
    auto* ui = new juce::DynamicObject();
    juce::var result(ui);
    if (auto* s = settingsFile())
        for (const auto& key : uiLayoutKeys())
            if (s->containsKey(key))
                ui->setProperty(key, s->getValue(key));
    auto set = [ui](const juce::String& key, const juce::var& value) { ui->setProperty(key, value); };
    auto flag = [&set](const juce::String& key, bool on) { set(key, on ? 1 : 0); };
    flag("channelsDocked", docks.sizes().channelsDocked);
    set("channelDockWidth", docks.sizes().channelDockWidth);
    flag("channelDockCollapsed", docks.sizes().channelDockCollapsed);
    const auto& pins = docks.pins();
    flag("meterDocked", pins.meterDocked);
    flag("meterDockShown", pins.meterDocked && dockedMeterStrip != nullptr);
    set("meterDockHeight", docks.sizes().meterDockHeight);
    flag("padsPinned", pins.padsPinned);
    flag("padDockShown", padsController.isDockShown());
    set("padDockWidth", docks.sizes().padDockWidth);
    set("padWinScale", padsController.windowScale());
    flag("rightBarCollapsed", docks.sizes().rightBarCollapsed);
    set("rightBarPage", rightBar.getPage());
    set("rightBarSplit0", rightBar.getSplit(0));
    set("rightBarSplit1", rightBar.getSplit(1));
    set("rightBottomTab", rightBar.getBottomTab());
    flag("mediaPinned", pins.mediaPinned);
    flag("visPinned", pins.visPinned);
    flag("veyraDockShown", veyraDockShown);
    set("stripWidth", mixer.stripWidth());
    flag("stripFaderKnob", mixer.fadersAsKnobs());
    flag("stripRailFolded", stripRail.isFolded());
    set("stripSectionOrder4", mixer.sectionOrderText());
    set("insertSendsSplit", mixer.currentInsertSendsSplit());
    set("uiZoom", uiZoom);
    set("focusZoomWidth", focusZoomWidth);
    flag("cpuDetails", cpuMeter.detailsShown);
    for (int element = 0; element < ChannelStrip::numElements; ++element)
        flag(ChannelStrip::elementShowText(element), mixer.sectionVisible(element));
    for (int section = 0; section < 6; ++section)
        set(ChannelStrip::sectionSizeKey(section), mixer.sectionSize(section));
    return result;
}

juce::var MainComponent::captureWindowSet()
{
    auto* record = new juce::DynamicObject();
    juce::var result(record);
    auto* top = getTopLevelComponent();
    record->setProperty("main", WindowPlace::toText(top != nullptr && top != this ? top->getBounds()
                                                                                  : juce::Rectangle<int>()));
    record->setProperty("chDock", docks.sizes().channelsDocked);
    record->setProperty("mDock", isMeterDocked());
    record->setProperty("vPin", isVisualiserPinned());
    record->setProperty("pPin", arePadsPinned());
    record->setProperty("channels", shownBounds(channelsWindow.get()));
    record->setProperty("meters", shownBounds(meterStripWindow.get()));
    record->setProperty("media", shownBounds(mediaController.window()));
    record->setProperty("pads", shownBounds(padsController.window()));
    record->setProperty("vis", shownBounds(visualiserWindow.get()));
    record->setProperty("keys", shownBounds(keyCommandsWindow.get()));
    record->setProperty("hw", shownBounds(hardwareController.window()));
    record->setProperty("v", 2);
    record->setProperty("ui", captureUiLayout());
    record->setProperty("chOpen", channelsWindow != nullptr || dockedChannelList != nullptr);
    record->setProperty("folds", rightBar.foldState());
    if (const auto video = mediaController.videoState(); !video.isVoid())
        record->setProperty("video", video);
    if (cpuMeter.window != nullptr)
        record->setProperty("cpu", WindowPlace::toText(cpuMeter.window->getBounds()));
    if (auto* manager = session.pluginHost().managerWindowIfOpen();
        manager != nullptr && manager->isVisible())
        record->setProperty("plugins", WindowPlace::toText(manager->getBounds()));
    return result;
}

// Apply -------------------------------------------------------------------------------------------------

void MainComponent::restoreWindowBounds(const juce::var& set, const char* key,
                                        const std::function<juce::DocumentWindow*()>& window,
                                        const std::function<void()>& open)
{
    const auto bounds = WindowPlace::parse(set.getProperty(key, {}).toString());
    auto* existing = window();
    const bool visible = existing != nullptr && existing->isVisible();
    if (opens(bounds))
    {
        if (!visible)
        {
            open();
            existing = window();
        }
        // A window that keeps its place while it opens takes the set's place as the one to keep.
        if (auto* meters = dynamic_cast<MeterStripUi::Window*>(existing))
            meters->placeAt(bounds);
        else if (existing != nullptr)
            existing->setBounds(bounds);
    }
    else if (visible)
    {
        existing->closeButtonPressed();
    }
}

void MainComponent::applyWindowSet(const juce::var& set)
{
    if (!set.isObject())
        return;
    const bool layout = set["ui"].isObject();
    if (layout)
    {
        applyUiLayout(set);
    }
    else
    {
        auto truth = [&set](const char* key, bool current)
        { return set.hasProperty(key) ? (bool) set[key] : current; };
        if (const bool d = truth("chDock", docks.sizes().channelsDocked); d != docks.sizes().channelsDocked)
            setChannelsDocked(d);
        if (const bool d = truth("mDock", isMeterDocked()); d != isMeterDocked())
            setMeterDocked(d);
        if (const bool d = truth("vPin", isVisualiserPinned()); d != isVisualiserPinned())
            setVisualiserPinned(d);
        if (const bool d = truth("pPin", padsController.isPinned()); d != padsController.isPinned())
            setPadsPinned(d);
        applyMainBounds(set);
    }

    if (!docks.sizes().channelsDocked)
        restoreWindowBounds(
            set, "channels", [this]() -> juce::DocumentWindow* { return channelsWindow.get(); },
            [this]
            {
                if (dockedChannelList == nullptr && channelsWindow == nullptr)
                    toggleSidebar();
            });
    if (!isMeterDocked())
        restoreWindowBounds(
            set, "meters", [this]() -> juce::DocumentWindow* { return meterStripWindow.get(); },
            [this] { showMeterStrip(); });
    if (!isVisualiserPinned())
        restoreWindowBounds(
            set, "vis", [this]() -> juce::DocumentWindow* { return visualiserWindow.get(); },
            [this] { showVisualiser(); });
    if (!padsController.isPinned())
        restoreWindowBounds(
            set, "pads", [this]() -> juce::DocumentWindow* { return padsController.window(); },
            [this] { showSamplePads(); });
    restoreWindowBounds(
        set, "media", [this]() -> juce::DocumentWindow* { return mediaController.window(); },
        [this] { showRecorder(true); });
    restoreWindowBounds(
        set, "keys", [this]() -> juce::DocumentWindow* { return keyCommandsWindow.get(); },
        [this] { showKeyCommands(); });
    restoreWindowBounds(
        set, "hw", [this]() -> juce::DocumentWindow* { return hardwareController.window(); },
        [this] { showHardwareSetup(); });

    if (!layout)
        return;
    const auto& ui = set["ui"];
    if (set.hasProperty("video"))
        mediaController.setVideoState(set["video"]);
    if (const auto cpu = WindowPlace::parse(set.getProperty("cpu", {}).toString()); opens(cpu))
    {
        cpuMeter.window.reset();
        cpuMeter.openPanel();
        if (cpuMeter.window != nullptr)
            cpuMeter.window->placement.place(cpuMeter.window->getBounds().withPosition(cpu.getPosition()));
    }
    else
    {
        cpuMeter.window.reset();
    }
    auto& plugins = session.pluginHost();
    if (const auto bounds = WindowPlace::parse(set.getProperty("plugins", {}).toString()); opens(bounds))
    {
        plugins.showManager(this);
        if (auto* manager = plugins.managerWindowIfOpen())
            manager->setBounds(bounds);
    }
    else if (auto* manager = dynamic_cast<juce::DocumentWindow*>(plugins.managerWindowIfOpen());
             manager != nullptr && manager->isVisible())
    {
        manager->closeButtonPressed();
    }
    using WindowSetValues::leadingDigits;
    rightBar.setPage(ui.hasProperty("rightBarPage") ? leadingDigits(ui["rightBarPage"]) : rightBar.getPage(),
                     false);
    rightBar.setBottomTab(ui.hasProperty("rightBottomTab") ? leadingDigits(ui["rightBottomTab"])
                                                           : rightBar.getBottomTab(),
                          false);
    rightBar.applyFoldState(set["folds"]);
    storeSetting("rightBarPage", rightBar.getPage());
    saveSetting("rightBottomTab", rightBar.getBottomTab());
    layoutColumns();
    layoutStrips(false);
    resized();
}

void MainComponent::applyMainBounds(const juce::var& set)
{
    const auto bounds = WindowPlace::parse(set.getProperty("main", {}).toString());
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    if (opens(bounds) && window != nullptr && !window->isFullScreen())
        window->setBounds(bounds);
}

void MainComponent::applyUiLayout(const juce::var& set)
{
    const auto& ui = set["ui"];
    auto* s = settingsFile();
    if (!ui.isObject() || s == nullptr)
        return;

    // Everything the set makes again goes first.
    channelsWindowPlace.flush();
    channelsWindow.reset();
    dockedChannelList.reset();
    meterStripWindow.reset();
    hideMeterDock();
    visualiserWindow.reset();
    if (pinnedVisualiser != nullptr)
    {
        rightBar.setPinnedVisualiser(nullptr);
        pinnedVisualiser.reset();
    }
    showPadDock(false);

    // Keys the set holds are written; keys it does not hold are removed, so their owners fall back to
    // their defaults (a set saved before the toolbar was rearranged brings the first order back).
    for (const auto& key : uiLayoutKeys())
    {
        if (ui.hasProperty(key))
            s->setValue(key, ui[juce::Identifier(key)].toString());
        else
            s->removeValue(key);
    }

    const WindowSetValues::Reader read{ui};
    setUiZoom(read.whole("uiZoom", 100), false);
    mixer.setStripWidth(juce::jlimit(52, 180, read.whole("stripWidth", 100)));
    mixer.setFadersAsKnobs(read.flag("stripFaderKnob", false));
    for (int element = 0; element < ChannelStrip::numElements; ++element)
        mixer.setElementShown(element, read.flag(ChannelStrip::elementShowText(element), true));
    mixer.setSectionOrderText(ui.getProperty("stripSectionOrder4", juce::String()).toString());
    const int split = read.whole("insertSendsSplit", 0);
    mixer.setInsertSendsSplit(split);
    // Each size is limited by the others, so a second pass lets every one reach its stored value.
    for (int pass = 0; pass < 2; ++pass)
        for (int section = 0; section < 6; ++section)
            mixer.setSectionSize(section, read.whole(ChannelStrip::sectionSizeKey(section), 0));
    mixer.setInsertSendsSplit(split);
    stripRail.setFolded(read.flag("stripRailFolded", false));
    focusZoomWidth = read.whole("focusZoomWidth", 0);
    cpuMeter.setDetailsShown(read.flag("cpuDetails", false));
    for (auto& strip : strips)
    {
        strip->resized();
        strip->repaint();
    }
    loadToolbarSettings();

    // The docks' sizes and folds with their dividers, and the pins the panels follow below.
    docks.applyStoredDocks(read);
    docks.applyStoredPins(read);
    for (int index = 0; index < 2; ++index)
    {
        const auto key = "rightBarSplit" + juce::String(index);
        rightBar.setSplit(index, (float) juce::jlimit(0.1, 0.9, read.number(key, 0.5)));
        rightBar.resized();
    }

    applyMainBounds(set);
    if ((bool) set.getProperty("chOpen", false))
        toggleSidebar();

    if (read.flag("mediaPinned", false) != isMediaPinned())
    {
        // A recording keeps its window when the player leaves the sidebar.
        if (isMediaPinned())
            showRecorder(true);
        setMediaPinned(!isMediaPinned());
    }
    if (padsController.isPinned())
    {
        if (auto* window = padsController.window())
            window->setVisible(false);
        if (read.flag("padDockShown", false))
            showPadDock(true);
    }
    if (isVisualiserPinned())
        setVisualiserPinned(true);
    if (const bool jam = read.flag("veyraDockShown", false); jam != veyraDockShown)
        setVeyraDock(jam, true);
    if (isMeterDocked() && read.flag("meterDockShown", false))
        showMeterStrip();
}

// Save, recall, delete, the menu: the docks controller's -------------------------------------------------

bool MainComponent::saveWindowSet(const juce::String& name)
{
    return docks.saveWindowSet(name);
}

void MainComponent::showSaveWindowSetDialog()
{
    docks.showSaveWindowSetDialog();
}

void MainComponent::recallWindowSet(int index)
{
    docks.recallWindowSet(index);
}

bool MainComponent::deleteWindowSet(int index, const juce::String& expectedName)
{
    return docks.deleteWindowSet(index, expectedName);
}

void MainComponent::addWindowSetsMenu(juce::PopupMenu& menu)
{
    docks.addWindowSetsMenu(menu);
}

bool MainComponent::handleWindowSetMenu(int id)
{
    return docks.handleWindowSetMenu(id);
}

bool MainComponent::runWindowSetCommand(const juce::String& id)
{
    return docks.runWindowSetCommand(id);
}
