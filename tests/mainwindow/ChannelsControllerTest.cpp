#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EffectWindowsController.h"
#include "engine/IoRouting.h"
#include "mainwindow/ChannelsController.h"
#include "mainwindow/OrganisationController.h"
#include "mainwindow/StripFocusController.h"
#include "mixer/MixerUndoController.h"
#include "mixer/MixerUndoSteps.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/TestPlugins.h"
#include "projects/ChannelMaking.h"
#include "projects/NewChannelController.h"
#include "setup/HardwareController.h"
#include "setup/MidiRouter.h"
#include "strip/ChannelStrip.h"
#include "strip/InstrumentOutputs.h"
#include "strip/MixerStrips.h"
#include "support/OpenMenus.h"
#include "support/ProjectNotes.h"
#include "support/StripMixer.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/ModelSnapshots.h"
#include "support/TestEffects.h"
#include "support/TestSettingsFile.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

#include <functional>
#include <map>
#include <string>

namespace
{
/** A window without a main component: the mixer screen's strip view in it, whose strips it lays out
    side by side, and a note of what the controller asked of it. Deleted strips go at once. It is also
    the window of the controllers that answer the strips' requests, which make and find channels through
    the channels controller as the main window has them do. */
struct ListFrame : ChannelMaking, MixerUndoSteps, HardwareController::FiguresView, HardwareFacts, StateStrips
{
    explicit ListFrame(MixerStrips& screen)
        : mixer(&screen), strips(screen.ownedStrips()), area(screen.stripArea()),
          viewport(screen.stripViewport())
    {
        // The alerts open on a display without a window manager.
        X11Support::tolerateXErrors();
        window.setContentNonOwned(&content, false);
        content.setSize(2000, 400);
        viewport.setBounds(content.getLocalBounds());
        content.addAndMakeVisible(viewport);
        screen.onLayOut = [this] { layOutChannelStrips(); };
    }
    ~ListFrame() override
    {
        Alerts::closeAll();
        // The strips go with the window, before the mixer screen that owned them.
        mixer->onLayOut = nullptr;
        mixer->dropAllStrips();
    }

    void layOutChannelStrips()
    {
        // The strips stand in the model's order, as the main window's layout puts them.
        mixer->followModelOrder();
        int x = 0;
        for (auto& s : strips)
            if (s->isVisible())
            {
                s->setBounds(x, 0, s->effectiveWidth(), 300);
                x += s->getWidth();
            }
        area.setSize(juce::jmax(1, x), 300);
    }
    bool applyingState() const noexcept override { return applying; }
    void fadeOutThenRemove(const std::vector<ChannelStrip*>& going, std::function<void()> done) override
    {
        for (auto* s : going)
            strips.erase(std::find_if(strips.begin(), strips.end(), [s](auto& o) { return o.get() == s; }));
        if (done)
            done();
    }
    /** Keeps the list as it stood when an undo step was asked for. */
    void noteMixerChange() override
    {
        std::vector<std::string> keys;
        for (auto& s : strips)
            keys.push_back(s->idKey().toStdString());
        undoSteps.push_back(keys);
    }

    // The organisation and the wizard make their channels through the channels controller, as in the
    // main window.
    std::optional<ChannelKey> addChannel(ChannelType type) override { return channels->addChannel(type); }
    std::optional<ChannelKey> placeNewChannel(ChannelType type) override
    {
        return channels->placeNewChannel(type);
    }
    std::optional<ChannelKey> insertChannel(size_t index, ChannelType type, int number) override
    {
        return channels->insertChannel(index, type, number);
    }
    std::optional<ChannelKey> showChannel(ChannelKey key) override { return channels->showChannel(key); }
    void layOutChannels() override { channels->layOutChannels(); }
    void adoptStrip(ChannelStrip& strip) override { channels->adoptStrip(strip); }
    void recordMixerState(const juce::var&, const juce::String&) override {}
    void noteEditWithoutMouse() override {}
    void resetMixerHistory() override {}
    bool runEditCommand(const juce::String&) override { return false; }

    /** A start-up long over: the hardware's notices are not held back. */
    StartupQuiet startup{[] { return StartupQuiet::quietMs; }, 0};
    void showDeviceFigures(const HardwareController::DeviceFigures&) override {}

    // The device a new master's output is chosen on: that many outputs, none open.
    const HardwareSetup& setup() const noexcept override { return hardwareSetup; }
    std::vector<VellCables::Device> presentDevices() const override { return {}; }
    int hardwareInputCount() const noexcept override { return 0; }
    int hardwareOutputCount() const noexcept override { return hardwareOutputs; }
    juce::AudioIODevice* openDevice() const override { return nullptr; }
    juce::String outputName(int) const override { return {}; }

    /** The strips' mixer, whose order each layout sets. */
    MixerStrips* mixer = nullptr;
    std::vector<std::unique_ptr<ChannelStrip>>& strips;
    juce::Component content;
    juce::Component& area;
    SmoothViewport& viewport;
    juce::TextButton addButton, delButton;
    juce::Label deviceLabel;
    juce::DocumentWindow window{"", juce::Colours::black, 0, false};
    /** The controller under test, which the answering controllers reach back into. */
    ChannelsController* channels = nullptr;
    std::vector<std::vector<std::string>> undoSteps;
    /** The window's shortcuts: they note the keys an effect window hands on, and use them. */
    struct Shortcuts : juce::Component
    {
        bool keyPressed(const juce::KeyPress& key) override
        {
            pressed.push_back(key);
            return true;
        }
        std::vector<juce::KeyPress> pressed;
    } keys;
    /** A settings file that cannot be opened: its folder cannot be made. */
    SettingsFile settings{juce::File("/dev/null/settings.xml"), juce::PropertiesFile::Options{}};
    int hardwareOutputs = 8;
    HardwareSetup hardwareSetup;
    bool applying = false;
};

using Keys = std::vector<std::string>;

/** Calls the hook when it is set; false when the strip was left without it. */
template <typename Hook, typename... Args> bool fire(const Hook& hook, Args&&... args)
{
    if (!hook)
        return false;
    hook(std::forward<Args>(args)...);
    return true;
}

/** Whether every request of the strip leads somewhere. */
bool requestsWired(const ChannelStrip& s)
{
    return s.onAddChannel && s.onDeleteChannel && s.onDuplicateChannel && s.onSumSelected &&
           s.onRemoveStack && s.onMakeFolder && s.onMakeVca && s.onRemoveVca && s.onLeaveFolderOrVca &&
           s.sendToBusHook && s.outputToGroupHook && s.onDragStart && s.onDragMove && s.onDragEnd &&
           s.onShowInstrumentOutputs;
}

/** Whether the New Channel wizard came up; it is closed again. */
bool newChannelWizardOpened()
{
    auto* wizard = WizardDriving::waitForDialog("New Channel");
    if (wizard == nullptr)
        return false;
    wizard->exitModalState(0);
    return pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000);
}

class ChannelsControllerTest : public ::testing::Test
{
protected:
    /** Audio 1..3, Instrument 1, Group 1 and Master 1, nothing selected. */
    void SetUp() override
    {
        frame.channels = &channels;
        for (auto type : {ChannelType::master, ChannelType::audio, ChannelType::audio, ChannelType::audio,
                          ChannelType::instrument, ChannelType::group})
        {
            channels.addChannel(type);
            mixer.model().deselectAll();
        }
        ASSERT_EQ(order(), (Keys{"0:1", "0:2", "0:3", "1:1", "3:1", "4:1"}));
    }
    void TearDown() override { mixer.model().deselectAll(); }

    /** The mixer as "type:number" keys in list order. */
    Keys order() const
    {
        Keys keys;
        for (auto& s : frame.strips)
            keys.push_back(s->idKey().toStdString());
        return keys;
    }
    ChannelStrip* strip(ChannelType type, int number) const { return mixer.findStrip((int) type, number); }
    /** The strip of a channel the controller made; null when it made none. */
    ChannelStrip* stripFor(const std::optional<ChannelMaking::ChannelKey>& key) const
    {
        return key.has_value() ? mixer.findStrip(key->first, key->second) : nullptr;
    }
    /** The strip view a strip and a half wide, so that it scrolls to show a strip. */
    void narrowView() { frame.viewport.setSize(150, frame.viewport.getHeight()); }
    /** Whether the whole width of the strip stands where the view is or glides to. */
    bool inViewSoon(const ChannelStrip* s) const
    {
        const int x = (int) frame.viewport.scrollTarget().x;
        return s != nullptr && x <= s->getX() && s->getRight() <= x + frame.viewport.getViewWidth();
    }
    ChannelStrip* audio(int number) const { return strip(ChannelType::audio, number); }
    void select(std::initializer_list<ChannelStrip*> list)
    {
        mixer.model().deselectAll();
        for (auto* s : list)
            mixer.setSelected(*s, true);
    }
    ChannelSettings settingsOf(const ChannelStrip* s)
    {
        return mixer.model().channelSettings((int) s->getType(), s->getNumber()).value_or(ChannelSettings{});
    }
    void route(ChannelStrip* s, int output, std::vector<int> extra = {})
    {
        auto settings = settingsOf(s);
        settings.outputId = output;
        settings.outputExtra.fill(0);
        for (size_t i = 0; i < extra.size(); ++i)
            settings.outputExtra[i] = extra[i];
        mixer.model().setChannelSettings((int) s->getType(), s->getNumber(), settings);
    }
    /** An Aux channel fed by extra output n of the instrument. */
    ChannelStrip* auxOfInstrument(int instrument, int n)
    {
        return stripFor(channels.createAuxForInstrumentOutput(instrument, n, false));
    }
    juce::Point<int> screenCentreOf(const ChannelStrip* s) const
    {
        return s->localPointToGlobal(s->getLocalBounds().getCentre());
    }
    /** The question the delete asks, or the refusal it gives; empty when none came. */
    juce::String deleteMessage()
    {
        channels.deleteSelectedChannel();
        if (!Alerts::waitForCount(1, 2000))
            return {};
        auto& alert = *Alerts::top();
        // Without the program's look-and-feel the framework puts the title in front of the message.
        auto text = Alerts::message(alert);
        if (const auto titled = alert.getName() + ". "; text.startsWith(titled))
            text = text.substring(titled.length());
        return alert.getName() + ": " + text;
    }

    MixerStrips mixer;
    ListFrame frame{mixer};
    juce::AudioDeviceManager devices;
    MidiRouter midi;
    ProjectNotes project;
    /** The focus walk and the hardware keep nothing here. */
    MissingSettingsFile noSettings;
    HardwareController hardware{
        devices,           mixer, midi,         {project, project}, noSettings, frame.content,
        frame.deviceLabel, frame, frame.startup};
    OrganisationController organisation{mixer, frame.strips, {frame, frame}, {frame.content, frame.viewport}};
    NewChannelController newChannels{
        mixer, mixer.ioNames(), hardware, frame, {frame.content, frame.viewport}};
    EffectClipboard clipboard;
    EffectWindowsController effectWindows{clipboard, frame.settings, frame.keys};
    StripFocusController focus{mixer, noSettings, frame.content};
    ChannelsController channels{
        mixer,           {organisation, newChannels, effectWindows, frame, frame, frame},
        focus,           frame.addButton,
        frame.delButton, frame.content};
};

/** A host of the test's own for the mixer's hosted plug-ins, made before the mixer and gone after it. */
struct OwnPluginHost
{
    TestPlugins::OwnHost plugins;
};

class ChannelsControllerPluginTest : protected OwnPluginHost, public ChannelsControllerTest
{
protected:
    ChannelsControllerPluginTest() { mixer.usePluginHost(&plugins.host); }

    static HostedPluginEffect* hostedIn(const ChannelStrip* s)
    {
        return s != nullptr ? dynamic_cast<HostedPluginEffect*>(s->insertEffect(0)) : nullptr;
    }
    static juce::AudioProcessorParameter* gainOf(HostedPluginEffect& effect)
    {
        for (auto* p : effect.instance()->getParameters())
            if (p->getName(64) == "Gain")
                return p;
        return nullptr;
    }
};
} // namespace

TEST_F(ChannelsControllerTest, ANewMasterTakesAFreeOutputAndANumberedName)
{
    // Master 1 on pair 3 of four: the next masters take pair 4, then pair 1 (wrapping), then pair 2.
    route(strip(ChannelType::master, 1), IoRouting::outputPairId(3));
    for (int pair : {4, 1, 2})
    {
        auto* master = stripFor(channels.addChannel(ChannelType::master));
        EXPECT_EQ(settingsOf(master).outputId, IoRouting::outputPairId(pair)) << master->getName();
        EXPECT_EQ(master->getName(), "Master " + juce::String(master->getNumber()));
    }
    // Every pair taken: the first free mono output.
    EXPECT_EQ(settingsOf(stripFor(channels.addChannel(ChannelType::master))).outputId,
              IoRouting::outputMonoId(1));
    EXPECT_EQ(strip(ChannelType::master, 1)->getName(), "Master");
    EXPECT_EQ(order().back(), "4:5");
}

TEST_F(ChannelsControllerTest, ANewChannelGoesAfterTheLastSelectedOrBeforeAClosingMaster)
{
    narrowView();
    // Nothing selected: in front of the closing master, with the next number of its type.
    auto* fourth = stripFor(channels.addChannel(ChannelType::audio));
    EXPECT_EQ(fourth->getName(), "Audio 4");
    EXPECT_EQ(order(), (Keys{"0:1", "0:2", "0:3", "1:1", "3:1", "0:4", "4:1"}));
    EXPECT_EQ(mixer.selectedStrips(), std::vector<ChannelStrip*>{fourth});
    // Scrolled to stand at the view's left edge.
    EXPECT_GT(fourth->getX(), 0);
    EXPECT_EQ(frame.viewport.getViewPositionX(), fourth->getX());

    // After the strip selected last in the list, not the one selected last in time.
    select({audio(3), audio(1)});
    channels.addChannel(ChannelType::aux);
    EXPECT_EQ(order(), (Keys{"0:1", "0:2", "0:3", "2:1", "1:1", "3:1", "0:4", "4:1"}));

    // A selected master takes the new channel in front of it.
    select({strip(ChannelType::master, 1)});
    channels.addChannel(ChannelType::group);
    EXPECT_EQ(order(), (Keys{"0:1", "0:2", "0:3", "2:1", "1:1", "3:1", "0:4", "3:2", "4:1"}));

    // Numbers that deleted channels left are not given again.
    channels.deleteChannels({audio(2), audio(3)});
    mixer.model().deselectAll();
    EXPECT_EQ(stripFor(channels.addChannel(ChannelType::audio))->getNumber(), 5);
}

// Guards against Add Channel taking the number of a channel the mixer holds without a strip: the new
// strip would become that channel, with its record, and the held channel would be gone.
TEST_F(ChannelsControllerTest, ANewChannelIsNumberedAboveTheChannelsHeldWithoutAStripToo)
{
    ChannelSettings held;
    held.fader = -20.0;
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord((int) ChannelType::audio, 4, "Held", held)));
    ASSERT_EQ(strip(ChannelType::audio, 4), nullptr);

    auto* added = stripFor(channels.addChannel(ChannelType::audio));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getNumber(), 5);
    EXPECT_EQ(strip(ChannelType::audio, 4), nullptr) << "the held channel stays without a strip";
    EXPECT_EQ(mixer.model().channelName((int) ChannelType::audio, 4).value_or(""), "Held");
    EXPECT_DOUBLE_EQ(settingsOf(added).fader, ChannelSettings{}.fader);
}

TEST_F(ChannelsControllerTest, DeleteRefusesTheFirstMasterAndCountsTheInstrumentsAuxChannels)
{
    auto* first = auxOfInstrument(1, 3);
    auto* second = auxOfInstrument(1, 4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The instrument's Aux channels stand right after it, in the order they were made.
    EXPECT_EQ(order(), (Keys{"0:1", "0:2", "0:3", "1:1", "2:1", "2:2", "3:1", "4:1"}));

    struct Case
    {
        std::vector<std::pair<ChannelType, int>> selected;
        juce::String message;
    };
    const Case cases[] = {
        {{{ChannelType::audio, 2}}, "Delete Channel: Delete channel \"Audio 2\"?"},
        {{{ChannelType::instrument, 1}}, "Delete Channel: Delete 3 channels?"},
        {{{ChannelType::audio, 1}, {ChannelType::master, 1}},
         "Cannot Delete: The first Master channel cannot be deleted."},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        mixer.model().deselectAll();
        for (auto [type, number] : c.selected)
            mixer.setSelected(*strip(type, number), true);
        EXPECT_EQ(deleteMessage(), c.message);
        Alerts::closeAll();
    }
    // Nothing was answered with Delete.
    EXPECT_EQ(frame.strips.size(), 8u);

    // Asked directly, the first master still stays while the others go.
    channels.deleteChannels({audio(1), strip(ChannelType::master, 1)});
    EXPECT_EQ(order(), (Keys{"0:2", "0:3", "1:1", "2:1", "2:2", "3:1", "4:1"}));
}

TEST_F(ChannelsControllerTest, ChannelsSendingToADeletedGroupKeepTheirOtherOutputsElseGoToMasterOne)
{
    const int group = IoRouting::groupId(1), pair2 = IoRouting::outputPairId(2);
    route(audio(1), group);
    route(audio(2), group, {pair2});
    route(audio(3), pair2, {group, IoRouting::outputMonoId(1)});
    select({strip(ChannelType::group, 1)});
    EXPECT_EQ(deleteMessage(), "Delete Channel: Delete channel \"Group 1\"?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    EXPECT_EQ(strip(ChannelType::group, 1), nullptr);

    struct Case
    {
        int number, output;
        std::vector<int> extra;
    };
    const Case cases[] = {
        {1, IoRouting::masterOneId, {}},
        {2, pair2, {}},
        {3, pair2, {IoRouting::outputMonoId(1)}},
    };
    for (const auto& c : cases)
    {
        const auto settings = settingsOf(audio(c.number));
        EXPECT_EQ(settings.outputId, c.output) << c.number;
        std::vector<int> extra;
        for (int id : settings.outputExtra)
            if (id != 0)
                extra.push_back(id);
        EXPECT_EQ(extra, c.extra) << c.number;
    }
}

TEST_F(ChannelsControllerTest, AChannelWithoutAStripSendingToADeletedGroupIsRoutedAwayFromItToo)
{
    // Guards against the re-routing of the channels that the strips show alone.
    const int group = IoRouting::groupId(1), pair2 = IoRouting::outputPairId(2);
    ChannelSettings alone, beside;
    alone.outputId = group;
    beside.outputId = group;
    beside.outputExtra[0] = pair2;
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord((int) ChannelType::audio, 8, "Held", alone)));
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord((int) ChannelType::audio, 9, "Beside", beside)));
    ASSERT_EQ(strip(ChannelType::audio, 8), nullptr);

    channels.deleteChannels({strip(ChannelType::group, 1)});
    const auto held = mixer.model().channelSettings((int) ChannelType::audio, 8);
    const auto other = mixer.model().channelSettings((int) ChannelType::audio, 9);
    ASSERT_TRUE(held.has_value() && other.has_value());
    EXPECT_EQ(held->outputId, IoRouting::masterOneId);
    EXPECT_EQ(other->outputId, pair2);
    EXPECT_EQ(other->outputExtra[0], 0);
}

// Guards against a channel's plug-in starting again from the state the mixer model last heard of, in a
// copy of the channel or as the channel's record is set again with new outputs: a change the plug-in
// makes without a gesture reaches the model only with a later delivery of moves.
TEST_F(ChannelsControllerPluginTest, ACopyOrANewStackMemberLoadsTheRunningPluginWithTheStateItHasNow)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    struct Case
    {
        const char* what;
        int source;
        /** Carries the operation out; the strip whose plug-in then loads. */
        std::function<ChannelStrip*()> operate;
    };
    const Case cases[] = {
        {"a copy", 1,
         [&]
         {
             select({audio(1)});
             channels.duplicateSelectedChannels();
             return audio(4);
         }},
        {"a new stack's member", 2,
         [&]
         {
             select({audio(2), audio(3)});
             organisation.sumSelectedChannels();
             return audio(2);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* source = audio(c.source);
        StripMixer::chooseFromMenu(*source, 0, gain.id);
        source->periodicUpdate(); // the window's tick starts the load
        ASSERT_TRUE(pumpMessagesUntil([&] { return hostedIn(source) != nullptr; }, 20000));
        source->closeInsertEditor(0);
        ASSERT_TRUE(pumpPostedMessages());
        auto* sourceGain = gainOf(*hostedIn(source));
        ASSERT_NE(sourceGain, nullptr);
        ASSERT_NE(sourceGain->getValue(), 0.125f);
        sourceGain->setValueNotifyingHost(0.125f); // as the plug-in's own automation does: no gesture

        auto* shown = c.operate();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(pumpMessagesUntil([&] { return hostedIn(shown) != nullptr; }, 20000));
        EXPECT_NEAR(gainOf(*hostedIn(shown))->getValue(), 0.125f, 1.0e-4f);
    }
}

TEST_F(ChannelsControllerTest, ADropPutsTheDraggedChannelsWhereTheMarkerShows)
{
    auxOfInstrument(1, 3);
    frame.layOutChannelStrips();
    ASSERT_EQ(order(), (Keys{"0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}));
    struct Case
    {
        std::vector<int> selectedAudio;
        std::pair<ChannelType, int> dragged, ontoStrip;
        Keys expected;
    };
    const Case cases[] = {
        // One strip of a selection takes the whole selection along, in its order.
        {{1, 3},
         {ChannelType::audio, 1},
         {ChannelType::group, 1},
         {"0:2", "1:1", "2:1", "0:1", "0:3", "3:1", "4:1"}},
        // Onto the strip right after the dragged one: nothing moves.
        {{},
         {ChannelType::audio, 2},
         {ChannelType::audio, 3},
         {"0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}},
        // To the front.
        {{},
         {ChannelType::audio, 3},
         {ChannelType::audio, 1},
         {"0:3", "0:1", "0:2", "1:1", "2:1", "3:1", "4:1"}},
        // An instrument takes the Aux channel of its outputs along.
        {{},
         {ChannelType::instrument, 1},
         {ChannelType::audio, 1},
         {"1:1", "2:1", "0:1", "0:2", "0:3", "3:1", "4:1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected.front());
        // Every case starts from the same order.
        channels.moveStrip(channels.indexOfStrip(audio(3)), 2);
        channels.moveStrip(channels.indexOfStrip(audio(2)), 1);
        channels.moveStrip(channels.indexOfStrip(audio(1)), 0);
        channels.moveStrip(channels.indexOfStrip(strip(ChannelType::instrument, 1)), 3);
        channels.moveStrip(channels.indexOfStrip(strip(ChannelType::aux, 1)), 4);
        frame.layOutChannelStrips();
        ASSERT_EQ(order(), (Keys{"0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}));
        mixer.model().deselectAll();
        for (int n : c.selectedAudio)
            mixer.setSelected(*audio(n), true);

        auto* source = strip(c.dragged.first, c.dragged.second);
        const auto at = screenCentreOf(strip(c.ontoStrip.first, c.ontoStrip.second));
        channels.beginStripDrag(source);
        channels.dragStripOver(source, at);
        EXPECT_EQ(channels.dropMarker(), channels.indexOfStrip(strip(c.ontoStrip.first, c.ontoStrip.second)));
        // Another strip's drop is not this drag's.
        channels.dropStrips(strip(ChannelType::master, 1), screenCentreOf(audio(1)));
        EXPECT_EQ(channels.dragSource(), source);
        frame.undoSteps.clear();
        channels.dropStrips(source, at);
        EXPECT_EQ(order(), c.expected);
        // What came before the move is a step of its own, taken before the strips moved.
        EXPECT_EQ(frame.undoSteps, (std::vector<Keys>{{"0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}}));
        EXPECT_EQ(channels.dragSource(), nullptr);
        EXPECT_EQ(channels.dropMarker(), -1);
    }
}

TEST_F(ChannelsControllerTest, ACopyStandsRightAfterItsChannelWithItsRecordButNotItsSoloGroupOrRole)
{
    narrowView();
    auto* vocal = audio(2);
    mixer.model().setChannelName(0, 2, "Vocal");
    mixer.model().setChannelSolo(0, 2, true);
    mixer.model().setChannelFader(0, 2, -7.5);
    auto record = mixer.model().channelRecord(0, 2);
    record.getDynamicObject()->setProperty("group", 3);
    mixer.model().setChannelRecord(record);
    audio(3)->padsChannel = true;
    route(strip(ChannelType::master, 1), IoRouting::outputPairId(1));

    select({strip(ChannelType::master, 1), audio(3), vocal});
    frame.undoSteps.clear();
    channels.duplicateSelectedChannels();
    // One step for the whole duplication, taken before the first copy.
    EXPECT_EQ(frame.undoSteps, (std::vector<Keys>{{"0:1", "0:2", "0:3", "1:1", "3:1", "4:1"}}));

    EXPECT_EQ(order(), (Keys{"0:1", "0:2", "0:4", "0:3", "0:5", "1:1", "3:1", "4:1", "4:2"}));
    auto* copy = audio(4);
    EXPECT_EQ(copy->getName(), "Vocal copy");
    const auto state = mixer.model().channelState(0, 4);
    ASSERT_TRUE(state.has_value());
    EXPECT_FALSE(state->solo);
    EXPECT_DOUBLE_EQ(state->faderDb, -7.5);
    EXPECT_EQ((int) mixer.model().channelRecord(0, 4)["group"], 0);
    EXPECT_TRUE(mixer.model().channelState(0, 2)->solo);

    // The pads channel's copy is an ordinary channel.
    EXPECT_EQ(audio(5)->getName(), "Audio 3 copy");
    EXPECT_FALSE((bool) audio(5)->padsChannel);
    EXPECT_TRUE((bool) audio(3)->padsChannel);

    // The master's copy keeps the output it was given as it was added, under a name of its own.
    auto* masterCopy = strip(ChannelType::master, 2);
    EXPECT_EQ(masterCopy->getName(), "Master 2");
    EXPECT_EQ(settingsOf(masterCopy).outputId, IoRouting::outputPairId(2));

    // The copies are the selection, in mixer order, the first of them the anchor.
    EXPECT_EQ(mixer.selectedStrips(), (std::vector<ChannelStrip*>{copy, audio(5), masterCopy}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), copy);
    // The view glides to show the first copy, which stood beyond its right edge.
    EXPECT_GT(copy->getRight(), frame.viewport.getViewWidth());
    EXPECT_TRUE(inViewSoon(copy));
}

// Guards against a duplicate that copied only the selected strips: a selected channel held without a strip
// was left out, and only the channels with strips were copied.
TEST_F(ChannelsControllerTest, DuplicateCopiesASelectedChannelHeldWithoutAStripToo)
{
    constexpr int audioType = (int) ChannelType::audio;
    ChannelSettings held;
    held.fader = -9.0;
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audioType, 8, "Held", held)));
    ASSERT_EQ(strip(ChannelType::audio, 8), nullptr);
    mixer.model().deselectAll();
    mixer.setSelected(*audio(2), true);
    mixer.model().setSelected(audioType, 8, true);

    channels.duplicateSelectedChannels();
    auto keysOf = [this]
    {
        Keys keys;
        for (const auto& [type, number] : mixer.model().channelKeys())
            keys.push_back(std::to_string(type) + ":" + std::to_string(number));
        return keys;
    };
    EXPECT_EQ(keysOf(), (Keys{"0:1", "0:2", "0:9", "0:3", "1:1", "3:1", "4:1", "0:8", "0:10"}));
    EXPECT_EQ(mixer.model().channelName(audioType, 9).value_or(""), "Audio 2 copy");
    EXPECT_EQ(mixer.model().channelName(audioType, 10).value_or(""), "Held copy");
    const auto copied = mixer.model().channelSettings(audioType, 10);
    ASSERT_TRUE(copied.has_value());
    EXPECT_DOUBLE_EQ(copied->fader, -9.0);
    EXPECT_EQ(strip(ChannelType::audio, 8), nullptr) << "the held channel stays without a strip";
    EXPECT_EQ(mixer.model().selectedChannels(),
              (std::vector<MixerModel::ChannelKey>{{audioType, 9}, {audioType, 10}}));
}

// The glide to a strip brought into view is the focus walk's, which owns the strip view's movement.
TEST_F(ChannelsControllerTest, AStripSelectedAndRevealedIsTheOnlySelectedOneAndTheFocusWalkGlidesToIt)
{
    frame.layOutChannelStrips();
    select({audio(1), audio(2)});
    channels.selectStripAndReveal(*audio(3));
    EXPECT_EQ(mixer.selectedStrips(), std::vector<ChannelStrip*>{audio(3)});
    auto& glide = focus.getScrollAnim();
    EXPECT_EQ(glide.target.getComponent(), audio(3));
    EXPECT_TRUE(glide.isTimerRunning());
    glide.stopTimer();
}

TEST_F(ChannelsControllerTest, TheSamplePadChannelIsFoundOrMadeAndNeverWhileAStateIsApplied)
{
    frame.applying = true;
    channels.ensurePadChannel();
    channels.ensureMediaChannel(true);
    EXPECT_EQ(frame.strips.size(), 6u);
    frame.applying = false;

    // A channel already listening to the pads is the pad channel.
    auto settings = settingsOf(audio(2));
    settings.inputId = IoRouting::samplePadsId;
    mixer.model().setChannelSettings(0, 2, settings);
    channels.ensurePadChannel();
    EXPECT_EQ(frame.strips.size(), 6u);
    EXPECT_EQ(mixer.selectedStrips(), std::vector<ChannelStrip*>{audio(2)});

    // Without one, a new Audio channel on the media player.
    mixer.model().deselectAll();
    channels.ensureMediaChannel(false);
    auto* media = audio(4);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->getName(), "Media");
    EXPECT_TRUE((bool) media->mediaChannel);
    EXPECT_EQ(settingsOf(media).inputId, IoRouting::mediaPlayerId);
    // Once there, it is found again.
    channels.ensureMediaChannel(true);
    EXPECT_EQ(frame.strips.size(), 7u);
    EXPECT_EQ(mixer.selectedStrips(), std::vector<ChannelStrip*>{media});

    // The empty area's Add Channel opens the wizard; Paste Channel waits for a copied channel.
    channels.handleEmptyAreaMenuResult(ChannelsController::addChannelItem);
    EXPECT_TRUE(newChannelWizardOpened());
    channels.handleEmptyAreaMenuResult(ChannelsController::pasteChannelItem);
    EXPECT_EQ(frame.strips.size(), 7u);
}

// Guards against a strip dragged by its name that moves nothing, and against a mixer left calling into a
// controller that went.
TEST_F(ChannelsControllerTest, AStripDraggedByItsNameMovesThroughTheControllerWhileItLives)
{
    frame.layOutChannelStrips();
    ASSERT_TRUE(mixer.onStripDragStart && mixer.onStripDragMove && mixer.onStripDrop);
    auto* source = audio(3);
    const auto at = screenCentreOf(audio(1));
    mixer.onStripDragStart(*source, 12);
    EXPECT_EQ(channels.dragSource(), source);
    mixer.onStripDragMove(*source, at);
    EXPECT_EQ(channels.dropMarker(), channels.indexOfStrip(audio(1)));
    mixer.onStripDrop(*source, at);
    EXPECT_EQ(order(), (Keys{"0:3", "0:1", "0:2", "1:1", "3:1", "4:1"}));
    EXPECT_EQ(channels.dragSource(), nullptr);

    {
        const ChannelsController another{
            mixer,           {organisation, newChannels, effectWindows, frame, frame, frame},
            focus,           frame.addButton,
            frame.delButton, frame.content};
    }
    EXPECT_FALSE(mixer.onStripDragStart);
    EXPECT_FALSE(mixer.onStripDragMove);
    EXPECT_FALSE(mixer.onStripDrop);
}

// Guards against an Add or Del button that does nothing, and against one that still reaches a controller
// that went.
TEST_F(ChannelsControllerTest, TheAddAndDelButtonsOpenTheWizardAndAskToDeleteWhileTheControllerLives)
{
    frame.addButton.triggerClick();
    EXPECT_TRUE(newChannelWizardOpened());
    EXPECT_EQ(Alerts::count(), 0);

    select({audio(2)});
    frame.delButton.triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1, 2000));
    EXPECT_EQ(Alerts::top()->getName(), "Delete Channel");
    Alerts::closeAll();

    {
        const ChannelsController another{
            mixer,           {organisation, newChannels, effectWindows, frame, frame, frame},
            focus,           frame.addButton,
            frame.delButton, frame.content};
    }
    EXPECT_FALSE(frame.addButton.onClick) << "the toolbar no longer reaches the controller";
    EXPECT_FALSE(frame.delButton.onClick) << "the toolbar no longer reaches the controller";
}

TEST_F(ChannelsControllerTest, StripKeyCommandsReachTheSelectedChannelsOrEveryMasterStillOnTheMixer)
{
    auto muted = [this]
    {
        Keys keys;
        for (auto& s : frame.strips)
            if (s->shownChannelState().mute)
                keys.push_back(s->idKey().toStdString());
        return keys;
    };
    EXPECT_FALSE(channels.runStripCommand("channel.mute")) << "nothing is selected";
    EXPECT_FALSE(channels.runStripCommand("view.mute")) << "not a strip command";
    EXPECT_TRUE(muted().empty());

    select({audio(3), audio(1)});
    EXPECT_TRUE(channels.runStripCommand("channel.mute"));
    EXPECT_EQ(muted(), (Keys{"0:1", "0:3"}));
    EXPECT_FALSE(channels.runStripCommand("channel.noSuchAction"));

    // A second master, and a third on its way out, which is no longer the mixer's.
    auto* second = stripFor(channels.addChannel(ChannelType::master));
    auto* leaving = stripFor(channels.addChannel(ChannelType::master));
    mixer.model().deselectAll();
    mixer.leavingStrips().push_back(leaving);
    EXPECT_TRUE(channels.runStripCommand("master.mute"));
    EXPECT_EQ(muted(), (Keys{"0:1", "0:3", "4:1", second->idKey().toStdString()}));
    mixer.leavingStrips().clear();
}

TEST_F(ChannelsControllerTest, AStripPlacedOrAdoptedForAnotherMakerStandsInTheAreaWithItsRequestsWired)
{
    auto standsWired = [this](const ChannelStrip* s)
    { return s != nullptr && s->getParentComponent() == &frame.area && s->isVisible() && requestsWired(*s); };
    auto* inserted = stripFor(channels.insertChannel(2, ChannelType::aux, 7));
    EXPECT_EQ(order(), (Keys{"0:1", "0:2", "2:7", "0:3", "1:1", "3:1", "4:1"})) << "at its place, its number";
    EXPECT_TRUE(standsWired(inserted));
    auto* past = stripFor(channels.insertChannel(100, ChannelType::group, 4));
    EXPECT_EQ(past, frame.strips.back().get()) << "past the end";
    EXPECT_TRUE(standsWired(past));

    frame.strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 9));
    auto& made = *frame.strips.back();
    EXPECT_FALSE(standsWired(&made));
    channels.adoptStrip(made);
    EXPECT_TRUE(standsWired(&made));

    // A strip the window makes itself is wired alone.
    auto own = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 10);
    EXPECT_FALSE(requestsWired(*own));
    channels.wireStrip(*own);
    EXPECT_TRUE(requestsWired(*own));
}

// Guards against a strip whose requests reach nothing without a main window: each request of a placed strip
// is carried out by the controller that answers it.
TEST_F(ChannelsControllerTest, EveryRequestOfAPlacedStripReachesTheControllerThatAnswersIt)
{
    auto* instrument = strip(ChannelType::instrument, 1);
    auto vcaHead = [this](bool folder) -> ChannelStrip*
    {
        for (auto& s : frame.strips)
            if (s->vcaHead && s->vcaFolder == folder)
                return s.get();
        return nullptr;
    };
    auto auxOnBus = [this](int bus)
    {
        return std::any_of(frame.strips.begin(), frame.strips.end(),
                           [bus](auto& s) { return s->inputId() == IoRouting::busSourceId(bus); });
    };
    struct Case
    {
        const char* request;
        /** Selects what the request works on, makes it and says whether the hook was there. */
        std::function<bool()> make;
        /** Whether the answer came. */
        std::function<bool()> answered;
    };
    const Case cases[] = {
        {"add channel", [&] { return fire(audio(1)->onAddChannel); },
         [] { return newChannelWizardOpened(); }},
        {"delete",
         [&]
         {
             select({audio(2)});
             return fire(audio(2)->onDeleteChannel);
         },
         []
         {
             const bool asked = Alerts::waitForCount(1, 2000) && Alerts::top()->getName() == "Delete Channel";
             Alerts::closeAll();
             return asked;
         }},
        {"duplicate",
         [&]
         {
             select({audio(2)});
             return fire(audio(2)->onDuplicateChannel);
         },
         [&] { return audio(4) != nullptr && audio(4)->getName() == "Audio 2 copy"; }},
        {"sum selected",
         [&]
         {
             select({audio(1), audio(3)});
             return fire(audio(1)->onSumSelected);
         },
         [&]
         {
             auto* head = strip(ChannelType::aux, 1);
             return head != nullptr && head->stackHead && organisation.isInsideStack(audio(3), head);
         }},
        {"remove stack", [&] { return fire(strip(ChannelType::aux, 1)->onRemoveStack); },
         [&] {
             return strip(ChannelType::aux, 1) == nullptr &&
                    OrganisationController::stackLink(*audio(3)) == 0;
         }},
        {"make folder",
         [&]
         {
             select({audio(2), audio(4)});
             return fire(audio(2)->onMakeFolder);
         },
         [&] { return vcaHead(true) != nullptr && audio(4)->vcaOf == vcaHead(true)->vcaNum; }},
        {"leave folder", [&] { return fire(audio(4)->onLeaveFolderOrVca); },
         [&] { return audio(4)->vcaOf == 0 && audio(2)->vcaOf == vcaHead(true)->vcaNum; }},
        {"remove folder", [&] { return fire(vcaHead(true)->onRemoveVca); },
         [&] { return vcaHead(true) == nullptr && audio(2)->vcaOf == 0; }},
        {"make VCA",
         [&]
         {
             select({audio(3)});
             return fire(audio(3)->onMakeVca);
         },
         [&] { return vcaHead(false) != nullptr && audio(3)->vcaOf == vcaHead(false)->vcaNum; }},
        {"aux for a bus", [&] { return fire(audio(1)->sendToBusHook, 5); }, [&] { return auxOnBus(5); }},
        {"group channel", [&] { return fire(audio(1)->outputToGroupHook, 2); },
         [&] { return strip(ChannelType::group, 2) != nullptr; }},
        {"instrument outputs",
         [&]
         {
             instrument->setSlotEffect(0, std::make_unique<TestEffects::ExtraOutputPairs<1>>());
             return fire(instrument->onShowInstrumentOutputs, instrument);
         },
         []
         {
             const bool shown = OpenMenus::count() == 1;
             juce::PopupMenu::dismissAllActiveMenus();
             return shown;
         }},
        {"drag start",
         [&]
         {
             mixer.model().deselectAll();
             frame.layOutChannelStrips();
             return fire(audio(3)->onDragStart, audio(3));
         },
         [&] { return channels.dragSource() == audio(3); }},
        {"drag move", [&] { return fire(audio(3)->onDragMove, audio(3), screenCentreOf(audio(1))); },
         [&] { return channels.dropMarker() == channels.indexOfStrip(audio(1)); }},
        {"drop", [&] { return fire(audio(3)->onDragEnd, audio(3), screenCentreOf(audio(1))); },
         [&]
         {
             return channels.dragSource() == nullptr &&
                    channels.indexOfStrip(audio(3)) < channels.indexOfStrip(audio(1));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        ASSERT_TRUE(c.make()) << "the strip has no hook for it";
        EXPECT_TRUE(c.answered());
    }
}

// Guards against an Edit menu item that loses its text, its shortcut or the selection it needs.
TEST_F(ChannelsControllerTest, EditMenuItemsShowTheirShortcutsAndNeedASelectionAsTheyShould)
{
    struct Item
    {
        int id;
        const char* text;
        const char* shortcut;
        bool withoutSelection;
    };
    const Item items[] = {
        {ChannelsController::editMenuCopy, "Copy Channel", "Ctrl+C", false},
        {ChannelsController::editMenuPaste, "Paste Channel", "Ctrl+V", false},
        {ChannelsController::editMenuCut, "Cut Channel", "Ctrl+X", false},
        {ChannelsController::editMenuDelete, "Delete Channel", "Delete", false},
        {ChannelsController::editMenuSelectAll, "Select All Channels", "Ctrl+A", true},
        {ChannelsController::editMenuDeselect, "Deselect", "Esc", false},
    };
    auto menu = [this]
    {
        juce::PopupMenu built;
        channels.addEditMenuItems(built);
        return built;
    };
    mixer.model().channelClipboard().filled = false;
    EXPECT_EQ(MenuItems::topLevelTexts(menu()).joinIntoString("|"),
              "Copy Channel|Paste Channel|Cut Channel|Delete Channel|-|Select All Channels|Deselect");
    EXPECT_EQ(MenuItems::ids(menu()), juce::Array<int>({3, 4, 8, 5, 6, 7}));
    for (const auto& item : items)
    {
        const auto shown = MenuItems::find(menu(), item.id);
        ASSERT_TRUE(shown.has_value()) << item.text;
        EXPECT_EQ(shown->text, item.text);
        EXPECT_EQ(shown->shortcutKeyDescription, item.shortcut) << item.text;
        EXPECT_EQ(shown->isEnabled, item.withoutSelection) << item.text;
    }

    // With a selection every item is offered but Paste, which waits for a copy.
    select({audio(2)});
    for (const auto& item : items)
        EXPECT_EQ(MenuItems::find(menu(), item.id)->isEnabled, item.id != ChannelsController::editMenuPaste)
            << item.text;
    mixer.model().channelClipboard().filled = true;
    EXPECT_TRUE(MenuItems::find(menu(), ChannelsController::editMenuPaste)->isEnabled);
    mixer.model().deselectAll();
    EXPECT_FALSE(MenuItems::find(menu(), ChannelsController::editMenuPaste)->isEnabled);
}

// Guards against an Edit menu item whose action is lost, or that acts on the selection the menu showed
// instead of the one there is when the answer comes.
TEST_F(ChannelsControllerTest, EachEditMenuItemCarriesItsActionOutOnTheSelectionAsItIsNow)
{
    struct Case
    {
        int id;
        /** Audio 2 (at -7.5 dB) is copied before the selection is made. */
        bool copiedBefore;
        std::vector<int> selectedAudio;
        bool handled;
        /** The type of the channel in the clipboard afterwards; -1 for an empty clipboard. */
        int clipboardType;
        /** The title of the question asked; empty for none. */
        juce::String question;
        Keys selectedAfter;
        std::vector<double> audioFadersAfter;
    };
    const Keys all{"0:1", "0:2", "0:3", "1:1", "3:1", "4:1"};
    const Case cases[] = {
        {ChannelsController::editMenuCopy, false, {2, 3}, true, 0, "", {"0:2", "0:3"}, {0, -7.5, 0}},
        {ChannelsController::editMenuCopy, false, {}, true, -1, "", {}, {0, -7.5, 0}},
        {ChannelsController::editMenuPaste, true, {1, 3}, true, 0, "", {"0:1", "0:3"}, {-7.5, -7.5, -7.5}},
        {ChannelsController::editMenuPaste, false, {1, 3}, true, -1, "", {"0:1", "0:3"}, {0, -7.5, 0}},
        {ChannelsController::editMenuCut, false, {2}, true, 0, "Delete Channel", {"0:2"}, {0, -7.5, 0}},
        {ChannelsController::editMenuCut, false, {}, true, -1, "", {}, {0, -7.5, 0}},
        {ChannelsController::editMenuDelete, false, {3}, true, -1, "Delete Channel", {"0:3"}, {0, -7.5, 0}},
        {ChannelsController::editMenuSelectAll, false, {3}, true, -1, "", all, {0, -7.5, 0}},
        {ChannelsController::editMenuDeselect, false, {1, 2}, true, -1, "", {}, {0, -7.5, 0}},
        {1, false, {1}, false, -1, "", {"0:1"}, {0, -7.5, 0}},
        {2, false, {1}, false, -1, "", {"0:1"}, {0, -7.5, 0}},
        {9, true, {1}, false, 0, "", {"0:1"}, {0, -7.5, 0}},
        {0, false, {1}, false, -1, "", {"0:1"}, {0, -7.5, 0}},
    };
    auto selectedKeys = [this]
    {
        Keys keys;
        for (auto* s : mixer.selectedStrips())
            keys.push_back(s->idKey().toStdString());
        return keys;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("id " + juce::String(c.id) + (c.copiedBefore ? " after a copy" : ""));
        mixer.model().channelClipboard() = {};
        for (int number : {1, 2, 3})
            mixer.model().setChannelFader(0, number, number == 2 ? -7.5 : 0.0);
        if (c.copiedBefore)
            audio(2)->copyToClipboard(63);
        std::vector<ChannelStrip*> chosen;
        for (int number : c.selectedAudio)
            chosen.push_back(audio(number));
        mixer.model().deselectAll();
        for (auto* s : chosen)
            mixer.setSelected(*s, true);

        EXPECT_EQ(channels.handleEditMenuItem(c.id), c.handled);
        EXPECT_EQ(mixer.model().channelClipboard().filled ? mixer.model().channelClipboard().type : -1,
                  c.clipboardType);
        if (c.question.isNotEmpty())
        {
            ASSERT_TRUE(Alerts::waitForCount(1, 2000));
            EXPECT_EQ(Alerts::top()->getName(), c.question);
        }
        EXPECT_EQ(Alerts::count(), c.question.isEmpty() ? 0 : 1);
        Alerts::closeAll();
        EXPECT_EQ(selectedKeys(), c.selectedAfter);
        for (int number : {1, 2, 3})
            EXPECT_NEAR(settingsOf(audio(number)).fader, c.audioFadersAfter[(size_t) number - 1], 0.01)
                << number;
        // Nothing was answered with Delete.
        EXPECT_EQ(order(), all);
    }
    // Select All makes the first strip the anchor of range selection.
    select({audio(3)});
    channels.handleEditMenuItem(ChannelsController::editMenuSelectAll);
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), frame.strips.front().get());
}

// Guards against the Edit menu and the keys acting on the selected strips alone, each its own way: a
// selected channel without a strip was neither copied, cut nor deleted, and Select All left it out. The
// menu's items and the keys' commands take the one path, with the same outcome.
TEST_F(ChannelsControllerTest, TheEditMenuAndTheKeysReachASelectedChannelWithoutAStripAlike)
{
    constexpr int audioType = (int) ChannelType::audio, held = 8;
    struct Path
    {
        const char* what;
        std::function<void(ChannelsController&, const juce::String& command)> run;
    };
    const std::map<juce::String, int> items{{"edit.copy", ChannelsController::editMenuCopy},
                                            {"edit.cut", ChannelsController::editMenuCut},
                                            {"edit.delete", ChannelsController::editMenuDelete},
                                            {"edit.deselect", ChannelsController::editMenuDeselect}};
    const Path paths[] = {
        {"the Edit menu", [&items](ChannelsController& c, const juce::String& command)
         { EXPECT_TRUE(c.handleEditMenuItem(items.at(command))); }},
        {"the keys", [](ChannelsController& c, const juce::String& command)
         { EXPECT_TRUE(c.runChannelEditCommand(command)); }},
    };
    struct Case
    {
        const char* command;
        /** Audio strips selected before the held channel. */
        std::vector<int> strips;
        /** The name of the channel in the clipboard afterwards; empty for an empty clipboard. */
        juce::String copied;
        /** The question asked; empty for none. Delete is answered. */
        juce::String question;
        Keys left;
    };
    const Keys all{"0:1", "0:2", "0:3", "0:8", "1:1", "3:1", "4:1"};
    const Case cases[] = {
        {"edit.copy", {}, "Held", "", all},
        {"edit.cut", {}, "Held", "Delete channel \"Held\"?", {"0:1", "0:2", "0:3", "1:1", "3:1", "4:1"}},
        {"edit.delete", {2}, "", "Delete 2 channels?", {"0:1", "0:3", "1:1", "3:1", "4:1"}},
        {"edit.deselect", {}, "", "", all},
    };
    const auto channelsLeft = [this]
    {
        Keys keys;
        for (const auto& [type, number] : mixer.model().channelKeys())
            keys.push_back(std::to_string(type) + ":" + std::to_string(number));
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    for (const auto& path : paths)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(path.what) + " " + c.command);
            ChannelSettings settings;
            settings.fader = -12.0;
            ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audioType, held, "Held", settings)));
            ASSERT_EQ(strip(ChannelType::audio, held), nullptr);
            mixer.model().channelClipboard() = {};
            mixer.model().deselectAll();
            for (int number : c.strips)
                mixer.setSelected(*audio(number), true);
            mixer.model().setSelected(audioType, held, true);
            ModelSnapshots snapshots{mixer.model()};
            MixerUndoController undo{mixer.model(), snapshots};
            undo.resetMixerHistory();

            path.run(channels, c.command);
            const auto& clip = mixer.model().channelClipboard();
            EXPECT_EQ(clip.filled ? clip.record["name"].toString() : juce::String(), c.copied);
            if (c.copied.isNotEmpty())
                EXPECT_DOUBLE_EQ(ChannelSettings::fromVar(clip.record["settings"]).fader, -12.0);
            if (c.question.isNotEmpty())
            {
                ASSERT_TRUE(Alerts::waitForCount(1, 2000));
                EXPECT_EQ(Alerts::message(*Alerts::top()).fromLastOccurrenceOf(". ", false, false),
                          c.question);
                ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
            }
            EXPECT_EQ(Alerts::count(), 0);
            EXPECT_EQ(channelsLeft(), c.left);
            if (juce::String(c.command) == "edit.deselect")
                EXPECT_TRUE(mixer.model().selectedChannels().empty());
            // One undo step brings back every channel deleted, the held one too.
            undo.noteMixerChange();
            undo.undoMixer();
            EXPECT_EQ(channelsLeft(), all);
            // The next case starts from the test's own channels again.
            if (strip(ChannelType::audio, 2) == nullptr)
            {
                mixer.model().removeChannel(audioType, 2);
                channels.insertChannel(1, ChannelType::audio, 2);
            }
            mixer.model().removeChannel(audioType, held);
        }

    // With only a channel without a strip selected, the menu offers its items.
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audioType, held, "Held")));
    mixer.model().deselectAll();
    mixer.model().setSelected(audioType, held, true);
    juce::PopupMenu menu;
    channels.addEditMenuItems(menu);
    for (const auto& [command, id] : items)
        EXPECT_TRUE(MenuItems::find(menu, id)->isEnabled) << command;

    // Nothing selected: the keys' delete and deselect are not carried out.
    mixer.model().deselectAll();
    EXPECT_FALSE(channels.runChannelEditCommand("edit.delete"));
    EXPECT_FALSE(channels.runChannelEditCommand("edit.deselect"));
    EXPECT_EQ(Alerts::count(), 0);
}

// Guards against "edit.group" and "edit.ungroup" carried out twice over, by the keys and by the window's
// grouping of the selection: one path, which reaches the selected channels held without a strip too (the
// name dialog opened only at a selected strip, and ungrouping left such a channel in its group).
TEST_F(ChannelsControllerTest, TheKeysAndTheWindowGroupTheSelectionOnOnePathHeldChannelsToo)
{
    constexpr int audioType = (int) ChannelType::audio;
    // The name dialog sets window properties the virtual display may refuse.
    X11Support::tolerateXErrors();
    auto& model = mixer.model();
    struct Path
    {
        const char* what;
        std::function<void(bool ungroup)> run;
    };
    const Path paths[] = {
        {"the keys", [this](bool ungroup)
         { EXPECT_TRUE(channels.runChannelEditCommand(ungroup ? "edit.ungroup" : "edit.group")); }},
        {"the window", [this](bool ungroup) { channels.groupSelectedChannels(ungroup); }},
    };
    const auto groupOf = [&model](int number) { return model.channelLinks(audioType, number)->group; };
    for (const auto& path : paths)
        for (const bool withStrip : {true, false})
        {
            SCOPED_TRACE(juce::String(path.what) +
                         (withStrip ? ", a strip selected too" : ", held ones alone"));
            ASSERT_TRUE(model.setChannelRecord(channelRecord(audioType, 8, "Held")));
            ASSERT_TRUE(model.setChannelRecord(channelRecord(audioType, 9, "Held too")));
            model.deselectAll();
            if (withStrip)
                mixer.setSelected(*audio(1), true);
            model.setSelected(audioType, 8, true);
            model.setSelected(audioType, 9, true);

            path.run(false);
            ASSERT_TRUE(Alerts::waitForCount(1, 2000));
            EXPECT_EQ(Alerts::top()->getName(), "New Channel Group");
            ASSERT_TRUE(Alerts::press(*Alerts::top(), "Create"));
            ASSERT_EQ(model.trackGroups().size(), 1u);
            const int id = model.trackGroups().front().id;
            EXPECT_EQ(groupOf(8), id);
            EXPECT_EQ(groupOf(9), id);
            EXPECT_EQ(groupOf(1), withStrip ? id : 0);
            EXPECT_EQ(groupOf(2), 0) << "not selected";

            model.setSelected(audioType, 9, false);
            path.run(true);
            EXPECT_EQ(groupOf(8), 0);
            EXPECT_EQ(groupOf(1), 0);
            EXPECT_EQ(groupOf(9), id) << "not selected";
            EXPECT_EQ(Alerts::count(), 0) << "ungrouping asks nothing";

            // The next round starts with no group and without the held channels.
            model.setChannelsGroup({{audioType, 9}}, 0);
            ASSERT_TRUE(model.trackGroups().empty());
            model.removeChannel(audioType, 8);
            model.removeChannel(audioType, 9);
        }
}

// Guards against deleting a stack head held without a strip: the channel went, but its members, shown or
// held, kept playing into the bus it summed, as the opening walked the strips alone.
TEST_F(ChannelsControllerTest, DeletingAStacksHeadHeldWithoutAStripOpensItAndUndoBringsItBack)
{
    constexpr int auxType = (int) ChannelType::aux, audioType = (int) ChannelType::audio;
    constexpr int bus = IoRouting::numUserBuses + 1;
    auto& model = mixer.model();
    ChannelSettings summing;
    summing.inputId = IoRouting::busSourceId(bus);
    ASSERT_TRUE(model.setChannelRecord(channelRecord(auxType, 5, "Sum", summing)));
    auto head = *model.channelLinks(auxType, 5);
    head.stackHead = true;
    head.stackOf = bus;
    ASSERT_TRUE(model.setChannelLinks(auxType, 5, head));
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audioType, 8, "Held member")));
    for (const int number : {2, 8})
    {
        auto settings = *model.channelSettings(audioType, number);
        settings.outputId = IoRouting::busDestinationId(bus);
        settings.outputExtra.fill(0);
        ASSERT_TRUE(model.setChannelSettings(audioType, number, settings));
        auto links = *model.channelLinks(audioType, number);
        links.stackOf = bus;
        links.stackPrevOut = number == 2 ? IoRouting::groupId(1) : IoRouting::masterOneId;
        ASSERT_TRUE(model.setChannelLinks(audioType, number, links));
    }
    ASSERT_EQ(strip(ChannelType::aux, 5), nullptr);
    const auto memberState = [&model](int number)
    {
        return juce::String(model.channelLinks(audioType, number)->stackOf) + " " +
               juce::String(model.channelSettings(audioType, number)->outputId);
    };
    const auto inStack = juce::String(bus) + " " + juce::String(IoRouting::busDestinationId(bus));
    ModelSnapshots snapshots{model};
    MixerUndoController undo{model, snapshots};
    undo.resetMixerHistory();

    model.deselectAll();
    model.setSelected(auxType, 5, true);
    EXPECT_EQ(deleteMessage(), "Delete Channel: Delete channel \"Sum\"?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    EXPECT_FALSE(model.channelName(auxType, 5).has_value());
    EXPECT_EQ(memberState(2), "0 " + juce::String(IoRouting::groupId(1))) << "shown, back to its group";
    EXPECT_EQ(memberState(8), "0 " + juce::String(IoRouting::masterOneId)) << "held, back to Master 1";
    EXPECT_EQ(audio(2)->stackOf, 0) << "its strip shows the model's links";

    undo.noteMixerChange();
    undo.undoMixer();
    ASSERT_TRUE(model.channelName(auxType, 5).has_value());
    EXPECT_TRUE(model.channelLinks(auxType, 5)->stackHead);
    EXPECT_EQ(memberState(2), inStack);
    EXPECT_EQ(memberState(8), inStack);
}

// Guards against Select All taking the strips alone: a channel without a strip is selected too.
TEST_F(ChannelsControllerTest, SelectAllTakesEveryChannelOfTheMixerWithTheFirstStripAsTheAnchor)
{
    constexpr int audioType = (int) ChannelType::audio;
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audioType, 8, "Held")));
    for (const auto& run :
         std::vector<std::function<void()>>{
             [this] { channels.handleEditMenuItem(ChannelsController::editMenuSelectAll); },
             [this] { channels.runViewCommand("edit.selectAll"); }})
    {
        select({audio(3)});
        run();
        EXPECT_EQ(mixer.model().selectedChannels(), mixer.model().channelKeys());
        EXPECT_TRUE(mixer.model().isSelected(audioType, 8));
        EXPECT_EQ(mixer.selectionAnchor().getComponent(), frame.strips.front().get());
    }
}

// Guards against the first strip taken for the anchor: with a channel held without a strip first in the
// mixer's order, a Shift range after Select All started from the wrong channel.
TEST_F(ChannelsControllerTest, SelectAllMakesTheMixersFirstChannelTheAnchorHeldWithoutAStripToo)
{
    constexpr int audioType = (int) ChannelType::audio;
    auto& model = mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audioType, 8, "Held")));
    ASSERT_TRUE(model.moveChannel({audioType, 8}, 0));
    select({audio(3)});
    channels.runViewCommand("edit.selectAll");
    EXPECT_EQ(model.selectedChannels(), model.channelKeys());
    EXPECT_EQ(model.selectionAnchor(), (std::optional<MixerModel::ChannelKey>{{audioType, 8}}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), nullptr) << "held without a strip";
}

// Guards against effect windows that find no host without a main window around their strip: a placed
// strip's window answers to the effect windows' controller, with its keys, copies and on-top choice, and
// a window opened once the controller went answers to none.
TEST_F(ChannelsControllerTest, AnEffectWindowOfAPlacedStripAnswersToTheEffectWindowsHost)
{
    ASSERT_EQ(mixer.effectWindowsHost(), &effectWindows);
    auto* voice = audio(1);
    voice->setSlotEffect(0, createEffect(2));
    ASSERT_TRUE(voice->openInsertEditor(0));
    auto* window = dynamic_cast<EffectWindow*>(voice->insertEditorWindow(0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->host(), &effectWindows);

    EXPECT_TRUE(window->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(frame.keys.pressed.size(), 1u);
    ASSERT_NE(window->frame(), nullptr);
    window->frame()->copySettings();
    EXPECT_EQ(clipboard.typeId, 2);
    window->chooseWindowsOnTop(false);
    EXPECT_FALSE(effectWindows.effectWindowsOnTop());
    EXPECT_FALSE(window->isAlwaysOnTop());
    voice->closeInsertEditor(0);

    {
        EffectWindowsController other{clipboard, frame.settings, frame.keys};
        const ChannelsController another{
            mixer,           {organisation, newChannels, other, frame, frame, frame},
            focus,           frame.addButton,
            frame.delButton, frame.content};
        EXPECT_EQ(mixer.effectWindowsHost(), &other);
    }
    EXPECT_EQ(mixer.effectWindowsHost(), nullptr) << "a controller that went lends no host";
    ASSERT_TRUE(voice->openInsertEditor(0));
    auto* orphan = dynamic_cast<EffectWindow*>(voice->insertEditorWindow(0));
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->host(), nullptr);
    voice->closeInsertEditor(0);
}
