// Copies of the selected channels, and the Aux channels fed by the extra outputs (3..32) of instrument
// channels.
#include "mainwindow/ChannelsController.h"

#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsEdit.h"
#include "mixer/MixerUndoSteps.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <algorithm>

namespace
{
using IoRouting::instrumentOutputId;
} // namespace

void ChannelsController::duplicateSelectedChannels()
{
    std::vector<MixerModel::ChannelKey> sources;
    for (auto& s : mixer.ownedStrips())
        if (s->isSelected())
            sources.emplace_back((int) s->getType(), s->getNumber());
    if (sources.empty())
        return;
    // An edit the history has not taken yet stays a step of its own, and one undo takes every copy.
    answers.undo.noteMixerChange();

    // The model makes the copies with their records and links; the screen makes their strips.
    std::vector<ChannelStrip*> copies;
    for (const auto& key : mixer.model().duplicateChannels(sources))
    {
        auto* copy = mixer.findStrip(key.first, key.second);
        if (copy == nullptr)
            continue;
        adoptStrip(*copy);
        if (copy->getType() == ChannelType::master)
        {
            giveMasterItsOutput(*copy);
            copy->repaint();
            copy->refreshAccessibleTitles();
        }
        copies.push_back(copy);
    }
    if (copies.empty())
        return;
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
