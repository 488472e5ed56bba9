// The outputs menu of an instrument strip: Aux channels made from its extra outputs, found and deleted.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "strip/InstrumentOutputs.h"
#include "support/OpenMenus.h"
#include "support/Alerts.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/TestEffects.h"

namespace
{
// Each test gets a new window from the rig, and instrument points at the first instrument strip in
// it. The strip belongs to the main component, so the pointer is borrowed and must not be used
// once that strip is removed.
class InstrumentOuts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto& s : main().getStrips())
            if (s->getType() == ChannelType::instrument && instrument == nullptr)
                instrument = s.get();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference instrument unchecked.
        ASSERT_NE(instrument, nullptr);
    }
    MainComponent& main() const { return *rig.main; }
    InstrumentOutputs& outputs() const { return main().instrumentOutputs(); }
    // Counts anew on each call. Tests compare with a count taken beforehand, so they don't depend
    // on how many Aux strips the window starts with.
    int auxCount() const
    {
        int n = 0;
        for (const auto& s : main().getStrips())
            n += s->getType() == ChannelType::aux ? 1 : 0;
        return n;
    }
    std::vector<ChannelStrip*> selected() const { return main().mixerScreen().selectedStrips(); }

    MainWindowRig rig;
    ChannelStrip* instrument = nullptr;
};
} // namespace

TEST_F(InstrumentOuts, TheMenuNamesTheOutputsOfOneExtraPair)
{
    // One extra pair means outputs 3 and 4, since 1/2 is the main pair. Item ids carry the output:
    // 1000 plus the first output for a stereo pair (1003), 2000 plus the output for a mono one
    // (2004). The delete item, 9000, is absent while no Aux has been made from the instrument.
    const auto menu = outputs().buildMenu(*instrument, 1);
    const auto texts = MenuItems::topLevelTexts(menu);
    EXPECT_EQ(texts[0], instrument->getName() + " - Out 1/2 3/4");
    EXPECT_EQ(MenuItems::find(menu, 1)->text, "Create all outputs as stereo Aux (3/4 - 3/4)");
    EXPECT_EQ(MenuItems::find(menu, 2)->text, "Create all outputs as mono Aux (3 - 4)");
    EXPECT_EQ(MenuItems::find(menu, 1003)->text, "Out 3/4");
    EXPECT_EQ(MenuItems::find(menu, 2004)->text, "Out 4 (mono)");
    EXPECT_FALSE(MenuItems::find(menu, 9000).has_value());
}

// Guards against the outputs menu being unreachable: the strip had no hook and the effect no pair count.
TEST_F(InstrumentOuts, AnInstrumentReportingTwoPairsOpensItsMenuThroughTheStrip)
{
    EXPECT_EQ(InstrumentOutputs::extraPairs(*instrument), 0) << "nothing in the first slot";
    ASSERT_TRUE(instrument->onShowInstrumentOutputs);
    instrument->onShowInstrumentOutputs(instrument);
    EXPECT_EQ(OpenMenus::count(), 0);

    // Two extra pairs after 1/2 reach output 2 + 2 * 2 = 6, hence the 5/6 in the title below.
    instrument->setSlotEffect(0, std::make_unique<TestEffects::ExtraOutputPairs<2>>());
    EXPECT_EQ(InstrumentOutputs::extraPairs(*instrument), 2);
    instrument->onShowInstrumentOutputs(instrument);
    EXPECT_EQ(OpenMenus::count(), 1);
    juce::PopupMenu::dismissAllActiveMenus();
    const auto menu = outputs().buildMenu(*instrument, InstrumentOutputs::extraPairs(*instrument));
    EXPECT_EQ(MenuItems::topLevelTexts(menu)[0], instrument->getName() + " - Out 1/2 5/6");
}

TEST_F(InstrumentOuts, AMonoAuxOnTheFourthOutputLeavesTheThirdFreeButNotThePair)
{
    const int before = auxCount();
    outputs().handleResult(*instrument, 1, 2004);
    ASSERT_EQ(auxCount(), before + 1);
    const auto menu = outputs().buildMenu(*instrument, 1);
    // A stereo Aux needs both outputs of its pair, so taking output 4 alone disables 1003 and,
    // with no other pair left, item 1 too.
    EXPECT_FALSE(MenuItems::find(menu, 1)->isEnabled);
    EXPECT_FALSE(MenuItems::find(menu, 1003)->isEnabled);
    EXPECT_TRUE(MenuItems::find(menu, 2003)->isEnabled);
    EXPECT_FALSE(MenuItems::find(menu, 2004)->isEnabled);
    // 4000 plus the output is the entry of a mono Aux that already exists; choosing it selects
    // that Aux.
    ASSERT_TRUE(MenuItems::find(menu, 4004).has_value());
    EXPECT_TRUE(MenuItems::find(menu, 4004)->text.startsWith("Out 4 (mono)  -  Aux \""));

    // Creating all as stereo finds nothing free and still leaves the instrument selected.
    outputs().handleResult(*instrument, 1, 1);
    EXPECT_EQ(auxCount(), before + 1);
    EXPECT_EQ(selected(), std::vector<ChannelStrip*>{instrument});

    outputs().handleResult(*instrument, 1, 4004);
    ASSERT_EQ(selected().size(), 1u);
    // The input id packs instrument and output: output 4 of instrument 1 is 0x60000000 + 128 + 4 =
    // 0x60000084.
    EXPECT_EQ(selected().front()->inputId(), 0x60000000 + 128 * instrument->getNumber() + 4);
}

TEST_F(InstrumentOuts, MonoAuxForEveryOutputStopsAtTheThirtySecond)
{
    const int before = auxCount();
    // Sixteen extra pairs would reach output 34, but only 3 to 32 get an Aux, which makes 30.
    outputs().handleResult(*instrument, 16, 2);
    EXPECT_EQ(auxCount(), before + 30);
    EXPECT_NE(main().findAuxForInstrumentOutput(instrument->getNumber(), 32, false), nullptr);
    EXPECT_EQ(main().findAuxForInstrumentOutput(instrument->getNumber(), 33, false), nullptr);
}

TEST_F(InstrumentOuts, DeletingAsksForEveryAuxMadeFromTheInstrument)
{
    // One stereo Aux on 3/4 and one mono Aux on 5, so the delete item has to gather both kinds.
    outputs().handleResult(*instrument, 2, 1003);
    outputs().handleResult(*instrument, 2, 2005);
    outputs().handleResult(*instrument, 2, 9000);
    EXPECT_EQ(selected().size(), 2u);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), "Delete Channel");
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Delete 2 channels?"))
        << Alerts::message(*Alerts::top());
}
