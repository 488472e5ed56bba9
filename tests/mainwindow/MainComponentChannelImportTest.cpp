/*
 * Checks that channels copied from a stored scene into the live mixer keep the links among
 * themselves, lose the links to channels left behind, and leave the stored scene as it was.
 * ChannelImportRig carries the tests: open() writes and loads a two-scene project, openDialog()
 * and tick() work the list, importRows() runs a whole import and returns the text of what was cut,
 * and strip(), keyOf() and selected() read the mixer afterwards. open() has to come first, since
 * it puts the source records in scene 1 and clears the changed flag that later checks read.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "projects/ImportChannelsPanel.h"
#include "projects/ProjectFile.h"
#include "strip/ChannelStrip.h"
#include "app/PlistFile.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"

#include <functional>
#include <memory>

namespace
{
// The insert type keyedRecord() puts in the first slot. It has to name an effect with a key
// parameter, or the keySourceParamIndex() check there fails.
constexpr int compressorType = 4;

int instrumentOutput(int instrument, int k)
{
    // An instrument has a block of 128 ids, so k must stay below 128 or the id falls into the next
    // instrument's block. Output 3 of instrument 7 is the base plus 899; after the instrument
    // becomes number 2, the same output is the base plus 259.
    return 0x60000000 + instrument * 128 + k;
}

int keyId(ChannelType type, int number)
{
    // The added 1 keeps an id above 0, the value the tests expect for a key that was cut. Audio 3
    // ends in 4 and audio 5 ends in 6, so a key that followed its channel differs from one copied
    // as stored.
    return (int) type * 100 + number + 1;
}

/** A stored channel record of the source scene. */
juce::var record(ChannelType type, int number, const juce::String& name,
                 const std::function<void(ChannelStrip::Settings&)>& edit = {})
{
    ChannelStrip::Settings settings;
    // Set before edit runs, so a case that does not touch the output is on Master 1, which the
    // live mixer has, and adds no line of its own to the cuts.
    settings.outputId = IoRouting::masterOneId;
    if (edit)
        edit(settings);
    auto* o = new juce::DynamicObject();
    o->setProperty("type", (int) type);
    o->setProperty("index", number);
    // An empty name leaves the property out altogether, which gives the tests a channel stored
    // without any name.
    if (name.isNotEmpty())
        o->setProperty("name", name);
    o->setProperty("settings", ChannelStrip::settingsToVar(settings));
    // The var holds a counted reference to the object, so nobody deletes it by hand, and
    // getDynamicObject() on the result edits this same record.
    return juce::var(o);
}

/** The same record keyed by a compressor in slot 1 listening to `key`. */
juce::var keyedRecord(ChannelType type, int number, const juce::String& name, int key)
{
    // The strip is built on this mixer, so the mixer is declared first and is destroyed last.
    MixerStrips scratchMixer;
    ChannelStrip scratch(scratchMixer, type, 90);
    // A real strip is used so that the effect writes its own stored form of the key. The order
    // matters: the insert type goes into the settings, applySettings() creates the effect, and
    // only then is there something to write the key to.
    auto settings = scratch.captureSettings();
    settings.insertId[0] = compressorType;
    scratch.applySettings(settings);
    auto* effect = scratch.insertEffect(0);
    // These checks are the EXPECT kind because the ASSERT macros return without a value, which a
    // function returning a var cannot do. The explicit return below keeps a null effect from being
    // used.
    EXPECT_NE(effect, nullptr);
    if (effect == nullptr)
        return {};
    EXPECT_GE(effect->keySourceParamIndex(), 0);
    EffectEdit::write(*effect, effect->keySourceParamIndex(), (float) key);
    auto result = scratch.toChannelVar();
    // The scratch strip was made as number 90, so the stored number and name are overwritten here
    // with those the case asks for.
    result.getDynamicObject()->setProperty("index", number);
    result.getDynamicObject()->setProperty("name", name);
    return result;
}

/** A project on disk whose first scene is the live mixer and whose second holds the source records;
    opened in the rig's mixer. */
struct ChannelImportRig : MainWindowRig
{
    void open(const juce::Array<juce::var>& sourceRecords)
    {
        auto* source = new juce::DynamicObject();
        source->setProperty("strips", sourceRecords);
        sourceState = juce::var(source);
        sourceJson = juce::JSON::toString(sourceState, true);
        // The counter gives each call its own file. With one shared name, a second open() would
        // find getCurrentFile() already equal to the file and stop waiting before the new project
        // had loaded.
        const auto file = home.file("Shows/Import" + juce::String(++opened) + ".vellnomi");
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        // A failed ASSERT in here leaves open() only; the test that called it carries on.
        ASSERT_TRUE(PlistFile::write(
            file, ProjectFile::toVar({{"Live", main->getMixerState(true)}, {"Source", sourceState}}, 0, {})));
        main->loadProject(file);
        ASSERT_TRUE(pumpMessagesUntil([&] { return main->getCurrentFile() == file; }, 5000));
        ASSERT_EQ(main->getScenes().size(), 2u);
        // Clears the flag after loading, so that a later hasProjectChanged() tells about the
        // import and nothing before it.
        main->setProjectChanged(false);
        main->updateTitle();
    }

    /** The dialog of the source scene's channels, and its list. */
    ImportChannelsPanel* openDialog()
    {
        main->importChannelsFromScene(1);
        // Null means that either no dialog came up or its content is not an import panel, as for a
        // scene without channels. Callers have to check it before using the panel.
        if (!Alerts::waitForCount(1))
            return nullptr;
        for (auto* child : Alerts::top()->getChildren())
            if (auto* panel = dynamic_cast<ImportChannelsPanel*>(child))
                return panel;
        return nullptr;
    }

    static void tick(ImportChannelsPanel& panel, int row)
    {
        // This flips the row rather than setting it, so a second call on the same row unticks it.
        // The click is posted to the message loop, hence the state is remembered first and
        // messages are pumped until it differs.
        auto& box = panel.tickBox(row);
        const bool before = box.getToggleState();
        box.triggerClick();
        pumpMessagesUntil([&] { return box.getToggleState() != before; }, 5000);
    }

    /** Ticks the rows, presses Import and returns what the result says was cut ("" when nothing). */
    juce::String importRows(std::initializer_list<int> rows)
    {
        // The text returned when there is no dialog differs from the empty string for "nothing was
        // cut", so a dialog that never opened cannot pass for a clean import.
        auto* panel = openDialog();
        if (panel == nullptr)
            return "(no dialog)";
        for (int row : rows)
            tick(*panel, row);
        Alerts::press(*Alerts::top(), "Import");
        // The import runs as the dialog closes and shows its result at once, if it has one.
        if (Alerts::count() == 0)
            return {};
        auto* alert = Alerts::top();
        const auto text = Alerts::message(*alert);
        Alerts::press(*alert, "OK");
        return text;
    }

    std::vector<ChannelStrip*> selected() const
    {
        // The strips come out in mixer order, which lets a test compare them with an ordered list.
        std::vector<ChannelStrip*> out;
        for (auto& s : main->getStrips())
            if (s->isSelected())
                out.push_back(s.get());
        return out;
    }

    ChannelStrip& strip(ChannelType type, int number)
    {
        auto* s = main->findStrip(type, number);
        EXPECT_NE(s, nullptr) << (int) type << " " << number;
        if (s != nullptr)
            return *s;
        // The rig's own, gone with the test: a strip kept to the program's exit would be destroyed after
        // the framework shut down, and bring the desktop back up then.
        if (none == nullptr)
            none = std::make_unique<ChannelStrip>(noMixer, ChannelType::audio, 99);
        return *none;
    }

    int keyOf(ChannelType type, int number)
    {
        // -99 tells a missing effect apart from 0, which is a key set to Internal. The parameter
        // is a float, so it is rounded back to the whole id.
        auto* effect = strip(type, number).insertEffect(0);
        return effect == nullptr ? -99 : juce::roundToInt(effect->getParam(effect->keySourceParamIndex()));
    }

    // The source scene as a value and as text. The text is taken before the project is saved, and
    // is compared after an import with the scene the main window still holds.
    juce::var sourceState;
    juce::String sourceJson;
    int opened = 0;
    /** What strip() gives for a strip that is not there, after its failure. */
    MixerStrips noMixer;
    // Declared after noMixer, on which it is built, so it is destroyed before it.
    std::unique_ptr<ChannelStrip> none;
};

// It already ends with the dash of the first entry; a case with more cuts joins the next ones with
// a line break and a dash of its own.
const juce::String cutsHeader = "These links could not come along and are now None:\n- ";
} // namespace

// The live mixer has Audio 1-4, Instrument 1, Aux 1, Group 1 and Master 1: every imported channel gets
// a new number, so each rewired id can be told from the stored one.
TEST(MainComponentChannelImport, EveryLinkFollowsTheNewNumbersOrIsCutAndNamed)
{
    // One import: the source records, the rows to tick, the exact text of the cuts and the checks
    // on the result.
    struct Case
    {
        const char* what;
        juce::Array<juce::var> records;
        // Row positions in the dialog, counted from 0, not channel numbers. An initializer_list
        // does not own its values: they live as long as the cases array because its braces
        // initialise the member directly, so a Case should not be built elsewhere and copied in.
        std::initializer_list<int> rows;
        juce::String cuts;
        std::function<void(ChannelImportRig&)> check;
    };
    // Output 3 of instrument 7 as stored, shared by the first two cases, which differ in whether
    // that instrument comes along.
    const auto auxFed = [](ChannelStrip::Settings& s) { s.inputId = instrumentOutput(7, 3); };
    const Case cases[] = {
        {"an instrument with the Aux of its output 3",
         {record(ChannelType::instrument, 7, "Keys"), record(ChannelType::aux, 9, "Keys 3", auxFed)},
         {0},
         "",
         [](ChannelImportRig& r)
         {
             // Only row 0 is ticked, yet the Aux arrives too, because ticking an instrument also
             // ticks its outputs. Instrument 7 becomes 2 and Aux 9 becomes 2, as the live mixer
             // holds one of each.
             EXPECT_EQ(r.strip(ChannelType::instrument, 2).getName(), "Keys");
             EXPECT_EQ(r.strip(ChannelType::aux, 2).inputId(), instrumentOutput(2, 3));
         }},
        {"the Aux without its instrument",
         {record(ChannelType::instrument, 7, "Keys"), record(ChannelType::aux, 9, "Keys 3", auxFed)},
         {1},
         cutsHeader + "Keys 3: INPUT set to None (its instrument was not imported)",
         [](ChannelImportRig& r)
         {
             EXPECT_EQ(r.strip(ChannelType::aux, 2).inputId(), IoRouting::noInputId);
             // The cut must not be avoided by quietly bringing the instrument along.
             EXPECT_EQ(r.main->findStrip(ChannelType::instrument, 2), nullptr);
         }},
        {"a channel fed by an Aux channel, as main and extra input, with the Aux",
         {record(ChannelType::aux, 6, "FX"), record(ChannelType::audio, 8, "Vox",
                                                    [](ChannelStrip::Settings& s)
                                                    {
                                                        // The same Aux feeds both the main and an extra
                                                        // input, since the two are stored in different
                                                        // fields and each must be renumbered. The third id
                                                        // is a hardware input, which does not depend on any
                                                        // channel.
                                                        s.inputId = IoRouting::auxSourceId(6);
                                                        s.extraInputIds[0] = IoRouting::auxSourceId(6);
                                                        s.extraInputIds[1] = IoRouting::inputMonoId(3);
                                                    })},
         {0, 1},
         "",
         [](ChannelImportRig& r)
         {
             auto settings = r.strip(ChannelType::audio, 5).captureSettings();
             EXPECT_EQ(settings.inputId, IoRouting::auxSourceId(2));
             EXPECT_EQ(settings.extraInputIds[0], IoRouting::auxSourceId(2));
             EXPECT_EQ(settings.extraInputIds[1], IoRouting::inputMonoId(3)) << "hardware stays";
         }},
        {"a channel fed by an Aux channel that stays behind",
         {record(ChannelType::aux, 6, "FX"), record(ChannelType::audio, 8, "Vox",
                                                    [](ChannelStrip::Settings& s)
                                                    {
                                                        s.inputId = IoRouting::auxSourceId(6);
                                                        s.extraInputIds[0] = IoRouting::auxSourceId(6);
                                                    })},
         {1},
         cutsHeader +
             "Vox: INPUT set to None (its Aux channel was not imported)\n- Vox: extra INPUT set to None "
             "(its Aux channel was not imported)",
         [](ChannelImportRig& r)
         {
             auto settings = r.strip(ChannelType::audio, 5).captureSettings();
             EXPECT_EQ(settings.inputId, IoRouting::noInputId);
             // An extra input that was cut reads 0, while the main input reads noInputId. Each of
             // them gets its own line in the text.
             EXPECT_EQ(settings.extraInputIds[0], 0);
         }},
        {"a channel on group 3 with that group, and a bus and a Sum bus beside it",
         {record(ChannelType::group, 3, "Drums"),
          record(ChannelType::audio, 5, "Kick",
                 [](ChannelStrip::Settings& s)
                 {
                     s.outputId = IoRouting::groupId(3);
                     s.outputExtra[0] = IoRouting::busDestinationId(12);
                     // Four send slots with different fates: bus 257 is a Sum bus and is cut, bus
                     // 9 is kept, and 0 and 1 are already empty.
                     s.sendId = {IoRouting::sendIdForBus(257), IoRouting::sendIdForBus(9), 0, 1};
                 })},
         {0, 1},
         cutsHeader + "Kick: SEND to its Channel Sum set to None",
         [](ChannelImportRig& r)
         {
             auto settings = r.strip(ChannelType::audio, 5).captureSettings();
             EXPECT_EQ(settings.outputId, IoRouting::groupId(2));
             EXPECT_EQ(settings.outputExtra[0], IoRouting::busDestinationId(12));
             // The cut send becomes 1. The slot stored as 0 also reads back as 1, but it had no
             // link to lose, so the text names one send only.
             EXPECT_EQ(settings.sendId, (std::array<int, 4>{1, IoRouting::sendIdForBus(9), 1, 1}));
         }},
        {"a channel on a group that stays behind, and one on a Sum bus",
         {record(ChannelType::group, 3, "Drums"),
          record(ChannelType::audio, 5, "Kick",
                 [](ChannelStrip::Settings& s) { s.outputId = IoRouting::groupId(3); }),
          record(ChannelType::audio, 6, "Snare",
                 [](ChannelStrip::Settings& s) { s.outputId = IoRouting::busDestinationId(300); })},
         {1, 2},
         cutsHeader +
             "Kick: OUTPUT to its Group set to None (the Group was not imported)\n- Snare: OUTPUT to "
             "its Channel Sum set to None",
         [](ChannelImportRig& r)
         {
             // Both outputs end as noOutputId for different reasons: Kick's group was not ticked,
             // while Snare's bus 300 is a Sum bus, which is cut whatever is ticked. The text words
             // the two differently.
             EXPECT_EQ(r.strip(ChannelType::audio, 5).outputId(), IoRouting::noOutputId);
             EXPECT_EQ(r.strip(ChannelType::audio, 6).outputId(), IoRouting::noOutputId);
         }},
        {"compressors keyed from an imported channel and from buses, and a filter key",
         {record(ChannelType::audio, 3, "Kick"),
          keyedRecord(ChannelType::audio, 4, "Bass", keyId(ChannelType::audio, 3)),
          keyedRecord(ChannelType::audio, 9, "Pad", 5004), keyedRecord(ChannelType::audio, 10, "Far", 5300),
          record(ChannelType::audio, 11, "Sweep",
                 [](ChannelStrip::Settings& s) { s.hpfSc.src = keyId(ChannelType::audio, 3); })},
         {0, 1, 2, 3, 4},
         cutsHeader + "Far: side-chain key set to Internal (its source was not imported)",
         [](ChannelImportRig& r)
         {
             // New numbers follow the row order: Kick 3 becomes 5, Bass 4 becomes 6, Pad 9 becomes
             // 7, Far 10 becomes 8 and Sweep 11 becomes 9. Bass's key therefore moves from an id
             // ending in 4 to one ending in 6.
             EXPECT_EQ(r.keyOf(ChannelType::audio, 6), keyId(ChannelType::audio, 5)) << "Kick is audio 5 now";
             EXPECT_EQ(r.keyOf(ChannelType::audio, 7), 5004) << "bus 4 stays";
             EXPECT_EQ(r.keyOf(ChannelType::audio, 8), 0) << "a Sum bus key is lost";
             EXPECT_EQ(r.strip(ChannelType::audio, 9).captureSettings().hpfSc.src,
                       keyId(ChannelType::audio, 5));
         }},
        {"keys whose channel stays behind",
         {record(ChannelType::audio, 3, "Kick"),
          keyedRecord(ChannelType::audio, 4, "Bass", keyId(ChannelType::audio, 3)),
          record(ChannelType::audio, 11, "Sweep",
                 [](ChannelStrip::Settings& s) { s.lpfSc.src = keyId(ChannelType::audio, 3); })},
         {1, 2},
         cutsHeader +
             "Bass: side-chain key set to Internal (its source was not imported)\n- Sweep: filter key set "
             "to None (its channel was not imported)",
         [](ChannelImportRig& r)
         {
             // Kick is not ticked, so Bass takes number 5 and Sweep number 6. Both keys end as 0,
             // though the text calls it Internal for the compressor and None for the filter.
             EXPECT_EQ(r.keyOf(ChannelType::audio, 5), 0);
             EXPECT_EQ(r.strip(ChannelType::audio, 6).captureSettings().lpfSc.src, 0);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so that every import starts from the same live mixer and the
        // expected new numbers hold.
        ChannelImportRig r;
        r.open(c.records);
        // Counted after loading and before the import, so the difference further down is the
        // number of strips the import added.
        const auto before = r.main->getStrips().size();
        EXPECT_EQ(r.importRows(c.rows), c.cuts);
        c.check(r);
        EXPECT_EQ(r.selected().size(), r.main->getStrips().size() - before) << "exactly the new channels";
        EXPECT_TRUE(r.main->hasProjectChanged());
        EXPECT_EQ(juce::JSON::toString(r.main->getScenes()[1].state, true), r.sourceJson)
            << "source unchanged";
    }
}

TEST(MainComponentChannelImport, CopiesComeInTogetherAfterTheSelectionAndLeaveStacksAndGroupsBehind)
{
    ChannelImportRig r;
    // This record carries group and stack properties that the import has to drop, which the checks
    // on trackGroup and stackParent at the end confirm.
    auto grouped = record(ChannelType::audio, 2, "A");
    for (auto [key, value] : {std::pair<const char*, int>{"group", 2}, {"stackParent", 300}, {"stackOf", 0}})
        grouped.getDynamicObject()->setProperty(key, value);
    grouped.getDynamicObject()->setProperty("padsChannel", false);
    r.open({grouped, record(ChannelType::audio, 3, {}), record(ChannelType::master, 1, "M"),
            []
            {
                // Built in a lambda called on the spot, because the extra property can only be set
                // once the record exists.
                auto head = record(ChannelType::aux, 4, "Head");
                head.getDynamicObject()->setProperty("stackHead", true);
                return head;
            }()});
    // The import is to go in right after the selected strip. Audio 2 is not the last one, so
    // appending at the end would show as a wrong position.
    auto* x = &r.strip(ChannelType::audio, 2);
    r.main->mixerModel().deselectAll();
    x->setSelected(true);

    auto* panel = r.openDialog();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Alerts::message(*Alerts::top())
                    .endsWith("Tick the channels to import from \"Source\" into this scene:"));
    // The wait for two ticked rows after the All button only means something if none were ticked
    // before.
    ASSERT_EQ(panel->selectedRows().size(), 0) << "nothing ticked at the start";
    // Four records give two rows: the master and the stack head are left out, and the channel
    // without a name is shown as "Channel".
    EXPECT_EQ(panel->tickBox(1).getButtonText(), "Channel   (Audio)") << "no name, no master, no stack head";
    EXPECT_EQ(panel->summaryText(), "0 channels selected");
    panel->allButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return panel->selectedRows().size() == 2; }, 5000));
    EXPECT_EQ(panel->summaryText(), "2 channels selected");
    Alerts::press(*Alerts::top(), "Import");

    const auto& strips = r.main->getStrips();
    const auto at = [&](const ChannelStrip* s)
    {
        // Finds the strip by address, as its position is what is being tested. A strip that is not
        // in the list gives the list's size.
        return std::find_if(strips.begin(), strips.end(), [s](auto& o) { return o.get() == s; }) -
               strips.begin();
    };
    auto* a = r.main->findStrip(ChannelType::audio, 5);
    auto* b = r.main->findStrip(ChannelType::audio, 6);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getName(), "A");
    EXPECT_EQ(b->getName(), "Channel");
    EXPECT_EQ(at(a), at(x) + 1);
    EXPECT_EQ(at(b), at(x) + 2);
    EXPECT_EQ(a->trackGroup, 0) << "no channel group from the source";
    EXPECT_EQ(a->stackParent, 0) << "no stack from the source";
    // The strip that was selected before the import is no longer selected; the new ones have
    // replaced it.
    EXPECT_EQ(r.selected(), (std::vector<ChannelStrip*>{a, b}));
    EXPECT_EQ(Alerts::count(), 0) << "nothing was cut, so nothing is said";
}

TEST(MainComponentChannelImport, CancelNothingTickedAndScenesWithoutChannelsChangeNothing)
{
    ChannelImportRig r;
    r.open({record(ChannelType::audio, 2, "A"), record(ChannelType::master, 2, "M")});
    // Both are taken before the dialog opens, to be compared after a cancelled import and an empty
    // one.
    const auto mixer = r.main->mixerStateJson();
    const auto title = r.main->getTitleText();

    auto* panel = r.openDialog();
    ASSERT_NE(panel, nullptr);
    // A row is ticked first, so that Cancel has a choice to throw away.
    ChannelImportRig::tick(*panel, 0);
    Alerts::press(*Alerts::top(), "Cancel");
    EXPECT_EQ(r.importRows({}), "") << "Import with nothing ticked";
    EXPECT_EQ(r.main->mixerStateJson(), mixer);
    EXPECT_EQ(r.main->getTitleText(), title);
    EXPECT_FALSE(r.main->hasProjectChanged());

    // The active scene and indexes out of range: nothing at all.
    for (int index : {0, -1, 2})
    {
        // With two scenes the valid indexes are 0 and 1, and 0 is the live one. That leaves -1 and
        // 2 as the nearest indexes outside the range on either side.
        r.main->importChannelsFromScene(index);
        EXPECT_EQ(Alerts::count(), 0) << index;
    }

    // A scene of masters only.
    r.open({record(ChannelType::master, 2, "M")});
    r.main->importChannelsFromScene(1);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).endsWith("\"Source\" has no channels to import."));
    MainWindowRig::answer("Import from other scene", "OK");

    // One scene: the selector's import item says there is nothing to import from and keeps the scene.
    r.main->setScenes({{"Only", r.main->getMixerState(true)}}, 0);
    // The id belongs to an action, not a scene. The notification is asynchronous, so the message
    // only appears once messages have been pumped.
    r.main->getSceneSelector().setSelectedId(9001, juce::sendNotificationAsync);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(
        Alerts::message(*Alerts::top()).endsWith("There is no other scene in this project to import from."));
    MainWindowRig::answer("Import from other scene", "OK");
    // The selector has gone back from the import item to the only scene, whose id is 1.
    EXPECT_EQ(r.main->getSceneSelector().getSelectedId(), 1);
}

TEST(MainComponentChannelImport, TheDialogShowsIndentedOutputsAndTheWarningsOfTheTickedRows)
{
    ChannelImportRig r;
    const auto auxFed = [](ChannelStrip::Settings& s) { s.inputId = instrumentOutput(7, 3); };
    r.open({record(ChannelType::instrument, 7, "Keys"), record(ChannelType::aux, 9, "Keys 3", auxFed),
            record(ChannelType::group, 3, "Drums"),
            record(ChannelType::audio, 5, "Kick",
                   [](ChannelStrip::Settings& s) { s.outputId = IoRouting::groupId(3); }),
            record(ChannelType::aux, 6, "FX"),
            record(ChannelType::audio, 8, "Vox",
                   [](ChannelStrip::Settings& s) { s.inputId = IoRouting::auxSourceId(6); })});
    auto* panel = r.openDialog();
    ASSERT_NE(panel, nullptr);
    // Each ticked row depends on one that stays unticked: Keys 3 on row 0, Kick on row 2 and Vox
    // on row 4.
    ChannelImportRig::tick(*panel, 1);
    ChannelImportRig::tick(*panel, 3);
    ChannelImportRig::tick(*panel, 5);
    EXPECT_FALSE(panel->tickBox(0).getToggleState()) << "an output alone leaves its instrument";
    // The warnings speak of what will happen and of what is not selected, while the text after an
    // import says what was set and not imported. The two wordings are checked separately.
    EXPECT_EQ(panel->summaryText(), "3 channels selected\nKeys 3: INPUT will be None (its instrument is not "
                                    "selected)\nKick: OUTPUT to its Group will be None (the Group is not "
                                    "selected)\nVox: INPUT will be None (its Aux channel is not selected)");
    EXPECT_GT(panel->tickBox(1).getX(), panel->tickBox(0).getX()) << "the output is indented";

    auto* alert = Alerts::top();
    // Taken at scale 1, so that a pixel in the image matches a point in the alert's own
    // coordinates, which the area below is converted to.
    const auto image = alert->createComponentSnapshot(alert->getLocalBounds(), true, 1.0f);
    saveArtefact(image, "ImportChannelsDialog");
    // The summary is drawn: light text in the area under the list.
    const auto summaryArea =
        alert->getLocalArea(panel, panel->getLocalBounds().withTrimmedTop(28 + 2 + 6 * 30 + 4 + 4));
    // The trimmed top is 218 pixels, 180 of them from 6 * 30 for the six rows listed here, so it
    // has to change along with the records or the panel's layout. The later withAlpha replaces the
    // earlier one, making the colour looked for opaque white.
    EXPECT_GT(countPixelsNear(image, summaryArea,
                              juce::Colours::white.withAlpha((juce::uint8) 0xCC).withAlpha(1.0f), 90),
              50);

    // Unticking the instrument's row again is what the tick of the instrument does to its outputs.
    ChannelImportRig::tick(*panel, 0);
    EXPECT_TRUE(panel->tickBox(1).getToggleState());
    ChannelImportRig::tick(*panel, 0);
    EXPECT_FALSE(panel->tickBox(1).getToggleState());
    Alerts::press(*alert, "Cancel");
}
