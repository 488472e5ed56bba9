#pragma once

#include "effects/displays/Visual.h"

/** The soft-knee compressor curve in dB shared by the compressor and compander transfer curves: unity
    below the knee, threshold + excess / ratio above it, a quadratic blend across a knee wider than
    0.01 dB. Thread: any. */
float compressCurveDb(float inputDb, float thresholdDb, float ratio, float kneeDb) noexcept;

/** The static transfer curve ("Transfer") of the Compressor, the Compander and the Expander over
    -60..0 dB in and out, with the unity line and the live operating point at the effect's input level.
    Thread: message
*/
class TransferVisual : public Visual
{
public:
    TransferVisual(InsertEffect& effect, int typeId);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The output level of the effect's static curve for an input level, from the current parameters;
        the Compander and the Expander by their own curves, every other type as a compressor. */
    float outputDb(float inputDb) const;

    const int typeId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransferVisual)
};
