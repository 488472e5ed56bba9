/*
 * Drives a pad cell by calling its mouse, file drop and refresh methods directly, then checks the
 * outcome where it lands: in the callbacks the owner sets, in the SamplePads model, in rendered
 * audio or in pixels. The fixture ties one cell to pad 0 of a fresh model, so a test first puts
 * the pad into a state and then acts on the cell. Texts and the shown gain follow the model
 * through explicit update calls, which therefore come after the changes they should show.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "pads/ui/PadCell.h"
#include "support/PadChanges.h"
#include "support/SamplePadsProbe.h"
#include "support/Artefacts.h"
#include "support/MouseEvents.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "PadViews.h"

namespace
{
// The cell measures 172 x 108, the same size the screenshot test uses, so points such as (40, 40)
// lie well inside it. GoogleTest builds a new fixture for each test, so no pad, key or gain
// carries over.
class PadCellTest : public ::testing::Test
{
protected:
    PadCellTest() { cell.setBounds(0, 0, 172, 108); }

    void press(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        cell.mouseDown(mouseEventOn(cell, at, mods, 1, at));
    }
    // The starting point goes in last, as the place where the button went down, so the cell can
    // measure the distance from there. Call press() with the same point first.
    void drag(juce::Point<float> from, juce::Point<float> to)
    {
        cell.mouseDrag(mouseEventOn(cell, to, juce::ModifierKeys::leftButtonModifier, 1, from));
    }

    // The order matters: the temporary home is in place before the model is built, and the model
    // before the cell that refers to it. Destruction runs in reverse, so the cell goes first.
    TempHome home;
    SamplePads pads;
    PadCell cell{pads, 0};
};

TEST_F(PadCellTest, DefaultColourFollowsThePlaceInTheBank)
{
    struct Case
    {
        int pad;
        juce::uint32 argb;
    };
    // Pad 16 + 12 = 28 is place 12 of the second bank of 16, so it must get the colour of pad 12.
    // Pads 0 and 8 share a colour, while 9 has another.
    for (const auto& c : {Case{0, 0xffc0392b}, Case{8, 0xffc0392b}, Case{9, 0xffd4ac0d}, Case{12, 0xffe67e22},
                          Case{16 + 12, 0xffe67e22}})
        EXPECT_EQ(padDisplayColour(pads, c.pad).getARGB(), c.argb) << SamplePads::padLabel(c.pad);
    // A colour set on the pad takes precedence over the default of its place, which for pad 9 was
    // checked just above.
    pads.setPadColour(9, 5);
    EXPECT_EQ(padDisplayColour(pads, 9).getARGB(), 0xff2980b9u);
}

TEST_F(PadCellTest, AClickPlaysTheLoadedPadAtTheOutput)
{
    PadViews::load(pads, 0, "Kick");
    // Starts at -1, which is no pad index, so a callback for pad 0 can be told from no callback at
    // all.
    int pressed = -1;
    cell.onPressed = [&](int index, const juce::ModifierKeys&) { pressed = index; };
    // A silent render before the press shows that loading alone plays nothing, so the later peak
    // must come from the click.
    EXPECT_EQ(PadViews::renderPeak(pads), 0.0f);
    press({40.0f, 40.0f});
    EXPECT_EQ(pressed, 0);
    EXPECT_FLOAT_EQ(pads.pad(0).pendingVelocity.load(), 1.0f);
    // The decaying 0.5 sine at unity gain, normalised to the kit's peak.
    EXPECT_GT(PadViews::renderPeak(pads), 0.3f);
}

// The press callback and the playing are separate results of a click: without a sample the owner
// still hears of the press, but no velocity is left for the audio side.
TEST_F(PadCellTest, AClickOnAnEmptyPadSelectsItAndPlaysNothing)
{
    int pressed = -1;
    cell.onPressed = [&](int index, const juce::ModifierKeys&) { pressed = index; };
    press({40.0f, 40.0f});
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(pads.pad(0).pendingVelocity.load(), 0.0f);
    EXPECT_EQ(PadViews::renderPeak(pads), 0.0f);
}

TEST_F(PadCellTest, ADragOfEightPixelsIsAClickAndLongerMovesThePad)
{
    PadViews::load(pads, 0, "Kick");
    int moves = 0, ends = 0;
    cell.onDragMove = [&](int, juce::Point<int>) { ++moves; };
    cell.onDragEnd = [&](int, juce::Point<int>) { ++ends; };
    press({40.0f, 40.0f});
    // 48 - 40 = 8 pixels is still within the click limit, so neither drag callback may run, not
    // even on release. The second round goes to 49, which is 9 pixels and starts a drag.
    drag({40.0f, 40.0f}, {48.0f, 40.0f});
    cell.mouseUp(mouseEventOn(cell, {48.0f, 40.0f}, {}, 1, {40.0f, 40.0f}));
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(ends, 0);
    // The press played either way.
    EXPECT_FLOAT_EQ(pads.pad(0).pendingVelocity.load(), 1.0f);

    press({40.0f, 40.0f});
    drag({40.0f, 40.0f}, {49.0f, 40.0f});
    // The dragging state has to be read between the move and the release, since mouseUp ends it.
    EXPECT_TRUE(cell.isDragging());
    cell.mouseUp(mouseEventOn(cell, {49.0f, 40.0f}, {}, 1, {40.0f, 40.0f}));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(cell.isDragging());
}

// A drop takes one of two ways. With a folder in it, the import callback gets the folder and the
// load callback is not called; without one, the load callback gets the audio files and the rest is
// filtered out.
TEST_F(PadCellTest, AFolderInTheDropIsImportedAndTheLooseFilesLeftToIt)
{
    TempFolder temp;
    const auto wav = PadViews::writeWav(temp.folder.getChildFile("snare.wav"));
    const auto text = temp.folder.getChildFile("notes.txt");
    text.replaceWithText("not audio");
    const auto folder = temp.folder.getChildFile("kit");
    folder.createDirectory();

    juce::Array<juce::File> loaded, imported;
    int loads = 0, imports = 0;
    // The comma operator keeps the list and counts the call in one statement. The count is needed
    // because a list alone can't tell a second call from none.
    cell.onLoadFiles = [&](int, const juce::Array<juce::File>& f) { loaded = f, ++loads; };
    cell.onImportFolders = [&](int, const juce::Array<juce::File>& f) { imported = f, ++imports; };

    EXPECT_FALSE(cell.isInterestedInFileDrag({text.getFullPathName()}));
    // One usable file is enough to accept the drag, even though the text file beside it is dropped
    // from the list later.
    EXPECT_TRUE(cell.isInterestedInFileDrag({text.getFullPathName(), wav.getFullPathName()}));
    cell.filesDropped({wav.getFullPathName(), folder.getFullPathName()}, 10, 10);
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(loads, 0);
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0], folder);

    cell.filesDropped({text.getFullPathName(), wav.getFullPathName()}, 10, 10);
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0], wav);
    // Nothing usable still reaches the owner, as an empty list.
    cell.filesDropped({text.getFullPathName()}, 10, 10);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(PadCellTest, DescriptionNamesNoteCcKeyAndChokeGroup)
{
    // -1 means no note here, and likewise no CC further down, so the text either says so or leaves
    // the part out.
    pads.setPadNote(0, -1);
    pads.setPadCc(0, 7);
    cell.updateAccessibleTexts();
    EXPECT_EQ(cell.getDescription(), "No MIDI note, CC 7");
    EXPECT_EQ(cell.getTitle(), "Pad A1, empty");
    pads.setPadNote(0, 60);
    pads.setPadCc(0, -1);
    pads.setPadKey(0, 'Q');
    pads.setPadChoke(0, 2);
    // The selected flag is a plain field of the cell, so setting it changes no text until
    // updateAccessibleTexts() runs.
    cell.selected = true;
    PadViews::load(pads, 0, "Kick");
    cell.updateAccessibleTexts();
    EXPECT_EQ(cell.getDescription(), "MIDI note 60 C3, key Q, choke group 2, selected");
    EXPECT_EQ(cell.getTitle(), "Pad A1, Kick");
}

TEST_F(PadCellTest, AKeyBadgeIsAtLeast22PixelsWideAndGrowsWithItsText)
{
    EXPECT_FLOAT_EQ(PadCell::keyBadgeWidth("Q"), 22.0f);
    const float wide = PadCell::keyBadgeWidth("Shift+PgDn");
    EXPECT_GT(wide, 40.0f);
    // The width is the text width rounded up plus 10, but no less than 22. A text of up to 12
    // pixels thus gets the minimum, as 12 + 10 = 22.
    EXPECT_FLOAT_EQ(wide, std::ceil(juce::Font(12.0f).getStringWidthFloat("Shift+PgDn")) + 10.0f);
}

TEST_F(PadCellTest, AGainTheCellShowsIsNotWrittenBackToTheModel)
{
    // Regression: the knob's echo of a shown gain must not publish it again.
    // Only the shown value, as a kit writes it: the linear gain the audio thread plays stays.
    SamplePadsProbe::pad(pads, 0).gainDb = -10.0f;
    int changes = 0;
    // Needs a name: a temporary would be destroyed at the end of the statement, before
    // refreshGain() runs.
    const PadChanges changesCounted(pads, changes);
    cell.refreshGain();
    EXPECT_FLOAT_EQ(cell.knob().getValue(), -10.0f);
    // -10 dB would be a linear gain of about 0.316. It staying at 1.0 shows that the knob's new
    // position did not go back through the model's gain setter.
    EXPECT_FLOAT_EQ(pads.pad(0).gainLinear.load(), 1.0f);
    EXPECT_EQ(changes, 0);
}

TEST_F(PadCellTest, ATypedGainReportsTheDifferenceAndAResetReportsNone)
{
    std::vector<float> deltas;
    int resets = 0;
    cell.onGainDelta = [&](int, float d) { deltas.push_back(d); };
    cell.onGainReset = [&](int) { ++resets; };
    // Acts as a user's entry: the knob goes from 0 to -4.5, so the reported difference is -4.5 - 0
    // = -4.5.
    cell.knob().setValueNotifying(-4.5f);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_NEAR(deltas[0], -4.5f, 1e-4f);
    EXPECT_NEAR(pads.pad(0).gainDb, -4.5f, 1e-4f);
    // An Alt click resets the gain to 0 dB. It has its own callback, so the list of differences
    // must keep its single entry.
    cell.knob().mouseDown(mouseEventOn(
        cell.knob(), {11.0f, 11.0f},
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(deltas.size(), 1u);
    EXPECT_FLOAT_EQ(pads.pad(0).gainDb, 0.0f);
}

TEST_F(PadCellTest, ScreenshotOfEveryState)
{
    // One row per state, as the grid shows them: empty, loaded, selected, current and playing, with key.
    constexpr int w = 172, h = 108, gap = 8;
    juce::Image image(juce::Image::RGB, 4 * (w + gap) + gap, 2 * (h + gap) + gap, true);
    juce::Graphics g(image);
    g.fillAll(Theme::stripAreaBg);
    std::vector<std::unique_ptr<PadCell>> cells;
    for (int i = 0; i < 8; ++i)
    {
        auto c = std::make_unique<PadCell>(pads, i);
        c->setBounds(0, 0, w, h);
        if (i >= 4)
            PadViews::load(
                pads, i, i == 7 ? "A long sample name that wraps to two lines" : "Snare " + juce::String(i));
        c->selected = i == 1 || i == 5 || i == 6;
        c->current = i == 5;
        c->playing = i == 6;
        c->level = i == 6 ? 0.7f : 0.0f;
        c->dragTarget = i == 3;
        if (i == 2 || i == 6)
            pads.setPadKey(i, i == 2 ? 'Q' : juce::KeyPress::F5Key);
        const auto snap = c->createComponentSnapshot(c->getLocalBounds());
        // Four cells to a row: cell 6 has column 2 and row 1, so it lands at x = 8 + 2 * 180 = 368
        // and y = 8 + 116 = 124.
        g.drawImageAt(snap, gap + (i % 4) * (w + gap), gap + (i / 4) * (h + gap));
        cells.push_back(std::move(c));
    }
    EXPECT_TRUE(saveArtefact(image, "pads/PadCell-states").existsAsFile());
    // A playing pad is drawn pressed, 1.5 px lower, and carries its level bar.
    auto& playing = *cells[6];
    const auto lit = playing.createComponentSnapshot(playing.getLocalBounds(), true, 1.0f);
    // Only the playing flag and the level change between the two snapshots. Cell 6 stays selected
    // and keeps its key, so the pixel differences come from these two.
    playing.playing = false;
    playing.level = 0.0f;
    const auto rest = playing.createComponentSnapshot(playing.getLocalBounds(), true, 1.0f);
    EXPECT_LT(lit.getPixelAt(86, 2).getBrightness(), 0.1f);
    EXPECT_GT(rest.getPixelAt(86, 2).getBrightness(), 0.3f);
    EXPECT_GT(lit.getPixelAt(20, h - 4).getBrightness(), 0.7f);
    EXPECT_LT(rest.getPixelAt(20, h - 4).getBrightness(), 0.5f);
}

TEST(PadWaveMarker, LiesInXdgConfigHomeWhereverHomeIs)
{
    TempHome home;
    // The config folder is moved before the marker path is asked for, so the path has to follow
    // the new place rather than the usual folder under the home.
    const auto config = home.moveConfig("elsewhere");
    EXPECT_EQ(padWaveMarkerFile(), config.getChildFile("Tessaro").getChildFile("padwave_shown"));
}

} // namespace
