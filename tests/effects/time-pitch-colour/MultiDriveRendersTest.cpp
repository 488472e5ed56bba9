// The Multi Drive renders the programme of support/RenderHash.h to the same bits as when the numbers below
// were taken, at its defaults and with every band driven hard in another style, muted, soloed and mixed,
// in each kernel form. A change meant to leave its sound alone (its oversampler) is held to these numbers;
// one meant to change the sound takes new ones.
#include "effects/time-pitch-colour/MultiDrive.h"
#include "support/RenderHash.h"

#include <gtest/gtest.h>

namespace
{
using RenderHash::configured;

constexpr int band(int b, MultiDrive::BandParam p)
{
    return MultiDrive::bandParam(b, p);
}

std::vector<RenderHash::Case> cases()
{
    return {
        {"MultiDriveDefaults", configured(makeMultiDrive, {}), 0x79bd2b41977c4ab5ull, 0x79bd2b41977c4ab5ull},
        {"MultiDriveDrivenStyles",
         configured(makeMultiDrive, {{band(0, MultiDrive::style), (float) MultiDrive::fuzz},
                                     {band(0, MultiDrive::drive), 24.0f},
                                     {band(1, MultiDrive::style), (float) MultiDrive::foldback},
                                     {band(1, MultiDrive::drive), 18.0f},
                                     {band(1, MultiDrive::tone), 6.0f},
                                     {band(2, MultiDrive::style), (float) MultiDrive::bitCrush},
                                     {band(2, MultiDrive::drive), 30.0f},
                                     {band(3, MultiDrive::style), (float) MultiDrive::ampLead},
                                     {band(3, MultiDrive::drive), 36.0f},
                                     {band(3, MultiDrive::level), -6.0f},
                                     {MultiDrive::mix, 70.0f}}),
         0x94a3641fe0bd4159ull, 0x94a3641fe0bd4159ull},
        {"MultiDriveMutedAndSoloed",
         configured(makeMultiDrive, {{band(1, MultiDrive::mute), 1.0f},
                                     {band(2, MultiDrive::solo), 1.0f},
                                     {band(3, MultiDrive::solo), 1.0f},
                                     {band(3, MultiDrive::drive), 12.0f},
                                     {MultiDrive::autoGain, 0.0f}}),
         0x57a347b339ded533ull, 0x57a347b339ded533ull},
    };
}
} // namespace

TEST(MultiDriveRenders, RenderTheSameBitsAsBeforeInEveryKernelForm)
{
    RenderHash::expectSameBits(cases());
}
