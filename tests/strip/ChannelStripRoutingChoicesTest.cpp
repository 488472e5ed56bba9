/*
 * Drives channel strips in a test mixer through the same toggle and choose calls that a click
 * makes, then checks the stored ids and the levels the engine plays. The first two tests cover
 * bookkeeping alone, while the last plays after each change to show that routing reaches the
 * sound. Clicks build on the strip's current state, so their order matters within a test.
 */
#include <gtest/gtest.h>

#include "app/ArrowSafeComboBox.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "support/RoutingMixer.h"

using Settings = ChannelStrip::Settings;
using namespace IoRouting;

namespace
{
using Mixer = RoutingMixer;

bool heard(double db)
{
    return RoutingMixer::heard(db);
}
} // namespace

TEST(ChannelStripRoutingChoices, OutputClicksToggleCombinableDestinationsAndReplaceExclusiveOnes)
{
    struct Case
    {
        const char* what;
        std::vector<int> clicks;
        std::vector<int> outputs;
    };
    // Clicks start from a strip already routed to masterOneId, which is why it leads the first
    // result without being clicked. The comparison is ordered: the first entry is the main output,
    // so removing the master leaves pair 1 in front.
    const Case cases[] = {
        {"a pair is added beside the master", {outputPairId(1)}, {masterOneId, outputPairId(1)}},
        {"removing the master moves the pair up", {outputPairId(1), masterOneId}, {outputPairId(1)}},
        {"removing the last leaves no output", {outputPairId(1), masterOneId, outputPairId(1)}, {}},
        {"a mono output inside a used pair is refused",
         {outputPairId(1), outputMonoId(2)},
         {masterOneId, outputPairId(1)}},
        {"a mono output outside it is added",
         {outputPairId(1), outputMonoId(3)},
         {masterOneId, outputPairId(1), outputMonoId(3)}},
        {"a sum bus replaces everything", {outputPairId(1), busDestinationId(300)}, {busDestinationId(300)}},
        {"a normal bus then drops the sum bus",
         {busDestinationId(300), busDestinationId(2)},
         {busDestinationId(2)}},
        {"None clears every output", {outputPairId(1), noOutputId}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new mixer for each case keeps earlier toggles from leaking into the next.
        Mixer m;
        for (int id : c.clicks)
            m.audio.toggleOutput(id);
        EXPECT_EQ(m.audio.outputIds(), c.outputs);
    }

    Mixer m;
    m.master.toggleOutput(outputPairId(1));
    EXPECT_EQ(m.master.outputIds(), std::vector<int>{outputPairId(1)}) << "a master keeps its last output";
    m.master.toggleOutput(noOutputId);
    EXPECT_EQ(m.master.outputId(), noOutputId) << "None replaces rather than clears on a master";
}

TEST(ChannelStripRoutingChoices, InputClicksAddRemoveAndPromoteSources)
{
    Mixer m;
    auto& a = m.audio;
    a.chooseInput(inputMonoId(3));
    EXPECT_EQ(a.inputId(), inputMonoId(3));
    a.chooseInput(inputMonoId(4));
    // An unused extra slot reads 0, so the first slot can be checked even when there are no
    // extras.
    EXPECT_EQ(a.extraInputIds()[0], inputMonoId(4));
    EXPECT_EQ((int) a.inputBox().getProperties()["extraCount"], 1);
    // Clicking the main input again removes it: with 3 as main and 4 as extra, 4 becomes main and
    // the slot empties.
    a.chooseInput(inputMonoId(3));
    EXPECT_EQ(a.inputId(), inputMonoId(4)) << "the extra moves up";
    EXPECT_EQ(a.extraInputIds()[0], 0);
    a.chooseInput(busSourceId(2));
    a.chooseInput(noInputId);
    EXPECT_EQ(a.inputId(), noInputId);
    EXPECT_EQ(a.extraInputIds()[0], 0) << "None clears the extras";
}

TEST(ChannelStripRoutingChoices, ChosenInputsAndOutputsChangeWhatTheEnginePlays)
{
    Mixer m;
    // Levels are a snapshot indexed from zero, so play() must run again after each click; pair 2
    // lands on indexes 2 and 3.
    auto levels = m.play();
    EXPECT_FALSE(heard(levels[0])) << "no input yet: " << levels[0];

    m.audio.chooseInput(inputMonoId(1));
    levels = m.play();
    EXPECT_TRUE(heard(levels[0]) && heard(levels[1])) << levels[0] << " " << levels[1];
    EXPECT_FALSE(heard(levels[2]));

    m.audio.toggleOutput(outputPairId(2));
    levels = m.play();
    EXPECT_TRUE(heard(levels[0]) && heard(levels[2]) && heard(levels[3])) << "master and pair 2";

    // Pair 2 stays routed, so sound there shows that only the master was dropped, not the input.
    m.audio.toggleOutput(masterOneId);
    levels = m.play();
    EXPECT_FALSE(heard(levels[0]) || heard(levels[1])) << "off the master: " << levels[0];
    EXPECT_TRUE(heard(levels[2]));

    // Choosing the same input a second time removes it, silencing pair 2 although that output is
    // still selected.
    m.audio.chooseInput(inputMonoId(1));
    levels = m.play();
    EXPECT_FALSE(heard(levels[2])) << "input removed: " << levels[2];
}
