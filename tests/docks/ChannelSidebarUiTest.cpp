#include <gtest/gtest.h>

#include "docks/ChannelSidebarUi.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MixerSettingsFile.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/TempHome.h"

namespace
{
/** The main window with its starting channels and a channels list on the window's own host. */
struct ListRig
{
    TempHome home;
    std::unique_ptr<MainComponent> main = std::make_unique<MainComponent>();
    std::unique_ptr<ChannelSidebarUi::Panel> panel;

    ListRig()
    {
        main->setSize(1280, 720);
        panel = std::make_unique<ChannelSidebarUi::Panel>(main->makeSidebarHost());
        panel->setSize(240, 600);
    }

    /** Types into the search field; the field reports its change through the message loop. */
    void search(const juce::String& text)
    {
        panel->getSearchField().setText(text, true);
        pumpPostedMessages();
    }

    juce::String rowTexts()
    {
        juce::StringArray texts;
        for (int row = 0; row < (int) panel->getRows().size(); ++row)
            texts.add(panel->getNameForRow(row));
        return texts.joinIntoString(" | ");
    }

    int rowOf(const juce::String& name)
    {
        const auto& rows = panel->getRows();
        for (int row = 0; row < (int) rows.size(); ++row)
            if (rows[(size_t) row].strip != nullptr && rows[(size_t) row].strip->getName() == name)
                return row;
        return -1;
    }

    ChannelStrip* strip(const juce::String& name)
    {
        for (auto& s : main->getStrips())
            if (s->getName() == name)
                return s.get();
        return nullptr;
    }

    /** A left click on the row, at x in the list's coordinates. */
    void clickRow(int row, int x, juce::ModifierKeys mods = {})
    {
        auto& list = panel->getList();
        auto* model = list.getModel();
        model->listBoxItemClicked(row, mouseEventOn(list, {(float) x, 5.0f},
                                                    mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
};
} // namespace

TEST(ChannelSidebarUiPanel, ListsEveryChannelUnderItsTypeHeadingAndCountsTheShownOnes)
{
    ListRig rig;
    EXPECT_EQ(rig.rowTexts(),
              "AUDIO channels, expanded | Audio 1, shown | Audio 2, shown | Audio 3, shown | "
              "Audio 4, shown | INSTRUMENT channels, expanded | Inst 1, shown | AUX channels, "
              "expanded | Aux 1, shown | GROUP channels, expanded | Group 1, shown | MASTER "
              "channels, expanded | Master, shown");
    EXPECT_EQ(rig.panel->getRows()[0].count, 4);
    EXPECT_EQ(rig.panel->getCountText(), "8 of 8 shown");

    // A strip hidden from the mixer's side shows at the next poll of the list.
    rig.strip("Audio 2")->hiddenInView = true;
    rig.panel->refresh(false);
    EXPECT_EQ(rig.panel->getNameForRow(rig.rowOf("Audio 2")), "Audio 2, hidden");
    EXPECT_EQ(rig.panel->getCountText(), "7 of 8 shown");
}

TEST(ChannelSidebarUiPanel, SearchFindsPartsOfNamesInAnyCaseAndBlanksListEverything)
{
    ListRig rig;
    rig.search("udio 3");
    EXPECT_EQ(rig.rowTexts(), "AUDIO channels, expanded | Audio 3, shown");
    EXPECT_EQ(rig.panel->getRows()[0].count, 1);
    rig.search("AUX");
    EXPECT_EQ(rig.rowTexts(), "AUX channels, expanded | Aux 1, shown");
    rig.search("   ");
    EXPECT_EQ(rig.panel->getRows().size(), 13u);
    // The count runs over every channel, whatever the search.
    rig.search("zzz");
    EXPECT_TRUE(rig.panel->getRows().empty());
    EXPECT_EQ(rig.panel->getCountText(), "8 of 8 shown");
}

TEST(ChannelSidebarUiPanel, AFoldedHeadingHidesItsChannelsIsStoredAndASearchOpensItAgain)
{
    ListRig rig;
    rig.clickRow(0, 20); // the AUDIO heading
    EXPECT_EQ(rig.panel->getNameForRow(0), "AUDIO channels, collapsed, 4");
    EXPECT_EQ(rig.panel->getRows()[1].heading, "INSTRUMENT");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsCollapsed"), "AUDIO");
    rig.clickRow(3, 20); // AUX, below AUDIO, INSTRUMENT and Inst 1
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsCollapsed"), "AUDIO,AUX");

    rig.search("audio 1");
    EXPECT_EQ(rig.rowTexts(), "AUDIO channels, collapsed, 1 | Audio 1, shown");
    EXPECT_FALSE(rig.panel->isFolded("AUDIO"));

    // A new list reads the folds back.
    ChannelSidebarUi::Panel again(rig.main->makeSidebarHost());
    EXPECT_EQ(again.getFoldSet(), (std::set<juce::String>{"AUDIO", "AUX"}));
    EXPECT_EQ(again.getRows().size(), 8u);
}

TEST(ChannelSidebarUiPanel, TheEyeShowsAndHidesAndCtrlShowsOneChannelOnly)
{
    ListRig rig;
    const int eye = rig.panel->getList().getWidth() - 20;
    rig.clickRow(rig.rowOf("Audio 3"), eye);
    EXPECT_TRUE(rig.strip("Audio 3")->hiddenInView);
    EXPECT_FALSE(rig.strip("Audio 3")->isVisible());
    rig.clickRow(rig.rowOf("Audio 3"), eye);
    EXPECT_FALSE(rig.strip("Audio 3")->hiddenInView);

    rig.clickRow(rig.rowOf("Inst 1"), eye, juce::ModifierKeys::ctrlModifier);
    for (auto& strip : rig.main->getStrips())
        EXPECT_EQ(strip->hiddenInView, strip->getName() != "Inst 1") << strip->getName();
    rig.panel->setAllShown(true);
    for (auto& strip : rig.main->getStrips())
        EXPECT_FALSE(strip->hiddenInView) << strip->getName();
}

TEST(ChannelSidebarUiPanel, AClickSelectsTheChannelAndOnlySelectedHidesTheOthers)
{
    ListRig rig;
    // Nothing selected: the button changes nothing.
    rig.main->mixerModel().deselectAll();
    rig.panel->showOnlySelected();
    for (auto& strip : rig.main->getStrips())
        EXPECT_FALSE(strip->hiddenInView);

    rig.clickRow(rig.rowOf("Aux 1"), 30);
    const auto& selected = rig.main->mixerModel().selectedStrips();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], rig.strip("Aux 1"));
    rig.panel->showOnlySelected();
    for (auto& strip : rig.main->getStrips())
        EXPECT_EQ(strip->hiddenInView, strip->getName() != "Aux 1") << strip->getName();

    rig.panel->refresh(false);
    auto image = rig.panel->createComponentSnapshot(rig.panel->getLocalBounds());
    saveArtefact(image, "docks/channels-list");
    EXPECT_EQ(rig.panel->getCountText(), "1 of 8 shown");
}

TEST(ChannelSidebarUiPanel, ShiftSelectsARangeAndCtrlTogglesOneChannelWithoutEmptyingTheSelection)
{
    ListRig rig;
    auto selectedNames = [&rig]
    {
        juce::StringArray names;
        for (auto& strip : rig.main->getStrips())
            if (strip->isSelected())
                names.add(strip->getName());
        return names.joinIntoString(",");
    };
    // Shift without an anchor acts as Ctrl and leaves the anchor unset.
    rig.main->mixerModel().deselectAll();
    rig.clickRow(rig.rowOf("Audio 2"), 30, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selectedNames(), "Audio 2");
    rig.clickRow(rig.rowOf("Audio 2"), 30, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(selectedNames(), "Audio 2") << "the only selected strip stays selected";

    rig.clickRow(rig.rowOf("Audio 1"), 30);
    rig.clickRow(rig.rowOf("Inst 1"), 30, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selectedNames(), "Audio 1,Audio 2,Audio 3,Audio 4,Inst 1");
    rig.clickRow(rig.rowOf("Audio 3"), 30, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(selectedNames(), "Audio 1,Audio 2,Audio 4,Inst 1");
}
