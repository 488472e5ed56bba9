/*
 * Raises and lowers the sample rate by four through two half-band stages in series, each doubling
 * or halving it. A stage runs two cascades of allpass sections, one for the even and one for the
 * odd samples of the faster signal. On the way up the caller's samples pass through stage 0 into
 * stage 1, whose buffers the caller then edits; the way down runs the stages in reverse. Filter
 * memory carries over from chunk to chunk, so chunks must follow each other in order, and prepare
 * must come before any processing.
 */
#include "effects/framework/FourTimesOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
/** The allpass coefficients of a half-band design as the framework's stage lists them: the direct
    path's sections, then the delayed path's after its plain delay. */
std::vector<float> sectionsOf(float transition, float stopDb)
{
    // The design gives each path as a list of filters. An allpass section is described by one
    // number, its first coefficient, so that alone is kept.
    auto design =
        juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod(transition, stopDb);
    std::vector<float> coefficients;
    for (int i = 0; i < design.directPath.size(); ++i)
        coefficients.push_back(design.directPath.getObjectPointer(i)->coefficients[0]);
    // Starts at 1 because entry 0 of the delayed path is the plain delay, which the stage makes
    // itself: by the odd position going up and by downDelay coming down.
    for (int i = 1; i < design.delayedPath.size(); ++i)
        coefficients.push_back(design.delayedPath.getObjectPointer(i)->coefficients[0]);
    return coefficients;
}

/** Memories this small are set to zero after each chunk, as the framework's stages do, so that a
    fading signal never leaves them denormal. */
void snapToZero(std::vector<float>& memory) noexcept
{
    // The test is negated so that NaN, which fails both comparisons, is cleared too and cannot
    // stay in a section's memory beyond the chunk.
    for (auto& m : memory)
        if (!(m < -1.0e-8f || m > 1.0e-8f))
            m = 0.0f;
}

/** One path's cascade of allpass sections on a sample, in the framework's order of operations. */
inline float cascade(const float* alpha, float* memory, int count, float input) noexcept
{
    for (int s = 0; s < count; ++s)
    {
        // One memory per section is enough, as it holds input minus alpha times output. With alpha
        // 0.5 and empty memory, an input of 1 gives 0.5 and leaves 0.75, which is the next output
        // if a 0 follows.
        const float output = alpha[s] * input + memory[s];
        memory[s] = input - alpha[s] * output;
        input = output;
    }
    return input;
}
#if defined(__SSE2__)
/** The same cascade for four channels at once, one in each lane; each lane rounds as `cascade` does. */
inline __m128 cascade4(const float* alpha, float* memory, int count, __m128 input) noexcept
{
    for (int s = 0; s < count; ++s)
    {
        // Section s owns the four floats from 4 * s, one per channel. The unaligned load and store
        // are needed because a vector of floats promises no 16-byte alignment.
        const __m128 a = _mm_set1_ps(alpha[s]), m = _mm_loadu_ps(memory + 4 * s);
        const __m128 output = _mm_add_ps(_mm_mul_ps(a, input), m);
        _mm_storeu_ps(memory + 4 * s, _mm_sub_ps(input, _mm_mul_ps(a, output)));
        input = output;
    }
    return input;
}
#endif
} // namespace

void FourTimesOversampler::Stage::prepare(float upTransition, float upStopDb, float downTransition,
                                          float downStopDb, int numChannels, int maxInput)
{
    upCoefficients = sectionsOf(upTransition, upStopDb);
    downCoefficients = sectionsOf(downTransition, downStopDb);
    const int upCount = (int) upCoefficients.size(), downCount = (int) downCoefficients.size();
    // Splits the joined list again: the direct path has half the sections, plus the odd one. Five
    // sections give three direct and two delayed. Up and down must use the same split as
    // sectionsOf's order.
    upDirect = upCount - upCount / 2;
    downDirect = downCount - downCount / 2;
    // Room for whole groups of four channels, as the lanes take them.
    const int lanes = 4 * ((numChannels + 3) / 4);
    // Five channels round up to eight lanes, so the second group can load and store full vectors
    // without leaving the arrays.
    upMemory.assign((size_t) (lanes * upCount), 0.0f);
    downMemory.assign((size_t) (lanes * downCount), 0.0f);
    downDelay.assign((size_t) lanes, 0.0f);
    // Counted in samples at the doubled rate. The silent and spare rows need the same length, as
    // down reads two samples per step from the one and up writes two per step to the other.
    capacity = 2 * maxInput;
    samples.assign((size_t) numChannels * (size_t) capacity, 0.0f);
    silence.assign((size_t) capacity, 0.0f);
    spare.assign((size_t) capacity, 0.0f);
}

void FourTimesOversampler::Stage::reset() noexcept
{
    // Coefficients and sizes stay, so processing can go on without another prepare. The silent row
    // is never written and the spare row never read, so neither needs clearing.
    std::fill(upMemory.begin(), upMemory.end(), 0.0f);
    std::fill(downMemory.begin(), downMemory.end(), 0.0f);
    std::fill(downDelay.begin(), downDelay.end(), 0.0f);
    std::fill(samples.begin(), samples.end(), 0.0f);
}

#if defined(__SSE2__)
void FourTimesOversampler::Stage::up(const float* const* in, int numChannels, int n) noexcept
{
    // Four channels in the lanes of each step; a lane past the last channel reads silence and writes
    // into a spare row.
    const int count = (int) upCoefficients.size();
    const float* alpha = upCoefficients.data();
    for (int g = 0; 4 * g < numChannels; ++g)
    {
        const float* from[4];
        float* to[4];
        for (int l = 0; l < 4; ++l)
        {
            const int c = 4 * g + l;
            from[l] = c < numChannels ? in[c] : silence.data();
            to[l] = c < numChannels ? channel(c) : spare.data();
        }
        // Each group has its own block of 4 * count floats: direct sections first, delayed ones
        // from 4 * upDirect on.
        float* memory = upMemory.data() + (size_t) (4 * g * count);
        for (int i = 0; i < n; ++i)
        {
            const __m128 x = _mm_setr_ps(from[0][i], from[1][i], from[2][i], from[3][i]);
            alignas(16) float direct[4], delayed[4];
            // Both paths take the same input sample; they differ only in coefficients and memory.
            _mm_store_ps(direct, cascade4(alpha, memory, upDirect, x));
            _mm_store_ps(delayed, cascade4(alpha + upDirect, memory + 4 * upDirect, count - upDirect, x));
            for (int l = 0; l < 4; ++l)
            {
                // Interleaving the paths doubles the rate. The odd position itself is the delayed
                // path's one-sample delay, so no delay memory is needed here.
                to[l][2 * i] = direct[l];
                to[l][2 * i + 1] = delayed[l];
            }
        }
    }
    snapToZero(upMemory);
}

// Here n counts output samples, so 2 * n samples are read from this stage's own buffers.
void FourTimesOversampler::Stage::down(float* const* out, int numChannels, int n) noexcept
{
    const int count = (int) downCoefficients.size();
    const float* alpha = downCoefficients.data();
    for (int g = 0; 4 * g < numChannels; ++g)
    {
        const float* from[4];
        float* to[4];
        for (int l = 0; l < 4; ++l)
        {
            const int c = 4 * g + l;
            from[l] = c < numChannels ? channel(c) : silence.data();
            to[l] = c < numChannels ? out[c] : spare.data();
        }
        float* memory = downMemory.data() + (size_t) (4 * g * count);
        // Holds the delayed path's last result from the previous chunk; without it each chunk
        // would begin with a click.
        __m128 delay = _mm_loadu_ps(downDelay.data() + 4 * g);
        for (int i = 0; i < n; ++i)
        {
            const __m128 even = _mm_setr_ps(from[0][2 * i], from[1][2 * i], from[2][2 * i], from[3][2 * i]);
            const __m128 odd =
                _mm_setr_ps(from[0][2 * i + 1], from[1][2 * i + 1], from[2][2 * i + 1], from[3][2 * i + 1]);
            const __m128 direct = cascade4(alpha, memory, downDirect, even);
            const __m128 delayed =
                cascade4(alpha + downDirect, memory + 4 * downDirect, count - downDirect, odd);
            alignas(16) float y[4];
            // Averages the direct result with the delayed path's result of the step before.
            // Halving keeps the level: two paths settled at 1 give 1.
            _mm_store_ps(y, _mm_mul_ps(_mm_add_ps(delay, direct), _mm_set1_ps(0.5f)));
            // Must follow the averaging, or the odd samples would lose their delay and the two
            // halves would no longer line up.
            delay = delayed;
            for (int l = 0; l < 4; ++l)
                to[l][i] = y[l];
        }
        _mm_storeu_ps(downDelay.data() + 4 * g, delay);
    }
    snapToZero(downMemory);
}
#else
void FourTimesOversampler::Stage::up(const float* const* in, int numChannels, int n) noexcept
{
    const int count = (int) upCoefficients.size();
    const float* alpha = upCoefficients.data();
    // Channels form the inner loop so that a section's next step, which waits on its last result,
    // is separated by work on other channels. Memory lies channel after channel here, count floats
    // each.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < numChannels; ++c)
        {
            float* memory = upMemory.data() + (size_t) (c * count);
            float* out = channel(c) + 2 * i;
            const float x = in[c][i];
            out[0] = cascade(alpha, memory, upDirect, x);
            out[1] = cascade(alpha + upDirect, memory + upDirect, count - upDirect, x);
        }
    snapToZero(upMemory);
}

void FourTimesOversampler::Stage::down(float* const* out, int numChannels, int n) noexcept
{
    const int count = (int) downCoefficients.size();
    const float* alpha = downCoefficients.data();
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < numChannels; ++c)
        {
            float* memory = downMemory.data() + (size_t) (c * count);
            const float* in = channel(c) + 2 * i;
            const float direct = cascade(alpha, memory, downDirect, in[0]);
            const float delayed = cascade(alpha + downDirect, memory + downDirect, count - downDirect, in[1]);
            // Reads the old delay before the next line replaces it; swapping the two would drop
            // the delay.
            out[c][i] = (downDelay[(size_t) c] + direct) * 0.5f;
            downDelay[(size_t) c] = delayed;
        }
    snapToZero(downMemory);
}
#endif

void FourTimesOversampler::prepare(int numChannels, int maxBlock)
{
    // A negative count becomes zero, which leaves every channel loop empty.
    channelCount = std::max(numChannels, 0);
    maxBlock = std::max(maxBlock, 1);
    // The framework's maximum-quality transitions and stop bands: the first stage twice as steep.
    stages[0].prepare(0.05f, -90.0f, 0.06f, -75.0f, channelCount, maxBlock);
    // The second stage is fed the first one's output, so its chunks are twice as long: with
    // maxBlock 512 the stages hold 1024 and 2048 samples per channel.
    stages[1].prepare(0.10f, -80.0f, 0.12f, -65.0f, channelCount, 2 * maxBlock);
    middle.resize((size_t) channelCount);
    // These pointers lead into the first stage's buffer, so they must be taken after its prepare,
    // which may move that buffer.
    for (int c = 0; c < channelCount; ++c)
        middle[(size_t) c] = stages[0].channel(c);
    // Its latency is the framework's phase delay of the designs, read from one of its own.
    juce::dsp::Oversampling<float> reference(1, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                             true, false);
    latency = reference.getLatencyInSamples();
}

void FourTimesOversampler::reset() noexcept
{
    for (auto& s : stages)
        s.reset();
}

void FourTimesOversampler::processUp(const float* const* channels, int n) noexcept
{
    stages[0].up(channels, channelCount, n);
    // The first stage has doubled the count, so 2 * n go in and 4 * n come out. n must not exceed
    // the prepared maxBlock, as nothing checks it here.
    stages[1].up(middle.data(), channelCount, 2 * n);
}

float* FourTimesOversampler::upSamples(int channel) noexcept
{
    // The first 4 * n samples are valid after processing n, and the pointer holds until the next
    // prepare.
    return stages[1].channel(channel);
}

void FourTimesOversampler::processDown(float* const* channels, int n) noexcept
{
    // Reuses the first stage's buffer for the halved signal, overwriting what processUp left
    // there, before the first stage reads it. The caller's channels are written only in the last
    // step.
    stages[1].down(middle.data(), channelCount, 2 * n);
    stages[0].down(channels, channelCount, n);
}
