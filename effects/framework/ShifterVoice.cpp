/*
 * Sizes and restarts the shifter together with its dry rings and run buffers; prepare and
 * setVoiceRange both end in reset, so the wet and dry paths restart together.
 */
#include "effects/framework/ShifterVoice.h"

void ShifterVoice::prepare(double rate)
{
    sampleRate = rate;
    shifter.prepare(rate);
    const int longest = PitchShifter::latencyFor(0, rate) + 304 - 32;
    // A power of two, so delayDry can wrap its indices with dryMask; a longest of 1500 gives 2048.
    int size = 1024;
    while (size < longest)
        size *= 2;
    dryRingLeft.assign((size_t) size, 0.0f);
    dryRingRight.assign((size_t) size, 0.0f);
    dryMask = size - 1;
    monoBlock.assign(maxRun, 0.0f);
    wetBlock.assign(maxRun, 0.0f);
    range = 1;
    shifter.setVoiceRange(1);
    reset();
}

void ShifterVoice::reset()
{
    shifter.reset();
    std::fill(dryRingLeft.begin(), dryRingLeft.end(), 0.0f);
    std::fill(dryRingRight.begin(), dryRingRight.end(), 0.0f);
    dryCount = 0;
}

void ShifterVoice::setVoiceRange(int newRange)
{
    range = newRange;
    shifter.setVoiceRange(newRange);
    reset();
}
