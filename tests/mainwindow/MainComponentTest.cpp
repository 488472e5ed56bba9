#include <gtest/gtest.h>

#include <algorithm>

#include "app/A11yContextMenuKey.h"
#include "app/Theme.h"
#include "app/WindowServices.h"
#include "engine/IoNames.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/EffectWindow.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/WaveLcd.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "strip/StripButtons.h"
#include "support/ColourMatch.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/ScaleGuard.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

TEST(MainComponent, FreshStartBuildsTheDefaultMixerWithItsEngineChannels)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    auto& engine = main->getEngine();
    EXPECT_EQ(&main->mixerScreen().ioNames(), &engine.ioNames()) << "the strips name with their engine";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&engine) % 128, 0u);
    EXPECT_EQ(engine.getWorkerCount(), 0);

    const std::vector<std::pair<ChannelType, int>> expected = {
        {ChannelType::audio, 1}, {ChannelType::audio, 2},      {ChannelType::audio, 3},
        {ChannelType::audio, 4}, {ChannelType::instrument, 1}, {ChannelType::aux, 1},
        {ChannelType::group, 1}, {ChannelType::master, 1},
    };
    ASSERT_EQ(main->getStrips().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(main->getStrips()[i]->getType(), expected[i].first) << i;
        EXPECT_EQ(main->getStrips()[i]->getNumber(), expected[i].second) << i;
    }
    EXPECT_EQ(engine.getChannels().size(), expected.size());
    // The master feeds the first hardware output pair, the others the master.
    EXPECT_EQ(main->findStrip(ChannelType::master, 1)->outputId(), IoRouting::outputPairId(1));
    EXPECT_EQ(main->findStrip(ChannelType::audio, 1)->outputId(), IoRouting::masterOneId);

    ASSERT_EQ(main->getScenes().size(), 1u);
    EXPECT_EQ(main->getScenes()[0].name, "Init Scene");
    EXPECT_DOUBLE_EQ(main->getTempo(), 120.0);
    EXPECT_EQ(main->getUiZoom(), 100);
    EXPECT_EQ(main->getWidth(), 1400);
    EXPECT_EQ(main->getHeight(), 800);

    // The timer builds the processing order from the new graph.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !engine.getOrderSignature().empty(); }, 3000));
}

TEST(MainComponent, StripsStandSideBySideInTheAreaBetweenTheBars)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1280, 720);
    const auto area = main->getStripArea();
    const int bars = MainComponent::menuRowHeight + MainComponent::topBarHeight;
    EXPECT_EQ(area, juce::Rectangle<int>(0, bars, 1280, 720 - bars - MainComponent::bottomBarHeight));
    // The strip-sections rail and its gap stand left of the strips.
    EXPECT_EQ(main->getStripViewport().getBounds(),
              area.withTrimmedLeft(SideDocks::StripRail::width + SideDocks::StripRail::gap));

    int x = 0;
    for (auto& strip : main->getStrips())
    {
        EXPECT_EQ(strip->getX(), x);
        EXPECT_EQ(strip->getWidth(), strip->effectiveWidth());
        EXPECT_GT(strip->getHeight(), area.getHeight() - 20);
        x += strip->getWidth();
    }
    // The container fills the view when the strips are narrower, less a vertical scroll bar's room.
    auto& view = main->getStripViewport();
    const bool vertical = view.getViewedComponent()->getHeight() > view.getHeight();
    EXPECT_EQ(view.getViewedComponent()->getWidth(),
              juce::jmax(x, view.getWidth() - (vertical ? view.getScrollBarThickness() : 0)));
}

TEST(MainComponent, StartSettingsAreLimitedToTheirRanges)
{
    struct Case
    {
        const char* tempo;
        const char* zoom;
        double expectedTempo;
        int expectedZoom;
    };
    const Case cases[] = {
        {"140", "200", 140.0, 200},
        {"500", "30", 300.0, 50},
        {"10", "100", 30.0, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tempo);
        TempHome home;
        ScaleGuard scale;
        juce::StringPairArray values;
        values.set("tempoBpm", c.tempo);
        values.set("uiZoom", c.zoom);
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        EXPECT_DOUBLE_EQ(main->getTempo(), c.expectedTempo);
        EXPECT_EQ(main->getUiZoom(), c.expectedZoom);
        EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), (float) c.expectedZoom / 100.0f);
    }
}

TEST(MainComponent, TheStoredMasterOutputIsTheFirstMastersAtStart)
{
    TempHome home;
    juce::StringPairArray values;
    values.set("defaultMasterOut", juce::String(IoRouting::outputPairId(2)));
    MixerSettingsFile::write(home, values);
    auto main = std::make_unique<SessionMain>();
    const auto settings = main->mixerModel().channelSettings((int) ChannelType::master, 1);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->outputId, IoRouting::outputPairId(2));
    EXPECT_EQ(main->findStrip(ChannelType::master, 1)->outputId(), IoRouting::outputPairId(2));
    EXPECT_EQ(main->findStrip(ChannelType::audio, 1)->outputId(), IoRouting::masterOneId)
        << "the others stay";
}

// Guards against the start replacing a theme the user picked from the presets with the first-start theme.
TEST(MainComponent, AChosenPresetThemeSurvivesARestart)
{
    ThemeGuard guard;
    for (auto& preset : Theme::builtInPresets())
    {
        SCOPED_TRACE(preset.name);
        TempHome home;
        const auto stored =
            Theme::toJson(preset.values.empty() ? Theme::baseValues() : preset.values, preset.name);
        juce::StringPairArray values;
        values.set("theme", stored);
        MixerSettingsFile::write(home, values);

        Theme::apply(Theme::defaultColours());
        auto main = std::make_unique<SessionMain>();
        EXPECT_TRUE(Theme::matchesCurrent(preset.values.empty() ? Theme::baseValues() : preset.values));
        EXPECT_EQ(main->settingsFile()->getValue("theme"), stored);
    }
}

TEST(MainComponent, TeardownLeavesNothingToldOfItAndItsEngineWithoutAHost)
{
    TempHome home;
    AppSession session([] {});
    auto main = std::make_unique<MainComponent>(session);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &main->getLookAndFeel());

    ASSERT_EQ(&main->mixerScreen().commands(), &main->commandRegistry()) << "the strips learn with it";
    EXPECT_TRUE(main->commandRegistry().namesTargets());
    EXPECT_TRUE(main->commandRegistry().namesEffectTargets());
    EXPECT_EQ(session.engine().ioNames().host(), &main->getEngineHost())
        << "the window answers for its engine";

    main.reset();
    EXPECT_EQ(session.engine().ioNames().host(), nullptr);
    // The gone window hears of no later theme or waveform colour.
    Theme::notifyChanged();
    session.waveColour().setWaveColour(juce::Colours::red);
    pumpMessages(150);
}

// Guards against the media library and transport going with a window: the web remote and the key
// commands act on the session's player with or without one, and a window made later shows the same.
TEST(MainComponent, TheMediaPlayerIsTheSessionsAndOutlivesItsWindow)
{
    TempHome home;
    AppSession session([] {});
    auto& player = session.playerModel();
    const bool before = player.shuffle();
    auto main = std::make_unique<MainComponent>(session);
    ASSERT_TRUE(main->commandRegistry().runCommand("media.shuffle"));
    EXPECT_NE(player.shuffle(), before) << "the window's media key acts on the session's player";
    main.reset();
    EXPECT_NE(session.playerModel().shuffle(), before) << "the window's going leaves the player as it is";
    main = std::make_unique<MainComponent>(session);
    ASSERT_TRUE(main->commandRegistry().runCommand("media.shuffle"));
    EXPECT_EQ(player.shuffle(), before) << "a later window drives the same player";
}

// Guards against the mixer's model going with its window, or keeping what the window lent it: the
// session's model stays with no view, no presenter and no listener of the gone window, and a window made
// later shows it and works on it.
TEST(MainComponent, TheMixerModelIsTheSessionsAndOutlivesItsWindow)
{
    TempHome home;
    AppSession session([] {});
    auto& model = session.mixerModel();
    const int listenersAlone = model.numListeners();
    auto main = std::make_unique<MainComponent>(session);
    ASSERT_EQ(&main->mixerModel(), &model);
    EXPECT_EQ(&main->mixerScreen().model(), &model);
    ASSERT_FALSE(main->getStrips().empty());
    EXPECT_EQ(model.channelViews().size(), main->getStrips().size()) << "the window's strips are its views";
    EXPECT_NE(model.presenter(), nullptr);
    auto* strip = main->getStrips().front().get();
    const MixerModel::ChannelKey key{(int) strip->getType(), strip->getNumber()};
    model.channelClipboard() = {model.channelRecord(key.first, key.second), key.first, true};

    main.reset();
    EXPECT_TRUE(model.channelViews().empty());
    EXPECT_EQ(model.presenter(), nullptr);
    EXPECT_EQ(model.numListeners(), listenersAlone) << "nothing of the gone window listens";
    EXPECT_TRUE(model.channelRecords().isEmpty()) << "the channels went with their strips";
    EXPECT_TRUE(model.selectedChannels().empty());
    EXPECT_TRUE(model.channelClipboard().filled) << "the clipboard is the session's";
    model.setFadersAsKnobs(!model.fadersAsKnobs());
    pumpMessages(50);

    main = std::make_unique<MainComponent>(session);
    ASSERT_EQ(&main->mixerModel(), &model);
    ASSERT_FALSE(main->getStrips().empty());
    EXPECT_EQ(model.channelViews().size(), main->getStrips().size());
    strip = main->getStrips().front().get();
    EXPECT_TRUE(model.setChannelName(key.first, key.second, "Later"));
    EXPECT_EQ(main->findStrip((ChannelType) key.first, key.second)->getName(), "Later");
    const bool knobs = !model.fadersAsKnobs();
    model.setFadersAsKnobs(knobs);
    EXPECT_EQ(strip->faderSlider().getSliderStyle(),
              knobs ? juce::Slider::RotaryHorizontalVerticalDrag : juce::Slider::LinearVertical)
        << "the later window's strips present the model";
    EXPECT_TRUE(model.pasteChannelClipboard(key.first, key.second));
    main.reset();
    EXPECT_EQ(model.numListeners(), listenersAlone);
}

// Guards against a window that closes taking the names of another session's window with it.
TEST(MainComponent, AWindowThatClosesLeavesAnotherSessionsEngineAndNamesAlone)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    ASSERT_NE(&first->getEngine(), &second->getEngine());
    ASSERT_NE(&first->getSession().jamBridge(), &second->getSession().jamBridge());
    auto* master = second->findStrip(ChannelType::master, 1);
    ASSERT_NE(master, nullptr);
    master->setName("Stage");
    first->getEngine().ioNames().setName(IoNames::bus, 1, "Drums");
    ASSERT_EQ(second->getEngine().ioNames().destinationName(IoRouting::masterId(1)), "Stage");
    EXPECT_EQ(first->getEngine().ioNames().destinationName(IoRouting::masterId(1)), "Master");
    EXPECT_EQ(second->getEngine().ioNames().busName(1), "Bus 1");

    first.reset();
    EXPECT_EQ(second->getEngine().ioNames().host(), &second->getEngineHost());
    EXPECT_EQ(second->getEngine().ioNames().destinationName(IoRouting::masterId(1)), "Stage");
}

// Guards against strips reaching the one engine that plays: the first window's strips played on the
// engine of the window opened after it.
TEST(MainComponent, EachWindowsStripsPlayOnItsOwnEngine)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    // A channel added to the first window once the second is open.
    first->appendStrip(ChannelType::audio, 9);
    for (auto* main : {first.get(), second.get()})
    {
        auto* other = main == first.get() ? second.get() : first.get();
        const auto& own = main->getEngine().getChannels();
        const auto& others = other->getEngine().getChannels();
        ASSERT_FALSE(main->getStrips().empty());
        EXPECT_EQ(own.size(), main->getStrips().size());
        for (const auto& strip : main->getStrips())
        {
            EXPECT_NE(std::find(own.begin(), own.end(), &strip->engineChannel()), own.end());
            EXPECT_EQ(std::find(others.begin(), others.end(), &strip->engineChannel()), others.end());
        }
    }
}

// Guards against one time of the last edit without the mouse for every session: keys pressed or a phone's
// fader moved in one window kept the other's undo history from folding its settling into its first entry.
TEST(MainComponent, AnEditWithoutTheMouseInOneSessionCountsForItsOwnUndoHistoryAlone)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    for (auto* main : {first.get(), second.get()})
        main->getMixerHistory().noteEditWithoutMouse(0);
    first->runKeyCommand("mixer.zoomIn");
    EXPECT_GT(first->getMixerHistory().lastEditWithoutMouse(), 0);
    EXPECT_EQ(second->getMixerHistory().lastEditWithoutMouse(), 0);

    first->getMixerHistory().noteEditWithoutMouse(0);
    ASSERT_TRUE(second->webRemoteHost().setChannelFader(ChannelType::audio, 1, -6.0));
    EXPECT_GT(second->getMixerHistory().lastEditWithoutMouse(), 0);
    EXPECT_EQ(first->getMixerHistory().lastEditWithoutMouse(), 0);
}

// An effect window opened from a strip answers to that strip's main window: its unused keys, its on-top
// choice and its copied settings stay in that session; the other session's clipboard stays empty.
TEST(MainComponent, TwoSessionsSideBySideShareNoEffectWindowHostAndNoEffectClipboard)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    auto* strip = first->findStrip(ChannelType::master, 1);
    ASSERT_NE(strip, nullptr);
    // The host an effect window opened from the strip is handed; the window opens without a window
    // manager.
    X11Support::tolerateXErrors();
    strip->setSlotEffect(0, createEffect(2));
    ASSERT_TRUE(strip->openInsertEditor(0));
    auto* window = dynamic_cast<EffectWindow*>(strip->insertEditorWindow(0));
    ASSERT_NE(window, nullptr);
    auto* host = window->host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host, first->mixerScreen().effectWindowsHost());
    EXPECT_NE(host, second->mixerScreen().effectWindowsHost());

    auto gate = createEffect(2);
    EXPECT_EQ(&host->effectClipboard(), &first->getSession().effectClipboard());
    host->effectClipboard().copyFrom(*gate);
    EXPECT_EQ(first->getSession().effectClipboard().typeId, 2);
    EXPECT_EQ(second->getSession().effectClipboard().typeId, 0);
    EXPECT_NE(&first->getSession().effectClipboard(), &second->getSession().effectClipboard());
}

// Songs copied in one session's compact player are that session's: its Media window pastes them, the other
// session's Media window has nothing to paste.
TEST(MainComponent, TwoSessionsSideBySideShareNoSongClipboard)
{
    // The Media windows set properties that this display server answers with errors.
    X11Support::tolerateXErrors();
    TempHome home;
    const auto folder = home.file("Music/Kestrow/Recording/Player");
    folder.createDirectory();
    const auto alpha = folder.getChildFile("Alpha.wav");
    alpha.replaceWithText("Alpha");
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();

    // Copy, the menu's fifth item after Play, Get Info, Rename and Add to Playlist, with no Media window.
    auto& compact = first->getRightBar().getMedia();
    ASSERT_TRUE(compact.onSongMenu);
    compact.onSongMenu({alpha.getFullPathName()}, alpha.getFullPathName());
    juce::Component* menu = MenuItems::openMenuWindow();
    ASSERT_NE(menu, nullptr) << "the song menu opens";
    for (int step = 0; step < 5; ++step)
        menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return compact.lastMessage() == "1 song(s) copied."; }, 5000))
        << compact.lastMessage();
    EXPECT_EQ(first->getSession().songClipboard(), juce::StringArray("Alpha.wav"));
    EXPECT_TRUE(second->getSession().songClipboard().isEmpty());

    first->showRecorder(false);
    second->showRecorder(false);
    auto* copier = first->recorderContent();
    auto* other = second->recorderContent();
    ASSERT_NE(copier, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->rows.size(), 1u);
    other->playlistMenuResult(10, {});
    ASSERT_NE(other->findPlaylist("New Playlist"), nullptr);
    EXPECT_TRUE(other->findPlaylist("New Playlist")->items.isEmpty())
        << "the first session's Copy was pasted";
    copier->playlistMenuResult(10, {});
    ASSERT_NE(copier->findPlaylist("New Playlist"), nullptr);
    EXPECT_EQ(copier->findPlaylist("New Playlist")->items, juce::StringArray("Alpha.wav"));
    second.reset();
    first.reset();
}

// Guards against the undo, learn and stored choices of a window opened from one session's strip reaching
// the main window made last.
TEST(MainComponent, TwoSessionsSideBySideAnswerTheWindowsOpenedFromTheirOwnStrips)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    auto* strip = first->findStrip(ChannelType::master, 1);
    auto* other = second->findStrip(ChannelType::master, 1);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(other, nullptr);
    /** Stands for an effect window or the pads' window opened from the strip. */
    struct Opened : juce::Component, WindowServices::Opener
    {
        juce::Component* openedFrom() const override { return from; }
        juce::Component* from = nullptr;
    } opened;
    opened.from = strip;
    juce::Component control;
    opened.addChildComponent(control);

    // The first session's owners answer, found through its window's registry.
    auto* learn = WindowServices::find<FaderMidi::ParamLearn>(control);
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn, first->windowServices().get<FaderMidi::ParamLearn>());
    EXPECT_NE(learn, second->windowServices().get<FaderMidi::ParamLearn>());
    auto* layout = WindowServices::find<FxChainLayout::Store>(control);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout, first->windowServices().get<FxChainLayout::Store>());
    EXPECT_NE(layout, second->windowServices().get<FxChainLayout::Store>());
    auto* pin = WindowServices::find<MeterSuiteEffect::PinListener>(control);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin, first->windowServices().get<MeterSuiteEffect::PinListener>());
    EXPECT_NE(pin, second->windowServices().get<MeterSuiteEffect::PinListener>());
    auto* ports = WindowServices::find<MidiRouter::PortsListener>(control);
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports, first->windowServices().get<MidiRouter::PortsListener>());
    EXPECT_NE(ports, second->windowServices().get<MidiRouter::PortsListener>());
    auto* choices = WindowServices::find<UserPreferences::Source>(control);
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(&choices->userPreferences(), &first->userPreferences());
    EXPECT_NE(&choices->userPreferences(), &second->userPreferences());

    for (auto* main : {first.get(), second.get()})
        main->resetMixerHistory();
    const auto before = strip->getName();
    strip->setName("Lead");
    first->noteMixerChange();
    other->setName("Stage");
    second->noteMixerChange();
    ASSERT_TRUE(MixerUndo::step(WindowServices::find<MixerUndo::Target>(control), false));
    EXPECT_EQ(first->findStrip(ChannelType::master, 1)->getName(), before);
    EXPECT_EQ(second->findStrip(ChannelType::master, 1)->getName(), "Stage")
        << "the other session's change stays";
}

// Two sessions in one process each keep their plug-in host and lyrics engine: a choice made in one
// window's Setup menu is not the other window's.
TEST(MainComponent, TwoSessionsSideBySideShareNoPluginHostAndNoLyricsEngine)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    const auto ticked = [](MainComponent& main, int id)
    { return MenuItems::find(main.setupMenu(), id)->isTicked; };
    ASSERT_TRUE(ticked(*first, MainComponent::setupLyricsItem));
    ASSERT_TRUE(ticked(*second, MainComponent::setupLyricsItem));
    ASSERT_TRUE(ticked(*first, MainComponent::pluginsByCategoryItem));
    ASSERT_TRUE(ticked(*second, MainComponent::pluginsByCategoryItem));

    first->handleSetupMenuResult(MainComponent::setupLyricsItem);
    first->handleSetupMenuResult(MainComponent::pluginsByMakerItem);
    EXPECT_FALSE(ticked(*first, MainComponent::setupLyricsItem));
    EXPECT_TRUE(ticked(*first, MainComponent::pluginsByMakerItem));
    EXPECT_TRUE(ticked(*second, MainComponent::setupLyricsItem)) << "the other session still makes lyrics";
    EXPECT_TRUE(ticked(*second, MainComponent::pluginsByCategoryItem)) << "the other host lists as it did";

    // The strips list and load from their own session's host.
    auto* master = second->findStrip(ChannelType::master, 1);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(&master->mixerScreen().plugins(), &second->getSession().pluginHost());
    EXPECT_NE(&first->getSession().pluginHost(), &second->getSession().pluginHost());
    first.reset();
    EXPECT_TRUE(ticked(*second, MainComponent::setupLyricsItem));
}

// Guards against one hook for the theme: only the window made last followed a change, and closing it
// left the other deaf to every later one.
TEST(MainComponent, TwoWindowsSideBySideBothFollowAThemeChangeAndTheOneLeftKeepsFollowing)
{
    TempHome home;
    ThemeGuard theme;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    const auto change = [](juce::uint32 button)
    {
        auto values = Theme::capture();
        values["buttonBg"] = (int) button;
        Theme::apply(values);
        Theme::notifyChanged();
    };
    const auto shows = [](MainComponent& main, juce::uint32 button)
    { return main.getDuckingButton().findColour(juce::TextButton::buttonColourId) == juce::Colour(button); };

    change(0xff102030);
    EXPECT_TRUE(pumpMessagesUntil([&] { return shows(*first, 0xff102030) && shows(*second, 0xff102030); }));
    second.reset();
    change(0xff304050);
    EXPECT_TRUE(pumpMessagesUntil([&] { return shows(*first, 0xff304050); }));
}

// Guards against one hook for the waveform colour: only the window made last stored a new colour, and
// closing it left the other storing none; and against one colour for every session: a colour chosen in one
// session's player recoloured the other's and was stored by both.
TEST(MainComponent, TwoWindowsSideBySideEachStoreTheirOwnWaveformColourAndTheOneLeftKeepsStoring)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    const auto stored = [](MainComponent& main) { return main.settingsFile()->getValue("playerWaveColour"); };
    // Both windows read the same file at their start; each writes what its own session chose.
    const auto atStart = stored(*first);

    first->getSession().waveColour().setWaveColour(juce::Colour(0xff00ff00));
    EXPECT_EQ(stored(*first), juce::String("ff00ff00"));
    EXPECT_EQ(stored(*second), atStart);
    EXPECT_EQ(second->getSession().waveColour().waveColour(),
              juce::Colour(PlayerLib::WaveColour::defaultColour));

    second->getSession().waveColour().setWaveColour(juce::Colour(0xff0000ff));
    EXPECT_EQ(stored(*second), juce::String("ff0000ff"));
    EXPECT_EQ(stored(*first), juce::String("ff00ff00"));
    EXPECT_EQ(first->getSession().waveColour().waveColour(), juce::Colour(0xff00ff00));

    second.reset();
    first->getSession().waveColour().setWaveColour(juce::Colour(0xffff0000));
    EXPECT_EQ(stored(*first), juce::String("ffff0000"));

    // The Media windows set properties that this display server answers with errors.
    X11Support::tolerateXErrors();
    first->showRecorder(false);
    ASSERT_NE(first->recorderContent(), nullptr);
    EXPECT_EQ(&first->recorderContent()->wave.waveColour(), &first->getSession().waveColour())
        << "the Media window's waveform draws in its session's colour";
    EXPECT_EQ(&first->getRightBar().getMedia().getWave().waveColour(), &first->getSession().waveColour())
        << "the compact player's waveform draws in its session's colour";
}

TEST(MainComponent, StripStatusButtonsFollowTheStoredAndTheNewlyChosenTheme)
{
    ThemeGuard guard;
    // Themes the user edited: no built-in one changes these colours.
    auto edited = [](juce::uint32 mute, juce::uint32 solo)
    {
        auto values = Theme::baseValues();
        values["muteRed"] = (int) mute;
        values["soloYellow"] = (int) solo;
        return values;
    };
    const auto stored = edited(0xff2050e0u, 0xff20c080u);
    const Theme::Entry later{"Later", edited(0xffc020c0u, 0xff808020u), {}};

    // The mute button's lit face, a few pixels in from its left edge (clear of its letter).
    auto litFace = [](ChannelStrip& strip)
    {
        auto& mute = strip.toggle(ChannelStrip::Toggle::mute);
        mute.setBounds(0, 0, 24, 24);
        mute.setToggleState(true, juce::dontSendNotification);
        const auto image = mute.createComponentSnapshot(mute.getLocalBounds(), true, 1.0f);
        return image.getPixelAt(5, 12);
    };
    TempHome home;
    juce::StringPairArray values;
    values.set("theme", Theme::toJson(stored, "Mine"));
    MixerSettingsFile::write(home, values);
    Theme::apply(Theme::defaultColours());
    auto main = std::make_unique<SessionMain>();
    auto& strip = *main->getStrips().front();
    EXPECT_TRUE(coloursNear(litFace(strip), juce::Colour(0xff2050e0u), 3))
        << "the stored theme, read after the strips";

    // Chosen while the mixer runs: every strip takes the new colours.
    ASSERT_TRUE(Theme::choose(later).wasOk());
    // A burst of theme changes is taken in once, a moment later.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return main->getStrips().back()->toggle(ChannelStrip::Toggle::solo).onColour ==
                   juce::Colour(0xff808020u);
        },
        5000));
    for (auto& s : main->getStrips())
        EXPECT_EQ(s->toggle(ChannelStrip::Toggle::solo).onColour, juce::Colour(0xff808020u)) << s->getName();
    EXPECT_TRUE(coloursNear(litFace(strip), juce::Colour(0xffc020c0u), 3));
}
