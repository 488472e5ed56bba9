#include "mixer/ChannelSettingsRules.h"

#include <algorithm>
#include <cmath>

#include "engine/IoRouting.h"
#include "mixer/MixerModel.h"

namespace
{
using IoRouting::DestinationKind;
using IoRouting::firstSumBus;
using IoRouting::SourceKind;

bool takesNoInput(ChannelType type) noexcept
{
    return type == ChannelType::instrument || type == ChannelType::group || type == ChannelType::master;
}

/** A whole step within the range; a value that is no number keeps `otherwise`. */
double wholeStep(double value, double low, double high, double otherwise)
{
    return std::isnan(value) ? otherwise : juce::jlimit(low, high, (double) std::round(value));
}

double within(double value, double low, double high, double otherwise)
{
    return std::isnan(value) ? otherwise : juce::jlimit(low, high, value);
}

/** The input as the channel's type may take it. */
int inputFor(ChannelType type, int input)
{
    if (takesNoInput(type))
        return IoRouting::noInputId;
    input = juce::jmax(1, input);
    int n = 0;
    // An aux is fed by a bus or by nothing.
    if (const auto kind = IoRouting::decodeSource(input, n);
        type == ChannelType::aux && kind != SourceKind::bus && kind != SourceKind::none)
        return IoRouting::noInputId;
    return input;
}

/** The main output as the channel's type may play to it in this mixer. */
int outputFor(ChannelType type, int output, const ChannelSettingsRules::Mixer& mixer)
{
    output = juce::jmax(1, output);
    int n = 0;
    const auto kind = IoRouting::decodeDestination(output, n);
    // A Master plays to the hardware or to nothing.
    if (type == ChannelType::master)
        return kind == DestinationKind::outputMono || kind == DestinationKind::outputPair ||
                       kind == DestinationKind::none
                   ? output
                   : mixer.masterOut;
    if (kind == DestinationKind::master && n > 1 && n > mixer.highestMaster)
        return IoRouting::masterOneId;
    // A group never feeds a group.
    if (type == ChannelType::group && kind == DestinationKind::group)
        return IoRouting::masterOneId;
    return output;
}
} // namespace

std::array<int, ChannelSettings::numExtraOutputs>
ChannelSettingsRules::keptExtraOutputs(ChannelType type, int output,
                                       const std::array<int, ChannelSettings::numExtraOutputs>& extra)
{
    const bool feedsBuses =
        type == ChannelType::audio || type == ChannelType::instrument || type == ChannelType::aux;
    auto allowed = [&](int id)
    {
        int n = 0;
        switch (IoRouting::decodeDestination(id, n))
        {
            case DestinationKind::outputMono:
            case DestinationKind::outputPair:
            case DestinationKind::jamSend:
            case DestinationKind::outputRouter:
                return true;
            case DestinationKind::group:
                return feedsBuses;
            case DestinationKind::bus:
                return n < firstSumBus && feedsBuses;
            case DestinationKind::none:
                return false;
            case DestinationKind::master:
                break;
        }
        return type != ChannelType::master;
    };
    // The kept ones move up from the first slot, as the output list shows them: one dropped leaves no
    // gap, and a stored list with gaps reads back closed up.
    std::array<int, ChannelSettings::numExtraOutputs> kept{};
    size_t count = 0;
    for (const int id : extra)
        if (id > 0 && id != output && allowed(id) &&
            std::find(kept.begin(), kept.begin() + (long) count, id) == kept.begin() + (long) count)
            kept[count++] = id;
    return kept;
}

ChannelSettings ChannelSettingsRules::complete(ChannelType type, ChannelSettings s, const Mixer& mixer)
{
    const bool noInput = takesNoInput(type);
    if (noInput)
    {
        s.extraAppHashes.fill(-1);
        s.extraInputIds.fill(0);
        s.appMono = false;
        s.inputGain = 0.0;
        s.phase = false;
    }
    s.inputId = inputFor(type, s.inputId);
    s.inputGain = within(s.inputGain, MixerModel::minInputGainDb, MixerModel::maxInputGainDb, 0.0);
    if (type == ChannelType::instrument)
        s.midiChannel = juce::jlimit(0, 16, s.midiChannel);

    // The high-pass cutoff never stands above the low-pass one.
    const double highPass =
        within(s.hpf, MixerModel::minFilterHz, MixerModel::maxFilterHz, MixerModel::minFilterHz);
    const double lowPass =
        within(s.lpf, MixerModel::minFilterHz, MixerModel::maxFilterHz, MixerModel::maxFilterHz);
    MixerModel::placeFilterCutoff(s, 0, highPass);
    MixerModel::placeFilterCutoff(s, 1, juce::jmax(lowPass, highPass));
    s.hpfSc = MixerModel::limitedFilterSc(s.hpfSc);
    s.lpfSc = MixerModel::limitedFilterSc(s.lpfSc);

    // The pan stands on its whole steps, as its control shows it.
    s.panMode = s.panMode > 0 ? 1 : 0;
    s.panValue = wholeStep(s.panValue, -100.0, 100.0, 0.0);
    s.panWidth = wholeStep(s.panWidth, 0.0, 100.0, 100.0);
    s.fader = within(s.fader, MixerModel::minFaderDb, MixerModel::maxFaderDb, 0.0);
    s.meterSrc = s.meterSrc < 1 ? 0 : (s.meterSrc == 1 ? 1 : 2);

    s.outputId = outputFor(type, s.outputId, mixer);
    // Shown or held alike: the engine plays no extra output to a Sum bus, and a channel's stack stands
    // on its main output alone, so a project saved with a window or without one is the same file.
    if (type != ChannelType::master)
        for (auto& extra : s.outputExtra)
            if (int n = 0; IoRouting::decodeDestination(extra, n) == DestinationKind::master && n > 1 &&
                           n > mixer.highestMaster)
                extra = 0;
    s.outputExtra = keptExtraOutputs(type, s.outputId, s.outputExtra);

    for (size_t slot = 0; slot < (size_t) ChannelSettings::numSendSlots; ++slot)
    {
        int send = juce::jmax(1, s.sendId[slot]);
        // A Master is summed after every bus: a send from it to a bus would never be heard.
        if (type == ChannelType::master && IoRouting::busOfSend(send) > 0)
            send = 1;
        s.sendId[slot] = send;
        s.sendLevel[slot] =
            within(s.sendLevel[slot], MixerModel::minSendDb, MixerModel::maxSendDb, MixerModel::minSendDb);
    }
    return s;
}
