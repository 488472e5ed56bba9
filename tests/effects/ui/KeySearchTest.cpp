/*
 * Tests the searchable list of key sources in its two uses: ticking extra sources of an effect,
 * and picking one item of a combo box. Rows are built from the effect or the combo, a Content
 * shows and filters them, and a pick is written back to the effect's extra source slots, where -1
 * means empty. The tests of rows and picks call these functions directly. Those that open the list
 * put the combo on the desktop and pump messages, because the list does not appear within the
 * click itself.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Ducking.h"
#include "effects/ui/KeySearchKit.h"
#include "effects/framework/ui/KeySearch.h"
#include "support/MessagePump.h"
#include "support/TableEffect.h"

namespace
{
// Parameter 0 holds the main key source, and the tests pass that index to extraRows. This effect
// offers two extra slots, so with the main source at most three are in use.
TableEffect keyedEffect()
{
    TableEffect::Param key;
    key.name = "Key Source";
    key.max = 6000.0f;
    key.step = 1.0f;
    key.choices = "@key";
    return TableEffect(4, "Compressor", {key}, 0);
}

// The numbers are source ids as the parameter and the slots store them. Source 6 is there but
// unavailable, for the rows that must be dimmed.
std::vector<KeyOption> channels()
{
    return {{0, "Internal (input)", true},
            {3, "Vocal 1", true},
            {4, "Vocal 2", true},
            {5, "Bass", true},
            {6, "Keys", false}};
}

// Looks a row up by id, as its position depends on the options. The result points into the given
// vector, so it must be fetched again after the rows are rebuilt; null means there is no such row.
const KeySearch::Row* rowWithId(const std::vector<KeySearch::Row>& rows, int id)
{
    for (const auto& r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}
} // namespace

TEST(KeySearch, ExtraListCountsMainAndExtraSourcesAndDimsWhatCannotBeTicked)
{
    auto effect = keyedEffect();
    effect.keyOptions = channels;
    // Makes Vocal 1 the main source, which takes the first of the three places in the heading's
    // count.
    effect.setParam(0, 3.0f);

    auto rows = KeySearch::extraRows(effect, 0);
    EXPECT_EQ(rows[0].text, "Extra key sources (1 / 3)");
    EXPECT_FALSE(rows[0].available);
    EXPECT_FALSE(rowWithId(rows, 1)->available) << "nothing to clear";
    // A source's row id is its own id plus 10: source 3 is row 13, and the internal input, source
    // 0, is row 10. That leaves the low ids free for commands such as 1, which clears the ticks.
    EXPECT_EQ(rowWithId(rows, 13)->text, "Vocal 1  (main)");
    EXPECT_FALSE(rowWithId(rows, 13)->available);
    EXPECT_FALSE(rowWithId(rows, 16)->available) << "an unavailable source cannot be ticked";

    // Sources 4 and 5 go into slots 0 and 1 in the order they are picked, which fills the list.
    KeySearch::applyExtraPick(effect, 14);
    KeySearch::applyExtraPick(effect, 15);
    rows = KeySearch::extraRows(effect, 0);
    EXPECT_EQ(rows[0].text, "Extra key sources (3 / 3)");
    EXPECT_TRUE(rowWithId(rows, 14)->ticked);
    EXPECT_TRUE(rowWithId(rows, 14)->available) << "a ticked source can be unticked";
    EXPECT_FALSE(rowWithId(rows, 10)->available) << "the list is full";
    EXPECT_TRUE(rowWithId(rows, 1)->available);

    KeySearch::applyExtraPick(effect, 10); // full: nothing changes
    EXPECT_EQ(effect.extraKeySources[0].load(), 4);
    EXPECT_EQ(effect.extraKeySources[1].load(), 5);
    // Only the slot that held source 4 is emptied; source 5 stays in slot 1 and does not move up.
    KeySearch::applyExtraPick(effect, 14); // untick
    EXPECT_EQ(effect.extraKeySources[0].load(), -1);
    KeySearch::applyExtraPick(effect, -1); // the heading
    EXPECT_EQ(effect.extraKeySources[1].load(), 5);
    KeySearch::applyExtraPick(effect, 1);
    EXPECT_EQ(effect.extraKeySources[1].load(), -1);
    EXPECT_EQ(effect.extraKeySources[2].load(), -1) << "slots past the effect's maximum stay untouched";
}

TEST(KeySearch, WithoutOptionsTheListOffersTheOwnInputOnly)
{
    auto effect = keyedEffect();
    // Without keyOptions the rows are the heading, the clear command and source 0, which is also
    // the main source here.
    const auto rows = KeySearch::extraRows(effect, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].id, 10);
    EXPECT_EQ(rows[2].text, "Internal (input)  (main)");
}

TEST(KeySearch, SearchWordsMatchInAnyOrderAndCase)
{
    std::vector<KeySearch::Row> rows{{1, "Internal (input)", true, false},
                                     {4, "Vocal 1", true, false},
                                     {5, "Vocal 2", false, false},
                                     {6, "Bass", true, false}};
    KeySearch::Content content(nullptr, rows, nullptr, nullptr);
    struct Case
    {
        const char* text;
        size_t shown;
    };
    // Each word may match inside a longer one: "put" is found in "(input)" and "IN" in "Internal".
    // All words have to match, so "2 VOCAL" leaves one row where "vocal" leaves two, and a text of
    // spaces filters nothing.
    const Case cases[] = {{"", 4}, {"   ", 4}, {"put IN", 1}, {"vocal", 2}, {"2 VOCAL", 1}, {"drums", 0}};
    for (const auto& c : cases)
    {
        content.searchField().setText(c.text, true);
        pumpMessages(20); // the field reports its change one message later
        EXPECT_EQ(content.shownRows().size(), c.shown) << c.text;
    }
    content.searchField().setText("vocal", true);
    pumpMessages(20);
    // The index counts the rows still shown: Vocal 1 was the second of all rows and is now row 0.
    EXPECT_EQ(content.list().getSelectedRow(), 0);
    content.searchField().setText("2", true);
    pumpMessages(20);
    EXPECT_EQ(content.list().getSelectedRow(), -1) << "only an unavailable row is left, none is selected";
}

TEST(KeySearch, PopupHeightFollowsTheRowCountWithinLimits)
{
    struct Case
    {
        int rows;
        int height;
    };
    // From 1 to 5 rows the height grows by 60, or 15 a row; at that rate 40 rows would need 721,
    // but the popup stops at 406 and the list has to scroll.
    for (const Case c : {Case{1, 136}, Case{5, 196}, Case{40, 406}})
    {
        std::vector<KeySearch::Row> rows((size_t) c.rows, KeySearch::Row{1, "x", true, false});
        KeySearch::Content content(nullptr, rows, nullptr, nullptr);
        EXPECT_EQ(content.getHeight(), c.height) << c.rows;
        EXPECT_EQ(content.getWidth(), 320);
    }
}

TEST(KeySearch, SingleChoiceListTicksTheCombosItemAndFlagsTheComboWhileOpen)
{
    KeySearch::Combo combo;
    combo.addItem("Internal", 1);
    combo.addSectionHeading("Channels");
    combo.addItem("Vocal 1", 5);
    combo.addItem("Bass", 7);
    combo.setItemEnabled(7, false);
    combo.setSelectedId(5, juce::dontSendNotification);

    // The section heading gives no row, so three rows come from the three items, and the chosen id
    // 5 is row 1. The disabled item keeps its row but cannot be picked.
    const auto rows = KeySearch::comboRows(combo);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[2].available);
    {
        // The inner block ends the content's life before the last check, as the combo counts as
        // open only while its content exists.
        KeySearch::Content content(&combo, rows, &combo, nullptr);
        EXPECT_TRUE(KeySearch::isOpen(combo));
        EXPECT_EQ(content.list().getSelectedRow(), 1);
        EXPECT_TRUE(content.rowText(1).startsWith(juce::CharPointer_UTF8("\xe2\x9c\x93")));
        EXPECT_TRUE(content.rowText(0).startsWith("     "));
        // Up from the first row stays on it.
        content.list().selectRow(0);
        content.searchField().keyPressed(juce::KeyPress(juce::KeyPress::upKey));
        EXPECT_EQ(content.list().getSelectedRow(), 0);
    }
    EXPECT_FALSE(KeySearch::isOpen(combo));
}

namespace
{
// The combo is declared first because the window takes a reference to it. Members are destroyed in
// reverse, so the window closes an open list while the combo still lives.
struct ShownCombo
{
    ShownCombo() : shown(combo) {}

    KeySearch::Combo combo;
    ShownOnDesktop shown;
};
} // namespace

TEST(KeySearchCombo, TheListShowsTheItemsAsTheOwnerBroughtThemUpToDateBeforeItOpens)
{
    ShownCombo shown;
    auto& combo = shown.combo;
    combo.addItem("Old channel", 2);
    // The callback replaces every item, so the old channel would still be listed if the rows were
    // taken before it ran.
    combo.onBeforeOpen = [&combo]
    {
        combo.clear(juce::dontSendNotification);
        combo.addItem("Vocal 1", 4);
        combo.addItem("Bass", 6);
    };
    click(combo);
    ASSERT_TRUE(pumpMessagesUntil([] { return openSearchList() != nullptr; }));
    const auto& rows = openSearchList()->shownRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "Vocal 1");
    EXPECT_EQ(rows[1].id, 6);
    // This call returns true when it had a menu to dismiss, so false shows that none was open.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "the framework's own list never opens";
}

TEST(KeySearchCombo, AComboWithoutItemsOpensNothingWhenClicked)
{
    ShownCombo shown;
    shown.combo.addSectionHeading("Channels");
    click(shown.combo);
    // No event marks a list that stays closed, so the posted messages are run twice before the
    // test looks.
    pumpPostedMessages();
    pumpPostedMessages();
    EXPECT_EQ(openSearchList(), nullptr);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "and no framework list either";
}

TEST(KeySearchCombo, EveryClickOpensTheListAgainAfterItClosed)
{
    // Guards against the framework's "menu showing" flag, which only its own list clears, staying set
    // after the first search list so that later clicks opened nothing.
    ShownCombo shown;
    shown.combo.addItem("Internal", 1);
    shown.combo.addItem("Vocal 1", 4);
    // Each round waits until the list is gone, so a list left from the round before cannot pass
    // for a new one.
    for (int round = 0; round < 3; ++round)
    {
        click(shown.combo);
        ASSERT_TRUE(pumpMessagesUntil([] { return openSearchList() != nullptr; })) << "click " << round;
        closeSearchList();
        ASSERT_EQ(openSearchList(), nullptr);
    }
    shown.combo.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpMessagesUntil([] { return openSearchList() != nullptr; })) << "Return opens it too";
}

TEST(KeySearchCombo, TheArrowKeysKeepTheArrowSafeBehaviour)
{
    KeySearch::Combo combo;
    combo.addItem("Internal", 1);
    combo.addItem("Vocal 1", 4);
    combo.addItem("Bass", 6);
    // Starts on the middle item, which leaves a neighbour on both sides to step to.
    combo.setSelectedId(4, juce::dontSendNotification);
    combo.keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
    combo.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_EQ(combo.getSelectedId(), 4) << "Left and Right do not change the choice";
    combo.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(combo.getSelectedId(), 6);
    combo.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(combo.getSelectedId(), 4);
    combo.keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(combo.getSelectedId(), 6) << "Control with Right steps";
}

// Regression: the list ticked sources held in any of the seven slots, also beyond the ones the effect
// offers; those are not heard (the engine sums the offered slots alone), so the list leaves them out and
// keeps them stored.
TEST(KeySearch, TheListTicksOnlyTheSlotsTheEffectOffers)
{
    auto effect = keyedEffect();
    effect.keyOptions = channels;
    ASSERT_EQ(effect.maxExtraKeySources(), 2);
    effect.extraKeySources[5].store(4); // beyond the two slots the effect offers

    auto rows = KeySearch::extraRows(effect, 0);
    EXPECT_EQ(rows[0].text, "Extra key sources (1 / 3)");
    EXPECT_FALSE(rows[1].available) << "nothing to clear";
    ASSERT_NE(rowWithId(rows, 14), nullptr);
    EXPECT_FALSE(rowWithId(rows, 14)->ticked);
    EXPECT_TRUE(rowWithId(rows, 14)->available);
    EXPECT_EQ(KeySearch::extraSourcesInUse(effect), 0);

    // Source 4 now sits in slots 0 and 5. The untick below must look through the offered slots
    // alone, or it could empty the stored one.
    KeySearch::applyExtraPick(effect, 14); // ticks it into an offered slot
    EXPECT_EQ(effect.extraKeySources[0].load(), 4);
    EXPECT_EQ(effect.extraKeySources[5].load(), 4) << "the entry beyond the limit stays stored";
    rows = KeySearch::extraRows(effect, 0);
    EXPECT_EQ(rows[0].text, "Extra key sources (2 / 3)");
    EXPECT_TRUE(rowWithId(rows, 14)->ticked);
    KeySearch::applyExtraPick(effect, 14); // unticks it where the list shows it
    EXPECT_EQ(effect.extraKeySources[0].load(), -1);
    EXPECT_EQ(effect.extraKeySources[5].load(), 4);

    effect.extraKeySources[6].store(3);
    // Sources 3 and 4 are already stored in slots 6 and 5, yet picking them counts as a new tick,
    // not an untick. Three picks meet two offered slots, so the count ends at 2.
    for (int id : {13, 14, 10})
        KeySearch::applyExtraPick(effect, id);
    EXPECT_EQ(KeySearch::extraSourcesInUse(effect), 2) << "new ticks keep to the limit";
    KeySearch::applyExtraPick(effect, 1);
    EXPECT_EQ(effect.extraKeySources[0].load(), -1);
    EXPECT_EQ(effect.extraKeySources[1].load(), -1);
    EXPECT_EQ(effect.extraKeySources[5].load(), 4) << "Clear empties the offered slots";
    EXPECT_EQ(effect.extraKeySources[6].load(), 3);
}

// Regression: the add-more help text promised eight sources whatever the effect sums.
TEST(KeySearch, TheAddMoreTooltipNamesTheEffectsOwnLimit)
{
    // The total is the effect's extra slots plus the main source: two and one make 3 here, seven
    // and one make 8 for the ducking effect.
    TableEffect two(4, "Compressor", {{.name = "Key"}});
    EXPECT_EQ(KeySearch::addMoreTooltip(two, "key sources"),
              "Add more key sources (up to 3 in total). All selected sources are summed.");
    Ducking ducking;
    EXPECT_EQ(KeySearch::addMoreTooltip(ducking, "key sources"),
              "Add more key sources (up to 8 in total). All selected sources are summed.");
}
