/*
 * Tests the side chain through which one channel's level moves the high-pass (filter 0) or
 * low-pass (filter 1) of another. A settings record is stored and limited by the strip, published
 * to the engine's atomics, and shown in tags, descriptions, menus and a panel. The panel hands
 * back whole records, which the strip passes on to the model, where the history can undo them.
 * Some tests use the panel alone with a probe behind its callbacks; others use real strips, with
 * audio rendered where the engine has to report a moved cutoff.
 */
#include <gtest/gtest.h>

#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/MixerHistory.h"
#include "setup/FaderMidi.h"
#include "strip/FilterScPanel.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/Artefacts.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/MixerEvents.h"
#include "support/MouseEvents.h"
#include "support/RecordingGraphics.h"
#include "support/Signals.h"
#include "support/StripMixer.h"

using Sc = ChannelStrip::FilterScSettings;
using namespace Signals;

namespace
{
// Numbers below 100 get a block of 100 ids per type, higher ones a block of 300 per type from 600
// on. Audio is type 0, so audio 1 becomes 1 + 0 + 1 = 2, audio 99 becomes 100 and audio 140
// becomes 640. The + 1 keeps id 0 free, which means no source.
int keyIdOf(ChannelType type, int number)
{
    return number < 100 ? number + (int) type * 100 + 1 : number + (int) type * 300 + 500;
}

// Stands in for the strip behind a panel: it collects the records handed back and supplies the
// live values. The callbacks hold a pointer to the probe, so it must outlive its panels and stay
// where it is; the tests declare it before the panel.
struct PanelProbe
{
    std::vector<Sc> changes;
    // Copied out when the panel polls, so a test sets them before it calls pollLiveValues().
    float level = -120.0f, cutoff = 0.0f;

    std::unique_ptr<FilterScPanel> make(const Sc& start)
    {
        // The name lookup knows id 7 alone. Its empty answer for other ids is what the panel turns
        // into "(not here)".
        return std::make_unique<FilterScPanel>(
            "HPF SIDECHAIN - Test", start, [this](const Sc& s) { changes.push_back(s); },
            [](int id) { return id == 7 ? juce::String("Seven") : juce::String(); },
            [this](float& l, float& c)
            {
                l = level;
                c = cutoff;
            });
    }
};

/** A voice and a music channel side by side, both on the first output pair. */
struct VoiceAndMusic
{
    VoiceAndMusic()
    {
        for (auto* s : {&voice, &music})
        {
            mixer.addAndMakeVisible(*s);
            s->applySettings(StripMixer::onPairOne());
            s->setSize(100, 800);
        }
        voice.setName("Voice");
    }
    /** The voice drives the music's high-pass at full amount; a loud tone plays through both. Returns
        the cutoff the engine reports. */
    float duckHighPassUnderLoudVoice()
    {
        // The 1 ms attack lets the cutoff rise early in the render. Three octaves are a factor of
        // eight, so from a knob at 20 Hz the range ends at 160 Hz and from 80 Hz at 640 Hz; the
        // tests' lower bounds of 100 and 200 Hz lie inside.
        music.setFilterScSettings(0, {keyIdOf(ChannelType::audio, 1), 100.0, 3.0, -34.0, 1.0, 400.0}, true);
        // The strips are refreshed before any audio runs, so that the render works with their
        // present settings.
        mix.tick({&voice, &music});
        // A whole number of blocks, so the length follows the rig's block size.
        const int n = 40 * mix.rig.block;
        const auto tone = Signals::sine(1000.0, mix.rig.sampleRate, n, 0.5f);
        mix.rig.render({tone, tone}, n);
        return music.engineChannel().sidechainFilters[0].cutoffHz.load();
    }

    // The order of declaration matters: the mix and both strips hold on to the model, so it has to
    // be built first and destroyed last.
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip voice{model, ChannelType::audio, 1}, music{model, ChannelType::audio, 2};
};

/** Whether the menu's "Sidechain" item is ticked; false without one. */
bool sidechainTicked(const juce::PopupMenu& menu)
{
    // The iterator stands before the first item until next() is called, and it does not go into
    // submenus.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Sidechain")
            return it.getItem().isTicked;
    return false;
}

// Separators are left out so that a test can compare the whole list with the texts it expects.
juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            texts.add(it.getItem().text);
    return texts;
}
} // namespace

TEST(FilterSidechain, StoredDriveIsLimitedAndReachesTheEngineOnlyWhenPublished)
{
    MixerStrips mixer;
    ChannelStrip a(mixer, ChannelType::audio, 1);
    auto& engine = a.engineChannel().sidechainFilters[0];
    // The source and the amount are within limits; the other four are not. Range 0.2 is raised to
    // 0.5, threshold -80 to -60 and release 5 to 10, while attack 250 is cut to 200.
    a.setFilterScSettings(0, {205, 50.0, 0.2, -80.0, 250.0, 5.0}, false);
    const auto& s = a.filterScSettings(0);
    EXPECT_EQ(s.src, 205);
    EXPECT_DOUBLE_EQ(s.range, 0.5);
    EXPECT_DOUBLE_EQ(s.thresh, -60.0);
    EXPECT_DOUBLE_EQ(s.attack, 200.0);
    EXPECT_DOUBLE_EQ(s.release, 10.0);
    EXPECT_EQ(engine.sourceId.load(), 0) << "not published";

    // The same record again, this time published. The engine holds the amount as a fraction, so 50
    // percent arrives as 0.5.
    a.setFilterScSettings(0, s, true);
    EXPECT_EQ(engine.sourceId.load(), 205);
    EXPECT_FLOAT_EQ(engine.amount.load(), 0.5f);
    EXPECT_FLOAT_EQ(engine.attackMs.load(), 200.0f);
    EXPECT_FLOAT_EQ(a.engineChannel().sidechainFilters[1].range.load(), 3.0f)
        << "the other filter's defaults";
}

TEST(FilterSidechain, TagsNameTheSourceChannelOfEveryKind)
{
    MixerStrips mixer;
    ChannelStrip a(mixer, ChannelType::audio, 1);
    struct Case
    {
        ChannelType type;
        int number;
        const char* tag;
    };
    for (const auto& c : {Case{ChannelType::audio, 3, "SC3"}, Case{ChannelType::instrument, 2, "SCI2"},
                          Case{ChannelType::aux, 1, "SCA1"}, Case{ChannelType::audio, 99, "SC99"},
                          Case{ChannelType::aux, 99, "SCA99"}, Case{ChannelType::instrument, 140, "SCI140"}})
    {
        // The tag is made from the stored record, so nothing needs to be published here.
        a.setFilterScSettings(1, {keyIdOf(c.type, c.number), 40.0, 3.0, -34.0, 15.0, 400.0}, false);
        EXPECT_EQ(a.filterScTag(1), c.tag) << c.number;
    }
    a.setFilterScSettings(1, {keyIdOf(ChannelType::audio, 3), 0.0, 3.0, -34.0, 15.0, 400.0}, false);
    EXPECT_TRUE(a.filterScTag(1).isEmpty()) << "no amount, no tag";
}

TEST(FilterSidechain, TheKnobDescriptionFollowsTheSourceAndTheEnginesCutoff)
{
    VoiceAndMusic channels;
    auto& music = channels.music;
    const juce::String prefix =
        "Right-click: MIDI Learn. The SC button under the knob opens the sidechain. Sidechain: ";
    music.updateFilterScTexts();
    EXPECT_EQ(music.highPassKnob().getDescription(), prefix + "off");

    const int voiceKey = keyIdOf(ChannelType::audio, 1);
    // Setting the record renews the description without a call to updateFilterScTexts(). A source
    // with amount 0 is still named here, although it gets no tag.
    music.setFilterScSettings(0, {voiceKey, 0.0, 3.0, -34.0, 15.0, 400.0}, true);
    EXPECT_EQ(music.highPassKnob().getDescription(), prefix + "Voice, amount 0 percent");

    // A loud voice moves the music's high-pass cutoff up from the knob's 20 Hz.
    EXPECT_GT(channels.duckHighPassUnderLoudVoice(), 100.0f);
    // The cutoff moved in the engine while no setting changed, so the text has to be renewed by a
    // call. The figure itself depends on the render, hence the comparison of the beginning only.
    music.updateFilterScTexts();
    EXPECT_TRUE(
        music.highPassKnob().getDescription().startsWith(prefix + "Voice, amount 100 percent, cutoff now "));
    EXPECT_TRUE(music.highPassKnob().getProperties().contains("liveProp"));

    EXPECT_EQ(music.filterScSourceName(voiceKey), "Voice");
    // No aux 9 exists in this model. An id without a channel and the id 0 for no source read
    // differently.
    EXPECT_EQ(music.filterScSourceName(keyIdOf(ChannelType::aux, 9)), "(not here)");
    EXPECT_EQ(music.filterScSourceName(0), "None");
}

TEST(FilterSidechain, APanelEditReachesTheSelectedStripsExceptWhereItWouldLoop)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 1), b(model, ChannelType::audio, 2),
        c(model, ChannelType::audio, 3);
    auto toAux = StripMixer::onPairOne();
    for (auto* s : {&a, &b, &c})
    {
        mixer.addAndMakeVisible(*s);
        s->applySettings(toAux);
    }
    // The sources a offers are its siblings; none loops yet.
    const auto options = a.filterScSourceOptions();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].id, keyIdOf(ChannelType::audio, 2));
    EXPECT_TRUE(options[0].enabled);

    a.setSelected(true);
    b.setSelected(true);
    c.setSelected(true);
    const int bKey = keyIdOf(ChannelType::audio, 2);
    // All three strips are selected, and b is also the source. The record therefore goes to a and
    // c, while b is passed over and keeps source 0. A negative amount is stored as it is.
    a.applyFilterScToTargets(0, {bKey, -60.0, 2.0, -30.0, 20.0, 500.0});
    EXPECT_EQ(a.filterScSettings(0).src, bKey);
    EXPECT_EQ(c.filterScSettings(0).src, bKey);
    EXPECT_DOUBLE_EQ(c.filterScSettings(0).amount, -60.0);
    EXPECT_EQ(c.engineChannel().sidechainFilters[0].sourceId.load(), bKey);
    EXPECT_EQ(b.filterScSettings(0).src, 0) << "b cannot be driven by itself";

    // The sources are the model's channels, one without a strip among them, which would drive a's
    // filter from a's own bus.
    auto onBus = StripMixer::onPairOne();
    // Held takes its input from bus 1, and a is sent to bus 1 a few lines below. Only both
    // together close the loop; the channel record alone would not.
    onBus.inputId = IoRouting::busSourceId(1);
    ASSERT_TRUE(model.model().setChannelRecord(channelRecord((int) ChannelType::audio, 4, "Held", onBus)));
    // Taken from the strip's present settings so that the output is the only thing that changes.
    auto toBus = a.captureSettings();
    toBus.outputId = IoRouting::busDestinationId(1);
    a.applySettings(toBus);
    const auto withHeld = a.filterScSourceOptions();
    // The two sibling strips come first and Held, known to the model alone, is third. It stays in
    // the list but disabled, so the user can see it without being able to pick it.
    ASSERT_EQ(withHeld.size(), 3u);
    EXPECT_EQ(withHeld[2].id, keyIdOf(ChannelType::audio, 4));
    EXPECT_EQ(withHeld[2].label, "Held");
    EXPECT_FALSE(withHeld[2].enabled) << "Held listens to a";
    EXPECT_EQ(a.filterScSourceName(withHeld[2].id), "Held");
}

TEST(FilterScPanelTest, KnobsTypedValuesAndDefaultsHandBackTheWholeRecord)
{
    PanelProbe probe;
    auto panel = probe.make({0, 10.0, 3.0, -34.0, 15.0, 400.0});
    EXPECT_EQ(panel->getWidth(), 372);
    EXPECT_EQ(panel->getHeight(), 430);
    EXPECT_EQ(panel->valueLabel(1).getText(), "3.0 oct");

    // Knobs are addressed by index: 0 is the amount, 1 the range and 3 the attack. The typed 250
    // exceeds the attack's limit, and both the record and the label show the 200 that was kept.
    panel->knob(3).applyTypedText("250");
    ASSERT_FALSE(probe.changes.empty());
    EXPECT_DOUBLE_EQ(probe.changes.back().attack, 200.0);
    EXPECT_DOUBLE_EQ(probe.changes.back().amount, 10.0) << "the whole record";
    EXPECT_EQ(panel->valueLabel(3).getText(), "200 ms");

    // A comma is read as the decimal point.
    panel->knob(1).applyTypedText("1,5");
    EXPECT_DOUBLE_EQ(probe.changes.back().range, 1.5);
    EXPECT_EQ(panel->valueLabel(1).getText(), "1.5 oct");
    // The number of records is compared because a repeated record with the same values would look
    // like no change.
    const auto before = probe.changes.size();
    panel->knob(1).applyTypedText("wide");
    EXPECT_EQ(probe.changes.size(), before) << "text without a number changes nothing";

    // Alt+click on a knob returns it to its default.
    panel->knob(0).setBounds(0, 0, 48, 48);
    const auto alt =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    panel->knob(0).mouseDown(mouseEventOn(panel->knob(0), {24.0f, 24.0f}, alt));
    panel->knob(0).mouseUp(mouseEventOn(panel->knob(0), {24.0f, 24.0f}, alt));
    // The amount started at 10, so 0 can only come from the reset.
    EXPECT_DOUBLE_EQ(panel->knob(0).getValue(), 0.0);
    EXPECT_DOUBLE_EQ(probe.changes.back().amount, 0.0);
}

TEST(FilterScPanelTest, SourcesShowWhatIsChosenAndWhatIsGone)
{
    PanelProbe probe;
    // Source 7 is missing from the list set below, yet the lookup knows its name. The box then has
    // no selected item and shows the name as plain text.
    auto panel = probe.make({7, 0.0, 3.0, -34.0, 15.0, 400.0});
    panel->setSources({{101, "Vocals", true}, {102, "Loop", false}});
    EXPECT_EQ(panel->sourceBox().getSelectedId(), 0);
    EXPECT_EQ(panel->sourceBox().getText(), "Seven");
    EXPECT_TRUE(probe.changes.empty()) << "filling the list is not an edit";

    // Item ids are not source ids: sources are numbered from 100 by their place in the list, so
    // item 100 is the first one, source 101.
    panel->sourceBox().setSelectedId(100, juce::sendNotificationSync);
    ASSERT_EQ(probe.changes.size(), 1u);
    EXPECT_EQ(probe.changes.back().src, 101);
    // Here 101 is an item id again, the second place in the list, and so means source 102, "Loop".
    EXPECT_FALSE(panel->sourceBox().isItemEnabled(101)) << "a source that would loop cannot be picked";
    // Item 1 is the entry for no source and hands back id 0.
    panel->sourceBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(probe.changes.back().src, 0);

    auto gone = probe.make({55, 0.0, 3.0, -34.0, 15.0, 400.0});
    gone->setSources({});
    EXPECT_EQ(gone->sourceBox().getText(), "(not here)");
}

TEST(FilterScPanelTest, TheLiveLineReadsLevelsAndCutoffs)
{
    struct Case
    {
        float level, cutoff;
        const char* expected;
    };
    // A cutoff of 0 reads as the knob's own value. 523.7 stays in Hz, while 4200 is divided by
    // 1000 to give 4.2 kHz. Whole values lose their decimals, as in -7 dB and 12 kHz, and 12345.6
    // keeps all of its digits.
    for (const auto& c : {Case{-130.0f, 0.0f, "Level -inf dB   |   Cutoff now = knob"},
                          Case{-22.4f, 523.7f, "Level -22.4 dB   |   Cutoff now 523.7 Hz"},
                          Case{-7.0f, 4200.0f, "Level -7 dB   |   Cutoff now 4.2 kHz"},
                          Case{-7.0f, 12000.0f, "Level -7 dB   |   Cutoff now 12 kHz"},
                          Case{-7.0f, 12345.6f, "Level -7 dB   |   Cutoff now 12.3456 kHz"}})
    {
        PanelProbe probe;
        probe.level = c.level;
        probe.cutoff = c.cutoff;
        auto panel = probe.make({});
        // Polled by hand, so the test does not wait for a timer.
        panel->pollLiveValues();
        EXPECT_EQ(panel->liveLabel().getText(),
                  juce::String(c.expected) + "   |   green: source, orange: cutoff");
    }
}

TEST(FilterSidechain, MenusOfferLearnWhereItAppliesAndResetPublishesAtOnce)
{
    MixerStrips mixer;
    ChannelStrip a(mixer, ChannelType::audio, 3);
    // The attack of 120 differs from the default of 15, so the reset further down has a visible
    // effect.
    a.setFilterScSettings(0, {101, 50.0, 3.0, -34.0, 120.0, 400.0}, true);
    auto made = a.makeFilterScPanel(0);
    ASSERT_NE(made, nullptr);
    auto& panel = *made;
    EXPECT_EQ(panel.settings().src, 101);

    // The arguments are the filter and the knob. The range knob offers the reset alone, the amount
    // knob can be learned as well.
    EXPECT_EQ(itemTexts(a.filterScKnobMenu(0, 1)), juce::StringArray("Reset to the default value"));
    const auto amount = itemTexts(a.filterScKnobMenu(0, 0));
    EXPECT_TRUE(amount.contains("MIDI / Key Learn"));

    // Result 900 is the reset item, here for knob 3. The attack goes from 120 to 15 in the strip
    // and in the engine within this one call.
    a.filterScKnobMenuResult(panel, 0, 3, 900);
    EXPECT_DOUBLE_EQ(a.filterScSettings(0).attack, 15.0);
    EXPECT_FLOAT_EQ(a.engineChannel().sidechainFilters[0].attackMs.load(), 15.0f);

    // Result 1 starts the learning. The target is written as type, channel number and control, so
    // audio 3 gives "0:3/hpfsc".
    a.filterScKnobMenuResult(panel, 0, 0, 1);
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), "0:3/hpfsc");
    FaderMidi::endLearn(mixer.commands());

    const auto knobMenu = itemTexts(a.filterScMenu(0));
    EXPECT_TRUE(knobMenu.contains("Sidechain"));
    // This is the menu of the filter knob itself, so the low-pass of filter 1 is learned and not a
    // side chain amount.
    a.filterScMenuResult(1, 1);
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), "0:3/lpf");
    FaderMidi::endLearn(mixer.commands());
    EXPECT_EQ(panel.getTitle(), "HPF SIDECHAIN - Audio 3");
}

// Guards against a side chain edited on a strip being the strip's alone, so that the model's record, an
// undo step and the strip after the undo missed it.
TEST(FilterSidechain, AnEditInTheKnobMenusPanelIsTheModelsAnUndoStepAndShownBackByTheStrip)
{
    VoiceAndMusic channels;
    auto& model = channels.model.model();
    auto& music = channels.music;
    channels.mix.tick({&channels.voice, &music});
    // Changes left over from building the strips are delivered before the history is reset and the
    // listener attached, so that the undo step and the events counted later come from the edit.
    model.deliverChannelChanges();
    MixerHistory history({.snapshot = [&model] { return model.captureState(); },
                          .changeCount = [&model] { return model.changeCount(); }});
    history.reset();
    MixerEvents events(model);
    // Reads the channel's record in its stored form, a second view beside channelSettings(), so
    // that the test notices if the two part ways.
    const auto recorded = [&model]
    { return ChannelSettings::fromVar(model.channelRecord(0, 2)["settings"]).hpfSc; };

    // The high-pass knob's menu offers the side chain; its item opens the panel the strip makes.
    ASSERT_TRUE(itemTexts(music.filterScMenu(0)).contains("Sidechain"));
    EXPECT_FALSE(sidechainTicked(music.filterScMenu(0)));
    auto made = music.makeFilterScPanel(0);
    auto& panel = *made;
    // Item 100 is the first source offered, and the voice is the only other channel.
    panel.sourceBox().setSelectedId(100, juce::sendNotificationSync);
    panel.knob(0).setValue(-50.0, juce::sendNotificationSync);
    panel.knob(3).applyTypedText("250");

    const int voiceKey = keyIdOf(ChannelType::audio, 1);
    // The fields not named keep their defaults, which the panel must hand back untouched. The
    // typed 250 for the attack is expected as 200.
    const Sc edited{.src = voiceKey, .amount = -50.0, .attack = 200.0};
    EXPECT_EQ(model.channelSettings(0, 2)->hpfSc, edited) << "the model holds it";
    EXPECT_EQ(recorded(), edited) << "in the channel's record";
    EXPECT_EQ(model.channelSettings(0, 2)->lpfSc, Sc{}) << "the other filter keeps its own";
    const auto& engine = music.engineChannel().sidechainFilters[0];
    EXPECT_EQ(engine.sourceId.load(), voiceKey) << "the engine has it at once";
    EXPECT_FLOAT_EQ(engine.amount.load(), -0.5f);
    EXPECT_FLOAT_EQ(engine.attackMs.load(), 200.0f);
    EXPECT_EQ(music.filterScTag(0), "SC1");
    EXPECT_TRUE(sidechainTicked(music.filterScMenu(0)));
    model.deliverChannelChanges();
    EXPECT_GE(events.channelChanges, 1) << "the listeners hear of it";
    EXPECT_EQ(events.lastChannel, (std::pair<int, int>{0, 2}));

    ASSERT_TRUE(history.noteChange()) << "an undo step";
    const auto* undone = history.stepBack();
    ASSERT_NE(undone, nullptr);
    juce::var stepped;
    // The snapshot holds the records of all strips, so the music's is looked up by type 0 and
    // index 2.
    for (const auto& record : *(*undone)["strips"].getArray())
        if ((int) record["type"] == 0 && (int) record["index"] == 2)
            stepped = record;
    ASSERT_TRUE(stepped.isObject());
    EXPECT_EQ(ChannelSettings::fromVar(stepped["settings"]).hpfSc, Sc{}) << "the step holds the drive before";
    // The step only returns a state; it takes effect when the model applies it, and the history is
    // told afterwards. The redo below keeps the same order.
    model.applyState(*undone);
    history.applied();
    EXPECT_EQ(recorded(), Sc{}) << "undone in the record";
    EXPECT_EQ(music.filterScSettings(0), Sc{}) << "and shown back by the strip";
    EXPECT_TRUE(music.filterScTag(0).isEmpty());
    EXPECT_FALSE(sidechainTicked(music.filterScMenu(0)));
    // The strip shows the undone drive at once, but the engine's values are only looked at after
    // the next tick has refreshed the strip.
    channels.mix.tick({&channels.voice, &music});
    EXPECT_EQ(engine.sourceId.load(), 0) << "the engine follows with the strip's refresh";
    EXPECT_FLOAT_EQ(engine.attackMs.load(), 15.0f);

    const auto* redone = history.stepForward();
    ASSERT_NE(redone, nullptr);
    model.applyState(*redone);
    history.applied();
    EXPECT_EQ(music.filterScSettings(0), edited) << "redone";
    EXPECT_EQ(music.filterScTag(0), "SC1");
}

TEST(FilterSidechain, AMovedFilterKnobStaysLiveForItsHoldTime)
{
    MixerStrips mixer;
    ChannelStrip a(mixer, ChannelType::audio, 1);
    EXPECT_FALSE(a.filterScLive(0));
    // The synchronous notification runs the listeners inside this call, so the filter is live on
    // the next line without any messages being pumped.
    a.highPassKnob().setValue(200.0, juce::sendNotificationSync);
    EXPECT_TRUE(a.filterScLive(0));
    // The hold ends with time, and updateFilterScLiveState() has to be called to notice it, hence
    // the call inside the condition. The limit matters only when the hold never ends.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            a.updateFilterScLiveState();
            return !a.filterScLive(0);
        },
        10000));

    // Applying a whole record moves the knob without starting the hold.
    auto s = a.captureSettings();
    // Differs from the 200 set before, so the knob really moves when the record is applied.
    s.hpf = 400.0;
    a.applySettings(s);
    EXPECT_FALSE(a.filterScLive(0));
}

TEST(FilterScPanelTest, TheLiveBarAndGraphShowTheSourceLevelAndThreshold)
{
    PanelProbe probe;
    probe.level = -30.0f;
    probe.cutoff = 2000.0f;
    auto panel = probe.make({101, 60.0, 3.0, -34.0, 15.0, 400.0});
    panel->setSources({{101, "Vocals", true}});
    // Fills the whole history, so that the curve reaches across the graph and can be found at x =
    // 200.
    for (int i = 0; i < FilterScPanel::historyLength; ++i)
        panel->pollLiveValues();
    const auto shot = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
    saveArtefact(shot, "filter-sidechain-panel");

    // Bar 18,310 336x10: filled (green) to half at -30 dB, dark beyond; the threshold mark is white.
    auto isGreenish = [](juce::Colour c) { return c.getGreen() > c.getRed() && c.getGreen() > 90; };
    // The bar spans 60 dB over 336 pixels, so -30 dB ends 168 pixels in. The probe at 60 lies in
    // the filled part and the one at 300 beyond it.
    EXPECT_TRUE(isGreenish(shot.getPixelAt(18 + 60, 315))) << shot.getPixelAt(78, 315).toDisplayString(false);
    EXPECT_FALSE(isGreenish(shot.getPixelAt(18 + 300, 315)));
    // The threshold of -34 lies 26 dB above the bar's left end at -60: 26 / 60 * 336 is 145.6,
    // rounded to 146, which puts the mark at 18 + 146 - 1 = 163.
    const int markX = 18 + juce::roundToInt(26.0 / 60.0 * 336.0) - 1;
    EXPECT_GT(shot.getPixelAt(markX, 315).getBrightness(), 0.9f);

    // The level curve runs at -30 dB, half way up the graph (18,326 336x79).
    const int y = 326 + 79 / 2;
    bool found = false;
    for (int dy = -3; dy <= 3 && !found; ++dy)
        found = isGreenish(shot.getPixelAt(200, y + dy));
    EXPECT_TRUE(found);
}

// Guards against a hidden live label, left alone by the tick, that shows where the filter's name was
// before the strip was laid out anew.
TEST(FilterSidechain, ALiveLabelShowsWhereTheNameIsNowAfterTheStripWasLaidOutAnew)
{
    VoiceAndMusic channels;
    auto& music = channels.music;
    auto& high = music.filterLiveLabel(0);
    ASSERT_FALSE(high.isVisible());
    const auto before = music.filterLabelArea(0);
    music.setSize(160, 640);
    // The update runs while the label is still hidden; showing it later must not bring back the
    // old place.
    music.periodicUpdate();
    const auto after = music.filterLabelArea(0);
    // If the name had not moved, the comparison at the end would prove nothing.
    ASSERT_NE(after, before) << "the new layout moves the name";

    music.highPassKnob().setValue(120.0, juce::sendNotificationSync);
    ASSERT_TRUE(high.isVisible());
    EXPECT_EQ(high.getBounds(), after);
}

TEST(FilterSidechain, ALiveFilterShowsItsCutoffInPlaceOfItsName)
{
    VoiceAndMusic channels;
    auto& music = channels.music;
    auto& high = music.filterLiveLabel(0);
    auto& low = music.filterLiveLabel(1);
    // Counts the glyphs that the strip's own paint() places inside the filter's name area. Child
    // components are not drawn by that call, so the text of a live label does not count.
    auto namesPainted = [&](int filter)
    {
        RecordedImage shot(music.getWidth(), music.getHeight());
        music.paint(shot.g);
        int n = 0;
        for (const auto& glyph : shot.glyphs())
            n += music.filterLabelArea(filter).toFloat().contains(glyph.at) ? 1 : 0;
        return n;
    };
    EXPECT_FALSE(high.isVisible());
    EXPECT_EQ(namesPainted(0), 3) << "HPF";

    music.highPassKnob().setValue(120.0, juce::sendNotificationSync);
    EXPECT_TRUE(high.isVisible());
    EXPECT_FALSE(low.isVisible());
    EXPECT_EQ(high.getText(), "120");
    EXPECT_EQ(high.getBounds(), music.filterLabelArea(0));
    // Both start as true, so a false afterwards was written by the call. The label lies over the
    // strip and must let clicks through.
    bool clicks = true, childClicks = true;
    high.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_EQ(namesPainted(0), 0) << "the name gives way to the value";
    EXPECT_EQ(namesPainted(1), 3) << "LPF";
    music.highPassKnob().setValue(2500.0, juce::sendNotificationSync);
    EXPECT_EQ(high.getText(), "2.5k");

    // Driven by a loud voice, the label follows the moving cutoff, not the knob.
    music.highPassKnob().setValue(80.0, juce::sendNotificationSync);
    const float cutoff = channels.duckHighPassUnderLoudVoice();
    // Well above the knob's 80 Hz, so the text compared below cannot be the knob's value.
    ASSERT_GT(cutoff, 200.0f);
    music.updateFilterScTexts();
    EXPECT_EQ(high.getText(), FilterKnob::frequencyText(cutoff));

    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            music.updateFilterScLiveState();
            return !high.isVisible();
        },
        10000));
    // Three glyphs for the name and three for the tag, as the source is still set; the space
    // between them adds none.
    EXPECT_EQ(namesPainted(0), 6) << "HPF SC1 again";
}
