#include "strip/ChannelStrip.h"
#include "strip/StripRecordWatch.h"

#include <algorithm>
#include <cmath>

#include "app/A11y.h"
#include "app/ArrowSafeComboBox.h"
#include "effects/framework/EffectEdit.h"
#include "strip/PresetComboBox.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/SmoothViewport.h"
#include "app/Theme.h"
#include "engine/EngineHost.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "engine/AudioEngineChannel.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginStateStore.h"
#include "setup/FaderMidi.h"
#include "strip/ListRebuildQueue.h"
#include "strip/RoutingSnapshot.h"
#include "strip/InsertSlotState.h"
#include "strip/SendLevelKnob.h"
#include "strip/SplitHandle.h"
#include "mixer/ChannelEngineRecord.h"
#include "mixer/MixerChannel.h"
#include "mixer/StereoPanGains.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "strip/StripMeter.h"

namespace
{
constexpr int firstHostedId = EffectRegistry::firstHostedTypeId;
constexpr int emptyItemId = 1;

void addItemOnce(juce::ComboBox& box, int id, const juce::String& text)
{
    if (box.indexOfItemId(id) < 0)
        box.addItem(text, id);
}
} // namespace

MixerChannel& ChannelStrip::played() const noexcept
{
    auto* running = playedChannel();
    jassert(running != nullptr);
    return *running;
}

MixerChannel& ChannelStrip::slotsChannel() const noexcept
{
    // A second strip of the channel (one playing a running channel of its own, as while the first is on
    // its way out) shows the slots of the running channel the model's operations change.
    const auto [type, number] = viewedChannel();
    if (auto* model = mixer.model().findChannel(type, number))
        return *model;
    return played();
}

MixerChannel::InsertEffects& ChannelStrip::slotEffects() const noexcept
{
    return slotsChannel().insertEffects();
}

const MixerChannel::KeptInserts& ChannelStrip::keptSlots() const noexcept
{
    return slotsChannel().keptInserts();
}

MixerChannel& ChannelStrip::runningChannel() noexcept
{
    return played();
}

ChannelStrip::ChannelStrip(MixerStrips& mixerModel, ChannelType type, int number)
    : mixer(mixerModel), hold(mixerModel.model(), *this, {(int) type, number})
{
    // The model holds values for the strip from now on; nothing left under this address counts.
    mixer.model().forgetShownValues(*this);
    name = defaultName(type, number);
    colour = typeColour(type).getARGB();
    icon = typeIcon(type);

    inputPicker = std::make_unique<ArrowSafeComboBox>();
    outputPicker = std::make_unique<ArrowSafeComboBox>();
    // The narrow routing boxes give a port's name every pixel beside the arrow, on two lines if need be.
    for (auto* box : {inputPicker.get(), outputPicker.get()})
        box->getProperties().set("fitText", true);
    inputGain = std::make_unique<SendLevelKnob>(-24.0f, 6.0f, 0.0f, mixer.levelKnobWheels());
    inputGain->horizontalDrag = true;
    inputGain->onVisualChange = [this] { repaint(); };
    inputGain->onDelta = [this](float delta)
    {
        const auto [type, number] = viewedChannel();
        mixer.model().spreadInputGainMove(type, number, delta);
    };
    midiPortPicker = std::make_unique<juce::ComboBox>();
    midiChannelPicker = std::make_unique<juce::ComboBox>();
    midiChannelPicker->addItem(Lang::tr("All"), 1);
    TessaroLookAndFeel::setCompactItemText(*midiChannelPicker, 1, "*");
    for (int c = 1; c <= 16; ++c)
        midiChannelPicker->addItem(juce::String(c), c + 1);
    midiChannelPicker->setSelectedId(1, juce::dontSendNotification);
    phase = std::make_unique<StripTextToggle>(Lang::tr("INV"), juce::String::charToString(0x00d8));

    hpfKnob = std::make_unique<FilterKnob>();
    lpfKnob = std::make_unique<FilterKnob>();
    for (auto* knob : {hpfKnob.get(), lpfKnob.get()})
    {
        const bool high = knob == hpfKnob.get();
        knob->setSliderStyle(juce::Slider::RotaryHorizontalDrag);
        knob->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        knob->setRange(20.0, 20000.0, 0.0);
        knob->setSkewFactorFromMidPoint(1000.0);
        knob->setRotaryParameters(juce::MathConstants<float>::pi * 1.25f,
                                  juce::MathConstants<float>::pi * 2.75f, true);
        knob->setDoubleClickReturnValue(true, high ? 20.0 : 20000.0, juce::ModifierKeys::altModifier);
        knob->setValue(high ? 20.0 : 20000.0, juce::dontSendNotification);
        knob->onValueChange = [this, high] { filterChanged(high ? 0 : 1); };
        addAndMakeVisible(*knob);
    }
    createFilterLiveLabels();

    pan = std::make_unique<PanKnob>(mixer.panDisplay());
    fader = std::make_unique<FaderSlider>();
    fader->setSliderStyle(mixer.model().fadersAsKnobs() ? juce::Slider::RotaryHorizontalVerticalDrag
                                                        : juce::Slider::LinearVertical);
    fader->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    fader->setRange(-96.0, 6.0, 0.1);
    fader->setValue(0.0, juce::dontSendNotification);
    valueBox = std::make_unique<FaderValueBox>(*fader);
    valueBox->learnCommands = &mixer.commands();
    fader->onDoubleClick = [this] { valueBox->showEditor(); };
    addAndMakeVisible(*fader);
    addAndMakeVisible(*valueBox);

    insertRows = std::make_unique<juce::Component>();
    insertsView = std::make_unique<SmoothViewport>();
    insertsView->setScrollBarsShown(false, false);
    insertsView->setViewedComponent(insertRows.get(), false);
    addAndMakeVisible(*insertsView);
    for (int i = 0; i < numInsertSlots; ++i)
        buildInsertRow(i);
    sendRows = std::make_unique<juce::Component>();
    sendsView = std::make_unique<SmoothViewport>();
    sendsView->setScrollBarsShown(false, false);
    sendsView->setViewedComponent(sendRows.get(), false);
    addAndMakeVisible(*sendsView);
    for (int i = 0; i < numSendSlots; ++i)
        buildSendRow(i);
    installRoutingHandlers();
    // A new channel listens to nothing until it is given an input.
    rebuildIoLists(IoRouting::noInputId, 1);

    createToggles();
    createFilterChips();
    createSplitHandles();
    createFaderStepButtons();
    overlay = std::make_unique<MeterOverlay>(*this);
    createProxies();
    learnClicker = std::make_unique<LearnClicker>(*this);
    registerLearnTargets();
    childClickSelect = std::make_unique<ChildClickSelect>(*this);
    addMouseListener(childClickSelect.get(), true);
    refreshToggleTitles();
    installControlCallbacks();
    installSlotDragCallbacks();
    installMidiInputCallbacks();
    if (type == ChannelType::instrument)
        rebuildMidiPortList();
    updateSlotRowVisibility();

    createReadouts();
    createPresetPicker();
    refreshAccessibleTitles();
    // The model plays the channel, whatever shows it: the strip only binds to it.
    mixer.addStrip(*this);
    installControlMirrors();
    installRecordWatch();
    controlsBuilt = true;
    mixer.model().addListener(this);
    reportChannelState();
}

void ChannelStrip::buildSendRow(int i)
{
    const auto slot = (size_t) i;
    sendBoxes[slot] = std::make_unique<InsertSlotBox>();
    sendBoxes[slot]->addItem("- None -", emptyItemId);
    sendBoxes[slot]->setSelectedId(emptyItemId, juce::dontSendNotification);
    auto& knob = sendKnobs[slot];
    knob = std::make_unique<SendLevelKnob>(-96.0f, 12.0f, -96.0f, mixer.levelKnobWheels());
    knob->horizontalDrag = true;
    knob->wheelNeedsShift = true;
    knob->ctrlClickEnabled = true;
    knob->onVisualChange = [this] { repaint(); };
    prePostButtons[slot] = std::make_unique<PrePostButton>();
    auto& mute = sendMuteButtons[slot];
    mute = std::make_unique<PrePostButton>();
    mute->muteStyle = true;
    for (juce::Component* c : {(juce::Component*) sendBoxes[slot].get(), (juce::Component*) knob.get(),
                               (juce::Component*) prePostButtons[slot].get(), (juce::Component*) mute.get()})
        sendRows->addChildComponent(*c);
}

ChannelStrip::~ChannelStrip()
{
    mixer.model().removeListener(this);
    controlsBuilt = false;
    recordWatch.reset();
    for (auto& mirror : controlMirrors)
        mirror->detach();
    // The editor windows show the effects: they go first.
    for (auto& slot : insertSlots)
        slot->editor.reset();
    removeMouseListener(childClickSelect.get());
    for (int f = 0; f < 2; ++f)
    {
        auto& knob = f == 0 ? *hpfKnob : *lpfKnob;
        knob.removeMouseListener(filterHoverListeners[(size_t) f].get());
        knob.onFocusChange = nullptr;
    }

    mixer.removeStrip(*this);

    if (FaderMidi::learningTarget(mixer.commands()).startsWith(idKey() + "/"))
        A11y::announce(*this, FaderMidi::endLearn(mixer.commands()) + Lang::tr(": learn cancelled"), false);

    mixer.model().forgetShownValues(*this);
}

// Routing pickers
// ---------------------------------------------------------------------------------------------

int ChannelStrip::inputId() const
{
    return mixer.model().shownValues(*this).settings.inputId;
}

int ChannelStrip::outputId() const
{
    return mixer.model().shownValues(*this).settings.outputId;
}

// Settings
// ----------------------------------------------------------------------------------------------------

ChannelStrip::Settings ChannelStrip::captureSettings() const
{
    // The model holds what the controls took (`installRecordWatch`), the values no control shows and
    // what the inserts hold, kept from the effects' write path as they change, a hosted plug-in's state
    // as the plug-in reports its changes (`InsertRecordWatch`). A plug-in's parameter may move without a
    // word that it has not reported yet (its automation): the model reads its own plug-ins' states as they
    // are now, so the settings read are the channel's as it plays.
    if (controlsBuilt && !goingAway)
    {
        const auto [type, number] = viewedChannel();
        mixer.model().readPluginStates(type, number);
    }
    Settings s = mixer.model().shownValues(*this).settings;
    if (!mixer.model().capture().fullState)
        return s;
    // Stored files carry a plug-in's state in full: a running plug-in's as it is now.
    for (size_t slot = 0; slot < (size_t) numInsertSlots; ++slot)
    {
        if (auto* hosted = dynamic_cast<HostedPluginEffect*>(slotEffects()[slot].get()))
            s.insertPluginState[slot] = hosted->getStateText();
        else if (const auto text = mixer.plugins().stateStore().resolve(s.insertPluginState[slot]);
                 text.isNotEmpty())
            s.insertPluginState[slot] = text;
    }
    return s;
}

void ChannelStrip::applySettings(const Settings& s)
{
    // The settings are set on the channel through the model, which then has the strip show them.
    ensurePluginMaker(s);
    mixer.model().setViewSettings(*this, s);
}

void ChannelStrip::ensurePluginMaker(const Settings& s)
{
    // A mixer's own plug-in host is its model's plug-in maker once made: made before the model loads.
    if (std::any_of(s.insertId.begin(), s.insertId.end(), [](int id) { return id >= firstHostedId; }))
        mixer.plugins();
}

void ChannelStrip::showChannelSettings()
{
    // Every value is the model's already, under the channel's rules (`MixerModel::takeValues`),
    // its inserts made and its plug-ins on their way: the controls show them quietly and write nothing.
    const auto s = mixer.model().shownValues(*this).settings;
    const bool bulk = mixer.model().bulkChange().active();
    rebuildIoLists(s.inputId, juce::jmax(1, s.outputId), bulk);
    inputGain->showValue((float) s.inputGain);

    if (getType() == ChannelType::instrument)
    {
        rebuildMidiPortList();
        midiChannelPicker->setSelectedId(s.midiChannel + 1, juce::dontSendNotification);
    }
    phase->setToggleState(s.phase, juce::dontSendNotification);

    hpfKnob->setValue(s.hpf, juce::dontSendNotification);
    lpfKnob->setValue(s.lpf, juce::dontSendNotification);
    applying = true;
    filterChanged(0);
    filterChanged(1);
    applying = false;
    showFilterSc(0, s.hpfSc);
    showFilterSc(1, s.lpfSc);

    pan->showShape(s.panMode > 0, s.panWidth);
    pan->showPan(s.panValue);
    fader->setValue(s.fader, juce::dontSendNotification);
    showMeterSource(s.meterSrc);

    for (int i = 0; i < numInsertSlots; ++i)
        showStoredInsert(i, s);

    rebuildSendLists(s.sendId);
    if (bulk)
        ListRebuildQueue::enqueue(*this, true);
    for (int i = 0; i < numSendSlots; ++i)
    {
        const auto slot = (size_t) i;
        sendKnobs[slot]->showValue((float) s.sendLevel[slot]);
        prePostButtons[slot]->setToggleState(s.sendPre[slot], juce::dontSendNotification);
        showSendMute(i, s.sendMuted[slot]);
    }

    // During a bulk change each strip is refreshed once at its end, not once per record.
    if (!bulk)
    {
        {
            const juce::ScopedValueSetter<bool> laying(slotLayout, true);
            updateVisibleInsertSlots(mixer);
            updateVisibleSendSlots(mixer);
        }
        refreshRoutingListsIfChanged(mixer);
    }

    resetInsertSnapshots();
    repaint();
}

void ChannelStrip::showStoredInsert(int i, const Settings& s)
{
    const auto slot = (size_t) i;
    const int id = s.insertId[slot];
    bypassButtons[slot]->setToggleState(s.insertBypassed[slot], juce::dontSendNotification);
    if (&slotsChannel() != &played())
    {
        // A second strip of the channel shows the model's slot; it makes, loads and keeps nothing.
        const auto* effect = slotEffects()[slot].get();
        const bool shown = id > emptyItemId;
        selectInsertItem(i, shown ? id : emptyItemId, s.insertPluginName[slot],
                         shown && effect == nullptr && keptSlots()[slot].held);
        return;
    }
    auto& state = insertSlot(i);
    state.failedPluginId = 0;
    // A plug-in that was on its way is not what the slot shows now.
    if (id < firstHostedId)
        followPluginLoad(i, id);
    // The model made and placed what the record names as it took the record's inserts
    // (`MixerModel::followTakenInserts`), values and bypass and all: the slot only shows it.
    state.effectArriving = false;
    if (id < 2)
    {
        selectInsertItem(i, emptyItemId, {}, false);
        return;
    }
    if (id < firstHostedId)
        if (const auto* effect = slotEffects()[slot].get(); effect != nullptr && effect->typeId() == id)
        {
            selectInsertItem(i, id, s.insertPluginName[slot], false);
            return;
        }
    // What the slot keeps without its effect is the model's (`RunningInserts`). A plug-in the host knows
    // comes back as it was stored, without its editor, through the model's one load of stored plug-ins, which
    // it started as it took the record and which also refuses one whose id now names another plug-in;
    // anything that cannot be had keeps what was stored and is not retried. A load of that plug-in under way
    // took the stored values instead.
    const bool loads =
        id >= firstHostedId &&
        showPluginLoad(i, id, s.insertPluginName[slot], s.insertPluginState[slot], s.insertParams[slot],
                       state.loadingPluginId == id && state.editorOnArrival);
    if (id >= firstHostedId && !loads)
        state.failedPluginId = id;
    selectInsertItem(i, id, s.insertPluginName[slot], !loads);
}

void ChannelStrip::selectInsertItem(int slot, int id, const juce::String& pluginName, bool missing)
{
    auto& box = *insertBoxes[(size_t) slot];
    if (id > emptyItemId)
    {
        auto text = id >= firstHostedId && pluginName.isNotEmpty() ? pluginName : effectTypeName(id);
        if (missing)
            text = Lang::tr("(missing) ") + text;
        // Rebuilt whenever the missing mark changes, so the slot tells what it holds.
        if (const int index = box.indexOfItemId(id); index >= 0 && box.getItemText(index) != text)
            box.changeItemText(id, text);
        addItemOnce(box, id, text);
    }
    box.getProperties().set("missing", missing);
    box.setSelectedId(juce::jmax(emptyItemId, id), juce::dontSendNotification);
}

void ChannelStrip::takeInsertSnapshots()
{
    for (size_t slot = 0; slot < (size_t) numInsertSlots; ++slot)
    {
        const auto* effect = slotEffects()[slot].get();
        if (effect == nullptr)
        {
            snapshotOwners[slot] = nullptr;
            continue;
        }
        if (snapshotOwners[slot] == effect)
            continue;
        const int count = juce::jmin(effect->numParams(), InsertEffect::maxParams);
        auto& snapshot = snapshots[slot];
        snapshot.resize((size_t) count);
        for (int j = 0; j < count; ++j)
            snapshot[(size_t) j] = effect->getParam(j);
        snapshotOwners[slot] = effect;
    }
}

void ChannelStrip::resetInsertSnapshots()
{
    snapshotOwners.fill(nullptr);
    takeInsertSnapshots();
}

void ChannelStrip::noteInsertParamKept(const InsertEffect& effect, int index)
{
    for (size_t slot = 0; slot < (size_t) numInsertSlots; ++slot)
        if (snapshotOwners[slot] == &effect && index >= 0 && index < (int) snapshots[slot].size())
            snapshots[slot][(size_t) index] = effect.getParam(index);
}

void ChannelStrip::propagateInsertParams()
{
    const auto [type, number] = viewedChannel();
    for (int i = 0; i < numInsertSlots; ++i)
    {
        const auto slot = (size_t) i;
        const auto* effect = slotEffects()[slot].get();
        auto& snapshot = snapshots[slot];
        if (effect == nullptr)
        {
            snapshotOwners[slot] = nullptr;
            continue;
        }
        const int count = juce::jmin(effect->numParams(), InsertEffect::maxParams);
        if (snapshotOwners[slot] != effect)
        {
            snapshot.resize((size_t) count);
            for (int j = 0; j < count; ++j)
                snapshot[(size_t) j] = effect->getParam(j);
            snapshotOwners[slot] = effect;
            continue;
        }
        snapshot.resize((size_t) count);
        for (int j = 0; j < count; ++j)
        {
            const float value = effect->getParam(j);
            // A NaN never equals anything, so it always counts as changed.
            if (value == snapshot[(size_t) j])
                continue;
            snapshot[(size_t) j] = value;
            // The model carries the value to the same effect of the selected and grouped channels,
            // shown or not; each hears it as linked and keeps it without spreading it back.
            mixer.model().spreadInsertParam(type, number, i, j, value);
        }
    }
}

// Inserts
// -----------------------------------------------------------------------------------------------------

InsertEffect* ChannelStrip::insertEffect(int slot) const noexcept
{
    return slotEffects()[(size_t) slot].get();
}

int ChannelStrip::insertId(int slot) const
{
    // What a slot holds is the model's choice, kept in the channel's record; the chooser only shows it.
    return InsertSlotState::slotsSettings(*this).insertId[(size_t) slot];
}

bool ChannelStrip::insertMissing(int slot) const
{
    return keptSlots()[(size_t) slot].held;
}

std::unique_ptr<InsertEffect> ChannelStrip::createPreparedInsert(int typeId) const
{
    return played().makeInsert(typeId);
}

// Filters and meter
// -------------------------------------------------------------------------------------------

void ChannelStrip::filterChanged(int filter)
{
    auto& self = filter == 0 ? *hpfKnob : *lpfKnob;
    auto& other = filter == 0 ? *lpfKnob : *hpfKnob;
    // The high-pass cutoff never rises above the low-pass cutoff.
    if (filter == 0 && other.getValue() < self.getValue())
        other.setValue(self.getValue(), juce::dontSendNotification);
    if (filter == 1 && other.getValue() > self.getValue())
        other.setValue(self.getValue(), juce::dontSendNotification);
    noteFilterScActivity(filter);
    if (applying)
        return;
    // The knob told of its turn: the cutoff is the model's, and a user's turn spreads.
    takeFilterChoice(filter, self.getValue());
    if (self.userChanging)
    {
        const auto [type, number] = viewedChannel();
        mixer.model().spreadFilter(type, number, filter, self.getValue());
    }
}

void ChannelStrip::setMeterSource(int source)
{
    meterSource = juce::jlimit(0, 2, source);
    mixer.model().publishMeterSource(*this);
    repaint();
}

// Visible slot rows and routing lists
// ---------------------------------------------------------------------------

void ChannelStrip::updateVisibleInsertSlots(MixerStrips& mixer)
{
    int highest = -1;
    for (auto* strip : mixer.allStrips())
        for (int i = 0; i < numInsertSlots; ++i)
            if (strip->insertId(i) > emptyItemId)
                highest = juce::jmax(highest, i);
    // One empty row below the last used one, to fill next.
    mixer.model().setVisibleRows(juce::jlimit(1, numInsertSlots, highest + 2),
                                 mixer.model().visibleSendRows());
    for (auto* strip : mixer.allStrips())
        strip->updateSlotRowVisibility();
}

void ChannelStrip::updateVisibleSendSlots(MixerStrips& mixer)
{
    int highest = -1;
    for (auto* strip : mixer.allStrips())
        for (int i = 0; i < numSendSlots; ++i)
            if (strip->mixer.model().shownValues(*strip).settings.sendId[(size_t) i] > emptyItemId)
                highest = juce::jmax(highest, i);
    mixer.model().setVisibleRows(mixer.model().visibleInsertRows(),
                                 juce::jlimit(1, numSendSlots, highest + 2));
    for (auto* strip : mixer.allStrips())
        strip->updateSlotRowVisibility();
}

void ChannelStrip::updateSlotRowVisibility()
{
    const int inserts = mixer.model().visibleInsertRows(), sends = mixer.model().visibleSendRows();
    for (int i = 0; i < numInsertSlots; ++i)
        insertBoxes[(size_t) i]->setVisible(i < inserts);
    for (int i = 0; i < numSendSlots; ++i)
    {
        const auto slot = (size_t) i;
        const bool shown = i < sends;
        sendBoxes[slot]->setVisible(shown);
        sendKnobs[slot]->setVisible(shown);
        prePostButtons[slot]->setVisible(false);
        sendMuteButtons[slot]->setVisible(shown && mixer.model().shownValues(*this).settings.sendId[slot] >
                                                       emptyItemId);
    }
    resized();
    repaint();
}

void ChannelStrip::appendRoutingSignature(juce::String& signature) const
{
    // Every name: aux names are input rows, and any strip's name is a side-chain key's row.
    const auto type = getType();
    signature << name << "/";
    signature << (int) type << ":" << getNumber() << ":" << inputId() << ":" << outputId();
    // The sends as the model holds them: a send set before its picker shows it counts at once.
    for (const int id : mixer.model().shownValues(*this).settings.sendId)
        signature << "," << id;
    // Extra inputs and outputs and the filters' keys route sound too: a change of any of them can
    // open or close a loop.
    for (int id : extraInputs)
        if (id != 0)
            signature << "+" << id;
    for (int id : extraOutputs)
        if (id != 0)
            signature << ">" << id;
    for (const auto* sc : {&filterScSettings(0), &filterScSettings(1)})
        if (sc->src > 0 && sc->amount != 0.0)
            signature << "~" << sc->src;
    for (const auto& effect : slotEffects())
    {
        if (effect == nullptr || effect->keySourceParamIndex() < 0)
            continue;
        signature << ";" << juce::roundToInt(effect->getParam(effect->keySourceParamIndex()));
        for (const auto& key : effect->extraKeySources)
            if (key.load() >= 0)
                signature << ";" << key.load();
    }
    signature << "|";
}

void ChannelStrip::refreshRoutingListsIfChanged(MixerStrips& mixer)
{
    juce::String signature;
    for (auto* strip : mixer.allStrips())
        strip->appendRoutingSignature(signature);
    if (auto* host = mixer.ioNames().host())
        for (const auto& [id, busName] : host->sumBuses())
            signature << "S" << id << "=" << busName << "|";
    if (signature == mixer.routingSignature())
        return;
    mixer.routingSignature() = signature;
    for (auto* strip : mixer.allStrips())
    {
        if (strip->getParentComponent() != nullptr)
            ListRebuildQueue::enqueue(*strip, true);
        else
            strip->rebuildRoutingLists(true);
    }
}

void ChannelStrip::flushPendingRebuild()
{
    if (!rebuildPending)
        return;
    const bool full = fullRebuildPending;
    rebuildPending = fullRebuildPending = false;
    rebuildRoutingLists(full);
}

void ChannelStrip::rebuildRoutingLists(bool full)
{
    RoutingSnapshot cache(*this);
    rebuildIoLists(inputId(), outputId());
    if (!full)
        return;
    // A copy: the rebuild takes each list's id into the model as it makes the list.
    const auto ids = mixer.model().shownValues(*this).settings.sendId;
    rebuildSendLists(ids);
}

// Small operations
// --------------------------------------------------------------------------------------------

void ChannelStrip::setName(const juce::String& newName)
{
    name = newName;
    refreshAccessibleTitles();
    reportChannelState();
    repaint();
}

void ChannelStrip::setColour(juce::Colour c)
{
    colour = c.getARGB();
    reportChannelState();
    repaint();
}

juce::String ChannelStrip::idKey() const
{
    return juce::String((int) getType()) + ":" + juce::String(getNumber());
}

bool ChannelStrip::groupOrMasterType() const noexcept
{
    return getType() == ChannelType::group || getType() == ChannelType::master;
}

int ChannelStrip::inputWidth() const
{
    if (getType() != ChannelType::audio)
        return 0;
    int index = 0;
    const auto kind = IoRouting::decodeSource(inputId(), index);
    return kind == IoRouting::SourceKind::none || kind == IoRouting::SourceKind::inputMono ? 1 : 2;
}

bool ChannelStrip::usesSource(int sourceId, int applicationCode) const
{
    if (inputId() == sourceId)
        return true;
    return std::find(extraAppSources.begin(), extraAppSources.end(), applicationCode) !=
           extraAppSources.end();
}

bool ChannelStrip::isMonoInput() const
{
    int index = 0;
    const auto kind = IoRouting::decodeSource(inputId(), index);
    return kind == IoRouting::SourceKind::inputMono ||
           (kind == IoRouting::SourceKind::application && appMono);
}

void ChannelStrip::toggleInputMonoStereo()
{
    int index = 0;
    const auto kind = IoRouting::decodeSource(inputId(), index);
    int next = 0;
    switch (kind)
    {
        case IoRouting::SourceKind::application:
            appMono = !appMono;
            mixer.model().publishCaptureMono(*this);
            repaint();
            return;
        case IoRouting::SourceKind::inputMono:
            next = IoRouting::inputPairId((index + 1) / 2);
            break;
        case IoRouting::SourceKind::inputPair:
            next = IoRouting::inputMonoId(2 * index - 1);
            break;
        default:
            return;
    }
    if (inputPicker->indexOfItemId(next) < 0)
        return;
    // Through the picker's own handler, so the change is routed like a user's choice; the same source
    // in another width keeps the applications summed into it.
    const auto captures = extraAppSources.get();
    inputPicker->setSelectedId(next, juce::sendNotificationSync);
    extraAppSources = captures;
    updateAppCaptureButton();
}
