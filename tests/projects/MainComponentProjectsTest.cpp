/*
 * Drives the real main window through saving, opening, scenes, titles and recent files, and checks
 * both the live mixer and what lands on disk. Most tests build a `ProjectRig`, act on its `main`,
 * then compare `state()` text or read the file back through `PlistFile` and `ProjectFile`. A
 * restart is played by destroying the window and making a new one over the same home. Alerts are
 * part of the expected result: each must be met and answered with `expectAlert` before the next
 * step, as one left open would be counted by a later check.
 */
#include <gtest/gtest.h>

#include "app/Defaults.h"
#include "engine/BeatClock.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "projects/ProjectFile.h"
#include "projects/wizards/NewTrackWizard.h"
#include "strip/ChannelStrip.h"
#include "app/PlistFile.h"
#include "support/Alerts.h"
#include "support/AllocationCounter.h"
#include "support/FileSizeLimit.h"
#include "support/LanguageScope.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/StandardPlistReader.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <set>

namespace
{
/** A main window in a fresh home, with the project file helpers. */
struct ProjectRig : MainWindowRig
{
    juce::File file(const juce::String& name) const { return home.file("Shows/" + name); }

    /** The full state as text: what a save writes of the mixer. */
    juce::String state() const { return juce::JSON::toString(main->getMixerState(true), true); }

    /** A mixer someone worked on: an insert with its values, routing, a fader, a port name, tempo, key. */
    void shapeMixer()
    {
        auto* voice = main->findStrip(ChannelType::audio, 1);
        auto s = voice->captureSettings();
        s.insertId[0] = 2; // gate
        s.insertParams[0] = {0.0, -40.0};
        voice->applySettings(s);

        // `s` is captured anew from the second strip. Without that, the first strip's gate would
        // be written into this one too.
        auto* bass = main->findStrip(ChannelType::audio, 2);
        s = bass->captureSettings();
        s.fader = -12.0;
        s.inputId = IoRouting::inputPairId(2);
        s.outputId = IoRouting::groupId(1);
        bass->applySettings(s);
        bass->setName("Bass");

        main->getEngine().ioNames().setName(0, 1, "Vox");
        main->setTempo(97.0);
        main->setToolbarKey(3);
    }

    /** Opens the alert's only message and presses its button; the title and message must match. */
    static void expectAlert(const juce::String& title, const juce::String& message,
                            const juce::String& press = "OK")
    {
        // The wait comes first because the alert may need messages to appear. A failed ASSERT
        // leaves only this helper and not the calling test, but it does keep the lines below from
        // using an alert that is not there.
        ASSERT_TRUE(Alerts::waitForCount(1)) << title.toStdString();
        auto* alert = Alerts::top();
        EXPECT_EQ(alert->getName(), title);
        EXPECT_EQ(Alerts::message(*alert), message);
        // The press also closes the matter for the caller, so the next `waitForCount(1)` meets the
        // next alert and not this one.
        EXPECT_TRUE(Alerts::press(*alert, press));
    }
};

// Returns nothing because ASSERT_TRUE can only be used in a function returning void.
void writePlist(const juce::File& file, const juce::String& json)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(PlistFile::write(file, juce::JSON::parse(json)));
}
} // namespace

TEST(MainComponentProjects, SaveCloseAndOpenBringTheSameMixerBack)
{
    ProjectRig r;
    r.shapeMixer();
    const auto file = r.file("Friday.vellnomi");
    r.main->saveAsChosen(file);
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(r.main->getCurrentFile(), file);
    EXPECT_FALSE(r.main->hasProjectChanged());
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Friday");
    // Taken after the save, so the comparison below is between the mixer as it was written and the
    // mixer as it was opened.
    const auto saved = r.state();

    // A new start opens the most recent project, which the Save As put first.
    r.main.reset();
    // The old window is reset first on purpose. Assigning straight away would construct the new
    // window while the old one was still alive on the same home and its settings.
    r.main = std::make_unique<SessionMain>();
    EXPECT_EQ(r.main->getCurrentFile(), file);
    EXPECT_EQ(r.state(), saved);
    EXPECT_FALSE(r.main->hasProjectChanged());
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Friday");

    auto* voice = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(voice->insertEffect(0), nullptr);
    EXPECT_EQ(voice->captureSettings().insertParams[0][1], -40.0);
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 2)->getName(), "Bass");
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 2)->outputId(), IoRouting::groupId(1));
    EXPECT_EQ(r.main->getEngine().ioNames().customName(0, 1), "Vox");
    EXPECT_DOUBLE_EQ(r.main->getTempo(), 97.0);
    // The tempo has to reach the shared beat clock as well as the window's own value.
    EXPECT_FLOAT_EQ(BeatClock::bpm().load(), 97.0f);
    EXPECT_EQ(r.main->getToolbarKey(), 3);
}

// Guards against names beyond the Basic Multilingual Plane coming back as two halves, and against a lone
// half making the saved file one that no reader opens while the save said it was done.
TEST(MainComponentProjects, NamesBeyondTheBasicPlaneComeBackThroughSettingsScenesFilesAndUndo)
{
    ProjectRig r;
    const auto mic = juce::String::fromUTF8("Mic 🎤");
    const auto voice = juce::String::fromUTF8("Voz Ünïcødé 日本 🎤");
    // 0xd83c is the first half of a UTF-16 surrogate pair and no character by itself, so neither
    // UTF-8 nor XML can carry it. The names are expected back with U+FFFD in its place, the bytes
    // EF BF BD in `replaced`.
    const juce::juce_wchar loneHalf[] = {'H', 'a', 'l', 'f', ' ', 0xd83c, 0};
    const auto lone = juce::String(juce::CharPointer_UTF32(loneHalf));
    const auto replaced = juce::String::fromUTF8("Half \xef\xbf\xbd");

    // The lone half is written to a bus and a strip on each call, so that later saves, scenes and
    // undo steps meet it again and not just the first save.
    auto name = [&](const juce::String& port, const juce::String& first, const juce::String& second)
    {
        auto& names = r.main->getEngine().ioNames();
        names.setName(IoNames::inputMono, 1, port);
        names.setName(IoNames::inputPair, 2, second);
        names.setName(IoNames::bus, 3, lone);
        r.main->findStrip(ChannelType::audio, 1)->setName(first);
        r.main->findStrip(ChannelType::audio, 2)->setName(lone);
    };
    // Input pair 2 is compared with `voice` and not with a parameter, which holds because each
    // call of `name` passes `voice` as its last argument.
    auto expectNames = [&](const char* where, const juce::String& port, const juce::String& first)
    {
        const auto& names = r.main->getEngine().ioNames();
        EXPECT_EQ(names.customName(IoNames::inputMono, 1), port) << where;
        EXPECT_EQ(names.customName(IoNames::inputPair, 2), voice) << where;
        EXPECT_EQ(names.customName(IoNames::bus, 3), replaced) << where;
        EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->getName(), first) << where;
        EXPECT_EQ(r.main->findStrip(ChannelType::audio, 2)->getName(), replaced) << where;
    };

    name(mic, voice, voice);
    const auto file = r.file("Names.vellnomi");
    r.main->saveAsChosen(file);
    pumpMessages(50);
    EXPECT_EQ(Alerts::count(), 0);
    ASSERT_EQ(r.main->getCurrentFile(), file);
    // A second reader is used because the project's own one could accept a fault that its own
    // writer makes. Comparing both results also shows that the two read the same content, not
    // merely that both succeed.
    const auto standard = readWithStandardXmlReader(file);
    ASSERT_TRUE(standard.isObject()) << "a standard XML reader refuses the saved file";
    EXPECT_EQ(juce::JSON::toString(standard, true), juce::JSON::toString(PlistFile::read(file), true));

    // The settings' names book and the project both bring the names back at the next start.
    r.main.reset();
    r.main = std::make_unique<SessionMain>();
    ASSERT_EQ(r.main->getCurrentFile(), file) << "the saved project opens again";
    expectNames("after a restart", mic, voice);

    // A scene keeps them, and a recall puts them back.
    r.main->confirmAndStoreScene("Names");
    // The index is kept now, because storing "Plain" makes another scene the active one.
    const int stored = r.main->getActiveScene();
    // The port and the first strip get other names, so the check after the recall can only pass if
    // the scene really put the old ones back.
    name("Plain", "Plain", voice);
    r.main->confirmAndStoreScene("Plain");
    r.main->recallScene(stored);
    pumpMessages(50);
    expectNames("after a recall", mic, voice);

    // An undo brings a channel's name back as it was.
    r.main->noteMixerChange();
    r.main->findStrip(ChannelType::audio, 1)->setName("Other");
    r.main->noteMixerChange();
    ASSERT_TRUE(r.main->canUndoMixer());
    r.main->undoMixer();
    pumpMessages(50);
    expectNames("after an undo", mic, voice);

    // The names have been through a scene recall and an undo by now, so this round shows that they
    // can still be written and read after that.
    r.main->saveFile();
    pumpMessages(50);
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_TRUE(readWithStandardXmlReader(file).isObject());
    r.main.reset();
    r.main = std::make_unique<SessionMain>();
    ASSERT_EQ(r.main->getCurrentFile(), file);
    expectNames("after saving and opening again", mic, voice);
}

TEST(MainComponentProjects, DamagedFilesSayWhatIsWrongAndLeaveProjectAndMixerAsTheyWere)
{
    ProjectRig r;
    r.shapeMixer();
    const auto good = r.file("Good.vellnomi");
    r.main->saveAsChosen(good);
    // Changing and storing the tempo after the save leaves the project marked as changed. A
    // refused file must keep that mark, and with a clean project the loop below could not tell
    // whether it was lost.
    r.main->setTempo(110.0);
    r.main->storeActiveScene();
    ASSERT_TRUE(r.main->hasProjectChanged());
    const auto before = r.state();
    const auto title = r.main->getTitleText();
    // The saved text is the base for the cut cases, so they differ from a good project only by the
    // missing end.
    const auto fullText = good.loadFileAsString();

    struct Case
    {
        const char* name;
        juce::String text; // written as it stands; empty with folder set makes a folder
        bool folder = false;
    };
    // The first four are not complete documents. The next four are well formed property lists
    // whose "scenes" is missing, a text, empty, or a list in which no entry has a usable state, so
    // they get past the XML and must be caught by the checks on content. The last is a folder with
    // a project's name.
    const Case cases[] = {
        {"Empty.vellnomi", ""},
        {"Text.vellnomi", "just some words"},
        {"Truncated.vellnomi", fullText.substring(0, fullText.length() / 2)},
        {"Cut.vellnomi", fullText.substring(0, fullText.length() - 20)},
        {"NoScenes.vellnomi", PlistFile::toDocumentText(juce::JSON::parse(R"({"app": "Tessaro"})"))},
        {"TextScenes.vellnomi", PlistFile::toDocumentText(juce::JSON::parse(R"({"scenes": "Intro"})"))},
        {"EmptyScenes.vellnomi", PlistFile::toDocumentText(juce::JSON::parse(R"({"scenes": []})"))},
        {"WrongTypes.vellnomi",
         PlistFile::toDocumentText(juce::JSON::parse(R"({"scenes": [7, "x", {"name": "A", "state": 3}]})"))},
        {"Folder.vellnomi", "", true},
    };
    for (const auto& c : cases)
    {
        const auto file = r.file(c.name);
        if (c.folder)
            file.createDirectory();
        else
            writeFile(file, c.text);
        r.main->loadProject(file);
        // The answer is given inside the loop, so each file is matched with its own alert.
        ProjectRig::expectAlert("Open Failed",
                                "\"" + juce::String(c.name) + "\" is not a valid Tessaro file.");
        EXPECT_EQ(r.state(), before) << c.name;
        EXPECT_EQ(r.main->getCurrentFile(), good) << c.name;
        EXPECT_EQ(r.main->getTitleText(), title) << c.name;
        EXPECT_TRUE(r.main->hasProjectChanged()) << c.name;
        // The good project is still first, so a file that could not be opened has not been put
        // ahead of it in the recent list.
        EXPECT_EQ(r.main->getRecentFiles().getFile(0), good) << c.name;
    }

    // A file that is not there at all.
    r.main->loadProject(r.file("Gone.vellnomi"));
    ProjectRig::expectAlert("Open Failed", "\"Gone.vellnomi\" is not a valid Tessaro file.");
    EXPECT_EQ(r.state(), before);
}

// Guards against a project cut short (about one cut point in six opened, a sixteenth of a file as one
// strip) replacing the open project without a word.
TEST(MainComponentProjects, ASavedProjectCutShortAnywhereIsRefusedAndChangesNothing)
{
    ProjectRig r;
    r.shapeMixer();
    const auto good = r.file("Good.vellnomi");
    r.main->saveAsChosen(good);
    r.main->setTempo(104.0);
    r.main->storeActiveScene();
    const auto before = r.state();
    const auto title = r.main->getTitleText();
    // The engine's channels are counted apart from the state text, so that a load which gives up
    // half way cannot leave extra ones behind unseen.
    const auto channels = r.main->getEngine().getChannels().size();
    // A byte string, because the cuts below are byte offsets into the file, while a `juce::String`
    // counts characters.
    const auto text = good.loadFileAsString().toStdString();
    // The offset just past the closing tag, whose length is 8. Bytes after it are left out of the
    // reckoning, since a file cut there would still be a complete document.
    const auto complete = text.rfind("</plist>") + 8;

    // Gives 63 cuts spread evenly and 12 close to the end. With `complete` at 6400 the first loop
    // gives 100, 200 and so on up to 6300, and the second gives 6399 down to 6388. The set drops a
    // cut that both loops arrive at.
    std::set<size_t> cuts;
    for (size_t k = 1; k < 64; ++k)
        cuts.insert(complete * k / 64);
    // Going back 1 to 7 bytes cuts inside the closing tag, 8 removes it exactly, and 9 to 12 cut
    // into what stands before it.
    for (size_t back = 1; back <= 12; ++back)
        cuts.insert(complete - back);
    const auto cutFile = r.file("Cut.vellnomi");
    for (const auto cut : cuts)
    {
        // Writes only the first `cut` bytes and replaces the file from the round before.
        cutFile.replaceWithData(text.data(), cut);
        r.main->loadProject(cutFile);
        ProjectRig::expectAlert("Open Failed", "\"Cut.vellnomi\" is not a valid Tessaro file.");
        EXPECT_EQ(r.state(), before) << "cut at " << cut << " of " << complete;
        EXPECT_EQ(r.main->getEngine().getChannels().size(), channels) << "cut at " << cut;
        EXPECT_EQ(r.main->getCurrentFile(), good) << "cut at " << cut;
        EXPECT_EQ(r.main->getTitleText(), title) << "cut at " << cut;
    }
}

// Guards against two strips sharing one channel when a file repeats a number.
TEST(MainComponentProjects, RepeatedAndHugeChannelNumbersInAFileOpenAsChannelsOfTheirOwn)
{
    ProjectRig r;
    const auto file = r.file("Twins.vellnomi");
    // Three things are wrong at once: an active scene below zero, two audio strips numbered 1, and
    // a number far out of range. The expected repair is scene 0, with the first strip keeping its
    // 1 and the others taking the lowest free numbers in file order, 2 and 3.
    writePlist(file, R"({"activeScene": -3, "scenes": [{"name": "Twins", "state": {"strips": [
        {"type": 0, "index": 1, "name": "Left"},
        {"type": 0, "index": 1, "name": "Right"},
        {"type": 0, "index": 2000000000, "name": "Far"},
        {"type": 4, "index": 1}]}}]})");
    r.main->loadProject(file);
    ProjectRig::expectAlert("Channels renumbered", "\"Twins.vellnomi\" gave several channels the same number "
                                                   "or one out of range. They were given free numbers.");
    // Four strips are the three audio channels and the master. The count is waited for, as strips
    // may still be arriving while messages run.
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.main->getStrips().size() == 4; }, 5000));
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->getName(), "Left");
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 2)->getName(), "Right");
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 3)->getName(), "Far");
    EXPECT_EQ(r.main->getActiveScene(), 0);
    // One engine channel for each strip, which would not hold if two strips shared one.
    EXPECT_EQ(r.main->getEngine().getChannels().size(), 4u);
}

// Guards against a file of thousands of strips opened as the channels that found a number, the others
// dropped under a message that spoke of renumbering, and lost from the file at the next save.
TEST(MainComponentProjects, AProjectWithMoreChannelsThanTheMixerHoldsIsRefusedAndChangesNothing)
{
    ProjectRig r;
    r.shapeMixer();
    const auto good = r.file("Good.vellnomi");
    r.main->saveAsChosen(good);
    const auto before = r.state();
    const auto title = r.main->getTitleText();
    const auto channels = r.main->getEngine().getChannels().size();

    juce::Array<juce::var> strips;
    // Types go round by n % 3, so audio gets the multiples of 3 up to 5000, which makes 1666. The
    // index 1 + n / 3 does not repeat within a type, so the refusal comes from the amount of
    // channels and not from repeated numbers.
    for (int n = 1; n <= 5000; ++n)
    {
        // `DynamicObject` is reference counted. The `juce::var` it is put into below takes hold of
        // it, so nothing here deletes it.
        auto* record = new juce::DynamicObject();
        record->setProperty("type", n % 3); // audio, instrument and aux
        record->setProperty("index", 1 + n / 3);
        record->setProperty("name", "Strip " + juce::String(n));
        strips.add(juce::var(record));
    }
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", strips);
    auto* scene = new juce::DynamicObject();
    scene->setProperty("name", "Stadium");
    scene->setProperty("state", juce::var(state));
    auto* root = new juce::DynamicObject();
    root->setProperty("scenes", juce::Array<juce::var>{juce::var(scene)});
    const auto big = r.file("Thousands.vellnomi");
    big.getParentDirectory().createDirectory();
    ASSERT_TRUE(PlistFile::write(big, juce::var(root)));
    const auto bigText = big.loadFileAsString();

    // All three types are over the limit, but the alert names just one of them, Audio, along with
    // the scene it was found in.
    r.main->loadProject(big);
    ProjectRig::expectAlert("Open Failed", "\"Thousands.vellnomi\" was not opened: its scene \"Stadium\" has "
                                           "1666 Audio channels, and the mixer holds at most 399.");
    EXPECT_EQ(r.state(), before);
    EXPECT_EQ(r.main->getEngine().getChannels().size(), channels);
    EXPECT_EQ(r.main->getCurrentFile(), good);
    EXPECT_EQ(r.main->getTitleText(), title);
    EXPECT_EQ(r.main->getRecentFiles().getFile(0), good);
    EXPECT_EQ(big.loadFileAsString(), bigText) << "the refused file is left as it was";
}

// Guards against channel numbers capped at 99: a saved mixer of 128 Audio channels reopened as 99 (or
// refused), an undo snapshot lost the channels above 99 and a renumbering alert spoke of them.
TEST(MainComponentProjects, AMixerOf128AudioChannelsReopensAndUndoesWithAllOfThem)
{
    ProjectRig r;
    // Returns the numbers as a set, so one comparison with `all` shows a gap, a wrong number or a
    // missing channel. It reads the live strips again at each call, which the wait below depends
    // on.
    auto audioNumbers = [&]
    {
        std::set<int> numbers;
        for (auto& s : r.main->getStrips())
            if (s->getType() == ChannelType::audio && s->isVisible())
                numbers.insert(s->getNumber());
        return numbers;
    };
    std::set<int> all;
    for (int n = 1; n <= 128; ++n)
        all.insert(n);
    // The new mixer already has four audio channels, so 124 more make 128.
    r.main->addRequestedChannels({NewTrackRequest{(int) ChannelType::audio, 124}});
    ASSERT_TRUE(pumpMessagesUntil([&] { return audioNumbers().size() == 128; }, 30000));
    ASSERT_EQ(audioNumbers(), all);
    r.main->findStrip(ChannelType::audio, 128)->setName("Last");
    const auto file = r.file("Big Band.vellnomi");
    r.main->saveAsChosen(file);
    const auto saved = r.state();

    r.main.reset();
    r.main = std::make_unique<SessionMain>();
    ASSERT_EQ(r.main->getCurrentFile(), file);
    // Gives a late alert the time to appear. Counting at once could find none simply because it
    // had not been shown yet.
    pumpMessages(100);
    EXPECT_EQ(Alerts::count(), 0) << "no channel was renumbered or refused";
    EXPECT_EQ(audioNumbers(), all);
    EXPECT_EQ(r.state(), saved);
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 128)->getName(), "Last");
    // A channel above 99 that was never renamed, so its default name must have kept all three
    // digits.
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 100)->getName(), "Audio 100");

    // An undo step puts the snapshot back with every channel in it.
    const auto beforeEdit = r.main->mixerStateJson();
    auto* last = r.main->findStrip(ChannelType::audio, 128);
    auto settings = last->captureSettings();
    settings.fader = -20.0;
    last->applySettings(settings);
    r.main->noteMixerChange();
    ASSERT_TRUE(r.main->canUndoMixer());
    r.main->undoMixer();
    pumpMessages(100);
    EXPECT_EQ(audioNumbers(), all);
    EXPECT_EQ(r.main->mixerStateJson(), beforeEdit);
    EXPECT_EQ(Alerts::count(), 0);
}

TEST(MainComponentProjects, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    ProjectRig r;
    // The default mixer is saved first and `shapeMixer` runs afterwards, so the next save has
    // different content to write and a partly replaced file would show.
    const auto file = r.file("Keep.vellnomi");
    r.main->saveAsChosen(file);
    const auto old = file.loadFileAsString();
    ASSERT_TRUE(old.isNotEmpty());

    // A disk that fills up half way: the write fails and the old file stays whole.
    r.shapeMixer();
    // The lambda yields true only if the save reports failure and the old text is still there, and
    // it reads the file only after the save has failed. The limit is set in a child so that the
    // saves further down are not held by it.
    EXPECT_TRUE(inChildWithFileSizeLimit(
        256, [&] { return !r.main->saveProject(file) && file.loadFileAsString() == old; }));
    EXPECT_EQ(file.loadFileAsString(), old);

    // A folder that cannot be made: Save says so and the project stays changed.
    r.main->setProjectChanged(true);
    file.deleteFile();
    file.getParentDirectory().deleteRecursively();
    // A plain file now has the folder's name, so the folder cannot be made again. The real folder
    // has to be removed first. Unlike a folder without write permission, this also stops a test
    // run by root.
    writeFile(r.home.file("Shows"), "a file where the folder was");
    r.main->saveFile();
    ProjectRig::expectAlert("Save Failed", "Could not write \"Keep.vellnomi\".");
    EXPECT_TRUE(r.main->hasProjectChanged());
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Keep *");

    // Save As that fails keeps the file, the title and the recent list.
    r.main->saveAsChosen(r.home.file("Shows/Other.vellnomi"));
    ProjectRig::expectAlert("Save Failed", "Could not write \"Other.vellnomi\".");
    EXPECT_EQ(r.main->getCurrentFile(), file);
    EXPECT_EQ(r.main->getRecentFiles().getFile(0), file);
}

// Guards against a typed extension hiding an existing project from the overwrite question.
TEST(MainComponentProjects, SaveAsAddsTheExtensionAndAsksBeforeReplacingWhateverWasTyped)
{
    ProjectRig r;
    const auto target = r.file("Friday.vellnomi");
    // "old" is not a project, so any write to the file shows up as a change of its text.
    writeFile(target, "old");
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Untitled");
    r.main->setTempo(88.0);
    r.main->storeActiveScene();
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Untitled *");

    // All three spellings lead to the same file, "Friday.vellnomi". The question must name that
    // file, because a check for "Friday.txt" would find nothing there and the existing project
    // would be replaced unasked.
    for (const auto* typed : {"Friday.txt", "Friday", "Friday.vellnomi"})
    {
        r.main->saveAsChosen(r.file(typed));
        ProjectRig::expectAlert("Replace File",
                                "\"Friday.vellnomi\" already exists.\nDo you want to replace it?", "Cancel");
        EXPECT_EQ(target.loadFileAsString(), "old") << typed;
        // An empty `juce::File` means that no project is open, so Cancel has not taken over the
        // name either.
        EXPECT_EQ(r.main->getCurrentFile(), juce::File()) << typed;
    }
    r.main->saveAsChosen(r.file("Friday.txt"));
    ProjectRig::expectAlert("Replace File", "\"Friday.vellnomi\" already exists.\nDo you want to replace it?",
                            "Replace");
    EXPECT_FALSE(r.file("Friday.txt").exists());
    EXPECT_EQ(r.main->getCurrentFile(), target);
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Friday");
    EXPECT_TRUE(PlistFile::read(target).isObject());
}

TEST(MainComponentProjects, RecallingAnotherSceneLeavesTheProjectUnchanged)
{
    ProjectRig r;
    r.main->saveAsChosen(r.file("Show.vellnomi"));
    // The rename comes after the first save, so it is stored in "Verse" only. "Init Scene" still
    // holds "Audio 3", which is how the recall below is seen to have worked.
    r.main->findStrip(ChannelType::audio, 3)->setName("Guitar");
    r.main->confirmAndStoreScene("Verse");
    ASSERT_EQ(r.sceneNames(), juce::StringArray({"Init Scene", "Verse"}));
    EXPECT_EQ(r.main->getActiveScene(), 1);
    EXPECT_FALSE(r.main->hasProjectChanged()) << "storing into a scene saves the file";

    r.main->recallScene(1);
    EXPECT_FALSE(r.main->hasProjectChanged()) << "the same scene again";
    r.main->recallScene(0);
    EXPECT_FALSE(r.main->hasProjectChanged()) << "another scene, and still nothing to save";
    EXPECT_FALSE(r.main->getTitleText().endsWith(" *"));
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 3)->getName(), "Audio 3");
    // The selector's ids start at 1, so scene 0 is id 1.
    EXPECT_EQ(r.main->getSceneSelector().getSelectedId(), 1);
    // The first of two scenes is active, so there is nothing before it and one after it.
    EXPECT_FALSE(r.main->getPreviousSceneButton().isEnabled());
    EXPECT_TRUE(r.main->getNextSceneButton().isEnabled());

    // Although a recall does not mark the project as changed, a save still writes which scene is
    // active.
    r.main->saveFile();
    ProjectFile::Contents contents;
    ASSERT_EQ(ProjectFile::fromVar(PlistFile::read(r.main->getCurrentFile()), contents),
              ProjectFile::ReadStatus::ok);
    EXPECT_EQ(contents.activeScene, 0);

    // Out of range does nothing.
    r.main->recallScene(2);
    r.main->recallScene(-1);
    EXPECT_EQ(r.main->getActiveScene(), 0);
}

// A locked scene keeps what it stores, so a save cannot write the live edits made on it: the user is told
// so and how to keep them, and the project stays unsaved for the quit question, until the edits are kept
// or the live mixer matches the scene again.
TEST(MainComponentProjects, SavingOverALockedSceneKeepsItSaysSoAndLeavesTheEditsUnsaved)
{
    ProjectRig r;
    const auto file = r.file("Locked.vellnomi");
    r.main->saveAsChosen(file);
    r.main->toggleSceneLock(0);
    // This save also puts the lock into the file, which the reopening below relies on.
    r.main->saveFile();
    EXPECT_EQ(Alerts::count(), 0) << "nothing to tell while the mixer is the scene";
    EXPECT_FALSE(r.main->hasProjectChanged());

    // The file as written, reopened: the stored scene matches the mixer it opens to.
    r.main->loadProject(file);
    ASSERT_TRUE(r.main->isSceneLocked(0));
    // `confirmUnsaved` runs its callback straight away when there is nothing to ask, so the flag
    // tells that case apart from one where a question is waiting.
    bool asked = false;
    r.main->confirmUnsaved([&] { asked = true; });
    EXPECT_TRUE(asked) << "a locked scene opened as stored holds nothing unsaved";
    EXPECT_EQ(Alerts::count(), 0);

    r.main->findStrip(ChannelType::audio, 2)->setName("Bass");
    const auto lockedMessage =
        juce::String("The project was saved, but the changes to the locked scene \"Init Scene\" were not "
                     "stored: a locked scene keeps what it holds.\nTo keep them, unlock the scene (the "
                     "padlock in the scene list) and save again, or store them as a new scene.");
    // Save As goes second because it moves the project to the new file. `getCurrentFile` then
    // names the copy, so the same checks read the file that was just written in either round.
    for (const bool saveAs : {false, true})
    {
        SCOPED_TRACE(saveAs ? "Save As" : "Save");
        if (saveAs)
            r.main->saveAsChosen(r.file("Locked copy.vellnomi"));
        else
            r.main->saveFile();
        ProjectRig::expectAlert("Locked Scene Not Stored", lockedMessage);
        EXPECT_TRUE(r.main->hasProjectChanged());
        EXPECT_TRUE(r.main->getTitleText().endsWith(" *"));
        ProjectFile::Contents saved;
        ASSERT_EQ(ProjectFile::readFile(r.main->getCurrentFile(), saved), ProjectFile::ReadStatus::ok);
        // The second strip is "Bass" on the mixer and "Audio 2" in the scene, so the file must
        // have been written from the scene.
        EXPECT_EQ(saved.scenes[0].state["strips"][1]["name"].toString(), "Audio 2") << "the scene as stored";
    }

    // Quit's question asks while the edits are in no file, also once the mark was cleared and the undo
    // history holds every edit.
    r.main->noteMixerChange();
    // With the mark cleared, the question can only come from the live mixer differing from the
    // locked scene.
    r.main->setProjectChanged(false);
    asked = false;
    r.main->confirmUnsaved([&] { asked = true; });
    // Answering Save starts a save that again cannot store the edits, so the second alert follows
    // and the callback is not run.
    ProjectRig::expectAlert("Unsaved Changes", "Do you want to save the changes to this mixer?", "Save");
    ProjectRig::expectAlert("Locked Scene Not Stored", lockedMessage);
    EXPECT_FALSE(asked) << "the command waits: the edits are still not kept";

    // Unlocked, the save stores them.
    r.main->toggleSceneLock(0);
    r.main->saveFile();
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_FALSE(r.main->hasProjectChanged());
    ProjectFile::Contents saved;
    ASSERT_EQ(ProjectFile::readFile(r.main->getCurrentFile(), saved), ProjectFile::ReadStatus::ok);
    EXPECT_EQ(saved.scenes[0].state["strips"][1]["name"].toString(), "Bass");
}

TEST(MainComponentProjects, SceneListOperationsKeepTheActiveSceneAndRespectTheLock)
{
    ProjectRig r;
    r.main->saveAsChosen(r.file("List.vellnomi"));
    for (const auto* name : {"A", "B", "C"})
        r.main->confirmAndStoreScene(name);
    ASSERT_EQ(r.sceneNames(), juce::StringArray({"Init Scene", "A", "B", "C"}));
    ASSERT_EQ(r.main->getActiveScene(), 3);

    // "C" is active and moves from 3 to 0, and the active index goes with it.
    r.main->moveScene(3, 0);
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"C", "Init Scene", "A", "B"}));
    EXPECT_EQ(r.main->getActiveScene(), 0);
    r.main->recallScene(1);
    // "B" goes from the end to the front, so the active "Init Scene" moves from 1 to 2 without
    // being touched itself.
    r.main->moveScene(3, 0);
    EXPECT_EQ(r.main->getActiveScene(), 2) << "a move in front of the active scene shifts it";

    r.main->toggleSceneLock(1);
    EXPECT_TRUE(r.main->isSceneLocked(1));
    EXPECT_FALSE(r.main->isSceneLocked(0));
    // An index past the end counts as not locked.
    EXPECT_FALSE(r.main->isSceneLocked(9));
    EXPECT_FALSE(r.main->deleteScene(1, "C")) << "a locked scene is not deleted";
    EXPECT_FALSE(r.main->renameScene(-5, "X"));
    r.main->storeSceneAt(1);
    ProjectRig::expectAlert("Scene locked",
                            "This scene is locked. Unlock it first (the padlock in the scene list).");

    // The copy is put right behind the active scene, at 3, and becomes the active one.
    r.main->duplicateScene();
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"B", "C", "Init Scene", "Init Scene copy", "A"}));
    EXPECT_EQ(r.main->getActiveScene(), 3);

    // Deleting the active scene brings the one after it onto the mixer.
    EXPECT_TRUE(r.main->deleteScene(3, "Init Scene copy"));
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"B", "C", "Init Scene", "A"}));
    EXPECT_EQ(r.main->getActiveScene(), 3);
    // The name has to match the scene at that index or nothing is deleted. This protects against
    // an index that no longer means the scene the caller had in mind.
    EXPECT_FALSE(r.main->deleteScene(0, "not its name"));
    EXPECT_TRUE(r.main->deleteScene(0, "B"));
    // A scene in front of the active one was removed, so the index falls from 3 to 2 and "A" stays
    // active.
    EXPECT_EQ(r.main->getActiveScene(), 2);
    // Blanks around the new name are trimmed.
    EXPECT_TRUE(r.main->renameScene(0, "  Chorus  "));
    EXPECT_EQ(r.sceneNames()[0], "Chorus");
}

namespace
{
// Gathers the ids that can be chosen, going down into submenus. An entry that opens a submenu adds
// only what is inside it, and entries with id 0, such as separators, are skipped.
void collectIds(const juce::PopupMenu& menu, std::vector<int>& ids)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collectIds(*item.subMenu, ids);
        else if (item.itemID != 0)
            ids.push_back(item.itemID);
    }
}
} // namespace

// Guards against scene items of a long list landing on File commands or on the import items.
TEST(MainComponentProjects, SceneMenuIdsNeverMeetOtherCommandsHoweverManyScenes)
{
    ProjectRig r;
    r.main->saveAsChosen(r.file("Many.vellnomi"));
    // Each copy becomes the active scene, so the loop ends with scene 1200 active. The recall of
    // 1099 further down is therefore a visible change.
    for (int i = 0; i < 1200; ++i)
        r.main->duplicateScene();
    ASSERT_EQ(r.main->getScenes().size(), 1201u);

    std::vector<int> ids;
    collectIds(r.main->showFileMenu(), ids);
    // A repeated id makes the set smaller than the vector, which is how two commands sharing an id
    // would be found.
    const std::set<int> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "every item of the File menu has an id of its own";
    for (int command :
         {MainComponent::fileMenuNew, MainComponent::fileMenuOpen, MainComponent::fileMenuSave,
          MainComponent::fileMenuSaveAs, MainComponent::fileMenuQuit, MainComponent::fileMenuRecentBase})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), command), 1) << command;
    // Counts over a span as wide as the number of scenes. An id from another group that strayed
    // into the span would raise the count.
    const auto inRange = [&](int base) {
        return std::count_if(ids.begin(), ids.end(),
                             [base](int id) { return id >= base && id < base + 1201; });
    };
    EXPECT_EQ(inRange(MainComponent::sceneItemBase), 1201);
    // The import range has one item fewer than there are scenes, although it is counted over the
    // same width.
    EXPECT_EQ(inRange(MainComponent::importItemBase), 1200);

    // Scene 1099 is reached by its item, not by "Open Recent" or the import range.
    r.main->handleFileMenuResult(MainComponent::sceneItemBase + 1099);
    EXPECT_EQ(r.main->getActiveScene(), 1099);
    r.main->handleSceneMenuResult(MainComponent::importItemBase + 3);
    EXPECT_EQ(r.main->getActiveScene(), 1099) << "an import item recalls nothing";
}

TEST(MainComponentProjects, RecentFilesKeepTenNewestFirstWithoutDuplicates)
{
    ProjectRig r;
    // Eleven saves for a list of ten. "Show11" ends up in front, "Show2" last, and "Show1" has
    // dropped out.
    for (int i = 1; i <= 11; ++i)
        r.main->saveAsChosen(r.file("Show" + juce::String(i) + ".vellnomi"));
    const auto& recent = r.main->getRecentFiles();
    ASSERT_EQ(recent.getNumFiles(), 10);
    EXPECT_EQ(recent.getFile(0), r.file("Show11.vellnomi"));
    EXPECT_EQ(recent.getFile(9), r.file("Show2.vellnomi")) << "the eleventh drops the oldest";

    // Opening an entry from the middle moves it to the front. The count stays at ten, so its old
    // place was taken out and not kept as a second entry.
    r.main->loadProject(r.file("Show5.vellnomi"));
    EXPECT_EQ(recent.getFile(0), r.file("Show5.vellnomi"));
    EXPECT_EQ(recent.getNumFiles(), 10);
    // The settings hold one path to a line in the order of the list, so the new front must already
    // have been written there.
    const auto stored = juce::StringArray::fromLines(r.main->settingsFile()->getValue("recentFiles"));
    EXPECT_EQ(stored[0], r.file("Show5.vellnomi").getFullPathName());

    const auto indexOf = [&](const juce::File& f)
    {
        for (int i = 0; i < recent.getNumFiles(); ++i)
            if (recent.getFile(i) == f)
                return i;
        return -1;
    };
    // A recent file that has gone: the menu item says so and the entry stays.
    r.file("Show7.vellnomi").deleteFile();
    // The menu id is the base plus the place in the list, so the place is looked up as it stands
    // now. After "Show5" moved to the front the order is 5, 11, 10, 9, 8, 7 and so on, which puts
    // "Show7" at 5.
    const int item = MainComponent::fileMenuRecentBase + indexOf(r.file("Show7.vellnomi"));
    r.main->handleFileMenuResult(item);
    ProjectRig::expectAlert("Open Failed", "\"Show7.vellnomi\" is not a valid Tessaro file.");
    EXPECT_GE(indexOf(r.file("Show7.vellnomi")), 0);
    EXPECT_EQ(r.main->getCurrentFile(), r.file("Show5.vellnomi"));
}

TEST(MainComponentProjects, TheWindowTitleNamesTheProjectAndItsUnsavedState)
{
    ProjectRig r;
    juce::DocumentWindow window("", juce::Colours::black, 0);
    // The rig owns the main component and the window only borrows it. The window is destroyed
    // before the rig, so the content is taken out again at the end of the test.
    window.setContentNonOwned(r.main.get(), false);
    r.main->updateTitle();
    EXPECT_EQ(window.getName(), "Tessaro Nomi - Untitled");
    // No `updateTitle` follows here: changing the mark must renew the window's name by itself.
    r.main->setProjectChanged(true);
    EXPECT_EQ(window.getName(), "Tessaro Nomi - Untitled *");
    r.main->saveAsChosen(r.file("Friday.vellnomi"));
    EXPECT_EQ(window.getName(), "Tessaro Nomi - Friday");
    window.clearContentComponent();
}

TEST(MainComponentProjects, TheTitleIsMadeAgainOnlyWhenItsProjectMarkOrLanguageChanged)
{
    ProjectRig r;
    juce::DocumentWindow window("", juce::Colours::black, 0);
    window.setContentNonOwned(r.main.get(), false);
    r.main->updateTitle();
    ASSERT_EQ(window.getName(), "Tessaro Nomi - Untitled");
    // Counting needs support from the build, so without it this part is left out and the rest of
    // the test still runs. The title was already made above, which is what makes the counted call
    // one with nothing to do.
    if (AllocationCounter::available())
    {
        AllocationCounter counter;
        r.main->updateTitle();
        EXPECT_EQ(counter.count(), 0) << "a tick that finds the title as it was makes no text";
    }
    {
        // The language lasts until the end of this block. A change of language is picked up by the
        // next `updateTitle`, whereas the changed mark shows at once.
        LanguageScope indonesian(1);
        r.main->updateTitle();
        EXPECT_EQ(window.getName(), "Tessaro Nomi - Tanpa Judul")
            << "the unnamed project's name is translated";
        r.main->setProjectChanged(true);
        EXPECT_EQ(window.getName(), "Tessaro Nomi - Tanpa Judul *");
    }
    // The mark set inside the block is still on, so the English title keeps its star.
    r.main->updateTitle();
    EXPECT_EQ(window.getName(), "Tessaro Nomi - Untitled *") << "back in English";
    window.clearContentComponent();
}

// Guards against a resting tick that trusts the window it titled and leaves a window it moved into
// untitled.
TEST(MainComponentProjects, TheTitleFollowsTheWindowAsMovedIntoAnotherOne)
{
    ProjectRig r;
    juce::DocumentWindow first("", juce::Colours::black, 0);
    first.setContentNonOwned(r.main.get(), false);
    r.main->updateTitle();
    // Called a second time so that the title is known to be up to date before the move. That is
    // the state in which a remembered window could be trusted wrongly.
    r.main->updateTitle();
    ASSERT_EQ(first.getName(), "Tessaro Nomi - Untitled");

    first.clearContentComponent();
    juce::DocumentWindow second("", juce::Colours::black, 0);
    second.setContentNonOwned(r.main.get(), false);
    r.main->updateTitle();
    EXPECT_EQ(second.getName(), "Tessaro Nomi - Untitled") << "the window it sits in now";

    // Put in a holder inside the same window: its parent changed, its window did not.
    second.clearContentComponent();
    // Declared before the third window, so it outlives it. The holder does not own the main
    // component either.
    juce::Component holder;
    holder.addAndMakeVisible(*r.main);
    juce::DocumentWindow third("", juce::Colours::black, 0);
    third.setContentNonOwned(&holder, false);
    // The window has to be found through the holder, since the main component is no longer its
    // direct content.
    r.main->setProjectChanged(true);
    EXPECT_EQ(third.getName(), "Tessaro Nomi - Untitled *");
    // Undone from the outside in: the holder leaves the window, then the main component leaves the
    // holder, and the rig can destroy it as usual.
    third.clearContentComponent();
    holder.removeChildComponent(r.main.get());
}

// Guards against an answer reaching another scene after the list changed or when names repeat.
TEST(MainComponentProjects, ADeleteQuestionAnsweredLateRemovesTheSceneItWasAskedFor)
{
    ProjectRig r;
    // The copy at index 1 is active, so the 90 BPM is stored there and index 0 keeps the default
    // 120. Once both have the same name, the tempo is all that tells them apart.
    r.main->duplicateScene();
    r.main->setTempo(90.0);
    r.main->storeActiveScene();
    ASSERT_TRUE(r.main->renameScene(1, "Init Scene"));
    ASSERT_EQ(r.sceneNames(), juce::StringArray({"Init Scene", "Init Scene"}));

    r.main->confirmDeleteScene(1);
    ASSERT_TRUE(Alerts::waitForCount(1));
    // The scene asked about is now at 0 and the other one at 1. Deleting by the old index would
    // remove the 120 BPM scene, and looking it up by name could not tell the two apart.
    r.main->moveScene(1, 0); // the list changes while the question is open
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    ASSERT_EQ(r.main->getScenes().size(), 1u);
    EXPECT_DOUBLE_EQ((double) r.main->getScenes()[0].state["tempo"], 120.0) << "the 90 BPM scene went";
}

TEST(MainComponentProjects, TheStoreDialogAppendsANewNameAndAsksBeforeReplacingAnExistingOne)
{
    ProjectRig r;
    r.main->saveAsChosen(r.file("Dialog.vellnomi"));
    // Types a name into the open dialog and presses a button. The checks on the dialog and its
    // editor come first, so that a missing one ends the helper before it is used.
    const auto answer = [](const juce::String& typed, const juce::String& button)
    {
        ASSERT_TRUE(Alerts::waitForCount(1));
        auto* dialog = Alerts::top();
        EXPECT_EQ(dialog->getName(), "Store Scene");
        ASSERT_NE(dialog->getTextEditor("name"), nullptr);
        dialog->getTextEditor("name")->setText(typed);
        EXPECT_TRUE(Alerts::press(*dialog, button));
    };

    r.main->showStoreSceneDialog();
    EXPECT_EQ(Alerts::top()->getTextEditorContents("name"), "Init Scene") << "the active scene's name";
    answer("  Chorus ", "Store");
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"Init Scene", "Chorus"}));
    EXPECT_EQ(r.main->getActiveScene(), 1);
    // The button shows "Saved" for a while and then goes back by itself, which needs messages to
    // run.
    EXPECT_EQ(r.main->getStoreButton().getButtonText(), "Saved");
    EXPECT_TRUE(pumpMessagesUntil([&] { return r.main->getStoreButton().getButtonText() == "Store"; }, 5000));

    r.main->showStoreSceneDialog();
    answer("   ", "Store");
    EXPECT_EQ(r.main->getScenes().size(), 2u) << "a name of blanks stores nothing";

    // "Chorus" is active while the name of scene 0 is typed, so it is the typed name that decides
    // which scene is replaced, and that scene becomes the active one.
    r.main->setTempo(133.0);
    r.main->showStoreSceneDialog();
    answer("Init Scene", "Store");
    ProjectRig::expectAlert("Replace Scene",
                            "A scene named \"Init Scene\" already exists.\nDo you want to replace it?",
                            "Replace");
    EXPECT_EQ(r.main->getActiveScene(), 0);
    EXPECT_DOUBLE_EQ((double) r.main->getScenes()[0].state["tempo"], 133.0);
    ProjectFile::Contents saved;
    // The file is read without a save in between.
    ASSERT_EQ(ProjectFile::fromVar(PlistFile::read(r.file("Dialog.vellnomi")), saved),
              ProjectFile::ReadStatus::ok);
    EXPECT_DOUBLE_EQ((double) saved.scenes[0].state["tempo"], 133.0) << "storing writes the file";
}

// A locked scene on display is said in the Store dialog itself, and its name gets the refusal at once
// instead of a Replace question whose answer could only be refused.
TEST(MainComponentProjects, StoreOnALockedSceneSaysSoBeforeAnyQuestion)
{
    ProjectRig r;
    r.main->saveAsChosen(r.file("Locked.vellnomi"));
    for (const auto* name : {"Intro", "Band"})
        r.main->confirmAndStoreScene(name);
    // "Init Scene" and "Band" are locked, "Intro" is not, and "Band" is the active one.
    r.main->toggleSceneLock(0);
    r.main->toggleSceneLock(2);
    r.main->saveFile();
    ASSERT_EQ(Alerts::count(), 0) << "the mixer is the locked scene";
    // Kept as text so that the locked scenes can be compared whole after the refused attempts.
    const auto first = juce::JSON::toString(r.main->getScenes()[0].state, true);
    const auto band = juce::JSON::toString(r.main->getScenes()[2].state, true);
    // The mixer now differs from its scene, so a store that slipped through would change the texts
    // taken above.
    r.main->setTempo(133.0);

    const auto answer = [](const juce::String& message, const juce::String& typed)
    {
        ASSERT_TRUE(Alerts::waitForCount(1));
        auto* dialog = Alerts::top();
        EXPECT_EQ(dialog->getName(), "Store Scene");
        EXPECT_EQ(Alerts::message(*dialog), "Store Scene. " + message);
        dialog->getTextEditor("name")->setText(typed);
        EXPECT_TRUE(Alerts::press(*dialog, "Store"));
    };
    const juce::String lockedNote = "The scene \"Band\" is locked: type a new name to store the mixer as a "
                                    "new scene.\nScene name:";
    // The proposal, the locked scene on display, and another locked scene by its name.
    for (const auto* typed : {"Band", "Init Scene"})
    {
        SCOPED_TRACE(typed);
        r.main->showStoreSceneDialog();
        answer(lockedNote, typed);
        ProjectRig::expectAlert("Scene locked",
                                "This scene is locked. Unlock it first (the padlock in the scene list).");
        EXPECT_EQ(Alerts::count(), 0) << "no Replace question";
    }
    EXPECT_EQ(juce::JSON::toString(r.main->getScenes()[0].state, true), first);
    EXPECT_EQ(juce::JSON::toString(r.main->getScenes()[2].state, true), band);
    EXPECT_EQ(r.main->getActiveScene(), 2);

    r.main->showStoreSceneDialog();
    answer(lockedNote, "Late");
    ASSERT_EQ(r.sceneNames(), juce::StringArray({"Init Scene", "Intro", "Band", "Late"}));
    EXPECT_EQ(r.main->getActiveScene(), 3) << "a new name stores the mixer as a new scene";
    EXPECT_DOUBLE_EQ((double) r.main->getScenes()[3].state["tempo"], 133.0);

    r.main->showStoreSceneDialog();
    // "Late" is active now and not locked, so the dialog is back to its plain label, and typing an
    // existing name leads to the usual question.
    answer("Scene name:", "Late");
    ProjectRig::expectAlert("Replace Scene",
                            "A scene named \"Late\" already exists.\nDo you want to replace it?", "Cancel");
}

TEST(MainComponentProjects, SavingFromTheUnsavedQuestionWritesTheFileThenGoesOn)
{
    ProjectRig r;
    const auto file = r.file("Ask.vellnomi");
    r.main->saveAsChosen(file);
    // The new tempo is stored into the scene, so the project counts as changed and New has
    // something to ask about.
    r.main->setTempo(77.0);
    r.main->storeActiveScene();
    r.main->newFile();
    ProjectRig::expectAlert("Unsaved Changes", "Do you want to save the changes to this mixer?", "Save");
    ProjectFile::Contents saved;
    ASSERT_EQ(ProjectFile::fromVar(PlistFile::read(file), saved), ProjectFile::ReadStatus::ok);
    EXPECT_DOUBLE_EQ((double) saved.scenes[0].state["tempo"], 77.0);
    EXPECT_EQ(r.main->getCurrentFile(), juce::File()) << "New followed the save";
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Untitled");

    // A save that fails drops the command: the project stays.
    r.main->loadProject(file);
    r.main->setProjectChanged(true);
    // Same trick as in the failed save test: a plain file in the folder's place keeps the project
    // from being written.
    file.getParentDirectory().deleteRecursively();
    writeFile(r.home.file("Shows"), "a file where the folder was");
    r.main->newFile();
    ProjectRig::expectAlert("Unsaved Changes", "Do you want to save the changes to this mixer?", "Save");
    ProjectRig::expectAlert("Save Failed", "Could not write \"Ask.vellnomi\".");
    // New would have left no current file, so finding it still set shows that the command was
    // dropped together with the save.
    EXPECT_EQ(r.main->getCurrentFile(), file);
    EXPECT_TRUE(r.main->hasProjectChanged());
}

TEST(MainComponentProjects, AFirstStartOpensTheDefaultProjectAsItsMixer)
{
    TempHome home;
    juce::File start;
    // Fills in `start` with the project file that the window is given below.
    Defaults::install(start);
    ASSERT_TRUE(start.existsAsFile());

    X11Support::tolerateXErrors();
    auto main = std::make_unique<SessionMain>([] {}, start);
    const std::pair<ChannelType, const char*> expected[] = {
        {ChannelType::audio, "Audio 1"}, {ChannelType::audio, "Audio 2"},     {ChannelType::audio, "Audio 3"},
        {ChannelType::audio, "Audio 4"}, {ChannelType::instrument, "Inst 1"}, {ChannelType::aux, "Aux 1"},
        {ChannelType::group, "Group 1"}, {ChannelType::master, "Master"}};
    // Fatal, because the loop below uses the same index for the strips and would run past them if
    // some were missing.
    ASSERT_EQ(main->getStrips().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(main->getStrips()[i]->getType(), expected[i].first) << i;
        EXPECT_EQ(main->getStrips()[i]->getName(), expected[i].second) << i;
    }
    ASSERT_EQ(main->getScenes().size(), 1u);
    EXPECT_EQ(main->getScenes()[0].name, "Scene 1");

    const auto first = main->findStrip(ChannelType::audio, 1)->captureSettings();
    EXPECT_DOUBLE_EQ(first.hpf, 80.0) << "the file's own setting arrived";
    EXPECT_DOUBLE_EQ(first.lpf, 20000.0) << "the low-pass stays open";
    EXPECT_DOUBLE_EQ(first.panWidth, 100.0);
    EXPECT_EQ(first.insertId[0], 1) << "empty";
    // The second channel has 20, so the 80 of the first one is a value of its own and not what all
    // channels get.
    EXPECT_DOUBLE_EQ(main->findStrip(ChannelType::audio, 2)->captureSettings().hpf, 20.0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(main->findStrip(ChannelType::audio, n)->captureSettings().inputId,
                  IoRouting::inputMonoId(n))
            << "each channel hears its own input, not the first one four times";
    EXPECT_EQ(main->findStrip(ChannelType::aux, 1)->captureSettings().inputId, IoRouting::noInputId);
    EXPECT_EQ(main->findStrip(ChannelType::master, 1)->captureSettings().outputId,
              IoRouting::outputPairId(1));
    main.reset();
}

TEST(MainComponentProjects, EveryFactoryChannelPresetKeepsTheChannelAudible)
{
    TempHome home;
    juce::File start;
    Defaults::install(start);
    const auto presets =
        home.music().getChildFile("Presets").findChildFiles(juce::File::findFiles, false, "*.plist");
    // A fixed number, and fatal, because the loop below would pass without checking anything if
    // the folder were empty or not found.
    ASSERT_EQ(presets.size(), 15);
    for (const auto& file : presets)
    {
        SCOPED_TRACE(file.getFileName().toStdString());
        const auto s = ChannelStrip::settingsFromVar(PlistFile::read(file));
        // The limits describe a channel that still lets the sound through: low-pass open,
        // high-pass at 120 at the most, full width and a fader above -12.
        EXPECT_DOUBLE_EQ(s.lpf, 20000.0);
        EXPECT_GE(s.hpf, 20.0);
        EXPECT_LE(s.hpf, 120.0);
        EXPECT_DOUBLE_EQ(s.panWidth, 100.0);
        EXPECT_GT(s.fader, -12.0);
        // An id of 1 stands for an empty slot, so an effect needs a greater one.
        EXPECT_GT(s.insertId[0], 1) << "each factory preset carries an effect";
    }
}
