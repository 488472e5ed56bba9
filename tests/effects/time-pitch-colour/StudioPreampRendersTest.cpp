// The Studio Preamp renders the programme of support/RenderHash.h to the same bits as when the numbers
// below were taken, in each of its three models with the input high-pass off and on, each kernel form.
// The wide form is held elsewhere only to within a millionth of the plain one, so a change meant to
// leave its sound alone (how its two forms share their coefficients and states) is held to these numbers;
// one meant to change the sound takes new ones.
#include "effects/time-pitch-colour/StudioPreamp.h"
#include "support/RenderHash.h"

#include <gtest/gtest.h>

namespace
{
using RenderHash::configured;

std::vector<RenderHash::Case> cases()
{
    return {
        {"ClassADefaults", configured(makeStudioPreamp, {}), 0x785c6d78990d739cull, 0x7d047de54167f131ull},
        {"ClassAHighPassHot",
         configured(
             makeStudioPreamp,
             {{StudioPreamp::highPass, 1.0f}, {StudioPreamp::gain, 74.0f}, {StudioPreamp::mix, 80.0f}}),
         0x6f3f9e06de188ce3ull, 0x3f8705a7a604c4a6ull},
        {"DiscreteHot",
         configured(makeStudioPreamp, {{StudioPreamp::model, 1.0f},
                                       {StudioPreamp::gain, 66.0f},
                                       {StudioPreamp::calibration, 1.0f},
                                       {StudioPreamp::autoLevel, 0.0f},
                                       {StudioPreamp::output, -9.0f}}),
         0x4176d733259e9b1full, 0x641d8c33b48123a4ull},
        {"DiscreteHighPassInverted",
         configured(makeStudioPreamp, {{StudioPreamp::model, 1.0f},
                                       {StudioPreamp::highPass, 3.0f},
                                       {StudioPreamp::phase, 1.0f},
                                       {StudioPreamp::gain, 60.0f}}),
         0xee27f1b1e9899214ull, 0x958bdc2935932a50ull},
        {"TubePadded",
         configured(makeStudioPreamp,
                    {{StudioPreamp::model, 2.0f}, {StudioPreamp::pad, 1.0f}, {StudioPreamp::gain, 58.0f}}),
         0xcab86b51cccc1374ull, 0x6accd50d5ac2c311ull},
        {"TubeHighPassHalfMix",
         configured(makeStudioPreamp, {{StudioPreamp::model, 2.0f},
                                       {StudioPreamp::highPass, 4.0f},
                                       {StudioPreamp::gain, 52.0f},
                                       {StudioPreamp::mix, 50.0f},
                                       {StudioPreamp::output, 4.5f}}),
         0x783b4b3799898a4aull, 0xbe55666199448997ull},
    };
}
} // namespace

TEST(StudioPreampRenders, RenderTheSameBitsAsBeforeInEveryModelAndKernelForm)
{
    RenderHash::expectSameBits(cases());
}
