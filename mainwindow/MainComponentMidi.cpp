// The main window's MIDI input: which ports are open, and the routes to the hosted instruments, the
// sample pads, learn and sync.
#include "mainwindow/MainComponent.h"

#include "pads/PadMidi.h"
#include "plugins/HostedPluginEffect.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"

std::vector<MidiRouter::Route> MainComponent::wantedMidiRoutes()
{
    std::vector<MidiRouter::Route> wanted;
    // An instrument channel plays the hosted instrument in its first insert from its own port.
    for (const auto& strip : strips)
    {
        if (strip->getType() != ChannelType::instrument || strip->midiPortText().isEmpty())
            continue;
        auto* hosted = dynamic_cast<HostedPluginEffect*>(strip->insertEffect(0));
        if (hosted == nullptr || hosted->instance() == nullptr || !hosted->isInstrument() ||
            hosted->midiCollector == nullptr)
            continue;
        MidiRouter::Route route;
        route.port = strip->midiPortText();
        route.channel = juce::jlimit(0, 16, strip->midiChannelBox().getSelectedId() - 1);
        route.collector = hosted->midiCollector;
        wanted.push_back(std::move(route));
    }

    auto& pads = engine.samplePads();
    MidiRouter::Route padRoute;
    padRoute.port = pads.getMidiPort().isNotEmpty() ? pads.getMidiPort() : juce::String(MidiRouter::anyPort);
    padRoute.channel = juce::jlimit(0, 16, pads.getMidiChannel());
    padRoute.callback = [this](const juce::MidiMessage& m) { handlePadMidi(m); };
    wanted.push_back(std::move(padRoute));

    MidiRouter::Route learnRoute;
    learnRoute.port = MidiRouter::anyPort;
    // The registry outlives the routes: the window closes them before it lets the registry go.
    learnRoute.callback = [&activity = FaderMidi::midiActivity(*keyRegistry)](const juce::MidiMessage& m)
    { activity.record(m); };
    wanted.push_back(std::move(learnRoute));

    auto& sync = engine.midiSync();
    if (sync.isEnabled())
    {
        MidiRouter::Route syncRoute;
        const auto port = sync.getPortName();
        syncRoute.port = port.isNotEmpty() ? port : juce::String(MidiRouter::anyPort);
        syncRoute.callback = [this](const juce::MidiMessage& m) { handleSyncMidi(m); };
        wanted.push_back(std::move(syncRoute));
    }
    return wanted;
}

void MainComponent::reconcileMidiInputs()
{
    auto wanted = wantedMidiRoutes();

    const auto present = juce::MidiInput::getAvailableDevices();
    juce::Array<juce::MidiDeviceInfo> available;
    for (const auto& device : present)
        if (!midiRouter.isDisabled(device, present))
            available.add(device);

    midiRouter.openOnly(MidiRouter::wantedPorts(wanted, available));
    // Replaced every time, so a changed pad handler or sync port needs nothing else.
    midiRouter.setRoutes(std::move(wanted));
}

void MainComponent::handlePadMidi(const juce::MidiMessage& message) noexcept
{
    auto& kit = engine.samplePads();
    const int learned = kit.getLearnCount();
    PadMidi::handleMessage(kit, message);
    if (kit.getLearnCount() != learned)
        history->noteEditWithoutMouse();
}

void MainComponent::handleSyncMidi(const juce::MidiMessage& message) noexcept
{
    engine.midiSync().handleMessage(message, juce::Time::getMillisecondCounterHiRes());
}
