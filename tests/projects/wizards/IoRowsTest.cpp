/*
 * Checks how the name fields for a device's ports are laid out, hidden and read back. deviceInfo
 * makes up the ports, and one call of fill creates the mono and the paired fields together.
 * setStereo then only switches which set is visible and how tall the component is, so text typed
 * in one mode is still there in the other.
 */
#include <gtest/gtest.h>

#include "projects/wizards/IoRows.h"
#include "support/WizardDriving.h"

using WizardDriving::drainMessages;

namespace
{
// Labels and names are added together so that their indices match. The division drops an odd last
// port: 9 inputs give the pairs 1-2 to 7-8.
NewSceneInfo deviceInfo(int inputs, int outputs)
{
    NewSceneInfo info;
    for (int i = 1; i <= inputs; ++i)
    {
        info.inputLabels.add("In " + juce::String(i));
        info.inputNames.add({});
    }
    for (int i = 1; i <= outputs; ++i)
    {
        info.outputLabels.add("Out " + juce::String(i));
        info.outputNames.add({});
    }
    for (int i = 1; i <= inputs / 2; ++i)
    {
        info.inputPairLabels.add("In " + juce::String(2 * i - 1) + "-" + juce::String(2 * i));
        info.inputPairNames.add({});
    }
    for (int i = 1; i <= outputs / 2; ++i)
    {
        info.outputPairLabels.add("Out " + juce::String(2 * i - 1) + "-" + juce::String(2 * i));
        info.outputPairNames.add({});
    }
    return info;
}

// Looks at each field's own visible flag, so it works although the rows are never put on screen.
int shownRows(const IoRows& rows)
{
    int n = 0;
    for (int g = 0; g < IoRows::numGroups; ++g)
        for (const auto& e : rows.rows((IoRows::Group) g))
            n += e->isVisible() ? 1 : 0;
    return n;
}

} // namespace

TEST(IoRows, MonoAndStereoShowTheirRowsInTwoColumnsAndKeepHiddenText)
{
    IoRows rows;
    rows.setBounds(0, 0, 566, 10);
    int returns = 0, changes = 0;
    auto info = deviceInfo(9, 2); // an odd last input has no pair row
    info.inputNames.set(2, "Kick");
    rows.fill([&] { ++returns; }, [&] { ++changes; }, info);

    EXPECT_EQ(rows.rows(IoRows::monoInputs).size(), 9u);
    EXPECT_EQ(rows.rows(IoRows::monoOutputs).size(), 2u);
    EXPECT_EQ(rows.rows(IoRows::inputPairs).size(), 4u);
    EXPECT_EQ(rows.rows(IoRows::outputPairs).size(), 1u);
    // The longer column sets the height: 9 inputs against 2 outputs.
    EXPECT_EQ(rows.getHeight(), 9 * 30 + 6);
    EXPECT_EQ(shownRows(rows), 11);
    EXPECT_EQ(rows.rows(IoRows::monoInputs)[2]->getText(), "Kick");
    EXPECT_EQ(rows.rows(IoRows::monoInputs)[2]->getTitle(), "In 3 name");
    EXPECT_EQ(rows.rows(IoRows::outputPairs)[0]->getTitle(), "Out 1-2 name");
    EXPECT_EQ(rows.rows(IoRows::monoInputs)[3]->getTextToShowWhenEmpty(), "In 4");
    EXPECT_EQ(changes, 0) << "initial names are set without notification";

    // Inputs left, outputs right: c = (566 - 12) / 2 = 277.
    EXPECT_EQ(rows.rows(IoRows::monoInputs)[1]->getBounds(), juce::Rectangle<int>(0, 30, 277, 26));
    // Hidden pairs have their place already. The right column starts at 277 + 12 = 289.
    EXPECT_EQ(rows.rows(IoRows::outputPairs)[0]->getBounds(), juce::Rectangle<int>(289, 0, 277, 26));

    rows.setStereo(true);
    EXPECT_EQ(rows.getHeight(), 4 * 30 + 6);
    EXPECT_EQ(shownRows(rows), 5);
    auto& pair = *rows.rows(IoRows::inputPairs)[1];
    EXPECT_TRUE(pair.isVisible());
    WizardDriving::typeInto(pair, "Drums");
    EXPECT_GT(changes, 0);
    pair.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The text editor posts its Return notification as a message, so the count is right only after
    // the queue has been drained.
    drainMessages();
    EXPECT_EQ(returns, 1);

    rows.setStereo(false);
    EXPECT_FALSE(pair.isVisible());
    EXPECT_EQ(pair.getText(), "Drums");
    WizardDriving::typeInto(*rows.rows(IoRows::monoOutputs)[0], "   ");
    // Untrimmed spaces count as a name here but deliver an empty one.
    EXPECT_EQ(rows.customNameCount(), 3);
    EXPECT_EQ(rows.trimmedNames(IoRows::monoOutputs), juce::StringArray({"", ""}));
    EXPECT_EQ(rows.trimmedNames(IoRows::inputPairs), juce::StringArray({"", "Drums", "", ""}));
}

TEST(IoRows, NoPortsGiveNoRows)
{
    IoRows rows;
    rows.fill({}, {}, deviceInfo(0, 0));
    EXPECT_EQ(rows.getNumChildComponents(), 0);
    // With no rows only the fixed 6 px of 0 * 30 + 6 remain.
    EXPECT_EQ(rows.getHeight(), 6);
    EXPECT_EQ(rows.getWidth(), 10);
}
