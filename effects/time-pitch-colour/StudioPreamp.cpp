#include "effects/time-pitch-colour/StudioPreamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double pi = std::numbers::pi;
constexpr double highPassHz[5] = {0, 50, 80, 160, 300};
} // namespace

void PreampStage::setup(double fs, int model, int highPassIndex) noexcept
{
    const auto& m = preampModels[std::clamp(model, 0, 2)];
    auto clamped = [fs](double f) { return std::min(0.45 * fs, f); };

    const double b = std::tan(pi * m.dcBlockerHz / fs);
    dcGain = 1.0 / (1.0 + b);
    dcFeedback = (1.0 - b) / (1.0 + b);

    transformerOn = m.transformerAmount > 0.0f;
    if (transformerOn)
    {
        const double s = m.transformerAmount;
        pole = std::exp(-2.0 * pi * 8.0 / fs);
        normalisation =
            std::sqrt(1.0 - 2.0 * std::cos(2.0 * pi * 50.0 / fs) * pole + pole * pole) / (1.0 - pole);
        const double h = std::pow(10.0, m.transformerReferenceDb / 20.0);
        k1 = s * 0.7312 / 0.5093 / h;
        kc = s * 0.2688 / 0.75 / (h * h);
        // The flux at which the correction's slope reaches 0.7; linear beyond it.
        knee = (std::sqrt(4.0 * k1 * k1 + 12.0 * 0.7 * kc) - 2.0 * k1) / (6.0 * kc);
    }

    lowPassKind = m.lowPassKind;
    if (lowPassKind == 1)
    {
        const double t = std::tan(pi * clamped(m.outputLowPassHz) / fs);
        lpGain = t / (t + 1.0);
        lpFeedback = (1.0 - t) / (t + 1.0);
    }
    else if (lowPassKind == 2)
    {
        const double w = 2.0 * pi * clamped(m.outputLowPassHz) / fs;
        const double alpha = std::sin(w) / 1.41421356, a0 = 1.0 + alpha;
        lb0 = lb2 = (1.0 - std::cos(w)) / 2.0 / a0;
        lb1 = (1.0 - std::cos(w)) / a0;
        la1 = -2.0 * std::cos(w) / a0;
        la2 = (1.0 - alpha) / a0;
    }

    highPassOn = highPassIndex >= 1 && highPassIndex <= 4;
    if (highPassOn)
    {
        const double f = highPassHz[highPassIndex];
        const double w = 2.0 * pi * clamped(f) / fs;
        const double alpha = std::sin(w) * 0.5, a0 = 1.0 + alpha;
        hb0 = hb2 = (1.0 + std::cos(w)) / 2.0 / a0;
        hb1 = -(1.0 + std::cos(w)) / a0;
        ha1 = -2.0 * std::cos(w) / a0;
        ha2 = (1.0 - alpha) / a0;
        const double q = std::tan(pi * f / fs);
        firstGain = 1.0 / (q + 1.0);
        firstFeedback = (1.0 - q) / (q + 1.0);
    }

    clipAmplitude = std::pow(10.0, m.clipLevelDbu / 20.0);
    // Products instead of quotients in the sample loop; they differ by a double's rounding.
    inverseClip = 1.0 / clipAmplitude;
    inverseFluxGain = transformerOn ? 1.0 / ((1.0 - pole) * normalisation) : 1.0;
    sharpness = m.clipSharpness;
    const double a = 1.0 / sharpness;
    root1 = a;
    root2 = a * (a - 1.0) / 2.0;
    root3 = a * (a - 1.0) * (a - 2.0) / 6.0;
    k2 = m.k2;
    k3 = m.k3;
}

void PreampStage::clear() noexcept
{
    hs1 = hs2 = firstPrevIn = firstPrevOut = 0.0;
    dcPrevIn = dcPrevOut = 0.0;
    flux = previousCorrection = 0.0;
    lpPrevIn = lpPrevOut = ls1 = ls2 = 0.0;
}

double PreampStage::processSample(double x) noexcept
{
    if (highPassOn)
    {
        const double e = x * hb0 + hs1;
        hs1 = x * hb1 - e * ha1 + hs2;
        hs2 = x * hb2 - e * ha2;
        x = (e - firstPrevIn) * firstGain + firstPrevOut * firstFeedback;
        firstPrevIn = e;
        firstPrevOut = x;
    }

    const double u = x * inverseClip;
    double d = u > 0.0 ? 1.0 : -1.0;
    if (std::abs(u) <= 1.0e6)
    {
        double un = 1.0; // |u|^n with n a small integer, without a second pow
        for (int k = 0; k < sharpness; ++k)
            un *= std::abs(u);
        // Well below the knee (1 + |u|^n)^(1/n) is its series to the cube, within 1e-12 of the power.
        const double root = un < 1.0e-3 ? 1.0 + un * (root1 + un * (root2 + un * root3))
                                        : std::pow(1.0 + un, 1.0 / sharpness);
        d = u / root;
    }
    double y = (d + k2 * d * d - k3 * d * d * d) * clipAmplitude;

    const double blocked = (y - dcPrevIn) * dcGain + dcPrevOut * dcFeedback;
    dcPrevIn = y;
    dcPrevOut = blocked;
    y = blocked;

    if (transformerOn)
    {
        const double r = (1.0 - pole) * normalisation;
        flux = r * y + pole * flux;
        const double w = std::abs(flux);
        const double z = std::min(knee, w);
        double c = kc * z * z * z + k1 * z * z;
        if (w > knee)
            c += (3.0 * kc * knee * knee + 2.0 * k1 * knee) * (w - knee);
        const double v = flux >= 0.0 ? -c : c;
        y += (v - pole * previousCorrection) * inverseFluxGain;
        previousCorrection = v;
    }

    if (lowPassKind == 1)
    {
        const double out = (y + lpPrevIn) * lpGain + lpPrevOut * lpFeedback;
        lpPrevIn = y;
        lpPrevOut = out;
        y = out;
    }
    else if (lowPassKind == 2)
    {
        const double out = y * lb0 + ls1;
        ls1 = y * lb1 - out * la1 + ls2;
        ls2 = y * lb2 - out * la2;
        y = out;
    }
    return y;
}

void StudioPreamp::prepare(double newRate, int maxBlock)
{
    rate = newRate;
    sampleRate.store(newRate);
    largestBlock = std::max(1, maxBlock);
    oversampler = std::make_unique<juce::dsp::Oversampling<float>>(
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler->initProcessing((size_t) largestBlock);
    latency = (int) std::lround(oversampler->getLatencyInSamples());
    reset();
}

void StudioPreamp::reset()
{
    modelInUse = highPassInUse = -1;
    for (auto& s : stages)
        s.clear();
    if (oversampler != nullptr)
        oversampler->reset();
    jump = true;
    effectMeter1.store(-100.0f, std::memory_order_relaxed);
}

void StudioPreamp::process(float* left, float* right, int numSamples)
{
    if (oversampler == nullptr)
        return;
    for (int start = 0; start < numSamples; start += largestBlock)
        processChunk(left + start, right + start, std::min(largestBlock, numSamples - start));
}

void StudioPreamp::processChunk(float* left, float* right, int n) noexcept
{
    const int modelIndex = (int) std::clamp(std::lround(getParam(model)), 0L, 2L);
    const int highPassIndex = (int) std::lround(getParam(highPass));
    if (modelIndex != modelInUse || highPassIndex != highPassInUse)
    {
        for (auto& s : stages)
        {
            s.setup(4.0 * rate, modelIndex, highPassIndex);
            if (modelIndex != modelInUse)
                s.clear();
        }
        modelInUse = modelIndex;
        highPassInUse = highPassIndex;
    }

    const auto& m = models[modelIndex];
    const double g = std::clamp((double) getParam(gain), (double) m.gainMin, (double) m.gainMax);
    const double cal = getParam(calibration) > 0.5f ? 24.0 : 18.0;
    const double sign = getParam(phase) > 0.5f ? -1.0 : 1.0;
    const double t = g - m.nominalGain - (getParam(pad) > 0.5f ? 20.0 : 0.0);
    const double inputTarget = std::pow(10.0, (cal + t) / 20.0) * sign;
    const double outputTarget =
        std::pow(10.0, (getParam(output) - cal - (getParam(autoLevel) > 0.5f ? t : 0.0)) / 20.0) * sign;
    const double mixTarget = getParam(mix) * 0.01;
    if (jump)
    {
        inputGainNow = inputTarget;
        outputGainNow = outputTarget;
        mixNow = mixTarget;
        jump = false;
    }
    const double smoothing = 1.0 - std::exp(-1.0 / (rate * 0.005 * 4.0));

    float* channels[2] = {left, right};
    juce::dsp::AudioBlock<float> block(channels, 2, (size_t) n);
    auto up = oversampler->processSamplesUp(block);
    float* l = up.getChannelPointer(0);
    float* r = up.getChannelPointer(1);
    double peak = 0.0;
    for (size_t i = 0; i < up.getNumSamples(); ++i)
    {
        inputGainNow += (inputTarget - inputGainNow) * smoothing;
        outputGainNow += (outputTarget - outputGainNow) * smoothing;
        mixNow += (mixTarget - mixNow) * smoothing;
        const double xL = l[i], xR = r[i];
        const double wetL = stages[0].processSample(inputGainNow * xL) * outputGainNow;
        const double wetR = stages[1].processSample(inputGainNow * xR) * outputGainNow;
        l[i] = (float) ((wetL - xL) * mixNow + xL);
        r[i] = (float) ((wetR - xR) * mixNow + xR);
        peak = std::max({peak, std::abs(inputGainNow * xL), std::abs(inputGainNow * xR)});
    }
    oversampler->processSamplesDown(block);
    effectMeter1.store(peak > 1.0e-5 ? (float) (20.0 * std::log10(peak)) : -100.0f,
                       std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeStudioPreamp()
{
    return makeEffect<StudioPreamp>();
}
