#include <gtest/gtest.h>

#include "mainwindow/AppSession.h"
#include "support/TempFolder.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"

#include <utility>
#include <vector>

namespace
{
juce::StringArray namesInKnownList(const juce::File& folder)
{
    juce::StringArray names;
    if (const auto xml = juce::parseXML(folder.getChildFile("KnownPlugins.xml")))
        for (auto* e : xml->getChildWithTagNameIterator("PLUGIN"))
            names.add(e->getStringAttribute("name"));
    return names;
}
} // namespace

TEST(AppSession, TwoSessionsKeepTheirPluginListsInTheFoldersTheyWereGiven)
{
    const TempFolder folderA, folderB;
    AppSession a{[] {}, folderA.folder};
    AppSession b{[] {}, folderB.folder};
    EXPECT_EQ(a.pluginHost().folder().getFullPathName(), folderA.folder.getFullPathName());
    EXPECT_EQ(b.pluginHost().folder().getFullPathName(), folderB.folder.getFullPathName());

    a.pluginHost().addKnownPlugin(PluginHost::Description{"Only A", "/x/OnlyA.vst3", "M", "Fx", false});
    b.pluginHost().addKnownPlugin(PluginHost::Description{"Only B", "/x/OnlyB.vst3", "M", "Fx", false});
    a.pluginHost().saveKnownList();
    b.pluginHost().saveKnownList();
    EXPECT_EQ(namesInKnownList(folderA.folder), juce::StringArray("Only A"));
    EXPECT_EQ(namesInKnownList(folderB.folder), juce::StringArray("Only B"));

    // A later session over the first folder reads that session's list and no other.
    AppSession again{[] {}, folderA.folder};
    again.pluginHost().ensureLoaded();
    const auto ids = again.pluginHost().knownIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(again.pluginHost().pluginName(ids.front()), "Only A");
}

// Regression: the restart request was one for the whole process, so a restart asked for in one session
// relaunched the program at the end of any other.
TEST(AppSession, ARestartRequestIsItsOwnSessionsAndIsTakenOnce)
{
    const TempFolder folderA, folderB;
    AppSession asked{[] {}, folderA.folder}, other{[] {}, folderB.folder};
    asked.requestRestart();
    EXPECT_FALSE(other.takeRestartRequest());
    EXPECT_TRUE(asked.takeRestartRequest());
    EXPECT_FALSE(asked.takeRestartRequest()) << "the relaunch is started once";
}

TEST(AppSession, ItsPartsTakeTheirStartValuesFromTheSettingsFileWithoutAWindow)
{
    struct Case
    {
        const char* what;
        /** False: the session is given no settings at all. */
        bool file;
        std::vector<std::pair<const char*, const char*>> stored;
        bool lyricsOn;
        float panLawDb;
        bool reverseWheel;
    };
    const Case cases[] = {
        {"no settings file: the fallbacks, the preferences as they were", false, {}, true, -6.0f, true},
        {"an empty file", true, {}, true, -6.0f, false},
        {"the lyrics engine's, the engine's and the preferences' keys stored",
         true,
         {{"karaokeLyrics", "0"}, {"panLawDb", "-3"}, {UserPreferences::reverseWheelKey, "1"}},
         false,
         -3.0f,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempHome home;
        juce::StringPairArray stored;
        for (const auto& [key, value] : c.stored)
            stored.set(key, value);
        MixerSettingsFile::write(home, stored);
        const auto file = MixerSettingsFile::location(home);
        ASSERT_TRUE(file.existsAsFile());
        const juce::PropertiesFile settings(file, MixerSettingsFile::options());

        AppSession session{[] {}, home.file("plugins")};
        session.lyricsEngine().setEnabled(!c.lyricsOn);
        session.engine().effectSwitches().panLawDb.store(-4.0f);
        session.preferences().setReverseWheel(true);
        session.loadStartSettings(c.file ? &settings : nullptr);

        EXPECT_EQ(session.lyricsEngine().isEnabled(), c.lyricsOn);
        EXPECT_FLOAT_EQ(session.engine().effectSwitches().panLawDb.load(), c.panLawDb);
        EXPECT_EQ(session.preferences().reverseWheel(), c.reverseWheel);
    }
}
