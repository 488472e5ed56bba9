/*
 * Checks how an input or output id moves on by a number of steps when a batch of channels gets
 * ascending ids. Each test walks a table of cases, passing a start id, a step count, the ascending
 * flag and the device's channel count, and compares the id that comes back.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "projects/wizards/AscendingIds.h"

namespace
{
struct Step
{
    // Each test passes only the count for its own direction; the other just fills the row.
    int inputs, outputs;
    int id, n;
    int expected;
};
} // namespace

TEST(AscendingIds, InputsStepWithinTheirWidthAndEndAtNoInput)
{
    // A pair takes two channels, so pair 5 needs 10 inputs and 8 inputs end at pair 4. Mono 3 plus
    // 2 would be input 5, which 4 inputs lack.
    const Step steps[] = {
        {9, 2, IoRouting::inputMonoId(1), 8, 1009}, // input 9
        {8, 2, IoRouting::inputMonoId(1), 8, IoRouting::noInputId},
        {4, 2, IoRouting::inputMonoId(3), 2, IoRouting::noInputId},
        {4, 2, IoRouting::inputMonoId(3), 1, IoRouting::inputMonoId(4)},
        {10, 2, IoRouting::inputPairId(4), 1, 2005}, // pair 5
        {8, 2, IoRouting::inputPairId(4), 1, IoRouting::noInputId},
        {8, 2, IoRouting::inputPairId(1), 1, IoRouting::inputPairId(2)},
        // Kinds that do not step.
        {8, 2, IoRouting::noInputId, 3, IoRouting::noInputId},
        {8, 2, 0, 3, 0},
        {8, 2, IoRouting::busSourceId(3), 2, IoRouting::busSourceId(3)},
        {8, 2, IoRouting::samplePadsId, 2, IoRouting::samplePadsId},
        {8, 2, IoRouting::mediaPlayerId, 2, IoRouting::mediaPlayerId},
    };
    for (const auto& s : steps)
        EXPECT_EQ(ascendingInputId(s.id, s.n, true, s.inputs), s.expected)
            << s.id << " + " << s.n << " on " << s.inputs;

    // Unchanged without the flag or a step, even an id beyond the device.
    EXPECT_EQ(ascendingInputId(IoRouting::inputMonoId(12), 0, true, 2), IoRouting::inputMonoId(12));
    EXPECT_EQ(ascendingInputId(IoRouting::inputMonoId(12), 3, false, 2), IoRouting::inputMonoId(12));
}

TEST(AscendingIds, OutputsStepThroughGroupsAndPortsAndEndAtNone)
{
    // Ids of one kind are not contiguous: pair 1 plus 3 gives 13, yet pair 4 plus 1 gives 4005, so
    // adding the step to the raw id would fail. Groups end at 16 whatever the output count.
    const Step steps[] = {
        {2, 8, IoRouting::groupId(4), 1, 14},
        {2, 8, IoRouting::groupId(16), 1, IoRouting::noOutputId},
        {2, 8, IoRouting::groupId(1), 15, IoRouting::groupId(16)},
        {2, 5, IoRouting::outputMonoId(4), 1, 3005},
        {2, 4, IoRouting::outputMonoId(4), 1, IoRouting::noOutputId},
        {2, 8, IoRouting::outputPairId(1), 3, 13},
        {2, 6, IoRouting::outputPairId(1), 3, IoRouting::noOutputId},
        {2, 10, IoRouting::outputPairId(4), 1, 4005},
        // Kinds that do not step: a batch sent to Master 1 stays on Master 1.
        {2, 8, IoRouting::masterOneId, 5, IoRouting::masterOneId},
        {2, 8, IoRouting::noOutputId, 5, IoRouting::noOutputId},
        {2, 8, IoRouting::busDestinationId(7), 5, IoRouting::busDestinationId(7)},
        {2, 8, IoRouting::outputRouterId(1), 5, IoRouting::outputRouterId(1)},
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ(ascendingOutputId(s.id, s.n, true, s.outputs), s.expected)
            << s.id << " + " << s.n << " on " << s.outputs;
        // With the flag off even rows that would run off the end, such as group 16 plus 1, keep
        // their id.
        EXPECT_EQ(ascendingOutputId(s.id, s.n, false, s.outputs), s.id);
    }
}
