#include <gtest/gtest.h>

#include "docks/MediaCompact.h"
#include "docks/RightBar.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectTypes.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "engine/RetroPlayer.h"
#include "player/LibraryEdits.h"
#include "player/PlayerWork.h"
#include "player/ui/RecorderContent.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"
#include "app/GlassPopup.h"
#include "app/TessaroLookAndFeel.h"
#include "support/PlayerDecoded.h"
#include "support/Artefacts.h"
#include "support/EngineRig.h"
#include "support/FfmpegMedia.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"
#include "support/RoutingPopup.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/TempFolder.h"
#include "support/TextFit.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"
#include "support/PreferencesHost.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr double toneHz = 750.0; // 64 samples a cycle at 48 kHz

/** A 750 Hz sine at 48 kHz made by ffmpeg (amplitude 1/8 on both sides), as 16-bit stereo WAV. */
bool makeTone(const juce::File& file, double seconds)
{
    return makeLavfiMedia(file, "sine=frequency=750:sample_rate=48000:duration=" + juce::String(seconds),
                          {"-af", "pan=stereo|c0=c0|c1=c0", "-c:a", "pcm_s16le"});
}

/** The engine with the media player on an audio channel to output pair 1, the Media window's real
    content on a Player folder of tone files, and a compact player on the content's player model. */
struct CompactRig
{
    /** On an engine of its own with the player heard on output pair 1, or on the given one. */
    explicit CompactRig(const juce::StringArray& names, double seconds = 2.0, EngineRig* shared = nullptr)
        : ownEngine(shared == nullptr ? std::make_unique<EngineRig>(128, rate, 2, 4) : nullptr),
          engine(shared != nullptr ? *shared : *ownEngine)
    {
        if (ownEngine != nullptr)
        {
            engine.add(ChannelType::audio, 1, IoRouting::mediaPlayerId, IoRouting::outputPairId(1));
            engine.order();
        }
        folder = temp.file("Player");
        folder.createDirectory();
        for (const auto& name : names)
            made = makeTone(folder.getChildFile(name + ".wav"), seconds) && made;
        RecorderUi::Host h;
        h.player = &engine.engine.retroPlayer();
        h.retroFolder = [f = folder] { return f; };
        content = std::make_unique<RecorderUi::Content>(h);
        content->setSize(1000, 640);
        compact.getModel = [this] { return &content->model; };
        compact.setSize(332, 760);
        compact.refresh();
    }
    ~CompactRig()
    {
        compact.getModel = nullptr;
        content.reset();
    }

    RetroPlayer& player() { return engine.engine.retroPlayer(); }

    bool decoded()
    {
        return pumpMessagesUntil([&] { return decodedToTheEnd(player()); }, 10000);
    }

    /** The titles of the rows the compact list shows, in order. */
    /** Puts every song into a new playlist and shows it, in # order. */
    void showAsPlaylist(const juce::String& name)
    {
        PlayerLib::Playlist playlist{name, {}};
        for (const auto& row : content->rows)
            playlist.items.add(content->libraryKey(row.file));
        content->library.playlists.push_back(playlist);
        content->rebuildSidebar();
        content->currentView = PlayerLib::playlistView;
        content->currentViewKey = name;
        content->refreshSongs({});
        compact.refresh();
    }

    juce::StringArray shownTitles() const
    {
        juce::StringArray titles;
        for (int row : compact.shownRows())
            titles.add(compact.rowTitle(row));
        return titles;
    }

    /** A point in the middle of a list row as the compact player shows it. */
    juce::Point<float> rowPoint(int shownIndex) const
    {
        const auto area = compact.getListArea();
        return {(float) area.getX() + 60.0f,
                (float) area.getY() + ((float) shownIndex + 0.5f) * SideDocks::MediaCompact::rowHeight -
                    compact.getScroll()};
    }

    /** A point inside a column of the compact header. */
    juce::Point<float> headerPoint(int columnId) const
    {
        for (const auto& span : compact.columns())
            if (span.id == columnId)
                return {(float) (compact.getColumnHeaderArea().getX() + 10 + span.x + span.width / 2) -
                            compact.getColumnOffset(),
                        (float) compact.getColumnHeaderArea().getCentreY()};
        return {};
    }

    std::unique_ptr<EngineRig> ownEngine;
    EngineRig& engine;
    TempFolder temp;
    juce::File folder;
    bool made = true;
    std::unique_ptr<RecorderUi::Content> content;
    SideDocks::MediaCompact compact;
};

double levelOf(EngineRig& engine)
{
    const auto out = engine.render({}, 12800);
    return Signals::amplitudeAt(out[0], toneHz, rate, 2048, 8192);
}
} // namespace

TEST(MediaCompact, PlaysPausesSeeksAndSetsTheVolumeOfTheModelsPlayer)
{
    CompactRig rig({"Song 1"});
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    auto& compact = rig.compact;
    ASSERT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(compact.nowPlayingLine(), "No song loaded");
    EXPECT_EQ(compact.timeLine(), "00:00 / 00:00");

    content.songsTable->selectRow(0);
    ASSERT_TRUE(rig.decoded());
    compact.getKey(3).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player().playing.load(); }, 5000))
        << "the compact Play key starts the Media window's song";
    EXPECT_NEAR(levelOf(rig.engine), 0.125, 2e-3) << "the tone reaches the output at its own level";
    compact.refresh();
    EXPECT_EQ(compact.nowPlayingLine(), "NOW PLAYING: Song 1");
    EXPECT_TRUE(compact.getKey(3).getToggleState());
    EXPECT_EQ(compact.getKey(3).getTitle(), "Pause");
    EXPECT_TRUE(compact.timeLine().endsWith(" / 00:02")) << compact.timeLine();

    compact.getKey(3).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !rig.player().playing.load(); }, 5000)) << "Play pauses";
    rig.engine.render({}, 4096); // the pause fades out first
    const auto kept = rig.player().position.load();
    EXPECT_GT(kept, 0);
    rig.engine.render({}, 4096);
    EXPECT_EQ(rig.player().position.load(), kept) << "a paused song stays where it was";
    compact.refresh();
    EXPECT_FALSE(compact.getKey(3).getToggleState());
    EXPECT_EQ(compact.getKey(3).getTitle(), "Play");

    // A click in the middle of the compact waveform seeks the song to its middle.
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.wave.waveform.numPairs() > 0; }, 20000));
    compact.refresh();
    auto& wave = compact.getWave();
    ASSERT_GT(wave.waveform.numPairs(), 0) << "the compact view shows the Media window's waveform";
    const juce::Point<float> middle{(float) wave.getWidth() / 2.0f, (float) wave.getHeight() / 3.0f};
    wave.mouseDown(mouseEventOn(wave, middle));
    wave.mouseUp(mouseEventOn(wave, middle, juce::ModifierKeys::leftButtonModifier, 1, middle));
    rig.engine.render({}, 512);
    EXPECT_NEAR(rig.player().positionSeconds(), 1.0, 0.05);

    // The volume slider sets the player's gain, and the Media window's knob follows it.
    compact.getKey(3).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player().playing.load(); }, 5000));
    compact.getVolumeSlider().setValue(-6.0, juce::sendNotificationSync);
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.volumeKnob.getValue() == -6.0; }, 5000))
        << content.volumeKnob.getValue();
    rig.engine.render({}, 4096); // the gain glides to its new value
    EXPECT_NEAR(levelOf(rig.engine), 0.125 * std::pow(10.0, -6.0 / 20.0), 2e-3);

    // And a change of the knob in the Media window shows in the compact slider at the next tick.
    content.volumeKnob.setValue(-12.0, juce::sendNotificationSync);
    compact.refresh();
    EXPECT_DOUBLE_EQ(compact.getVolumeSlider().getValue(), -12.0);

    compact.getKey(2).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !rig.player().playing.load(); }, 5000)) << "Stop stops";
}

TEST(MediaCompact, WithoutContentItShowsNoSongAndItsKeysDoNothing)
{
    SideDocks::MediaCompact compact;
    compact.setSize(332, 700);
    compact.refresh();
    EXPECT_EQ(compact.nowPlayingLine(), "No song loaded");
    EXPECT_EQ(compact.timeLine(), "00:00 / 00:00");
    compact.getKey(3).triggerClick();
    EXPECT_TRUE(pumpPostedMessages());
    EXPECT_TRUE(compact.shownRows().empty());
    EXPECT_EQ(compact.getListButton().getButtonText(),
              juce::String(juce::CharPointer_UTF8("All Songs  \xe2\x96\xbe")));
}

TEST(MediaCompact, WithoutTheMediaWindowItsKeysPlayTheModelsSongsAndShowThem)
{
    // Guards against a compact player that plays nothing until a Media window's content exists.
    TempFolder temp;
    const auto folder = temp.file("Player");
    folder.createDirectory();
    ASSERT_TRUE(makeTone(folder.getChildFile("Alpha.wav"), 1.0));
    ASSERT_TRUE(makeTone(folder.getChildFile("Bravo.wav"), 1.0));
    RetroPlayer player;
    PlayerLib::PlayerModel model(&player);
    model.open(folder);
    // The list the compact player shows is the one Play and Next walk.
    model.library().order = {"Alpha.wav", "Bravo.wav"};
    model.save();
    SideDocks::MediaCompact compact;
    compact.getModel = [&model] { return &model; };
    compact.setSize(332, 700);
    compact.refresh();
    EXPECT_EQ(compact.nowPlayingLine(), "No song loaded");

    compact.getKey(3).triggerClick(); // the click arrives through the message loop
    ASSERT_TRUE(pumpMessagesUntil([&] { return player.playing.load(); }, 5000))
        << "Play starts the model's first song";
    compact.refresh();
    EXPECT_EQ(compact.nowPlayingLine(), "NOW PLAYING: Alpha");
    EXPECT_TRUE(compact.getKey(3).getToggleState());
    EXPECT_EQ(compact.getKey(3).getTitle(), "Pause");
    ASSERT_TRUE(pumpMessagesUntil([&] { return model.length() > 0.0; }, 10000));
    compact.refresh();
    EXPECT_TRUE(compact.timeLine().endsWith(" / 00:01")) << compact.timeLine();

    compact.getKey(6).triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(model.currentSong(), folder.getChildFile("Bravo.wav").getFullPathName()) << "Next";
    compact.getKey(7).triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    compact.refresh();
    EXPECT_TRUE(model.loop());
    EXPECT_TRUE(compact.getKey(7).getToggleState()) << "the Loop key shows the model's Loop";
    compact.getKey(3).triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_FALSE(player.playing.load()) << "Play pauses";
    EXPECT_TRUE(model.isPaused());
}

TEST(MediaCompact, ToggleRowKeepsFullWidthsAt332)
{
    struct Case
    {
        int width, autoGain, target, lyrics;
    };
    for (const auto& c : {Case{332, 96, 80, 64}})
    {
        SideDocks::MediaCompact compact;
        compact.setSize(c.width, 700);
        EXPECT_EQ(compact.getAutoGainToggle().getWidth(), c.autoGain) << c.width;
        EXPECT_EQ(compact.getTargetButton().getWidth(), c.target) << c.width;
        EXPECT_EQ(compact.getLyricsToggle().getWidth(), c.lyrics) << c.width;
        EXPECT_EQ(compact.getVideoToggle().getRight(), compact.getLyricsToggle().getX() - 4);
        // The Loop key stands 4 px further than the even spacing.
        const int step = compact.getKey(1).getX() - compact.getKey(0).getX();
        EXPECT_EQ(compact.getKey(7).getX() - compact.getKey(6).getX(), step + 4);
        EXPECT_GE(compact.getKey(0).getWidth(), 18);
        EXPECT_LE(compact.getKey(0).getWidth(), 30);
    }
}

TEST(MediaCompact, FoldingLeavesOnlyTheHeadingRow)
{
    SideDocks::MediaCompact compact;
    int layouts = 0;
    compact.onLayoutChanged = [&] { ++layouts; };
    compact.setSize(300, 700);
    compact.getHeading().onClick();
    EXPECT_TRUE(compact.isFolded());
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(compact.getHeading().title, "Show Media");
    EXPECT_FALSE(compact.getKey(3).isVisible());
    EXPECT_FALSE(compact.getVolumeSlider().isVisible());
    EXPECT_FALSE(compact.getSearchBox().isVisible());
    EXPECT_TRUE(compact.getHeading().isVisible());
    compact.getHeading().onClick();
    EXPECT_EQ(compact.getHeading().title, "Hide Media");
    EXPECT_TRUE(compact.getKey(3).isVisible());
}

TEST(MediaCompact, DropsTakeMediaFilesAndFoldersButNotHiddenFiles)
{
    TempFolder temp;
    struct Case
    {
        const char* name;
        bool folder, taken;
    };
    for (const auto& c :
         {Case{"song.mp3", false, true}, Case{".song.mp3", false, false}, Case{"Take.WAV", false, true},
          Case{"notes.txt", false, false}, Case{"Albums", true, true}})
    {
        const auto file = temp.file(c.name);
        if (c.folder)
            file.createDirectory();
        EXPECT_EQ(SideDocks::MediaCompact::isDroppable(file), c.taken) << c.name;
    }
}

TEST(MediaCompact, TheVolumeTypeInShowsInfAtTheBottomOfTheRange)
{
    SideDocks::MediaCompact compact;
    auto& slider = compact.getVolumeSlider();
    slider.setValue(-59.95, juce::dontSendNotification);
    auto& typeIn = dynamic_cast<ValueEntry::TypeInOnDoubleClick<SideDocks::FineSlider>&>(slider);
    EXPECT_EQ(typeIn.typeInText(), "-inf");
    slider.setValue(-3.0, juce::dontSendNotification);
    EXPECT_EQ(typeIn.typeInText(), "-3.0");
    double value = 0.0;
    ASSERT_TRUE(typeIn.typeInParser("-inf", value));
    EXPECT_EQ(value, -60.0);
}

// Guards against a type-in box opening behind an Alt-click reset or a right-button double-click.
TEST(MediaCompact, TheVolumeTypeInOpensOnlyOnAPlainLeftDoubleClick)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    juce::Component window;
    window.setBounds(200, 200, 400, 800);
    window.addToDesktop(0);
    window.setVisible(true);
    SideDocks::MediaCompact compact;
    compact.setBounds(0, 0, 332, 760);
    window.addAndMakeVisible(compact);
    auto& slider = compact.getVolumeSlider();
    ASSERT_TRUE(slider.isShowing());
    slider.setValue(-12.0, juce::dontSendNotification);
    const auto middle = slider.getLocalBounds().getCentre().toFloat();
    using Mods = juce::ModifierKeys;
    const struct
    {
        const char* what;
        int mods;
        bool opens;
    } cases[] = {{"left", Mods::leftButtonModifier, true},
                 {"Alt + left", Mods::leftButtonModifier | Mods::altModifier, false},
                 {"right", Mods::rightButtonModifier, false},
                 {"Ctrl + right", Mods::rightButtonModifier | Mods::ctrlModifier, false}};
    for (const auto& c : cases)
    {
        slider.mouseDoubleClick(mouseEventOn(slider, middle, Mods(c.mods), 2, middle));
        auto* popup = GlassPopup::current();
        auto* box = popup != nullptr ? dynamic_cast<ValueEntry::Box*>(popup->getContent()) : nullptr;
        EXPECT_EQ(box != nullptr, c.opens) << c.what;
        if (box == nullptr)
            continue;
        EXPECT_EQ(box->textField().getText(), "-12.0") << c.what;
        EXPECT_EQ(box->textField().getDescription(), "Playback volume in dB") << c.what;
        juce::Component::SafePointer<ValueEntry::Box> safe(box);
        box->finish(false);
        ASSERT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 2000)) << c.what;
    }
}

TEST(MediaCompact, TheListSortsFromItsHeaderSearchesAndPlaysTheFirstMatch)
{
    CompactRig rig({"Cello", "Alpha", "Bravo"}, 0.5);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    auto& compact = rig.compact;
    ASSERT_EQ(content.rows.size(), 3u);
    ASSERT_EQ(compact.shownRows().size(), 3u);

    // A click on Name sorts by it forwards, a second one reverses it.
    const auto name = rig.headerPoint(PlayerLib::nameColumn);
    ASSERT_FALSE(name.isOrigin());
    compact.mouseDown(mouseEventOn(compact, name));
    compact.mouseUp(mouseEventOn(compact, name, juce::ModifierKeys::leftButtonModifier, 1, name));
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.sortColumn == PlayerLib::nameColumn; }, 5000));
    compact.refresh();
    EXPECT_EQ(rig.shownTitles(), juce::StringArray({"Alpha", "Bravo", "Cello"}));
    EXPECT_EQ(compact.lastMessage(), "Sort by Name, ascending");
    EXPECT_TRUE(pumpMessagesUntil(
        [&] { return content.songsTable->getHeader().getSortColumnId() == PlayerLib::nameColumn; }, 5000))
        << "the Media window's table shows the same sort";
    compact.mouseDown(mouseEventOn(compact, name));
    compact.mouseUp(mouseEventOn(compact, name, juce::ModifierKeys::leftButtonModifier, 1, name));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !content.sortForwards; }, 5000));
    compact.refresh();
    EXPECT_EQ(rig.shownTitles(), juce::StringArray({"Cello", "Bravo", "Alpha"}));
    EXPECT_EQ(compact.lastMessage(), "Sort by Name, descending");

    // The search matches in any letter case, and a search of blanks shows every song.
    auto& search = compact.getSearchBox();
    search.setText("bRa", juce::sendNotification);
    ASSERT_TRUE(pumpMessagesUntil([&] { return compact.shownRows().size() == 1; }, 5000));
    EXPECT_EQ(rig.shownTitles(), juce::StringArray("Bravo"));
    EXPECT_EQ(content.model.view().search, "bRa") << "the Media window filters by the same text";
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.rows.size() == 1u; }, 5000));

    // Return plays the first song shown.
    search.openEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.isSongLoaded(); }, 5000));
    EXPECT_TRUE(content.model.currentSong().endsWith("Bravo.wav"));
    ASSERT_TRUE(rig.decoded());
    EXPECT_TRUE(rig.player().playing.load());
    EXPECT_NEAR(levelOf(rig.engine), 0.125, 2e-3);

    search.setText("   ", juce::sendNotification);
    ASSERT_TRUE(pumpMessagesUntil([&] { return compact.shownRows().size() == 3; }, 5000));
    search.openEditor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return search.isEmpty(); }, 5000));
    EXPECT_TRUE(content.model.view().search.isEmpty());
}

namespace
{
int textEditorsIn(juce::Component& c)
{
    int count = dynamic_cast<juce::TextEditor*>(&c) != nullptr ? 1 : 0;
    for (auto* child : c.getChildren())
        count += textEditorsIn(*child);
    return count;
}

/** How many of the image's pixels are within a few steps of the colour in every channel. */
int pixelsNear(const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            count += std::abs(p.getRed() - colour.getRed()) <= 24 &&
                     std::abs(p.getGreen() - colour.getGreen()) <= 24 &&
                     std::abs(p.getBlue() - colour.getBlue()) <= 24;
        }
    return count;
}

/** The compact player at its sidebar width in a focused window of its own on the display. */
bool showFocused(SideDocks::MediaCompact& compact, juce::Component& window)
{
    window.addAndMakeVisible(compact);
    compact.setBounds(0, 0, 332, 520);
    X11Support::tolerateXErrors();
    if (!showFocusedWindow(window, {300, 200, 332, 520}))
        return false;
    compact.refresh();
    return true;
}
} // namespace

// Guards against a framework text editor living in the player's search box at rest: each one listens to
// all of the program's presses, which keeps the framework asking the display where the mouse is.
TEST(MediaCompact, TheSearchBoxIsATextEditorOnlyWhileItIsTypedIn)
{
    CompactRig rig({"Alpha", "Bravo", "Cello"}, 0.2);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    auto& compact = rig.compact;
    juce::Component window;
    ASSERT_TRUE(showFocused(compact, window));
    auto& search = compact.getSearchBox();
    ASSERT_TRUE(search.isShowing());
    EXPECT_EQ(textEditorsIn(window), 0) << "a player at rest";
    const auto prompt = search.createComponentSnapshot(search.getLocalBounds());
    EXPECT_GT(pixelsNear(prompt, Theme::textDim), 10) << "the prompt shows";

    // A press opens the editor with the focus, and typing reaches it as a keyboard delivers it.
    PeerMouse mouse(window);
    mouse.click(search, search.getLocalBounds().getCentre().toFloat(),
                juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(search.isEditorOpen());
    auto& editor = search.openEditor();
    EXPECT_TRUE(editor.hasKeyboardFocus(false));
    EXPECT_EQ(editor.getTitle(), "Search songs");
    for (const auto c : juce::String("bRa"))
        window.getPeer()->handleKeyPress(juce::KeyPress(0, {}, c));
    ASSERT_TRUE(pumpMessagesUntil([&] { return compact.shownRows().size() == 1; }, 5000));
    EXPECT_EQ(rig.shownTitles(), juce::StringArray("Bravo"));
    EXPECT_EQ(content.model.view().search, "bRa");

    // The focus moves on: the editor goes, the text and the search stay and show.
    mouse.click(compact, rig.rowPoint(0), juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !search.hasEditor(); }, 5000));
    EXPECT_EQ(textEditorsIn(window), 0);
    EXPECT_EQ(search.getText(), "bRa");
    compact.refresh();
    EXPECT_EQ(rig.shownTitles(), juce::StringArray("Bravo"));
    const auto typed = search.createComponentSnapshot(search.getLocalBounds());
    EXPECT_GT(pixelsNear(typed, search.findColour(juce::TextEditor::textColourId)), 10) << "the text shows";

    // The keyboard's way in: the focus opens the editor, whose Escape clears the search.
    search.grabKeyboardFocus();
    ASSERT_TRUE(search.isEditorOpen());
    EXPECT_TRUE(search.openEditor().hasKeyboardFocus(false));
    EXPECT_EQ(search.openEditor().getText(), "bRa");
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return compact.shownRows().size() == 3; }, 5000));
    EXPECT_TRUE(content.model.view().search.isEmpty());
}

TEST(MediaCompact, DraggingRowsReordersAPlaylistOnlyInNumberOrderWithoutSearch)
{
    CompactRig rig({"One", "Two", "Three"}, 0.5);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    auto& compact = rig.compact;
    ASSERT_EQ(content.rows.size(), 3u);
    rig.showAsPlaylist("Set");
    const auto before = rig.shownTitles();
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(compact.targetPlaylist(), "Set");

    // The first row dragged below the last one.
    const auto from = rig.rowPoint(0), to = rig.rowPoint(2).translated(0.0f, 14.0f);
    compact.mouseDown(mouseEventOn(compact, from));
    compact.mouseDrag(mouseEventOn(compact, to, juce::ModifierKeys::leftButtonModifier, 1, from));
    EXPECT_EQ(compact.getDropRow(), 3);
    compact.mouseUp(mouseEventOn(compact, to, juce::ModifierKeys::leftButtonModifier, 1, from));
    compact.refresh();
    EXPECT_EQ(rig.shownTitles(), juce::StringArray(before[1], before[2], before[0]));
    EXPECT_TRUE(compact.lastMessage().startsWith("Moved to position ")) << compact.lastMessage();

    // Sorted by Name, a drag does nothing and the release only selects.
    content.songsTable->getHeader().setSortColumnId(PlayerLib::nameColumn, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.sortColumn == PlayerLib::nameColumn; }, 5000));
    compact.refresh();
    const auto sorted = rig.shownTitles();
    compact.mouseDown(mouseEventOn(compact, rig.rowPoint(0)));
    compact.mouseDrag(mouseEventOn(compact, to, juce::ModifierKeys::leftButtonModifier, 1, rig.rowPoint(0)));
    EXPECT_EQ(compact.getDropRow(), -1);
    compact.mouseUp(mouseEventOn(compact, to, juce::ModifierKeys::leftButtonModifier, 1, rig.rowPoint(0)));
    compact.refresh();
    EXPECT_EQ(rig.shownTitles(), sorted);
    EXPECT_TRUE(compact.isRowSelected(compact.shownRows()[0]));
}

TEST(MediaCompact, AWheelNotchEasesTheListBy240PixelsAndColumnWidthsStayInTheirLimits)
{
    juce::StringArray names;
    for (int i = 0; i < 20; ++i)
        names.add("Song " + juce::String(i + 1));
    CompactRig rig(names, 0.2);
    ASSERT_TRUE(rig.made);
    auto& compact = rig.compact;
    compact.setSize(332, 520);
    compact.refresh();
    ASSERT_LT(compact.getListArea().getHeight(), 20 * SideDocks::MediaCompact::rowHeight - 240);
    ASSERT_EQ(compact.shownRows().size(), 20u);
    const auto over = rig.rowPoint(1);
    juce::MouseWheelDetails notch{};
    notch.deltaY = -1.0f;
    compact.mouseWheelMove(mouseEventOn(compact, over), notch);
    EXPECT_TRUE(compact.isSmoothScrolling());
    const float maxScroll =
        (float) juce::jmax(20 * SideDocks::MediaCompact::rowHeight - compact.getListArea().getHeight(), 0);
    EXPECT_FLOAT_EQ(compact.getScrollTarget(), juce::jmin(240.0f, maxScroll));
    ASSERT_GT(maxScroll, 240.0f);
    compact.tick();
    EXPECT_NEAR(compact.getScroll(), compact.getScrollTarget() * 0.3f, 0.01f) << "30 % of the way per step";
    compact.tick();
    EXPECT_NEAR(compact.getScroll(), compact.getScrollTarget() * 0.51f, 0.01f);
    for (int step = 0; step < 100 && compact.isSmoothScrolling(); ++step)
        compact.tick();
    EXPECT_FALSE(compact.isSmoothScrolling()) << "it lands within a few dozen steps";
    EXPECT_FLOAT_EQ(compact.getScroll(), compact.getScrollTarget());

    // A column's right edge dragged far left and far right: never below 30 or above 600 px, and never
    // past the Media window's own limits of that column (Name 80..600, # 30..60).
    auto& header = compact.getColumnLayout();
    struct Case
    {
        int column, dx, width;
    };
    for (const auto& c : {Case{PlayerLib::nameColumn, -500, 80}, Case{PlayerLib::nameColumn, 900, 600},
                          Case{PlayerLib::numberColumn, -500, 30}})
    {
        int edge = 0;
        for (const auto& span : compact.columns())
            if (span.id == c.column)
                edge = compact.getColumnHeaderArea().getX() + 10 + span.x + span.width -
                       juce::roundToInt(compact.getColumnOffset());
        const juce::Point<float> press{(float) edge, (float) compact.getColumnHeaderArea().getCentreY()};
        compact.mouseDown(mouseEventOn(compact, press));
        const auto moved = press.translated((float) c.dx, 0.0f);
        compact.mouseDrag(mouseEventOn(compact, moved, juce::ModifierKeys::leftButtonModifier, 1, press));
        compact.mouseUp(mouseEventOn(compact, moved, juce::ModifierKeys::leftButtonModifier, 1, press));
        EXPECT_EQ(header.getColumnWidth(c.column), c.width) << c.column << " " << c.dx;
        compact.refresh();
    }
}

TEST(MediaCompact, CollapsingTheListHidesSearchAndColumnsAndCountsTheSongs)
{
    CompactRig rig({"A", "B"}, 0.2);
    ASSERT_TRUE(rig.made);
    auto& compact = rig.compact;
    compact.getListFoldButton().triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_TRUE(compact.listCollapsed());
    EXPECT_FALSE(compact.getSearchBox().isVisible());
    EXPECT_TRUE(compact.getColumnHeaderArea().isEmpty());
    EXPECT_TRUE(compact.getListFoldButton().getButtonText().endsWith("PLAYLIST (2)"));
    compact.getListFoldButton().triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_FALSE(compact.listCollapsed());
    EXPECT_TRUE(compact.getSearchBox().isVisible());
}

TEST(MediaCompact, TheSidebarShowsPlayerListAndALivePinnedMeterInTwoThemes)
{
    ThemeGuard guard;
    MixerStrips model;
    StripMixer mix(model);
    ChannelStrip strip(model, ChannelType::audio, 1);
    auto settings = StripMixer::onPairOne();
    settings.insertId[0] = EffectTypeId::meterSuite;
    strip.applySettings(settings);
    mix.tick({&strip});
    auto* suite = dynamic_cast<MeterSuite*>(strip.insertEffect(0));
    ASSERT_NE(suite, nullptr);
    EffectEdit::write(*suite, MeterSuite::pinToSidebar, 1.0f);
    EffectEdit::write(*suite, MeterSuite::sidebarPanel, 1.0f);

    CompactRig rig({"Morning Light", "Blue Hour", "Night Drive", "Late Train", "Harbour"}, 2.0, &mix.rig);
    ASSERT_TRUE(rig.made);
    SideDocks::RightBar bar(mix.rig.engine.meterSuites());
    bar.mediaPinned = true;
    bar.getMedia().getModel = [&rig] { return &rig.content->model; };
    bar.channelNameOf = [&strip](const InsertEffect* effect)
    { return effect == strip.insertEffect(0) ? strip.getName() : juce::String(); };
    X11Support::tolerateXErrors();
    bar.setBounds(40, 20, 332, 1040);
    bar.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    bar.setVisible(true);
    bar.timerCallback();
    ASSERT_EQ(bar.getMeterPanels().size(), 1u);
    auto& panel = *bar.getMeterPanels().front();
    EXPECT_EQ(bar.meterPage(panel), SideDocks::RightBar::mediaPage);

    rig.content->playRow(1);
    ASSERT_TRUE(rig.decoded());
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.content->wave.waveform.numPairs() > 0; }, 20000));
    // Music-like level on the strip the suite measures, while the song plays.
    const int n = (int) (3.5 * rate);
    auto left = Signals::sine(220.0, rate, n, 0.3f), right = Signals::sine(330.0, rate, n, 0.2f);
    const auto hiss = Signals::noise(n, 0.05f);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] += hiss[(size_t) i];
        right[(size_t) i] += hiss[(size_t) i] * 0.7f;
    }
    mix.rig.render({left, right}, n);

    for (const juce::String theme : {"Tessaro Classic", "Light"})
    {
        ASSERT_TRUE(applyBuiltInTheme(theme));
        auto& media = bar.getMedia();
        media.refresh();
        for (int tick = 0; tick < 20; ++tick) // the spectrum settles over some ticks
        {
            mix.rig.render({left, right}, 1600);
            panel.getCompact().timerCallback();
        }
        bar.timerCallback();
        const auto image = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(saveArtefact(image, "docks/SidebarPlayerListMeter-" + theme.removeCharacters(" "))
                        .existsAsFile());

        // The playing song's play mark in the list, and a level bar of the live meter, in their colours.
        const auto list = media.getListArea().translated(media.getX(), media.getY());
        bool mark = false;
        for (int y = list.getY(); y < list.getBottom() && !mark; ++y)
            for (int x = list.getX(); x < list.getX() + 60 && !mark; ++x)
                mark = image.getPixelAt(x, y) == Theme::meterGreen;
        EXPECT_TRUE(mark) << theme;
        EXPECT_GT(panel.getCompact().levels.level[0], -20.0f) << theme;
    }
    bar.removeFromDesktop();
}

TEST(MediaCompact, ShiftWheelStepsTheVolumeOneStepPerEventAndTheWheelAloneScrollsTheSidebar)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    SideDocks::MediaCompact compact;
    parent.setSize(332, 700);
    parent.addAndMakeVisible(compact);
    compact.setSize(332, 700);
    auto& slider = compact.getVolumeSlider();
    PreferencesHost host(parent, {});
    struct Case
    {
        float deltaY, deltaX;
        juce::ModifierKeys mods;
        bool reversed;
        double change;
    };
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const auto shiftCtrl =
        juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);
    for (const auto& c : {Case{0.25f, 0.0f, shift, false, -1.0}, Case{-3.0f, 0.0f, shift, false, 1.0},
                          Case{0.1f, 0.0f, shiftCtrl, false, -0.1}, Case{0.1f, 0.0f, shift, true, 1.0},
                          Case{0.0f, -0.5f, shift, false, 1.0}, Case{0.0f, 0.0f, shift, false, 0.0}})
    {
        host.preferences.setReverseWheel(c.reversed);
        slider.setValue(-10.0, juce::dontSendNotification);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = c.deltaY;
        wheel.deltaX = c.deltaX;
        slider.mouseWheelMove(mouseEventOn(slider, {20.0f, 5.0f}, c.mods), wheel);
        EXPECT_NEAR(slider.getValue(), -10.0 + c.change, 1e-9) << c.deltaY << " " << c.deltaX;
    }
    host.preferences.setReverseWheel(false);

    // Without Shift the volume stays and the event goes on to the component around the player.
    slider.setValue(-10.0, juce::dontSendNotification);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.5f;
    slider.mouseWheelMove(mouseEventOn(slider, {20.0f, 5.0f}, {}), wheel);
    EXPECT_EQ(slider.getValue(), -10.0);
    EXPECT_EQ(parent.wheels, 1);
}

namespace
{
/** The row of an open pop-up menu whose text is that, as a screen reader names it; null when none. */
juce::Component* menuRow(juce::Component& menuWindow, const juce::String& text)
{
    for (auto* child : menuWindow.getChildren())
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
            handler->getTitle() == text)
            return child;
    return nullptr;
}

/** The texts of an open menu's rows, headers included, top to bottom. */
juce::StringArray menuTexts(juce::Component& menuWindow)
{
    juce::StringArray texts;
    for (auto* child : menuWindow.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && child->isVisible())
            if (auto title = handler->getTitle(); title.isNotEmpty())
                texts.add(title);
    return texts;
}

using MenuItems::openMenuWindow;

/** Clicks a row of an open menu as a user does: the pointer comes over it, rests, and clicks. The menu
    takes a release as a choice only once it has stood for a quarter of a second (a quicker release is
    the end of a drag out of the key that opened it); a user's pointer always takes longer to get there. */
void chooseMenuRow(juce::Component& menuWindow, juce::Component& row)
{
    PeerMouse mouse(menuWindow);
    const auto middle = row.getLocalBounds().getCentre().toFloat();
    const auto seenAt = juce::Time::getMillisecondCounter();
    mouse.move(row, middle);
    pumpMessagesUntil([&] { return juce::Time::getMillisecondCounter() > seenAt + 300; }, 5000);
    mouse.click(row, middle, juce::ModifierKeys::leftButtonModifier);
}
} // namespace

TEST(MediaCompact, TheSortAndListKeysOpenTheirMenusAtTheKeyAndAClickedChoiceApplies)
{
    juce::StringArray names;
    for (const auto* name : {"Delta", "Alpha", "Kilo", "Bravo", "Echo", "Golf", "Charlie", "Hotel", "India",
                             "Juliet", "Foxtrot", "Lima"})
        names.add(name);
    CompactRig rig(names, 0.2);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    auto& compact = rig.compact;
    content.applySortChoice(PlayerLib::nameColumn);
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.sortColumn == PlayerLib::nameColumn; }, 5000));
    ASSERT_TRUE(content.sortForwards);

    juce::Component window;
    ASSERT_TRUE(showFocused(compact, window));
    ASSERT_EQ(compact.shownRows().size(), 12u);

    // Down the list first, so that the choice can show it goes back to the top.
    juce::MouseWheelDetails notch{};
    notch.deltaY = -1.0f;
    compact.mouseWheelMove(mouseEventOn(compact, rig.rowPoint(1)), notch);
    for (int step = 0; step < 200 && compact.isSmoothScrolling(); ++step)
        compact.tick();
    ASSERT_GT(compact.getScroll(), 0.0f);

    PeerMouse mouse(window);
    auto& sort = compact.getSortButton();
    ASSERT_TRUE(sort.isShowing());
    mouse.click(sort, sort.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier);
    auto* menu = openMenuWindow();
    ASSERT_NE(menu, nullptr);
    const juce::String up(juce::CharPointer_UTF8("  \xe2\x96\xb2"));
    EXPECT_EQ(menuTexts(*menu), juce::StringArray("SORT BY", "#", "Name" + up, "Artist", "Album", "Genre",
                                                  "Duration", "Date Added", "Plays"));
    const auto keyOnScreen = sort.getScreenBounds(), menuOnScreen = menu->getScreenBounds();
    EXPECT_TRUE(menuOnScreen.getY() >= keyOnScreen.getBottom() - 2 ||
                menuOnScreen.getBottom() <= keyOnScreen.getY() + 2)
        << "the menu stands above or below the SORT key, not over it";
    EXPECT_LT(std::abs(menuOnScreen.getX() - keyOnScreen.getX()), 40);
    auto* name = menuRow(*menu, "Name" + up);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getHeight(), TessaroLookAndFeel::bigMenuItemHeight());
    auto* checked = name->getAccessibilityHandler();
    EXPECT_TRUE(checked->getCurrentState().isChecked()) << "the current column is ticked";
    chooseMenuRow(*menu, *name);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !content.sortForwards; }, 5000)) << "Name again reverses";
    ASSERT_TRUE(
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    EXPECT_EQ(compact.getScroll(), 0.0f) << "the list goes back to the top";
    EXPECT_EQ(rig.shownTitles()[0], "Lima");
    EXPECT_EQ(rig.shownTitles()[11], "Alpha");

    // The list chooser: the library, the playlists under their header, and the actions; a playlist's
    // folder action stays off while no playlist is shown.
    auto& list = compact.getListButton();
    mouse.click(list, list.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier);
    menu = openMenuWindow();
    ASSERT_NE(menu, nullptr);
    const auto texts = menuTexts(*menu);
    // Songs without tags give no artist, album or genre groups; the Karaoke playlist is always there.
    EXPECT_EQ(texts, juce::StringArray("LIBRARY", "All Songs", "Recordings", "Imported Audio",
                                       "Imported Video", "PLAYLISTS", "Karaoke", "+ New Playlist",
                                       "Import Folder as Playlist", "Add Folder to This Playlist"));
    EXPECT_EQ(menuRow(*menu, "Add Folder to This Playlist"), nullptr) << "shown, but not to be chosen";
    EXPECT_NE(menuRow(*menu, "+ New Playlist"), nullptr);
    auto* all = menuRow(*menu, "All Songs");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->getAccessibilityHandler()->getCurrentState().isChecked()) << "the list on show";
    saveArtefact(menu->createComponentSnapshot(menu->getLocalBounds()), "docks/CompactListChooserMenu");
    chooseMenuRow(*menu, *all);
    ASSERT_TRUE(
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    EXPECT_EQ(compact.shownRows().size(), 12u);
    window.removeFromDesktop();
}

// Guards against painting stale row indices after the Media window's list shrank between two ticks.
TEST(MediaCompact, RemovingAndUndoingSongsRebuildsTheShownRowsBeforeTheNextPaint)
{
    CompactRig rig({"One", "Two", "Three"}, 0.5);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    auto& compact = rig.compact;
    rig.showAsPlaylist("Set");
    ASSERT_EQ(compact.shownRows().size(), 3u);
    const auto shownValid = [&](size_t count)
    {
        for (int song : compact.shownRows())
            if (song < 0 || song >= (int) compact.rows().size())
                return false;
        return compact.shownRows().size() == count && compact.rows().size() == count;
    };

    compact.selectRow(compact.shownRows()[2], {});
    EXPECT_TRUE(compact.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(shownValid(2)) << "after the Delete key";
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.rows.size() == 2u; }, 5000));

    // Ctrl+Z is the default key of "edit.undo".
    CommandRegistry registry;
    compact.useCommands(&registry);
    EXPECT_TRUE(compact.keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE(shownValid(3)) << "after Ctrl+Z";
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.rows.size() == 3u; }, 5000));

    // "Remove from this Playlist" of the song menu, then a paint before the timer ticks.
    content.songMenuResult(7, content.rows[0].file, {content.rows[0].file, content.rows[1].file});
    EXPECT_EQ(content.rows.size(), 1u);
    const auto image = compact.createComponentSnapshot(compact.getLocalBounds());
    EXPECT_TRUE(shownValid(1)) << "after the song menu's removal";
}

// Guards against Up or Down from a selected song that the player's search hides jumping to the first row.
TEST(MediaCompact, UpAndDownFromASongTheSearchHidesStepFromItsPlace)
{
    CompactRig rig({"Alpha", "Bravo", "Cello", "Delta"}, 0.5);
    ASSERT_TRUE(rig.made);
    auto& compact = rig.compact;
    ASSERT_EQ(compact.rows().size(), 4u);
    int hidden = -1;
    for (int i = 0; i < 4; ++i)
        if (compact.rowTitle(i) == "Cello")
            hidden = i;
    ASSERT_GT(hidden, 0) << "a song above the hidden one is needed";
    ASSERT_LT(hidden, 3) << "and one below it";
    compact.getSearchBox().setText("a", juce::dontSendNotification);
    compact.rebuildList();
    ASSERT_EQ(compact.shownRows().size(), 3u);

    struct Case
    {
        int key, selectedAfter;
    };
    for (const auto& c : {Case{juce::KeyPress::downKey, hidden + 1}, Case{juce::KeyPress::upKey, hidden - 1}})
    {
        compact.selectRow(hidden, {});
        EXPECT_TRUE(compact.keyPressed(juce::KeyPress(c.key)));
        EXPECT_TRUE(compact.isRowSelected(c.selectedAfter)) << c.key;
        EXPECT_EQ(compact.selectedFiles().size(), 1) << c.key;
    }
}

TEST(MediaCompact, NarrowSwitchesGoOnToMoreRowsWithWholeCaptionsAndLyricsMoveNoKey)
{
    ThemedLookAndFeel looks; // the program's fonts
    CompactRig rig({"Alpha"});
    ASSERT_TRUE(rig.made);
    auto& compact = rig.compact;
    rig.content->playRow(0);
    ASSERT_TRUE(rig.decoded());
    rig.player().playing = false;
    for (const int width : {332, 260, 200, 150})
    {
        compact.setSize(width, 760);
        compact.refresh();
        const auto cut = TextFit::cutTexts(compact, "docks/MediaCompact-" + juce::String(width));
        for (const juce::String caption : {"AUTO GAIN", "VIDEO", "LYRICS", "SORT", "OPEN"})
            for (const char* how : {" (cut)", " (squeezed)"})
                EXPECT_FALSE(cut.contains(caption + how)) << width << ": " << cut.joinIntoString(", ");
        EXPECT_FALSE(cut.contains(compact.getTargetButton().getButtonText() + " (cut)"))
            << width << ": " << cut.joinIntoString(", ");
        // The list's name reads whole ("All Songs", not "A...") wherever the header row has the room
        // for it beside SORT and OPEN once the fold button is down to its arrow.
        if (width >= 260)
            for (const char* how : {" (cut)", " (squeezed)"})
                EXPECT_FALSE(cut.contains(compact.getListButton().getButtonText() + how))
                    << width << ": " << cut.joinIntoString(", ");
        EXPECT_TRUE(compact.getListButton().getButtonText().startsWith("All Songs"));
        for (auto* toggle :
             {(juce::Component*) &compact.getAutoGainToggle(), (juce::Component*) &compact.getTargetButton(),
              (juce::Component*) &compact.getVideoToggle(), (juce::Component*) &compact.getLyricsToggle()})
            EXPECT_LE(toggle->getRight(), width - 10) << width;

        std::vector<juce::Rectangle<int>> keys;
        for (int i = 0; i < SideDocks::MediaCompact::numKeys; ++i)
            keys.push_back(compact.getKey(i).getBounds());
        const auto lyrics = compact.getLyricsToggle().getBounds();
        const auto listHeader = compact.getListFoldButton().getBounds();
        const auto listArea = compact.getListArea();
        // What shows below the lyric line, painted as the screen shows it.
        auto below = [&]
        {
            const juce::Rectangle<int> rows(0, listHeader.getY(), width, 760 - listHeader.getY());
            return compact.createComponentSnapshot(rows, true, 1.0f);
        };
        const auto before = below();
        compact.getSubtitleBar().active = true;
        compact.resized();
        const auto during = below();
        int moved = 0;
        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                moved += before.getPixelAt(x, y) != during.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(moved, 0) << width << ": the rows below the lyric line are painted elsewhere";
        if (moved > 0)
        {
            saveArtefact(before, "docks/MediaCompact-rows-" + juce::String(width) + "-before");
            saveArtefact(during, "docks/MediaCompact-rows-" + juce::String(width) + "-lyrics");
        }
        for (int i = 0; i < SideDocks::MediaCompact::numKeys; ++i)
            EXPECT_EQ(compact.getKey(i).getBounds(), keys[(size_t) i]) << width << " key " << i;
        EXPECT_EQ(compact.getLyricsToggle().getBounds(), lyrics) << width;
        // Nor does a lyric line move the song list under the switches.
        EXPECT_EQ(compact.getListFoldButton().getBounds(), listHeader) << width;
        EXPECT_EQ(compact.getListArea(), listArea) << width;
        EXPECT_GE(compact.getSubtitleBar().getY(), lyrics.getBottom()) << width;
        compact.getSubtitleBar().active = false;
        compact.resized();
    }
}

// Guards against a compact player whose list, menus, volume and switches act only once the Media window's
// content has been made.
TEST(MediaCompact, WithTheMediaWindowNeverOpenedItsListMenusVolumeAndSwitchesActOnTheModel)
{
    TempFolder temp;
    const auto folder = temp.file("Player");
    folder.createDirectory();
    for (const auto* name : {"Cello", "Alpha", "Bravo"})
        ASSERT_TRUE(makeTone(folder.getChildFile(juce::String(name) + ".wav"), 0.3));
    RetroPlayer player;
    PlayerLib::PlayerModel model(&player);
    model.open(folder);
    const auto stored = [&]
    {
        PlayerLib::Library library;
        library.load(folder);
        return library;
    };
    SideDocks::MediaCompact compact;
    compact.getModel = [&model] { return &model; };
    double keptDb = 1.0;
    compact.onVolumeChanged = [&keptDb](double db) { keptDb = db; };
    juce::Component window;
    window.addAndMakeVisible(compact);
    compact.setBounds(0, 0, 332, 700);
    X11Support::tolerateXErrors();
    ASSERT_TRUE(showFocusedWindow(window, {300, 200, 332, 700}));
    compact.refresh();
    ASSERT_EQ(compact.shownRows().size(), 3u) << "the list shows the model's songs";

    // The sort menu sorts by Name.
    PeerMouse mouse(window);
    auto& sort = compact.getSortButton();
    mouse.click(sort, sort.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier);
    auto* menu = openMenuWindow();
    ASSERT_NE(menu, nullptr);
    auto* name = menuRow(*menu, "Name");
    ASSERT_NE(name, nullptr);
    chooseMenuRow(*menu, *name);
    ASSERT_TRUE(pumpMessagesUntil([&] { return model.view().sortColumn == PlayerLib::nameColumn; }, 5000));
    ASSERT_TRUE(
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    juce::StringArray titles;
    for (const int row : compact.shownRows())
        titles.add(compact.rowTitle(row));
    EXPECT_EQ(titles, juce::StringArray({"Alpha", "Bravo", "Cello"}));

    // A song chosen and Return plays it; Previous and Next walk the list shown.
    compact.selectRow(compact.shownRows()[1], {});
    EXPECT_TRUE(compact.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(model.currentSong(), folder.getChildFile("Bravo.wav").getFullPathName());
    EXPECT_EQ(model.relativeSong(1), folder.getChildFile("Cello.wav").getFullPathName());

    // The volume sets the player's gain and is handed on to be kept.
    compact.getVolumeSlider().setValue(-6.0, juce::sendNotificationSync);
    EXPECT_NEAR(player.gain().load(), std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_DOUBLE_EQ(keptDb, -6.0);

    // Auto Gain switches for the library, stored at once.
    compact.getAutoGainToggle().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return model.library().autoGain; }, 5000));
    EXPECT_TRUE(stored().autoGain);
    EXPECT_TRUE(compact.getAutoGainToggle().getToggleState());

    // The list menu shows a playlist; Delete takes a song out of it, Ctrl+Z puts it back.
    model.library().playlists.push_back({"Set", {"Alpha.wav", "Cello.wav"}});
    model.save();
    auto& list = compact.getListButton();
    mouse.click(list, list.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier);
    menu = openMenuWindow();
    ASSERT_NE(menu, nullptr);
    auto* set = menuRow(*menu, "Set");
    ASSERT_NE(set, nullptr);
    chooseMenuRow(*menu, *set);
    ASSERT_TRUE(pumpMessagesUntil([&] { return model.view().viewKey == "Set"; }, 5000));
    ASSERT_TRUE(
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    EXPECT_EQ(stored().lastViewKey, "Set") << "the view shown last is kept";
    ASSERT_EQ(compact.shownRows().size(), 2u);
    EXPECT_EQ(compact.targetPlaylist(), "Set");
    compact.selectRow(compact.shownRows()[0], {});
    EXPECT_TRUE(compact.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(PlayerLib::findPlaylist(model.library(), "Set")->items, juce::StringArray("Cello.wav"));
    EXPECT_EQ(compact.shownRows().size(), 1u);
    CommandRegistry registry; // Ctrl+Z is the default key of "edit.undo"
    compact.useCommands(&registry);
    EXPECT_TRUE(compact.keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(compact.shownRows().size(), 2u);
    window.removeFromDesktop();
}

TEST(MediaCompact, ItsTimerRunsOnlyWhileItIsOnScreenAndItCatchesUpWhenShownAgain)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    CompactRig rig({"Song 1"});
    ASSERT_TRUE(rig.made);
    auto& compact = rig.compact;
    juce::Component window;
    window.setSize(400, 800);
    window.addAndMakeVisible(compact);
    EXPECT_FALSE(compact.isFollowing()) << "a window not yet on screen";

    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(compact.isShowing());
    EXPECT_TRUE(compact.isFollowing());
    rig.content->volumeKnob.setValue(-12.0, juce::sendNotificationSync);
    EXPECT_TRUE(pumpMessagesUntil([&] { return compact.getVolumeSlider().getValue() == -12.0; }, 5000))
        << "a player on screen follows the model by itself";

    window.setVisible(false);
    EXPECT_FALSE(compact.isFollowing()) << "a window hidden";
    rig.content->volumeKnob.setValue(-6.0, juce::sendNotificationSync);
    window.setVisible(true);
    EXPECT_TRUE(compact.isFollowing());
    EXPECT_DOUBLE_EQ(compact.getVolumeSlider().getValue(), -6.0) << "what changed while hidden shows at once";

    compact.setVisible(false);
    EXPECT_FALSE(compact.isFollowing()) << "the player itself hidden";
    compact.setVisible(true);
    EXPECT_TRUE(compact.isFollowing());
    window.removeChildComponent(&compact);
}

// Guards against the release reading a row the list no longer has when songs left it between the press
// and the release, against Ctrl+Z taking library steps back while a take records, and against a
// selection and a folded list of the player's own where the Media window shows the same ones.
TEST(MediaCompact, ItsListSharesTheMediaWindowsSelectionAndFoldAndKeepsToItsRowsAndTheTake)
{
    CompactRig rig({"One", "Two", "Three"}, 0.5);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    auto& compact = rig.compact;
    auto& model = content.model;
    ASSERT_EQ(compact.shownRows().size(), 3u);

    // A press on the last row, two songs removed elsewhere, then the release.
    const auto last = rig.rowPoint(2);
    compact.mouseDown(mouseEventOn(compact, last));
    ASSERT_TRUE(PlayerLib::removeFromLibrary(
        model, juce::StringArray(content.rows[1].file, content.rows[2].file), "Remove from Library"));
    compact.rebuildList();
    ASSERT_EQ(compact.rows().size(), 1u);
    compact.mouseUp(mouseEventOn(compact, last, juce::ModifierKeys::leftButtonModifier, 1, last));
    EXPECT_TRUE(model.currentSong().isEmpty()) << "a row outside the list is ignored";
    EXPECT_TRUE(compact.selectedFiles().isEmpty());

    // While a take records, Ctrl+Z leaves the library as it is, as in the Media window.
    CommandRegistry registry;
    compact.useCommands(&registry);
    model.work().setTakeRunning(true);
    EXPECT_TRUE(compact.keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(model.undoSteps(), 1) << "the removal is still there to undo";
    EXPECT_EQ(model.library().order.size(), 1);
    EXPECT_FALSE(content.undo()) << "the Media window refuses it the same way";
    model.work().setTakeRunning(false);
    EXPECT_TRUE(compact.keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(model.library().order.size(), 3) << "after the take the step comes back";
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.rows.size() == 3u; }, 5000));
    compact.rebuildList();
    ASSERT_EQ(compact.shownRows().size(), 3u);

    // A song selected in either list is the one selected in the other.
    compact.selectRow(compact.shownRows()[1], {});
    const auto picked = compact.rows()[(size_t) compact.shownRows()[1]].file;
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.selectedRows() == juce::StringArray(picked); }, 5000))
        << "the Media window shows the player's selection";
    content.songsTable->selectRow(2);
    const auto inTable = content.rows[2].file;
    EXPECT_EQ(compact.selectedFiles(), juce::StringArray(inTable)) << "the player shows the table's";

    // The folded list is one flag for the run: another player on the same model shows it folded.
    ASSERT_FALSE(compact.listCollapsed());
    compact.listFoldStep();
    SideDocks::MediaCompact other;
    other.getModel = [&] { return &model; };
    EXPECT_TRUE(other.listCollapsed());
    other.listFoldStep();
    EXPECT_FALSE(compact.listCollapsed());
    other.getModel = nullptr;
}
