#include "effects/dynamics-eq/EqEffect.h"

#include "effects/framework/EqStageDesign.h"

#include <cmath>

namespace
{
constexpr const char* slopes = "12 dB/oct|24 dB/oct|36 dB/oct|48 dB/oct";

const ParamInfo eqParams[EqEffect::numEqParams] = {
    {"HP On", 0.0f, 1.0f, 0.0f, 0.0f, "", 0.0f, 0, "HPF", 1.0f, nullptr, -1, 0},
    {"HP Freq", 20.0f, 20000.0f, 30.0f, 0.0f, "Hz", 632.0f, 0, "HPF", 0.0f, nullptr, -1, 0},
    {"HP Slope", 0.0f, 3.0f, 0.0f, 0.0f, "", 0.0f, 0, "HPF", 1.0f, slopes, -1, 0},
    {"LP On", 0.0f, 1.0f, 0.0f, 0.0f, "", 0.0f, 0, "LPF", 1.0f, nullptr, -1, 0},
    {"LP Freq", 20.0f, 20000.0f, 16000.0f, 0.0f, "Hz", 632.0f, 0, "LPF", 0.0f, nullptr, -1, 0},
    {"LP Slope", 0.0f, 3.0f, 0.0f, 0.0f, "", 0.0f, 0, "LPF", 1.0f, slopes, -1, 0},
    {"B1 On", 0.0f, 1.0f, 1.0f, 0.0f, "", 0.0f, 0, "BAND 1", 1.0f, nullptr, -1, 0},
    {"B1 Freq", 20.0f, 20000.0f, 80.0f, 0.0f, "Hz", 1000.0f, 0, "BAND 1", 0.0f, nullptr, -1, 0},
    {"B1 Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "BAND 1", 0.0f, nullptr, -1, 0},
    {"B1 Q", 0.1f, 10.0f, 0.71f, 0.0f, "", 1.0f, 2, "BAND 1", 0.0f, nullptr, -1, 0},
    {"B2 On", 0.0f, 1.0f, 1.0f, 0.0f, "", 0.0f, 0, "BAND 2", 1.0f, nullptr, -1, 0},
    {"B2 Freq", 20.0f, 20000.0f, 250.0f, 0.0f, "Hz", 1000.0f, 0, "BAND 2", 0.0f, nullptr, -1, 0},
    {"B2 Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "BAND 2", 0.0f, nullptr, -1, 0},
    {"B2 Q", 0.1f, 10.0f, 1.0f, 0.0f, "", 1.0f, 2, "BAND 2", 0.0f, nullptr, -1, 0},
    {"B3 On", 0.0f, 1.0f, 1.0f, 0.0f, "", 0.0f, 0, "BAND 3", 1.0f, nullptr, -1, 0},
    {"B3 Freq", 20.0f, 20000.0f, 800.0f, 0.0f, "Hz", 1000.0f, 0, "BAND 3", 0.0f, nullptr, -1, 0},
    {"B3 Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "BAND 3", 0.0f, nullptr, -1, 0},
    {"B3 Q", 0.1f, 10.0f, 1.0f, 0.0f, "", 1.0f, 2, "BAND 3", 0.0f, nullptr, -1, 0},
    {"B4 On", 0.0f, 1.0f, 1.0f, 0.0f, "", 0.0f, 0, "BAND 4", 1.0f, nullptr, -1, 0},
    {"B4 Freq", 20.0f, 20000.0f, 2500.0f, 0.0f, "Hz", 1000.0f, 0, "BAND 4", 0.0f, nullptr, -1, 0},
    {"B4 Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "BAND 4", 0.0f, nullptr, -1, 0},
    {"B4 Q", 0.1f, 10.0f, 1.0f, 0.0f, "", 1.0f, 2, "BAND 4", 0.0f, nullptr, -1, 0},
    {"Out Gain", -12.0f, 12.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "OUTPUT", 0.0f, nullptr, -1, 0},
    {"B1 Shape", 0.0f, 2.0f, 1.0f, 0.0f, "", 0.0f, 0, "BAND 1", 1.0f, nullptr, -1, 0},
    {"B2 Shape", 0.0f, 2.0f, 0.0f, 0.0f, "", 0.0f, 0, "BAND 2", 1.0f, nullptr, -1, 0},
    {"B3 Shape", 0.0f, 2.0f, 0.0f, 0.0f, "", 0.0f, 0, "BAND 3", 1.0f, nullptr, -1, 0},
    {"B4 Shape", 0.0f, 2.0f, 0.0f, 0.0f, "", 0.0f, 0, "BAND 4", 1.0f, nullptr, -1, 0},
    {"B5 On", 0.0f, 1.0f, 1.0f, 0.0f, "", 0.0f, 0, "BAND 5", 1.0f, nullptr, -1, 0},
    {"B5 Freq", 20.0f, 20000.0f, 6000.0f, 0.0f, "Hz", 1000.0f, 0, "BAND 5", 0.0f, nullptr, -1, 0},
    {"B5 Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "BAND 5", 0.0f, nullptr, -1, 0},
    {"B5 Q", 0.1f, 10.0f, 1.0f, 0.0f, "", 1.0f, 2, "BAND 5", 0.0f, nullptr, -1, 0},
    {"B6 On", 0.0f, 1.0f, 1.0f, 0.0f, "", 0.0f, 0, "BAND 6", 1.0f, nullptr, -1, 0},
    {"B6 Freq", 20.0f, 20000.0f, 12000.0f, 0.0f, "Hz", 1000.0f, 0, "BAND 6", 0.0f, nullptr, -1, 0},
    {"B6 Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "BAND 6", 0.0f, nullptr, -1, 0},
    {"B6 Q", 0.1f, 10.0f, 0.71f, 0.0f, "", 1.0f, 2, "BAND 6", 0.0f, nullptr, -1, 0},
    {"B5 Shape", 0.0f, 2.0f, 0.0f, 0.0f, "", 0.0f, 0, "BAND 5", 1.0f, nullptr, -1, 0},
    {"B6 Shape", 0.0f, 2.0f, 2.0f, 0.0f, "", 0.0f, 0, "BAND 6", 1.0f, nullptr, -1, 0},
    {"RTA", 0.0f, 1.0f, 1.0f, 0.0f, "", 0.0f, 0, "OUTPUT", 1.0f, nullptr, -1, 0},
};

/** Runs one stage over both channels; the two recursions are independent, so interleaving them lets
    the processor overlap their latencies while each channel sees exactly its own filter. */
void runStage(const EqStage& st, double* state, float* left, float* right, int numSamples) noexcept
{
    const double b0 = st.b0, b1 = st.b1, b2 = st.b2, a1 = st.a1, a2 = st.a2;
    double l1 = state[0], l2 = state[1], r1 = state[2], r2 = state[3];
    for (int i = 0; i < numSamples; ++i)
    {
        const double xl = left[i], xr = right[i];
        const double yl = b0 * xl + l1;
        const double yr = b0 * xr + r1;
        l1 = b1 * xl - a1 * yl + l2;
        r1 = b1 * xr - a1 * yr + r2;
        l2 = b2 * xl - a2 * yl;
        r2 = b2 * xr - a2 * yr;
        left[i] = (float) yl;
        right[i] = (float) yr;
    }
    state[0] = l1;
    state[1] = l2;
    state[2] = r1;
    state[3] = r2;
}
} // namespace

EqEffect::EqEffect()
{
    for (int i = 0; i < numEqParams; ++i)
        params[i].exchange(eqParams[i].defaultValue);
}

const ParamInfo& EqEffect::paramInfo(int index) const
{
    return eqParams[index];
}

void EqEffect::prepare(double sampleRate, int)
{
    rate = sampleRate;
    this->sampleRate.exchange(sampleRate);
    allocateCapture();
    reset();
}

void EqEffect::reset()
{
    for (auto& stage : stageState)
        for (auto& v : stage)
            v = 0.0;
}

void EqEffect::process(float* left, float* right, int numSamples)
{
    EqStage stages[EqLayout::numSections];
    designEqStages(*this, rate, stages);

    for (int s = 0; s < EqLayout::numSections; ++s)
    {
        double* state = stageState[s];
        if (!stages[s].active)
        {
            state[0] = state[1] = state[2] = state[3] = 0.0;
            continue;
        }
        runStage(stages[s], state, left, right, numSamples);
    }

    const float g = std::pow(10.0f, getParam(EqLayout::outGainIndex) / 20.0f);
    if (g != 1.0f)
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= g;
            right[i] *= g;
        }

    pushCapture(left, right, numSamples);
}

std::unique_ptr<InsertEffect> makeEqEffect()
{
    auto fx = std::make_unique<EqEffect>();
    fx->loadDefaults();
    return fx;
}
