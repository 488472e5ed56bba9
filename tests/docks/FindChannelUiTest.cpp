/*
 * Drives a channel search panel over five real strips and checks filtering, arrow keys, picking,
 * spoken feedback and a strip that is deleted while listed. The rig owns the strips and hands the
 * panel raw pointers plus a callback that appends each pick to a vector, so a test reads outcomes
 * from that vector, the match list and the selected row. Text changes travel by posted message, so
 * the message queue has to be pumped before matches are read.
 */
#include <gtest/gtest.h>

#include "docks/FindChannelUi.h"
#include "strip/ChannelStrip.h"
#include "support/MessagePump.h"
#include "support/ScreenReaderRunning.h"
#include "support/StripLayoutGuard.h"

namespace
{
/** Five named strips and a find panel over them, recording what it reports. */
struct FindRig
{
    MixerStrips& mixer;
    explicit FindRig(MixerStrips& model) : mixer(model)
    {
        const char* names[] = {"Vocals", "Guitar", "Backing vocals", "Bass", "Master"};
        for (auto* name : names)
        {
            // The strip number comes from the vector's size before the push, so the five strips
            // are numbered 1 to 5.
            strips.push_back(
                std::make_unique<ChannelStrip>(mixer, ChannelType::audio, (int) strips.size() + 1));
            strips.back()->setName(name);
        }
        std::vector<ChannelStrip*> list;
        for (auto& s : strips)
            list.push_back(s.get());
        // The callback captures this, so the rig must stay at one address for as long as the panel
        // lives.
        panel =
            std::make_unique<FindChannelUi::Panel>(list, [this](ChannelStrip* s) { chosen.push_back(s); });
        panel->installFieldKeys();
    }

    /** The field tells its listeners of a change by a posted message, as it does for typing. */
    void type(const juce::String& text)
    {
        panel->getField().setText(text, true);
        ASSERT_TRUE(pumpPostedMessages());
    }
    bool press(int keyCode, juce::ModifierKeys mods = {})
    {
        return panel->getField().keyPressed(juce::KeyPress(keyCode, mods, 0));
    }
    std::vector<juce::String> matchNames() const
    {
        std::vector<juce::String> names;
        for (auto* s : panel->getMatches())
            names.push_back(s->getName());
        return names;
    }

    // Members are destroyed in reverse order: the panel goes first, then the strips it points to,
    // and this guard last. Keep this declaration order.
    StripLayoutGuard layout{mixer};
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    std::vector<ChannelStrip*> chosen;
    std::unique_ptr<FindChannelUi::Panel> panel;
};

using Names = std::vector<juce::String>;
} // namespace

TEST(FindChannelUi, MatchesAnywhereInTheNameIgnoringCaseInTheGivenOrder)
{
    MixerStrips mixer;
    FindRig rig{mixer};
    EXPECT_EQ(rig.panel->getWidth(), 320);
    EXPECT_EQ(rig.panel->getHeight(), 286);
    EXPECT_EQ(rig.matchNames().size(), 5u);

    rig.type("VOC");
    EXPECT_EQ(rig.matchNames(), (Names{"Vocals", "Backing vocals"}));
    EXPECT_EQ(rig.panel->getList().getSelectedRow(), 0);
    rig.type("  ");
    EXPECT_EQ(rig.matchNames().size(), 5u);
    // The blanks around the text are ignored: "as" is found in "Bass" and "Master", but not in
    // "Vocals", where the letters run "als".
    rig.type(" as ");
    EXPECT_EQ(rig.matchNames(), (Names{"Bass", "Master"}));
    rig.type("drums");
    EXPECT_TRUE(rig.matchNames().empty());
    EXPECT_LT(rig.panel->getList().getSelectedRow(), 0);
}

TEST(FindChannelUi, UpAndDownMoveWithinTheListAndReturnPicks)
{
    MixerStrips mixer;
    FindRig rig{mixer};
    // The key counts as handled even on the first row, where the selection cannot move.
    EXPECT_TRUE(rig.press(juce::KeyPress::upKey));
    EXPECT_EQ(rig.panel->getList().getSelectedRow(), 0);
    // Seven presses from row 0 would reach row 7, but the selection stops at 4, the last of five
    // rows.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(rig.press(juce::KeyPress::downKey));
    EXPECT_EQ(rig.panel->getList().getSelectedRow(), 4);
    EXPECT_TRUE(rig.press(juce::KeyPress::upKey));
    EXPECT_EQ(rig.panel->getList().getSelectedRow(), 3);
    // With a modifier the arrows are the field's own.
    rig.press(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(rig.panel->getList().getSelectedRow(), 3);

    EXPECT_TRUE(rig.press(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpPostedMessages());
    ASSERT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.chosen[0]->getName(), "Bass");
}

TEST(FindChannelUi, AfterTypingReturnPicksTheFirstMatchAndNoMatchPicksNothing)
{
    MixerStrips mixer;
    FindRig rig{mixer};
    rig.type("voc");
    rig.panel->chooseSelected();
    ASSERT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.chosen[0]->getName(), "Vocals");

    rig.type("xyz");
    // With no rows there is nothing to move to, and the count of picks stays at the one made
    // before.
    rig.press(juce::KeyPress::downKey);
    rig.panel->chooseSelected();
    EXPECT_EQ(rig.chosen.size(), 1u);
}

TEST(FindChannelUi, TheNumberOfMatchesAndTheChannelReachedAreSpoken)
{
    MixerStrips mixer;
    ScreenReaderRunning reader;
    FindRig rig{mixer};
    reader.listensTo(*rig.panel);
    rig.type("voc");
    EXPECT_TRUE(reader.heard("2 channels"));
    rig.type("bass");
    EXPECT_TRUE(reader.heard("1 channel"));
    rig.type("zzz");
    EXPECT_TRUE(reader.heard("0 channels"));
    // Clearing the text brings back all five strips with row 0 selected, so one Down reaches row
    // 1, "Guitar".
    rig.type("");
    rig.press(juce::KeyPress::downKey);
    EXPECT_TRUE(reader.heard("Guitar"));
}

// Guards against a strip deleted while the pop-up is open (a scene change) being drawn or picked.
TEST(FindChannelUi, AStripDeletedWhileThePopupIsOpenIsNeitherDrawnNorPicked)
{
    MixerStrips mixer;
    FindRig rig{mixer};
    rig.type("voc");
    // "Vocals" is the selected match at row 0, so the panel is left holding an entry whose strip
    // is gone.
    rig.strips[0].reset();
    rig.panel->getList().setBounds(0, 0, 300, 200);
    juce::Image image(juce::Image::ARGB, 300, 200, true);
    juce::Graphics g(image);
    rig.panel->getList().paintEntireComponent(g, false);
    EXPECT_EQ(rig.panel->getMatches().size(), 1u);
    // The selection still stands on the deleted strip's row, so nothing is reported; one step down
    // reaches "Backing vocals".
    rig.panel->chooseSelected();
    EXPECT_TRUE(rig.chosen.empty());
    rig.panel->moveSelection(1);
    rig.panel->chooseSelected();
    ASSERT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.chosen[0]->getName(), "Backing vocals");
}
