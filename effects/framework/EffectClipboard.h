#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class InsertEffect;

/** A record of copied effect settings, separate from the system clipboard: the parameter values of a
    built-in effect, or the state text of a hosted plug-in. The session owns the one its windows share;
    the effect window frames and the FX Chain slots find it through their holder. Kept until the next
    copy.
    Thread: message
*/
struct EffectClipboard
{
    int typeId = 0;
    std::vector<float> values;
    /** The effect's state that is no parameter (a learned noise profile, a chain's key routing). */
    std::vector<double> extraState;
    juce::String stateText;

    /** Copies every parameter value of the effect with its type id. */
    void copyFrom(const InsertEffect& effect);
    /** True when the record holds values of the effect's type, as many as it has parameters. */
    bool fits(const InsertEffect& effect) const;
    /** Every parameter but the key source takes its recorded value, clamped; false and no change when
        the record does not fit. */
    bool pasteInto(InsertEffect& effect) const;

    /** What a frame or a slot finds among its parents to reach the clipboard it shares: the effect
        window, which answers with its main window's. */
    class Holder
    {
    public:
        virtual ~Holder() = default;
        virtual EffectClipboard& effectClipboard() = 0;
    };
};
