// The drive effects render the programme of support/RenderHash.h to the same bits as when the numbers
// below were taken, at their defaults and at settings that reach every character, bias, tone, hiss, mono
// and mix, at the host rate and oversampled, in each kernel form. A change meant to leave their sound
// alone (one shared drive stage) is held to these numbers; one meant to change the sound takes new ones.
#include "effects/time-pitch-colour/AnalogWarmer.h"
#include "effects/time-pitch-colour/Distortion.h"
#include "effects/time-pitch-colour/Megaphone.h"
#include "effects/time-pitch-colour/Saturator.h"
#include "support/KernelForms.h"
#include "support/RenderHash.h"
#include "support/StereoRun.h"

#include <gtest/gtest.h>

namespace
{
using RenderHash::configured;

// Each row pairs a name and a configured effect with its expected hash, written twice; the two
// numbers agree in every row here. A row lists only the parameters it overrides, so a changed
// default can alter its number although the processing is the same: a new default for Distortion
// drive would reach DistortionHardBiased, which doesn't set it, but not DistortionFuzz, which sets
// 30 itself.
std::vector<RenderHash::Case> hostRateCases()
{
    // Modes are written as plain numbers, so renumbering a mode list would silently point a row at
    // another character. Mode 0 of Distortion and Saturator has no row of its own and is reached
    // through their Defaults rows. The rows with hiss or drift can only keep a fixed number if the
    // noise and the drift repeat exactly from one run to the next.
    return {
        {"AnalogWarmerDefaults", configured(makeAnalogWarmer, {}), 0x192dcd9099739c13ull,
         0x192dcd9099739c13ull},
        {"AnalogWarmerHot",
         configured(makeAnalogWarmer, {{AnalogWarmer::warmth, 93.0f},
                                       {AnalogWarmer::saturation, 81.0f},
                                       {AnalogWarmer::tone, -43.0f},
                                       {AnalogWarmer::soften, 61.0f},
                                       {AnalogWarmer::drift, 100.0f},
                                       {AnalogWarmer::output, 3.0f}}),
         0xae1b50ed72d33ef9ull, 0xae1b50ed72d33ef9ull},
        {"DistortionDefaults", configured(makeDistortion, {}), 0x5cf9650c11d0d62eull, 0x5cf9650c11d0d62eull},
        {"DistortionHardBiased",
         configured(makeDistortion,
                    {{Distortion::mode, 1.0f}, {Distortion::bias, 30.0f}, {Distortion::mix, 60.0f}}),
         0x4b8afe5f6260bad2ull, 0x4b8afe5f6260bad2ull},
        {"DistortionFuzz",
         configured(makeDistortion,
                    {{Distortion::mode, 2.0f}, {Distortion::drive, 30.0f}, {Distortion::tone, 20.0f}}),
         0xbf086618739c996dull, 0xbf086618739c996dull},
        {"DistortionFold", configured(makeDistortion, {{Distortion::mode, 3.0f}, {Distortion::bias, -20.0f}}),
         0x5920de64c6bb411eull, 0x5920de64c6bb411eull},
        {"DistortionCrush",
         configured(makeDistortion, {{Distortion::mode, 4.0f},
                                     {Distortion::bits, 4.0f},
                                     {Distortion::down, 7.0f},
                                     {Distortion::mix, 70.0f}}),
         0x96072ab1f1b89e0aull, 0x96072ab1f1b89e0aull},
        {"SaturatorDefaults", configured(makeSaturator, {}), 0x591e59055e330e8full, 0x591e59055e330e8full},
        {"SaturatorTube",
         configured(makeSaturator,
                    {{Saturator::mode, 1.0f}, {Saturator::drive, 18.0f}, {Saturator::soften, 70.0f}}),
         0xfa258d8bf411a16eull, 0xfa258d8bf411a16eull},
        {"SaturatorTransformerPlainGain",
         configured(makeSaturator, {{Saturator::mode, 2.0f},
                                    {Saturator::autoGain, 0.0f},
                                    {Saturator::output, -4.0f},
                                    {Saturator::mix, 50.0f}}),
         0x9f41daa1bfdf5930ull, 0x9f41daa1bfdf5930ull},
        {"MegaphoneDefaults", configured(makeMegaphone, {}), 0x60714faf22959792ull, 0x60714faf22959792ull},
        {"MegaphoneStereoHiss",
         configured(makeMegaphone, {{Megaphone::mono, 0.0f},
                                    {Megaphone::hiss, 40.0f},
                                    {Megaphone::drive, 90.0f},
                                    {Megaphone::mix, 80.0f},
                                    {Megaphone::output, -3.0f}}),
         0xc87702e92d95ed11ull, 0xc87702e92d95ed11ull},
        {"MegaphoneFlatHorn",
         configured(
             makeMegaphone,
             {{Megaphone::resonance, 0.0f}, {Megaphone::lowCut, 250.0f}, {Megaphone::highCut, 5500.0f}}),
         0xa75fefaa9bdb7c5bull, 0xa75fefaa9bdb7c5bull},
    };
}

// A smaller table for the doubled rate, with each of the four effects at least once. Distortion's
// modes 0, 1 and 3 and Saturator's modes 0 and 2 have no row here, so a change to those that shows
// only when oversampled would pass this table.
std::vector<RenderHash::Case> oversampledCases()
{
    // Names shared with the host-rate table don't mean shared settings: DistortionCrush holds for
    // 5 samples here and 7 there, and leaves bits and mix alone. Only AnalogWarmerDefaults is set
    // up alike in both, and its two numbers still differ, so hashes can't be copied across.
    return {
        {"AnalogWarmerDefaults", configured(makeAnalogWarmer, {}), 0x1b822d5196ad5a84ull,
         0x1b822d5196ad5a84ull},
        {"DistortionFuzz", configured(makeDistortion, {{Distortion::mode, 2.0f}}), 0xb9d876f08ddf8a29ull,
         0xb9d876f08ddf8a29ull},
        {"DistortionCrush", configured(makeDistortion, {{Distortion::mode, 4.0f}, {Distortion::down, 5.0f}}),
         0x201b44be6f639174ull, 0x201b44be6f639174ull},
        {"SaturatorTube", configured(makeSaturator, {{Saturator::mode, 1.0f}}), 0xe137526e3a519b4aull,
         0xe137526e3a519b4aull},
        {"MegaphoneStereoHiss",
         configured(makeMegaphone, {{Megaphone::mono, 0.0f}, {Megaphone::hiss, 40.0f}}),
         0xf914713d7f54c04aull, 0xf914713d7f54c04aull},
    };
}
} // namespace

// The comparison is of exact bits, with no tolerance, so even a reordered floating-point sum that
// rounds differently can fail it.
TEST(DriveRenders, RenderTheSameBitsAsBeforeAtTheHostRateInEveryKernelForm)
{
    // The rate is chosen by this switch and not by the table, so the two have to be changed
    // together.
    const QualitySwitches quality(false);
    RenderHash::expectSameBits(hostRateCases(), &quality);
}

// Run apart from the host-rate test, so a failure here alone points at the oversampled path.
TEST(DriveRenders, RenderTheSameBitsAsBeforeOversampledInEveryKernelForm)
{
    // The effects get the switch by address, so it is a local that outlives the whole call.
    const QualitySwitches quality(true);
    RenderHash::expectSameBits(oversampledCases(), &quality);
}
