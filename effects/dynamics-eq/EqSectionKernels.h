#pragma once

#include "effects/framework/EqSectionDesign.h"

/** The fourteen sections of the EQ layout as the kernels run them: the active ones in order, in groups
    of up to four (the most one pass keeps in registers), each group's coefficients already in the
    layouts the kernels load. Working this out and gathering the coefficients costs a block as much as
    filtering a dozen samples, so an owner whose design holds from block to block keeps its plan and
    makes it again only when it designs again. */
struct EqSectionPlan
{
    static constexpr int maxGroups = (EqLayout::numSections + 3) / 4;

    /** Left uninitialised until planned: a plan made for one block costs no more than its planning. */
    struct Group
    {
        /** Active sections in the group, 1 to 4, and their places among the fourteen. */
        int count;
        int index[4];
        /** The sections as designed (b0, b1, b2, a1, a2), [coefficient][section], for the plain form. */
        double plain[5][4];
        /** The wide form's coefficients (b0, c1, c2, -a1, -a2, see the kernels), lane j for section j;
            lanes past count hold an identity. */
        alignas(32) double mono[5][4];
        /** The same for two channels: register v holds section 2v + j in lanes j and 2 + j. */
        alignas(32) double stereo[5][2][4];
    };

    int groups = 0;
    /** The inactive sections, bit s for section s. */
    unsigned inactive = 0;
    Group group[maxGroups];
};

/** Works out the plan of the fourteen designed sections for the states it will run on, and clears the
    states of the sections it leaves out: no run of the plan touches them, so each starts from rest when
    a later plan takes it up again. Thread: audio, or any while the states are not running (no locks, no
    allocation). */
void planEqSections(const EqStage* sections, EqSectionPlan& plan, double (*states)[4]) noexcept;

/** Runs the fourteen sections of the EQ layout in order over both channels, as planned for these
    states; those of the sections the plan leaves out stay at rest. states holds s1 left, s1 right, then
    s2 left, s2 right per section.

    Each block runs in one of two forms: the plain one (SSE2) or, where `CpuFeatures::wideKernels()`
    allows it, a wide one (AVX2 and FMA) that rounds differently but filters the same. Both read and
    leave the same states, so the form may change between any two blocks.
    Thread: audio (no locks, no allocation). */
void runEqSections(const EqSectionPlan& plan, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept;

/** `runEqSections` over one channel that stands for two equal ones: the output and both channels'
    states are, bit for bit, those the stereo run leaves for two equal channels in the same form.
    Thread: audio (no locks, no allocation). */
void runEqSectionsMono(const EqSectionPlan& plan, double (*states)[4], float* data, int numSamples) noexcept;

/** The same runs for a design made for this block alone: they plan it first, and clear the states of
    its inactive sections. */
void runEqSections(const EqStage* sections, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept;
void runEqSectionsMono(const EqStage* sections, double (*states)[4], float* data, int numSamples) noexcept;
