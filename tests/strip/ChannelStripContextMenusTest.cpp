/*
 * Exercises the context menus of channel strips, mostly without showing them: a test asks a strip
 * for a menu object, looks items up by id, and hands an id to the matching result method as if it
 * had been picked. A shared fixture puts three strips and a master in one mixer, and a guard
 * clears clipboards, selection and groups before a test and tidies up after it. Effects are read
 * back from the strips, the model, the engine channel, a rendered tone or the screen reader's
 * announcements. Where a real window, dialog or mouse click is involved, the test pumps messages
 * until the asynchronous result appears.
 */
#include <gtest/gtest.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include "app/Theme.h"
#include "engine/AudioEngineChannel.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "setup/FaderMidi.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/ChannelRecord.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/StripLayoutGuard.h"
#include "support/StripMixer.h"
#include "support/StripWindow.h"
#include "support/X11Support.h"

#include <memory>
#include <tuple>
#include <vector>

namespace
{
using Toggle = ChannelStrip::Toggle;

// The iterator is told to enter sub-menus as well. The pointer refers to an item inside the menu,
// so with a temporary menu it must be used up within the same expression. Null means that no item
// has the id.
const juce::PopupMenu::Item* itemWithId(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

// A missing item counts as disabled, so a false result does not prove that the item exists.
bool enabled(const juce::PopupMenu& menu, int id)
{
    const auto* item = itemWithId(menu, id);
    return item != nullptr && item->isEnabled;
}

// The placeholder makes a failed comparison say that the item was absent, which an empty text
// would not.
juce::String textOf(const juce::PopupMenu& menu, int id)
{
    const auto* item = itemWithId(menu, id);
    return item != nullptr ? item->text : juce::String("(missing)");
}

// Returns the first section header at the top level, or an empty string for a menu without one.
juce::String header(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().isSectionHeader)
            return it.getItem().text;
    return {};
}

// Looks at the top level only; a sub-menu nested in another one is not found.
bool hasSubMenu(const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            return true;
    return false;
}

/** The clipboards, the learn target and the selection as a test found them, put back afterwards. */
struct MenuStateGuard
{
    // Declared first, because the saved values and the layout guard below are initialised from it.
    MixerStrips& mixer;
    explicit MenuStateGuard(MixerStrips& model)
        : mixer(model), fader(mixer.model().faderValueClipboard()), section(mixer.model().sectionClipboard()),
          record(mixer.model().channelClipboard().record), filled(mixer.model().channelClipboard().filled)
    {
        X11Support::tolerateXErrors();
        mixer.model().faderValueClipboard() = {};
        mixer.model().sectionClipboard() = {};
        // Only the flag is lowered. The record stays in place, and both are written back by the
        // destructor.
        mixer.model().channelClipboard().filled = false;
        mixer.model().deselectAll();
        mixer.model().trackGroupsFromVar({});
    }
    // Also clears up after a failed ASSERT, which leaves the test early and may leave a dialog, a
    // menu or a learn in progress behind.
    ~MenuStateGuard()
    {
        Alerts::closeAll();
        juce::PopupMenu::dismissAllActiveMenus();
        mixer.model().faderValueClipboard() = fader;
        mixer.model().sectionClipboard() = section;
        mixer.model().channelClipboard().record = record;
        mixer.model().channelClipboard().filled = filled;
        FaderMidi::endLearn(mixer.commands());
        mixer.model().deselectAll();
        mixer.model().trackGroupsFromVar({});
    }
    ChannelStrip::FaderValueClipboard fader;
    ChannelStrip::SectionClipboard section;
    juce::var record;
    bool filled;
    // A member is destroyed after the destructor's body has run, so menus and dialogs are already
    // closed when this guard goes.
    StripLayoutGuard layout{mixer};
};

/** Three audio strips on input pair 1 in one mixer with the master, as the menus meet them. */
struct MenuMixer
{
    MixerStrips& mixer;
    explicit MenuMixer(MixerStrips& model) : mixer(model)
    {
        for (int i = 1; i <= 3; ++i)
        {
            strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, i));
            strips.back()->applySettings(StripMixer::onPairOne());
            // The area does not own its children: the strips belong to the vector and the master
            // to the StripMixer.
            area.addAndMakeVisible(*strips.back());
        }
        area.addAndMakeVisible(mix.master);
    }
    // Deselects and detaches while the strips still exist. After this body the members go in
    // reverse order: strips, area, mix and last the guard, which writes the saved state back when
    // no strip is left.
    ~MenuMixer()
    {
        mixer.model().deselectAll();
        area.removeAllChildren();
    }
    // The index counts from 0 and the channel numbers from 1, so m[0] is audio 1.
    ChannelStrip& operator[](size_t i) { return *strips[i]; }
    // Starts from an empty selection, so an empty list simply deselects everything. A channel
    // without a strip has to be selected after this call, or it is dropped again.
    void select(std::initializer_list<size_t> which)
    {
        mixer.model().deselectAll();
        for (auto i : which)
            strips[i]->setSelected(true);
    }
    // Carries the state of the strips to the engine by hand: publish the channels, update the
    // strips and the master, then put the rig's order in place. Tests call it before they render
    // or read values such as soloSafe and faderGain from the engine channel.
    void tick()
    {
        mixer.model().publishChannels();
        for (auto& s : strips)
            s->periodicUpdate();
        mix.master.periodicUpdate();
        mix.rig.order();
    }
    /** The level of a 1 kHz sine of amplitude 0.5 on input pair 1 at master output channel 0 and 1,
        with only strip `soloed` open (the others muted). */
    std::pair<double, double> levelsThrough(size_t soloed)
    {
        // A Ctrl-click on its mute: every other channel muted, this one alone open, whatever groups hold.
        auto& mute = strips[soloed]->toggle(Toggle::mute);
        strips[soloed]->exclusiveToggle(
            Toggle::mute, mouseEventOn(mute, {5.0f, 5.0f},
                                       juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                                          juce::ModifierKeys::ctrlModifier)));
        // The new mutes have to reach the engine before the render, or the other strips would
        // still be heard.
        tick();
        // Of the 9600 samples only the last 4800 are measured, so a level still settling at the
        // start does not count.
        const int n = 9600;
        const auto tone = Signals::sine(1000.0, mix.rig.sampleRate, n, 0.5f);
        const auto out = mix.rig.render({tone, tone}, n);
        return {Signals::amplitudeAt(out[0], 1000.0, mix.rig.sampleRate, n - 4800, 4800),
                Signals::amplitudeAt(out[1], 1000.0, mix.rig.sampleRate, n - 4800, 4800)};
    }

    MenuStateGuard guard{mixer};
    StripMixer mix{mixer};
    juce::Component area;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};

// Open pop-up menus are modal too, so this returns a menu's window as well as a dialog. Null when
// nothing is modal.
juce::Component* topModal()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent(0);
}

/** The titles of the items of the pop-up menus on the screen. */
juce::StringArray openMenuItems()
{
    juce::StringArray titles;
    // A std::function and not a plain lambda, because the walk calls itself by name.
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            // Menu items are recognised by their accessibility role, not by a component class. A
            // component without a handler adds no title, but its children are still visited.
            if (auto* handler = child->getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::menuItem)
                    titles.add(handler->getTitle());
            walk(*child);
        }
    };
    // Every desktop window is searched, so the items of an open sub-menu in a window of its own
    // are found too.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        walk(*desktop.getComponent(i));
    return titles;
}
} // namespace

TEST(ChannelStripContextMenus, FaderMenuResetsEveryGroupMemberToExactlyZeroAndPastesACopiedValue)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    mixer.model().addTrackGroup({1, "Vox", ChannelStrip::trackGroupColour(1), false});
    // Moving all three by one shared difference would keep them apart: +10 turns -10, -4 and -20
    // into 0, 6 and -10. Only setting the value itself brings them all to 0.
    const double start[] = {-10.0, -4.0, -20.0};
    for (size_t i = 0; i < 3; ++i)
    {
        m[i].trackGroup = 1;
        m[i].remoteSetFader(start[i]);
    }
    const auto menu = m[0].faderMenu();
    EXPECT_EQ(header(menu), "Fader");
    EXPECT_EQ(textOf(menu, 1), "Reset to 0 dB");
    EXPECT_FALSE(enabled(menu, 3)) << "nothing copied yet";
    EXPECT_EQ(textOf(menu, 10), "MIDI / Key Learn");
    EXPECT_EQ(textOf(menu, 202), "Show Fader as Slider") << "the fader's section items at 200";
    EXPECT_EQ(textOf(menu, 9901), "Add Channel");

    m[0].faderMenuResult(1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(m[i].faderSlider().getValue(), 0.0) << "absolute, not by the difference: " << i;

    // Item 2 copies this strip's value, which is what enables Paste, item 3, in the other strips'
    // menus.
    m[1].remoteSetFader(-12.0);
    m[1].faderMenuResult(2);
    EXPECT_TRUE(enabled(m[2].faderMenu(), 3));
    m[2].faderMenuResult(3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(m[i].faderSlider().getValue(), -12.0) << "pasted on every member: " << i;

    // What reaches the master: 0.5 at -12 dB, measured on a real tone.
    const auto [left, right] = m.levelsThrough(2);
    // An amplitude of 0.5 is about -6 dB, so the master should carry about -18 dB on both sides.
    EXPECT_NEAR(Signals::db(left), Signals::db(0.5) - 12.0, 0.3);
    EXPECT_NEAR(Signals::db(right), Signals::db(0.5) - 12.0, 0.3);
    // The engine holds a linear gain: -12 dB is about 0.251.
    EXPECT_NEAR(m[2].engineChannel().faderGain.load(), juce::Decibels::decibelsToGain(-12.0f), 1e-3);
}

TEST(ChannelStripContextMenus, FaderLearnRaisesTheHighlightUntilCancelled)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    // Without bounds the snapshot and the fader's rectangle would be empty.
    m[0].setBounds(0, 0, 100, 760);
    const auto section = m[0].sectionRect(ChannelStrip::faderElement);
    // Takes a new snapshot at every call and counts the pixels near the learn colour inside the
    // fader's section, so the same count can be compared before and after the learn starts.
    auto orangeInFader = [&](const juce::String& artefact)
    {
        const auto image = m[0].createComponentSnapshot(m[0].getLocalBounds());
        saveArtefact(image, artefact);
        return countPixelsNear(image, section, Theme::monoOrange, 12);
    };
    EXPECT_LT(orangeInFader("StripFaderIdle"), 20);
    m[0].faderMenuResult(10);
    // The two upright sides of an outline one pixel wide already give twice the section's height,
    // while the idle strip may show fewer than 20 stray pixels.
    EXPECT_GT(orangeInFader("StripFaderLearning"), 2 * section.getHeight()) << "an outline round the fader";
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), m[0].learnTargetId("fader"));
    EXPECT_TRUE(m[0].learnHighlight);
    EXPECT_EQ(textOf(m[0].faderMenu(), 10), "Cancel MIDI Learn");
    // The same item starts the learn and, chosen again, cancels it; its text changes to match.
    m[0].faderMenuResult(10);
    EXPECT_TRUE(FaderMidi::learningTarget(mixer.commands()).isEmpty());
    EXPECT_FALSE(m[0].learnHighlight);
}

TEST(ChannelStripContextMenus, PanSectionCopyCarriesTheModeAndResetKeepsIt)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    auto s = StripMixer::onPairOne();
    // Value and mode are both set, so the paste has to carry two keys and the reset has to tell
    // them apart.
    s.panValue = -100.0;
    s.panMode = 1;
    m[0].applySettings(s);
    // The first argument is the section, 1 for Pan; the second is the menu item: 1 resets, 2
    // copies and 3 pastes.
    m[0].sectionMenuResult(1, 2);
    EXPECT_EQ(mixer.model().sectionClipboard().index, 1);
    EXPECT_TRUE(enabled(m[1].sectionMenu(1), 3));
    EXPECT_FALSE(enabled(m[1].sectionMenu(0), 3)) << "the Fader section takes no Pan copy";

    m[1].sectionMenuResult(1, 3);
    EXPECT_EQ(m[1].captureSettings().panMode, 1);
    EXPECT_DOUBLE_EQ(m[1].captureSettings().panValue, -100.0);
    EXPECT_DOUBLE_EQ(m[1].captureSettings().fader, 0.0) << "nothing outside the section";
    auto [left, right] = m.levelsThrough(1);
    // The tone goes in at 0.5 on both inputs, so 0.3 on the left proves that sound gets through
    // and that the right is not quiet merely because the strip is muted.
    EXPECT_GT(left, 0.3);
    EXPECT_LT(right, 0.01) << "hard left reaches the master's left only";

    m[1].sectionMenuResult(1, 1);
    EXPECT_EQ(m[1].captureSettings().panMode, 1) << "the mode stays";
    EXPECT_DOUBLE_EQ(m[1].captureSettings().panValue, 0.0);
    // std::tie writes the second measurement into the two names bound above, which cannot be
    // declared again in this scope.
    std::tie(left, right) = m.levelsThrough(1);
    EXPECT_NEAR(Signals::db(left), Signals::db(right), 0.1) << "centred";
}

TEST(ChannelStripContextMenus, SectionMenusNameTheirSectionAndPasteOnlyTheirOwnCopy)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    // The position in this list is the section index that the section methods take: 3 is Sends and
    // 4 is Insert. Elements are numbered differently: Pan is section 1 here but element 7 in
    // elementMenu.
    const char* names[] = {"Fader", "Pan", "Output", "Sends", "Insert", "Input", "Filter"};
    for (int i = 0; i < 7; ++i)
    {
        const auto menu = m[0].sectionMenu(i);
        EXPECT_EQ(header(menu), names[i]);
        EXPECT_EQ(textOf(menu, 1), juce::String("Reset ") + names[i] + " Settings");
        EXPECT_EQ(textOf(menu, 2), juce::String("Copy ") + names[i] + " Settings");
        EXPECT_TRUE(itemWithId(menu, 9906) != nullptr);
    }
    // The values just outside 0 to 6. They give an empty menu, name and key list instead of
    // failing.
    for (int bad : {-1, 7})
    {
        EXPECT_EQ(m[0].sectionMenu(bad).getNumItems(), 0);
        EXPECT_TRUE(ChannelStrip::sectionName(bad).isEmpty());
        EXPECT_TRUE(ChannelStrip::sectionKeys(bad).isEmpty());
    }

    auto s = StripMixer::onPairOne();
    s.sendId[0] = IoRouting::sendIdForBus(1);
    s.sendLevel[0] = -6.0;
    // A fader value the Sends section does not cover, so a paste that carried too much would show
    // on the targets.
    s.fader = -3.0;
    m[0].applySettings(s);
    m[0].copySection(3);
    EXPECT_FALSE(enabled(m[1].sectionMenu(4), 3)) << "Insert after a Sends copy";
    EXPECT_TRUE(enabled(m[1].sectionMenu(3), 3));
    // Called directly, past the disabled menu item, so pasteSection itself has to turn down a copy
    // of another section.
    m[1].pasteSection(4);
    EXPECT_EQ(m[1].captureSettings().sendId[0], 1) << "a foreign paste does nothing";

    // The section menu selects its strip alone; the paste then reaches that strip only.
    m.select({1, 2});
    // Strips 2 and 3 are selected at this point, so the checks below show that opening the menu
    // replaces the selection and moves its anchor.
    m[0].showSectionMenu(3);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(m[0].isSelected());
    EXPECT_FALSE(m[1].isSelected());
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &m[0]);

    // A selected channel without a strip takes the paste too.
    constexpr int audio = (int) ChannelType::audio;
    // Audio 7 lives in the model only, since the fixture makes strips 1 to 3. Its fader of -10
    // must survive the paste.
    auto held = StripMixer::onPairOne();
    held.fader = -10.0;
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audio, 7, "Held", held)));
    m.select({1, 2});
    // Comes after select, which clears the selection first.
    ASSERT_TRUE(mixer.model().setSelected(audio, 7, true));
    // The paste is made on one selected strip and has to reach strip 3 and audio 7 through the
    // selection.
    m[1].sectionMenuResult(3, 3);
    for (size_t i : {1u, 2u})
    {
        EXPECT_EQ(m[i].captureSettings().sendId[0], IoRouting::sendIdForBus(1)) << i;
        EXPECT_DOUBLE_EQ(m[i].captureSettings().sendLevel[0], -6.0) << i;
        EXPECT_DOUBLE_EQ(m[i].captureSettings().fader, 0.0) << "only the Sends keys: " << i;
    }
    const auto pasted = mixer.model().channelSettings(audio, 7);
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->sendId[0], IoRouting::sendIdForBus(1));
    EXPECT_DOUBLE_EQ(pasted->sendLevel[0], -6.0);
    EXPECT_DOUBLE_EQ(pasted->fader, -10.0) << "only the Sends keys";
}

TEST(ChannelStripContextMenus, OutputResetSendsAMasterToTheHardwareAndAChannelToMasterOne)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    auto s = StripMixer::onPairOne();
    // Set to something other than the reset value first, so that the reset has a change to make.
    // The master is treated the same way below.
    s.outputId = IoRouting::outputPairId(2);
    m[0].applySettings(s);
    m[0].resetSection(2);
    EXPECT_EQ(m[0].outputId(), IoRouting::masterId(1));

    ChannelStrip::Settings ms;
    ms.outputId = IoRouting::outputPairId(2);
    m.mix.master.applySettings(ms);
    m.mix.master.resetSection(2);
    EXPECT_EQ(m.mix.master.outputId(), IoRouting::outputPairId(1));
    // Pins the number itself as well as the helper, so a renumbering of the routing ids is noticed
    // here.
    EXPECT_EQ(m.mix.master.outputId(), 10);
}

TEST(ChannelStripContextMenus, FilterAndInputResetsOnTheSelectionAnnounceTheSection)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    ScreenReaderRunning reader;
    // The listener is attached before the first action, so that the announcements checked below
    // are caught.
    reader.listensTo(m.area);
    for (size_t i = 0; i < 3; ++i)
    {
        auto s = StripMixer::onPairOne();
        s.hpf = 200.0;
        s.lpf = 5000.0;
        s.inputGain = 4.5;
        m[i].applySettings(s);
    }
    // A selected channel without a strip is reset with the selected strips.
    constexpr int audio = (int) ChannelType::audio;
    auto held = StripMixer::onPairOne();
    // The held channel also gets an input gain, which belongs to another section and has to
    // outlast the Filter reset.
    held.hpf = 200.0;
    held.inputGain = 4.5;
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audio, 7, "Held", held)));
    m.select({0, 2});
    ASSERT_TRUE(mixer.model().setSelected(audio, 7, true));
    // Section 6 is Filter: its reset opens the range fully, to 20 Hz and 20000 Hz. Strip 1 is
    // checked for the low end and strip 3 for the high end.
    m[0].resetSection(6);
    EXPECT_DOUBLE_EQ(m[0].captureSettings().hpf, 20.0);
    EXPECT_DOUBLE_EQ(m[2].captureSettings().lpf, 20000.0);
    EXPECT_DOUBLE_EQ(m[1].captureSettings().hpf, 200.0) << "not selected";
    const auto reset = mixer.model().channelSettings(audio, 7);
    ASSERT_TRUE(reset.has_value());
    EXPECT_DOUBLE_EQ(reset->hpf, 20.0);
    EXPECT_DOUBLE_EQ(reset->inputGain, 4.5) << "only the Filter keys";
    EXPECT_TRUE(reader.heard("Filter reset"));

    // With nothing selected, a section action reaches the strip it is called on and no other.
    m.select({});
    m[1].resetSection(5);
    EXPECT_DOUBLE_EQ(m[1].captureSettings().inputGain, 0.0);
    EXPECT_DOUBLE_EQ(m[0].captureSettings().inputGain, 4.5);
    // Strip 2 has just been reset, so the copy holds a gain of 0, and pasting it over the 4.5 of
    // strip 1 is a visible change.
    m[1].copySection(5);
    EXPECT_TRUE(reader.heard("Input copied"));
    m[0].pasteSection(5);
    EXPECT_DOUBLE_EQ(m[0].captureSettings().inputGain, 0.0);
    EXPECT_TRUE(reader.heard("Input pasted"));
}

TEST(ChannelStripContextMenus, SoloLearnMenuSwitchesSoloSafeOnTheTargetsAndTheEngine)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    const auto menu = m[0].learnMenu("solo");
    EXPECT_EQ(textOf(menu, 900), "Solo Safe");
    EXPECT_FALSE(itemWithId(menu, 900)->isTicked);
    EXPECT_EQ(textOf(menu, 1), "MIDI / Key Learn");
    EXPECT_EQ(itemWithId(m[0].learnMenu("mute"), 900), nullptr) << "only the solo switch has it";

    m.select({0, 1});
    // Item 900 flips Solo Safe through the button's click action, which passes the new state to
    // the other selected strip.
    m[0].learnMenuResult("solo", 900);
    EXPECT_TRUE(m[0].toggle(Toggle::safe).getToggleState());
    EXPECT_TRUE(m[1].toggle(Toggle::safe).getToggleState()) << "its click action reaches the selection";
    EXPECT_FALSE(m[2].toggle(Toggle::safe).getToggleState());
    EXPECT_TRUE(itemWithId(m[0].learnMenu("solo"), 900)->isTicked);
    // The engine's soloSafe flags are read after a tick, which brings the button states to the
    // engine channels.
    m.tick();
    EXPECT_TRUE(m[0].engineChannel().soloSafe.load());
    EXPECT_TRUE(m[1].engineChannel().soloSafe.load());

    // Item 1 starts learning for the named control, and choosing it again for the same control
    // ends it.
    m[0].learnMenuResult("mute", 1);
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), "0:1/mute");
    m[0].learnMenuResult("mute", 1);
    EXPECT_TRUE(FaderMidi::learningTarget(mixer.commands()).isEmpty());
}

TEST(ChannelStripContextMenus, MeterSourceReachesTheScopeChosenWhenTheMenuOpened)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    ScreenReaderRunning reader;
    reader.listensTo(m.area);
    using Scope = ChannelStrip::MeterScope;
    // The scope is an argument both when the menu is built and when its result is handled, so the
    // same item id can act on one strip, on the selection or on all.
    EXPECT_EQ(header(m[0].meterMenu(Scope::strip)), "Meter Source");
    EXPECT_EQ(header(m[0].meterMenu(Scope::targets)), "Meter Source (selected channels)");
    EXPECT_EQ(header(m[0].meterMenu(Scope::all)), "Meter Source (all channels)");
    EXPECT_TRUE(itemWithId(m[0].meterMenu(Scope::strip), 3)->isTicked) << "post fader at start";

    // Item ids lie one above the stored source: item 1 gives 0 for input, 2 gives 1 for pre fader,
    // and 3 gives 2 for post fader.
    m[0].meterMenuResult(1, Scope::strip);
    EXPECT_EQ(m[0].getMeterSource(), 0);
    EXPECT_EQ(m[1].getMeterSource(), 2);
    // Read without a tick in between: the meter source reaches the engine channel at once.
    EXPECT_EQ(m[0].engineChannel().meterSource.load(), 0);
    EXPECT_TRUE(reader.heard("Meter source input"));

    m.select({0, 2});
    m[0].meterMenuResult(2, Scope::targets);
    EXPECT_EQ(m[0].getMeterSource(), 1);
    EXPECT_EQ(m[2].getMeterSource(), 1);
    EXPECT_EQ(m[1].getMeterSource(), 2);
    EXPECT_TRUE(reader.heard("Meter source pre fader, selected channels"));

    // Strips 1 and 3 are still selected and the call is made on strip 2, so the scope alone
    // decides. It takes in the master too.
    m[1].meterMenuResult(1, Scope::all);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m[i].getMeterSource(), 0) << i;
    EXPECT_EQ(m.mix.master.getMeterSource(), 0);
    EXPECT_TRUE(reader.heard("Meter source input, all channels"));
}

TEST(ChannelStripContextMenus, StripMenuItemsReachTheirHooksDialogsAndViewSettings)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    int added = 0, deleted = 0, duplicated = 0;
    // The strip does not add, delete or duplicate channels itself; it calls these hooks, which its
    // owner sets.
    m[1].onAddChannel = [&] { ++added; };
    m[1].onDeleteChannel = [&] { ++deleted; };
    m[1].onDuplicateChannel = [&] { ++duplicated; };

    auto menu = m[1].stripMenu();
    EXPECT_FALSE(enabled(menu, 14)) << "sizes at their defaults";
    EXPECT_FALSE(enabled(menu, 4)) << "empty channel clipboard";
    EXPECT_TRUE(hasSubMenu(menu, "Channel Strip View"));
    EXPECT_EQ(textOf(menu, 6), "Color");

    m[1].stripMenuResult(1);
    m[1].stripMenuResult(2);
    m[1].stripMenuResult(7);
    // One comparison covers all three counters, so an item that called a second hook as well would
    // fail too.
    EXPECT_EQ(std::make_tuple(added, deleted, duplicated), std::make_tuple(1, 1, 1));

    // Items of the view sub-menu start at 900, and 900 + 7 switches section 7. In learnMenu the
    // same 900 is Solo Safe: an item id has a meaning only within its own menu.
    m[1].stripMenuResult(900 + 7);
    EXPECT_FALSE(mixer.model().sectionVisible(7)) << "Pan hidden through the view submenu";
    m[1].stripMenuResult(900 + 11);
    EXPECT_TRUE(mixer.model().sectionVisible(7));

    // A size is an offset from the default and may be negative elsewhere, so 0 means unchanged and
    // leaves item 14 disabled.
    mixer.model().setSectionSize(2, 40);
    EXPECT_TRUE(enabled(m[1].stripMenu(), 14));
    m[1].stripMenuResult(14);
    EXPECT_EQ(mixer.model().sectionSize(2), 0);

    m[1].stripMenuResult(5);
    ASSERT_NE(m[1].nameEditorBox(), nullptr);
    // Setting the text sends no notification, so the name changes when finishNameEdit is called
    // with true.
    m[1].nameEditorBox()->setText("Lead", false);
    m[1].finishNameEdit(true);
    EXPECT_EQ(m[1].getName(), "Lead");

    m[1].stripMenuResult(3);
    auto* dialog = dynamic_cast<juce::AlertWindow*>(topModal());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Copy Channel");
    dialog->exitModalState(1);
    // The guard lowered the flag at the start, so this wait ends with this copy and not with an
    // earlier one.
    ASSERT_TRUE(pumpMessagesUntil([&] { return mixer.model().channelClipboard().filled; }));
    EXPECT_TRUE(enabled(m[1].stripMenu(), 4));

    // The copied record is named "Lead", so a paste that carried the name would rename strip 1.
    m.select({0, 2});
    m[0].remoteSetFader(-30.0);
    m[0].stripMenuResult(4);
    EXPECT_EQ(m[0].getName(), "Audio 1") << "a paste keeps the name";

    // The faders are set again after the paste, so the check that follows depends on item 15
    // alone.
    m[2].remoteSetFader(-20.0);
    m[0].remoteSetFader(-20.0);
    m[1].remoteSetFader(-20.0);
    m[0].stripMenuResult(15);
    EXPECT_DOUBLE_EQ(m[0].faderSlider().getValue(), 0.0);
    EXPECT_DOUBLE_EQ(m[2].faderSlider().getValue(), 0.0);
    EXPECT_DOUBLE_EQ(m[1].faderSlider().getValue(), -20.0) << "not selected";
}

TEST(ChannelStripContextMenus, NameEditEndsKeepTheNameOnBlanksAndOnEscape)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    // The cases run in order on one strip and build on each other: the first trims the text and
    // stores "Keys", and the other two must leave that name standing. An apply of false is the
    // Escape case.
    const struct
    {
        const char* typed;
        bool apply;
        const char* expected;
    } cases[] = {{"  Keys  ", true, "Keys"}, {"   ", true, "Keys"}, {"Bass", false, "Keys"}};
    for (const auto& c : cases)
    {
        m[0].showNameEditor();
        ASSERT_NE(m[0].nameEditorBox(), nullptr);
        m[0].nameEditorBox()->setText(c.typed, false);
        m[0].finishNameEdit(c.apply);
        EXPECT_EQ(m[0].nameEditorBox(), nullptr) << "closed after \"" << c.typed << "\"";
        EXPECT_EQ(m[0].getName(), c.expected) << c.typed;
    }
    EXPECT_EQ(m[0].toggle(Toggle::mute).getTitle(), "Mute Keys") << "spoken titles follow the name";
}

TEST(ChannelStripContextMenus, ColourPickerColoursTheSelectionAtEveryChange)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    m.select({0, 1, 2});
    // Called on a strip inside the selection, so the colour goes to all three; further down the
    // same call on an unselected strip colours just that one.
    m[1].colourPicked(juce::Colour(0xff20c060u));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m[i].getColour(), juce::Colour(0xff20c060u)) << i;
    m.select({0});
    m[2].colourPicked(juce::Colour(0xffc02040u));
    EXPECT_EQ(m[2].getColour(), juce::Colour(0xffc02040u));
    EXPECT_EQ(m[0].getColour(), juce::Colour(0xff20c060u)) << "a strip outside the selection alone";
}

TEST(ChannelStripContextMenus, ColourPickerIsASelectorInACallOutThatAppliesEachChange)
{
    MixerStrips mixer;
    MenuStateGuard guard{mixer};
    // Opaque even when the strip's colour is not.
    StripWindow window(mixer, {ChannelType::audio});
    // Alpha 0x80 makes the strip's colour half transparent; the selector should open with alpha
    // 0xff and the same red, green and blue.
    window[0].setColour(juce::Colour(0x80102030u));
    window[0].showColourPicker();
    juce::ColourSelector* selector = nullptr;
    // The call-out is looked for among the desktop's windows until it turns up. The assignment
    // inside the condition leaves the selector ready for use once the wait succeeds.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* box = dynamic_cast<juce::CallOutBox*>(desktop.getComponent(i)))
                    for (auto* child : box->getChildren())
                        if ((selector = dynamic_cast<juce::ColourSelector*>(child)) != nullptr)
                            return true;
            return false;
        }));
    EXPECT_EQ(selector->getName(), "Channel Colour");
    EXPECT_EQ(selector->getCurrentColour(), juce::Colour(0xff102030u));
    selector->setCurrentColour(juce::Colour(0xff3060ffu));
    // The selector reports its change asynchronously, so the strip's colour is awaited and not
    // read straight away.
    ASSERT_TRUE(pumpMessagesUntil([&] { return window[0].getColour() == juce::Colour(0xff3060ffu); }));
    juce::Component::SafePointer<juce::Component> box(selector->getParentComponent());
    ASSERT_NE(dynamic_cast<juce::CallOutBox*>(box.getComponent()), nullptr);
    dynamic_cast<juce::CallOutBox*>(box.getComponent())->dismiss();
    // The box deletes itself some time after dismiss, so the test waits for that and leaves no
    // window behind.
    ASSERT_TRUE(pumpMessagesUntil([&] { return box == nullptr; }));
}

TEST(ChannelStripContextMenus, PortRenameMenuAndDialogNameAndUnnameAPort)
{
    MixerStrips mixer;
    MenuStateGuard guard{mixer};
    StripWindow window(mixer, {ChannelType::audio});
    auto& strip = window[0];
    auto& names = strip.ioNames();
    const int kind = IoNames::inputMono;

    auto menu = strip.ioRenameMenu(kind, 3);
    EXPECT_EQ(textOf(menu, 1), "Rename \"" + names.portName(kind, 3) + "\"");
    EXPECT_FALSE(enabled(menu, 2)) << "no custom name to reset";

    int completions = 0;
    // Answers the rename dialog with a text and a button result. The completion runs for Cancel as
    // well as for OK, which is why one more completion can be awaited in both cases.
    auto answer = [&](const juce::String& text, int button)
    {
        strip.showIoRenameDialog(kind, 3, [&] { ++completions; });
        auto* dialog = dynamic_cast<juce::AlertWindow*>(topModal());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), "Rename Port");
        EXPECT_EQ(dialog->getTextEditorContents("name"), names.customName(kind, 3))
            << "the custom name, never the default";
        dialog->getTextEditor("name")->setText(text, false);
        const int before = completions;
        dialog->exitModalState(button);
        ASSERT_TRUE(pumpMessagesUntil([&] { return completions == before + 1; }));
    };
    // Surrounding blanks are trimmed before the name is stored.
    answer("  Vocal mic ", 1);
    EXPECT_EQ(names.customName(kind, 3), "Vocal mic");
    menu = strip.ioRenameMenu(kind, 3);
    EXPECT_EQ(textOf(menu, 1), "Rename \"Vocal mic\"");
    EXPECT_TRUE(enabled(menu, 2));
    answer("Guitar", 0);
    EXPECT_EQ(names.customName(kind, 3), "Vocal mic") << "Cancel keeps the name";
    answer("", 1);
    EXPECT_TRUE(names.customName(kind, 3).isEmpty()) << "an empty name gives the default back";
    EXPECT_EQ(completions, 3);

    // A routing id without a port name opens nothing; one with a name opens the menu, and a dismissed
    // menu does not complete.
    strip.showRenameForPickerId(true, IoRouting::masterId(1), [&] { ++completions; });
    // dismissAllActiveMenus tells whether a menu was open, so one call both checks and cleans up.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    strip.showRenameForPickerId(false, IoRouting::inputPairId(2), [&] { ++completions; });
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    // The condition is never true, so messages are pumped for the whole time and a completion that
    // should not come gets the chance to show itself.
    pumpMessagesUntil([] { return false; }, 200);
    EXPECT_EQ(completions, 3);

    // Reset name from the picker's menu: the port's default name, the strip's queued lists rebuilt
    // first, then the picker's completion.
    names.rename(IoNames::inputPair, 2, "Drums");
    // Set by hand as if a rebuild were queued; the completion then records whether the flag had
    // been lowered before it ran.
    strip.rebuildPending = true;
    bool rebuiltFirst = false;
    strip.showRenameForPickerId(false, IoRouting::inputPairId(2),
                                [&]
                                {
                                    rebuiltFirst = !strip.rebuildPending;
                                    ++completions;
                                });
    ASSERT_TRUE(pumpMessagesUntil([] { return topModal() != nullptr; }));
    // Two Downs move the highlight to the second item, the reset, and Return picks it. That item
    // is enabled because the port was given a custom name just above.
    for (auto key : {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey})
        topModal()->keyPressed(juce::KeyPress(key));
    ASSERT_TRUE(pumpMessagesUntil([&] { return completions == 4; }));
    EXPECT_TRUE(rebuiltFirst);
    EXPECT_TRUE(names.customName(IoNames::inputPair, 2).isEmpty());
}

TEST(ChannelStripContextMenus, ElementMenusCarryTheirSectionItems)
{
    MixerStrips mixer;
    MenuStateGuard guard{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    const auto fader = strip.elementMenu(ChannelStrip::faderElement);
    EXPECT_EQ(header(fader), "Fader");
    EXPECT_FALSE(hasSubMenu(fader, "Section Position"));
    // Items 52 and 53 act as a pair, slider and knob, and the tick shows which one is in force.
    EXPECT_TRUE(itemWithId(fader, 52)->isTicked) << "faders shown as sliders";
    EXPECT_FALSE(itemWithId(fader, 53)->isTicked);
    const auto latency = strip.elementMenu(5);
    EXPECT_EQ(textOf(latency, 50), "Hide Latency");
    EXPECT_FALSE(enabled(latency, 51)) << "Latency has no size";
    EXPECT_TRUE(hasSubMenu(latency, "Section Position"));
    EXPECT_EQ(itemWithId(latency, 52), nullptr);

    strip.elementMenuResult(ChannelStrip::faderElement, 53);
    EXPECT_TRUE(mixer.model().fadersAsKnobs());
    strip.elementMenuResult(ChannelStrip::faderElement, 52);
    EXPECT_FALSE(mixer.model().fadersAsKnobs());

    // Elements and sizes are numbered separately: element 2 keeps its size under index 5, the
    // index read back below.
    mixer.model().setSectionSize(ChannelStrip::sectionSizeIndex(2), -20);
    EXPECT_TRUE(enabled(strip.elementMenu(2), 51));
    strip.elementMenuResult(2, 51);
    EXPECT_EQ(mixer.model().sectionSize(5), 0) << "Filter's own size";

    // The sends element has no size of its own to change here; its item 51 puts back the split
    // between inserts and sends.
    mixer.model().setInsertSendsSplit(30);
    EXPECT_TRUE(enabled(strip.elementMenu(ChannelStrip::sendsElement), 51));
    strip.elementMenuResult(ChannelStrip::sendsElement, 51);
    EXPECT_EQ(mixer.model().currentInsertSendsSplit(), ChannelStrip::defaultInsertSendsSplit);
    EXPECT_FALSE(mixer.model().anySectionSizeChanged());

    // Item 51 resets one element, while 54 clears both sizes set here although it is chosen on
    // element 8.
    mixer.model().setSectionSize(0, 50);
    mixer.model().setSectionSize(4, -30);
    strip.elementMenuResult(8, 54);
    EXPECT_FALSE(mixer.model().anySectionSizeChanged());

    // Item 50 flips the visibility, and its text turns from Hide to Show to match.
    strip.elementMenuResult(7, 50);
    EXPECT_FALSE(mixer.model().sectionVisible(7));
    EXPECT_EQ(textOf(strip.elementMenu(7), 50), "Show Pan");
    strip.elementMenuResult(7, 50);
    EXPECT_TRUE(mixer.model().sectionVisible(7));
    EXPECT_TRUE(strip.elementMenu(11).getNumItems() > 0) << "channel items still";
    EXPECT_TRUE(header(strip.elementMenu(11)).isEmpty());
}

TEST(ChannelStripContextMenus, SectionPositionItemsMoveTheSharedOrder)
{
    MixerStrips mixer;
    MenuStateGuard guard{mixer};
    ScreenReaderRunning reader;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    reader.listensTo(strip);
    using Order = std::vector<int>;
    // Returns a copy of the first sub-menu, because the menu that owns it ends with this call.
    // Without a sub-menu the result is an empty menu.
    auto submenuOf = [&](int element) -> juce::PopupMenu
    {
        const auto menu = strip.elementMenu(element);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                return *it.getItem().subMenu;
        return {};
    };
    EXPECT_FALSE(enabled(submenuOf(1), 55)) << "Preset is first";
    EXPECT_FALSE(enabled(submenuOf(1), 58)) << "the default order needs no reset";
    // Passes the disabled item's id anyway: a section already at the front stays where it is.
    strip.elementMenuResult(1, 55);
    EXPECT_EQ(mixer.model().sectionOrder(), ChannelStrip::defaultSectionOrder());

    // Item 56 swaps the section with the one after it: 4, 8, 6, 10 becomes 4, 6, 8, 10.
    strip.elementMenuResult(8, 56);
    EXPECT_EQ(mixer.model().sectionOrder(), (Order{1, 0, 2, 3, 4, 6, 8, 10, 7, 9, 100, 5}));
    EXPECT_TRUE(reader.heard("Section moved"));
    EXPECT_TRUE(enabled(submenuOf(1), 58));

    strip.elementMenuResult(8, 58);
    EXPECT_EQ(mixer.model().sectionOrder(), ChannelStrip::defaultSectionOrder());
    EXPECT_TRUE(reader.heard("Section order reset"));

    EXPECT_EQ(textOf(submenuOf(1), 57), "Move Below the Fader");
    // Item 57 jumps to the other side of the fader instead of moving one step: 1 leaves the front
    // and lands between 9 and 100. For 5, which starts below, it goes up and lands between 7 and
    // 9.
    strip.elementMenuResult(1, 57);
    EXPECT_EQ(mixer.model().sectionOrder(), (Order{0, 2, 3, 4, 8, 6, 10, 7, 9, 1, 100, 5}));
    EXPECT_EQ(textOf(submenuOf(5), 57), "Move Above the Fader");
    strip.elementMenuResult(5, 57);
    EXPECT_EQ(mixer.model().sectionOrder(), (Order{0, 2, 3, 4, 8, 6, 10, 7, 5, 9, 1, 100}));
    mixer.model().stepSection(ChannelStrip::faderElement, 1);
    EXPECT_EQ(mixer.model().sectionOrder(), (Order{0, 2, 3, 4, 8, 6, 10, 7, 5, 9, 1, 100}))
        << "the fader stays";
}

TEST(ChannelStripContextMenus, ChannelItemsSelectTheirStripAndResetTheSelection)
{
    MixerStrips mixer;
    MenuMixer m{mixer};
    int deleted = 0;
    std::vector<int> selectedWhenDeleting;
    // Notes the selection at the moment the hook runs, since that is the state a delete would act
    // on.
    m[2].onDeleteChannel = [&]
    {
        ++deleted;
        for (auto* s : mixer.selectedStrips())
            selectedWhenDeleting.push_back(s->getNumber());
    };
    auto menu = m[0].elementMenu(10);
    EXPECT_EQ(textOf(menu, 9902), "Delete Channel");
    EXPECT_FALSE(enabled(menu, 9905)) << "empty channel clipboard";

    m.select({0, 1});
    m[2].elementMenuResult(10, 9902);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(selectedWhenDeleting, std::vector<int>{3}) << "an unselected strip is selected alone first";
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &m[2]);

    for (size_t i = 0; i < 3; ++i)
        m[i].remoteSetFader(-15.0);
    m.select({0, 1, 2});
    // The channel items have the same ids in the element, fader, meter and section menus, so this
    // test picks them through a different menu each time.
    m[1].faderMenuResult(9906);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(m[i].faderSlider().getValue(), 0.0) << i;

    m.select({});
    // Sent synchronously, so the slider's listeners have run before the copy is made.
    m[0].faderSlider().setValue(-9.0, juce::sendNotificationSync);
    m[0].meterMenuResult(9904, ChannelStrip::MeterScope::strip);
    auto* dialog = dynamic_cast<juce::AlertWindow*>(topModal());
    ASSERT_NE(dialog, nullptr);
    dialog->exitModalState(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return mixer.model().channelClipboard().filled; }));
    // Neither target is the strip that was copied, so both have to take the -9 from the clipboard.
    m.select({1, 2});
    m[1].sectionMenuResult(2, 9905);
    EXPECT_DOUBLE_EQ(m[1].faderSlider().getValue(), -9.0);
    EXPECT_DOUBLE_EQ(m[2].faderSlider().getValue(), -9.0);
    m.tick();
    EXPECT_NEAR(m[2].engineChannel().faderGain.load(), juce::Decibels::decibelsToGain(-9.0f), 1e-3);
}

TEST(ChannelStripContextMenus, ControlTogglesPassAClickToTheSelectionOnly)
{
    MixerStrips mixer;
    MenuStateGuard guard{mixer};
    // Four strips, of which the last stays outside the selection as the control case.
    StripWindow window(mixer,
                       {ChannelType::audio, ChannelType::audio, ChannelType::audio, ChannelType::audio});
    PeerMouse mouse(window);
    auto click = [&](int strip, Toggle which)
    {
        auto& t = window[strip].toggle(which);
        // A click through the window's peer takes the same path as a user's, including the
        // button's own click handling.
        mouse.click(t, t.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier);
    };
    mixer.model().deselectAll();
    for (int i : {0, 1, 2})
        window[i].setSelected(true);
    click(1, Toggle::solo);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window[i].toggle(Toggle::solo).getToggleState(), i < 3) << i;
    // The second click has to clear the whole selection again, not just the strip under the mouse.
    click(1, Toggle::solo);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(window[i].toggle(Toggle::solo).getToggleState()) << i;

    mixer.model().deselectAll();
    // With nothing selected, the click stays on the strip that received it.
    click(3, Toggle::mute);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window[i].toggle(Toggle::mute).getToggleState(), i == 3) << i;
}

TEST(ChannelStripContextMenus, RightClicksOnARealStripOpenTheirMenus)
{
    MixerStrips mixer;
    MenuStateGuard guard{mixer};
    StripWindow window(mixer, {ChannelType::audio});
    PeerMouse mouse(window);
    auto& strip = window[0];
    // Right-clicks a point given in the strip's coordinates and tells whether the named item
    // appeared. With an artefact name it also saves a picture of the menu.
    auto rightClickShows =
        [&](juce::Point<int> at, const juce::String& item, const juce::String& artefact = {})
    {
        mouse.click(strip, at.toFloat(), juce::ModifierKeys::rightButtonModifier);
        const bool shown = pumpMessagesUntil([&] { return openMenuItems().contains(item); }, 5000);
        if (auto* menu = topModal(); shown && menu != nullptr && artefact.isNotEmpty())
            saveArtefact(menu->createComponentSnapshot(menu->getLocalBounds()), artefact);
        // Done even when the item did not appear, so that a menu left open cannot catch the next
        // click.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil([] { return topModal() == nullptr; });
        return shown;
    };
    auto& fader = strip.faderSlider();
    // The slider's centre is converted to the strip's coordinates, which the click helper expects.
    EXPECT_TRUE(rightClickShows(strip.getLocalPoint(&fader, fader.getLocalBounds().getCentre()),
                                "Reset to 0 dB", "StripFaderMenu"));
    EXPECT_TRUE(rightClickShows(strip.meterArea().getCentre(), "Post Fader"));
    EXPECT_TRUE(rightClickShows(strip.nameRowArea().getCentre(), "Reset Channel"));
    EXPECT_TRUE(strip.isSelected()) << "the strip menu selects its strip";
    // The section's corner, moved 3 pixels inwards so that the click falls within the section.
    EXPECT_TRUE(rightClickShows(strip.sectionRect(7).getTopLeft().translated(3, 3), "Reset Pan Settings",
                                "StripPanSectionMenu"));
    EXPECT_TRUE(rightClickShows(strip.sectionRect(1).getTopLeft().translated(2, 2), "Hide Preset"));
}
