/*
 * Keeps one visualiser in one of two forms, a window of its own or a content pinned in the right
 * sidebar, and builds the host record that either form is given. The docks controller's visPinned
 * flag decides the form: showVisualiser reads it, and setVisualiserPinned writes it before it
 * tears one form down and puts up the other. Requests that come from inside a form, PIN and close,
 * are posted to the message loop, because carrying them out destroys the component that sent them.
 * The sidebar holds a plain pointer to the pinned content, so it is told to let go before that
 * content is deleted.
 */
#include "visualiser/ui/VisualiserController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/WindowLayout.h"
#include "app/WindowPlace.h"
#include "docks/DocksController.h"
#include "docks/RightBar.h"
#include "docks/WindowSetMember.h"
#include "engine/AudioEngine.h"
#include "meters/ui/MeterStripController.h"
#include "mixer/MixerModel.h"
#include "visualiser/ui/VisualiserContent.h"

// Keeps references to everything it is given, so all of it must outlive the controller; the
// destructor still uses the button and the sidebar.
VisualiserController::VisualiserController(AudioEngine& audioEngine, DocksController& docksController,
                                           SideDocks::RightBar& sidebar, MeterStripController& meterStrip,
                                           SettingsFile& settingsFile, juce::Component& windowContentToUse,
                                           juce::Button& toolbarButtonToUse, WindowLayout& layoutToUse)
    : engine(audioEngine), docks(docksController), rightBar(sidebar), meters(meterStrip),
      settings(settingsFile), windowContent(windowContentToUse), toolbarButton(toolbarButtonToUse),
      layout(layoutToUse)
{
    toolbarButton.onClick = [this] { showVisualiser(); };
}

VisualiserController::~VisualiserController()
{
    // The click handler holds a bare this and the button lives on, so a later click would reach a
    // dead controller.
    toolbarButton.onClick = nullptr;
    closeAll();
}

// The hooks capture this, so the record must not outlive the controller, which holds because the
// controller owns both forms that receive it.
VisualiserUi::Host VisualiserController::makeVisHost()
{
    // The source channel is the Meter Strip's: both follow the engine's monitor channel.
    auto meter = meters.makeMeterHost();
    VisualiserUi::Host host;
    host.meterEffect = std::move(meter.meterSuite);
    host.channels = std::move(meter.channels);
    // The mixer pointer is copied into the hook, since the meter record is gone when this method
    // returns.
    host.channelName = [mixer = meter.mixer](VisualiserUi::ChannelKey channel) -> std::optional<juce::String>
    {
        if (mixer == nullptr)
            return std::nullopt;
        return mixer->channelName(channel.first, channel.second);
    };
    host.currentChannel = std::move(meter.inputChannel);
    host.setChannel = std::move(meter.setInputChannel);

    auto store = [this](const char* key, const juce::var& value) { settings.save(key, value); };
    // Asks for the settings at each call rather than once, so a null store gives the fallback and
    // a store that appears later is used.
    auto integer = [this](const char* key, int fallback)
    {
        auto* s = settings.get();
        return s != nullptr ? s->getIntValue(key, fallback) : fallback;
    };
    auto truth = [this](const char* key)
    {
        auto* s = settings.get();
        return s != nullptr && s->getBoolValue(key, false);
    };
    host.loadMode = [integer] { return integer("visMode", 0); };
    host.saveMode = [store](int mode) { store("visMode", mode); };
    host.loadFollowBpm = [truth] { return truth("visFollowBpm"); };
    host.saveFollowBpm = [store](bool on) { store("visFollowBpm", on); };
    // The same text comes back as the stored bounds in showVisualiser.
    host.saveBounds = [store](juce::Rectangle<int> r) { store("visBounds", WindowPlace::toText(r)); };
    host.loadTempoSource = [integer] { return integer("visTempoSource", 0); };
    host.saveTempoSource = [store](int source) { store("visTempoSource", source); };
    host.monitorTempo = [this] { return engine.getMonitorTempo(); };
    host.loadIntensity = [this]
    {
        auto* s = settings.get();
        return s != nullptr ? (float) s->getDoubleValue("visIntensity", 1.0) : 1.0f;
    };
    host.saveIntensity = [store](float value) { store("visIntensity", value); };
    host.loadAutoCycle = [truth] { return truth("visAuto"); };
    host.saveAutoCycle = [store](bool on) { store("visAuto", on); };
    // Nothing stored gives 1, every 15 s.
    host.loadAutoEvery = [integer] { return integer("visAutoEvery", 1); };
    host.saveAutoEvery = [store](int every) { store("visAutoEvery", every); };
    return host;
}

// PIN is clicked inside the form that the switch deletes, so the switch waits until the click
// handler has returned.
void VisualiserController::postVisualiserPinned(bool pinned)
{
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<VisualiserController>(this), pinned]
        {
            if (auto* visualiser = weak.get())
                visualiser->setVisualiserPinned(pinned);
        });
}

void VisualiserController::showVisualiser()
{
    // A pinned visualiser is brought up through the same switch, which keeps an existing content
    // and selects its tab.
    if (docks.pins().visPinned)
    {
        setVisualiserPinned(true);
        return;
    }
    if (visualiserWindow != nullptr)
    {
        visualiserWindow->toFront(true);
        return;
    }
    auto* s = settings.get();
    const auto stored = s != nullptr ? s->getValue("visBounds") : juce::String();
    visualiserWindow.reset();
    visualiserWindow = std::make_unique<VisualiserUi::Window>(makeVisHost(), stored);
    A11y::announceThrough(*visualiserWindow, windowContent);
    auto& window = *visualiserWindow;
    // Without stored bounds the window is centred over the mixer rather than on the screen.
    if (stored.isEmpty())
        window.setCentrePosition(windowContent.getScreenBounds().getCentre());
    if (auto* content = window.content())
    {
        // Set without notification, so that showing the state does not count as a click on PIN.
        content->pinButton.setToggleState(false, juce::dontSendNotification);
        content->resized();
        content->onPin = [this](bool pinned) { postVisualiserPinned(pinned); };
    }
    // Posted: the close comes from inside the window.
    window.onClose = [weak = juce::WeakReference<VisualiserController>(this)]
    {
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* visualiser = weak.get())
                    visualiser->visualiserWindow.reset();
            });
    };
}

void VisualiserController::setVisualiserPinned(bool pinned)
{
    // Comes first because showVisualiser, called below when unpinning, would turn back here if the
    // flag were still set.
    docks.setVisPinned(pinned);
    if (pinned)
    {
        visualiserWindow.reset();
        // When already pinned, the content and its state stay, and the steps below just bring it
        // into view.
        if (pinnedVisualiser == nullptr)
        {
            pinnedVisualiser = std::make_unique<VisualiserUi::Content>(makeVisHost());
            pinnedVisualiser->pinButton.setToggleState(true, juce::dontSendNotification);
            pinnedVisualiser->resized();
            pinnedVisualiser->onPin = [this](bool wanted) { postVisualiserPinned(wanted); };
            rightBar.setPinnedVisualiser(pinnedVisualiser.get());
        }
        rightBar.setBottomTab(1, false);
        layout.placeColumnsAgain();
        if (A11y::screenReaderActive())
            A11y::announce(windowContent, Lang::tr("Visualiser pinned to the sidebar"), false);
        return;
    }
    rightBar.setPinnedVisualiser(nullptr);
    pinnedVisualiser.reset();
    rightBar.setBottomTab(0, false);
    layout.placeColumnsAgain();
    showVisualiser();
    if (A11y::screenReaderActive())
        A11y::announce(windowContent, Lang::tr("Visualiser back in its window"), false);
}

void VisualiserController::restoreVisualiserPin()
{
    if (!docks.pins().visPinned || pinnedVisualiser != nullptr)
        return;
    // Pinned again once the window is built, unless the pin was taken back before then.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<VisualiserController>(this)]
        {
            // Checked again on arrival: a toolbar click may have pinned it meanwhile.
            if (auto* visualiser = weak.get(); visualiser != nullptr && visualiser->docks.pins().visPinned &&
                                               visualiser->pinnedVisualiser == nullptr)
                visualiser->setVisualiserPinned(true);
        });
}

// Leaves visPinned alone, so the next showVisualiser brings back the same form.
void VisualiserController::closeAll()
{
    visualiserWindow.reset();
    if (pinnedVisualiser != nullptr)
    {
        rightBar.setPinnedVisualiser(nullptr);
        pinnedVisualiser.reset();
    }
}

WindowSetMember VisualiserController::windowSetMember()
{
    WindowSetMember member;
    // Gives null while the visualiser is pinned or closed.
    member.window = [this]() -> juce::Component* { return getVisualiserWindow(); };
    member.open = [this] { showVisualiser(); };
    member.closeForLayout = [this] { closeAll(); };
    return member;
}
