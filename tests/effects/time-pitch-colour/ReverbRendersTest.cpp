// The reverbs on the shared engine render the programme of support/RenderHash.h to the same bits as when
// the numbers below were taken, at their defaults and at settings that reach every mode, the pre-delay,
// the tone filters, the gate, the de-esser and duck, and the mix, in each kernel form. A change meant to
// leave their sound alone (one wrapper around the engine) is held to these numbers; one meant to change
// the sound takes new ones.
#include "effects/time-pitch-colour/GateReverb.h"
#include "effects/time-pitch-colour/ReverbEffect.h"
#include "effects/time-pitch-colour/VocalReverb.h"
#include "support/KernelForms.h"
#include "support/RenderHash.h"

#include <gtest/gtest.h>

namespace
{
using RenderHash::configured;

// Builds the table afresh on each call. A row names its case, says how to make the effect and with
// which settings, and ends in the expected hashes. Settings are pairs of parameter index and
// value, and a parameter left out keeps its default, so changing a default in an effect also
// changes the rows that do not set it. The case name is what narrows down a failure, so it tells
// which mode or stage the row reaches.
std::vector<RenderHash::Case> cases()
{
    // The two hashes in a row belong to the two kernel forms. Here they are equal in every row, so
    // the forms must agree with each other to the bit as well as with the past. A hash of fifteen
    // digits has a leading zero that is not written. Some settings are picked off the round
    // values: a pre-delay of 5.3 ms is 254.4 samples at 48 kHz and about 233.7 at 44.1 kHz, which
    // falls between two samples, while 120 ms is a whole 5760 at 48 kHz.
    return {
        {"ReverbDefaults", configured(makeEffect<ReverbEffect>, {}), 0x830ba89696b66d98ull,
         0x830ba89696b66d98ull},
        {"ReverbSmallRoomToned",
         configured(makeEffect<ReverbEffect>, {{ReverbEffect::mode, 0.0f},
                                               {ReverbEffect::preDelay, 5.3f},
                                               {ReverbEffect::size, 23.0f},
                                               {ReverbEffect::decay, 0.8f},
                                               {ReverbEffect::damping, 71.0f},
                                               {ReverbEffect::diffusion, 37.0f},
                                               {ReverbEffect::modulation, 0.0f},
                                               {ReverbEffect::width, 57.0f},
                                               {ReverbEffect::loCut, 310.0f},
                                               {ReverbEffect::hiCut, 6100.0f},
                                               {ReverbEffect::mix, 43.0f}}),
         0x2a8454f910b9b95ull, 0x2a8454f910b9b95ull},
        {"ReverbLongPlate",
         configured(makeEffect<ReverbEffect>, {{ReverbEffect::mode, 2.0f},
                                               {ReverbEffect::decay, 8.0f},
                                               {ReverbEffect::size, 91.0f},
                                               {ReverbEffect::modulation, 93.0f},
                                               {ReverbEffect::preDelay, 120.0f}}),
         0x21148a0ce8b04b94ull, 0x21148a0ce8b04b94ull},
        {"GateReverbDefaults", configured(makeEffect<GateReverb>, {}), 0x6359d831f3834c6ull,
         0x6359d831f3834c6ull},
        {"GateReverbHallLowThreshold",
         configured(makeEffect<GateReverb>, {{GateReverb::mode, 1.0f},
                                             {GateReverb::threshold, -45.0f},
                                             {GateReverb::hold, 80.0f},
                                             {GateReverb::release, 200.0f},
                                             {GateReverb::damping, 13.0f},
                                             {GateReverb::size, 33.0f},
                                             {GateReverb::width, 61.0f},
                                             {GateReverb::mix, 70.0f}}),
         0xdbfd9169db2276b7ull, 0xdbfd9169db2276b7ull},
        {"VocalReverbDefaults", configured(makeEffect<VocalReverb>, {}), 0x39470ed9be824eceull,
         0x39470ed9be824eceull},
        {"VocalReverbRoomDeEssedDucked",
         configured(makeEffect<VocalReverb>, {{VocalReverb::mode, 0.0f},
                                              {VocalReverb::deEss, 100.0f},
                                              {VocalReverb::duck, 18.0f},
                                              {VocalReverb::duckRelease, 120.0f},
                                              {VocalReverb::size, 33.0f},
                                              {VocalReverb::damping, 57.0f},
                                              {VocalReverb::width, 71.0f},
                                              {VocalReverb::mix, 65.0f}}),
         0xf7c671613ffc72deull, 0xf7c671613ffc72deull},
        {"VocalReverbHallPlain",
         configured(makeEffect<VocalReverb>, {{VocalReverb::mode, 1.0f},
                                              {VocalReverb::deEss, 0.0f},
                                              {VocalReverb::duck, 0.0f},
                                              {VocalReverb::loCut, 40.0f},
                                              {VocalReverb::hiCut, 15000.0f}}),
         0x5e5c1c69ca05d8d1ull, 0x5e5c1c69ca05d8d1ull},
    };
}
} // namespace

TEST(ReverbRenders, RenderTheSameBitsAsBeforeInEveryKernelForm)
{
    // There is no tolerance here: a hash changes with the last bit of a sample, so even adding the
    // same terms in another order can fail a row, because floating-point addition rounds at each
    // step. A mismatch tells that the sound changed but not by how much, so the size of the
    // difference has to be measured separately before new numbers are taken.
    RenderHash::expectSameBits(cases());
}
