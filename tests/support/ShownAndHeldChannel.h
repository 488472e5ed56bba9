#pragma once

#include <functional>

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/MixerEvents.h"
#include "support/StripMixer.h"

/** Audio 1 twice from one set of settings: shown by a real strip in one mixer, and held without a strip
    in another that took the shown one's record. An edit made on both shows whether the strip wrote back
    what it was shown: the model's count moves on every write of a channel's values and on every notice
    its listeners hear, so, less the notices, a strip that writes back moves it further. */
struct ShownAndHeldChannel
{
    static constexpr int audio = (int) ChannelType::audio;

    explicit ShownAndHeldChannel(const ChannelStrip::Settings& settings)
    {
        parent.addAndMakeVisible(strip);
        strip.applySettings(settings);
        mix.tick({&strip});
        shownModel().deliverChannelChanges();
        heldTookTheRecord =
            held.model().setChannelRecord(shownModel().channelRecord(audio, 1)) && held.allStrips().empty();
    }

    MixerModel& shownModel() noexcept { return shown.model(); }
    MixerModel& heldModel() noexcept { return held.model(); }

    struct Writes
    {
        juce::uint64 shown = 0, held = 0;
    };
    /** Makes the edit on the held channel and then on the shown one (false when either refused it), and
        counts each model's writes beyond its notices. */
    bool edit(const std::function<bool(MixerModel&)>& change, Writes& writes)
    {
        MixerEvents shownNotices(shownModel()), heldNotices(heldModel());
        const auto shownBefore = shownModel().changeCount();
        const auto heldBefore = heldModel().changeCount();
        const bool taken = change(heldModel()) && change(shownModel());
        writes.held = heldModel().changeCount() - heldBefore - (juce::uint64) heldNotices.channelChanges;
        writes.shown = shownModel().changeCount() - shownBefore - (juce::uint64) shownNotices.channelChanges;
        return taken;
    }

    /** The two records as text, once the shown channel's record is told. */
    juce::String shownRecord()
    {
        shownModel().deliverChannelChanges();
        return juce::JSON::toString(shownModel().channelRecord(audio, 1));
    }
    juce::String heldRecord() { return juce::JSON::toString(heldModel().channelRecord(audio, 1)); }

    MixerStrips shown;
    StripMixer mix{shown};
    juce::Component parent;
    ChannelStrip strip{shown, ChannelType::audio, 1};
    MixerStrips held;
    bool heldTookTheRecord = false;
};
