#include "effects/time-pitch-colour/MultiDrive.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float pi = std::numbers::pi_v<float>;

/** 10^(dB/20), and 0 at or below -100 dB. */
float dbGain(float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow(10.0f, db * 0.05f);
}

int styleOf(float value) noexcept
{
    return std::isfinite(value) ? (int) std::clamp(std::lround(value), 0L, 11L) : 0;
}

/** The Transformer's core: cubic with unit slope at 0, reaching +-1 at +-1.5. */
float transformerCurve(float a) noexcept
{
    const float c = std::clamp(a, -1.5f, 1.5f);
    return c - 0.1481481f * c * c * c;
}

double hardClipAntiderivative(double x) noexcept
{
    return std::abs(x) <= 1.0 ? x * x * 0.5 : std::abs(x) - 0.5;
}

double foldbackAntiderivative(double x) noexcept
{
    return -std::cos(x * std::numbers::pi * 0.5) * 2.0 / std::numbers::pi;
}

double antiderivativeAtZero(int style) noexcept
{
    return style == MultiDrive::foldback ? foldbackAntiderivative(0.0) : 0.0;
}

/** The one-pole low-pass of the styles: trapezoidal, coefficient G = k / (1 + k). */
float onePole(float in, float g, float& s) noexcept
{
    const float v = (in - s) * g;
    const float out = s + v;
    s = out + v;
    return out;
}

float onePoleCoefficient(double frequency, double oversampledRate) noexcept
{
    const double k = std::numbers::pi * frequency / oversampledRate;
    return (float) (k / (1.0 + k));
}
} // namespace

float driveCurve(int style, float x) noexcept
{
    switch (style)
    {
        case MultiDrive::cleanTube:
            return std::tanh(x + 0.08f) - std::tanh(0.08f);
        case MultiDrive::warmTube:
            return std::tanh(x + 0.25f) - std::tanh(0.25f);
        case MultiDrive::tape:
            return std::atan(x * pi * 0.5f) * 2.0f / pi;
        case MultiDrive::transformer:
            return transformerCurve(x);
        case MultiDrive::softClip:
            return x / std::cbrt(std::abs(x * x * x) + 1.0f);
        case MultiDrive::hardClip:
            return std::clamp(x, -1.0f, 1.0f);
        case MultiDrive::fuzz:
            return (std::tanh(3.0f * x + 0.4f) - 0.379949f) * 0.8f;
        case MultiDrive::foldback:
            return std::sin(x * pi * 0.5f);
        case MultiDrive::rectify:
        {
            const float t = std::tanh(x);
            return 0.6f * std::abs(t) + 0.4f * t;
        }
        case MultiDrive::ampClean:
            return (std::tanh(0.8f * x + 0.1f) - 0.099668f) * 1.1f;
        case MultiDrive::ampLead:
            return 0.9f * std::tanh((std::tanh(2.0f * x + 0.15f) - 0.148885f) * 2.5f);
        default:
            return x;
    }
}

float autoGainFor(int style, float driveDb) noexcept
{
    if (style == MultiDrive::bitCrush)
        return 1.0f;
    const float g = dbGain(driveDb);
    float in[64], out[64];
    double powerIn = 0.0, mean = 0.0;
    for (int i = 0; i < 64; ++i)
    {
        in[i] = 0.25f * (float) std::sin(2.0 * std::numbers::pi * (i + 0.5) / 64.0);
        out[i] = driveCurve(style, in[i] * g);
        powerIn += (double) in[i] * in[i];
        mean += out[i];
    }
    mean /= 64.0;
    double powerOut = 0.0;
    for (float v : out)
        powerOut += (v - mean) * (v - mean);
    if (powerOut < 1.0e-12)
        return 1.0f;
    return (float) std::clamp(std::sqrt(powerIn / powerOut), 0.01, 8.0);
}

void MultiDrive::LinkwitzRiley4::design(bool highPass, float frequency, double rate) noexcept
{
    BiquadDesign::lowHighPass(first, highPass, frequency, rate, BiquadDesign::butterworthQ);
    BiquadDesign::lowHighPass(second, highPass, frequency, rate, BiquadDesign::butterworthQ);
}

void MultiDrive::LinkwitzRiley4::reset() noexcept
{
    first.reset();
    second.reset();
}

void MultiDrive::LinkwitzRileyAllpass::design(float frequency, double rate) noexcept
{
    low.design(false, frequency, rate);
    high.design(true, frequency, rate);
}

void MultiDrive::LinkwitzRileyAllpass::reset() noexcept
{
    low.reset();
    high.reset();
}

void MultiDrive::Crossover::design(float f1, float f2, float f3, double rate) noexcept
{
    low1.design(false, f1, rate);
    high1.design(true, f1, rate);
    low2.design(false, f2, rate);
    high2.design(true, f2, rate);
    low3.design(false, f3, rate);
    high3.design(true, f3, rate);
    lowBandAt2.design(f2, rate);
    lowBandAt3.design(f3, rate);
    loMidBandAt3.design(f3, rate);
}

void MultiDrive::Crossover::split(float x, float* bands) noexcept
{
    const float h1 = high1.process(x);
    const float h2 = high2.process(h1);
    bands[0] = lowBandAt3.process(lowBandAt2.process(low1.process(x)));
    bands[1] = loMidBandAt3.process(low2.process(h1));
    bands[2] = low3.process(h2);
    bands[3] = high3.process(h2);
}

void MultiDrive::Crossover::reset() noexcept
{
    for (auto* s : {&low1, &high1, &low2, &high2, &low3, &high3})
        s->reset();
    for (auto* a : {&lowBandAt2, &lowBandAt3, &loMidBandAt3})
        a->reset();
}

void MultiDrive::BandState::clearSaturation(int newStyle) noexcept
{
    std::fill(std::begin(state), std::end(state), 0.0f);
    envelope = previousInput = heldValue = 0.0f;
    holdCounter = 0;
    previousAntiderivative = antiderivativeAtZero(newStyle);
}

void MultiDrive::prepare(double newRate, int blockSize)
{
    rate = newRate > 0.0 ? newRate : 48000.0;
    sampleRate.store(rate);
    maxBlock = std::max(32, blockSize);
    oversampledRate = 4.0 * rate;

    oversampler = std::make_unique<juce::dsp::Oversampling<float>>(
        10, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler->initProcessing((size_t) maxBlock);
    latency = (int) std::lround(oversampler->getLatencyInSamples());

    for (int c = 0; c < 10; ++c)
    {
        bandBuffers[c].assign((size_t) maxBlock, 0.0f);
        bandData[c] = bandBuffers[c].data();
    }

    // The Tape head bump: a 0 dB band-pass at 90 Hz, Q 0.9, at the base rate.
    const double w = 2.0 * std::numbers::pi * 90.0 / rate;
    const double alpha = std::sin(w) / 1.8;
    for (auto& s : bandState)
    {
        s.headBump = Biquad{};
        s.headBump.setCoefficients({alpha / (1.0 + alpha), 0.0, -alpha / (1.0 + alpha),
                                    -2.0 * std::cos(w) / (1.0 + alpha), (1.0 - alpha) / (1.0 + alpha)});
        s.headBump.cachedFrequency = 90.0f;
        s.headBump.cachedQ = 0.9f;
    }

    auto envelopeCoefficient = [this](double seconds)
    { return (float) (1.0 - std::exp(-1.0 / (seconds * oversampledRate))); };
    tubeAttack = envelopeCoefficient(0.005);
    tubeRelease = envelopeCoefficient(0.080);
    fuzzAttack = envelopeCoefficient(0.001);
    fuzzRelease = envelopeCoefficient(0.030);

    std::fill(std::begin(crossoverHz), std::end(crossoverHz), -1.0f);
    reset();
}

void MultiDrive::reset()
{
    if (oversampler != nullptr)
        oversampler->reset();
    for (auto& c : crossover)
        c.reset();

    bool anySolo = false;
    for (int b = 0; b < numBands; ++b)
        anySolo = anySolo || getParam(bandParam(b, solo)) > 0.5f;

    for (int b = 0; b < numBands; ++b)
    {
        const int current = styleOf(getParam(bandParam(b, style)));
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& s = bandState[b + numBands * ch];
            s.clearSaturation(current);
            s.toneLowpass = s.dcIn = s.dcOut = 0.0f;
            s.headBump.z1 = s.headBump.z2 = 0.0;
        }
        appliedStyle[b] = current;
        autoGainCache[b] = AutoGainCache{};
        const auto t = targetsOf(b, anySolo);
        driveGainNow[b] = t.driveGain;
        bandGainNow[b] = t.outputGain;
    }
    std::fill(std::begin(crossoverHz), std::end(crossoverHz), -1.0f);
    mixNow = std::clamp(getParam(mix) * 0.01f, 0.0f, 1.0f);
    outputGainNow = dbGain(getParam(output));
}

float MultiDrive::cachedAutoGain(int band, int bandStyle, float driveDb) noexcept
{
    auto& cache = autoGainCache[band];
    if (cache.style != bandStyle || cache.drive != driveDb)
    {
        cache.style = bandStyle;
        cache.drive = driveDb;
        cache.factor = autoGainFor(bandStyle, driveDb);
    }
    return cache.factor;
}

MultiDrive::BandTargets MultiDrive::targetsOf(int band, bool anySolo) noexcept
{
    BandTargets t;
    t.style = styleOf(getParam(bandParam(band, style)));
    const float driveDb = getParam(bandParam(band, drive));
    t.driveAmount = std::clamp(driveDb / 36.0f, 0.0f, 1.0f);
    t.driveGain = t.style == bitCrush ? 1.0f : dbGain(driveDb);
    const bool muted = getParam(bandParam(band, mute)) > 0.5f;
    const bool soloed = getParam(bandParam(band, solo)) > 0.5f;
    if (muted || (anySolo && !soloed))
        t.outputGain = 0.0f;
    else
    {
        t.outputGain = dbGain(getParam(bandParam(band, level)));
        if (getParam(autoGain) > 0.5f)
            t.outputGain *= cachedAutoGain(band, t.style, driveDb);
    }
    return t;
}

void MultiDrive::updateCrossovers() noexcept
{
    const float p0 = getParam(lowLoMid), p1 = getParam(loMidMid), p2 = getParam(midHigh);
    const float top = (float) (0.45 * rate);
    const float f1 = p0 < 20.0f ? 20.0f : std::min(top, p0);
    const float f2raw = 1.2f * f1 > p1 ? 1.2f * f1 : std::min(top, p1);
    float f3 = std::min(1.2f * f2raw, top);
    if (f3 <= p2)
        f3 = std::min(top, p2);
    const float f2 = std::min(top, f2raw);
    if (f1 == crossoverHz[0] && f2 == crossoverHz[1] && f3 == crossoverHz[2])
        return;
    crossoverHz[0] = f1;
    crossoverHz[1] = f2;
    crossoverHz[2] = f3;
    for (auto& c : crossover)
        c.design(f1, f2, f3, rate);
}

float MultiDrive::saturate(int bandStyle, float x, BandState& s, float u) noexcept
{
    auto follow = [&s, x](float attack, float release)
    {
        const float a = std::abs(x);
        s.envelope += (a - s.envelope) * (a > s.envelope ? attack : release);
    };
    auto antiderivativeStep = [&s, x](double (*F)(double), double fallback) -> float
    {
        const double fx = F(x);
        const double dx = (double) x - s.previousInput;
        const double y = std::abs(dx) > 1.0e-5 ? (fx - s.previousAntiderivative) / dx : fallback;
        s.previousInput = x;
        s.previousAntiderivative = fx;
        return (float) y;
    };

    switch (bandStyle)
    {
        case cleanTube:
        case warmTube:
        {
            follow(tubeAttack, tubeRelease);
            const float e = std::min(s.envelope, 1.0f);
            const float c = bandStyle == cleanTube ? 0.15f * e + 0.08f : 0.35f * e + 0.25f;
            return std::tanh(x + c) - std::tanh(c);
        }
        case tape:
        {
            const float l = onePole(x, s.coefficient[0], s.state[0]);
            const float sat = std::atan((2.0f * x - l) * pi * 0.5f) * 2.0f / pi;
            const float h = 0.5f * onePole(sat, s.coefficient[1], s.state[1]) + 0.5f * sat;
            return h + (onePole(h, s.coefficient[2], s.state[2]) - h) * u * 0.5f;
        }
        case transformer:
        {
            const float l = onePole(x, s.coefficient[0], s.state[0]);
            return transformerCurve(l + x) - transformerCurve(l);
        }
        case softClip:
            return x / std::cbrt(std::abs(x * x * x) + 1.0f);
        case hardClip:
            return antiderivativeStep(hardClipAntiderivative,
                                      std::clamp(((double) x + s.previousInput) * 0.5, -1.0, 1.0));
        case fuzz:
        {
            follow(fuzzAttack, fuzzRelease);
            const float g = std::clamp(80.0f * s.envelope, 0.0f, 1.0f);
            return (std::tanh(3.0f * x + 0.4f) - 0.379949f) * 0.8f * g * g;
        }
        case foldback:
            return antiderivativeStep(foldbackAntiderivative,
                                      std::sin(((double) s.previousInput + x) * std::numbers::pi * 0.25));
        case rectify:
        {
            const float t = std::tanh(x);
            return 0.6f * std::abs(t) + 0.4f * t;
        }
        case bitCrush:
            if (--s.holdCounter <= 0)
            {
                s.holdCounter = crushHold;
                s.heldValue = std::round(crushLevels * std::clamp(x, -1.0f, 1.0f)) / crushLevels;
            }
            return s.heldValue;
        case ampClean:
        {
            const float l = onePole(x, s.coefficient[0], s.state[0]);
            const float e = (std::tanh(((x - l) * 0.4125f + x) * 0.8f + 0.1f) - 0.099668f) * 1.1f;
            return onePole(e, s.coefficient[2], s.state[2]);
        }
        case ampLead:
        {
            const float a = std::tanh(2.0f * x + 0.15f) - 0.148885f;
            const float l = onePole(a, s.coefficient[0], s.state[0]);
            const float e = 0.9f * std::tanh((a - l) * 2.5f);
            return onePole(e, s.coefficient[2], s.state[2]);
        }
        default:
            return x;
    }
}

void MultiDrive::processChunk(float* left, float* right, int n) noexcept
{
    updateCrossovers();

    bool anySolo = false;
    for (int b = 0; b < numBands; ++b)
        anySolo = anySolo || getParam(bandParam(b, solo)) > 0.5f;

    const float p[3] = {getParam(lowLoMid), getParam(loMidMid), getParam(midHigh)};
    const float lower[numBands] = {20.0f, p[0], p[1], p[2]};
    const float upper[numBands] = {p[0], p[1], p[2], 20000.0f};

    BandTargets target[numBands];
    float lowGain[numBands], highGain[numBands], toneCoefficient[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        target[b] = targetsOf(b, anySolo);
        const int st = target[b].style;
        if (st != appliedStyle[b])
        {
            appliedStyle[b] = st;
            bandState[b].clearSaturation(st);
            bandState[b + numBands].clearSaturation(st);
        }
        const float toneDb = getParam(bandParam(b, tone));
        lowGain[b] = dbGain(-toneDb * 0.5f);
        highGain[b] = dbGain(toneDb * 0.5f);
        const double pivot = std::min(std::sqrt((double) lower[b] * upper[b]), 0.4 * rate);
        toneCoefficient[b] = (float) (1.0 - std::exp(-2.0 * std::numbers::pi * pivot / rate));

        double cutoff[3] = {0.0, 0.0, 0.0};
        switch (st)
        {
            case tape:
                cutoff[0] = 3000.0, cutoff[1] = 1500.0, cutoff[2] = 9000.0;
                break;
            case transformer:
                cutoff[0] = 120.0;
                break;
            case ampClean:
                cutoff[0] = 1500.0, cutoff[2] = 7000.0;
                break;
            case ampLead:
                cutoff[0] = 60.0, cutoff[2] = 6000.0;
                break;
            default:
                break;
        }
        for (int k = 0; k < 3; ++k)
            if (cutoff[k] > 0.0)
                for (int ch = 0; ch < 2; ++ch)
                    bandState[b + numBands * ch].coefficient[k] =
                        onePoleCoefficient(cutoff[k], oversampledRate);
    }

    // Split and drive; the dry buffers take the unscaled sum of the bands.
    float driveStep[numBands], drive[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        drive[b] = driveGainNow[b];
        driveStep[b] = (target[b].driveGain - driveGainNow[b]) / (float) n;
    }
    float* channelIn[2] = {left, right};
    for (int i = 0; i < n; ++i)
    {
        for (int b = 0; b < numBands; ++b)
            drive[b] += driveStep[b];
        for (int ch = 0; ch < 2; ++ch)
        {
            float bands[numBands];
            crossover[ch].split(channelIn[ch][i], bands);
            float sum = 0.0f;
            for (int b = 0; b < numBands; ++b)
            {
                bandData[ch * numBands + b][i] = bands[b] * drive[b];
                sum += bands[b];
            }
            bandData[8 + ch][i] = sum;
        }
    }
    for (int b = 0; b < numBands; ++b)
        driveGainNow[b] = target[b].driveGain;

    juce::dsp::AudioBlock<float> block(bandData, 10, (size_t) n);
    auto up = oversampler->processSamplesUp(block);
    const int upSamples = (int) up.getNumSamples();
    for (int b = 0; b < numBands; ++b)
    {
        if (target[b].outputGain == 0.0f && bandGainNow[b] == 0.0f)
            continue;
        const int st = target[b].style;
        if (st == bitCrush)
        {
            const float u = target[b].driveAmount;
            crushLevels = std::pow(2.0f, 11.0f - 8.0f * u);
            crushHold = (int) std::lround(15.0f * u * u) * 4 + 4;
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            float* data = up.getChannelPointer((size_t) (ch * numBands + b));
            auto& s = bandState[b + numBands * ch];
            for (int i = 0; i < upSamples; ++i)
                data[i] = saturate(st, data[i], s, target[b].driveAmount);
        }
    }
    oversampler->processSamplesDown(block);

    // Output stage: DC blocker, head bump, tilt and level per band, then the mix with the dry sum.
    const float R = (float) std::exp(-2.0 * std::numbers::pi * 4.0 / rate);
    const float mixTarget = std::clamp(getParam(mix) * 0.01f, 0.0f, 1.0f);
    const float outTarget = dbGain(getParam(output));
    float gain[numBands], gainStep[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        gain[b] = bandGainNow[b];
        gainStep[b] = (target[b].outputGain - bandGainNow[b]) / (float) n;
    }
    float m = mixNow, out = outputGainNow;
    const float mixStep = (mixTarget - mixNow) / (float) n, outStep = (outTarget - outputGainNow) / (float) n;
    for (int i = 0; i < n; ++i)
    {
        for (int b = 0; b < numBands; ++b)
            gain[b] += gainStep[b];
        m += mixStep;
        out += outStep;
        for (int ch = 0; ch < 2; ++ch)
        {
            float wet = 0.0f;
            for (int b = 0; b < numBands; ++b)
            {
                if (gain[b] == 0.0f && target[b].outputGain == 0.0f)
                    continue;
                auto& s = bandState[b + numBands * ch];
                const float x = bandData[ch * numBands + b][i];
                float y = x - s.dcIn + R * s.dcOut;
                s.dcIn = x;
                s.dcOut = y;
                if (target[b].style == tape)
                    y += 0.19f * s.headBump.processSample(y);
                s.toneLowpass += (y - s.toneLowpass) * toneCoefficient[b];
                wet += ((y - s.toneLowpass) * highGain[b] + s.toneLowpass * lowGain[b]) * gain[b];
            }
            const float dry = bandData[8 + ch][i];
            channelIn[ch][i] = (dry + (wet - dry) * m) * out;
        }
    }
    for (int b = 0; b < numBands; ++b)
        bandGainNow[b] = target[b].outputGain;
    mixNow = mixTarget;
    outputGainNow = outTarget;
}

void MultiDrive::process(float* left, float* right, int numSamples)
{
    if (oversampler == nullptr)
        return;
    for (int start = 0; start < numSamples; start += maxBlock)
        processChunk(left + start, right + start, std::min(maxBlock, numSamples - start));
}

std::unique_ptr<InsertEffect> makeMultiDrive()
{
    return makeEffect<MultiDrive>();
}
