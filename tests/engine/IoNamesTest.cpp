/*
 * Checks how ports, buses, routing destinations and sources get their display names. A lookup
 * prefers a custom name, then the device's channel names where those are followed, then a numbered
 * default; some answers come from a host once one is attached. Most tests set the public fields of
 * one names book and read the result back, so lookups made before answer() show the book on its
 * own and those after it show the host's share. The host also counts change notices, which the
 * tests compare with the number of edits made. The tests with whole engines check that neither
 * names nor hosts leak from one book to another.
 */
#include "engine/IoNames.h"

#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"
#include "engine/PeerAudioLink.h"
#include "support/FakeEngineHost.h"

#include <gtest/gtest.h>

namespace
{
/** Every test works on a names book of its own; `answer` puts a host of the test's own behind it. */
class IoNamesTest : public ::testing::Test
{
protected:
    // Attaches the host and returns it, so a test can hook it up and fill in its answers in one
    // statement. Until this is called the book has no host, which several tests rely on for their
    // first half.
    FakeEngineHost& answer()
    {
        names.setHost(&host);
        return host;
    }

    // Declared before the book that points to it: members are destroyed in reverse order, so the
    // book goes first and its pointer never outlives the host.
    FakeEngineHost host;
    IoNames names;
};
} // namespace

// Two names become one when they share a stem and differ by consecutive numbers or by an L/R
// ending; otherwise they are joined with a slash.
TEST_F(IoNamesTest, PairsAreNamedFromTheDeviceChannelNames)
{
    struct Case
    {
        const char* left;
        const char* right;
        const char* pair;
    };
    // Numbers must rise by exactly one, so 1 and 3, or 2 and 1, stay apart. Leading zeros are
    // dropped in the joined form: "Ch 01" and "Ch 02" give "Ch 1-2". A side letter counts in
    // either case and with a space, hyphen, underscore or nothing before it, but "L" alone leaves
    // no stem to share. Equal names are shown once, and if either name is empty the pair falls
    // back to its numbered default.
    const Case cases[] = {
        {"Mic 1", "Mic 2", "Mic 1-2"},
        {"Ch 01", "Ch 02", "Ch 1-2"},
        {"Mic 7", "Mic 8", "Mic 7-8"},
        {"In9999", "In10000", "In9999 / In10000"}, // the right run has five digits
        {"Mic 1", "Mic 3", "Mic 1 / Mic 3"},
        {"Mic 2", "Mic 1", "Mic 2 / Mic 1"},
        {"Mic 1", "Line 2", "Mic 1 / Line 2"},
        {"Line 12345", "Line 12346", "Line 12345 / Line 12346"},
        {"Guitar L", "Guitar R", "Guitar"},
        {"Guitar-l", "Guitar-r", "Guitar"},
        {"GuitarL", "GuitarR", "Guitar"},
        {"Keys_L", "Keys_R", "Keys"},
        {"Drum L", "Bass R", "Drum L / Bass R"},
        {"L", "R", "L / R"},
        {"Left", "Right", "Left / Right"},
        {"Stereo", "Stereo", "Stereo"},
        {"", "Mic 2", "In 1-2"},
        {"Mic 1", "", "In 1-2"},
    };
    for (const auto& c : cases)
    {
        // Inputs and outputs get the same names, so one table checks the pairing rule in both
        // directions.
        names.hardwareInputNames = {c.left, c.right};
        names.hardwareOutputNames = {c.left, c.right};
        EXPECT_EQ(names.portName(IoNames::inputPair, 1), juce::String(c.pair)) << c.left << " | " << c.right;
        // The default is the one expectation that depends on direction; the other rows hold no "In
        // 1-2" and pass through the replacement unchanged.
        const auto outputExpected = juce::String(c.pair).replace("In 1-2", "Out 1-2");
        EXPECT_EQ(names.portName(IoNames::outputPair, 1), outputExpected) << c.left << " | " << c.right;
    }
}

TEST_F(IoNamesTest, PortsWithoutDeviceNamesUseNumberedDefaults)
{
    // Two inputs and four outputs: output pair 2 covers channels 3 and 4 and so becomes "Phones",
    // while pair 3 would need channels 5 and 6, beyond the list, and takes its default.
    names.hardwareInputNames = {"Mic", "Guitar"};
    names.hardwareOutputNames = {"Main L", "Main R", "Phones L", "Phones R"};
    struct Case
    {
        int kind, n;
        const char* followed;
        const char* plain;
    };
    // Number 0 and numbers past the list must give a default rather than read outside the names.
    // Buses and groups read the same with the flag on or off, and a kind that doesn't exist, 6 or
    // -1, gives an empty name.
    const Case cases[] = {
        {IoNames::inputPair, 1, "Mic / Guitar", "In 1-2"},
        {IoNames::inputMono, 2, "Guitar", "In 2"},
        {IoNames::inputMono, 9, "In 9", "In 9"},
        {IoNames::inputMono, 0, "In 0", "In 0"},
        {IoNames::outputPair, 2, "Phones", "Out 3-4"},
        {IoNames::outputPair, 3, "Out 5-6", "Out 5-6"},
        {IoNames::outputMono, 1, "Main L", "Out 1"},
        {IoNames::bus, 3, "Bus 3", "Bus 3"},
        {IoNames::group, 2, "Group 2", "Group 2"},
        {6, 1, "", ""},
        {-1, 1, "", ""},
    };
    for (const auto& c : cases)
    {
        // The flag is looked at on each lookup, so flipping it takes effect without reloading the
        // device names.
        names.namesFollowHardware = true;
        EXPECT_EQ(names.portName(c.kind, c.n), juce::String(c.followed)) << c.kind << ":" << c.n;
        names.namesFollowHardware = false;
        EXPECT_EQ(names.portName(c.kind, c.n), juce::String(c.plain)) << c.kind << ":" << c.n;
    }
}

TEST_F(IoNamesTest, SettingANameTrimsCutsOrErases)
{
    // A reference, not a copy, so the check at the end sees the host's count as it stands after
    // the edits.
    const int& changes = answer().changes;

    names.setName(IoNames::bus, 12, "  Drums  ");
    EXPECT_EQ(names.customName(IoNames::bus, 12), "Drums");
    // The key is a prefix for the kind, a colon and the port number; the same text indexes
    // portNames and appears in the saved JSON.
    EXPECT_EQ(IoNames::key(IoNames::bus, 12), "b:12");
    EXPECT_EQ(IoNames::key(IoNames::inputPair, 3), "ip:3");

    // Thirty characters go in and 24 stay: the alphabet up to x.
    names.setName(IoNames::inputMono, 1, "abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_EQ(names.customName(IoNames::inputMono, 1), "abcdefghijklmnopqrstuvwx");

    // Spaces trim down to nothing, which removes the entry instead of storing an empty name. The
    // removal sends a notice as well, making three for three calls.
    names.setName(IoNames::bus, 12, "   ");
    EXPECT_EQ(names.portNames.count("b:12"), 0u);
    EXPECT_EQ(changes, 3);
}

TEST_F(IoNamesTest, RenamingAPairNamesItsHalvesAndUnnamesOnlyUntouchedOnes)
{
    // Not const here, because the test sets the count back to zero halfway.
    int& changes = answer().changes;

    // Pair n covers mono ports 2n-1 and 2n, so pair 2 names ports 3 and 4. Three entries are
    // written but the host hears of one change.
    names.rename(IoNames::inputPair, 2, "Keys");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(names.customName(IoNames::inputPair, 2), "Keys");
    EXPECT_EQ(names.customName(IoNames::inputMono, 3), "Keys L");
    EXPECT_EQ(names.customName(IoNames::inputMono, 4), "Keys R");

    // Port 4 now differs from the "Keys R" that the pair gave it, which marks it as named by hand.
    names.setName(IoNames::inputMono, 4, "Keys Right");
    // Clears the notice from setName, so the next check counts the rename alone.
    changes = 0;
    // Emptying the pair's name takes back a half only if it still reads as the pair wrote it:
    // "Keys L" goes, "Keys Right" stays.
    names.rename(IoNames::inputPair, 2, "");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(names.customName(IoNames::inputPair, 2), "");
    EXPECT_EQ(names.customName(IoNames::inputMono, 3), "");
    EXPECT_EQ(names.customName(IoNames::inputMono, 4), "Keys Right");

    // A long pair name keeps 24 characters; its halves take 22 and the side.
    names.rename(IoNames::outputPair, 1, "A very long output pair name");
    // The name is trimmed before it is cut, so the space that ends up as character 24 is kept. The
    // halves take 22 characters plus a space and the letter, 24 again.
    EXPECT_EQ(names.customName(IoNames::outputPair, 1), "A very long output pair ");
    EXPECT_EQ(names.customName(IoNames::outputMono, 1), "A very long output pai L");
    EXPECT_EQ(names.customName(IoNames::outputMono, 2), "A very long output pai R");
    // The halves are recognised in their shortened form too: both disappear with the pair, and the
    // hand-made name of input 4 is all that is left.
    names.rename(IoNames::outputPair, 1, " ");
    EXPECT_EQ(names.toJson(), "{\"im:4\": \"Keys Right\"}");

    // Mono ports and buses are named as they are.
    names.rename(IoNames::bus, 1, "Verb");
    EXPECT_EQ(names.customName(IoNames::bus, 1), "Verb");
    // The two entries are "im:4" from before and "b:1"; a bus has no halves to add.
    EXPECT_EQ(names.portNames.size(), 2u);
}

TEST_F(IoNamesTest, RenamingWithoutAHostStillNamesTheHalves)
{
    // With no host there is nobody to notify, and the names must still be written.
    names.rename(IoNames::inputPair, 1, "Vox");
    EXPECT_EQ(names.customName(IoNames::inputMono, 2), "Vox R");
    EXPECT_EQ(names.host(), nullptr);
}

TEST_F(IoNamesTest, CustomNamesSurviveAJsonRoundTrip)
{
    names.setName(IoNames::bus, 1, "Drums");
    // The quotes must be escaped in the JSON, and the accents and symbols must survive as they
    // are.
    names.setName(IoNames::inputPair, 3, juce::String::fromUTF8("Guitar «Strat» \"62\""));
    names.setName(IoNames::group, 16, juce::String::fromUTF8("Ünïcödé ✓"));
    const auto saved = names.portNames;
    const auto text = names.toJson();
    EXPECT_FALSE(text.containsChar('\n'));
    EXPECT_TRUE(text.startsWith("{\"b:1\": \"Drums\"")) << text;

    // Emptied first, so that whatever is compared afterwards can only have come from the text.
    names.portNames.clear();
    names.fromJson(text);
    EXPECT_EQ(names.portNames, saved);

    // Values are taken as they are stored; empty ones are dropped.
    names.fromJson(R"({"b:2": "  Spaced  ", "b:3": "", "ip:1": 42})");
    // Loading doesn't trim as setName does, and the number 42 stored for the input pair is read as
    // text.
    EXPECT_EQ(names.customName(IoNames::bus, 2), "  Spaced  ");
    EXPECT_EQ(names.portNames.count("b:3"), 0u);
    EXPECT_EQ(names.customName(IoNames::inputPair, 1), "42");

    for (const char* bad : {"[\"b:1\", \"x\"]", "not json", "", "\"text\"", "12"})
    {
        // A name is put in before each attempt, so an empty book proves that text which isn't a
        // JSON object clears what was there instead of leaving it.
        names.setName(IoNames::bus, 1, "Drums");
        names.fromJson(bad);
        EXPECT_TRUE(names.portNames.empty()) << bad;
    }
}

TEST_F(IoNamesTest, NamesBeyondTheBasicPlaneComeBackUnchangedAndLoneHalvesAsReplacements)
{
    const auto mic = juce::String::fromUTF8("Mic 🎤");
    const auto voice = juce::String::fromUTF8("Voz Ünïcødé 日本 🎤");
    // 0xd83c is the first half of a surrogate pair without its second half, so it is no character
    // by itself. The closing 0 ends the string.
    const juce::juce_wchar lone[] = {'L', 'o', 'n', 'e', ' ', 0xd83c, 0};
    names.setName(IoNames::inputMono, 1, mic);
    names.setName(IoNames::inputPair, 2, voice);
    names.setName(IoNames::bus, 3, juce::String(juce::CharPointer_UTF32(lone)));
    const auto text = names.toJson();

    names.portNames.clear();
    names.fromJson(text);
    EXPECT_EQ(names.customName(IoNames::inputMono, 1), mic);
    // Four characters and the microphone, counted as one code point although UTF-16 needs two
    // units for it.
    EXPECT_EQ(names.customName(IoNames::inputMono, 1).length(), 5);
    EXPECT_EQ(names.customName(IoNames::inputPair, 2), voice);
    // The three bytes are UTF-8 for U+FFFD, the replacement character that stands in for the lone
    // half.
    EXPECT_EQ(names.customName(IoNames::bus, 3), juce::String::fromUTF8("Lone \xef\xbf\xbd"));
}

TEST_F(IoNamesTest, DestinationsAreNamed)
{
    names.setName(IoNames::group, 5, "Choir");
    names.setName(IoNames::outputPair, 2, "Phones");
    names.setName(IoNames::bus, 200, "Last");
    struct Case
    {
        int id;
        const char* name;
    };
    // These run without a host, so the names are the book's own. Bus numbers above 256 are sums
    // counted from 1, hence 257 is "Sum 1". Master 1 goes without a number and later ones carry
    // theirs.
    const Case plain[] = {
        {IoRouting::noOutputId, "- None -"},
        {IoRouting::masterId(1), "Master"},
        {0, "Master"},    // names nothing: master 1
        {9301, "Master"}, // names nothing: master 1
        {IoRouting::masterId(2), "Master 2"},
        {IoRouting::masterId(32), "Master 32"},
        {IoRouting::groupId(4), "Group 4"},
        {IoRouting::groupId(5), "Choir"},
        {IoRouting::outputMonoId(1), "Out 1"},
        {IoRouting::outputPairId(2), "Phones"},
        {IoRouting::outputPairId(1), "Out 1-2"},
        {IoRouting::outputMonoId(5), "Out 5"},
        {IoRouting::busDestinationId(3), "Bus 3"},
        {IoRouting::busDestinationId(200), "Last"},
        {IoRouting::busDestinationId(257), "Sum 1"},
        {IoRouting::jamSendId, "Veyra"},
        {IoRouting::outputRouterId(3), "Output Router 3"},
    };
    for (const auto& c : plain)
        EXPECT_EQ(names.destinationName(c.id), juce::String(c.name)) << c.id;

    // A device name is added after the router's own name, whereas a master's name replaces the
    // default. Router 4 and master 1, which the host doesn't list, keep their defaults.
    answer().deviceOuts = {{3, "Speakers"}};
    host.masters = {{2, "Stream Mix"}};
    EXPECT_EQ(names.destinationName(IoRouting::outputRouterId(3)), "Output Router 3: Speakers");
    EXPECT_EQ(names.destinationName(IoRouting::outputRouterId(4)), "Output Router 4");
    EXPECT_EQ(names.destinationName(IoRouting::masterId(2)), "Stream Mix");
    EXPECT_EQ(names.destinationName(IoRouting::masterId(1)), "Master");
}

TEST_F(IoNamesTest, SourcesAreNamed)
{
    // The custom name wins over the device's "Mic R" for the mono port, yet input pair 1 is still
    // "Mic": a pair is named from the device names, not from the custom names of its halves.
    names.setName(IoNames::inputMono, 2, "Vocal");
    names.hardwareInputNames = {"Mic L", "Mic R", "Line 3", "Line 4"};
    // The fields are the key, the display name and whether the application is running; a stopped
    // one is marked in its name, and a code not in this map is unknown.
    names.appInputs[77] = {"player", "Player", true};
    names.appInputs[78] = {"chat", "Chat", false};
    struct Case
    {
        int id;
        const char* name;
    };
    // Peers are numbered from 0 but shown from 1, so peer 2 is "person 3". Bus 300 is sum 300 -
    // 256 = 44.
    const Case cases[] = {
        {IoRouting::inputMonoId(1), "Mic L"},
        {IoRouting::inputMonoId(2), "Vocal"},
        {IoRouting::inputPairId(1), "Mic"},
        {IoRouting::inputPairId(2), "Line 3-4"},
        {IoRouting::inputMonoId(9), "In 9"},
        {IoRouting::inputPairId(5), "In 9-10"},
        {IoRouting::busSourceId(1), "Bus 1"},
        {IoRouting::busSourceId(300), "Sum 44"},
        {IoRouting::samplePadsId, "Sample Pads"},
        {IoRouting::mediaPlayerId, "Media"},
        {IoRouting::jamRoomId, "Veyra: Everyone"},
        {IoRouting::jamPeerId(2), "Veyra: person 3"},
        {IoRouting::auxSourceId(4), "Aux 4"},
        {IoRouting::applicationSourceId(77), "Player"},
        {IoRouting::applicationSourceId(78), "Chat (not running)"},
        {IoRouting::applicationSourceId(79), "Application (unknown)"},
        {IoRouting::noInputId, "None"},
        {0, "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.sourceName(c.id), juce::String::fromUTF8(c.name)) << std::hex << c.id;

    // Peer 0 takes the host's name, while peer 1, which the host doesn't know, keeps the numbered
    // form.
    answer().peers = {{0, "Rina"}};
    EXPECT_EQ(names.sourceName(IoRouting::jamPeerId(0)), "Veyra: Rina");
    EXPECT_EQ(names.sourceName(IoRouting::jamPeerId(1)), "Veyra: person 2");
    EXPECT_EQ(names.sourceName(IoRouting::auxSourceId(4)), ""); // the host's answer stands even when empty
}

TEST_F(IoNamesTest, SumBusesTakeTheirNamesFromTheMixer)
{
    EXPECT_EQ(names.busName(257), "Sum 1");
    EXPECT_EQ(names.busName(3), "Bus 3");
    // With 258 listed twice the first entry wins. An empty name for 259 is still an answer, while
    // 260 is absent and falls back to 260 - 256 = 4.
    answer().sums = {{258, "Drum Sum"}, {259, ""}, {258, "Second"}};
    EXPECT_EQ(names.busName(258), "Drum Sum");
    EXPECT_EQ(names.busName(259), "");
    EXPECT_EQ(names.busName(260), "Sum 4");
    names.setName(IoNames::bus, 257, "Ignored");
    EXPECT_EQ(names.busName(257), "Sum 1"); // custom names reach the user's buses only
}

TEST_F(IoNamesTest, MadeUpNamesGoThroughTheHostsTranslation)
{
    // Brackets show which parts of a name were handed to the translation.
    answer().translation = [](const juce::String& english) { return "[" + english + "]"; };
    using namespace IoRouting;
    struct Case
    {
        int id;
        const char* name;
    };
    // The number is added after translation, so the translated piece keeps its trailing space:
    // "Master " for master 2, but plain "Master" for master 1. Names without brackets are never
    // handed over.
    const Case destinations[] = {
        {outputMonoId(1), "[Out ]1"},
        {outputPairId(1), "[Out ]1-2"},
        {masterId(1), "[Master]"},
        {masterId(2), "[Master ]2"},
        {busDestinationId(3), "[Bus ]3"},
        {outputRouterId(2), "[Output Router ]2"},
        {groupId(2), "Group 2"},
        {noOutputId, "- None -"},
        {jamSendId, "Veyra"},
    };
    for (const auto& c : destinations)
        EXPECT_EQ(names.destinationName(c.id), juce::String(c.name)) << c.id;

    // An unnamed peer is translated in two pieces, the prefix and "person ", and the number
    // follows.
    const Case sources[] = {
        {noInputId, "[None]"},
        {jamRoomId, "[Veyra: Everyone]"},
        {jamPeerId(1), "[Veyra: ][person ]2"},
        {applicationSourceId(77), "[Application (unknown)]"},
        {inputMonoId(1), "In 1"}, // "In " is never translated
        {inputPairId(1), "In 1-2"},
        {samplePadsId, "Sample Pads"},
    };
    for (const auto& c : sources)
        EXPECT_EQ(names.sourceName(c.id), juce::String(c.name)) << std::hex << c.id;
}

// Each book asks its own host for the language: a mixer whose host translates does not make another
// engine's names change, and a book without a host names everything in English.
TEST(IoNames, EachBookTellsItsNamesInItsOwnHostsLanguage)
{
    FakeEngineHost bracketing, plain;
    bracketing.translation = [](const juce::String& english) { return "[" + english + "]"; };
    IoNames translated, untranslated, hostless;
    translated.setHost(&bracketing);
    untranslated.setHost(&plain);
    // The first row spells out std::tuple so that the list's element type can be deduced; the
    // braced rows are then converted to it.
    for (const auto& [book, none, master] : {std::tuple{&translated, "[None]", "[Master ]2"},
                                             {&untranslated, "None", "Master 2"},
                                             {&hostless, "None", "Master 2"}})
    {
        EXPECT_EQ(book->sourceName(IoRouting::noInputId), juce::String(none));
        EXPECT_EQ(book->destinationName(IoRouting::masterId(2)), juce::String(master));
    }

    PeerAudioLink bridge, otherBridge;
    AudioEngine engine{bridge}, other{otherBridge};
    // The host is given to the engine, not to its book, and must reach the book from there.
    engine.setHost(&bracketing);
    EXPECT_EQ(engine.ioNames().sourceName(IoRouting::noInputId), "[None]");
    EXPECT_EQ(other.ioNames().sourceName(IoRouting::noInputId), "None") << "an engine nobody hosts";
}

TEST_F(IoNamesTest, ApplicationsRoundTripWithoutTheirRunningState)
{
    const int code = IoRouting::applicationCode("player.exe");
    names.appInputs[code] = {"player.exe", "Media Player", true};
    const auto text = names.appInputsToJson();
    EXPECT_FALSE(text.contains("running"));

    names.appInputs.clear();
    // An entry the saved text doesn't hold. It has to survive the load, because applications are
    // merged into the map, unlike port names, which are replaced.
    names.appInputs[5] = {"kept", "Kept", true};
    names.appInputsFromJson(text);
    // Stops the test if the entry is missing, since indexing the map below would otherwise create
    // an empty one.
    ASSERT_EQ(names.appInputs.count(code), 1u);
    EXPECT_EQ(names.appInputs[code].name, "Media Player");
    // It was running when saved; loaded entries start as not running.
    EXPECT_FALSE(names.appInputs[code].running);
    EXPECT_EQ(names.appInputs.count(5), 1u);

    // The code comes from the key, not from the property name; entries without a key are skipped.
    names.appInputsFromJson(R"({"1": {"key": "chat", "name": "Chat"}, "2": {"name": "No key"}, "3": 7})");
    EXPECT_EQ(names.appInputs.count(1), 0u);
    EXPECT_EQ(names.appInputs[IoRouting::applicationCode("chat")].name, "Chat");
    // The player, entry 5 and the chat. The object without a key and the bare 7 added nothing.
    EXPECT_EQ(names.appInputs.size(), 3u);
}

TEST_F(IoNamesTest, SideStemsAndTrailingNumbers)
{
    // The side is matched whatever its case, and separators before it and spaces around the stem
    // are removed. A name that is just the side, or doesn't end in it, comes back whole.
    EXPECT_EQ(IoNames::sideStem("Mic L", "L"), "Mic");
    EXPECT_EQ(IoNames::sideStem("mic l", "L"), "mic");
    EXPECT_EQ(IoNames::sideStem(" Mic  -L", "L"), "Mic");
    EXPECT_EQ(IoNames::sideStem("L", "L"), "L");
    EXPECT_EQ(IoNames::sideStem("Left", "L"), "Left");

    juce::String stem;
    int number = 0;
    // Up to four digits count as a number, leading zeros included: "0007" gives 7, while the five
    // digits of "00007" are refused. The stem keeps its trailing space.
    EXPECT_TRUE(IoNames::trailingNumber("Ch 0007", stem, number));
    EXPECT_EQ(stem, "Ch ");
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(IoNames::trailingNumber("Ch 00007", stem, number));
    EXPECT_FALSE(IoNames::trailingNumber("Ch", stem, number));
    // Digits alone are accepted and leave an empty stem.
    EXPECT_TRUE(IoNames::trailingNumber("12", stem, number));
    EXPECT_EQ(stem, "");
}

// Two sessions in one process: each engine keeps its own names, and its names and change notices
// come from its own host.
TEST_F(IoNamesTest, TwoEnginesSideBySideKeepTheirOwnNamesAndHosts)
{
    PeerAudioLink bridgeA, bridgeB;
    AudioEngine engineA{bridgeA}, engineB{bridgeB};
    auto& a = engineA.ioNames();
    auto& b = engineB.ioNames();
    FakeEngineHost hostA, hostB;
    hostA.masters = {{1, "Stream"}};
    hostA.sums = {{258, "Drums"}};
    hostA.peers = {{0, "Rina"}};
    hostA.deviceOuts = {{2, "Speakers"}};
    hostB.masters = {{1, "Room"}};
    hostB.auxes = {{3, "Talkback"}};
    engineA.setHost(&hostA);
    engineB.setHost(&hostB);
    EXPECT_EQ(a.host(), &hostA);
    EXPECT_EQ(engineB.host(), &hostB);

    // The one edit on A that sends a notice.
    a.setName(IoNames::bus, 1, "Verb");
    a.hardwareInputNames = {"Mic", "Line"};
    a.appInputsFromJson(R"({"1": {"key": "player.exe", "name": "Player"}})");
    a.namesFollowHardware = false;
    // Loads a group name into B alone; A's group 1 must keep its default.
    b.fromJson(R"({"g:1": "Choir"})");
    b.hardwareInputNames = {"Kick", "Snare"};
    EXPECT_EQ(a.busName(1), "Verb");
    EXPECT_EQ(b.busName(1), "Bus 1");
    EXPECT_EQ(a.destinationName(IoRouting::groupId(1)), "Group 1");
    EXPECT_EQ(b.destinationName(IoRouting::groupId(1)), "Choir");
    EXPECT_EQ(a.sourceName(IoRouting::inputPairId(1)), "In 1-2") << "names follow A's hardware no more";
    EXPECT_EQ(b.sourceName(IoRouting::inputPairId(1)), "Kick / Snare");
    const int player = IoRouting::applicationCode("player.exe");
    EXPECT_EQ(a.appSourceName(player), "Player (not running)");
    EXPECT_EQ(b.appSourceName(player), "Application (unknown)");
    EXPECT_EQ(b.appInputsToJson(), "{}");
    // Loading from JSON and setting fields directly send no notice, so A counts its setName and B
    // nothing.
    EXPECT_EQ(hostA.changes, 1);
    EXPECT_EQ(hostB.changes, 0);

    // Each host knows things the other doesn't, so an answer from the wrong host would show up as
    // a name instead of a default. A's host has no auxes, and its empty answer stands.
    EXPECT_EQ(a.destinationName(IoRouting::masterId(1)), "Stream");
    EXPECT_EQ(a.busName(258), "Drums");
    EXPECT_EQ(a.sourceName(IoRouting::jamPeerId(0)), "Veyra: Rina");
    EXPECT_EQ(a.destinationName(IoRouting::outputRouterId(2)), "Output Router 2: Speakers");
    EXPECT_EQ(a.sourceName(IoRouting::auxSourceId(3)), "");
    EXPECT_EQ(b.destinationName(IoRouting::masterId(1)), "Room");
    EXPECT_EQ(b.busName(258), "Sum 2");
    EXPECT_EQ(b.sourceName(IoRouting::jamPeerId(0)), "Veyra: person 1");
    EXPECT_EQ(b.destinationName(IoRouting::outputRouterId(2)), "Output Router 2");
    EXPECT_EQ(b.sourceName(IoRouting::auxSourceId(3)), "Talkback");
    b.rename(IoNames::inputPair, 1, "Keys");
    EXPECT_EQ(hostA.changes, 1);
    EXPECT_EQ(hostB.changes, 1) << "a pair and its halves are one change";
    EXPECT_EQ(a.customName(IoNames::inputMono, 1), "");

    // An engine whose window is gone names everything itself.
    engineB.setHost(nullptr);
    // Without its host the book returns to its defaults: "Room" becomes "Master" and "Talkback"
    // becomes "Aux 3".
    EXPECT_EQ(b.destinationName(IoRouting::masterId(1)), "Master");
    EXPECT_EQ(b.sourceName(IoRouting::auxSourceId(3)), "Aux 3");
    // Notifying with no host must do nothing; the former host's count stays where it was.
    b.notifyChanged();
    EXPECT_EQ(hostB.changes, 1);
}
