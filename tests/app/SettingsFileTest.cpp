// The mixer's settings file as the controllers are given it: what is written at once, what waits for the
// next write, and a file whose folder cannot be made.
#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "support/TempFolder.h"

namespace
{
/** The key as the file on disk holds it: what a crash would leave. */
juce::String onDisk(const juce::File& place, const juce::String& key)
{
    juce::PropertiesFile reread(place, juce::PropertiesFile::Options{});
    return reread.getValue(key, "<none>");
}
} // namespace

// Guards against a controller's choice that waits when it should be written at once, and one that is
// written before the delayed save when it should wait.
TEST(SettingsFile, ASaveIsOnDiskAtOnceAndAStoreWaitsForTheNextWrite)
{
    struct Case
    {
        const char* what;
        void (*write)(SettingsFile&, const juce::String&, const juce::var&);
        const char* before; // on disk before the next write
    };
    const Case cases[] = {
        {"save", [](SettingsFile& s, const juce::String& k, const juce::var& v) { s.save(k, v); }, "7"},
        {"store", [](SettingsFile& s, const juce::String& k, const juce::var& v) { s.store(k, v); },
         "<none>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto place = folder.file("Nested").getChildFile("mixer.settings");
        SettingsFile settings(place, juce::PropertiesFile::Options{});
        c.write(settings, "meterDockHeight", 7);
        ASSERT_NE(settings.get(), nullptr) << "the folder is made at the first use";
        EXPECT_EQ(settings.get()->getValue("meterDockHeight"), "7");
        EXPECT_EQ(onDisk(place, "meterDockHeight"), c.before);
        settings.saveIfNeeded();
        EXPECT_EQ(onDisk(place, "meterDockHeight"), "7");
    }
}

// Guards against a file whose folder cannot be made that crashes a controller or writes elsewhere, and
// against one that stays missing after the folder became possible.
TEST(SettingsFile, AFileWhoseFolderCannotBeMadeIsMissingUntilItCanBe)
{
    TempFolder folder;
    const auto blocker = folder.file("Blocked");
    ASSERT_TRUE(blocker.replaceWithText("a file where the folder would be"));
    const auto place = blocker.getChildFile("mixer.settings");
    SettingsFile settings(place, juce::PropertiesFile::Options{});
    EXPECT_EQ(settings.get(), nullptr);
    settings.save("theme", "dark");
    settings.store("padDockWidth", 300);
    settings.saveIfNeeded();
    EXPECT_TRUE(blocker.existsAsFile()) << "nothing was written in its place";

    ASSERT_TRUE(blocker.deleteFile());
    settings.save("theme", "light");
    ASSERT_NE(settings.get(), nullptr) << "an open that failed is tried again";
    EXPECT_EQ(onDisk(place, "theme"), "light");
    EXPECT_EQ(onDisk(place, "padDockWidth"), "<none>") << "what came while it was missing is not kept";
}
