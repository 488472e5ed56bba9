#include <gtest/gtest.h>

#include "app/A11y.h"
#include "docks/ChannelSidebarUi.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/ChannelRecord.h"
#include "support/LanguageScope.h"
#include "support/MixerSettingsFile.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/TextFit.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

namespace
{
/** The main window with its starting channels and a channels list on the window's own host. */
struct ListRig
{
    TempHome home;
    std::unique_ptr<MainComponent> main = std::make_unique<SessionMain>();
    std::unique_ptr<ChannelSidebarUi::Panel> panel;

    ListRig()
    {
        main->setSize(1280, 720);
        panel = std::make_unique<ChannelSidebarUi::Panel>(main->makeSidebarHost());
        panel->setSize(240, 600);
        // It speaks through the main window, as the Channels window it stands for does.
        A11y::announceThrough(*panel, *main);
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
    const auto& selected = rig.main->mixerScreen().selectedStrips();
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

// Guards against a Shift range of the list's own: it started only from a row clicked in the list, not from
// the strip clicked in the mixer, and could not start from a channel held without a strip.
TEST(ChannelSidebarUiPanel, AShiftRangeStartsFromTheMixersAnchorAStripClickedOrAChannelWithoutAStrip)
{
    constexpr int audio = (int) ChannelType::audio;
    ListRig rig;
    auto& model = rig.main->mixerModel();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 20, "Held")));
    ASSERT_EQ(model.findView(audio, 20), nullptr);
    ASSERT_TRUE(model.moveChannel({audio, 20}, model.channelIndex({audio, 2}))) << "before Audio 2";
    const auto selected = [&model]
    {
        juce::StringArray names;
        for (const auto& [type, number] : model.selectedChannels())
            names.add(*model.channelName(type, number));
        names.sort(true);
        return names.joinIntoString(",");
    };

    // A plain click on a strip in the mixer, then Shift on a row of the list.
    auto* four = rig.strip("Audio 4");
    const auto at = four->nameRowArea().getCentre().toFloat();
    four->mouseDown(mouseEventOn(*four, at, juce::ModifierKeys::leftButtonModifier, 1, at));
    four->mouseUp(mouseEventOn(*four, at, {}, 1, at));
    ASSERT_EQ(selected(), "Audio 4");
    rig.clickRow(rig.rowOf("Audio 2"), 30, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selected(), "Audio 2,Audio 3,Audio 4");
    EXPECT_EQ(rig.main->mixerScreen().selectionAnchor().getComponent(), four) << "the anchor stays";

    // From the channel held without a strip: it comes in as the range's end.
    model.deselectAll();
    model.setSelected(audio, 20, true);
    model.setSelectionAnchor(MixerModel::ChannelKey{audio, 20});
    rig.clickRow(rig.rowOf("Audio 3"), 30, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selected(), "Audio 2,Audio 3,Held");
}

namespace
{
/** The row's own component and a point on its eye, where a press lands. */
struct EyeAt
{
    juce::Component* row;
    juce::Point<float> point;
};

EyeAt eyeOf(ListRig& rig, const juce::String& name)
{
    // The list's own row component, which the framework delivers the press to.
    auto* rows = rig.panel->getList().getViewport()->getViewedComponent();
    const int y = rig.rowOf(name) * ChannelSidebarUi::Panel::rowHeight + 10;
    juce::Component* row = nullptr;
    for (auto* child : rows->getChildren())
        if (child->isVisible() && child->getBounds().contains(5, y))
            row = child;
    return {row, {(float) rig.panel->eyeColumnX() + 12.0f, 10.0f}};
}

juce::String hiddenNames(ListRig& rig)
{
    juce::StringArray names;
    for (auto& strip : rig.main->getStrips())
        if (strip->hiddenInView)
            names.add(strip->getName());
    return names.joinIntoString(",");
}
} // namespace

TEST(ChannelSidebarUiPanel, AnEyeDragCarriesThePressOverTheRowsPassedAndNamesTheTotal)
{
    ScreenReaderRunning reader;
    ListRig rig;
    auto [row, eye] = eyeOf(rig, "Audio 1");
    ASSERT_NE(row, nullptr);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    rig.panel->mouseDown(mouseEventOn(*row, eye, left, 1, eye));
    EXPECT_EQ(hiddenNames(rig), "Audio 1") << "the press itself hides";
    rig.strip("Audio 3")->hiddenInView = true; // already as the drag wants it: not counted
    // Three rows down, then one back up: each row passed changes once.
    rig.panel->mouseDrag(mouseEventOn(*row, eye.translated(0.0f, 3.0f * 20.0f), left, 1, eye));
    EXPECT_EQ(hiddenNames(rig), "Audio 1,Audio 2,Audio 3,Audio 4");
    rig.panel->mouseDrag(mouseEventOn(*row, eye.translated(0.0f, 2.0f * 20.0f), left, 1, eye));
    rig.panel->mouseUp(mouseEventOn(*row, eye.translated(0.0f, 2.0f * 20.0f), {}, 1, eye));
    EXPECT_TRUE(reader.heard("3 channels hidden"));

    // A modifier press is no drag: Shift on the eye of a hidden strip shows a range instead, the drag
    // after it changes nothing.
    auto [row2, eye2] = eyeOf(rig, "Inst 1");
    rig.panel->mouseDown(
        mouseEventOn(*row2, eye2, left.withFlags(juce::ModifierKeys::shiftModifier), 1, eye2));
    rig.panel->mouseDrag(mouseEventOn(*row2, eye2.translated(0.0f, 60.0f), left, 1, eye2));
    rig.panel->mouseUp(mouseEventOn(*row2, eye2.translated(0.0f, 60.0f), {}, 1, eye2));
    EXPECT_EQ(hiddenNames(rig), "Audio 1,Audio 2,Audio 3,Audio 4");
    // The list's scroll bar stands in the eye column too, but a press on it is no eye press.
    auto& bar = rig.panel->getList().getVerticalScrollBar();
    const auto onBar = bar.getLocalPoint(&rig.panel->getList(),
                                         juce::Point<float>((float) rig.panel->eyeColumnX() + 12.0f, 30.0f));
    rig.panel->mouseDown(mouseEventOn(bar, onBar, left, 1, onBar));
    rig.panel->mouseUp(mouseEventOn(bar, onBar, {}, 1, onBar));
    EXPECT_EQ(hiddenNames(rig), "Audio 1,Audio 2,Audio 3,Audio 4");
    // A press beside the eye selects, it does not hide.
    rig.panel->mouseDown(mouseEventOn(*row2, {30.0f, 10.0f}, left, 1, {30.0f, 10.0f}));
    EXPECT_EQ(hiddenNames(rig), "Audio 1,Audio 2,Audio 3,Audio 4");
}

TEST(ChannelSidebarUiPanel, CtrlShiftOnAnEyeShowsEveryChannelAsAltDoes)
{
    ListRig rig;
    rig.panel->setAllShown(false);
    const int eye = rig.panel->eyeColumnX() + 12;
    rig.clickRow(rig.rowOf("Aux 1"), eye, juce::ModifierKeys::altModifier);
    EXPECT_EQ(hiddenNames(rig), "");
    rig.panel->setAllShown(false);
    rig.clickRow(rig.rowOf("Aux 1"), eye,
                 juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(hiddenNames(rig), "");
}

TEST(ChannelSidebarUiPanel, TheListKeysSelectAllFoldHeadingsAndShowOrHideTheCurrentRow)
{
    ListRig rig;
    auto& list = rig.panel->getList();
    rig.main->mixerModel().deselectAll();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(rig.main->mixerScreen().selectedStrips().size(), rig.main->getStrips().size());

    // On a heading: Left folds, Right opens, Return flips; Down is the list's own.
    list.selectRow(0);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(rig.panel->getFoldSet(), (std::set<juce::String>{"AUDIO"}));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(rig.panel->getFoldSet(), (std::set<juce::String>{"AUDIO"})) << "Left only folds";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_TRUE(rig.panel->getFoldSet().empty());
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(rig.panel->getFoldSet(), (std::set<juce::String>{"AUDIO"}));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(rig.panel->getFoldSet().empty());

    // On a channel row Space hides it (with every selected channel: all are selected now).
    rig.main->mixerModel().deselectAll();
    rig.panel->refresh(true);
    list.selectRow(rig.rowOf("Aux 1"));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(hiddenNames(rig), "Aux 1");
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(hiddenNames(rig), "");
    // Return with a modifier is not the list's.
    EXPECT_FALSE(rig.panel->handleListKey(
        juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0)));
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(list.getSelectedRow(), rig.rowOf("Aux 1") + 1);
}

TEST(ChannelSidebarUiPanel, TheRowMenuShowsOrHidesATypeAndGroupsTheTargets)
{
    // The menu's window sets properties that this display server answers with errors.
    X11Support::tolerateXErrors();
    ListRig rig;
    const int row = rig.rowOf("Audio 2");
    rig.panel->handleTypeMenuResult(row, 2); // no menu shown: nothing to act on yet
    EXPECT_EQ(hiddenNames(rig), "");
    rig.panel->showTypeMenu(row);
    pumpPostedMessages();
    juce::PopupMenu::dismissAllActiveMenus();
    pumpPostedMessages();
    rig.panel->handleTypeMenuResult(row, 2);
    EXPECT_EQ(hiddenNames(rig), "Audio 1,Audio 2,Audio 3,Audio 4");
    rig.panel->handleTypeMenuResult(row, 1);
    EXPECT_EQ(hiddenNames(rig), "");
    rig.panel->handleTypeMenuResult(row, 4);
    EXPECT_EQ(hiddenNames(rig), "Audio 1,Audio 2,Audio 3,Audio 4,Inst 1,Aux 1,Group 1,Master");
    rig.panel->handleTypeMenuResult(row, 3);
    EXPECT_EQ(hiddenNames(rig), "");
    rig.panel->handleTypeMenuResult(row, 0);
    rig.panel->handleTypeMenuResult(row, 57);
    EXPECT_EQ(hiddenNames(rig), "");

    // A group added through the menu: 100 + its index; a stale index does nothing.
    auto& mixer = rig.main->mixerModel();
    mixer.setTrackGroups({{7, "Band", 0xff3366, false}});
    rig.panel->handleTypeMenuResult(row, 100);
    EXPECT_EQ((int) rig.strip("Audio 2")->trackGroup, 7);
    rig.panel->handleTypeMenuResult(row, 101);
    EXPECT_EQ((int) rig.strip("Audio 2")->trackGroup, 7);
    rig.panel->handleTypeMenuResult(row, 11);
    EXPECT_EQ((int) rig.strip("Audio 2")->trackGroup, 0);
}

// Guards against the row menu acting on the selected strips alone: a selected channel without a strip
// kept its group.
TEST(ChannelSidebarUiPanel, TheRowMenuGroupsEverySelectedChannelWithAStripOrWithout)
{
    X11Support::tolerateXErrors();
    constexpr int audio = (int) ChannelType::audio;
    ListRig rig;
    auto& mixer = rig.main->mixerModel();
    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(audio, 9, "Held")));
    mixer.deselectAll();
    rig.strip("Audio 2")->setSelected(true);
    mixer.setSelected(audio, 9, true);
    mixer.setTrackGroups({{7, "Band", 0xff3366, false}});
    const int row = rig.rowOf("Audio 2");
    rig.panel->showTypeMenu(row);
    pumpPostedMessages();
    juce::PopupMenu::dismissAllActiveMenus();
    pumpPostedMessages();

    rig.panel->handleTypeMenuResult(row, 100);
    EXPECT_EQ((int) rig.strip("Audio 2")->trackGroup, 7);
    EXPECT_EQ(mixer.channelLinks(audio, 9)->group, 7) << "the selected channel without a strip";
    EXPECT_EQ((int) rig.strip("Audio 1")->trackGroup, 0) << "not selected";
    rig.panel->handleTypeMenuResult(row, 11);
    EXPECT_EQ((int) rig.strip("Audio 2")->trackGroup, 0);
    EXPECT_EQ(mixer.channelLinks(audio, 9)->group, 0);
    mixer.deselectAll();
}

TEST(ChannelSidebarUiPanel, ARowClickMakesTheStripCurrentAndGlidesOnlyToAShownOne)
{
    ScreenReaderRunning reader;
    ListRig rig;
    rig.clickRow(rig.rowOf("Aux 1"), 30);
    auto* aux = rig.strip("Aux 1");
    EXPECT_EQ(rig.main->getFocusedStrip(), aux);
    EXPECT_EQ(rig.main->mixerScreen().selectionAnchor().getComponent(), aux);
    EXPECT_EQ(rig.main->getScrollAnim().target.getComponent(), aux);
    EXPECT_TRUE(reader.heard("Aux 1, selected"));

    // A hidden strip is selected and current, but the mixer has nowhere to glide to.
    rig.panel->toggleRowShown(rig.rowOf("Audio 2"), {});
    ASSERT_FALSE(rig.strip("Audio 2")->isVisible());
    rig.clickRow(rig.rowOf("Audio 2"), 30);
    EXPECT_EQ(rig.main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{rig.strip("Audio 2")});
    EXPECT_EQ(rig.main->getFocusedStrip(), rig.strip("Audio 2"));
    EXPECT_EQ(rig.main->getScrollAnim().target.getComponent(), aux);
}

// Guards against rows, menu targets or the eye drag reaching a strip that the mixer deleted meanwhile.
TEST(ChannelSidebarUiPanel, AStripDeletedUnderTheListIsNeitherDrawnNorActedOnAndLeavesAtOnce)
{
    X11Support::tolerateXErrors();
    ListRig rig;
    const int row = rig.rowOf("Aux 1");
    rig.panel->showTypeMenu(row);
    juce::PopupMenu::dismissAllActiveMenus();
    // On a busy start the strip's removal and the list's 250 ms poll fell due in one turn of the timers,
    // and the poll rebuilt the rows before the test could look at them. With the poll off the rows stand
    // as they were when the strip goes, and they leave by the refresh that a gone strip's row asks for.
    rig.panel->setPolling(false);
    rig.main->deleteChannels({rig.strip("Aux 1")});
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.strip("Aux 1") == nullptr; }, 5000));
    ASSERT_EQ(rig.panel->getRows()[(size_t) row].strip.getComponent(), nullptr) << "the row still stands";

    juce::Image image(juce::Image::ARGB, 240, 20, true);
    juce::Graphics g(image);
    rig.panel->getList().getModel()->paintListBoxItem(row, g, 240, 20, false);
    rig.clickRow(row, 30);
    rig.clickRow(row, rig.panel->eyeColumnX() + 12);
    rig.panel->toggleRowShown(row, juce::ModifierKeys::ctrlModifier);
    rig.panel->handleTypeMenuResult(row, 4);
    EXPECT_EQ(hiddenNames(rig), "") << "the menu of a deleted strip does nothing";
    EXPECT_EQ(rig.panel->getNameForRow(row), "");
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(rig.rowOf("Aux 1"), -1);
    EXPECT_EQ(rig.panel->getCountText(), "7 of 7 shown");
}

// Guards against "Only selected" squeezed into a third of the button row at the docked list's width of
// 220, and the Indonesian captions at the window's 260: in both languages each button shows its whole
// text, the buttons keep their order in rows that span the content column, and at full width the three
// share one row in equal parts.
TEST(ChannelSidebarUiPanel, TheButtonsShowTheirWholeTextsAtTheUsualWidths)
{
    for (const int language : {0, 1})
    {
        LanguageScope scope(language);
        ListRig rig;
        auto& p = *rig.panel;
        const std::array<juce::Button*, 3> buttons{
            WizardDriving::findTitled<juce::Button>(p, Lang::tr("Show all")),
            WizardDriving::findTitled<juce::Button>(p, Lang::tr("Hide all")),
            WizardDriving::findTitled<juce::Button>(p, Lang::tr("Only selected"))};
        for (auto* button : buttons)
            ASSERT_NE(button, nullptr);
        for (const int width : {150, 220, 260, 320, 600})
        {
            SCOPED_TRACE(juce::String(language) + " " + juce::String(width));
            p.setSize(width, 600);
            const auto cut = TextFit::cutTexts(p, "docks/channels-list-buttons-" + juce::String(language) +
                                                      "-" + juce::String(width));
            EXPECT_TRUE(cut.isEmpty()) << cut.joinIntoString(", ");
            const juce::Rectangle<int> column(8, 0, width - 17, 600);
            const auto shot = p.createComponentSnapshot(p.getLocalBounds(), true, 1.0f);
            for (size_t i = 0; i < buttons.size(); ++i)
            {
                const auto b = buttons[i]->getBounds();
                EXPECT_TRUE(column.contains(b)) << b.toString();
                EXPECT_EQ(b.getHeight(), 24);
                EXPECT_GE(TextFit::captionClearance(shot, b), 6)
                    << buttons[i]->getButtonText() << " against its sides";
                const bool rowStarts = i == 0 || buttons[i - 1]->getY() != b.getY();
                const bool rowEnds = i + 1 == buttons.size() || buttons[i + 1]->getY() != b.getY();
                if (rowStarts)
                    EXPECT_EQ(b.getX(), column.getX()) << "button " << (int) i;
                else
                    EXPECT_EQ(b.getX(), buttons[i - 1]->getRight() + 4) << "button " << (int) i;
                if (rowStarts && i > 0)
                    EXPECT_EQ(b.getY(), buttons[i - 1]->getBottom() + 4) << "button " << (int) i;
                if (rowEnds)
                    EXPECT_EQ(b.getRight(), column.getRight()) << "button " << (int) i;
            }
            EXPECT_GE(p.getList().getY(), buttons[2]->getBottom() + 6) << "the list starts below the buttons";
        }
        // At full width the three share one row in equal parts.
        p.setSize(600, 600);
        EXPECT_EQ(buttons[0]->getY(), buttons[2]->getY());
        EXPECT_EQ(buttons[0]->getWidth(), (600 - 17 - 8) / 3);
        EXPECT_EQ(buttons[1]->getWidth(), (600 - 17 - 8) / 3);
    }
}
