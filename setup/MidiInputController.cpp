#include "setup/MidiInputController.h"

#include "engine/MidiSyncReader.h"
#include "mixer/ChannelMidiInputs.h"
#include "mixer/MixerHistory.h"
#include "pads/PadMidi.h"
#include "pads/SamplePads.h"
#include "platform/MidiDeviceWatch.h"
#include "plugins/HostedPluginEffect.h"
#include "setup/FaderMidi.h"

namespace
{
/** The system's inputs, listed by the framework, which opens and closes a sequencer client of its own
    for each list: the watch tells when a list is worth it. */
class SystemInputs : public MidiInputController::Inputs
{
public:
    std::uint64_t changeCount() override { return watch.changeCount(); }
    juce::Array<juce::MidiDeviceInfo> list() override { return juce::MidiInput::getAvailableDevices(); }

private:
    MidiDeviceWatch watch;
};
} // namespace

MidiInputController::MidiInputController(MidiRouter& midiRouter, SamplePads& samplePads,
                                         MidiSyncReader& syncReader, MixerModel& mixerModel,
                                         FaderMidi::MidiActivity& learnActivity, MixerHistory& undoHistory,
                                         std::unique_ptr<Inputs> systemInputs)
    : router(midiRouter), pads(samplePads), sync(syncReader), mixer(mixerModel), activity(learnActivity),
      history(undoHistory),
      inputs(systemInputs != nullptr ? std::move(systemInputs) : std::make_unique<SystemInputs>())
{
}

MidiInputController::~MidiInputController() = default;

std::vector<MidiRouter::Route> MidiInputController::wantedMidiRoutes()
{
    std::vector<MidiRouter::Route> wanted;
    // An instrument channel plays the hosted instrument in its first insert from its own port.
    for (const auto& input : ChannelMidiInputs::of(mixer))
    {
        auto* hosted = dynamic_cast<HostedPluginEffect*>(input.firstInsert);
        if (hosted == nullptr || hosted->instance() == nullptr || !hosted->isInstrument() ||
            hosted->midiCollector == nullptr)
            continue;
        MidiRouter::Route route;
        route.port = input.port;
        route.channel = input.midiChannel;
        route.collector = hosted->midiCollector;
        wanted.push_back(std::move(route));
    }

    MidiRouter::Route padRoute;
    padRoute.port = pads.getMidiPort().isNotEmpty() ? pads.getMidiPort() : juce::String(MidiRouter::anyPort);
    padRoute.channel = juce::jlimit(0, 16, pads.getMidiChannel());
    padRoute.callback = [this](const juce::MidiMessage& m) { handlePadMidi(m); };
    wanted.push_back(std::move(padRoute));

    MidiRouter::Route learnRoute;
    learnRoute.port = MidiRouter::anyPort;
    learnRoute.callback = [&learned = activity](const juce::MidiMessage& m) { learned.record(m); };
    wanted.push_back(std::move(learnRoute));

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

void MidiInputController::reconcileMidiInputs()
{
    auto wanted = wantedMidiRoutes();

    // The routes follow the mixer at every reconciliation; the inputs only when the system moved them.
    if (const auto changes = inputs->changeCount(); changes != listedAt)
    {
        present = inputs->list();
        listedAt = changes;
    }
    juce::Array<juce::MidiDeviceInfo> available;
    for (const auto& device : present)
        if (!router.isDisabled(device, present))
            available.add(device);

    router.openOnly(MidiRouter::wantedPorts(wanted, available));
    // Replaced every time, so a changed pad handler or sync port needs nothing else.
    router.setRoutes(std::move(wanted));
}

void MidiInputController::handlePadMidi(const juce::MidiMessage& message) noexcept
{
    const int learned = pads.getLearnCount();
    PadMidi::handleMessage(pads, message);
    if (pads.getLearnCount() != learned)
        history.noteEditWithoutMouse();
}

void MidiInputController::handleSyncMidi(const juce::MidiMessage& message) noexcept
{
    sync.handleMessage(message, juce::Time::getMillisecondCounterHiRes());
}
