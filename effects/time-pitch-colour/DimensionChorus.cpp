#include "effects/time-pitch-colour/DimensionChorus.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** The voices each "Mode" choice enables, one bit per voice. */
constexpr int modeVoices[8] = {0b0000, 0b0001, 0b0010, 0b0100, 0b1000, 0b1001, 0b1010, 0b1100};
} // namespace

void DimensionChorus::prepare(double sampleRate_, int)
{
    rateHz = sampleRate_;
    sampleRate.store(sampleRate_);
    const size_t length = 4 + (size_t) (0.03 * rateHz);
    lineLeft.assign(length, 0.0f);
    lineRight.assign(length, 0.0f);
    const auto lowPass = BiquadDesign::pass(false, 9000.0, rateHz, BiquadDesign::butterworthQ);
    lowPassLeft.setCoefficients(lowPass);
    lowPassRight.setCoefficients(lowPass);
    reset();
}

void DimensionChorus::reset()
{
    // Under 31 ms of line: cheap enough to clear on the audio thread.
    std::fill(lineLeft.begin(), lineLeft.end(), 0.0f);
    std::fill(lineRight.begin(), lineRight.end(), 0.0f);
    lowPassLeft.z1 = lowPassLeft.z2 = lowPassRight.z1 = lowPassRight.z2 = 0.0;
    writeIndex = 0;
    std::fill(std::begin(voicePhase), std::end(voicePhase), 0.0);
}

float DimensionChorus::read(const std::vector<float>& line, double position) const noexcept
{
    const int n = (int) line.size();
    while (position < 0.0)
        position += n;
    const int i = (int) position % n;
    const float t = (float) (position - std::floor(position));
    const float a = line[(size_t) i], b = line[(size_t) ((i + 1) % n)];
    return a + (b - a) * t;
}

void DimensionChorus::process(float* left, float* right, int numSamples)
{
    const int choice = (int) std::clamp(std::lround(getParam(mode)), 0L, 7L);
    if (choice == 0 || lineLeft.empty())
        return;
    const int enabled = modeVoices[choice];
    const float spread = getParam(width) / 100.0f;
    const float wetGain = getParam(mix) / 100.0f;
    const float dryGain = 1.0f - wetGain / 2.0f;
    const double samplesPerMs = 0.001 * rateHz;
    const int n = (int) lineLeft.size();

    for (int i = 0; i < numSamples; ++i)
    {
        const float inL = left[i], inR = right[i];
        lineLeft[(size_t) writeIndex] = inL;
        lineRight[(size_t) writeIndex] = inR;
        float sumL = 0.0f, sumR = 0.0f;
        int count = 0;
        for (int k = 0; k < voiceCount; ++k)
        {
            if ((enabled & (1 << k)) == 0)
                continue;
            const auto& v = voiceTable[k];
            voicePhase[k] += twoPi * v.rateHz / rateHz;
            if (voicePhase[k] > twoPi)
                voicePhase[k] -= twoPi;
            const double g = std::sin(voicePhase[k]);
            // The two sides sweep in opposite directions.
            sumL += read(lineLeft, writeIndex - (v.depthMs * g + v.delayMs) * samplesPerMs);
            sumR += read(lineRight, writeIndex - (-v.depthMs * g + v.delayMs) * samplesPerMs);
            ++count;
        }
        const float norm = 1.0f / std::sqrt((float) count);
        const float yL = std::tanh(lowPassLeft.processSample(sumL * norm));
        const float yR = std::tanh(lowPassRight.processSample(sumR * norm));
        const float mid = (yL + yR) * 0.5f, side = (yL - yR) * 0.5f * spread;
        left[i] = inL * dryGain + (mid + side) * wetGain;
        right[i] = inR * dryGain + (mid - side) * wetGain;
        if (++writeIndex >= n)
            writeIndex = 0;
    }
}
