/*
 * Tests the box that picks an effect's key source, on its own with several keyed effects and
 * inside two editors. A source is known by its channel id, held in the effect's key parameter,
 * with further sources in extraKeySources; the effect's two hooks list the channels on offer and
 * name one of them. The combo normally holds a light list of the own input and the current source,
 * and gets the full list when it opens or on refresh(true). Picks go through a search list that
 * opens by way of messages, so tests that open it wait with pumpMessagesUntil before touching it.
 */
#include <gtest/gtest.h>

#include "editors/EditorTestKit.h"
#include "effects/ui/KeySearchKit.h"
#include "editors/ThemedShots.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/Ducking.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/EnvShaper.h"
#include "effects/editors/EnvShaperEditor.h"
#include "effects/editors/HarmonizerEditor.h"
#include "effects/editors/KeySourceBox.h"
#include "effects/time-pitch-colour/Harmonizer.h"
#include "support/ColourMatch.h"

#include <functional>
#include <memory>

namespace
{
/** What a channel strip offers a keyed insert: its own input, three channels and one it may not use. */
std::vector<KeyOption> channels()
{
    // Other lists derive their ids from these. The combo adds 1, so Pads is item 7; the tick list
    // adds 10, so Vocal 1 is row id 13. Changing an id here means changing those numbers in the
    // tests.
    return {{0, "Internal", true},
            {3, "Vocal 1", true},
            {4, "Vocal 2", true},
            {5, "Bass", true},
            {6, "Pads", false}};
}

juce::String channelName(int id)
{
    for (const auto& o : channels())
        if (o.id == id)
            return o.label;
    // An unknown id gives an empty name, which is what a channel that no longer exists looks like
    // to the box.
    return {};
}

std::vector<juce::String> itemTexts(const juce::ComboBox& combo)
{
    std::vector<juce::String> texts;
    for (int i = 0; i < combo.getNumItems(); ++i)
        texts.push_back(combo.getItemText(i));
    return texts;
}

// Turns a row's id into its position, which is what pick and rowText take. Positions can shift
// when the list is filtered or rebuilt, so the tests look them up again before each use. Gives -1
// if the id is not shown.
int shownRowWithId(const KeySearch::Content& content, int id)
{
    const auto& rows = content.shownRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return (int) i;
    return -1;
}

const KeySearch::Row& rowWithId(const KeySearch::Content& content, int id)
{
    const int i = shownRowWithId(content, id);
    // Records a failure but carries on, as a function that returns a value can't use ASSERT. The
    // jmax below then falls back to row 0 instead of indexing with -1; the list must hold at least
    // one row.
    EXPECT_GE(i, 0) << id;
    return content.shownRows()[(size_t) juce::jmax(i, 0)];
}

/** A Compressor as a channel strip shows it: channels offered and named. */
std::unique_ptr<InsertEffect> keyedCompressor()
{
    auto fx = makeCompressor();
    // Both hooks are set here, ahead of any KeySourceBox, so a box can use them from its
    // construction on.
    fx->keyOptions = channels;
    fx->keySourceName = channelName;
    return fx;
}
} // namespace

TEST(KeySourceBox, ItsTextsNameWhatItPicksAndHowManySourcesTheEffectSums)
{
    struct Case
    {
        std::function<std::unique_ptr<InsertEffect>()> make;
        int keyIndex;
        const char* label; // none: the box's own words
        const char* comboTitle;
        const char* addTitle;
        const char* tooltip;
    };
    // The total in the tooltip depends on the effect and includes the main source, so "up to 3"
    // leaves room for two extra ones.
    const Case cases[] = {
        {makeCompressor, Compressor::keySource, nullptr, "Key source", "Add more key sources",
         "Add more key sources (up to 3 in total). All selected sources are summed."},
        {makeDucking, Ducking::keySource, nullptr, "Key source", "Add more key sources",
         "Add more key sources (up to 8 in total). All selected sources are summed."},
        {makeHarmonizer, Harmonizer::Param::keySource, "Chord source", "Chord source",
         "Add more chord sources",
         "Add more chord sources (up to 3 in total). All selected sources are summed."},
    };
    for (const auto& c : cases)
    {
        auto fx = c.make();
        KeySourceBox box(*fx, c.keyIndex);
        // Setting the label has to reach the combo's title, the button's title and its tooltip,
        // the last two in lower case and plural.
        if (c.label != nullptr)
            box.setSourceLabel(c.label);
        EXPECT_EQ(box.combo().getTitle(), c.comboTitle) << fx->name();
        EXPECT_EQ(box.addButton().getTitle(), c.addTitle) << fx->name();
        EXPECT_EQ(box.addButton().getTooltip(), c.tooltip) << fx->name();
        EXPECT_EQ(box.addButton().getDescription(),
                  "Opens a list where several channels can be ticked; all ticked sources are summed.");
        EXPECT_TRUE((bool) box.addButton().getProperties()["menuFont"]);
        EXPECT_EQ(box.addButton().getButtonText(), "+");
        EXPECT_TRUE(box.combo().isVisible() && box.addButton().isVisible());
    }
}

TEST(KeySourceBox, TheAddButtonTakesTheRightEndAndTheComboTheRest)
{
    auto fx = makeCompressor();
    KeySourceBox box(*fx, Compressor::keySource);
    struct Case
    {
        int width;
        juce::Rectangle<int> add, combo;
    };
    // The button takes 34 pixels at the right, then a gap of 3. At 222 that puts it at 188 and
    // leaves 185 for the combo. At 36 nothing is left, and the combo's width must stop at 0
    // instead of going to -1. At 20 the button itself shrinks to fit.
    for (const Case c : {Case{222, {188, 0, 34, 24}, {0, 0, 185, 24}},
                         Case{36, {2, 0, 34, 24}, {0, 0, 0, 24}}, Case{20, {0, 0, 20, 24}, {0, 0, 0, 24}}})
    {
        box.setBounds(0, 0, c.width, 24);
        EXPECT_EQ(box.addButton().getBounds(), c.add) << c.width;
        EXPECT_EQ(box.combo().getBounds(), c.combo) << c.width;
    }
    // Hidden before the resize, because the new bounds are what make the box lay itself out again.
    box.addButton().setVisible(false);
    box.setBounds(0, 0, 100, 24);
    EXPECT_EQ(box.combo().getBounds(), juce::Rectangle<int>(0, 0, 100, 24))
        << "a hidden button leaves it all";
}

TEST(KeySourceBox, ClosedItHoldsTheOwnInputAndTheCurrentSourceNamedByTheEffect)
{
    auto fx = keyedCompressor();
    KeySourceBox box(*fx, Compressor::keySource);
    EXPECT_EQ(itemTexts(box.combo()), std::vector<juce::String>{"Internal (input)"});
    // The own input is source 0, so its item id is 1.
    EXPECT_EQ(box.combo().getSelectedId(), 1);

    fx->setParam(Compressor::keySource, 5.0f);
    box.refresh(false);
    EXPECT_EQ(itemTexts(box.combo()), (std::vector<juce::String>{"Internal (input)", "Bass"}));
    EXPECT_EQ(box.combo().getText(), "Bass");

    // Without the name hook the last full list names it, and without either "(not available)".
    box.refresh(true);
    fx->keySourceName = nullptr;
    fx->setParam(Compressor::keySource, 4.0f);
    box.refresh(false);
    EXPECT_EQ(box.combo().getText(), "Vocal 2");
    fx->setParam(Compressor::keySource, 40.0f);
    box.refresh(false);
    EXPECT_EQ(box.combo().getText(), "(not available)");
}

TEST(KeySourceBox, TheFullListDimsWhatCannotBeChosenAndKeepsAVanishedSourceSelected)
{
    auto fx = keyedCompressor();
    KeySourceBox box(*fx, Compressor::keySource);
    box.refresh(true);
    EXPECT_EQ(itemTexts(box.combo()),
              (std::vector<juce::String>{"Internal (input)", "Vocal 1", "Vocal 2", "Bass", "Pads"}));
    // isItemEnabled takes an item id, not a position: 7 is source 6 plus one.
    EXPECT_FALSE(box.combo().isItemEnabled(7)) << "Pads may not be chosen";
    EXPECT_TRUE(box.combo().isItemEnabled(4));

    fx->setParam(Compressor::keySource, 40.0f); // a channel deleted since
    box.refresh(true);
    // The five offered sources plus one added for the missing one, at the end, with id 40 + 1.
    // Keeping it selected means a refresh doesn't silently change what the effect listens to.
    ASSERT_EQ(box.combo().getNumItems(), 6);
    EXPECT_EQ(box.combo().getItemText(5), "(not available)");
    EXPECT_EQ(box.combo().getSelectedId(), 41);
    EXPECT_EQ(fx->getParam(Compressor::keySource), 40.0f) << "it is not reset";

    // Even with nothing on offer the own input remains, so the combo is not left empty.
    fx->keyOptions = [] { return std::vector<KeyOption>{}; };
    fx->setParam(Compressor::keySource, 0.0f);
    box.refresh(true);
    EXPECT_EQ(itemTexts(box.combo()), std::vector<juce::String>{"Internal (input)"});
}

TEST(KeySourceBox, OpeningTheComboListsEverySourceAndAPickSetsTheKeyThroughTheWritePath)
{
    auto fx = keyedCompressor();
    KeySourceBox box(*fx, Compressor::keySource);
    // The box is put on the desktop so that the click can open a list window over it.
    ShownOnDesktop shown(box, {10, 10, 222, 24});
    EditorWrites writes{*fx};

    click(box.combo());
    // The list opens after the click has returned, so the test waits for it; the assertion also
    // guards the pointer fetched next.
    ASSERT_TRUE(pumpMessagesUntil([] { return openSearchList() != nullptr; }));
    auto* list = openSearchList();
    // The combo held a single item before the click, so five rows show that opening fetched the
    // full list.
    ASSERT_EQ(list->shownRows().size(), 5u) << "the full list, fetched as it opened";
    EXPECT_EQ(list->list().getSelectedRow(), 0) << "the current source";
    // The true sends a change message, which makes the list filter itself as it does for typed
    // text. The wait below lets that happen before the selected row is picked.
    list->searchField().setText("bass", true);
    ASSERT_TRUE(pumpMessagesUntil([list] { return list->shownRows().size() == 1; }));
    list->pick(list->list().getSelectedRow());
    ASSERT_TRUE(pumpMessagesUntil([&] { return fx->getParam(Compressor::keySource) == 5.0f; }));
    EXPECT_TRUE(writes.wrote(*fx, Compressor::keySource));
    // The result is not checked here; if the list fails to close in time, the next expectation
    // reports it.
    pumpMessagesUntil([] { return openSearchList() == nullptr; });
    EXPECT_FALSE(KeySearch::isOpen(box.combo()));

    box.refresh(false);
    EXPECT_EQ(itemTexts(box.combo()), (std::vector<juce::String>{"Internal (input)", "Bass"}))
        << "back to the light list once the list is closed";
}

TEST(KeySourceBox, ALightRefreshLeavesTheComboAloneWhileItsSearchListIsOpen)
{
    auto fx = keyedCompressor();
    KeySourceBox box(*fx, Compressor::keySource);
    box.refresh(true);
    {
        // Built by hand on the combo, which counts as an open list until the closing brace
        // destroys it. Refreshing the items meanwhile would pull them from under the open list, so
        // the combo keeps its five items and its old selection although the parameter already says
        // 3.
        KeySearch::Content list(&box.combo(), KeySearch::comboRows(box.combo()), &box.combo(), nullptr);
        fx->setParam(Compressor::keySource, 3.0f);
        box.refresh(false);
        EXPECT_EQ(box.combo().getNumItems(), 5) << "the list under the user stays";
        EXPECT_EQ(box.combo().getSelectedId(), 1);
    }
    // With the list gone, the same light refresh now goes through and catches up with the change.
    box.refresh(false);
    EXPECT_EQ(box.combo().getText(), "Vocal 1");
}

TEST(KeySourceBox, TheAddButtonOpensTheTickListAndCountsWhatIsTicked)
{
    struct Case
    {
        std::function<std::unique_ptr<InsertEffect>()> make;
        int keyIndex;
        const char* emptyHeading;
        const char* fullHeading; // after ticking two channels
        bool othersDimWhenFull;
    };
    // The main source counts as one, so an empty list starts at 1 and two ticks make 3. That fills
    // the Compressor, whose other rows must dim, while the Ducking still has five places free.
    const Case cases[] = {
        {makeCompressor, Compressor::keySource, "Extra key sources (1 / 3)", "Extra key sources (3 / 3)",
         true},
        {makeDucking, Ducking::keySource, "Extra key sources (1 / 8)", "Extra key sources (3 / 8)", false}};
    for (const auto& c : cases)
    {
        auto fx = c.make();
        fx->keyOptions = channels;
        fx->setParam(c.keyIndex, 3.0f); // Vocal 1 is the main source
        KeySourceBox box(*fx, c.keyIndex);
        ShownOnDesktop shown(box, {10, 10, 222, 24});

        box.addButton().triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([] { return openSearchList() != nullptr; })) << fx->name();
        // The pointer belongs to the open list and must not be used after closeSearchList below.
        auto* list = openSearchList();
        EXPECT_TRUE(KeySearch::isOpen(box)) << "the box is marked while its list is up";
        EXPECT_EQ(list->shownRows()[0].text, c.emptyHeading);
        EXPECT_FALSE(rowWithId(*list, 1).available) << "nothing to clear yet";
        // The main source is listed but can't be ticked, so it is not summed a second time as an
        // extra.
        EXPECT_EQ(rowWithId(*list, 13).text, "Vocal 1  (main)");
        EXPECT_FALSE(rowWithId(*list, 13).available);

        list->pick(shownRowWithId(*list, 14));
        list->pick(shownRowWithId(*list, 15));
        EXPECT_EQ(list->shownRows()[0].text, c.fullHeading) << "the list stays open and follows";
        // Row 10 is the own input, source 0, which was not ticked: it stays available just when
        // there is room for another source.
        EXPECT_EQ(rowWithId(*list, 10).available, !c.othersDimWhenFull) << fx->name();
        EXPECT_EQ(box.addButton().getButtonText(), "+2");
        EXPECT_EQ(box.addButton().findColour(juce::TextButton::buttonColourId),
                  Theme::accentBlue.withAlpha((juce::uint8) 0x59));
        EXPECT_TRUE(box.addButton().isTinted());

        // Picking a ticked row takes it off again, leaving one extra. Row id 1 then clears what is
        // left.
        list->pick(shownRowWithId(*list, 14)); // unticks
        EXPECT_EQ(box.addButton().getButtonText(), "+1");
        list->pick(shownRowWithId(*list, 1)); // clears
        EXPECT_EQ(box.addButton().getButtonText(), "+");
        EXPECT_EQ(box.addButton().findColour(juce::TextButton::buttonColourId), Theme::buttonBg);
        EXPECT_FALSE(box.addButton().isTinted());
        // -1 marks a free slot. 0 could not serve for that, since it is the own input's id.
        for (const auto& slot : fx->extraKeySources)
            EXPECT_EQ(slot.load(), -1);

        closeSearchList();
        EXPECT_FALSE(KeySearch::isOpen(box));
    }
}

TEST(KeySourceBox, TheEditorsTimersBringItUpToDate)
{
    auto shaper = createEffect(EnvShaper::identity.typeId);
    shaper->keySourceName = channelName;
    EnvShaperEditor envEditor(dynamic_cast<EnvShaperEffect&>(*shaper));
    shaper->setParam(EnvShaper::keySource, 4.0f);
    // Stored straight into the slot, with no notice to the editor, so its timer has to find the
    // change.
    shaper->extraKeySources[0].store(5);
    // Ten ticks leave the editor free to refresh less often than on each one.
    for (int i = 0; i < 10; ++i)
        envEditor.timerCallback();
    EXPECT_EQ(envEditor.keySource.combo().getText(), "Vocal 2");
    EXPECT_EQ(envEditor.keySource.addButton().getButtonText(), "+1");

    auto harmonizer = makeHarmonizer();
    harmonizer->keySourceName = channelName;
    HarmonizerEditor harmonizerEditor(dynamic_cast<HarmonizerEffect&>(*harmonizer));
    EXPECT_EQ(harmonizerEditor.chordSource.combo().getTitle(), "Chord source");
    EXPECT_EQ(harmonizerEditor.chordSource.getBounds(), HarmonizerEditor::chordSourceArea);
    harmonizer->setParam(Harmonizer::Param::keySource, 5.0f);
    harmonizerEditor.refreshControls();
    EXPECT_EQ(harmonizerEditor.chordSource.combo().getText(), "Bass");
}

namespace
{
/** The Harmonizer editor with Vocal 1 as its chord source and the given extra sources ticked. */
juce::Image harmonizerWithSources(std::initializer_list<int> extras)
{
    auto fx = makeHarmonizer();
    fx->keyOptions = channels;
    fx->keySourceName = channelName;
    fx->setParam(Harmonizer::Param::keySource, 3.0f);
    // Fills the slots from the front. Nothing checks the count, so a caller must not pass more ids
    // than the effect has slots.
    int slot = 0;
    for (int id : extras)
        fx->extraKeySources[slot++].store(id);
    HarmonizerEditor editor(dynamic_cast<HarmonizerEffect&>(*fx));
    editor.refreshControls();
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}

// Counts the pixels in the area that differ by more than a small tolerance, so slight rendering
// noise is ignored. Both images must cover the area.
int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += coloursNear(a.getPixelAt(x, y), b.getPixelAt(x, y), 6) ? 0 : 1;
    return n;
}
} // namespace

TEST(KeySourceBox, ScreenshotsOfTheChordSourceInUseAndOfItsTickList)
{
    const auto area = HarmonizerEditor::chordSourceArea;
    // Repeats the box's layout: 34 pixels for the button, and 37 less for the combo once the gap
    // of 3 is taken off. If that layout changes, these two areas have to follow.
    const juce::Rectangle<int> addArea(area.getRight() - 34, area.getY(), 34, area.getHeight());
    const auto comboArea = area.withWidth(area.getWidth() - 37);
    ThemedLookAndFeel lookAndFeel;
    for (const auto& theme : classicAndLightThemes())
    {
        lookAndFeel.apply(theme.values);
        const auto none = harmonizerWithSources({});
        const auto two = harmonizerWithSources({4, 5});
        ASSERT_TRUE(
            saveArtefact(two, "editors/harmonizer-chord-source-" + theme.name.replaceCharacter(' ', '-'))
                .existsAsFile());
        // Ticked sources tint the add button and change its text; the combo stays as it was.
        EXPECT_GT(differingPixels(none, two, addArea.reduced(3)), addArea.reduced(3).getWidth() * 10)
            << theme.name;
        EXPECT_EQ(differingPixels(none, two, comboArea), 0) << theme.name;
        // Both images have the tint here, and just the digit differs, so a few pixels are enough.
        EXPECT_GT(differingPixels(two, harmonizerWithSources({4}), addArea.reduced(3)), 5)
            << theme.name << ": +2 and +1 read apart";
    }

    auto fx = keyedCompressor();
    fx->setParam(Compressor::keySource, 3.0f);
    fx->extraKeySources[0].store(4);
    // Made without a combo or owner, since it is drawn and not picked from; the callback merely
    // has to return some rows.
    KeySearch::Content list(nullptr, KeySearch::extraRows(*fx, Compressor::keySource), nullptr,
                            [](int) { return std::vector<KeySearch::Row>{}; });
    const auto image = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(saveArtefact(image, "editors/key-source-tick-list").existsAsFile());
    // Row id 14 is the ticked Vocal 2. The tick mark is given as UTF-8 bytes through
    // CharPointer_UTF8, because a plain char literal passed to juce::String is taken as ASCII.
    EXPECT_TRUE(list.rowText(shownRowWithId(list, 14)).startsWith(juce::CharPointer_UTF8("\xe2\x9c\x93")));
}
