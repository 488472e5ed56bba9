// The strips' view as the settings keep it, on a mixer and a settings file of the test's own: no window
// and no strips, a frame that counts the layouts it was asked for.
#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/StripViewStore.h"
#include "support/TempFolder.h"

#include <functional>
#include <memory>
#include <utility>

namespace
{
struct ViewFrame : StripViewStore::Frame
{
    ViewFrame() { folder.file("plain.txt").replaceWithText("not a folder"); }
    /** The settings file a store is given: this frame's, or without settings one whose folder cannot be
        made. */
    SettingsFile& file() { return withSettings ? present : missing; }
    void layOutViewStrips() override { ++layouts; }
    void viewHeightsChanged() override { ++heightChanges; }

    /** A key as the file on disk holds it; "<none>" while it holds none. */
    juce::String saved(const juce::String& key) const
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue(key, "<none>");
    }

    TempFolder folder;
    SettingsFile present{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    SettingsFile missing{folder.file("plain.txt").getChildFile("settings.xml"),
                         juce::PropertiesFile::Options{}};
    juce::PropertiesFile& settings = *present.get();
    bool withSettings = true;
    int layouts = 0, heightChanges = 0;
};

const juce::String knobsFirst = "100,0,1,2,3,4,5,6,7,8,9,10";
} // namespace

// Guards against a view the user left that is not the one the next start shows, and against a start that
// writes back what it read (every element's key written on the first read).
TEST(StripViewStore, TheStartGivesTheMixerTheStoredViewAndWritesNothing)
{
    ViewFrame frame;
    auto& s = frame.settings;
    s.setValue("stripWidth", 140);
    s.setValue("peakHoldSec", 3);
    s.setValue("panSlider2", false);
    s.setValue("stripFaderKnob", true);
    s.setValue(ChannelStrip::elementShowText(2), false);
    s.setValue(ChannelStrip::sectionSizeKey(0), 30);
    s.setValue("stripSectionOrder4", knobsFirst);
    s.setValue("insertSendsSplit", 10);
    ASSERT_TRUE(s.save());

    MixerStrips mixer;
    StripViewStore store(mixer, frame.file(), frame);
    store.load();
    EXPECT_EQ(mixer.model().stripWidth(), 140);
    EXPECT_EQ(mixer.model().getPeakHoldSeconds(), 3);
    EXPECT_FALSE(mixer.model().panAsSlider());
    EXPECT_TRUE(mixer.model().fadersAsKnobs());
    EXPECT_FALSE(mixer.model().sectionVisible(2));
    EXPECT_TRUE(mixer.model().sectionVisible(3));
    EXPECT_EQ(mixer.model().sectionSize(0), 30);
    EXPECT_EQ(mixer.model().sectionOrderText(), knobsFirst);
    EXPECT_EQ(mixer.model().currentInsertSendsSplit(), 10);

    EXPECT_EQ(frame.saved(ChannelStrip::elementShowText(3)), "<none>") << "nothing read is written back";
    EXPECT_EQ(frame.layouts, 0);
    EXPECT_EQ(frame.heightChanges, 0);

    ViewFrame bare;
    bare.withSettings = false;
    MixerStrips fresh;
    fresh.model().setStripWidth(60);
    StripViewStore freshStore(fresh, bare.file(), bare);
    freshStore.load();
    EXPECT_EQ(fresh.model().stripWidth(), 100) << "without a file, the default width";
}

// Guards against a change of the view kept only until the program ends, and against strips that keep their
// old widths or heights after it.
TEST(StripViewStore, EachLaterChangeIsWrittenAtOnceAndTheStripsFollowIt)
{
    ViewFrame frame;
    MixerStrips mixer;
    StripViewStore store(mixer, frame.file(), frame);
    store.load();
    struct Case
    {
        const char* what;
        std::function<void(MixerStrips&)> change;
        juce::String key, stored;
        int layouts, heightChanges;
    };
    const Case cases[] = {
        {"faders as knobs", [](MixerStrips& m) { m.model().setFadersAsKnobs(true); }, "stripFaderKnob", "1",
         1, 0},
        {"an element hidden, knobs on", [](MixerStrips& m) { m.model().setElementShown(4, false); },
         ChannelStrip::elementShowText(4), "0", 1, 0},
        {"a section size, knobs on", [](MixerStrips& m) { m.model().setSectionSize(0, 40); },
         ChannelStrip::sectionSizeKey(0), "40", 1, 0},
        {"faders again", [](MixerStrips& m) { m.model().setFadersAsKnobs(false); }, "stripFaderKnob", "0", 1,
         0},
        {"a section size, knobs off", [](MixerStrips& m) { m.model().setSectionSize(0, 20); },
         ChannelStrip::sectionSizeKey(0), "20", 0, 0},
        {"an element shown, knobs off", [](MixerStrips& m) { m.model().setElementShown(4, true); },
         ChannelStrip::elementShowText(4), "1", 0, 0},
        {"pan as knobs", [](MixerStrips& m) { m.model().setPanAsSlider(false); }, "panSlider2", "0", 0, 1},
        {"a section moved", [](MixerStrips& m) { m.model().moveSection(5, 1); }, "stripSectionOrder4",
         "5,1,0,2,3,4,8,6,10,7,9,100", 0, 0},
        {"the insert and send split", [](MixerStrips& m) { m.model().setInsertSendsSplit(12); },
         "insertSendsSplit", "12", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        frame.layouts = frame.heightChanges = 0;
        c.change(mixer);
        EXPECT_EQ(frame.saved(c.key), c.stored) << "written to the file at once";
        EXPECT_EQ(frame.layouts, c.layouts);
        EXPECT_EQ(frame.heightChanges, c.heightChanges);
    }
}

// Guards against a mixer left telling a store that went, or a store that keeps writing for a window that
// closed.
TEST(StripViewStore, AStoreThatWentWritesNoMore)
{
    ViewFrame frame;
    MixerStrips mixer;
    auto store = std::make_unique<StripViewStore>(mixer, frame.file(), frame);
    store->load();
    store.reset();
    mixer.model().setFadersAsKnobs(true);
    mixer.model().setPanAsSlider(false);
    EXPECT_EQ(frame.saved("stripFaderKnob"), "<none>");
    EXPECT_EQ(frame.saved("panSlider2"), "<none>");
    EXPECT_EQ(frame.layouts + frame.heightChanges, 0);
}

// Guards against a strip width or a peak hold time the user chose that the next start does not find, strips
// left at the old width, and a negative hold time taken as it stands.
TEST(StripViewStore, TheUsersWidthAndHoldTimeReachTheMixerAndAreWrittenAtOnce)
{
    ViewFrame frame;
    MixerStrips mixer;
    StripViewStore store(mixer, frame.file(), frame);
    store.load();
    store.setStripWidth(140);
    EXPECT_EQ(mixer.model().stripWidth(), 140);
    EXPECT_EQ(frame.saved("stripWidth"), "140");
    EXPECT_EQ(frame.layouts, 1) << "the strips are placed at the new width";
    store.setStripWidth(500);
    EXPECT_EQ(mixer.model().stripWidth(), 180);
    EXPECT_EQ(frame.saved("stripWidth"), "180") << "the width the strips take";
    for (const auto& [asked, held] : {std::pair{5, 5}, std::pair{-3, 0}})
    {
        store.setPeakHoldSeconds(asked);
        EXPECT_EQ(mixer.model().getPeakHoldSeconds(), held) << asked;
        EXPECT_EQ(frame.saved("peakHoldSec"), juce::String(held)) << asked;
    }
}

// Guards against a width key that sets another width than its menu item, is written late or not at all,
// or takes an id that is not a width key.
TEST(StripViewStore, TheWidthKeysSetTheWidthsOfTheirMenuItemsAndWriteThem)
{
    ViewFrame frame;
    MixerStrips mixer;
    StripViewStore store(mixer, frame.file(), frame);
    store.load();
    const struct
    {
        const char* id;
        int width;
    } cases[] = {{"mixer.zoomMax", 180},
                 {"mixer.zoomOut", 156},
                 {"mixer.zoomMin", 52},
                 {"mixer.zoomIn", 64},
                 {"mixer.zoomReset", 100}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(store.runViewCommand(c.id)) << c.id;
        EXPECT_EQ(mixer.model().stripWidth(), c.width) << c.id;
        EXPECT_EQ(frame.saved("stripWidth"), juce::String(c.width)) << c.id;
    }
    const int layouts = frame.layouts;
    for (const char* other : {"mixer.zoom", "mixer.focusZoom", "view.uiZoomIn", ""})
        EXPECT_FALSE(store.runViewCommand(other)) << other;
    EXPECT_EQ(mixer.model().stripWidth(), 100);
    EXPECT_EQ(frame.layouts, layouts);
}

// Guards against a View menu strip width or peak hold item that is lost, does nothing, ticks what the
// strips do not show, or takes an id of another item.
TEST(StripViewStore, TheViewMenusWidthAndHoldItemsShowTheViewAndEachSetsItsOwn)
{
    ViewFrame frame;
    MixerStrips mixer;
    StripViewStore store(mixer, frame.file(), frame);
    store.load();
    store.setStripWidth(134);
    store.setPeakHoldSeconds(10);

    auto itemsOf = [](const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            items.add(item.isSeparator
                          ? juce::String("-")
                          : juce::String(item.itemID) + " " + item.text + (item.isTicked ? " *" : "") +
                                (item.shortcutKeyDescription.isNotEmpty() ? " [key]" : ""));
        }
        return items;
    };
    juce::PopupMenu width;
    store.addWidthMenuItems(width);
    EXPECT_EQ(
        itemsOf(width),
        juce::StringArray({"152 Mini (52)", "164 Compact (64)", "176 Narrow (76)", "188 Compact (88)",
                           "200 Normal (100)", "216 Wide (116)", "234 Wider (134) *", "256 Extra Wide (156)",
                           "280 Maximum (180)", "-", "10 Zoom In [key]", "11 Zoom Out [key]",
                           "12 Reset [key]", "13 Smallest [key]", "14 Largest [key]"}));
    EXPECT_EQ(itemsOf(store.peakHoldMenu()),
              juce::StringArray({"600 Until reset", "605 5 seconds", "610 10 seconds *", "630 30 seconds",
                                 "660 60 seconds"}));

    struct Case
    {
        int id, width, hold;
    };
    const Case cases[] = {{164, 64, 10}, {10, 76, 10},  {11, 64, 10},  {13, 52, 10},  {11, 52, 10},
                          {14, 180, 10}, {10, 180, 10}, {12, 100, 10}, {600, 100, 0}, {660, 100, 60}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        frame.layouts = 0;
        EXPECT_TRUE(store.handleViewMenuItem(c.id));
        EXPECT_EQ(mixer.model().stripWidth(), c.width);
        EXPECT_EQ(mixer.model().getPeakHoldSeconds(), c.hold);
        EXPECT_EQ(frame.saved("stripWidth"), juce::String(c.width));
        EXPECT_EQ(frame.saved("peakHoldSec"), juce::String(c.hold));
        EXPECT_EQ(frame.layouts, c.id < 600 ? 1 : 0);
    }
    for (const int other : {9, 15, 151, 281, 599, 661, 700, 0})
    {
        SCOPED_TRACE(other);
        EXPECT_FALSE(store.handleViewMenuItem(other));
        EXPECT_EQ(mixer.model().stripWidth(), 100);
        EXPECT_EQ(mixer.model().getPeakHoldSeconds(), 60);
    }
}
