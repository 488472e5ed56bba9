// The Meter Strip as the main window hosts it: the host record it reads the mixer through, its own
// window, its docked form under the strips, and the switch between the two.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/ui/MeterStripContent.h"
#include "meters/ui/MeterStripParts.h"
#include "strip/ChannelStrip.h"

#include <algorithm>

MeterStripUi::Host MainComponent::makeMeterHost()
{
    auto* s = settingsFile();
    auto store = [this](const char* key, const juce::var& value) { saveSetting(key, value); };
    auto text = [this](const char* key)
    {
        auto* file = settingsFile();
        return file != nullptr ? file->getValue(key) : juce::String();
    };

    MeterStripUi::Host host;
    host.channels = [this]
    {
        std::vector<ChannelStrip*> all;
        for (const auto& strip : strips)
            if (strip != nullptr)
                all.push_back(strip.get());
        std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
        return all;
    };
    // A drag of the window moves it many times; the settings file is written once it settled.
    meterWindowPlace.onSave = [store](juce::Rectangle<int> r)
    { store("meterStripBounds", WindowPlace::toText(r)); };
    host.saveBounds = [this](juce::Rectangle<int> r) { meterWindowPlace.note(r); };
    host.columnWidth = s != nullptr ? s->getIntValue("meterStripZoom", 74) : 74;
    host.saveColumnWidth = [store](int width) { store("meterStripZoom", width); };
    host.loadPanels = [text] { return text("meterStripPanels"); };
    host.savePanels = [store](const juce::String& panels) { store("meterStripPanels", panels); };
    host.meterSuite = [this] { return monitorMeterSuite(); };
    host.inputChannel = [this]() -> ChannelStrip*
    {
        const auto* monitored = engine.getMonitorChannel();
        if (monitored == nullptr)
            return nullptr;
        for (const auto& strip : strips)
            if (strip != nullptr && &strip->engineChannel() == monitored)
                return strip.get();
        return nullptr;
    };
    host.setInputChannel = [this, store](ChannelStrip* strip)
    {
        engine.setMonitorChannel(strip != nullptr ? &strip->engineChannel() : nullptr);
        // Choosing none keeps the stored choice for the next start.
        if (strip != nullptr)
            store("meterSuiteSource", MeterStripUi::channelKey(*strip));
    };
    host.loadLarge = [this]
    {
        auto* file = settingsFile();
        return file == nullptr || file->getBoolValue("meterStripLarge", true);
    };
    host.saveLarge = [store](bool on) { store("meterStripLarge", on); };
    host.loadSizes = [text] { return text("meterStripSizes"); };
    host.saveSizes = [store](const juce::String& sizes) { store("meterStripSizes", sizes); };
    return host;
}

MeterSuiteEffect* MainComponent::monitorMeterSuite()
{
    if (engine.getMonitorEffect() == nullptr)
        engine.setMonitorEffect(makeMeterSuite());
    // Also after the effect existed: a Meter Strip opened before any channel picks its source later.
    if (engine.getMonitorChannel() == nullptr && !strips.empty())
    {
        auto* s = settingsFile();
        const auto key = s != nullptr ? s->getValue("meterSuiteSource") : juce::String();
        ChannelStrip* chosen = nullptr;
        if (key.isNotEmpty())
            for (const auto& strip : strips)
                if (strip != nullptr && MeterStripUi::channelKey(*strip) == key)
                    chosen = strip.get();
        if (chosen == nullptr)
            for (const auto& strip : strips)
                if (strip != nullptr && strip->getType() == ChannelType::master)
                    chosen = strip.get();
        if (chosen != nullptr)
            engine.setMonitorChannel(&chosen->engineChannel());
    }
    return dynamic_cast<MeterSuiteEffect*>(engine.getMonitorEffect());
}

void MainComponent::showMeterStrip()
{
    juce::Component::SafePointer<MainComponent> weak(this);
    auto postDocked = [weak](bool docked)
    {
        juce::MessageManager::callAsync(
            [weak, docked]
            {
                if (auto* main = weak.getComponent())
                    main->setMeterDocked(docked);
            });
    };

    if (docks.pins().meterDocked)
    {
        if (dockedMeterStrip != nullptr)
        {
            hideMeterDock();
            return;
        }
        dockedMeterStrip = std::make_unique<MeterStripUi::Content>(makeMeterHost());
        auto& content = *dockedMeterStrip;
        content.setDocked(true);
        content.setWantsKeyboardFocus(true);
        content.onPinBottom = postDocked;
        addAndMakeVisible(content);
        content.toFront(false);
        saveSetting("meterDockShown", true);
        layoutColumns();
        layoutStrips(true);
        return;
    }

    if (meterStripWindow != nullptr)
    {
        meterStripWindow->toFront(true);
        return;
    }
    auto* s = settingsFile();
    const auto stored = s != nullptr ? s->getValue("meterStripBounds") : juce::String();
    meterStripWindow = std::make_unique<MeterStripUi::Window>(makeMeterHost(), stored);
    auto& window = *meterStripWindow;
    // Placed before it shows: a place asked for after the window manager's first answer was undone.
    if (stored.isEmpty())
        window.placeAt(window.getBounds().withCentre(getScreenBounds().getCentre()));
    else if (!WindowPlace::onPresentScreens(window.getBounds()))
        window.placeAt(WindowPlace::workAreaFor(getScreenBounds())
                           .withSizeKeepingCentre(window.getWidth(), window.getHeight()));
    window.setVisible(true);
    window.toFront(true);
    const bool onTop = s != nullptr && s->getBoolValue("meterStripOnTop", false);
    window.setAlwaysOnTop(onTop);
    if (auto* content = window.content())
    {
        content->onTopButton.setToggleState(onTop, juce::dontSendNotification);
        content->onTopChanged = [this](bool on) { saveSetting("meterStripOnTop", on); };
        content->onPinBottom = postDocked;
    }
    // Posted: the close comes from inside the window.
    window.onClose = [weak]
    {
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* main = weak.getComponent())
                {
                    main->meterWindowPlace.flush();
                    main->meterStripWindow.reset();
                }
            });
    };
}

void MainComponent::hideMeterDock()
{
    if (dockedMeterStrip == nullptr)
        return;
    dockedMeterStrip.reset();
    saveSetting("meterDockShown", false);
    layoutColumns();
    layoutStrips(true);
}

void MainComponent::setMeterDocked(bool docked)
{
    docks.setMeterDocked(docked);
    meterWindowPlace.flush();
    meterStripWindow.reset();
    hideMeterDock();
    showMeterStrip();
    A11y::announce(
        Lang::tr(docked ? "Meter Strip pinned to the bottom of the mixer" : "Meter Strip is a window again"),
        false);
}
