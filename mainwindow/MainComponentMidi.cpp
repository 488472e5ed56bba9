// The main window's MIDI input: which ports are open, and the routes to the sample pads, learn and sync.
#include "mainwindow/MainComponent.h"

#include "mainwindow/MixerUndo.h"

#include "pads/PadMidi.h"
#include "setup/FaderMidi.h"

std::vector<MidiRouter::Route> MainComponent::wantedMidiRoutes()
{
    std::vector<MidiRouter::Route> wanted;
    // Instruments get their routes from hosted plug-ins, which this build does not load: none yet.

    auto& pads = engine.samplePads();
    MidiRouter::Route padRoute;
    padRoute.port = pads.midiPort.isNotEmpty() ? pads.midiPort : juce::String(MidiRouter::anyPort);
    padRoute.channel = juce::jlimit(0, 16, pads.midiChannel.load());
    padRoute.callback = [this](const juce::MidiMessage& m) { handlePadMidi(m); };
    wanted.push_back(std::move(padRoute));

    MidiRouter::Route learnRoute;
    learnRoute.port = MidiRouter::anyPort;
    learnRoute.callback = [](const juce::MidiMessage& m) { FaderMidi::midiActivity().record(m); };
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
        if (!MidiRouter::isDisabled(device, present))
            available.add(device);

    midiRouter.openOnly(MidiRouter::wantedPorts(wanted, available));
    // Replaced every time, so a changed pad handler or sync port needs nothing else.
    midiRouter.setRoutes(std::move(wanted));
}

void MainComponent::handlePadMidi(const juce::MidiMessage& message) noexcept
{
    auto& kit = engine.samplePads();
    const int learned = kit.learnCount.load();
    PadMidi::handleMessage(kit, message);
    if (kit.learnCount.load() != learned)
        MixerUndo::noteUserEdit();
}

void MainComponent::handleSyncMidi(const juce::MidiMessage& message) noexcept
{
    engine.midiSync().handleMessage(message, juce::Time::getMillisecondCounterHiRes());
}
