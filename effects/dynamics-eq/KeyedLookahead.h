#pragma once

#include "effects/dynamics-eq/LookaheadDelay.h"
#include "effects/dynamics-eq/SideChainRows.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/KeyFilter.h"
#include "effects/framework/SampleGuard.h"

#include <type_traits>

/** The part the side-chain dynamics (gate, expander, compander, compressor) have in common: the rate, the
    key filters, the effect's running `Detector` state and, where the effect looks ahead, the look-ahead
    ring with its latency rule.

    `prepare` takes the rate and sizes the ring; `reset` clears the ring and the key filters and puts the
    detector back to a default `Detector`, so the effect's state is whatever that struct starts as.
    `latencySamples` is the ring's latency for the effect's `lookahead` and `liveMode` parameters: 0
    before prepare or while live mode drops it. An effect that does not look ahead (`looksAhead` false)
    has no ring and no latency. The effect writes its kernel, as for any built-in effect; one that runs
    sample by sample may leave the ring, the key and "Key Listen" to `runLookahead`.
*/
template <typename Effect, typename Detector, bool looksAhead = true>
class KeyedLookahead : public BuiltInEffect<Effect>
{
public:
    /** Thread: message. */
    void prepare(double sampleRate, int) override
    {
        rate = sampleRate;
        if constexpr (looksAhead)
            delay.prepare(sampleRate);
        reset();
    }

    void reset() override
    {
        if constexpr (looksAhead)
            delay.clear();
        keyFilter.reset();
        detectorState = Detector{};
    }

    /** Thread: any. */
    int latencySamples() const override
    {
        if constexpr (looksAhead)
            return delay.latency(this->getParam(Effect::lookahead), this->getParam(Effect::liveMode),
                                 this->switchedLiveMode(), rate);
        else
            return 0;
    }

protected:
    KeyedLookahead()
    {
        if constexpr (looksAhead)
            static_assert(keyIdsEndTheTable(), "a look-ahead effect's ids end with its key rows");
    }

    /** The block sample by sample through the ring: each input pair (made finite) goes in, its key (the
        side-chain where there is one, else the pair itself) goes through the key filters set from "Key HP"
        and "Key LP" to `detect (kl, kr)`, and out comes the filtered key while "Key Listen" is on, else
        `apply (dl, dr, outLeft, outRight)` of the pair the look-ahead before. The ring must be prepared.
        Thread: audio (no locks, no allocation). */
    template <typename Detect, typename Apply>
    void runLookahead(float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples,
                      Detect&& detect, Apply&& apply) noexcept
    {
        static_assert(looksAhead);
        const int lookaheadSamples = latencySamples();
        const bool listen = this->getParam(Effect::keyListen) > 0.5f;
        keyFilter.setFrequencies(this->getParam(Effect::keyHp), this->getParam(Effect::keyLp), rate);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = finiteOrSilence(left[i]);
            const float y = finiteOrSilence(right[i]);
            delay.write(x, y);

            float kl = keyLeft != nullptr ? finiteOrSilence(keyLeft[i]) : x;
            float kr = keyRight != nullptr ? finiteOrSilence(keyRight[i]) : y;
            keyFilter.process(kl, kr);
            detect(kl, kr);

            if (listen)
            {
                left[i] = kl;
                right[i] = kr;
            }
            else
            {
                float dl, dr;
                delay.read(lookaheadSamples, dl, dr);
                apply(dl, dr, left[i], right[i]);
            }
            delay.advance();
        }
    }

    /** The ids `runLookahead` and the latency read are the last rows, those of `SideChainRows::keyRows`. */
    static constexpr bool keyIdsEndTheTable()
    {
        const int ids[] = {Effect::keyHp, Effect::keyLp, Effect::keyListen, Effect::keySource,
                           Effect::liveMode};
        constexpr int first = Effect::paramCount - (int) SideChainRows::keyRowCount;
        for (int i = 0; i < (int) SideChainRows::keyRowCount; ++i)
            if (ids[i] != first + i ||
                !ParamTable::sameText(Effect::paramTable[ids[i]].name, SideChainRows::keyRows[i].name))
                return false;
        return true;
    }

    struct NoRing
    {
    };

    double rate = 48000.0;
    [[no_unique_address]] std::conditional_t<looksAhead, LookaheadDelay, NoRing> delay;
    KeyFilter keyFilter;
    Detector detectorState{};
};
