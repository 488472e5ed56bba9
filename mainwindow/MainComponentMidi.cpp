// The main window's MIDI input: which ports are open, and the routes to the sample pads, learn and sync.
#include "mainwindow/MainComponent.h"

#include "mainwindow/MixerUndo.h"

#include "setup/FaderMidi.h"

namespace
{
/** Controllers that stream values retrigger a pad no sooner than this. */
constexpr juce::uint32 padCcDebounceMs = 80;
} // namespace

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
    const bool isNote = message.isNoteOn();
    const bool isCc = message.isController() && message.getControllerValue() > 0;
    if (!isNote && !isCc)
        return;
    const int number = isNote ? message.getNoteNumber() : message.getControllerNumber();
    auto& kit = engine.samplePads();

    float velocity = 1.0f;
    if (kit.velocity.load())
        velocity = (float) (isNote ? message.getVelocity() : message.getControllerValue()) / 127.0f;

    const int slot = kit.learnSlot.load();
    if (slot == SamplePads::learnStopKey || (slot >= 0 && slot < SamplePads::numPads))
    {
        if (slot == SamplePads::learnStopKey)
            (isNote ? kit.stopNote : kit.stopCc).store(number);
        else
            (isNote ? kit.pads[(size_t) slot].note : kit.pads[(size_t) slot].cc).store(number);
        kit.learnSlot.store(SamplePads::noLearn);
        kit.learnCounter.fetch_add(1);
        MixerUndo::noteUserEdit();
        return;
    }

    if (isCc)
    {
        const auto now = padMidiClock();
        auto& accepted = padCcAcceptedMs[(size_t) number];
        const auto last = accepted.load();
        if (last != 0 && now - last < padCcDebounceMs)
            return;
        // 0 means "never", so a controller accepted at time 0 is remembered as 1.
        accepted.store(juce::jmax((juce::uint32) 1, now));
    }

    if (number == (isNote ? kit.stopNote : kit.stopCc).load())
        kit.stopAllPending.store(true);

    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        auto& pad = kit.pads[(size_t) i];
        if ((isNote ? pad.note : pad.cc).load() == number && pad.sample.load() != nullptr)
            kit.trigger(i, juce::jmax(velocity, 0.01f));
    }
}

void MainComponent::handleSyncMidi(const juce::MidiMessage& message) noexcept
{
    engine.midiSync().handleMessage(message, juce::Time::getMillisecondCounterHiRes());
}
