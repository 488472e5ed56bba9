/*
 * Shows the Meter Strip either docked in the mixer window or in a window of its own, and ties it
 * to the mixer, the engine and the settings through the hooks of one Host. The pin flag in the
 * docks decides which form showMeterStrip() opens; setMeterDocked() changes that flag, closes both
 * forms and opens the strip again. Requests raised from inside the strip to close it or change its
 * form are posted to the message loop, since carrying them out destroys the component that raised
 * them.
 */
#include "meters/ui/MeterStripController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/WindowLayout.h"
#include "docks/DocksController.h"
#include "docks/WindowSetMember.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "engine/AudioEngine.h"
#include "engine/ChannelType.h"
#include "meters/ui/MeterStripParts.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"

#include <optional>

namespace
{
/** The engine's record of the channel, as the mixer's model plays it; null while it plays none. */
AudioEngine::Channel* playedRecord(MixerModel& mixer, MeterStripUi::ChannelKey channel)
{
    auto* running = mixer.findChannel(channel.first, channel.second);
    return running != nullptr ? &running->engineChannel() : nullptr;
}
} // namespace

MeterStripController::MeterStripController(AudioEngine& audioEngine, MixerModel& mixerModel,
                                           DocksController& docksController, SettingsFile& settingsFile,
                                           juce::Component& windowContentToUse,
                                           juce::Button& toolbarButtonToUse, WindowLayout& layoutToUse)
    : engine(audioEngine), mixer(mixerModel), docks(docksController), settings(settingsFile),
      windowContent(windowContentToUse), toolbarButton(toolbarButtonToUse), layout(layoutToUse)
{
    toolbarButton.onClick = [this] { showMeterStrip(); };
    docks.panels().meterDock = this;
}

MeterStripController::~MeterStripController()
{
    // The click handler captures this controller, while the button is only referenced here and can
    // live longer; a later click would otherwise call into a destroyed object.
    toolbarButton.onClick = nullptr;
    // Another one may have been handed in since.
    if (docks.panels().meterDock == this)
        docks.panels().meterDock = nullptr;
}

// Gives an empty string both for a missing settings file and for a missing value, so callers
// handle the two alike.
juce::String MeterStripController::settingText(const char* key)
{
    auto* file = settings.get();
    return file != nullptr ? file->getValue(key) : juce::String();
}

// Builds the hooks for either form of the strip. They capture this controller, so content made
// from the Host must not outlive it. The column width is read once here, whereas the panels, sizes
// and large view are read when their hook is called.
MeterStripUi::Host MeterStripController::makeMeterHost()
{
    auto* s = settings.get();
    auto store = [this](const char* key, const juce::var& value) { settings.save(key, value); };
    auto text = [this](const char* key) { return settingText(key); };

    MeterStripUi::Host host;
    // The model keeps its channels in the order the strips stand in the mixer, those it holds alone
    // after them.
    host.channels = [this] { return mixer.channelKeys(); };
    host.mixer = &mixer;
    // A drag of the window moves it many times; the settings file is written once it settled.
    meterWindowPlace.onSave = [store](juce::Rectangle<int> r)
    { store("meterStripBounds", WindowPlace::toText(r)); };
    host.saveBounds = [this](juce::Rectangle<int> r) { meterWindowPlace.note(r); };
    host.columnWidth = s != nullptr ? s->getIntValue("meterStripZoom", 74) : 74;
    host.saveColumnWidth = [store](int width) { store("meterStripZoom", width); };
    host.loadPanels = [text] { return text("meterStripPanels"); };
    host.savePanels = [store](const juce::String& panels) { store("meterStripPanels", panels); };
    host.meterSuite = [this] { return monitorMeterSuite(); };
    host.meterSuites = &engine.meterSuites();
    // The engine knows its monitored channel by record and the strip by key, so the running
    // channels are searched for the one with the same record address. A record that no running
    // channel owns counts as no input.
    host.inputChannel = [this]() -> std::optional<MeterStripUi::ChannelKey>
    {
        const auto* monitored = engine.getMonitorChannel();
        if (monitored == nullptr)
            return std::nullopt;
        for (auto* running : mixer.runningChannels())
            if (&running->engineChannel() == monitored)
                return running->key();
        return std::nullopt;
    };
    host.setInputChannel = [this, store](std::optional<MeterStripUi::ChannelKey> channel)
    {
        // A channel the mixer does not play at the moment sets the engine's input to none, yet its
        // key is still stored below.
        engine.setMonitorChannel(channel ? playedRecord(mixer, *channel) : nullptr);
        // Choosing none keeps the stored choice for the next start.
        if (channel)
            store("meterSuiteSource", MeterStripUi::channelKey(*channel));
    };
    host.loadLarge = [this]
    {
        auto* file = settings.get();
        // Without a settings file or a stored value the large view is on.
        return file == nullptr || file->getBoolValue("meterStripLarge", true);
    };
    host.saveLarge = [store](bool on) { store("meterStripLarge", on); };
    host.loadSizes = [text] { return text("meterStripSizes"); };
    host.saveSizes = [store](const juce::String& sizes) { store("meterStripSizes", sizes); };
    return host;
}

// Makes the effect on the first call and picks an input on each call that finds none set. The
// stored key wins, then a master channel. With channels A, master, B and a stored key that matches
// none of them, the first loop leaves `chosen` empty and the second takes master; without a master
// the input stays unset until a later call.
MeterSuiteEffect* MeterStripController::monitorMeterSuite()
{
    if (engine.getMonitorEffect() == nullptr)
        engine.setMonitorEffect(makeMeterSuite());
    // Also after the effect existed: a Meter Strip opened before any channel picks its source later.
    const auto channels = mixer.channelKeys();
    if (engine.getMonitorChannel() == nullptr && !channels.empty())
    {
        const auto key = settingText("meterSuiteSource");
        std::optional<MeterStripUi::ChannelKey> chosen;
        if (key.isNotEmpty())
            for (const auto& channel : channels)
                if (MeterStripUi::channelKey(channel) == key)
                    chosen = channel;
        if (!chosen)
            for (const auto& channel : channels)
                if (channel.first == (int) ChannelType::master)
                    chosen = channel;
        if (chosen)
            engine.setMonitorChannel(playedRecord(mixer, *chosen));
    }
    return dynamic_cast<MeterSuiteEffect*>(engine.getMonitorEffect());
}

void MeterStripController::postMeterDocked(bool docked)
{
    // The weak reference covers a controller destroyed before the message arrives.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<MeterStripController>(this), docked]
        {
            if (auto* meters = weak.get())
                meters->setMeterDocked(docked);
        });
}

// Acts as a toggle while docked, closing a strip that is already there, but only brings an
// existing window to the front.
void MeterStripController::showMeterStrip()
{
    auto postDocked = [this](bool docked) { postMeterDocked(docked); };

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
        windowContent.addAndMakeVisible(content);
        content.toFront(false);
        settings.save("meterDockShown", true);
        // Comes after the strip exists, because dockedHeight() answers from it.
        layout.placeColumnsAgain();
        return;
    }

    if (meterStripWindow != nullptr)
    {
        meterStripWindow->toFront(true);
        return;
    }
    auto* s = settings.get();
    // A copy taken before the window is built, so the test below tells whether a place was stored
    // before this opening, whatever bounds the new window reports meanwhile.
    const auto stored = s != nullptr ? s->getValue("meterStripBounds") : juce::String();
    meterStripWindow = std::make_unique<MeterStripUi::Window>(makeMeterHost(), stored);
    A11y::announceThrough(*meterStripWindow, windowContent);
    auto& window = *meterStripWindow;
    const auto over = windowContent.getScreenBounds();
    // Placed before it shows: a place asked for after the window manager's first answer was undone.
    if (stored.isEmpty())
        window.placeAt(window.getBounds().withCentre(over.getCentre()));
    else if (!WindowPlace::onPresentScreens(window.getBounds()))
        window.placeAt(
            WindowPlace::workAreaFor(over).withSizeKeepingCentre(window.getWidth(), window.getHeight()));
    window.setVisible(true);
    window.toFront(true);
    const bool onTop = s != nullptr && s->getBoolValue("meterStripOnTop", false);
    window.setAlwaysOnTop(onTop);
    if (auto* content = window.content())
    {
        // Set without a notification, so showing the stored state does not count as a click.
        content->onTopButton.setToggleState(onTop, juce::dontSendNotification);
        content->onTopChanged = [this](bool on) { settings.save("meterStripOnTop", on); };
        content->onPinBottom = postDocked;
    }
    // Posted: the close comes from inside the window.
    window.onClose = [weak = juce::WeakReference<MeterStripController>(this)]
    {
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* meters = weak.get())
                {
                    // Writes bounds still waiting to be saved before the window goes.
                    meters->meterWindowPlace.flush();
                    meters->meterStripWindow.reset();
                }
            });
    };
}

void MeterStripController::hideMeterDock()
{
    if (dockedMeterStrip == nullptr)
        return;
    dockedMeterStrip.reset();
    settings.save("meterDockShown", false);
    layout.placeColumnsAgain();
}

// -1 means no docked strip, which keeps it apart from a strip of height 0.
int MeterStripController::dockedHeight() const noexcept
{
    return dockedMeterStrip != nullptr ? dockedMeterStrip->getHeight() : -1;
}

void MeterStripController::setMeterDocked(bool docked)
{
    // Comes first, as showMeterStrip() chooses the form by the pin flag. Both forms must be closed
    // before that call too: a docked strip still present would be toggled off, and a window still
    // open merely raised.
    docks.setMeterDocked(docked);
    meterWindowPlace.flush();
    meterStripWindow.reset();
    hideMeterDock();
    showMeterStrip();
    A11y::announce(
        windowContent,
        Lang::tr(docked ? "Meter Strip pinned to the bottom of the mixer" : "Meter Strip is a window again"),
        false);
}

void MeterStripController::restoreMeterDock()
{
    auto* s = settings.get();
    if (!docks.pins().meterDocked || s == nullptr || !s->getBoolValue("meterDockShown", false))
        return;
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<MeterStripController>(this)]
        {
            // Checked again on arrival, because a strip docked in the meantime would be closed by
            // the toggle in showMeterStrip().
            if (auto* meters = weak.get(); meters != nullptr && meters->dockedMeterStrip == nullptr)
                meters->showMeterStrip();
        });
}

// Stores the docked strip as not shown, through hideMeterDock().
void MeterStripController::closeForLayout()
{
    meterStripWindow.reset();
    hideMeterDock();
}

void MeterStripController::closeAll()
{
    meterWindowPlace.flush();
    meterStripWindow.reset();
    // Reset directly instead of through hideMeterDock(), so "meterDockShown" keeps its value and
    // restoreMeterDock() can bring the strip back.
    dockedMeterStrip.reset();
}

// The hooks capture this controller and are valid only while it lives. While the strip is pinned,
// `open` works on the docked form; with no window open, `window` gives null and `place` does
// nothing.
WindowSetMember MeterStripController::windowSetMember()
{
    WindowSetMember member;
    member.window = [this]() -> juce::Component* { return getMeterStripWindow(); };
    member.open = [this] { showMeterStrip(); };
    // The window keeps its place while it opens: the set's place becomes the one to keep.
    member.place = [this](juce::Rectangle<int> bounds)
    {
        if (meterStripWindow != nullptr)
            meterStripWindow->placeAt(bounds);
    };
    member.closeForLayout = [this] { closeForLayout(); };
    return member;
}
