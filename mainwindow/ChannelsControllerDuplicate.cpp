// Copies of the selected channels, and the Aux channels fed by the extra outputs (3..32) of instrument
// channels.
#include "mainwindow/ChannelsController.h"

#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsEdit.h"
#include "mixer/MixerUndoSteps.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <algorithm>
#include <set>

namespace
{
using IoRouting::firstSumBus;
using IoRouting::instrumentOutputId;
} // namespace

void ChannelsController::duplicateSelectedChannels()
{
    auto& strips = mixer.ownedStrips();
    std::vector<ChannelStrip*> sources;
    for (auto& s : strips)
        if (s->isSelected())
            sources.push_back(s.get());
    if (sources.empty())
        return;
    // An edit the history has not taken yet stays a step of its own, and one undo takes every copy.
    answers.undo.noteMixerChange();

    std::set<int> sumBusesInUse, vcaNumbersInUse;
    for (auto& s : strips)
    {
        sumBusesInUse.insert(s->stackOf);
        sumBusesInUse.insert(s->stackParent);
        vcaNumbersInUse.insert(s->vcaNum);
    }

    std::vector<ChannelStrip*> copies;
    for (auto* source : sources)
    {
        auto* copy = addChannel(source->getType());
        const int type = (int) copy->getType(), number = copy->getNumber();
        const int chosenOutput = copy->outputId();
        juce::var record;
        {
            // The copy's plug-ins start from the states they have now, which the model may not have heard
            // of yet (a plug-in's own moves reach it with a later delivery).
            const juce::ScopedValueSetter<bool> full(mixer.model().capture().fullState, true);
            record = mixer.model().channelRecord((int) source->getType(), source->getNumber());
        }
        if (auto* object = record.getDynamicObject())
        {
            object->setProperty("index", number);
            object->setProperty("group", 0);
            object->setProperty("solo", false);
            object->setProperty("name", source->getName() + " copy");
            object->removeProperty("padsChannel");
            object->removeProperty("mediaChannel");
            // A head's copy gets a Sum bus and a VCA number of its own, so it neither plays the
            // original stack a second time nor draws the original's members to itself.
            if (source->stackHead)
            {
                int bus = firstSumBus;
                while (bus <= IoRouting::numBuses && sumBusesInUse.count(bus) > 0)
                    ++bus;
                object->setProperty("stackCollapsed", false);
                if (bus <= IoRouting::numBuses)
                {
                    sumBusesInUse.insert(bus);
                    object->setProperty("stackOf", bus);
                }
                else
                {
                    object->removeProperty("stackHead");
                    object->removeProperty("stackOf");
                    object->removeProperty("stackParent");
                }
            }
            if (source->vcaHead)
            {
                int vca = 1;
                while (vcaNumbersInUse.count(vca) > 0)
                    ++vca;
                vcaNumbersInUse.insert(vca);
                object->setProperty("vcaNum", vca);
                object->setProperty("vcaCollapsed", false);
            }
        }
        mixer.model().setChannelRecord(record);
        if (source->stackHead)
            if (auto settings = mixer.model().channelSettings(type, number))
            {
                settings->inputId =
                    copy->stackHead ? IoRouting::busSourceId(copy->stackOf) : IoRouting::noInputId;
                mixer.model().setChannelSettings(type, number, *settings);
            }
        if (copy->getType() == ChannelType::master)
        {
            if (auto settings = mixer.model().channelSettings(type, number))
            {
                settings->outputId = chosenOutput;
                mixer.model().setChannelSettings(type, number, *settings);
            }
            mixer.model().setChannelName(type, number, Lang::tr("Master ") + juce::String(number));
            copy->repaint();
            copy->refreshAccessibleTitles();
        }
        const int i = indexOfStrip(copy), j = indexOfStrip(source);
        if (i != j + 1)
            moveStrip(i, i > j ? j + 1 : j);
        copies.push_back(copy);
    }
    mixer.layOut();
    mixer.model().deselectAll();
    for (auto* copy : copies)
        copy->setSelected(true);
    mixer.selectionAnchor() = copies.front();
    mixer.scrollIntoView(*copies.front());
}

int ChannelsController::instrumentOfAux(const ChannelStrip& strip) noexcept
{
    return strip.getType() == ChannelType::aux ? IoRouting::instrumentOfOutput(strip.inputId()) : 0;
}

ChannelStrip* ChannelsController::findAuxForInstrumentOutput(int instrument, int n, bool stereo) const
{
    const int id = instrumentOutputId(instrument, n, stereo);
    for (auto& s : mixer.ownedStrips())
        if (s->getType() == ChannelType::aux && s->inputId() == id)
            return s.get();
    return nullptr;
}

bool ChannelsController::hasAuxForInstrumentOutput(int instrument, int n) const
{
    return findAuxForInstrumentOutput(instrument, n, false) != nullptr ||
           findAuxForInstrumentOutput(instrument, n, true) != nullptr ||
           (n > 3 && findAuxForInstrumentOutput(instrument, n - 1, true) != nullptr);
}

juce::String ChannelsController::instrumentOutputLabel(const juce::String& base, int n, bool stereo)
{
    return base + " " + juce::String(n) + (stereo ? "-" + juce::String(n + 1) : juce::String());
}

ChannelStrip* ChannelsController::createAuxForInstrumentOutput(ChannelStrip* instrument, int n, bool stereo)
{
    if (instrument == nullptr || n < 3 || n > 32)
        return nullptr;
    const int number = instrument->getNumber();
    if (auto* existing = findAuxForInstrumentOutput(number, n, stereo))
        return existing;
    if (hasAuxForInstrumentOutput(number, n) || (stereo && hasAuxForInstrumentOutput(number, n + 1)))
        return nullptr;

    auto* aux = addChannel(ChannelType::aux);
    const int input = instrumentOutputId(number, n, stereo);
    ChannelSettingsEdit::change(mixer.model(), (int) ChannelType::aux, aux->getNumber(),
                                [input](ChannelSettings& s)
                                {
                                    s.inputId = input;
                                    s.outputId = IoRouting::masterOneId;
                                });
    aux->setName(instrumentOutputLabel(instrument->getName(), n, stereo));

    // The instrument's Aux channels follow it as one run, in the order they were made.
    auto& strips = mixer.ownedStrips();
    int place = indexOfStrip(instrument) + 1;
    while (place < (int) strips.size() && strips[(size_t) place].get() != aux)
    {
        if (instrumentOfAux(*strips[(size_t) place]) != number)
            break;
        ++place;
    }
    if (const int current = indexOfStrip(aux); current != place)
        moveStrip(current, current < place ? place - 1 : place);
    mixer.layOut();
    return aux;
}
