// The strip's periodic update: what the model holds of the channel and the engine's meters and latency
// shown on the strip, and the routing upkeep that goes with it.
#include "strip/ChannelStrip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "engine/AudioEngine.h"
#include "engine/AudioEngineChannel.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngineRecord.h"
#include "mixer/MixerChannel.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "strip/StripMeter.h"
#include "strip/StripRecordWatch.h"

namespace
{
constexpr float meterFloorDb = -100.0f;

// Made once: an identifier made from text looks the text up in the framework's shared pool under a
// lock, which a resting tick has no business doing.
const juce::Identifier& safeMarkKey()
{
    static const juce::Identifier key{"safeMark"};
    return key;
}

const juce::Identifier& slotOffKey()
{
    static const juce::Identifier key{"slotOff"};
    return key;
}
} // namespace

std::vector<ChannelStrip*> ChannelStrip::collectVcaChain() const
{
    std::vector<ChannelStrip*> chain;
    for (const auto& [type, number] : mixer.model().vcaChainOf({(int) getType(), getNumber()}))
        if (auto* head = mixer.findStrip(type, number))
            chain.push_back(head);
    return chain;
}

ChannelStrip* ChannelStrip::folderOf() const
{
    const auto folder = mixer.model().folderOf({(int) getType(), getNumber()});
    return folder.has_value() ? mixer.findStrip(folder->first, folder->second) : nullptr;
}

void ChannelStrip::installControlMirrors()
{
    auto mirror = [this](juce::Value& value, int& copy, bool asFlag)
    {
        controlMirrors.push_back(ModelBinding::attach(value, [&copy, asFlag](const juce::var& v)
                                                      { copy = asFlag ? ((bool) v ? 1 : 0) : (int) v; }));
    };
    // The controls of the settings record keep their copies through their model bindings
    // (`installRecordWatch`).
    for (size_t i = 0; i < (size_t) numSendSlots; ++i)
        mirror(sendMuteButtons[i]->getToggleStateValue(), copies.sendMuted[i], true);
}

void ChannelStrip::periodicUpdate()
{
    updateLatencyText();

    // The session's tick hands the engine the model's values; the strip only shows them. A level set in
    // the model from elsewhere (a scene, the web remote, undo) shows on the fader once the channel moved.
    if (const auto changes = mixer.model().channelChangeCount(*this); faderShownFor != changes)
    {
        faderShownFor = changes;
        fader->setValue(faderLevel, juce::dontSendNotification);
    }

    // The VCA heads above: their faders add up, their mutes and solos reach down; folders only gather.
    const auto vca = vcaAbove();
    const double offset = vca.contributing ? vca.sumDb : 1000.0;
    if (std::abs(offset - vcaOffsetDb) > 0.05)
    {
        vcaOffsetDb = offset;
        repaint();
    }

    const auto& settings = engineSettings();
    const bool safe = mixer.model().shownValues(*this).basics.safe;
    if (soloSafeMarked != safe)
    {
        // The mark is only ever set here, so the strip's own copy says what the button carries without
        // a look into its properties at every tick.
        soloSafeMarked = safe;
        auto& solo = toggle(Toggle::solo);
        solo.getProperties().set(safeMarkKey(), safe);
        solo.setDescription(safe ? Lang::tr("Solo Safe is on.") : juce::String());
        solo.repaint();
    }

    for (int i = 0; i < numSendSlots; ++i)
    {
        const auto slot = (size_t) i;
        const int destination = settings.sendId[slot];
        if ((copies.sendMuted[slot] != 0) != sendMuted[slot])
            sendMuteButtons[slot]->setToggleState(sendMuted[slot], juce::dontSendNotification);
        const int off = sendMuted[slot] && destination > 1 ? 2 : 0;
        if (sendSlotOff[slot] != off)
        {
            sendSlotOff[slot] = off;
            sendBoxes[slot]->getProperties().set(slotOffKey(), off);
            sendBoxes[slot]->repaint();
        }
    }
    for (int i = 0; i < numInsertSlots; ++i)
    {
        const auto slot = (size_t) i;
        const bool bypassed = copies.bypassed[slot] != 0;
        const int off = bypassed && copies.insertIds[slot] >= 2 ? 1 : 0;
        if (insertSlotOff[slot] != off)
        {
            insertSlotOff[slot] = off;
            insertBoxes[slot]->getProperties().set(slotOffKey(), off);
            insertBoxes[slot]->repaint();
        }
    }

    updateFilterScTexts();
    publishMeters();
}

const ChannelSettings& ChannelStrip::engineSettings() const
{
    return mixer.model().shownValues(*this).settings;
}

ChannelEngine::VcaOffset ChannelStrip::vcaAbove() const
{
    return mixer.model().vcaOffsetOf(*this);
}

void ChannelStrip::publishFader()
{
    mixer.model().publishFader(*this);
}

void ChannelStrip::publishMeters()
{
    // The level is the running channel's, read here for a shown channel as the model reads a held
    // one's; the meter draws the reading.
    std::array<float, 2> joined{{meterFloorDb, meterFloorDb}};
    if (vcaHead)
        joined = mixer.model().vcaMembersMeter({(int) getType(), getNumber()});
    auto& running = played();
    bool repaintMeter = running.readMeter(joined, mixer.model().getPeakHoldSeconds());
    const auto& reading = running.meterReading();
    meterLevelDb = reading.levelDb;
    peakHoldDb = reading.peakHoldDb;
    const float shownPeak = peakHoldDb;
    // Formatting a number is the costliest part of an idle tick: only a changed figure is formatted.
    if (shownPeak != peakTextFor)
    {
        peakTextFor = shownPeak;
        const auto peakText = shownPeak <= -96.0f ? juce::String("-inf") : juce::String(shownPeak, 1);
        if (peakLabelText != peakText)
        {
            peakLabelText = peakText;
            peakLabel->setText(peakText, juce::dontSendNotification);
            repaintMeter = true;
        }
        meterPeakText = peakText;
    }

    const double level = faderLevel;
    if (level != valueTextLevel || valueBox->learnWaiting != valueTextLearn)
    {
        valueTextLevel = level;
        valueTextLearn = valueBox->learnWaiting;
        const auto valueText = valueBox->valueText();
        if (valueText != lastValueText)
        {
            lastValueText = valueText;
            valueBox->repaint();
        }
    }
    if (repaintMeter)
        overlay->repaint();
}

void ChannelStrip::resetPeakHold()
{
    played().forgetMeterPeak();
    peakHoldDb = played().meterReading().peakHoldDb;
    peakLabel->setText(Lang::tr("-inf"), juce::dontSendNotification);
    meterPeakText = peakLabelText = peakLabel->getText();
    peakTextFor = std::numeric_limits<float>::quiet_NaN();
    overlay->repaint();
}

void ChannelStrip::updateLatencyText()
{
    const auto* engine = mixer.engine();
    if (engine == nullptr || engine->getSampleRate() <= 0.0)
        return;
    const double rate = engine->getSampleRate();
    const int latency = record().insertLatency.load();
    const int d = record().inputDelay.load() + record().outputDelay.load();
    if (latency == shownInsertLatency && d == shownExtraDelay && rate == shownLatencyRate)
        return;
    shownInsertLatency = latency;
    shownExtraDelay = d;
    shownLatencyRate = rate;
    const double t = latency * 1000.0 / rate;
    const double o = d * 1000.0 / rate;
    const auto text =
        d < 1 ? juce::String(t, 1) + " ms" : juce::String(t, 1) + " +" + juce::String(o, 1) + " ms";
    if (latencyLabel->getText() == text)
        return;
    latencyLabel->setText(text, juce::dontSendNotification);
    auto tip = VellHelp::text("h.s.latency") + Lang::tr("\nInsert latency: ") + juce::String(t, 1) + " ms";
    if (d >= 1)
        tip << Lang::tr("\nPDC delay added: ") << juce::String(o, 1) << " ms";
    latencyLabel->setTooltip(tip);
}

// Routing upkeep
// ----------------------------------------------------------------------------------------------

std::vector<int> ChannelStrip::outputIds() const
{
    std::vector<int> ids;
    if (const int main = outputId(); main > 0 && main != IoRouting::noOutputId)
        ids.push_back(main);
    for (int id : extraOutputs)
        if (id != 0)
            ids.push_back(id);
    return ids;
}

void ChannelStrip::clearExtraOutputs()
{
    extraOutputs.fill(0);
    outputPicker->getProperties().set("extraCount", 0);
    repaint();
}

void ChannelStrip::removeGroupOutput(int group)
{
    const int id = IoRouting::groupId(group);
    auto ids = outputIds();
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end())
        return;
    ids.erase(it);
    const int main = ids.empty() ? IoRouting::masterOneId : ids.front();
    extraOutputs.fill(0);
    for (size_t k = 1; k < ids.size() && k <= extraOutputs.size(); ++k)
        extraOutputs.edit()[k - 1] = ids[k];
    outputPicker->getProperties().set(
        "extraCount",
        (int) std::count_if(extraOutputs.begin(), extraOutputs.end(), [](int x) { return x != 0; }));
    rebuildIoLists(inputId(), main);
    repaint();
    refreshRoutingListsIfChanged(mixer);
}

bool ChannelStrip::usesBus(int bus) const
{
    if (bus <= 0)
        return false;
    if (IoRouting::busOfSource(inputId()) == bus)
        return true;
    for (int id : outputIds())
        if (IoRouting::busOfDestination(id) == bus)
            return true;
    for (const int send : mixer.model().shownValues(*this).settings.sendId)
        if (IoRouting::busOfSend(send) == bus)
            return true;
    return false;
}

void ChannelStrip::remapInsertKeySources(const std::function<int(int)>& map)
{
    for (auto& effect : slotEffects())
    {
        if (effect == nullptr)
            continue;
        effect->remapKeySources(map);
        const int keyParam = effect->keySourceParamIndex();
        if (keyParam < 0)
            continue;
        if (const int key = juce::roundToInt(effect->getParam(keyParam)); key > 0)
            EffectEdit::write(*effect, keyParam, (float) juce::jmax(0, map(key)),
                              EffectEdit::Source::restore);
        for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
            if (const int key = effect->extraKeySources[i].load(); key > 0)
                EffectEdit::writeExtraKey(*effect, i, map(key), EffectEdit::Source::restore);
    }
}
