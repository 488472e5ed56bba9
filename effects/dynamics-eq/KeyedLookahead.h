#pragma once

#include "effects/dynamics-eq/LookaheadDelay.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/KeyFilter.h"

#include <type_traits>

/** The part the side-chain dynamics (gate, expander, compander, compressor) have in common: the rate, the
    key filters and, where the effect looks ahead, the look-ahead ring with its latency rule.

    `prepare` takes the rate and sizes the ring; `reset` clears the ring and the key filters and then the
    effect's own detector state through its `resetDetector` (which the effect makes this base a friend
    for); `latencySamples` is the ring's latency for the effect's `lookahead` and `liveMode` parameters:
    0 before prepare or while live mode drops it. An effect that does not look ahead (`looksAhead`
    false) has no ring and no latency. The effect writes its kernel, as for any built-in effect.
*/
template <typename Effect, bool looksAhead = true> class KeyedLookahead : public BuiltInEffect<Effect>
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
        static_cast<Effect*>(this)->resetDetector();
    }

    /** Thread: any. */
    int latencySamples() const override
    {
        if constexpr (looksAhead)
            return delay.latency(this->getParam(Effect::lookahead), this->getParam(Effect::liveMode), rate);
        else
            return 0;
    }

protected:
    KeyedLookahead() = default;

    struct NoRing
    {
    };

    double rate = 48000.0;
    [[no_unique_address]] std::conditional_t<looksAhead, LookaheadDelay, NoRing> delay;
    KeyFilter keyFilter;
};
