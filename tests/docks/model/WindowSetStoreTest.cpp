// The window-set list in a real settings file of a temporary folder, read back from disk after each write.
#include "docks/model/WindowSetStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// The rig's writer and its disk reader both take these options, so the reader parses the same XML
// format that the writer saves.
juce::PropertiesFile::Options xmlOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

/** A settings file of its own and a second reader of what reached the disk. */
struct StoreRig
{
    // Opens a new PropertiesFile over the path on each call, so the value comes from the disk and
    // not from what `settings` holds in memory. A change that was never written shows up here as
    // the old text, or as an empty string for a key the file lacks.
    juce::String onDisk(const juce::String& key) const
    {
        juce::PropertiesFile file(path, xmlOptions());
        return file.getValue(key);
    }
    juce::var storedList() const { return juce::JSON::parse(onDisk(WindowSetStore::listKey)); }
    juce::StringArray storedNames() const
    {
        juce::StringArray names;
        // Held in a local because getArray() returns a pointer into it. When the stored text is no
        // array the pointer is null and the result is empty.
        const auto stored = storedList();
        if (const auto* list = stored.getArray())
            for (const auto& element : *list)
                names.add(element["name"].toString());
        return names;
    }

    // The order of these members matters: each is initialised from the one before, and destruction
    // runs backwards, so the store and its settings go before the folder that holds the file.
    TempFolder temp;
    juce::File path = temp.file("mixer.settings");
    juce::PropertiesFile settings{path, xmlOptions()};
    WindowSetStore store{&settings};
};

/** A record that tells one set from another. */
juce::var record(int width)
{
    // The raw objects are reference counted; the var that wraps each one takes ownership, so
    // nothing is deleted by hand.
    auto* ui = new juce::DynamicObject();
    ui->setProperty("stripWidth", width);
    auto* set = new juce::DynamicObject();
    set->setProperty("ui", juce::var(ui));
    return juce::var(set);
}

// A missing part of the path reads as a void var and so as 0, a width none of these tests store.
int widthOf(const juce::var& element)
{
    return (int) element["set"]["ui"]["stripWidth"];
}
} // namespace

TEST(WindowSetStore, SavingAppendsOrReplacesTheLastSetOfTheNameInPlaceWithTheNewLetterCase)
{
    StoreRig rig;
    // The name is trimmed before it is stored, which is why "LIVE" below matches it. The result is
    // the place the set took in the list.
    EXPECT_EQ(rig.store.save("  Live ", record(60)), 0);
    EXPECT_EQ(rig.store.save("Mixing", record(61)), 1);
    EXPECT_EQ(rig.store.save("LIVE", record(62)), 0) << "the one set named so is replaced";
    EXPECT_EQ(rig.store.save("Karaoke", record(63)), 2);
    ASSERT_EQ(rig.storedNames(), juce::StringArray({"LIVE", "Mixing", "Karaoke"}));
    EXPECT_EQ(widthOf(rig.storedList()[0]), 62);

    // Two sets of one name, as a hand-edited list may hold: the later one is replaced.
    auto sets = rig.store.load();
    sets.add(sets[0]);
    rig.store.store(sets);
    // The list now reads LIVE, Mixing, Karaoke, LIVE. The name matches at 0 and at 3 whatever its
    // case, and the last match wins, so the set at 0 keeps its width of 62.
    EXPECT_EQ(rig.store.save("live", record(70)), 3);
    EXPECT_EQ(rig.storedNames(), juce::StringArray({"LIVE", "Mixing", "Karaoke", "live"}));
    EXPECT_EQ(widthOf(rig.storedList()[0]), 62);
    EXPECT_EQ(widthOf(rig.storedList()[3]), 70);

    EXPECT_EQ(rig.store.save(" \t ", record(80)), -1) << "a blank name stores nothing";
    EXPECT_EQ(rig.storedList().size(), 4);
    // Properties keep the order they were added in, so the stored text has the name ahead of the
    // record.
    const auto names = juce::StringArray({"name", "set"});
    juce::StringArray order;
    const auto stored = rig.storedList();
    for (const auto& property : stored[1].getDynamicObject()->getProperties())
        order.add(property.name.toString());
    EXPECT_EQ(order, names);
}

TEST(WindowSetStore, RenameKeepsThePlaceAndTheRecordAndRefusesWhatWouldLoseOrConfuseASet)
{
    struct Case
    {
        const char* label;
        int index;
        const char* expected;
        const char* newName;
        bool renamed;
    };
    // The two places outside the list expect "", the name that nameOf gives for a place with no
    // set. Comparing names alone could therefore let them through; the range has to be refused as
    // well. The second case shows that a set does not clash with itself.
    for (const auto& c : {Case{"a new name", 1, "Mixing", " Monitor ", true},
                          Case{"its own name in other letters", 1, "Mixing", "MIXING", true},
                          Case{"the name of another set", 1, "Mixing", "live", false},
                          Case{"a blank name", 1, "Mixing", "  ", false},
                          Case{"a set that is no longer of that name", 1, "Karaoke", "Monitor", false},
                          Case{"a place beyond the list", 3, "", "Monitor", false},
                          Case{"a place before the list", -1, "", "Monitor", false}})
    {
        StoreRig rig;
        rig.store.save("Live", record(60));
        rig.store.save("Mixing", record(61));
        rig.store.save("Karaoke", record(62));
        // The whole stored text is compared, so a refused rename may not even reformat the list.
        const auto before = rig.onDisk(WindowSetStore::listKey);
        EXPECT_EQ(rig.store.rename(c.index, c.expected, c.newName), c.renamed) << c.label;
        if (!c.renamed)
        {
            EXPECT_EQ(rig.onDisk(WindowSetStore::listKey), before) << c.label;
            continue;
        }
        EXPECT_EQ(rig.storedNames(), juce::StringArray(juce::String("Live"), juce::String(c.newName).trim(),
                                                       juce::String("Karaoke")))
            << c.label;
        EXPECT_EQ(widthOf(rig.storedList()[1]), 61) << c.label;
    }
}

TEST(WindowSetStore, DeletingTakesOnlyTheSetOfTheExpectedName)
{
    StoreRig rig;
    rig.store.save("Live", record(60));
    rig.store.save("Mixing", record(61));
    EXPECT_FALSE(rig.store.remove(1, "Live")) << "the list changed since the menu was made";
    // Place 2 is one past the end, and an empty expected name must not make it match.
    EXPECT_FALSE(rig.store.remove(2, ""));
    EXPECT_EQ(rig.storedNames(), juce::StringArray({"Live", "Mixing"}));
    EXPECT_TRUE(rig.store.remove(0, "Live"));
    EXPECT_EQ(rig.storedNames(), juce::StringArray({"Mixing"}));
    EXPECT_EQ(widthOf(rig.storedList()[0]), 61);
}

TEST(WindowSetStore, AnUnreadableStoredListIsReportedAndSetAsideWhenTheNextSetIsSaved)
{
    // The brackets balance, so the text is well-formed JSON and only its depth of 200 sets it
    // apart from a readable list. The object and the bare number beside it parse too, but are no
    // arrays.
    const juce::String deep = juce::String::repeatedString("[", 200) + juce::String::repeatedString("]", 200);
    for (const juce::String broken :
         {juce::String("not json {"), juce::String("{\"name\": \"x\"}"), juce::String("5"), deep})
    {
        StoreRig rig;
        rig.settings.setValue(WindowSetStore::listKey, broken);
        EXPECT_TRUE(rig.store.load().isEmpty()) << broken;
        EXPECT_TRUE(rig.store.problem().contains(WindowSetStore::keptKey)) << broken;
        EXPECT_EQ(rig.store.nameOf(rig.store.load(), 0), "");
        EXPECT_TRUE(rig.store.recordOf(rig.store.load(), 0).isVoid());

        // The broken text counts as an empty list, so the new set lands at 0. The old text has to
        // be copied to the kept key before the list key is overwritten.
        EXPECT_EQ(rig.store.save("Live", record(60)), 0) << broken;
        EXPECT_EQ(rig.storedNames(), juce::StringArray({"Live"})) << broken;
        EXPECT_EQ(rig.onDisk(WindowSetStore::keptKey), broken) << "the unreadable text is kept";
        EXPECT_EQ(rig.store.problem(), "") << "the list reads again";
    }

    // A second unreadable text finds the first kept already and takes the next free key.
    StoreRig rig;
    rig.settings.setValue(WindowSetStore::keptKey, "first [");
    rig.settings.setValue(WindowSetStore::listKey, "second [");
    rig.store.save("Live", record(60));
    EXPECT_EQ(rig.onDisk(WindowSetStore::keptKey), "first [");
    EXPECT_EQ(rig.onDisk(juce::String(WindowSetStore::keptKey) + "2"), "second [");
}

TEST(WindowSetStore, ElementsWithoutANameOrARecordKeepTheirPlaces)
{
    // The empty string is never written, so that pass covers a settings file without the key.
    for (const juce::String readable : {juce::String(), juce::String("[]"), juce::String("  ")})
    {
        StoreRig rig;
        if (readable.isNotEmpty())
            rig.settings.setValue(WindowSetStore::listKey, readable);
        EXPECT_EQ(rig.store.problem(), "") << "an empty list is no fault";
    }
    StoreRig rig;
    rig.settings.setValue(WindowSetStore::listKey,
                          "[5, {\"name\": \"No set\"}, {\"name\": \"Bad\", \"set\": 7}]");
    EXPECT_EQ(rig.store.problem(), "");
    const auto sets = rig.store.load();
    ASSERT_EQ(sets.size(), 3);
    EXPECT_EQ(WindowSetStore::nameOf(sets, 0), "");
    EXPECT_TRUE(WindowSetStore::recordOf(sets, 1).isVoid());
    // A record that is not an object does not hide the name: "Bad" is still found, in any letter
    // case.
    EXPECT_EQ(WindowSetStore::lastNamed(sets, "bad"), 2);
    // Its name reads as "", so the expected name matches and the refusal comes from the element
    // being no object.
    EXPECT_FALSE(rig.store.rename(0, "", "Five")) << "a bare value has nowhere to keep a name";
    EXPECT_EQ(rig.store.save("Live", record(60)), 3);
    // Taking out place 1 moves the later elements up: 5 stays at 0, "Bad" goes from 2 to 1 and
    // "Live" from 3 to 2.
    EXPECT_TRUE(rig.store.remove(1, "No set"));
    const auto list = rig.storedList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ((int) list[0], 5);
    EXPECT_EQ((int) list[1]["set"], 7);
    EXPECT_EQ(list[2]["name"].toString(), "Live");
}

TEST(WindowSetStore, WithoutASettingsFileTheListIsEmptyAndNothingIsStored)
{
    WindowSetStore store(nullptr);
    EXPECT_TRUE(store.load().isEmpty());
    EXPECT_EQ(store.save("Live", record(60)), -1);
    EXPECT_FALSE(store.rename(0, "Live", "Mixing"));
    EXPECT_FALSE(store.remove(0, "Live"));
    EXPECT_EQ(store.problem(), "");
}

TEST(WindowSetValues, StoredTextsReadByTheirLeadingNumberWithHalvesToEven)
{
    struct Case
    {
        const char* text;
        double number;
        int whole, digits;
    };
    // Rounding takes a half to the even neighbour, so 109.5 and 110.5 both give 110, while the
    // digits are cut off at the point: 109 and 110. A minus sign ends the digits before they
    // start, so "-3.5" gives -4 but 0 digits.
    for (const auto& c : {Case{"1.9", 1.9, 2, 1}, Case{"109.5", 109.5, 110, 109},
                          Case{"110.5", 110.5, 110, 110}, Case{" 42px", 42.0, 42, 42}, Case{"abc", 0.0, 0, 0},
                          Case{"", 0.0, 0, 0}, Case{"-3.5", -3.5, -4, 0}, Case{"0.95", 0.95, 1, 0}})
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("key", juce::String(c.text));
        const juce::var ui(object);
        const WindowSetValues::Reader read{ui};
        // The fallbacks 9 and true serve only a missing key. Text without a number, such as "abc",
        // is present and reads as 0.
        EXPECT_DOUBLE_EQ(read.number("key", 9.0), c.number) << c.text;
        EXPECT_EQ(read.whole("key", 9), c.whole) << c.text;
        // The flag follows the rounded number and not the digits: "0.95" rounds to 1 and is true,
        // though its leading digits are 0.
        EXPECT_EQ(read.flag("key", true), c.whole != 0) << c.text;
        EXPECT_EQ(WindowSetValues::leadingDigits(ui["key"]), c.digits) << c.text;
        EXPECT_EQ(read.whole("missing", 9), 9);
        EXPECT_TRUE(read.flag("missing", true));
        EXPECT_DOUBLE_EQ(read.number("missing", 0.5), 0.5);
    }
}
