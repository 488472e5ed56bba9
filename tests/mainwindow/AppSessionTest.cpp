#include <gtest/gtest.h>

#include "mainwindow/AppSession.h"
#include "support/TempFolder.h"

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
