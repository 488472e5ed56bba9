#pragma once

// The EQ settings the effect, peer and engine benchmarks share, so their figures stand for the same work.
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/EqSectionDesign.h"

#include <memory>

namespace BenchEqs
{
/** Eight sections in use: every band boosted or cut, with the 12 dB/oct high- and low-pass. */
inline std::unique_ptr<InsertEffect> everyBand()
{
    auto eq = makeEqEffect();
    const float gains[6] = {4.0f, -3.0f, 6.0f, -2.0f, 3.0f, -4.0f};
    for (int b = 0; b < 6; ++b)
        eq->setParam(EqLayout::bandBase[b] + 2, gains[b]);
    eq->setParam(EqLayout::highPassOnIndex, 1.0f);
    eq->setParam(EqLayout::lowPassOnIndex, 1.0f);
    return eq;
}

/** A channel of the realistic mix: high-pass at 80 Hz, low shelf, mid bell and presence bell. */
inline std::unique_ptr<InsertEffect> realisticChannel()
{
    auto eq = makeEqEffect();
    eq->setParam(EqLayout::highPassOnIndex, 1.0f);
    eq->setParam(EqLayout::highPassOnIndex + 1, 80.0f);
    eq->setParam(EqLayout::bandBase[0] + 2, -2.0f); // low shelf
    eq->setParam(EqLayout::bandBase[2] + 2, -3.0f); // mid bell
    eq->setParam(EqLayout::bandBase[3] + 2, 2.5f);  // presence bell
    return eq;
}
} // namespace BenchEqs
