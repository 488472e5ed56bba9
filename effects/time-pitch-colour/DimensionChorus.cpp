#include "effects/time-pitch-colour/DimensionChorus.h"

#include "effects/time-pitch-colour/RunCurves.h"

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
    // The longest voice reaches back 10.3 ms, well within the 30 ms line: one wrap at most, so the
    // index needs neither a loop nor a division.
    const int n = (int) line.size();
    if (position < 0.0)
        position += n;
    const int i = (int) position;
    const float t = (float) (position - i);
    const float a = line[(size_t) i], b = line[(size_t) (i + 1 == n ? 0 : i + 1)];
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

    // Each voice's sine is turned on from the exact value at the start of the block by the rotation of
    // one sample's step; over a block the two part by a few units of a double's last place.
    int active[voiceCount] = {}, voices = 0;
    double step[voiceCount] = {}, sine[voiceCount] = {}, cosine[voiceCount] = {}, stepSine[voiceCount] = {},
           stepCosine[voiceCount] = {};
    for (int k = 0; k < voiceCount; ++k)
    {
        if ((enabled & (1 << k)) == 0)
            continue;
        active[voices++] = k;
        step[k] = twoPi * voiceTable[k].rateHz / rateHz;
        sine[k] = std::sin(voicePhase[k]);
        cosine[k] = std::cos(voicePhase[k]);
        stepSine[k] = std::sin(step[k]);
        stepCosine[k] = std::cos(step[k]);
    }
    const float norm = 1.0f / std::sqrt((float) voices);

    // The voices and the low-passes go sample by sample into a stretch, the soft clip over the stretch
    // four samples at a time, then the mix.
    constexpr int stretch = 256;
    alignas(16) float wet[2][stretch + 4]; // rows of a whole number of vectors
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int m = std::min(stretch, numSamples - start);
        for (int i = 0; i < m; ++i)
        {
            lineLeft[(size_t) writeIndex] = left[start + i];
            lineRight[(size_t) writeIndex] = right[start + i];
            float sumL = 0.0f, sumR = 0.0f;
            for (int a = 0; a < voices; ++a)
            {
                const int k = active[a];
                const auto& v = voiceTable[k];
                voicePhase[k] += step[k];
                if (voicePhase[k] > twoPi)
                    voicePhase[k] -= twoPi;
                const double s = sine[k] * stepCosine[k] + cosine[k] * stepSine[k];
                cosine[k] = cosine[k] * stepCosine[k] - sine[k] * stepSine[k];
                sine[k] = s;
                // The two sides sweep in opposite directions.
                sumL += read(lineLeft, writeIndex - (v.depthMs * s + v.delayMs) * samplesPerMs);
                sumR += read(lineRight, writeIndex - (-v.depthMs * s + v.delayMs) * samplesPerMs);
            }
            wet[0][i] = lowPassLeft.processSample(sumL * norm);
            wet[1][i] = lowPassRight.processSample(sumR * norm);
            if (++writeIndex >= n)
                writeIndex = 0;
        }
        for (auto& side : wet)
        {
            std::fill(side + m, side + ((m + 3) & ~3), 0.0f);
            for (int i = 0; i < m; i += 4)
                _mm_store_ps(side + i, RunCurves::tanh4(_mm_load_ps(side + i)));
        }
        for (int i = 0; i < m; ++i)
        {
            const float yL = wet[0][i], yR = wet[1][i];
            const float mid = (yL + yR) * 0.5f, side = (yL - yR) * 0.5f * spread;
            left[start + i] = left[start + i] * dryGain + (mid + side) * wetGain;
            right[start + i] = right[start + i] * dryGain + (mid - side) * wetGain;
        }
    }
}
