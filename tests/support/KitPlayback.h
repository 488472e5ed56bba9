#pragma once

#include "engine/OutsideJson.h"
#include "pads/SamplePads.h"

#include <cmath>
#include <vector>

/** Reads a kit's text into a model whose pads all hold a short test sample, triggers every pad and
    renders blocks, as the kit reader's fuzz target and its corpus test both do. */
namespace KitPlayback
{
/** Every pad at the sample's 0.5, +6 dB of pad gain and +6 dB of master gain. */
constexpr float loudestPossible = 64.0f * 0.5f * 2.0f * 2.0f;

/** The largest absolute output of the pads, or -1 when a frame was not a finite number. */
inline float readAndPlay(const juce::String& text)
{
    SamplePads pads;
    // Pads whose path is kept hold their sample, so the kit's trims and gains are applied to real voices.
    auto sample = std::make_shared<PadSample>();
    sample->left.assign(300, 0.5f);
    sample->right.assign(300, -0.5f);
    sample->length = 300;
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        pads.placeSample(i, sample, juce::File("/kit/pad" + juce::String(i) + ".wav"));
    }
    // As a kit file is read: through the guarded reader, which refuses nesting no stack can hold.
    pads.fromVar(OutsideJson::parse(text));
    for (int i = 0; i < SamplePads::numPads; ++i)
        pads.trigger(i, 1.0f);
    std::vector<float> left(128), right(128);
    float peak = 0.0f;
    for (int block = 0; block < 4; ++block)
    {
        pads.render(left.data(), right.data(), (int) left.size(), 48000.0);
        for (size_t i = 0; i < left.size(); ++i)
        {
            if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                return -1.0f;
            peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
        }
    }
    return peak;
}
} // namespace KitPlayback
