/*
 * Exercises reading a project from a juce::var tree or plist bytes, writing it back, and repairing
 * or counting the channel numbers inside a scene's state. The small helpers build strips and
 * states by hand, or load a saved project from the source tree, so the tests can damage the input
 * in known ways. Reading reports a status and fills a Contents, and a refused root has to leave
 * that Contents as it was. The channel number tests call ChannelNumbers directly, and later tests
 * confirm that ProjectFile::fromVar applies the same rules to scenes it reads.
 */
#include <gtest/gtest.h>

#include "mixer/ChannelNumbers.h"
#include "projects/ProjectFile.h"
#include "app/PlistFile.h"

namespace
{
juce::var parse(const juce::String& json)
{
    // Text that is not valid JSON gives a void var rather than an error, so a typo in a test's
    // root behaves like an empty root.
    return juce::JSON::parse(json);
}

juce::var strip(int type, int index)
{
    // The returned var takes a counted reference to the object, which is what frees it.
    auto* record = new juce::DynamicObject();
    record->setProperty("type", type);
    record->setProperty("index", index);
    return juce::var(record);
}

// Copies of the returned var share one object, so a strip added through one copy shows in the
// others.
juce::var stateWith(std::initializer_list<juce::var> strips)
{
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", juce::Array<juce::var>(strips));
    return juce::var(state);
}

/** Whether the bytes open as a project, the way the opener reads a file. */
bool opensAsProject(const char* data, size_t size)
{
    // Both steps must succeed: the bytes have to parse as a plist, and the resulting tree has to
    // hold a usable project.
    const auto parsed = PlistFile::parseBytes(data, size);
    ProjectFile::Contents contents;
    return parsed.ok() && ProjectFile::fromVar(parsed.value, contents) == ProjectFile::ReadStatus::ok;
}

/** A project as the program saved it: the factory project installed on first start. */
std::string savedProject()
{
    // A file that cannot be read leaves the block empty. The callers catch that with their checks
    // on text size and on the number of mutations.
    juce::MemoryBlock data;
    juce::File(TESSARO_SOURCE_DIR)
        .getChildFile("resources/catalogue/My Preset.vellnomi")
        .loadFileAsData(data);
    return data.toString().toStdString();
}

// Reduces a state to its (type, index) pairs in strip order, so an expectation covers both the
// numbers and the order. "strips" must be an array, since getArray gives null for anything else.
std::vector<std::pair<int, int>> keysOf(const juce::var& state)
{
    std::vector<std::pair<int, int>> keys;
    for (const auto& record : *state["strips"].getArray())
        keys.emplace_back((int) record["type"], (int) record["index"]);
    return keys;
}
} // namespace

TEST(ProjectFile, DamagedRootsAreNoProjectAndLeaveTheContentsUntouched)
{
    // A real document, cut in half for the "truncated" case. That case passes on whatever value
    // the failed parse leaves, without looking at its error, and this value must not read as a
    // project either.
    const auto wellFormed =
        PlistFile::toDocumentText(ProjectFile::toVar({{"A", stateWith({strip(0, 1)}), false}}, 0, {}));
    struct Case
    {
        const char* what;
        juce::var root;
        ProjectFile::ReadStatus expected;
    };
    // The two statuses differ in how far reading got: notAProject means there is no non-empty list
    // of scenes, noUsableScene means the list has entries but none with a usable state.
    const Case cases[] = {
        {"nothing", {}, ProjectFile::ReadStatus::notAProject},
        {"a text root", "scenes", ProjectFile::ReadStatus::notAProject},
        {"no scenes", parse(R"({"app": "Tessaro"})"), ProjectFile::ReadStatus::notAProject},
        {"scenes a text", parse(R"({"scenes": "A"})"), ProjectFile::ReadStatus::notAProject},
        {"scenes a dictionary", parse(R"({"scenes": {"name": "A"}})"), ProjectFile::ReadStatus::notAProject},
        {"no scene", parse(R"({"scenes": []})"), ProjectFile::ReadStatus::notAProject},
        {"truncated", PlistFile::parse(wellFormed.substring(0, wellFormed.length() / 2)).value,
         ProjectFile::ReadStatus::notAProject},
        {"entries of the wrong type", parse(R"({"scenes": [1, "two", [3], {"state": "x"}, {"name": "n"}]})"),
         ProjectFile::ReadStatus::noUsableScene},
    };
    for (const auto& c : cases)
    {
        ProjectFile::Contents contents;
        // A value no case would produce, so a reader that resets or sets the index before refusing
        // is noticed.
        contents.activeScene = 7;
        EXPECT_EQ(ProjectFile::fromVar(c.root, contents), c.expected) << c.what;
        EXPECT_TRUE(contents.scenes.empty()) << c.what;
        EXPECT_EQ(contents.activeScene, 7) << c.what;
    }
}

// Guards against a file cut short (a full disk, a copy broken off) opening as the part before the cut.
TEST(ProjectFile, ASavedProjectCutAtAnyPointIsNoProject)
{
    const auto text = savedProject();
    // Without this, an unreadable file would give empty text and hardly any cuts to try.
    ASSERT_GT(text.size(), 4000u);
    // The uncut text has to open, otherwise refusing the cuts would prove nothing.
    ASSERT_TRUE(opensAsProject(text.data(), text.size()));
    // The offset just past the final closing tag. If that tag starts at 4992, its 8 characters end
    // at 5000, and the cuts tried are 0 to 4999.
    const auto complete = text.rfind("</plist>") + std::string("</plist>").size();
    int accepted = 0;
    std::string firstAccepted;
    for (size_t cut = 0; cut < complete; ++cut)
        if (opensAsProject(text.data(), cut))
        {
            // Keeps up to 60 characters before the first accepted cut for the failure message: a
            // cut at 100 shows 40 to 99, a cut at 25 shows 0 to 24. Counting instead of failing
            // per cut keeps thousands of cut points to one message.
            if (accepted++ == 0)
                firstAccepted = text.substr(cut > 60 ? cut - 60 : 0, juce::jmin<size_t>(cut, 60));
        }
    EXPECT_EQ(accepted, 0) << "of " << complete << " cut points; the first ends \"..." << firstAccepted
                           << "\"";
    // Only what follows the document's last element may go.
    EXPECT_TRUE(opensAsProject(text.data(), complete));
}

// Guards against files whose tags were damaged opening with their elements moved about.
TEST(ProjectFile, ASavedProjectWithALostOrWrongClosingTagIsNoProject)
{
    const auto text = savedProject();
    int mutations = 0;
    for (size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 2))
    {
        const auto end = text.find('>', at);
        ASSERT_NE(end, std::string::npos);
        // Works on a fresh copy, so each document tried carries a single damaged tag. For "</key>"
        // at 10 the '>' is at 15, and 6 characters are erased.
        auto lost = text;
        lost.erase(at, end + 1 - at);
        EXPECT_FALSE(opensAsProject(lost.data(), lost.size()))
            << "without " << text.substr(at, end + 1 - at) << " at " << at;
        const auto name = text.substr(at + 2, end - at - 2);
        auto wrong = text;
        // The replacement differs from the original name in either branch: "dict" becomes "array",
        // and anything else, "array" included, becomes "dict".
        wrong.replace(at + 2, name.size(), name == "dict" ? "array" : "dict");
        EXPECT_FALSE(opensAsProject(wrong.data(), wrong.size()))
            << "with " << name << " closed wrongly at " << at;
        mutations += 2;
    }
    // Shows the loop really ran. Two mutations per tag means at least 51 closing tags were found.
    EXPECT_GT(mutations, 100);
}

TEST(ProjectFile, ReadsScenesInOrderWithTheirDefaultsAndClampsTheActiveScene)
{
    // The third entry is dropped because its state is not an object, which leaves four scenes with
    // indices 0 to 3. The second has no name or locked key and so shows the defaults.
    const auto scenes = R"([{"name": "Intro", "state": {"strips": []}, "locked": true},
                            {"state": {"strips": []}},
                            {"name": "Broken", "state": "not a state"},
                            {"name": "Talk", "state": {"strips": []}},
                            {"name": "Outro", "state": {"strips": []}}])";
    struct Case
    {
        const char* active;
        int expected;
    };
    // Below the range goes to 0, 99 goes to the last index 3, and 2.7 loses its fraction. A number
    // given as text counts as no number and gives 0, as does an absent key.
    for (const auto& c : std::vector<Case>{{"-3", 0}, {"99", 3}, {"2", 2}, {"2.7", 2}, {"\"2\"", 0}, {"", 0}})
    {
        // The value is pasted in as raw JSON so that its type can vary. The empty case leaves the
        // whole key out.
        const juce::String activeKey = juce::String(c.active).isEmpty()
                                           ? juce::String()
                                           : juce::String(R"("activeScene": )") + c.active + ", ";
        // A foreign app name and a higher version do not stop the file from being read.
        const auto root =
            parse("{" + activeKey + R"("app": "Other", "version": 7, "scenes": )" + scenes + "}");
        ProjectFile::Contents contents;
        ASSERT_EQ(ProjectFile::fromVar(root, contents), ProjectFile::ReadStatus::ok) << c.active;
        EXPECT_EQ(contents.activeScene, c.expected) << c.active;
        ASSERT_EQ(contents.scenes.size(), 4u);
        EXPECT_EQ(contents.scenes[0].name, "Intro");
        EXPECT_TRUE(contents.scenes[0].locked);
        EXPECT_EQ(contents.scenes[1].name, "Scene");
        EXPECT_FALSE(contents.scenes[1].locked);
        EXPECT_EQ(contents.scenes[2].name, "Talk");
        EXPECT_EQ(contents.scenes[3].name, "Outro");
        EXPECT_FALSE(contents.samplePads.isObject());
    }
}

TEST(ProjectFile, WritesTheLockedKeyOnlyForLockedScenesAndReadsItsOwnFileBack)
{
    auto* kit = new juce::DynamicObject();
    kit->setProperty("masterGain", -3.0);
    const std::vector<ProjectScene> scenes = {{"Open", stateWith({strip(0, 1)}), false},
                                              {"Fixed", stateWith({strip(4, 1)}), true}};
    const auto root = ProjectFile::toVar(scenes, 1, juce::var(kit));
    // Asks for the key itself, because reading an absent key as a bool would give false too.
    EXPECT_FALSE(root["scenes"][0].hasProperty("locked"));
    EXPECT_TRUE((bool) root["scenes"][1]["locked"]);
    EXPECT_EQ(root["app"].toString(), "Tessaro");
    EXPECT_EQ((int) root["version"], 1);

    // Goes through document text, as a file would, so values must survive being written and
    // parsed.
    const auto reread = PlistFile::parse(PlistFile::toDocumentText(root));
    ASSERT_TRUE(reread.ok()) << reread.error;
    ProjectFile::Contents contents;
    ASSERT_EQ(ProjectFile::fromVar(reread.value, contents), ProjectFile::ReadStatus::ok);
    EXPECT_EQ(contents.activeScene, 1);
    EXPECT_EQ(contents.scenes[1].name, "Fixed");
    EXPECT_TRUE(contents.scenes[1].locked);
    // Compared as JSON because the reread state is a different object, and juce::var compares
    // objects by identity.
    EXPECT_EQ(juce::JSON::toString(contents.scenes[0].state, true),
              juce::JSON::toString(scenes[0].state, true));
    EXPECT_DOUBLE_EQ((double) contents.samplePads["masterGain"], -3.0);
}

// Guards against two strips sharing one channel, or a number spilling into another type's id range.
TEST(ChannelNumbers, RepeatedAndOutOfRangeNumbersMoveToFreeNumbersOfTheirType)
{
    struct Case
    {
        const char* what;
        juce::var state;
        std::vector<std::pair<int, int>> expected;
        int renumbered;
    };
    // Numbers in use are reserved before free ones are handed out: in 1, 1, 2 the second strip
    // becomes 3, because the later strip already holds 2. Otherwise the lowest free number of the
    // type is taken, so 2000000000 beside 2 becomes 1. Types are numbered separately, and strips
    // keep their place in the list.
    const Case cases[] = {
        {"distinct numbers stay",
         stateWith({strip(0, 1), strip(0, 2), strip(4, 1)}),
         {{0, 1}, {0, 2}, {4, 1}},
         0},
        {"a repeated audio channel",
         stateWith({strip(0, 1), strip(0, 1), strip(0, 2)}),
         {{0, 1}, {0, 3}, {0, 2}},
         1},
        {"same number, other type", stateWith({strip(0, 1), strip(3, 1)}), {{0, 1}, {3, 1}}, 0},
        {"a huge number", stateWith({strip(1, 2), strip(1, 2000000000)}), {{1, 2}, {1, 1}}, 1},
        {"numbers from 100 up stay",
         stateWith({strip(0, 100), strip(0, 128), strip(2, 399), strip(1, 250)}),
         {{0, 100}, {0, 128}, {2, 399}, {1, 250}},
         0},
        {"an audio channel past 399", stateWith({strip(0, 400)}), {{0, 1}}, 1},
        {"a group past the 16 groups", stateWith({strip(3, 17)}), {{3, 1}}, 1},
        {"a master past the 32 masters", stateWith({strip(4, 1), strip(4, 33)}), {{4, 1}, {4, 2}}, 1},
        {"unreadable keys are left for the applier",
         stateWith({strip(7, 1), strip(0, -4), strip(0, 0)}),
         {{7, 1}, {0, -4}, {0, 0}},
         0},
    };
    for (const auto& c : cases)
    {
        // Taken as text, since a copied var would share the object and change along with it.
        const auto before = juce::JSON::toString(c.state, true);
        int renumbered = 0;
        const auto mended = ChannelNumbers::mend(c.state, renumbered);
        EXPECT_EQ(keysOf(mended), c.expected) << c.what;
        EXPECT_EQ(renumbered, c.renumbered) << c.what;
        EXPECT_EQ(juce::JSON::toString(c.state, true), before) << c.what << ": the given state is not edited";
    }

    // Seventeen groups: the last finds no free number and is dropped rather than shared.
    std::initializer_list<juce::var> none{};
    auto full = stateWith(none);
    for (int n = 1; n <= 16; ++n)
        full["strips"].getArray()->add(strip(3, n));
    // All 16 group numbers are taken by now, so this repeated 5 has nowhere to move.
    full["strips"].getArray()->add(strip(3, 5));
    int renumbered = 0, dropped = 0;
    EXPECT_EQ(ChannelNumbers::mend(full, renumbered, &dropped)["strips"].getArray()->size(), 16);
    EXPECT_EQ(renumbered, 0) << "a dropped channel is not counted as renumbered";
    EXPECT_EQ(dropped, 1);
}

TEST(ChannelNumbers, AStateWithMoreChannelsOfATypeThanItHasNumbersExceedsTheRange)
{
    struct Case
    {
        const char* what;
        int type, count;
        bool exceeds;
    };
    // Each limit is tried at the last count that fits or the first that does not. The 5000 case
    // also shows that the full count is reported, not the point where the limit was passed.
    const Case cases[] = {
        {"128 audio channels fit", 0, 128, false},   {"399 aux channels fit", 2, 399, false},
        {"400 audio channels do not", 0, 400, true}, {"16 groups fit", 3, 16, false},
        {"17 groups do not", 3, 17, true},           {"32 masters fit", 4, 32, false},
        {"33 masters do not", 4, 33, true},          {"5000 instrument channels do not", 1, 5000, true},
    };
    for (const auto& c : cases)
    {
        std::initializer_list<juce::var> none{};
        auto state = stateWith(none);
        // Repeated numbers count too: every record needs a number of its own.
        for (int n = 0; n < c.count; ++n)
            state["strips"].getArray()->add(strip(c.type, 1 + n % 10));
        state["strips"].getArray()->add(strip(7, 1)); // no channel key: not counted
        // Starting values for the out parameters, which are checked only when the range is
        // exceeded.
        auto type = ChannelType::master;
        int count = 0;
        EXPECT_EQ(ChannelNumbers::exceedsRange(state, type, count), c.exceeds) << c.what;
        if (c.exceeds)
        {
            EXPECT_EQ((int) type, c.type) << c.what;
            EXPECT_EQ(count, c.count) << c.what;
        }
    }
}

// Guards against a file of thousands of strips opened as whatever fitted, the rest dropped unsaid.
TEST(ProjectFile, ASceneWithMoreChannelsThanTheMixerHoldsRefusesTheFile)
{
    std::initializer_list<juce::var> none{};
    auto big = stateWith(none);
    for (int n = 1; n <= 5000; ++n)
        big["strips"].getArray()->add(strip(0, n));
    // The var built in the fromVar call below becomes the owner, so root must not be used after
    // that statement.
    auto* root = new juce::DynamicObject();
    juce::Array<juce::var> scenes;
    // A usable scene comes first to show that one overfull scene refuses the whole file, rather
    // than being skipped like a scene with a broken state.
    scenes.add(parse(R"({"name": "Small", "state": {"strips": [{"type": 0, "index": 1}]}})"));
    auto* entry = new juce::DynamicObject();
    entry->setProperty("name", "Festival");
    entry->setProperty("state", big);
    scenes.add(juce::var(entry));
    root->setProperty("scenes", scenes);

    ProjectFile::Contents contents;
    contents.activeScene = 7;
    ProjectFile::Overfull overfull;
    EXPECT_EQ(ProjectFile::fromVar(juce::var(root), contents, &overfull),
              ProjectFile::ReadStatus::tooManyChannels);
    EXPECT_EQ(overfull.scene, "Festival");
    EXPECT_EQ(overfull.type, ChannelType::audio);
    EXPECT_EQ(overfull.count, 5000);
    EXPECT_TRUE(contents.scenes.empty());
    EXPECT_EQ(contents.activeScene, 7);
}

// The second strip numbered 1 comes back as 2, and the change is counted in the contents.
TEST(ProjectFile, ScenesReadFromAFileHaveTheirChannelNumbersMended)
{
    const auto root = parse(R"({"scenes": [{"name": "A", "state": {"strips": [{"type": 0, "index": 1},
                                                                             {"type": 0, "index": 1}]}}]})");
    ProjectFile::Contents contents;
    ASSERT_EQ(ProjectFile::fromVar(root, contents), ProjectFile::ReadStatus::ok);
    EXPECT_EQ(keysOf(contents.scenes[0].state), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));
    EXPECT_EQ(contents.renumberedChannels, 1);
}

TEST(ProjectFile, MessagesNameTheFileByItsOwnName)
{
    // The extension stays and the folder goes. The path is only text here, so the file need not
    // exist.
    EXPECT_EQ(ProjectFile::displayName(juce::File("/home/me/Shows/Friday.vellnomi")), "Friday.vellnomi");
}
