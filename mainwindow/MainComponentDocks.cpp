// The main window's docks: the window's side of the docks controller (its dividers' parent, the docked
// Meter Strip's height, the channels list's place) and the channels list's way to the strips.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "strip/ChannelStrip.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;
} // namespace

// The docks' dividers, sizes and folds are the docks controller's; these are the window's names for them.

void MainComponent::setupRightColumnDivider()
{
    docks.setupDividers();
    channelsButton.onClick = [this] { toggleSidebar(); };
}

void MainComponent::loadDockSettings()
{
    docks.loadSettings();
}

void MainComponent::relayoutDocks()
{
    if (stripArea.getWidth() <= 0)
        return;
    layoutColumns();
    layoutStrips(false);
}

int MainComponent::dockedMeterHeight()
{
    return dockedMeterStrip != nullptr ? dockedMeterStrip->getHeight() : -1;
}

bool MainComponent::channelsListOpen()
{
    return dockedChannelList != nullptr || channelsWindow != nullptr;
}

void MainComponent::setPadDockWidth(int width)
{
    docks.setPadDockWidth(width);
}

void MainComponent::setChannelDockWidth(int width)
{
    docks.setChannelDockWidth(width);
}

void MainComponent::setRightBarCollapsed(bool collapsed)
{
    docks.setRightBarCollapsed(collapsed);
}

void MainComponent::setChannelDockCollapsed(bool collapsed)
{
    docks.setChannelDockCollapsed(collapsed);
}

void MainComponent::setMeterDockHeight(int height)
{
    docks.setMeterDockHeight(height);
}

void MainComponent::setMeterDockCollapsed(bool collapsed)
{
    docks.setMeterDockCollapsed(collapsed);
}

void MainComponent::savePadDockWidth()
{
    docks.savePadDockWidth();
}

void MainComponent::saveChannelDockWidth()
{
    docks.saveChannelDockWidth();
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
