#include "projects/MixerStateController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "engine/AudioDeviceControl.h"
#include "engine/AudioEngine.h"
#include "engine/HardwareMatch.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/OutsideXml.h"
#include "pads/SamplePads.h"
#include "mixer/ChannelFade.h"
#include "mixer/MixerChannel.h"
#include "projects/LoadTiming.h"
#include "projects/StripMutes.h"
#include "setup/HardwareController.h"
#include "setup/TempoController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <unordered_set>

namespace
{
/** Sets the mixer's full-capture switch for its lifetime and puts the old value back on every way out. */
struct FullCaptureScope
{
    FullCaptureScope(StripCapture& switchToSet, bool full)
        : capture(switchToSet), previous(switchToSet.fullState)
    {
        capture.fullState = full;
    }
    ~FullCaptureScope() { capture.restoreFullState(previous); }
    StripCapture& capture;
    bool previous;
};

/** Ramps the output of the model's running channel that the strip plays. */
void fadeChannel(MixerModel& model, const ChannelStrip& strip, float target)
{
    if (auto* running = model.channelOf(strip))
        ChannelEngine::applyFade(target, running->engineChannel());
}

/** Lends the apply's timing to the strip steps for its lifetime. */
struct LoadTimingScope
{
    LoadTimingScope(LoadTiming*& lent, LoadTiming& timing) : slot(lent) { slot = &timing; }
    ~LoadTimingScope() { slot = nullptr; }
    LoadTiming*& slot;
};

/** Sets a flag for its lifetime and puts its old value back. */
struct FlagScope
{
    FlagScope(bool& f, bool value) : flag(f), previous(f) { flag = value; }
    ~FlagScope() { flag = previous; }
    bool& flag;
    bool previous;
};

double playerVolumeDb(float gain)
{
    if (gain <= 0.0f)
        return -60.0;
    return juce::jmax(-60.0, 20.0 * std::log10((double) gain));
}

/** The rate and buffer size that a stored device set-up names; 0 where it names none. */
bool readDeviceXml(const juce::var& text, double& rate, int& buffer, std::unique_ptr<juce::XmlElement>& xml)
{
    if (!text.isString() || text.toString().isEmpty())
        return false;
    xml = OutsideXml::parse(text.toString());
    if (xml == nullptr)
        return false;
    rate = xml->getDoubleAttribute("audioDeviceRate", 0.0);
    buffer = xml->getIntAttribute("audioDeviceBufferSize", 0);
    return true;
}

bool setupDiffers(const juce::AudioDeviceManager::AudioDeviceSetup& current, double rate, int buffer)
{
    return (rate > 0.0 && std::abs(rate - current.sampleRate) > 0.5) ||
           (buffer > 0 && buffer != current.bufferSize);
}
} // namespace

MixerStateController::MixerStateController(MixerStrips& mixerModel, AudioEngine& audio,
                                           juce::AudioDeviceManager& devices,
                                           HardwareController& hardwareSetup, TempoController& tempoKeeper,
                                           SettingsFile& settingsFile, juce::Component& content,
                                           Frame& windowFrame)
    : mixer(mixerModel), engine(audio), deviceManager(devices), hardware(hardwareSetup), tempo(tempoKeeper),
      settings(settingsFile), windowContent(content), frame(windowFrame), fade(audio)
{
    // The strips follow the state's channels on the screen; the scene fade and the wiring are this
    // controller's part of it.
    mixer.onStateStripMade = [this](ChannelStrip& strip)
    {
        jassert(channelMaking != nullptr);
        if (channelMaking != nullptr)
            channelMaking->adoptStrip(strip);
    };
    mixer.onStateStripTakenBack = [this](ChannelStrip& strip) { fadeChannel(mixer.model(), strip, 1.0f); };
    mixer.onStateStripsLeaving = [this](const std::vector<ChannelStrip*>& going)
    { fadeOutThenRemove(going, nullptr); };
}

double MixerStateController::snapshotTempo()
{
    return tempo.getTempo();
}

const SamplePads& MixerStateController::snapshotPadKit()
{
    return engine.samplePads();
}

MixerStateController::~MixerStateController()
{
    mixer.onStateStripMade = nullptr;
    mixer.onStateStripTakenBack = nullptr;
    mixer.onStateStripsLeaving = nullptr;
}

juce::var MixerStateController::getMixerState(bool full)
{
    const FullCaptureScope capture(mixer.model().capture(), full);
    // The channels and their groups come from the model; the window adds what only it knows.
    auto result = mixer.model().captureState();
    auto* state = result.getDynamicObject();
    state->setProperty("tempo", tempo.getTempo());
    // The project keeps one kit, beside its scenes: only the undo history's snapshots carry it.
    if (!full)
    {
        state->setProperty("samplePads", engine.samplePads().toVar());
        return result;
    }
    if (auto xml = deviceManager.createStateXml())
        state->setProperty("audioDevice", xml->toString());
    state->setProperty("ioNames", engine.ioNames().toJson());
    state->setProperty("ducking", engine.effectSwitches().duckingEnabled.load());
    state->setProperty("playerVolumeDb", playerVolumeDb(engine.playerGain().load()));
    state->setProperty("toolbarKey", tempo.getToolbarKey());
    if (!hardware.setup().devices.empty())
        state->setProperty("hardware", hardware.setup().toVar());
    return result;
}

juce::String MixerStateController::mixerStateJson()
{
    return juce::JSON::toString(getMixerState(false), true);
}

bool MixerStateController::handleStateHardware(const juce::var& state, bool apply)
{
    auto& setupNow = deviceManager;
    if (state.hasProperty("hardware"))
    {
        const auto stored = HardwareSetup::fromVar(state["hardware"]);
        const auto match = matchAvailableHardware(stored, hardware.presentDevices());
        if (apply && !match.missing.isEmpty())
            hardware.showDevicesNotConnected(match.missing);
        bool changes = false;
        if (!match.usable.devices.empty() && !(match.usable.devices == hardware.setup().devices &&
                                               match.usable.master == hardware.setup().master))
        {
            changes = true;
            // A set-up that does not open leaves the running device as it was, and says why.
            if (apply)
                hardware.openHardware(match.usable);
        }
        double rate = 0.0;
        int buffer = 0;
        std::unique_ptr<juce::XmlElement> xml;
        if (readDeviceXml(state["audioDevice"], rate, buffer, xml))
        {
            auto current = setupNow.getAudioDeviceSetup();
            if (setupDiffers(current, rate, buffer))
            {
                changes = true;
                if (apply)
                {
                    if (rate > 0.0)
                        current.sampleRate = rate;
                    if (buffer > 0)
                        current.bufferSize = buffer;
                    setupNow.setAudioDeviceSetup(current, true);
                }
            }
        }
        return changes;
    }

    double rate = 0.0;
    int buffer = 0;
    std::unique_ptr<juce::XmlElement> xml;
    if (!readDeviceXml(state["audioDevice"], rate, buffer, xml))
        return false;
    const auto own = setupNow.createStateXml();
    if (own != nullptr && own->isEquivalentTo(xml.get(), true))
        return false;
    if (apply)
    {
        // The error text is not shown here; a device the manager rejects stays as it was.
        setupNow.initialise(AudioEngine::maxHardwareChannels, AudioEngine::maxHardwareChannels, xml.get(),
                            true);
        hardware.syncHardwareSetupFromDevice();
    }
    return true;
}

bool MixerStateController::sceneChangesHardware(const juce::var& state)
{
    return handleStateHardware(state, false);
}

void MixerStateController::fadeOutThenRemove(const std::vector<ChannelStrip*>& leaving,
                                             std::function<void()> done)
{
    for (auto* strip : leaving)
    {
        fadeChannel(mixer.model(), *strip, 0.0f);
        strip->setSelected(false);
        strip->setVisible(false);
        if (!mixer.isLeaving(strip))
            mixer.leavingStrips().emplace_back(strip);
    }
    std::vector<juce::Component::SafePointer<ChannelStrip>> batch(leaving.begin(), leaving.end());
    delayedCalls.after(removalDelayMs,
                       [self = this, batch, done]
                       {
                           for (auto& strip : batch)
                           {
                               auto* s = strip.getComponent();
                               auto& list = self->mixer.leavingStrips();
                               const auto it = std::find(list.begin(), list.end(), s);
                               // A strip that a later scene took back is spared.
                               if (s == nullptr || it == list.end())
                                   continue;
                               list.erase(it);
                               self->mixer.dropStrip(s);
                           }
                           self->mixer.layOut();
                           if (done)
                               done();
                       });
}

void MixerStateController::applyMixerState(const juce::var& state)
{
    LoadTiming timing;
    const FlagScope applyingScope(applying, true);
    struct WriteAtEnd
    {
        LoadTiming& t;
        ~WriteAtEnd() { t.write(); }
    } writeAtEnd{timing};

    const auto* stripList = state["strips"].getArray();
    if (stripList == nullptr || stripList->isEmpty())
        return;

    const bool hadHardware = state.hasProperty("hardware");
    handleStateHardware(state, true);
    timing.mark(Lang::tr("1 hardware / device"));

    // A state whose records name no channel changes no channel, nor what follows them.
    if (std::none_of(stripList->begin(), stripList->end(),
                     [](const juce::var& record)
                     {
                         int type = 0, number = 0;
                         return MixerModel::readChannelKey(record, type, number);
                     }))
        return;
    // The model decides the channels and their records; the strips follow through `showStateChannels`.
    const LoadTimingScope timed(applyTiming, timing);
    mixer.model().openState(state, this);
    timing.mark(Lang::tr("5 apply strip settings"));
    mixer.layOut();

    if (state.hasProperty("ioNames"))
    {
        const auto text = state["ioNames"].toString();
        if (text != engine.ioNames().toJson())
        {
            engine.ioNames().fromJson(text);
            engine.ioNames().notifyChanged();
        }
    }
    if (hadHardware)
    {
        // Routes and ports move from the stored numbering to that of the devices present, when they
        // differ; with nothing stored or nothing present there is no numbering to move to.
        const auto stored = HardwareSetup::fromVar(state["hardware"]);
        const auto usable = matchAvailableHardware(stored, hardware.presentDevices()).usable;
        // Only toward a set-up that runs: after a refused open the strips keep the stored numbering.
        if (!stored.devices.empty() && !usable.devices.empty() && !(stored.devices == usable.devices) &&
            usable.devices == hardware.setup().devices)
            hardware.remapStripIo(stored, usable, true);
    }
    // Loading a kit reads every sample file again: only a different kit is loaded.
    if (state.hasProperty("samplePads") && juce::JSON::toString(state["samplePads"], true) !=
                                               juce::JSON::toString(engine.samplePads().toVar(), true))
        engine.samplePads().fromVar(state["samplePads"]);
    if (state.hasProperty("playerVolumeDb"))
    {
        const double db = juce::jlimit(-60.0, 6.0, (double) state["playerVolumeDb"]);
        engine.playerGain().store(db <= -60.0 ? 0.0f : (float) std::pow(10.0, db / 20.0));
        if (auto* s = settings.get())
            s->setValue("playerVolumeDb", db);
    }
    if (state.hasProperty("ducking"))
    {
        engine.effectSwitches().duckingEnabled.store((bool) state["ducking"]);
        frame.duckingChanged();
    }
    if (state.hasProperty("toolbarKey"))
        tempo.setToolbarKey((int) state["toolbarKey"]);
    timing.mark(Lang::tr("6 layout + I/O names + pads"));

    tempo.setTempo(state.hasProperty("tempo") ? (double) state["tempo"] : tempo.getTempo(), false);
    windowContent.repaint();
}

std::unordered_set<const MixerModel::ChannelView*>
MixerStateController::showStateChannels(const std::vector<MixerModel::ChannelKey>& keys)
{
    // What each channel plays before the state: its strip's chain, or that of the channel the model
    // played without a strip, which keeps playing through the new one.
    playedChains.clear();
    for (const auto& key : keys)
    {
        if (auto* strip = mixer.ownedStripOf(key))
            playedChains.emplace(key, mixer.model().shownValues(*strip).settings);
        else if (auto playing = mixer.model().channelSettings(key.first, key.second))
            playedChains.emplace(key, std::move(*playing));
    }
    const auto made = mixer.showStateChannels(keys);
    if (applyTiming != nullptr)
        applyTiming->mark(Lang::tr("2 create strips (") + juce::String((int) made.size()) +
                          Lang::tr(" new of ") + juce::String((int) keys.size()) + ")");
    // The model holds the state's order already: the layout puts the strips in it.
    if (applyTiming != nullptr)
        applyTiming->mark(Lang::tr("3 order + layout"));
    mixer.layOut();
    if (applyTiming != nullptr)
        applyTiming->mark(Lang::tr("4 layoutStrips"));
    return made;
}

void MixerStateController::applyStateRecords(const std::vector<MixerModel::RecordChange>& changes,
                                             const std::unordered_set<const MixerModel::ChannelView*>& made,
                                             const std::function<void()>& apply)
{
    // A fresh view of a channel that played before is no fresh channel: its chain may change too.
    juce::ignoreUnused(made);
    std::vector<MixerModel::ChannelKey> changingInserts;
    for (const auto& change : changes)
        if (int type = 0, number = 0; MixerModel::readChannelKey(change.record, type, number))
            if (const auto played = playedChains.find({type, number});
                played != playedChains.end() && StripMutes::chainChanges(played->second, change.record))
                changingInserts.push_back(played->first);
    playedChains.clear();
    {
        // The channels whose chains change are silent while they change; the release follows in any case.
        const StripMutes mutes(engine, releases, mixer.model(), changingInserts);
        apply();
    }
    if (!changes.empty())
    {
        ChannelStrip::updateVisibleInsertSlots(mixer);
        ChannelStrip::updateVisibleSendSlots(mixer);
        ChannelStrip::refreshRoutingListsIfChanged(mixer);
    }
}

juce::var MixerStateController::withoutPadKit(const juce::var& state)
{
    auto* source = state.getDynamicObject();
    if (source == nullptr || !source->hasProperty("samplePads"))
        return state;
    // A shallow copy: the strips' records are shared, only the top level loses the kit.
    auto* copy = new juce::DynamicObject();
    for (const auto& entry : source->getProperties())
        if (entry.name != juce::Identifier("samplePads"))
            copy->setProperty(entry.name, entry.value);
    return juce::var(copy);
}

void MixerStateController::recallMixerState(const juce::var& state)
{
    // Scenes stored by earlier versions carry the kit they were stored with; the project's own kit,
    // with the pad edits made since, stays.
    const auto scene = withoutPadKit(state);
    if (sceneChangesHardware(scene))
    {
        const SceneFade::Scope faded(fade);
        applyMixerState(scene);
    }
    else
    {
        applyMixerState(scene);
    }
}

void MixerStateController::applyHardwareRequest(const NewSceneRequest& request)
{
    // A choice the device refuses is undone, so the running device keeps the mixer sounding.
    auto change = [this](const juce::AudioDeviceManager::AudioDeviceSetup& wanted)
    {
        if (const auto error = AudioDeviceControl::applyOrRestore(deviceManager, wanted, Lang::engineText());
            error.isNotEmpty())
            DialogUtil::warn(&windowContent, Lang::tr("Audio hardware"),
                             Lang::tr("The audio hardware could not be changed: ") + error);
    };
    auto wanted = deviceManager.getAudioDeviceSetup();
    if (request.hardware.isNotEmpty())
    {
        wanted.inputDeviceName = wanted.outputDeviceName = request.hardware;
        change(wanted);
        hardware.syncHardwareSetupFromDevice();
        wanted = deviceManager.getAudioDeviceSetup();
    }
    if (request.sampleRate.isEmpty() && request.bufferSize.isEmpty())
        return;
    if (request.sampleRate.isNotEmpty())
        wanted.sampleRate = request.sampleRate.getIntValue();
    if (request.bufferSize.isNotEmpty())
        wanted.bufferSize = request.bufferSize.getIntValue();
    change(wanted);
    hardware.syncHardwareSetupFromDevice();
    delayedCalls.after(missingPortsCheckDelayMs, [this] { dropMissingHardwarePorts(); });
}

void MixerStateController::dropMissingHardwarePorts()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    const int inputs = device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : 0;
    const int outputs = device != nullptr ? device->getActiveOutputChannels().countNumberOfSetBits() : 0;
    int changed = 0;
    for (const auto& [type, number] : mixer.model().channelKeys())
    {
        auto settings = mixer.model().channelSettings(type, number);
        if (!settings)
            continue;
        auto& record = *settings;
        const int inputBefore = record.inputId, outputBefore = record.outputId;
        int n = 0;
        const auto source = IoRouting::decodeSource(record.inputId, n);
        const int inputChannels = source == IoRouting::SourceKind::inputPair ? 2 * n : n;
        if ((source == IoRouting::SourceKind::inputMono || source == IoRouting::SourceKind::inputPair) &&
            inputChannels > inputs)
            record.inputId = IoRouting::noInputId;
        const auto destination = IoRouting::decodeDestination(record.outputId, n);
        const int outputChannels = destination == IoRouting::DestinationKind::outputPair ? 2 * n : n;
        if ((destination == IoRouting::DestinationKind::outputMono ||
             destination == IoRouting::DestinationKind::outputPair) &&
            outputChannels > outputs)
            record.outputId = IoRouting::noOutputId;
        const int dropped =
            (record.inputId != inputBefore ? 1 : 0) + (record.outputId != outputBefore ? 1 : 0);
        changed += dropped;
        const bool touched = dropped > 0;
        if (touched)
            mixer.model().setChannelSettings(type, number, record);
    }
    if (changed == 0 || hardware.startingUp())
        return;
    const bool one = changed == 1;
    const auto message = juce::String(changed) +
                         Lang::tr(one ? " channel used a port" : " channel ports were") +
                         Lang::tr(" this hardware does not have. ") + Lang::tr(one ? "It was" : "They were") +
                         Lang::tr(" set to None.");
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Audio hardware changed"))
                              .withMessage(message)
                              .withButton("OK")
                              .withAssociatedComponent(&windowContent),
                          nullptr);
}

void MixerStateController::resetPadKit()
{
    engine.samplePads().reset();
}

void MixerStateController::takePadKit(const juce::var& kit)
{
    engine.samplePads().fromVar(kit);
}
