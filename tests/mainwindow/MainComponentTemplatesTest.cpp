/*
 * Checks how the mixer's state is saved as a named scene template, applied again, replaced,
 * deleted and listed. The tests with a window change a fader or port name through the rig, let the
 * main window write or apply a template, and compare the file or the mixer with what was there
 * before. Questions and error messages are answered by their title and button. The last test works
 * without a window, on files it puts in the template folder itself.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "mainwindow/MainComponent.h"
#include "projects/SceneTemplates.h"
#include "strip/ChannelStrip.h"
#include "app/PlistFile.h"
#include "support/Alerts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
struct TemplateRig : MainWindowRig
{
    // Takes the strip's whole settings, changes the fader and applies them again, so that the
    // other values stay. The audio strip of that number must exist.
    void setFader(int number, double db)
    {
        auto* strip = main->findStrip(ChannelType::audio, number);
        auto s = strip->captureSettings();
        s.fader = db;
        strip->applySettings(s);
    }
};
} // namespace

TEST(MainComponentTemplates, ATemplateCarriesTheMixerButNotTheDeviceOrPortNames)
{
    TemplateRig r;
    r.setFader(1, -9.0);
    r.main->getEngine().ioNames().setName(0, 1, "Vox");
    ASSERT_TRUE(r.main->writeSceneTemplate("Talk Show"));
    const auto file = SceneTemplates::folder().getChildFile("Talk Show.vellnomitemplate");
    ASSERT_TRUE(file.existsAsFile());
    const auto root = PlistFile::read(file);
    EXPECT_EQ(root["app"].toString(), "Tessaro");
    EXPECT_EQ((int) root["version"], 1);
    EXPECT_EQ(root["name"].toString(), "Talk Show");
    EXPECT_FALSE(root["state"].hasProperty("audioDevice"));
    EXPECT_FALSE(root["state"].hasProperty("ioNames"));
    EXPECT_TRUE(root["state"].hasProperty("strips"));
    EXPECT_FALSE(r.main->hasProjectChanged()) << "a template is no part of the project";

    // Fader, strip list and port name now all differ from the time of saving, so applying the
    // template has to bring back the first two and leave the third.
    r.setFader(1, 0.0);
    r.main->appendStrip(ChannelType::audio, 6);
    r.main->getEngine().ioNames().setName(0, 1, "Guitar");
    r.main->applySceneTemplate("Talk Show");
    // The result arrives through the message loop. Strip 6 is not in the template, so its going
    // marks the template as applied; the strip is looked up anew afterwards.
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.main->findStrip(ChannelType::audio, 6) == nullptr; }, 5000));
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->captureSettings().fader, -9.0);
    EXPECT_EQ(r.main->getEngine().ioNames().customName(0, 1), "Guitar") << "this computer's port names stay";
}

TEST(MainComponentTemplates, SavingAsksBeforeReplacingAndAFailedWriteSaysSo)
{
    TemplateRig r;
    ASSERT_TRUE(r.main->writeSceneTemplate("Talk Show"));
    // Makes the mixer differ from the stored file; without this, Cancel and Replace would leave
    // the same content.
    r.setFader(2, -4.0);
    const auto before = PlistFile::read(SceneTemplates::find("Talk Show"));
    r.main->confirmAndWriteSceneTemplate("Talk Show");
    TemplateRig::answer("Replace Template", "Cancel");
    EXPECT_EQ(juce::JSON::toString(PlistFile::read(SceneTemplates::find("Talk Show")), true),
              juce::JSON::toString(before, true));
    r.main->confirmAndWriteSceneTemplate("Talk Show");
    TemplateRig::answer("Replace Template", "Replace");
    EXPECT_NE(juce::JSON::toString(PlistFile::read(SceneTemplates::find("Talk Show")), true),
              juce::JSON::toString(before, true));

    // A folder that cannot be made: the user hears of it, and nothing is listed.
    ASSERT_TRUE(SceneTemplates::folder().deleteRecursively());
    // A plain file now occupies the folder's path, so no directory can be created there.
    ASSERT_TRUE(SceneTemplates::folder().replaceWithText("not a folder"));
    EXPECT_FALSE(r.main->writeSceneTemplate("Late Night"));
    TemplateRig::answer("Template Not Saved", "OK");
    EXPECT_TRUE(SceneTemplates::names().isEmpty());
}

TEST(MainComponentTemplates, DeletingAsksFirstAndDeletesOnlyThatFile)
{
    TemplateRig r;
    ASSERT_TRUE(r.main->writeSceneTemplate("Band"));
    // A copy under another file name keeps its stored name: two templates of one name.
    const auto first = SceneTemplates::find("Band");
    const auto copy = SceneTemplates::folder().getChildFile("band 2.vellnomitemplate");
    ASSERT_TRUE(first.copyFileTo(copy));
    // Both files show the same name, so the name cannot tell which one to delete; the deletion
    // below is given the file.
    ASSERT_EQ(SceneTemplates::names(), juce::StringArray({"Band", "Band"}));

    int answers = 0;
    // Starts as true so that Cancel has to report false through the callback, not just leave the
    // value alone.
    bool deleted = true;
    r.main->confirmDeleteSceneTemplate(copy, [&](bool d) { ++answers, deleted = d; });
    TemplateRig::answer("Delete Template", "Cancel");
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(copy.existsAsFile());

    r.main->confirmDeleteSceneTemplate(copy, [&](bool d) { ++answers, deleted = d; });
    TemplateRig::answer("Delete Template", "Delete");
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(copy.existsAsFile());
    EXPECT_TRUE(first.existsAsFile()) << "the other file of that name stays";

    // Only template files inside the folder are ever deleted.
    const auto outside = r.home.file("Shows/Band.vellnomitemplate");
    ASSERT_TRUE(outside.getParentDirectory().createDirectory());
    ASSERT_TRUE(outside.replaceWithText("x"));
    // The file name has the right ending, but the file lies in another folder, and that alone must
    // make the removal refuse.
    EXPECT_FALSE(SceneTemplates::remove(outside));
    EXPECT_TRUE(outside.existsAsFile());
}

TEST(SceneTemplates, TheListIsSortedIgnoringCaseAndNamedFromTheFilesOrTheirNames)
{
    TempHome home;
    const auto folder = SceneTemplates::folder();
    ASSERT_TRUE(folder.createDirectory());
    // Has no readable stored name, so the list falls back on the file name without its ending,
    // "b".
    ASSERT_TRUE(folder.getChildFile("b.vellnomitemplate").replaceWithText("not a property list"));
    auto* root = new juce::DynamicObject();
    root->setProperty("name", "Stored Name");
    // The var takes over the reference-counted object, so it needs no delete.
    ASSERT_TRUE(PlistFile::write(folder.getChildFile("A.vellnomitemplate"), juce::var(root)));
    ASSERT_TRUE(folder.getChildFile("C.txt").replaceWithText("x"));
    // Neither another ending nor a directory with the right ending may appear in the list.
    ASSERT_TRUE(folder.getChildFile("sub.vellnomitemplate").createDirectory());
    // The order is that of the file names, A before b; the shown names, compared without case,
    // would stand the other way round.
    EXPECT_EQ(SceneTemplates::names(), juce::StringArray({"Stored Name", "b"}));
    // The slash is dropped from the file name, so these two names lead to one file.
    EXPECT_EQ(SceneTemplates::fileFor("A/B"), SceneTemplates::fileFor("AB"));
}
