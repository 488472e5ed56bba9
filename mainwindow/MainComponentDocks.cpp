// The main window's docks: the dividers of the right sidebar, the docked channels list and the docked
// Meter Strip, their sizes, folds and the settings that keep them.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "strip/ChannelStrip.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

constexpr int foldBelow = 110, padMinimum = 140, padStoredMaximum = 520, channelMinimum = 150,
              channelMaximum = 600;

const char* const rightBarOpenTitle = "Sample Pads panel width";
const char* const rightBarFoldedTitle = "Right sidebar (folded)";
const char* const channelOpenTitle = "Channels list width";
const char* const channelFoldedTitle = "Channels list (folded)";
const char* const meterOpenTitle = "Meter Strip height";
const char* const meterFoldedTitle = "Meter Strip (folded)";
const char* const meterOpenTip =
    "Drag to share the height between the mixer and the Meter Strip. Double-click to fold it.";
const char* const meterFoldedTip = "Click to open the Meter Strip again";
constexpr int meterMinimum = 160, meterMaximum = 2000;
} // namespace

void MainComponent::setupRightColumnDivider()
{
    addChildComponent(rightBarDivider);
    addChildComponent(channelDockDivider);
    rightBarDivider.setTitle(Lang::tr(rightBarOpenTitle));
    rightBarDivider.setDescription(Lang::tr("Left and Right arrow keys make the Sample Pads panel wider or "
                                            "narrower; narrower than the smallest width closes it"));
    channelDockDivider.panelOnLeft = true;
    channelDockDivider.setTitle(Lang::tr(channelOpenTitle));
    channelDockDivider.setDescription(
        Lang::tr("Left and Right arrow keys make the Channels list narrower or wider"));

    rightBarDivider.onDragStart = [this]
    {
        padDockRequest = rightBarCollapsed ? 0 : padDockWidth;
        padDragStart = padDockRequest;
    };
    // Dragging left widens the sidebar.
    rightBarDivider.onDrag = [this](int travel) { setPadDockWidth(padDragStart + travel); };
    rightBarDivider.onStep = [this](int step)
    {
        setPadDockWidth(padDockRequest + step);
        savePadDockWidth();
    };
    rightBarDivider.onDragEnd = [this] { savePadDockWidth(); };
    rightBarDivider.onClick = [this] { setRightBarCollapsed(!rightBarCollapsed); };

    channelDockDivider.onDragStart = [this]
    {
        channelDockRequest = channelDockCollapsed ? 0 : channelDockWidth;
        channelDragStart = channelDockRequest;
    };
    // The list stands left of its divider, so dragging right widens it.
    channelDockDivider.onDrag = [this](int travel) { setChannelDockWidth(channelDragStart - travel); };
    channelDockDivider.onStep = [this](int step)
    {
        setChannelDockWidth(channelDockRequest - step);
        saveChannelDockWidth();
        if (!channelDockCollapsed)
            A11y::announce(Lang::tr(channelOpenTitle) + " " + juce::String(channelDockWidth), false);
    };
    channelDockDivider.onDragEnd = [this] { saveChannelDockWidth(); };
    channelDockDivider.onClick = [this] { setChannelDockCollapsed(!channelDockCollapsed); };

    addChildComponent(meterDockDivider);
    meterDockDivider.setTitle(Lang::tr(meterOpenTitle));
    meterDockDivider.setDescription(
        Lang::tr("Drag up or down, or use the Up and Down arrow keys, to share the "
                 "height between the mixer and the pinned Meter Strip"));
    meterDockDivider.setTooltip(Lang::tr("Drag to share the height between the mixer and the Meter Strip"));
    auto meterHeightNow = [this]
    { return dockedMeterStrip != nullptr ? dockedMeterStrip->getHeight() : meterDockHeight; };
    meterDockDivider.onDragStart = [this, meterHeightNow]
    { meterDragStart = meterDockCollapsed ? 0 : meterHeightNow(); };
    // The Meter Strip stands under its divider, so dragging up makes it taller.
    meterDockDivider.onDrag = [this](int dy) { setMeterDockHeight(meterDragStart - dy); };
    meterDockDivider.onStep = [this, meterHeightNow](int step)
    {
        if (meterDockCollapsed)
            return;
        setMeterDockHeight(meterHeightNow() - step);
        storeSetting("meterDockHeight", meterDockHeight);
    };
    meterDockDivider.onDragEnd = [this]
    {
        // What the layout really gave it, which the main area's height may have capped.
        if (dockedMeterStrip != nullptr && !meterDockCollapsed)
            meterDockHeight = dockedMeterStrip->getHeight();
        saveSetting("meterDockHeight", meterDockHeight);
    };
    meterDockDivider.onClick = [this] { setMeterDockCollapsed(!meterDockCollapsed); };
    channelsButton.onClick = [this] { toggleSidebar(); };
}

void MainComponent::loadDockSettings()
{
    auto* s = settingsFile();
    if (s == nullptr)
        return;
    channelsDocked = s->getBoolValue("channelsDocked", false);
    channelDockWidth = juce::jlimit(channelMinimum, channelMaximum, s->getIntValue("channelDockWidth", 220));
    if (s->getBoolValue("channelSidebar", false))
        juce::MessageManager::callAsync(
            [weak = Weak(this)]
            {
                if (auto* main = weak.getComponent();
                    main != nullptr && main->dockedChannelList == nullptr && main->channelsWindow == nullptr)
                    main->toggleSidebar();
            });
    padDockWidth = juce::jlimit(padMinimum, padStoredMaximum, s->getIntValue("padDockWidth", 260));
    padDockRequest = padDockWidth;
    rightBarCollapsed = s->getBoolValue("rightBarCollapsed", false);
    rightBarDivider.folded = rightBarCollapsed;
    if (rightBarCollapsed)
        rightBarDivider.setTitle(Lang::tr(rightBarFoldedTitle));
    channelDockCollapsed = s->getBoolValue("channelDockCollapsed", false);
    channelDockDivider.folded = channelDockCollapsed;
    if (channelDockCollapsed)
        channelDockDivider.setTitle(Lang::tr(channelFoldedTitle));
    meterDockCollapsed = s->getBoolValue("meterDockCollapsed", false);
    meterDockDivider.collapsed = meterDockCollapsed;
    if (meterDockCollapsed)
    {
        meterDockDivider.setTitle(Lang::tr(meterFoldedTitle));
        meterDockDivider.setTooltip(Lang::tr(meterFoldedTip));
    }
}

void MainComponent::relayoutDocks()
{
    if (stripArea.getWidth() <= 0)
        return;
    layoutColumns();
    layoutStrips(false);
}

void MainComponent::setPadDockWidth(int width)
{
    const int most = juce::jmax(padMinimum, getWidth() / 2);
    padDockRequest = juce::jlimit(0, most, width);
    if (padDockRequest < foldBelow)
    {
        setRightBarCollapsed(true);
        return;
    }
    const int wanted = juce::jmax(padDockRequest, padMinimum);
    if (wanted == padDockWidth && !rightBarCollapsed)
        return;
    padDockWidth = wanted;
    if (rightBarCollapsed)
        setRightBarCollapsed(false);
    else
        relayoutDocks();
}

void MainComponent::setChannelDockWidth(int width)
{
    channelDockRequest = juce::jlimit(0, channelMaximum, width);
    if (channelDockRequest < foldBelow)
    {
        setChannelDockCollapsed(true);
        return;
    }
    const int wanted = juce::jlimit(channelMinimum, channelMaximum, channelDockRequest);
    if (wanted == channelDockWidth && !channelDockCollapsed)
        return;
    channelDockWidth = wanted;
    if (channelDockCollapsed)
        setChannelDockCollapsed(false);
    else
        relayoutDocks();
}

void MainComponent::setRightBarCollapsed(bool collapsed)
{
    if (collapsed == rightBarCollapsed)
        return;
    rightBarCollapsed = collapsed;
    rightBarDivider.folded = collapsed;
    rightBarDivider.setTitle(Lang::tr(collapsed ? rightBarFoldedTitle : rightBarOpenTitle));
    rightBarDivider.repaint();
    storeSetting("rightBarCollapsed", collapsed);
    relayoutDocks();
    A11y::announce(Lang::tr(collapsed ? "Right sidebar folded" : "Right sidebar open"), false);
}

void MainComponent::setChannelDockCollapsed(bool collapsed)
{
    if (collapsed == channelDockCollapsed)
        return;
    channelDockCollapsed = collapsed;
    channelDockDivider.folded = collapsed;
    channelDockDivider.setTitle(Lang::tr(collapsed ? channelFoldedTitle : channelOpenTitle));
    channelDockDivider.repaint();
    saveSetting("channelDockCollapsed", collapsed);
    relayoutDocks();
    A11y::announce(Lang::tr(collapsed ? "Channels list folded" : "Channels list open"), false);
}

void MainComponent::setMeterDockHeight(int height)
{
    if (meterDockCollapsed)
    {
        if (height <= 0)
            return;
        meterDockHeight = juce::jlimit(meterMinimum, meterMaximum, height);
        setMeterDockCollapsed(false);
        return;
    }
    meterDockHeight = juce::jlimit(meterMinimum, meterMaximum, height);
    relayoutDocks();
}

void MainComponent::setMeterDockCollapsed(bool collapsed)
{
    meterDockCollapsed = collapsed;
    meterDockDivider.collapsed = collapsed;
    meterDockDivider.setTitle(Lang::tr(collapsed ? meterFoldedTitle : meterOpenTitle));
    meterDockDivider.setTooltip(Lang::tr(collapsed ? meterFoldedTip : meterOpenTip));
    meterDockDivider.repaint();
    saveSetting("meterDockCollapsed", collapsed);
    relayoutDocks();
    A11y::announce(Lang::tr(collapsed ? "Meter Strip folded" : "Meter Strip open"), false);
}

void MainComponent::savePadDockWidth()
{
    storeSetting("padDockWidth", padDockWidth);
}

void MainComponent::saveChannelDockWidth()
{
    saveSetting("channelDockWidth", channelDockWidth);
}

ChannelSidebarUi::Host MainComponent::makeSidebarHost()
{
    ChannelSidebarUi::Host host;
    const auto weak = Weak(this);
    host.getStrips = [weak]
    {
        std::vector<ChannelStrip*> list;
        if (auto* main = weak.getComponent())
            for (auto& strip : main->strips)
                list.push_back(strip.get());
        return list;
    };
    host.setShown = [weak](const std::vector<ChannelStrip*>& targets, bool shown)
    {
        auto* main = weak.getComponent();
        if (main == nullptr)
            return;
        bool changed = false;
        for (auto* strip : targets)
            // A strip the list still names may have gone with a scene change since.
            if (main->indexOfStrip(strip) < (int) main->strips.size() && strip->hiddenInView == shown)
            {
                strip->hiddenInView = !shown;
                strip->setVisible(shown);
                changed = true;
            }
        if (!changed)
            return;
        const int keptX = main->stripViewport.getViewPositionX();
        main->layoutStrips();
        main->stripViewport.setViewPosition(keptX, main->stripViewport.getViewPositionY());
        main->repaint();
    };
    auto select = [weak](const std::vector<ChannelStrip*>& targets, ChannelStrip* focus)
    {
        auto* main = weak.getComponent();
        if (main == nullptr)
            return false;
        // A strip the list still names may have gone with a scene change or a delete since.
        auto live = [main](ChannelStrip* s)
        { return s != nullptr && main->indexOfStrip(s) < (int) main->strips.size(); };
        main->mixer.deselectAll();
        for (auto* strip : targets)
            if (live(strip))
                strip->setSelected(true);
        if (!live(focus))
            return false;
        // Keyboard channel steps and range selections start from it.
        main->mixer.selectionAnchor() = focus;
        main->focusedStrip = focus;
        if (focus->isVisible())
            main->scrollAnim.start(focus);
        return true;
    };
    host.selectStrip = [select](ChannelStrip* strip)
    {
        if (select({strip}, strip))
            A11y::announce(strip->getName() + Lang::tr(", selected"), false);
    };
    host.selectStrips = [select](const std::vector<ChannelStrip*>& targets, ChannelStrip* focus)
    { select(targets, focus); };
    auto setting = [weak](const char* key)
    {
        return [weak, key]
        {
            auto* main = weak.getComponent();
            auto* s = main != nullptr ? main->settingsFile() : nullptr;
            return s != nullptr ? s->getValue(key) : juce::String();
        };
    };
    auto store = [weak](const char* key)
    {
        return [weak, key](const juce::String& value)
        {
            if (auto* main = weak.getComponent())
                main->saveSetting(key, value);
        };
    };
    host.getFolds = setting("channelsCollapsed");
    host.setFolds = store("channelsCollapsed");
    host.getSizes = setting("channelsSizes");
    host.setSizes = store("channelsSizes");
    return host;
}
