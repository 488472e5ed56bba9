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

// Copies the selection in the model, prepares the copies' strips, then moves the selection, its
// anchor and the view to them. Calling it again therefore duplicates the copies, not the first
// sources.
void ChannelsController::duplicateSelectedChannels()
{
    // The model's selection: channels held without a strip are copied too.
    const auto sources = mixer.model().selectedChannels();
    if (sources.empty())
        return;
    // An edit the history has not taken yet stays a step of its own, and one undo takes every copy.
    answers.undo.noteMixerChange();

    // The model makes the copies with their records and links; the screen makes their strips.
    std::vector<ChannelStrip*> copies;
    for (const auto& key : mixer.model().duplicateChannels(sources))
    {
        auto* copy = mixer.findStrip(key.first, key.second);
        // A copy held without a strip stays in the model but is neither adopted nor selected here.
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

std::optional<ChannelMaking::ChannelKey> ChannelsController::findAuxForInstrumentOutput(int instrument, int n,
                                                                                        bool stereo) const
{
    return mixer.model().auxOfInstrumentOutput(instrument, n, stereo);
}

// Output n is taken by a mono Aux on n, a pair starting at n or a pair starting one below. For 5
// these are 5, 5-6 and 4-5; for 3 the last is not asked, as the extra outputs begin at 3.
bool ChannelsController::hasAuxForInstrumentOutput(int instrument, int n) const
{
    return findAuxForInstrumentOutput(instrument, n, false).has_value() ||
           findAuxForInstrumentOutput(instrument, n, true).has_value() ||
           (n > 3 && findAuxForInstrumentOutput(instrument, n - 1, true).has_value());
}

juce::String ChannelsController::instrumentOutputLabel(const juce::String& base, int n, bool stereo)
{
    // A base of Keys with n = 3 gives "Keys 3", or "Keys 3-4" in stereo.
    return base + " " + juce::String(n) + (stereo ? "-" + juce::String(n + 1) : juce::String());
}

std::optional<ChannelMaking::ChannelKey> ChannelsController::createAuxForInstrumentOutput(int number, int n,
                                                                                          bool stereo)
{
    auto& model = mixer.model();
    const ChannelKey instrument{(int) ChannelType::instrument, number};
    if (model.channelIndex(instrument) < 0 || n < 3 || n > 32)
        return std::nullopt;
    // An Aux with exactly this output is handed back. This must come before the overlap check,
    // which would refuse it; that check also refuses a new pair 5-6 while a mono Aux holds 6.
    if (const auto existing = findAuxForInstrumentOutput(number, n, stereo))
        return existing;
    if (hasAuxForInstrumentOutput(number, n) || (stereo && hasAuxForInstrumentOutput(number, n + 1)))
        return std::nullopt;

    const auto aux = addChannel(ChannelType::aux);
    if (!aux.has_value())
        return std::nullopt;
    const int input = instrumentOutputId(number, n, stereo);
    ChannelSettingsEdit::change(model, aux->first, aux->second,
                                [input](ChannelSettings& s)
                                {
                                    s.inputId = input;
                                    s.outputId = IoRouting::masterOneId;
                                });
    model.setChannelName(
        aux->first, aux->second,
        instrumentOutputLabel(model.channelName(instrument.first, number).value_or(""), n, stereo));

    // The instrument's Aux channels follow it as one run, in the order they were made.
    const auto keys = model.channelKeys();
    // Reads the model's settings, so Aux channels without a strip count as part of the run too.
    const auto auxOf = [&model](ChannelKey key)
    {
        const auto settings =
            key.first == (int) ChannelType::aux ? model.channelSettings(key.first, key.second) : std::nullopt;
        return settings.has_value() ? IoRouting::instrumentOfOutput(settings->inputId) : 0;
    };
    // Steps over the Aux channels right behind the instrument and stops at the new one, whose
    // input already names the same instrument. With the instrument at 2 and its earlier Aux
    // channels at 3 and 4, place becomes 5.
    int place = model.channelIndex(instrument) + 1;
    while (place < (int) keys.size() && keys[(size_t) place] != *aux && auxOf(keys[(size_t) place]) == number)
        ++place;
    // Taking the Aux out from before place moves what follows one down, hence place - 1: from 0
    // with place 3 it goes to 2.
    if (const int current = model.channelIndex(*aux); current != place)
        model.moveChannel(*aux, current < place ? place - 1 : place);
    mixer.followModelOrder();
    mixer.layOut();
    return aux;
}
