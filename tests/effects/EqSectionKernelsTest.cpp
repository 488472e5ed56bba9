// The EQ's section kernels in their plain and wide forms: the same filter within float rounding, and
// in the wide form a mono run that is the stereo run's left channel bit for bit.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/EqSectionKernels.h"
#include "effects/framework/EqSectionDesign.h"
#include "support/KernelForms.h"
#include "support/Signals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
/** Odd and even block sizes, below, at and above the kernels' groups of four samples. */
constexpr int blocks[] = {1, 3, 5, 7, 13, 37, 128, 127, 2, 64, 4, 11};

/** Designs `count` active sections (1 to 14) from a real EQ: bands first, then high-pass and low-pass
    slopes, so every count from one group of four to all fourteen is reached. */
std::vector<EqStage> designedSections(int count)
{
    auto fx = makeEqEffect();
    const float frequencies[6] = {70.0f, 240.0f, 900.0f, 2700.0f, 7000.0f, 13000.0f};
    const float gains[6] = {5.0f, -4.0f, 9.0f, -7.0f, 3.0f, -6.0f};
    const int bands = std::min(count, 6);
    for (int b = 0; b < 6; ++b)
    {
        fx->setParam(EqLayout::bandBase[b], b < bands ? 1.0f : 0.0f);
        fx->setParam(EqLayout::bandBase[b] + 1, frequencies[b]);
        fx->setParam(EqLayout::bandBase[b] + 2, gains[b]);
    }
    const int highPass = std::min(count - bands, 4), lowPass = count - bands - highPass;
    fx->setParam(EqLayout::highPassOnIndex, highPass > 0 ? 1.0f : 0.0f);
    fx->setParam(EqLayout::highPassOnIndex + 1, 45.0f);
    fx->setParam(EqLayout::highPassOnIndex + 2, (float) std::max(highPass - 1, 0));
    fx->setParam(EqLayout::lowPassOnIndex, lowPass > 0 ? 1.0f : 0.0f);
    fx->setParam(EqLayout::lowPassOnIndex + 1, 15000.0f);
    fx->setParam(EqLayout::lowPassOnIndex + 2, (float) std::max(lowPass - 1, 0));
    std::vector<EqStage> sections(EqLayout::numSections);
    designEqStages(*fx, rate, sections.data());
    return sections;
}

int activeCount(const std::vector<EqStage>& sections)
{
    return (int) std::count_if(sections.begin(), sections.end(), [](const EqStage& s) { return s.active; });
}

using States = double[EqLayout::numSections][4];

/** Runs the stereo kernel over left and right in the block sizes of the table, each block in the form
    that wideAt says for its index. */
template <typename WideAt>
void runStereo(const std::vector<EqStage>& sections, States& states, std::vector<float>& left,
               std::vector<float>& right, WideAt&& wideAt)
{
    int index = 0;
    for (int at = 0; at < (int) left.size(); ++index)
    {
        const int n = std::min(blocks[index % std::size(blocks)], (int) left.size() - at);
        const KernelForms::Use form{wideAt(index)};
        runEqSections(sections.data(), states, left.data() + at, right.data() + at, n);
        at += n;
    }
}

bool sameBits(const void* a, const void* b, size_t bytes)
{
    return std::memcmp(a, b, bytes) == 0;
}
} // namespace

TEST(EqSectionKernels, WideMonoRunIsTheWideStereoRunsLeftChannelBitForBit)
{
    if (!CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "no AVX2/FMA on this processor: only the plain form runs";
    const auto input = Signals::noise(3000, 0.5f, 21u);
    for (int count = 1; count <= EqLayout::numSections; ++count)
    {
        SCOPED_TRACE(count);
        const auto sections = designedSections(count);
        ASSERT_EQ(activeCount(sections), count);

        States stereoStates = {}, monoStates = {};
        auto left = input, right = input, mono = input;
        runStereo(sections, stereoStates, left, right, [](int) { return true; });
        const KernelForms::Use wide{true};
        int index = 0;
        for (int at = 0; at < (int) mono.size(); ++index)
        {
            const int n = std::min(blocks[index % std::size(blocks)], (int) mono.size() - at);
            runEqSectionsMono(sections.data(), monoStates, mono.data() + at, n);
            at += n;
        }
        EXPECT_TRUE(sameBits(left.data(), mono.data(), mono.size() * sizeof(float)));
        EXPECT_TRUE(sameBits(right.data(), mono.data(), mono.size() * sizeof(float)));
        EXPECT_TRUE(sameBits(stereoStates, monoStates, sizeof(States)));
        // The run filtered: the output is neither the input nor silence.
        EXPECT_FALSE(sameBits(input.data(), mono.data(), mono.size() * sizeof(float)));
        EXPECT_GT(Signals::rms(mono, 0, (int) mono.size()), 0.01);
    }
}

TEST(EqSectionKernels, WideAndPlainFormsFilterNoiseAlikeAndHandTheirStatesOnToEachOther)
{
    // Both forms run in double and hand a float from one group of four sections to the next; they
    // round differently, which may move a sample by a float step there, and the later sections' gain
    // can enlarge that step. Bound: 2^-20 of the output's peak (-120 dB), a few float steps there;
    // a wrong lane, channel or state would miss it by orders of magnitude.
    if (!CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "no AVX2/FMA on this processor: only the plain form runs";
    const auto inLeft = Signals::noise(4000, 0.5f, 31u), inRight = Signals::noise(4000, 0.5f, 47u);
    for (int count = 1; count <= EqLayout::numSections; ++count)
    {
        SCOPED_TRACE(count);
        const auto sections = designedSections(count);
        struct Run
        {
            States states = {};
            std::vector<float> left, right;
        };
        auto run = [&](auto wideAt)
        {
            Run r{{}, inLeft, inRight};
            runStereo(sections, r.states, r.left, r.right, wideAt);
            return r;
        };
        const Run plain = run([](int) { return false; });
        const Run wide = run([](int) { return true; });
        // Every other block wide: each form goes on from the states the other left.
        const Run mixed = run([](int index) { return index % 2 == 1; });

        const double peak = std::max(Signals::peak(plain.left, 0, 4000), Signals::peak(plain.right, 0, 4000));
        ASSERT_GT(peak, 0.05);
        double worst = 0.0;
        for (const Run* other : {&wide, &mixed})
            for (size_t i = 0; i < inLeft.size(); ++i)
                worst = std::max({worst, (double) std::abs(other->left[i] - plain.left[i]),
                                  (double) std::abs(other->right[i] - plain.right[i])});
        EXPECT_LE(worst, peak * std::ldexp(1.0, -20));
        // Left and right kept apart: the channels' outputs differ as their inputs do.
        EXPECT_GT(Signals::rms(wide.left, 0, 4000), 0.0);
        EXPECT_FALSE(sameBits(wide.left.data(), wide.right.data(), 4000 * sizeof(float)));

        // The wide form really ran: its double states differ from the plain ones in their last bits.
        EXPECT_FALSE(sameBits(plain.states, wide.states, sizeof(States)));
        for (int s = 0; s < EqLayout::numSections; ++s)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(wide.states[s][k], plain.states[s][k],
                            1.0e-6 * (1.0 + std::abs(plain.states[s][k])));
    }
}

TEST(EqSectionKernels, SineLevelsThroughAFullEqAreTheSameInBothForms)
{
    if (!CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "no AVX2/FMA on this processor: only the plain form runs";
    // High-pass at 60 Hz (24 dB/oct), a low shelf, three bells, a high shelf and a low-pass at 16 kHz.
    auto makeEq = []
    {
        auto fx = makeEqEffect();
        fx->setParam(EqLayout::highPassOnIndex, 1.0f);
        fx->setParam(EqLayout::highPassOnIndex + 1, 60.0f);
        fx->setParam(EqLayout::highPassOnIndex + 2, 1.0f);
        const float frequencies[6] = {150.0f, 400.0f, 1000.0f, 3000.0f, 6000.0f, 10000.0f};
        const float gains[6] = {6.0f, -5.0f, 8.0f, -9.0f, 4.0f, -6.0f};
        const float shapes[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f};
        for (int b = 0; b < 6; ++b)
        {
            fx->setParam(EqLayout::bandBase[b] + 1, frequencies[b]);
            fx->setParam(EqLayout::bandBase[b] + 2, gains[b]);
            fx->setParam(EqLayout::shapeIndex[b], shapes[b]);
        }
        fx->setParam(EqLayout::lowPassOnIndex, 1.0f);
        fx->prepare(rate, 128);
        return fx;
    };
    auto levelDb = [&](bool wide, bool mono, double frequency)
    {
        const KernelForms::Use form{wide};
        auto fx = makeEq();
        auto left = Signals::sine(frequency, rate, 24000, 0.25f), right = left;
        for (int at = 0; at < 24000; at += 120)
            if (mono)
                fx->runMono(left.data() + at, 120);
            else
                fx->run(left.data() + at, right.data() + at, nullptr, nullptr, 120);
        return Signals::db(Signals::amplitudeAt(left, frequency, rate, 12000, 12000) / 0.25);
    };
    // The response of this setting as measured through the plain form, so the sines meet every
    // stage: the high-pass's slope, both shelves, the bells and the low-pass.
    const struct
    {
        double frequency, db;
    } points[] = {{30.0, -18.13},  {100.0, 4.64},  {400.0, -3.47},   {1000.0, 5.95},
                  {3000.0, -6.93}, {6000.0, 1.05}, {13000.0, -5.39}, {19000.0, -15.65}};
    for (const auto& p : points)
    {
        SCOPED_TRACE(p.frequency);
        const double plain = levelDb(false, false, p.frequency);
        EXPECT_NEAR(plain, p.db, 0.05);
        EXPECT_NEAR(levelDb(true, false, p.frequency), plain, 0.001);
        EXPECT_NEAR(levelDb(true, true, p.frequency), plain, 0.001);
    }
}

TEST(EqSectionKernels, APlanKeptFromBlockToBlockRunsAsTheDesignOfEachBlockBitForBit)
{
    // A design held for a few blocks at a time, then another, through section counts that fill one to
    // four groups and leave the last one partly empty: sections go off (their state must be cleared)
    // and come back, and the form may change between blocks. The plan, made once per design, must run
    // exactly as the design handed over at every block.
    const int counts[] = {4, 1, 7, 14, 2, 4, 9, 3, 12, 5};
    const auto inLeft = Signals::noise(6000, 0.5f, 61u), inRight = Signals::noise(6000, 0.5f, 67u);
    const auto forms = KernelForms::available();
    for (const bool mono : {false, true})
    {
        SCOPED_TRACE(mono ? "mono" : "stereo");
        States byBlock = {}, byPlan = {};
        auto left = inLeft, right = mono ? inLeft : inRight;
        auto planLeft = left, planRight = right;
        EqSectionPlan plan;
        std::vector<EqStage> sections;
        int index = 0;
        for (int at = 0; at < (int) left.size(); ++index)
        {
            sections = designedSections(counts[(index / 3) % std::size(counts)]);
            if (index % 3 == 0)
                planEqSections(sections.data(), plan, byPlan);
            const int n = std::min(blocks[index % std::size(blocks)], (int) left.size() - at);
            const KernelForms::Use form{forms[(size_t) (index / 2) % forms.size()].wide};
            if (mono)
            {
                runEqSectionsMono(sections.data(), byBlock, left.data() + at, n);
                runEqSectionsMono(plan, byPlan, planLeft.data() + at, n);
            }
            else
            {
                runEqSections(sections.data(), byBlock, left.data() + at, right.data() + at, n);
                runEqSections(plan, byPlan, planLeft.data() + at, planRight.data() + at, n);
            }
            at += n;
        }
        EXPECT_TRUE(sameBits(left.data(), planLeft.data(), left.size() * sizeof(float)));
        EXPECT_TRUE(sameBits(right.data(), planRight.data(), right.size() * sizeof(float)));
        EXPECT_TRUE(sameBits(byBlock, byPlan, sizeof(States)));
        // It filtered, and the sections the last design left out are at rest.
        EXPECT_FALSE(sameBits(inLeft.data(), planLeft.data(), planLeft.size() * sizeof(float)));
        ASSERT_LT(activeCount(sections), EqLayout::numSections);
        for (int s = 0; s < EqLayout::numSections; ++s)
            if (!sections[(size_t) s].active)
                for (double v : byPlan[s])
                    EXPECT_EQ(v, 0.0);
    }
}
