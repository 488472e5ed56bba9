// LV2 plug-ins as a scan finds them: in a bundle of the tests' own in a temporary home's ~/.lv2, read
// by the mixer's LV2 format and by the scan child.
#include <gtest/gtest.h>

#include "plugins/Lv2Catalogue.h"
#include "plugins/PluginCategories.h"
#include "plugins/TestPlugins.h"
#include "support/TempHome.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr const char* graphicUri = "urn:tessaro:test:graphic";
constexpr const char* repeatUri = "urn:tessaro:test:repeat";

/** A bundle of two plug-ins: an equaliser whose name reads like a compressor's, and a delay of a class
    of the bundle's own (below the standard delay class) whose name does too. No binary: a scan reads
    only the bundle's data. */
void writeBundle(const juce::File& bundle)
{
    writeFile(bundle.getChildFile("manifest.ttl"), R"(@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix ex: <urn:tessaro:test:> .

ex:ReelMachine a rdfs:Class ;
    rdfs:subClassOf lv2:DelayPlugin ;
    rdfs:label "Reel Machine" .

ex:graphic a lv2:Plugin ; lv2:binary <missing.so> ; rdfs:seeAlso <plugins.ttl> .
ex:repeat a lv2:Plugin ; lv2:binary <missing.so> ; rdfs:seeAlso <plugins.ttl> .
)");
    writeFile(bundle.getChildFile("plugins.ttl"), R"(@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix ex: <urn:tessaro:test:> .

ex:graphic a lv2:Plugin, lv2:MultiEQPlugin, doap:Project ;
    doap:name "Multiband Graphic Thirty-Two" ;
    rdfs:comment """Thirty-two fixed bands,
        each a third of an octave wide.""" ;
    lv2:port [ a lv2:AudioPort, lv2:InputPort ; lv2:index 0 ; lv2:symbol "in" ; lv2:name "In" ] ,
        [ a lv2:AudioPort, lv2:OutputPort ; lv2:index 1 ; lv2:symbol "out" ; lv2:name "Out" ] .

ex:repeat a ex:ReelMachine ;
    doap:name "Compressor Reel Repeat" ;
    lv2:port [ a lv2:AudioPort, lv2:InputPort ; lv2:index 0 ; lv2:symbol "in" ; lv2:name "In" ] ,
        [ a lv2:AudioPort, lv2:OutputPort ; lv2:index 1 ; lv2:symbol "out" ; lv2:name "Out" ] .
)");
}

/** What the process writes to its standard error while it lives (the LV2 library's warnings go
    there). */
class StandardErrorCapture
{
public:
    StandardErrorCapture(const juce::File& into) : file(into)
    {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorCapture() { text(); }

    juce::String text()
    {
        if (saved >= 0)
        {
            std::fflush(stderr);
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
            saved = -1;
        }
        return file.loadFileAsString();
    }

private:
    juce::File file;
    int saved = -1;
};

juce::AudioPluginFormat* lv2Format(PluginHost& host)
{
    for (auto* f : host.formats().getFormats())
        if (f->getName() == "LV2")
            return f;
    return nullptr;
}
} // namespace

// Guards against a scan that read every bundle again (lilv's "Reloading plugin" for each of the
// installed plug-ins on every scan), and plug-ins that a scan filed by the words of their class's
// label (an LSP graphic equaliser under Dynamics) with an empty description.
TEST(Lv2Scan, AScanReadsEachBundleOnceAndFilesEachPluginByItsClassWithItsComment)
{
    TempHome home;
    writeBundle(home.file(".lv2/tessaro-test.lv2"));
    TempFolder data;
    PluginHost host(data.folder, TestPlugins::scanSettings());

    StandardErrorCapture errors(data.file("stderr.txt"));
    host.ensureLoaded();
    auto* lv2 = lv2Format(host);
    ASSERT_NE(lv2, nullptr);
    auto& known = host.knownPlugins();
    {
        // A scan as the Plug-In Manager starts it: the scanner searches the format's folders.
        juce::PluginDirectoryScanner scanner(known, *lv2, lv2->getDefaultLocationsToSearch(), true, {},
                                             false);
        EXPECT_TRUE(scanner.getNextPluginFileThatWillBeScanned().isNotEmpty());
    }
    // The next scan looks again, and finds the test bundle beside the installed plug-ins.
    const auto uris = lv2->searchPathsForPlugins(lv2->getDefaultLocationsToSearch(), true, false);
    EXPECT_TRUE(uris.contains(graphicUri));
    EXPECT_TRUE(uris.contains(repeatUri));
    EXPECT_GT(uris.size(), 2);
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_TRUE(known.scanAndAddFile(graphicUri, true, found, *lv2));
    EXPECT_TRUE(known.scanAndAddFile(repeatUri, true, found, *lv2));
    known.scanFinished();
    const auto written = errors.text();
    EXPECT_FALSE(written.contains("Reloading plugin")) << written.substring(0, 400);

    ASSERT_EQ(found.size(), 2);
    const auto& graphic = *found[0];
    EXPECT_EQ(graphic.name, "Multiband Graphic Thirty-Two");
    EXPECT_EQ(graphic.descriptiveName, "Thirty-two fixed bands, each a third of an octave wide.");
    EXPECT_EQ(graphic.category, "Multiband EQ Plugin");
    EXPECT_FALSE(graphic.isInstrument);
    EXPECT_EQ(graphic.numInputChannels, 1);
    EXPECT_EQ(graphic.numOutputChannels, 1);
    EXPECT_EQ(PluginCategories::automaticCategory(graphic.name, graphic.category, graphic.isInstrument,
                                                  graphic.manufacturerName),
              "EQ");

    const auto& repeat = *found[1];
    EXPECT_EQ(repeat.category, "Delay Plugin") << "the nearest standard class above the bundle's own";
    EXPECT_EQ(repeat.descriptiveName, repeat.name) << "no comment: nothing in the description column";
    EXPECT_EQ(PluginCategories::automaticCategory(repeat.name, repeat.category, repeat.isInstrument,
                                                  repeat.manufacturerName),
              "Delay");
}

// An installed plug-in is described as the framework's own LV2 format describes it, so it keeps the
// type id under which projects store it.
TEST(Lv2Scan, AnInstalledPluginKeepsTheFrameworksIdentity)
{
    const juce::String uri = "http://gareus.org/oss/lv2/balance";
    juce::AudioPluginFormatManager framework;
    framework.addDefaultFormats();
    juce::AudioPluginFormat* theirs = nullptr;
    for (auto* f : framework.getFormats())
        if (f->getName() == "LV2")
            theirs = f;
    ASSERT_NE(theirs, nullptr);
    juce::OwnedArray<juce::PluginDescription> expected;
    theirs->findAllTypesForFile(expected, uri);
    ASSERT_EQ(expected.size(), 1);

    const auto ours = Lv2Catalogue(theirs->getDefaultLocationsToSearch()).describe(uri);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->createIdentifierString(), expected[0]->createIdentifierString());
    EXPECT_EQ(PluginHost::computedTypeId(ours->createIdentifierString()),
              PluginHost::computedTypeId(expected[0]->createIdentifierString()));
    EXPECT_EQ(ours->name, expected[0]->name);
    EXPECT_EQ(ours->manufacturerName, expected[0]->manufacturerName);
    EXPECT_EQ(ours->category, expected[0]->category);
    EXPECT_EQ(ours->isInstrument, expected[0]->isInstrument);
    EXPECT_EQ(ours->numInputChannels, expected[0]->numInputChannels);
    EXPECT_EQ(ours->numOutputChannels, expected[0]->numOutputChannels);
    EXPECT_TRUE(ours->descriptiveName.startsWith("balance.lv2 facilitates")) << ours->descriptiveName;
}
