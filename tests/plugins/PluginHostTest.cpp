/*
 * Checks the plug-in host's lasting state: the ids it gives, its known list and blacklist, and its
 * preferences. Most tests write a known list into a temporary folder, make a host on it and call
 * ensureLoaded before they ask anything. Making another host on the same folder stands for the
 * next run of the program, so what it still knows must have come from the files. The last tests go
 * through the effect factory, which reaches plug-ins only by the host passed to it.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "plugins/PluginHost.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"

namespace
{
// All descriptions share one unique id, so their identifier strings differ only by format, name
// and file. The collision test relies on this.
juce::PluginDescription plugin(const juce::String& name, const juce::String& file, bool instrument = false,
                               const juce::String& format = "VST3", const juce::String& maker = "Maker")
{
    juce::PluginDescription d;
    d.name = d.descriptiveName = name;
    d.fileOrIdentifier = file;
    d.pluginFormatName = format;
    d.manufacturerName = maker;
    d.isInstrument = instrument;
    d.uniqueId = d.deprecatedUid = 1234;
    d.numInputChannels = instrument ? 0 : 2;
    d.numOutputChannels = 2;
    return d;
}

/** Writes a known-plug-in file as the host writes it, with these plug-ins in this order. */
void writeKnownList(const juce::File& folder, const std::vector<juce::PluginDescription>& list,
                    const juce::StringArray& blacklist = {})
{
    juce::KnownPluginList known;
    for (const auto& d : list)
        known.addType(d);
    for (const auto& b : blacklist)
        known.addToBlacklist(b);
    known.createXml()->writeTo(folder.getChildFile("KnownPlugins.xml"));
}

// Compares identities rather than names, since several entries may share a name. Zero means not
// found; it can't be a plug-in's id, because those start at 0x40000000.
int idOf(const PluginHost& host, const juce::PluginDescription& d)
{
    for (int id : host.knownIds())
        if (host.describe(id)->createIdentifierString() == d.createIdentifierString())
            return id;
    return 0;
}
} // namespace

TEST(PluginHost, TheUsersDataFolderIsInXdgConfigHomeWhereverHomeIs)
{
    TempHome home;
    const auto config = home.moveConfig("elsewhere");
    EXPECT_EQ(PluginHost::dataFolder(), config.getChildFile("Tessaro"));
    EXPECT_TRUE(config.getChildFile("Tessaro").isDirectory());
    // The default place must stay untouched once the configuration folder has been moved.
    EXPECT_FALSE(home.file(".config/Tessaro").exists());
}

TEST(PluginHost, ATypeIdIsTheIdentifiersHashFoldedAboveTheBuiltInIds)
{
    const auto d = plugin("Comp", "/x/Comp.vst3");
    const auto identity = d.createIdentifierString();
    // The hash is worked out again here, so a change to the host's formula, which would orphan the
    // ids stored in projects, fails the test. Unsigned arithmetic wraps on long identities. The
    // text AB, for example, gives 65 * 101 + 66 = 6631 and so the id 0x400019E7. The remainder
    // keeps every id between 0x40000000 and 0x7FFFFFFF, which fits a signed int.
    juce::uint64 h = 0;
    for (auto p = identity.getCharPointer(); !p.isEmpty();)
        h = h * 101 + (juce::uint64) p.getAndAdvance();
    EXPECT_EQ(PluginHost::computedTypeId(identity), 0x40000000 + (int) (h % 0x40000000));

    TempFolder folder;
    writeKnownList(folder.folder, {d});
    PluginHost host(folder.folder);
    host.ensureLoaded();
    EXPECT_EQ(host.knownIds(), std::vector<int>{PluginHost::computedTypeId(identity)});
    EXPECT_EQ(host.pluginName(host.knownIds()[0]), "Comp");
}

// Guards against a stored id naming another plug-in once a colliding plug-in left the list or the
// list came back in another order: ids stay with their plug-in's identity.
TEST(PluginHost, IdsStayWithTheirPluginAcrossRunsListOrderAndRemovals)
{
    // Two plug-ins whose identifier strings give the same hash: their files' short hashes are equal
    // ("Aa" and "BB"), and in their names 'a','z' and 'b',21 weigh the same.
    const auto first = plugin(juce::String("Xaz"), "/x/Aa.vst3");
    // The sums in numbers: the file hash multiplies by 31, and 65 * 31 + 97 and 66 * 31 + 66 are
    // both 2112. The id hash multiplies by 101, and 97 * 101 + 122 and 98 * 101 + 21 are both
    // 9919.
    const auto second =
        plugin(juce::String("Xb") + juce::String::charToString((juce::juce_wchar) 21), "/x/BB.vst3");
    // The rest of the test means something only if the identities differ while their computed ids
    // agree, so both are asserted first.
    ASSERT_NE(first.createIdentifierString(), second.createIdentifierString());
    ASSERT_EQ(PluginHost::computedTypeId(first.createIdentifierString()),
              PluginHost::computedTypeId(second.createIdentifierString()));
    const auto other = plugin("Other", "/x/Other.vst3");

    TempFolder folder;
    writeKnownList(folder.folder, {first, second, other});
    int firstId = 0, secondId = 0, otherId = 0;
    {
        PluginHost host(folder.folder);
        host.ensureLoaded();
        firstId = idOf(host, first);
        secondId = idOf(host, second);
        otherId = idOf(host, other);
        EXPECT_EQ(firstId, PluginHost::computedTypeId(first.createIdentifierString()));
        EXPECT_EQ(secondId, firstId + 1) << "the later one in the list takes the next free id";
    }
    {
        // Another order, then the first one removed: nobody takes over another's id.
        writeKnownList(folder.folder, {other, second, first});
        // With second now ahead of first in the list, an id given by list order alone would swap
        // the two. The ids must come from what the earlier host left in the folder.
        PluginHost host(folder.folder);
        host.ensureLoaded();
        EXPECT_EQ(idOf(host, first), firstId);
        EXPECT_EQ(idOf(host, second), secondId);
        host.removeKnownPlugin(firstId);
        EXPECT_FALSE(host.isPluginId(firstId)) << "a removed plug-in's id names nothing";
        // The second plug-in stays at its id one above the hash although the hash's own id has
        // just come free.
        EXPECT_EQ(idOf(host, second), secondId);
        EXPECT_EQ(idOf(host, other), otherId);
        EXPECT_FALSE(host.mayLoadStored(firstId, "Xaz"));
        EXPECT_TRUE(host.mayLoadStored(secondId, second.name));
        // A stored name guards against loading the wrong plug-in, so it must match the one known
        // under the id. An empty name, tested next, skips that comparison.
        EXPECT_FALSE(host.mayLoadStored(secondId, "Xaz")) << "a stored name of another plug-in is refused";
        EXPECT_TRUE(host.mayLoadStored(secondId, {}));
        // The freed id was kept for this identity, so adding the plug-in again restores it and
        // projects that store it find their plug-in.
        host.addKnownPlugin(first);
        EXPECT_EQ(idOf(host, first), firstId) << "back after a rescan, with its old id";
    }
}

TEST(PluginHost, ShellEntriesGetOneRetryAndAraPluginsArePurged)
{
    TempFolder folder;
    // ARA counts only as a separate word in capitals, after a blank or a dot. Tune ARA and
    // Tool.ARA are therefore purged, while KeepARA and Tool.ara stay.
    writeKnownList(folder.folder,
                   {plugin("Tune", "/x/Tune ARA.vst3"), plugin("Tool", "/x/Tool.ARA.vst3"),
                    plugin("Keep", "/x/KeepARA.vst3"), plugin("Lower", "/x/Tool.ara.vst3")},
                   {"/x/WaveShell1-VST3 14.12.vst3", "/y/Other.vst3", "/z/Mine ARA.vst3"});
    {
        PluginHost host(folder.folder);
        host.ensureLoaded();
        juce::StringArray names;
        for (const auto& d : host.knownPlugins().getTypes())
            names.add(d.name);
        names.sort(false);
        EXPECT_EQ(names, (juce::StringArray{"Keep", "Lower"}));
        // Two of the three blacklisted files have gone: the ARA one is purged, and the shell is
        // taken off so that the next scan tries it again. The marker file checked below records
        // that this retry has been used.
        EXPECT_EQ(host.knownPlugins().getBlacklistedFiles(), juce::StringArray{"/y/Other.vst3"});
        EXPECT_EQ(folder.file("waves_retry_625").loadFileAsString(), "1");
    }
    // Once the marker exists the shell entry stays blacklisted.
    writeKnownList(folder.folder, {}, {"/x/WaveShell1-VST3 14.12.vst3"});
    // The known list was overwritten but the marker is still in the folder, so this host must
    // leave the shell entry alone.
    PluginHost again(folder.folder);
    again.ensureLoaded();
    EXPECT_EQ(again.knownPlugins().getBlacklistedFiles().size(), 1);

    for (const auto& [text, ara] : std::vector<std::pair<const char*, bool>>{{"C:\\P\\Tune ARA.vst3", true},
                                                                             {"Tool.ARA.vst3", true},
                                                                             {"TuneARA.vst3", false},
                                                                             {"Tool.ara.vst3", false},
                                                                             {"ARA", true},
                                                                             {"", false}})
        EXPECT_EQ(PluginHost::isAraPlugin(text), ara) << text;
}

TEST(PluginHost, CreationOfAnUnknownIdFailsWithItsReason)
{
    TempFolder folder;
    PluginHost host(folder.folder);
    juce::String error;
    EXPECT_EQ(host.createEffect(0x40000123, error), nullptr);
    EXPECT_EQ(error, "Plug-In is not in the known list (rescan in Setup > Plug-Ins).");
    error.clear();
    // An id from the built-in range gets the same answer: this host makes only plug-ins it knows.
    EXPECT_EQ(host.createEffect(5, error), nullptr);
    EXPECT_EQ(error, "Plug-In is not in the known list (rescan in Setup > Plug-Ins).");

    int calls = 0;
    // The callback holds references to locals of this test, which works because the failure is
    // reported before the call returns.
    host.createEffectAsync(0x40000123,
                           [&](std::unique_ptr<InsertEffect> e, const juce::String& why)
                           {
                               ++calls;
                               EXPECT_EQ(e, nullptr);
                               EXPECT_EQ(why,
                                         "Plug-In is not in the known list (rescan in Setup > Plug-Ins).");
                           });
    EXPECT_EQ(calls, 1) << "answered inside the call";
    // A null callback must be accepted even when there is a failure to report.
    host.createEffectAsync(0x40000123, nullptr);
}

TEST(PluginHost, PreferencesStartAtTheirDefaultsAndEveryChangeIsWrittenAtOnce)
{
    TempFolder folder;
    // Three copies of one plug-in by name and maker, two VST3 and one AudioUnit, form the group
    // from which the preferred format picks.
    const auto vst = plugin("Twin", "/x/Twin.vst3");
    const auto au = plugin("Twin", "AudioUnit:Effects/aufx,twin,mker", false, "AudioUnit");
    const auto second = plugin("Twin", "/y/Twin.vst3");
    writeKnownList(folder.folder, {vst, au, second});
    const auto file = folder.file("PluginPrefs.xml");
    {
        PluginHost host(folder.folder);
        host.ensureLoaded();
        EXPECT_EQ(host.formatFilter(), 0);
        EXPECT_EQ(host.preferredFormat(), 0);
        EXPECT_EQ(host.menuView(), 1);
        EXPECT_TRUE(host.groupBuiltIn());
        // Loading and reading the defaults must not create the file; only a change does.
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(host.listedEffects().size(), 3u);

        host.setPreferredFormat(2);
        // Which of the two VST3 copies has the higher id depends on their hashes, so the expected
        // one is found with max.
        EXPECT_EQ(host.listedEffects(), (std::set<int>{std::max(idOf(host, vst), idOf(host, second))}))
            << "the last VST3 copy of the group";
        host.setPreferredFormat(1);
        EXPECT_EQ(host.listedEffects(), (std::set<int>{idOf(host, au)}));
        // Format 1 is still preferred here, but the filter has removed the only copy that has it.
        // The group must then show its remaining copies instead of vanishing.
        host.setFormatFilter(2);
        EXPECT_EQ(host.listedEffects(), (std::set<int>{idOf(host, vst), idOf(host, second)}))
            << "no AU copy left in the group: every copy is listed";
        host.setFormatFilter(0);
        host.setPreferredFormat(0);

        host.setEnabled(vst, false);
        EXPECT_FALSE(host.isListed(idOf(host, vst)));
        EXPECT_TRUE(host.isPluginId(idOf(host, vst))) << "switched off, still known";
        host.setCategory(au, "Reverb");
        EXPECT_EQ(host.categoryFor(au), "Reverb");
        // An empty category removes the user's choice, and the automatic one takes over again:
        // Twin matches no word, so it is Specialized.
        host.setCategory(au, {});
        EXPECT_EQ(host.categoryFor(au), "Specialized");
        host.setCategory(au, "Delay");

        // The newest comes first, a repeat moves to the front and five are kept. After this loop 4
        // stands behind 9, 8 and 7 because it was added again; the plug-in added next pushes the
        // older 6 and 5 out of the five.
        for (int id : {4, 5, 6, 4, 7, 8, 9})
            host.addRecent(id);
        host.addRecent(idOf(host, second));
        // None of these ids may enter the list: the first three name no effect that is remembered,
        // and the last lies in the plug-in range but is unknown to this host.
        for (int id : {1, 0, -3, 0x40000001})
            host.addRecent(id);
        EXPECT_EQ(host.recentKeys(), (std::vector<juce::String>{"p:" + second.createIdentifierString(), "b:9",
                                                                "b:8", "b:7", "b:4"}));
        EXPECT_EQ(host.recentBuiltInIds(), (std::vector<int>{9, 8, 7, 4}));
        host.setMenuView(0);
        host.setGroupBuiltIn(false);
    }
    auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PluginPrefs");
    // Attributes and children are read by position, so their order in the file is part of what is
    // checked: the disabled plug-in, then the category, then the newest recent entry.
    EXPECT_EQ(xml->getAttributeName(0), "formatFilter");
    EXPECT_EQ(xml->getAttributeName(3), "groupBuiltIn");
    EXPECT_EQ(xml->getStringAttribute("groupBuiltIn"), "0");
    EXPECT_EQ(xml->getChildElement(0)->getTagName(), "Disabled");
    EXPECT_EQ(xml->getChildElement(1)->getStringAttribute("name"), "Delay");
    EXPECT_EQ(xml->getChildElement(2)->getStringAttribute("key"), "p:" + second.createIdentifierString());

    PluginHost reread(folder.folder);
    reread.ensureLoaded();
    EXPECT_EQ(reread.menuView(), 0);
    EXPECT_FALSE(reread.groupBuiltIn());
    EXPECT_FALSE(reread.isEnabled(vst));
    EXPECT_EQ(reread.categoryFor(au), "Delay");
    // The five are the plug-in and the four built-in effects.
    EXPECT_EQ(reread.recentKeys().size(), 5u);
}

TEST(PluginHost, TheEffectFactoryNamesAndMakesHostedIdsThroughTheHostItIsHanded)
{
    const TempFolder folder;
    PluginHost host(folder.folder);
    // Adding the description makes the plug-in known without a scan, so its name can be looked up
    // although the file does not exist. Creation needs the file and fails below.
    const int id =
        host.addKnownPlugin(PluginHost::Description{"Named Thing", "/x/Named.vst3", "M", "Fx", false});
    EXPECT_EQ(effectTypeName(id, &host), "Named Thing");
    EXPECT_EQ(effectTypeName(id), "Plug-In") << "without a host no host is asked";
    // This id lies in the plug-in range but belongs to nothing, so the general name is returned.
    EXPECT_EQ(effectTypeName(0x7FFFFFF0, &host), "Plug-In");
    EXPECT_EQ(createEffect(id, &host), nullptr) << "no such file to load";
    host.clearKnownPlugins();
    EXPECT_EQ(effectTypeName(id, &host), "Plug-In");
}

TEST(PluginHost, HostsShareNoKnownPluginAndTheFactoryAsksOnlyTheHostItIsHanded)
{
    const TempFolder folderA, folderB;
    PluginHost a(folderA.folder);
    const int id = a.addKnownPlugin(PluginHost::Description{"Only In A", "/x/OnlyA.vst3", "M", "Fx", false});
    // The second host is made after the first has its plug-in and uses another folder. Any state
    // shared between hosts would show up as one knowing the other's id, or as the first losing its
    // own.
    PluginHost b(folderB.folder);
    EXPECT_TRUE(a.isPluginId(id));
    EXPECT_FALSE(b.isPluginId(id));
    EXPECT_EQ(effectTypeName(id, &b), "Plug-In") << "the other host does not know it";
    EXPECT_EQ(effectTypeName(id, &a), "Only In A") << "a host made later took nothing over";
    EXPECT_EQ(effectTypeName(id), "Plug-In");
    EXPECT_EQ(createEffect(id, &b), nullptr);
}
