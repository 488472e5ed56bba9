// The channel import controller over a window of the test's own: real strips of a real mixer model, a
// scene list of two, and a channel maker, undo history and project that make channels as Add Channel
// does (one above the highest number of the type, after the last selected strip, then the only one
// selected) and note what they were asked.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/ChannelImportController.h"
#include "projects/ChannelMaking.h"
#include "projects/ProjectChanges.h"
#include "projects/SceneList.h"
#include "remotehelp/RemoteGuard.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

namespace
{
// Runs a ChannelImportController against real strips and checks the resulting order, settings,
// selection and notices. Rig sets up six strips and an active scene without records; a test then
// hands records to the controller directly or through a second scene. The controller calls back
// into ImportFrame, which makes the strips and logs some of the calls as words. Since that log
// gathers over a whole test, it shows both what was called and how often.
int instrumentOutput(int instrument, int k)
{
    return 0x60000000 + instrument * 128 + k;
}

// Builds a channel's record as a scene holds it. The edit runs after the default output is set and
// before the settings are converted, so it can replace that output.
juce::var record(ChannelType type, int number, const juce::String& name,
                 const std::function<void(ChannelStrip::Settings&)>& edit = {})
{
    ChannelStrip::Settings settings;
    settings.outputId = IoRouting::masterOneId;
    if (edit)
        edit(settings);
    auto* o = new juce::DynamicObject();
    o->setProperty("type", (int) type);
    o->setProperty("index", number);
    o->setProperty("name", name);
    o->setProperty("settings", ChannelStrip::settingsToVar(settings));
    return juce::var(o);
}

// Plays four interfaces at once. Only note, record, layout, changed and saved reach the log; the
// remaining overrides answer with nothing or do nothing, except placeNewChannel, which makes a
// channel just as addChannel does.
struct ImportFrame : ChannelMaking, MixerUndoSteps, ProjectChanges, SceneList
{
    explicit ImportFrame(MixerStrips& model) : mixer(model)
    {
        // The notices open on a display without a window manager.
        X11Support::tolerateXErrors();
        window.setContentNonOwned(&content, false);
        content.setSize(800, 400);
    }
    ~ImportFrame() override
    {
        // Notices close while the window still exists, and the selection is emptied while its
        // strips do. The strips go last, before the mixer they were built on, which belongs to the
        // rig.
        Alerts::closeAll();
        mixer.model().deselectAll();
        strips.clear();
    }

    const std::vector<ProjectScene>& getScenes() const noexcept override { return scenes; }
    int getActiveScene() const noexcept override { return active; }
    void noteMixerChange() override { calls.add("note"); }
    void recordMixerState(const juce::var&, const juce::String&) override { calls.add("record"); }
    void noteEditWithoutMouse() override {}
    void resetMixerHistory() override {}
    bool runEditCommand(const juce::String&) override { return false; }
    std::optional<ChannelKey> placeNewChannel(ChannelType type) override { return addChannel(type); }
    std::optional<ChannelKey> insertChannel(size_t, ChannelType, int) override { return std::nullopt; }
    std::optional<ChannelKey> showChannel(ChannelKey) override { return std::nullopt; }
    std::optional<ChannelKey> addChannel(ChannelType type) override
    {
        // A type without strips starts at 1. Gaps are not filled: instruments 1 to 4 give 5, and 1
        // and 4 would give 5 as well.
        int number = 1;
        for (auto& s : strips)
            if (s->getType() == type)
                number = juce::jmax(number, s->getNumber() + 1);
        // The loop runs on past the first match, so the last selected strip decides. The result
        // stays null when nothing is selected or when that strip is the last one.
        const ChannelStrip* before = nullptr;
        for (auto it = strips.begin(); it != strips.end(); ++it)
            if ((*it)->isSelected())
                before = it + 1 != strips.end() ? (it + 1)->get() : nullptr;
        // Growing the vector may move its elements and invalidate iterators, but the strips
        // themselves stay where they are, so the plain pointer in before remains valid.
        auto* strip = strips.emplace_back(std::make_unique<ChannelStrip>(mixer, type, number)).get();
        mixer.moveStrips(strips, {strip}, before);
        mixer.model().deselectAll();
        // Leaving the new strip as the one selected makes the next channel land right after it, so
        // a series of additions keeps its order.
        strip->setSelected(true);
        return ChannelKey{(int) type, number};
    }
    void layOutChannels() override { calls.add("layout"); }
    void adoptStrip(ChannelStrip&) override {}
    void setChanged(bool changed) override { calls.add(changed ? "changed" : "saved"); }

    /** The strips' keys in the window's order, as "a1 i2 m1". */
    juce::String order() const
    {
        // The letter is picked by the type's numeric value, so the string has to follow the order
        // of the enum.
        juce::StringArray keys;
        for (auto& s : strips)
            keys.add(juce::String::charToString("aixgm"[(int) s->getType()]) + juce::String(s->getNumber()));
        return keys.joinIntoString(" ");
    }
    ChannelStrip* find(ChannelType type, int number) const { return mixer.findStrip((int) type, number); }

    MixerStrips& mixer;
    juce::Component content;
    // Not added to the desktop. It is declared after its content, which it does not own, so it is
    // destroyed first.
    juce::DocumentWindow window{"", juce::Colours::black, 0, false};
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    std::vector<ProjectScene> scenes;
    int active = 0;
    juce::StringArray calls;
};

struct Rig
{
    /** The live mixer: Audio 1, Instrument 1..4 and Master 1. */
    Rig()
    {
        // The first entry spells out the pair so that the list's element type can be deduced; the
        // others convert to it.
        for (auto [type, number] : {std::pair{ChannelType::audio, 1},
                                    {ChannelType::instrument, 1},
                                    {ChannelType::instrument, 2},
                                    {ChannelType::instrument, 3},
                                    {ChannelType::instrument, 4},
                                    {ChannelType::master, 1}})
            frame.strips.push_back(std::make_unique<ChannelStrip>(mixer, type, number));
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", juce::Array<juce::var>());
        // Lands at index 0, which is the frame's active scene.
        frame.scenes.push_back({"Live", juce::var(state), false});
    }

    /** A second scene with these records. */
    void source(const juce::Array<juce::var>& records)
    {
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", records);
        frame.scenes.push_back({"Source", juce::var(state), false});
    }

    // The order of these members matters: the frame refers to the mixer, and the controller to
    // everything above it.
    MixerStrips mixer;
    ImportFrame frame{mixer};
    RemoteGuard guard;
    ChannelImportController controller{guard, mixer, {frame, frame, frame}, {frame.content, frame.content}};
};
} // namespace

TEST(ChannelImportController, CopiesComeInAfterTheSelectionOnNewNumbersWithTheirLinksMoved)
{
    Rig r;
    // Decides where the copies go: right after Audio 1 and before the instruments.
    r.frame.find(ChannelType::audio, 1)->setSelected(true);
    const auto synth = record(ChannelType::instrument, 2, "Synth");
    // This aux listens to output 3 of Instrument 2, which is imported along with it. The link is
    // base + 2 * 128 + 3 = base + 259.
    const auto synthOut =
        record(ChannelType::aux, 7, "Synth 3", [](auto& s) { s.inputId = instrumentOutput(2, 3); });
    const auto grouped = record(ChannelType::audio, 4, "Vox", [](auto& s) { s.outputId = 4; });
    // A juce::var shares its object when copied, so an edit made by the controller in place would
    // show in these records too. The text taken beforehand is what reveals it.
    const auto source = juce::JSON::toString(juce::Array<juce::var>{synth, synthOut, grouped}, true);

    const auto cuts = r.controller.importChannelItems({{(int) ChannelType::instrument, 2, synth, "Synth"},
                                                       {(int) ChannelType::aux, 7, synthOut, "Synth 3"},
                                                       {(int) ChannelType::audio, 4, grouped, "Vox"}});

    // Four instruments exist, so the synth becomes number 5; no aux exists, so that copy gets 1;
    // the audio copy follows Audio 1 as 2.
    EXPECT_EQ(r.frame.order(), "a1 i5 x1 a2 i1 i2 i3 i4 m1");
    auto* instrument = r.frame.find(ChannelType::instrument, 5);
    auto* aux = r.frame.find(ChannelType::aux, 1);
    auto* vox = r.frame.find(ChannelType::audio, 2);
    ASSERT_NE(instrument, nullptr);
    ASSERT_NE(aux, nullptr);
    ASSERT_NE(vox, nullptr);
    EXPECT_EQ(r.mixer.model().channelRecord((int) ChannelType::instrument, 5)["name"].toString(), "Synth");
    // The link follows the synth to its new number: base + 5 * 128 + 3 = base + 643. Left at 259
    // it would play the Instrument 2 that was already there.
    EXPECT_EQ(r.mixer.model().channelSettings((int) ChannelType::aux, 1)->inputId, instrumentOutput(5, 3));
    // This output could not be carried over, so the copy has none and the returned list names the
    // channel.
    EXPECT_EQ(r.mixer.model().channelSettings((int) ChannelType::audio, 2)->outputId, IoRouting::noOutputId);
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_TRUE(cuts[0].startsWith("Vox")) << cuts[0];
    // The frame leaves just the newest strip selected, so the controller has to select the three
    // copies itself at the end.
    EXPECT_EQ(r.mixer.selectedStrips(), (std::vector<ChannelStrip*>{instrument, aux, vox}));
    // One layout and one change for three channels: both come once per import, not per channel.
    EXPECT_EQ(r.frame.calls, (juce::StringArray{"layout", "changed"}));
    EXPECT_EQ(juce::JSON::toString(juce::Array<juce::var>{synth, synthOut, grouped}, true), source)
        << "the stored records stay as they were";
}

TEST(ChannelImportController, TheActiveSceneAnIndexOutOfRangeAndAnEmptyChoiceChangeNothing)
{
    Rig r;
    r.source({record(ChannelType::audio, 2, "A")});
    const auto before = r.frame.order();
    // With two scenes, -1 lies below the range, 0 is the active scene and 2 is one past the end.
    // Each is ignored without a notice.
    for (int index : {-1, 0, 2})
    {
        SCOPED_TRACE(index);
        r.controller.importChannelsFromScene(r.frame, index);
        EXPECT_TRUE(r.frame.calls.isEmpty());
        EXPECT_EQ(Alerts::count(), 0);
    }
    EXPECT_TRUE(r.controller.importChannelItems({}).isEmpty());
    EXPECT_TRUE(r.frame.calls.isEmpty());
    EXPECT_EQ(r.frame.order(), before);
}

TEST(ChannelImportController, ASceneWithNothingToOfferOrNoOtherSceneSaysSo)
{
    Rig r;
    r.controller.chooseSceneToImportFrom(r.frame);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "Import from other scene. There is no other scene in this project to import from.");
    // Closed so that the next wait counts the second notice and not this one.
    Alerts::closeAll();

    // A master is not among the channels offered, so a scene holding nothing else counts as empty.
    r.source({record(ChannelType::master, 2, "M")});
    r.controller.importChannelsFromScene(r.frame, 1);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "Import from other scene. \"Source\" has no channels to import.");
    // Two attempts leave a single note and neither a layout nor a change, so no channel was made.
    EXPECT_EQ(r.frame.calls, juce::StringArray{"note"});
}
