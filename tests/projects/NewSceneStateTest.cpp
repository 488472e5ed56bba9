/*
 * Checks the state a new scene starts from. Most tests fill a Sources with the live state from
 * liveState(), adding a template, stored scenes or a device list where needed, pass it with a
 * NewSceneRequest to NewSceneState::build, and read the returned var tree through outputOf and
 * channel. The request's kind picks the start: 0 leaves a single Master, 1 duplicates a mixer, 2
 * takes a preset or a template. The first two tests instead hold the generated records against
 * real strips and a real main window. A juce::var shares its object when copied, so several tests
 * also check that the sources stay unchanged.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "projects/NewSceneState.h"
#include "strip/ChannelStrip.h"
#include "support/MainWindowRig.h"
#include "support/WithinDeadline.h"

namespace
{
// Trees are compared as text because juce::var compares objects by identity, so two separately
// built records with equal contents would count as different. Property order counts too, as the
// text follows it.
juce::String json(const juce::var& v)
{
    return juce::JSON::toString(v, true);
}

/** A live full state with three channels, a group, a device record, port names and a tempo. */
juce::var liveState()
{
    // Left raw while it is filled; the var made on return takes the counted reference that keeps
    // it alive.
    auto* state = new juce::DynamicObject();
    juce::Array<juce::var> strips;
    for (auto [type, number] : {std::pair{ChannelType::audio, 1}, std::pair{ChannelType::group, 1},
                                std::pair{ChannelType::master, 1}})
    {
        auto record = ChannelStrip::freshChannelVar(type, number, IoRouting::outputPairId(1));
        // The same number as the id in trackGroups below, so the channels and the group record
        // agree.
        record.getDynamicObject()->setProperty("group", 1);
        strips.add(record);
    }
    state->setProperty("strips", strips);
    state->setProperty("trackGroups",
                       juce::JSON::parse(R"([{"id": 1, "name": "Band", "colour": "ff00ff00"}])"));
    state->setProperty("tempo", 97.0);
    state->setProperty("audioDevice", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"Old\" "
                                      "audioInputDeviceName=\"Old\" audioDeviceRate=\"44100.0\"/>");
    // Port names are stored as a string of JSON, not as an object, so a test has to parse them
    // again before reading a single port.
    state->setProperty("ioNames", R"({"im:1": "Voice", "im:2": "Guitar", "op:1": "Desk"})");
    state->setProperty("ducking", true);
    state->setProperty("toolbarKey", 3);
    return juce::var(state);
}

// A missing record or setting reads as 0, since a void var converts to 0; no test expects 0 from
// it.
int outputOf(const juce::var& record)
{
    return (int) record["settings"]["outputId"];
}

// Gives the first record with this type and number, or a void var when there is none. The result
// shares its object with the state, so a write through it would change the state. The state must
// hold an array under "strips", because the pointer is used unchecked.
juce::var channel(const juce::var& state, ChannelType type, int number)
{
    for (const auto& record : *state["strips"].getArray())
        if ((int) record["type"] == (int) type && (int) record["index"] == number)
            return record;
    return {};
}
} // namespace

// A fresh record that drifts from what a new strip carries would rebuild or mis-set strips on a switch.
TEST(NewSceneState, FreshRecordsAreTheRecordsOfJustMadeStrips)
{
    // Also in a mixer whose Masters default to another output than a fresh mixer's.
    for (int masterOut : {IoRouting::outputPairId(1), IoRouting::outputPairId(3)})
    {
        MixerStrips mixer;
        // Set before a strip is made, so that each strip is built with this default already in
        // place.
        mixer.model().setDefaultMasterOut(masterOut);
        for (auto type : {ChannelType::audio, ChannelType::instrument, ChannelType::aux, ChannelType::group,
                          ChannelType::master})
            for (int number : {1, 3})
            {
                // Lives for one round only, so the mixer never holds two of these strips at once.
                ChannelStrip strip(mixer, type, number);
                EXPECT_EQ(json(ChannelStrip::freshChannelVar(type, number, masterOut)),
                          json(strip.toChannelVar()))
                    << (int) type << " " << number << " on " << masterOut;
            }
    }
}

TEST(NewSceneState, TheFreshMixerIsTheOneTheMainWindowBuilds)
{
    MainWindowRig rig;
    // Brings the window to its fresh mixer first; the eight strips counted next are what the
    // generated records must match.
    rig.main->newFile();
    ASSERT_EQ(rig.main->getStrips().size(), 8u);
    const auto live = rig.main->getMixerState(true);
    const int masterOut = rig.main->mixerModel().defaultMasterOut();
    EXPECT_EQ(json(NewSceneState::baseState(live, false, masterOut)["strips"]), json(live["strips"]));
    // With true as the second argument the eight channels shrink to Master 1 alone, while the rest
    // of the live state, such as the tempo, is carried over.
    const auto single = NewSceneState::baseState(live, true, masterOut);
    ASSERT_EQ(single["strips"].size(), 1);
    EXPECT_EQ(json(single["strips"][0]), json(channel(live, ChannelType::master, 1)));
    EXPECT_EQ(single["tempo"], live["tempo"]) << "only the channels are replaced";
}

TEST(NewSceneState, AnEmptyStartCarriesTheRequestIntoTheRecordsOnly)
{
    MixerStrips mixer;
    // Names the same port as the request's first row, so a write that leaked into live names would
    // show at the end of the test.
    mixer.ioNames().portNames = {{"im:1", "Live voice"}};
    NewSceneState::Sources sources;
    sources.live = liveState();
    // Taken as text before the build: a copied var would share the live object and change along
    // with it, hiding the very change looked for.
    const auto liveText = json(sources.live);

    NewSceneRequest request;
    request.kind = 0;
    // Rows map to ports by position: the first is im:1, the empty second clears im:2, the third is
    // im:3. The first name starts with two spaces, so the order of trimming and cutting shows:
    // cutting to 24 before trimming would leave only 22 characters.
    request.inputNames = {"  A name of thirty characters!", "", "Keys"};
    request.outputPairNames = {"Stream"};
    request.masterOut = IoRouting::outputPairId(2);
    request.bpm = 128.0;
    request.hardware = "Interface";
    // The rate comes as text with its unit and must read back from the device record as the
    // integer 48000.
    request.sampleRate = "48000 Hz";
    request.bufferSize = "256";
    // Carries the name the request asks for; its 8 is what the hardware record must later report
    // as outs.
    sources.devices = {VellCables::Device{"Interface", 6, 8, {}, {}, {}}};
    const auto state = NewSceneState::build(request, sources);

    ASSERT_EQ(state["strips"].size(), 1);
    EXPECT_EQ((int) state["strips"][0]["type"], (int) ChannelType::master);
    EXPECT_EQ(outputOf(state["strips"][0]), IoRouting::outputPairId(2));
    EXPECT_EQ(state["trackGroups"].size(), 0);
    EXPECT_DOUBLE_EQ((double) state["tempo"], 128.0);
    EXPECT_TRUE((bool) state["ducking"]) << "what the wizard does not set stays the live mixer's";

    const auto names = juce::JSON::parse(state["ioNames"].toString());
    EXPECT_EQ(names["im:1"].toString(), "A name of thirty charact") << "trimmed, then the first 24";
    EXPECT_FALSE(names.hasProperty("im:2")) << "an empty row removes the name the port had";
    EXPECT_EQ(names["im:3"].toString(), "Keys");
    EXPECT_EQ(names["op:1"].toString(), "Stream");

    const auto device = juce::parseXML(state["audioDevice"].toString());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getStringAttribute("audioOutputDeviceName"), "Interface");
    // The request names no device type, so the live record's type survives while its device name
    // and rate are replaced.
    EXPECT_EQ(device->getStringAttribute("deviceType"), "JACK");
    EXPECT_EQ(device->getIntAttribute("audioDeviceRate"), 48000);
    EXPECT_EQ(device->getIntAttribute("audioDeviceBufferSize"), 256);
    const auto hardware = HardwareSetup::fromVar(state["hardware"]);
    ASSERT_EQ(hardware.devices.size(), 1u);
    EXPECT_EQ(hardware.devices[0].outs, 8);

    EXPECT_EQ(json(sources.live), liveText) << "the sources are not changed";
    EXPECT_EQ(mixer.ioNames().toJson(), R"({"im:1": "Live voice"})") << "nor the live port names";
}

// Guards against the framework's reader looping for ever on a stored device text with an instruction
// before text inside an element.
TEST(NewSceneState, AStoredDeviceTextThatWouldHangAReaderStillTakesTheRequest)
{
    NewSceneState::Sources sources;
    sources.live = liveState();
    sources.live.getDynamicObject()->setProperty("audioDevice", "<DEVICESETUP><?x?>t</DEVICESETUP>");
    NewSceneRequest request;
    request.kind = 0;
    request.hardware = "Interface";
    // The work holds copies of its inputs and a share of the result, so it uses none of this
    // test's locals, even if it outlasts the test. The result is read only once the work is known
    // to have finished.
    auto state = std::make_shared<juce::var>();
    ASSERT_TRUE(
        finishesWithin([sources, request, state] { *state = NewSceneState::build(request, sources); }));
    const auto device = juce::parseXML((*state)["audioDevice"].toString());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getStringAttribute("audioOutputDeviceName"), "Interface");
}

TEST(NewSceneState, TempoAndMasterOutputFollowTheRequestOnEveryReadyMadeStart)
{
    NewSceneState::Sources sources;
    sources.live = liveState();
    // The live mixer's default Master output, which the Default choice stands for.
    sources.defaultMasterOut = IoRouting::outputPairId(3);
    struct Case
    {
        double bpm, tempo;
        int masterOut, expectedOut;
    };
    // The tempo is held within 30 to 300: 10 becomes 30, 400 becomes 300, and 90 stays. A
    // masterOut of 0 is the Default choice, so the first row expects output pair 3 from the
    // sources.
    for (const auto& c : {Case{10.0, 30.0, 0, IoRouting::outputPairId(3)}, Case{400.0, 300.0, 0, 0},
                          Case{90.0, 90.0, IoRouting::outputMonoId(3), IoRouting::outputMonoId(3)}})
    {
        NewSceneRequest request;
        // Kind 2 without a template name takes the ready-made start at presetIndex.
        request.kind = 2;
        request.presetIndex = 0;
        request.bpm = c.bpm;
        request.masterOut = c.masterOut;
        const auto state = NewSceneState::build(request, sources);
        EXPECT_EQ(state["strips"].size(), 8);
        EXPECT_DOUBLE_EQ((double) state["tempo"], c.tempo);
        // A row with an expectedOut of 0 checks the tempo but not the output.
        if (c.expectedOut > 0)
            EXPECT_EQ(outputOf(channel(state, ChannelType::master, 1)), c.expectedOut) << c.masterOut;
        EXPECT_EQ(state["ioNames"], sources.live["ioNames"]) << "no names asked for, none changed";
        EXPECT_EQ(state["audioDevice"], sources.live["audioDevice"]);
    }
}

TEST(NewSceneState, ATemplateBringsItsChannelsButNotItsDevicesOrNames)
{
    MixerStrips mixer;
    NewSceneState::Sources sources;
    sources.live = liveState();
    // Outputs are numbered through the devices in order: the Desk has 1 and 2, the Booth 3 to 6.
    // The template's record lists the Booth alone, so its output n becomes n + 2 here: 3 moves to
    // 5, and 1 to 3.
    sources.hardware.devices = {{"Desk", 2, 2}, {"Booth", 2, 4}};
    auto stored = juce::var(new juce::DynamicObject());
    juce::Array<juce::var> strips;
    auto voice = ChannelStrip::freshChannelVar(ChannelType::audio, 7, IoRouting::outputPairId(1));
    // The var returned for "settings" shares the record's object, so this write reaches voice
    // itself.
    voice["settings"].getDynamicObject()->setProperty("outputId", IoRouting::outputMonoId(3));
    strips.add(voice);
    // Numbered 2 on purpose: the request asks for output pair 1, yet this Master must end on the
    // moved mono output 3.
    auto master = ChannelStrip::freshChannelVar(ChannelType::master, 2, IoRouting::outputPairId(1));
    master["settings"].getDynamicObject()->setProperty("outputId", IoRouting::outputMonoId(1));
    strips.add(master);
    stored.getDynamicObject()->setProperty("strips", strips);
    stored.getDynamicObject()->setProperty("tempo", 80.0);
    stored.getDynamicObject()->setProperty("ioNames", R"({"im:1": "Template name"})");
    stored.getDynamicObject()->setProperty("audioDevice",
                                           "<DEVICESETUP audioOutputDeviceName=\"Elsewhere\"/>");
    // In the template's computer output 3 was the first output of the Booth.
    stored.getDynamicObject()->setProperty(
        "hardware",
        juce::JSON::parse(R"({"devices": [{"name": "Booth", "ins": 2, "outs": 4}], "master": "Booth"})"));
    sources.templateState = stored;

    NewSceneRequest request;
    request.kind = 2;
    request.templateName = "Church";
    request.masterOut = IoRouting::outputPairId(1);
    request.bpm = 80.0;
    const auto state = NewSceneState::build(request, sources);
    ASSERT_EQ(state["strips"].size(), 2);
    EXPECT_EQ(outputOf(channel(state, ChannelType::audio, 7)), IoRouting::outputMonoId(3 + 2))
        << "the Booth's first output comes after the Desk's two here";
    EXPECT_EQ(outputOf(channel(state, ChannelType::master, 2)), IoRouting::outputMonoId(1 + 2))
        << "only a first Master takes the requested output";
    EXPECT_EQ(state["ioNames"], sources.live["ioNames"]);
    EXPECT_EQ(state["audioDevice"], sources.live["audioDevice"]);
    // The live state sets no "hardware", so both sides are void: the template's device record
    // served the port move and is not carried over.
    EXPECT_EQ(state["hardware"], sources.live["hardware"]);

    // A template no file has any more leaves the fresh mixer.
    sources.templateState = juce::var();
    EXPECT_EQ(NewSceneState::build(request, sources)["strips"].size(), 8);
}

// Guards against a template from other hardware moving only the main output: the input, the extra
// inputs and outputs and the sends stayed on the numbers of the template's computer.
TEST(NewSceneState, ATemplateFromOtherHardwareMovesEveryPortOfEveryChannel)
{
    NewSceneState::Sources sources;
    sources.live = liveState();
    // Both the Booth's inputs and its outputs start at 3 here, so each of its ports moves up by
    // two: input 2 to 4, input 3 to 5, output 1 to 3, output 4 to 6.
    sources.hardware.devices = {{"Desk", 2, 2}, {"Booth", 4, 4}};
    auto voice = ChannelStrip::freshChannelVar(ChannelType::audio, 7, IoRouting::outputPairId(1));
    // A separate value, not a view into the record: the changes below count only once they are
    // written back with settingsToVar.
    auto settings = ChannelStrip::settingsFromVar(voice["settings"]);
    settings.inputId = IoRouting::inputMonoId(2);
    settings.extraInputIds[0] = IoRouting::inputMonoId(3);
    settings.extraInputIds[1] = IoRouting::inputMonoId(9); // not on the Booth: gone
    // The sample pads, like the group and the bus below, are not device ports and must keep their
    // ids through the move.
    settings.extraInputIds[2] = IoRouting::samplePadsId;
    settings.outputId = IoRouting::outputMonoId(1);
    settings.outputExtra[0] = IoRouting::outputMonoId(4);
    settings.outputExtra[1] = IoRouting::groupId(1);
    // Two outputs further is one pair further, so the send to pair 2 must end on pair 3.
    settings.sendId[0] = IoRouting::sendIdForOutputPair(2);
    settings.sendId[1] = IoRouting::sendIdForBus(3);
    voice.getDynamicObject()->setProperty("settings", ChannelStrip::settingsToVar(settings));
    auto stored = juce::var(new juce::DynamicObject());
    stored.getDynamicObject()->setProperty("strips", juce::Array<juce::var>{voice});
    stored.getDynamicObject()->setProperty(
        "hardware",
        juce::JSON::parse(R"({"devices": [{"name": "Booth", "ins": 4, "outs": 4}], "master": "Booth"})"));
    sources.templateState = stored;
    NewSceneRequest request;
    request.kind = 2;
    request.templateName = "Church";
    request.masterOut = IoRouting::outputPairId(1);

    const auto state = NewSceneState::build(request, sources);
    const auto moved = ChannelStrip::settingsFromVar(channel(state, ChannelType::audio, 7)["settings"]);
    // Here the Booth's channels come after the Desk's two.
    EXPECT_EQ(moved.inputId, IoRouting::inputMonoId(4));
    EXPECT_EQ(moved.extraInputIds[0], IoRouting::inputMonoId(5));
    EXPECT_EQ(moved.extraInputIds[1], 0) << "a channel the Booth does not have is left empty";
    EXPECT_EQ(moved.extraInputIds[2], IoRouting::samplePadsId);
    EXPECT_EQ(moved.outputId, IoRouting::outputMonoId(3));
    EXPECT_EQ(moved.outputExtra[0], IoRouting::outputMonoId(6));
    EXPECT_EQ(moved.outputExtra[1], IoRouting::groupId(1));
    EXPECT_EQ(moved.sendId[0], IoRouting::sendIdForOutputPair(3));
    EXPECT_EQ(moved.sendId[1], IoRouting::sendIdForBus(3));
}

TEST(NewSceneState, ADuplicateCopiesTheLiveMixerOrAnotherStoredScene)
{
    NewSceneState::Sources sources;
    sources.live = liveState();
    // Built by a second call, because a copy of sources.live would share its object and take the
    // 140 as well.
    auto other = liveState();
    other.getDynamicObject()->setProperty("tempo", 140.0);
    // The active scene's slot is left void: a duplicate of index 0 must come from the live state,
    // not from the stored list.
    sources.scenes = {juce::var(), other};
    sources.activeIndex = 0;
    NewSceneRequest request;
    request.kind = 1;
    // Differs from both sources' tempos, so it would show if a duplicate took the request's tempo.
    // Index 1 gives the stored 140; 0, and the out-of-range 5 and -1, give the live 97.
    request.bpm = 60.0;
    for (auto [index, tempo] :
         {std::pair{0, 97.0}, std::pair{1, 140.0}, std::pair{5, 97.0}, std::pair{-1, 97.0}})
    {
        request.sourceIndex = index;
        const auto state = NewSceneState::build(request, sources);
        EXPECT_DOUBLE_EQ((double) state["tempo"], tempo) << index;
        EXPECT_EQ(state["strips"].size(), 3) << index;
    }
    // The copy is a copy: changing it leaves the live record alone.
    request.sourceIndex = 0;
    // The write below goes through a nested object, so it would reach the live record if only the
    // outer level had been copied.
    auto copy = NewSceneState::build(request, sources);
    copy["strips"][0].getDynamicObject()->setProperty("name", "Changed");
    EXPECT_EQ(sources.live["strips"][0]["name"].toString(), "Audio 1");
}
