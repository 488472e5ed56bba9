// The built program as a screen reader on the Linux desktop reaches it: at-spi2-core's accessibility bus
// and registry on a session bus of the test's own, a private JACK server for the mixer's sound, and a
// client on at-spi2's Python bindings that finds, reads and drives the strips' controls.
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "karaoke/LyricsEditor.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadPanel.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/TransportLcd.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginHost.h"
#include "plugins/TestPlugins.h"
#include "plugins/ui/PluginEditorHolder.h"
#include "plugins/ui/ManagerWindow.h"
#include "platform/AtspiBridge.h"
#include "platform/linux/DBusSession.h"
#include "mainwindow/MainComponent.h"
#include "setup/HardwareSetupWindow.h"
#include "support/AccessibilityBus.h"
#include "support/Alerts.h"
#include "support/AppStart.h"
#include "support/ChildProgram.h"
#include "support/DisplayLock.h"
#include "support/DisplayRequestRecorder.h"
#include "support/FocusedWindow.h"
#include "support/TempFolder.h"
#include "support/JackToneProbe.h"
#include "support/MediaFolder.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/StripLayoutGuard.h"
#include "support/WindowSettling.h"
#include "support/StripMixer.h"
#include "support/TempHome.h"
#include "support/WindowManager.h"
#include "support/X11Support.h"
#include "support/WaitScale.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <unistd.h>

namespace
{
struct ClientResult
{
    int exitCode = -1;
    juce::String output;
};

// Runs the screen-reader client; its own waits have limits, so the generous one here only catches a hang.
// The limit is the system's `timeout`, which ends the client itself: its output is read until the client
// closes its pipe, so a limit kept here would never be reached while a hung client holds the run (and the
// JACK server the test holds) for ever.
ClientResult runClient(const juce::StringArray& arguments)
{
    constexpr int limitSeconds = 120;
    juce::StringArray command{"/usr/bin/timeout", "--kill-after=5",
                              juce::String(limitSeconds * testWaitScale), "/usr/bin/python3",
                              TESSARO_SOURCE_DIR "/tests/platform/atspi_client.py"};
    command.addArray(arguments);
    juce::ChildProcess process;
    ClientResult result;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    result.output = process.readAllProcessOutput();
    if (process.waitForProcessToFinish(10000))
        result.exitCode = (int) process.getExitCode();
    else
        process.kill();
    // 124 is `timeout`'s own answer for a client it had to end.
    if (result.exitCode == 124 || result.exitCode == 137)
        result.output += "\n(the client hung and was ended)";
    return result;
}

constexpr const char* appName = "Tessaro Nomi";

class ScreenReaderAccess : public ::testing::Test
{
protected:
    // Once for the suite, before the framework first looks at the display: it reads the window
    // manager's names only then.
    static void SetUpTestSuite()
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
            windowManager.emplace();
    }
    static void TearDownTestSuite() { windowManager.reset(); }

    void TearDown() override
    {
        if (windowManager.has_value())
            windowManager->release();
    }

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no display (ctest runs under xvfb-run)";
        displayLock.emplace();
        home.emplace();
        chooseLanguage(*home, englishChosen);
        quietStart(*home);
        bus.emplace();
        ASSERT_TRUE(bus->waitUntilReady()) << "the accessibility bus launcher did not start";
    }

    std::optional<DisplayLock> displayLock;
    static inline std::optional<ScopedWindowManager> windowManager;
    std::optional<TempHome> home;
    std::optional<AccessibilityBus> bus;
};
} // namespace

TEST_F(ScreenReaderAccess, FindsReadsAndDrivesTheStripsAndTheEngineFollows)
{
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";

    ChildProgram app;
    ASSERT_TRUE(app.start({TESSARO_APP_PATH}));

    const auto found = runClient({"find", appName});
    ASSERT_EQ(found.exitCode, 0) << found.output;
    for (const char* line : {"found Audio 1 fader slider Value", "found Mute Audio 1 toggle button Action",
                             "found Solo Audio 1 toggle button Action", "found Audio 4 fader slider Value"})
        EXPECT_TRUE(found.output.contains(line)) << line << "\n" << found.output;

    // The mixer's sound: a tone into its first input, its first output recorded.
    JackToneProbe probe(1000.0, 0.25f);
    ASSERT_TRUE(probe.isOpen());
    ASSERT_TRUE(waitUntil([&] { return mixerPorts(probe.handle(), JackPortIsOutput).size() >= 2; }))
        << "the mixer opened no JACK ports";
    const auto inputs = mixerPorts(probe.handle(), JackPortIsInput);
    const auto outputs = mixerPorts(probe.handle(), JackPortIsOutput);
    ASSERT_GE(inputs.size(), 1);
    ASSERT_EQ(jack_connect(probe.handle(), probe.toneName().toRawUTF8(), inputs[0].toRawUTF8()), 0);
    ASSERT_EQ(jack_connect(probe.handle(), outputs[0].toRawUTF8(), probe.probeName().toRawUTF8()), 0);

    double frequency = 0.0;
    const double unity = probe.settledLevelDb(frequency);
    EXPECT_NEAR(frequency, 1000.0, 1.0);
    EXPECT_GT(unity, -30.0) << "the tone does not reach the output";

    const auto lowered = runClient({"set", appName, "Audio 1 fader", "-20"});
    ASSERT_EQ(lowered.exitCode, 0) << lowered.output;
    EXPECT_TRUE(lowered.output.contains("value -20.00")) << lowered.output;
    EXPECT_NEAR(probe.settledLevelDb(frequency), unity - 20.0, 1.0) << "the engine follows the fader";

    const auto muted = runClient({"press", appName, "Mute Audio 1"});
    ASSERT_EQ(muted.exitCode, 0) << muted.output;
    EXPECT_TRUE(muted.output.contains("checked 1")) << muted.output;
    EXPECT_LT(probe.settledLevelDb(frequency), unity - 60.0) << "the press mutes the channel";

    const auto focus = runClient({"focus", appName, "Audio 1 fader", "Solo Audio 2", "Audio 3 pan"});
    EXPECT_EQ(focus.exitCode, 0) << focus.output;

    ::kill(app.processId(), SIGINT);
    EXPECT_EQ(app.waitForExit(20000), 0) << "the application did not quit cleanly";
}

// Guards against combo boxes a screen reader hears by their choice alone ("- Empty -", "In 1"), the
// framework's combo box giving its shown text as its title, and dividers that do not say whose strip.
TEST_F(ScreenReaderAccess, StripControlsNameTheirChannelAndComboBoxesTheirChoice)
{
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";

    // A loaded machine's window manager frames the window late: the tree is there before, and the
    // screen reader's user is not yet in the window.
    ASSERT_TRUE(windowManager.has_value() && windowManager->hold()) << "no window manager of the test's own";
    ChildProgram app;
    ASSERT_TRUE(app.start({TESSARO_APP_PATH}));

    const struct
    {
        const char* name;
        const char* role;
    } controls[] = {
        {"Audio 1 input, capture_1", "combo box"},
        {"Audio 1 insert 1, - Empty -", "combo box"},
        {"Audio 1 send 1 destination, - None -", "combo box"},
        {"Audio 1 output, Master", "combo box"},
        {"Audio 1 preset, Default", "combo box"},
        {"Inst 1 MIDI port, None", "combo box"},
        {"Inst 1 MIDI channel, All", "combo box"},
        {"Master output, playback_1-2", "combo box"},
        {"Insert and sends divider, Audio 1", "panel"},
        {"Preset size divider, Audio 1", "panel"},
        {"Input size divider, Audio 1", "panel"},
        {"Fader size divider, Audio 1", "panel"},
        {"Audio 1 level", "progress bar"},
        {"Audio 1 fader", "slider"},
        {"Mute Audio 1", "toggle button"},
    };
    juce::StringArray arguments{"names", appName};
    for (const auto& c : controls)
        arguments.add(juce::String(c.name) + "|" + c.role);
    const auto read = runClient(arguments);
    EXPECT_EQ(read.exitCode, 0) << read.output;
    for (const auto& c : controls)
        EXPECT_TRUE(read.output.contains("found " + juce::String(c.name) + "|" + c.role)) << c.name << "\n"
                                                                                          << read.output;

    // The screen reader's user adds the second capture port in the input's own pop-up, then takes the
    // first away: the box's name follows each choice at once, with the event a screen reader listens
    // for, and counts the extra input as the box shows it.
    std::thread framer(
        []
        {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            windowManager->release();
        });
    const auto chosen = runClient({"choose", appName, "Audio 1 input, capture_1", "Hardware>capture_2",
                                   "Audio 1 input, capture_1 +1", "capture_1", "Audio 1 input, capture_2"});
    framer.join();
    EXPECT_EQ(chosen.exitCode, 0) << chosen.output;
    EXPECT_TRUE(
        chosen.output.contains("renamed Audio 1 input, capture_1 +1\nrenamed Audio 1 input, capture_2"))
        << chosen.output;

    ::kill(app.processId(), SIGINT);
    EXPECT_EQ(app.waitForExit(20000), 0) << "the application did not quit cleanly";
}

// A desktop switches its accessibility service off when the last screen reader quits: the bridge lets
// go of the bus then, and takes it up again when a screen reader starts.
TEST_F(ScreenReaderAccess, PublishesOnlyWhileTheServiceIsSwitchedOn)
{
    AtspiBridge bridge;
    EXPECT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    ASSERT_TRUE(bus->setEnabled(false));
    EXPECT_TRUE(pumpMessagesUntil([&] { return !bridge.isPublishing(); }, 20000));

    ASSERT_TRUE(bus->setEnabled(true));
    EXPECT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
}

namespace
{
// The connection of this process on the bus other than the asker's own: the bridge's.
juce::String bridgeOnBus(DBusConnection* asker)
{
    using DBusSession::Message;
    Message list(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "ListNames"));
    const auto names = DBusSession::call(asker, list.get(), 5000);
    DBusMessageIter it, entry;
    if (names == nullptr || !dbus_message_iter_init(names.get(), &it) ||
        dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
        return {};
    const juce::String own(dbus_bus_get_unique_name(asker));
    for (dbus_message_iter_recurse(&it, &entry); dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING;
         dbus_message_iter_next(&entry))
    {
        const char* name = nullptr;
        dbus_message_iter_get_basic(&entry, &name);
        if (name[0] != ':' || own == name)
            continue;
        Message ask(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID"));
        dbus_message_append_args(ask.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        dbus_uint32_t pid = 0;
        if (const auto answer = DBusSession::call(asker, ask.get(), 5000);
            answer != nullptr &&
            dbus_message_get_args(answer.get(), nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID) &&
            pid == (dbus_uint32_t) getpid())
            return name;
    }
    return {};
}
} // namespace

// A batch of events larger than the socket takes at once leaves the bridge's library waiting for the bus,
// and it reads what came meanwhile into its queue: a screen reader's question read then is answered all
// the same, without waiting for the next one to wake the socket.
TEST_F(ScreenReaderAccess, AnswersAQuestionThatCameWhileEventsWereSent)
{
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    juce::Component window;
    window.setTitle("Second");
    window.setSize(200, 100);
    window.addToDesktop(0);
    bridge.reportChanges(); // the window is announced, and followed from now on

    const auto asker = DBusSession::open(bus->address(), 5000);
    ASSERT_NE(asker, nullptr);
    const auto bridgeName = bridgeOnBus(asker.get());
    ASSERT_TRUE(bridgeName.isNotEmpty());
    pumpMessages(200);

    DBusSession::Message question(dbus_message_new_method_call(
        bridgeName.toRawUTF8(), "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetRole"));
    dbus_uint32_t serial = 0;
    ASSERT_TRUE(dbus_connection_send(asker.get(), question.get(), &serial));
    dbus_connection_flush(asker.get());
    // The bus hands on one sender's messages in order: once it answers this, the question lies at the
    // bridge's socket, and this thread has not let the bridge read it.
    DBusSession::Message ping(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "GetId"));
    ASSERT_NE(DBusSession::call(asker.get(), ping.get(), 5000), nullptr);

    // A name far longer than a socket's buffer: its event cannot go out in one write.
    window.setTitle(juce::String::repeatedString("Second ", 300000));
    bridge.reportChanges();

    bool answered = false;
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            dbus_connection_read_write(asker.get(), 0);
            while (auto* m = dbus_connection_pop_message(asker.get()))
            {
                answered = answered || dbus_message_get_reply_serial(m) == serial;
                dbus_message_unref(m);
            }
            return answered;
        },
        5000));
}

namespace
{
// The bridge answers on this thread: its reply is waited for with the message loop running.
DBusSession::Message askBridge(DBusConnection* asker, DBusMessage* question)
{
    dbus_uint32_t serial = 0;
    if (!dbus_connection_send(asker, question, &serial))
        return {};
    dbus_connection_flush(asker);
    DBusSession::Message reply;
    pumpMessagesUntil(
        [&]
        {
            dbus_connection_read_write(asker, 0);
            while (auto* m = dbus_connection_pop_message(asker))
            {
                if (dbus_message_get_reply_serial(m) == serial)
                    reply.reset(m);
                else
                    dbus_message_unref(m);
            }
            return reply != nullptr;
        },
        5000);
    return reply;
}

// The accessible name of the object at `path` of the bridge, asked as a screen reader does; empty when
// the bridge does not answer for it.
juce::String nameOf(DBusConnection* asker, const juce::String& bridge, const juce::String& path)
{
    using DBusSession::Message;
    Message get(
        dbus_message_new_method_call(bridge.toRawUTF8(), path.toRawUTF8(), DBUS_INTERFACE_PROPERTIES, "Get"));
    const char* interface = "org.a11y.atspi.Accessible";
    const char* property = "Name";
    dbus_message_append_args(get.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
    const auto reply = askBridge(asker, get.get());
    DBusMessageIter it, variant;
    if (reply == nullptr || dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_iter_init(reply.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT)
        return {};
    dbus_message_iter_recurse(&it, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRING)
        return {};
    const char* name = nullptr;
    dbus_message_iter_get_basic(&variant, &name);
    return juce::String::fromUTF8(name);
}

// The path of the bridge's window called `title`, found among the application's children.
juce::String windowPath(DBusConnection* asker, const juce::String& bridge, const juce::String& title)
{
    using DBusSession::Message;
    Message children(dbus_message_new_method_call(bridge.toRawUTF8(), "/org/a11y/atspi/accessible/root",
                                                  "org.a11y.atspi.Accessible", "GetChildren"));
    const auto reply = askBridge(asker, children.get());
    DBusMessageIter it, entry;
    if (reply == nullptr || !dbus_message_iter_init(reply.get(), &it) ||
        dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
        return {};
    for (dbus_message_iter_recurse(&it, &entry); dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&entry))
    {
        DBusMessageIter reference;
        dbus_message_iter_recurse(&entry, &reference);
        const char* path = nullptr;
        if (!dbus_message_iter_next(&reference) ||
            dbus_message_iter_get_arg_type(&reference) != DBUS_TYPE_OBJECT_PATH)
            continue;
        dbus_message_iter_get_basic(&reference, &path);
        if (nameOf(asker, bridge, path) == title)
            return path;
    }
    return {};
}
} // namespace

// A loaded desktop leaves the question whether the service is on unanswered now and then: the bridge
// keeps the bus then, and the objects a screen reader holds, and lets go only when the service says off.
TEST_F(ScreenReaderAccess, KeepsPublishingWhileTheServiceLeavesItsStateUnanswered)
{
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    juce::Component window;
    window.setTitle("Held");
    window.setSize(200, 100);
    window.setVisible(true);
    window.addToDesktop(0);
    bridge.reportChanges();

    const auto asker = DBusSession::open(bus->address(), 5000);
    ASSERT_NE(asker, nullptr);
    const auto bridgeName = bridgeOnBus(asker.get());
    ASSERT_TRUE(bridgeName.isNotEmpty());
    const auto held = windowPath(asker.get(), bridgeName, "Held");
    ASSERT_TRUE(held.isNotEmpty()) << "the window is not among the application's children";

    // Three of the bridge's questions and more go unanswered.
    ASSERT_TRUE(bus->stopAnswering());
    const bool dropped = pumpMessagesUntil([&] { return !bridge.isPublishing(); }, 7000);
    bus->answerAgain();
    EXPECT_FALSE(dropped) << "the bridge let go of the bus on an unanswered question";
    EXPECT_EQ(nameOf(asker.get(), bridgeName, held), "Held") << "the held window's object is gone";

    ASSERT_TRUE(bus->setEnabled(false));
    EXPECT_TRUE(pumpMessagesUntil([&] { return !bridge.isPublishing(); }, 20000));
}

namespace
{
struct TakeList : juce::ListBoxModel
{
    int getNumRows() override { return 3; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    juce::String getNameForRow(int row) override { return "Take " + juce::String(row + 1); }
};

/** A window with one control of each kind the client reads, and a button that changes the window. */
struct ControlsWindow : juce::DocumentWindow
{
    struct Content : juce::Component
    {
        Content()
        {
            notes.setTitle("Notes");
            notes.setText("hello");
            takes.setTitle("Takes");
            takes.updateContent();
            level.setTitle("Level");
            level.setRange(-60.0, 12.0, 0.5);
            // A port name as a device may give it, with a line break at its end.
            source.setTitle("Source");
            source.addItem("capture 1\n", 1);
            source.setSelectedId(1, juce::dontSendNotification);
            add.onClick = [this]
            {
                added = std::make_unique<juce::TextButton>("Added");
                added->setBounds(10, 250, 80, 24);
                addAndMakeVisible(*added);
                status.setText("Busy", juce::dontSendNotification);
                // The program moves the keyboard focus itself, as a dialog does to its first field.
                notes.grabKeyboardFocus();
            };
            for (auto* c :
                 std::initializer_list<juce::Component*>{&status, &add, &notes, &takes, &level, &source})
                addAndMakeVisible(c);
            status.setBounds(10, 10, 100, 24);
            add.setBounds(120, 10, 80, 24);
            notes.setBounds(10, 40, 200, 24);
            takes.setBounds(10, 70, 200, 150);
            level.setBounds(220, 40, 30, 200);
            source.setBounds(260, 40, 120, 24);
            setSize(400, 300);
        }

        TakeList model;
        juce::Label status{"status", "Idle"};
        juce::TextButton add{"Add"};
        juce::TextEditor notes;
        juce::ListBox takes{"Takes", &model};
        juce::Slider level{juce::Slider::LinearVertical, juce::Slider::NoTextBox};
        juce::ComboBox source;
        std::unique_ptr<juce::TextButton> added;
    };

    ControlsWindow() : juce::DocumentWindow("Bridge Test", juce::Colours::black, 0)
    {
        setContentNonOwned(&content, true);
        setVisible(true);
    }
    ~ControlsWindow() override { clearContentComponent(); }

    Content content;
};

/** Runs the screen-reader client with the given arguments after the program's own name, while this thread
    answers it. */
ClientResult runClient(const juce::StringArray& arguments, int timeoutMs)
{
    const auto self =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
    juce::StringArray command{"/usr/bin/python3", TESSARO_SOURCE_DIR "/tests/platform/atspi_client.py",
                              arguments[0], self};
    for (int i = 1; i < arguments.size(); ++i)
        command.add(arguments[i]);
    juce::ChildProcess client;
    ClientResult result;
    if (!client.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    if (!pumpMessagesUntil([&] { return !client.isRunning(); }, timeoutMs * testWaitScale))
    {
        client.kill();
        result.output = "the client hangs";
        return result;
    }
    result.output = client.readAllProcessOutput();
    result.exitCode = (int) client.getExitCode();
    return result;
}

// Runs the screen-reader client on this program's window "Bridge Test".
ClientResult runClientOnThisProgram(const char* mode)
{
    return runClient({mode, "Bridge Test"}, 120000);
}
} // namespace

TEST_F(ScreenReaderAccess, ReadsTextsAndListsAndHearsTheWindowChange)
{
    ControlsWindow window;
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const auto [exitCode, output] = runClientOnThisProgram("window");
    EXPECT_EQ(exitCode, 0) << output;

    for (const char* line : {"label Idle", "editor hello 1", "list list 3", "selected [1] 1 Take 2",
                             "added Added to Bridge Test", "renamed Busy", "inserted Busy", "focus Notes"})
        EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
    EXPECT_EQ(window.content.takes.getSelectedRow(), 1) << "the row the client selected";
}

// Guards against the abort when a client asks the root (or an object, for an interface it lacks) for all
// its properties at once: every answer is whole and agrees with the property asked alone.
TEST_F(ScreenReaderAccess, AnswersAllPropertiesOfEveryInterfaceAtOnce)
{
    ControlsWindow window;
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const auto [exitCode, output] = runClientOnThisProgram("properties");
    EXPECT_EQ(exitCode, 0) << output;

    const auto self =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
    for (const juce::String line :
         {"getall root Accessible AccessibleId= ChildCount=", "getall root Application AtspiVersion=2.1",
          "ToolkitName=JUCE", "getall Bridge Test(frame) Accessible", "getall Bridge Test(frame) Component",
          "getall Add(push button) Action NActions=", "getall Level(slider) Value CurrentValue=0.0",
          "MaximumValue=12.0", "getall Notes(entry) Text CaretOffset=", "CharacterCount=5",
          "getall Takes(list) Selection NSelectedChildren=",
          // The combo box's own title, then its choice on the same line.
          "getall Source, capture 1(combo box) Accessible"})
        EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
    EXPECT_TRUE(output.contains("Name=" + self)) << output;
    EXPECT_TRUE(bridge.isPublishing());
}

namespace
{
/** A window left at rest: a group whose buttons lie in a panel of its own, and a button that changes the
    group from below that panel, adding one button and hiding another, and one that moves a third out of
    sight, which changes nothing else. */
struct RestingWindow : juce::DocumentWindow
{
    struct Content : juce::Component
    {
        Content()
        {
            group.setTitle("Deep group");
            group.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
            change.onClick = [this]
            {
                deep = std::make_unique<juce::TextButton>("Deep");
                deep->setBounds(0, 70, 80, 24);
                panel.addAndMakeVisible(*deep);
                leaving.setVisible(false);
            };
            move.onClick = [this] { first.setTopLeftPosition(400, 0); };
            for (auto* c : {&first, &leaving})
                panel.addAndMakeVisible(c);
            first.setBounds(0, 0, 80, 24);
            leaving.setBounds(0, 35, 80, 24);
            panel.setBounds(10, 10, 100, 120);
            group.addAndMakeVisible(panel);
            group.setBounds(10, 50, 140, 150);
            change.setBounds(10, 10, 80, 24);
            move.setBounds(100, 10, 80, 24);
            addAndMakeVisible(change);
            addAndMakeVisible(move);
            addAndMakeVisible(group);
            setSize(300, 220);
        }

        juce::TextButton change{"Change"}, move{"Move"}, first{"First"}, leaving{"Leaving"};
        juce::Component group, panel;
        std::unique_ptr<juce::TextButton> deep;
    };

    RestingWindow() : juce::DocumentWindow("Resting", juce::Colours::black, 0)
    {
        setContentNonOwned(&content, true);
        setVisible(true);
    }
    ~RestingWindow() override { clearContentComponent(); }

    Content content;
};
} // namespace

// Guards against a look for changes that passes over what it takes for unchanged and so misses a change:
// a window a screen reader has walked sends it nothing while it rests, and a change made then below a
// group, inside a panel of the group's own, still reaches it.
TEST_F(ScreenReaderAccess, SendsNothingAtRestAndStillReportsAChangeBelowAGroup)
{
    RestingWindow window;
    // The window manager's focus of a new window is news for a screen reader: it arrives before the
    // reader listens, so that the span at rest is one.
    ASSERT_TRUE(focusWindow(window));
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const auto [exitCode, output] = runClient({"rest", "Resting", "1"}, 120000);
    EXPECT_EQ(exitCode, 0) << output;
    for (const char* line :
         {"rest 0 events", "added Deep to Deep group", "removed 1 from Deep group", "moved out 2"})
        EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
}

namespace
{
/** A window of controls that a button in another window changes as the program would, without telling
    anyone: a label's text, a slider's value, a toggle's state, a button made unavailable, a child added
    to a group, and a title set anew, which no component tells of. */
struct NoticesWindow : juce::DocumentWindow
{
    struct Content : juce::Component
    {
        Content()
        {
            level.setTitle("Level");
            level.setRange(-60.0, 12.0, 0.5);
            group.setTitle("Deep group");
            group.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
            group.addAndMakeVisible(panel);
            panel.addAndMakeVisible(first);
            first.setBounds(0, 0, 80, 24);
            panel.setBounds(10, 10, 100, 70);
            for (auto* c :
                 std::initializer_list<juce::Component*>{&status, &level, &armed, &send, &quiet, &group})
                addAndMakeVisible(c);
            status.setBounds(10, 10, 100, 24);
            level.setBounds(120, 10, 30, 150);
            armed.setBounds(160, 10, 80, 24);
            send.setBounds(160, 40, 80, 24);
            quiet.setBounds(160, 70, 80, 24);
            group.setBounds(10, 170, 140, 100);
            setSize(300, 280);
        }

        void change()
        {
            status.setText("Busy", juce::dontSendNotification);
            level.setValue(6.0, juce::dontSendNotification);
            armed.setToggleState(true, juce::dontSendNotification);
            send.setEnabled(false);
            deep = std::make_unique<juce::TextButton>("Deep");
            deep->setBounds(0, 35, 80, 24);
            panel.addAndMakeVisible(*deep);
            quiet.setTitle("Loud");
        }

        juce::Label status{"status", "Idle"};
        juce::Slider level{juce::Slider::LinearVertical, juce::Slider::NoTextBox};
        juce::ToggleButton armed{"Armed"};
        juce::TextButton send{"Send"}, quiet{"Quiet"}, first{"First"};
        juce::Component group, panel;
        std::unique_ptr<juce::TextButton> deep;
    };

    NoticesWindow() : juce::DocumentWindow("Notices", juce::Colours::black, 0)
    {
        setContentNonOwned(&content, true);
        setVisible(true);
    }
    ~NoticesWindow() override { clearContentComponent(); }

    Content content;
};

/** The window a screen reader's user works in, with the one button that changes the other window. */
struct ChangerWindow : juce::DocumentWindow
{
    explicit ChangerWindow(NoticesWindow& other) : ChangerWindow([&other] { other.content.change(); }) {}

    explicit ChangerWindow(std::function<void()> changeOther)
        : juce::DocumentWindow("Changer", juce::Colours::black, 0)
    {
        change.onClick = std::move(changeOther);
        change.setSize(120, 40);
        setContentNonOwned(&change, true);
        setTopLeftPosition(400, 40);
        setVisible(true);
    }
    ~ChangerWindow() override { clearContentComponent(); }

    juce::TextButton change{"Change"};
};

// The changes the components of the window tell of, each as the event a screen reader hears.
const juce::StringArray toldChanges{"name:Busy", "value:Level", "checked:Armed:1", "enabled:Send:0",
                                    "add:Deep group:Deep"};
} // namespace

// Guards against changes reported only when a look at every object finds them: with no sweep at all, a
// label's new text, a slider's value, a toggle's state, a button made unavailable and a child added to a
// group each reach a screen reader through the components' own notices.
TEST_F(ScreenReaderAccess, HearsWhatTheComponentsTellOfWithoutASweep)
{
    NoticesWindow window;
    ChangerWindow changer(window);
    // The screen reader's user works in the other window: nothing in this one has the focus.
    ASSERT_TRUE(focusWindow(changer));
    AtspiBridge bridge(ScreenReaderStatus(), AtspiBridge::Sweep::off);
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    juce::StringArray arguments{"notices", "Notices"};
    arguments.addArray(toldChanges);
    const auto [exitCode, output] = runClient(arguments, 120000);
    EXPECT_EQ(exitCode, 0) << output;
    for (const auto& change : toldChanges)
        EXPECT_TRUE(output.contains("heard " + change)) << change << "\n" << output;
    EXPECT_EQ(window.content.level.getValue(), 6.0);
}

// Guards against a change that no component tells of never reaching a screen reader, whose cached name
// would then stay the old one: the slow sweep finds a title set anew.
TEST_F(ScreenReaderAccess, TheSlowSweepFindsATitleSetAnew)
{
    NoticesWindow window;
    ChangerWindow changer(window);
    ASSERT_TRUE(focusWindow(changer));
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const auto [exitCode, output] = runClient({"notices", "Notices", "name:Loud", "name:Busy"}, 120000);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_TRUE(output.contains("heard name:Loud")) << output;
}

namespace
{
/** A channel strip of the mixer's own in a window of its own. */
struct StripWindow : juce::DocumentWindow
{
    StripWindow() : juce::DocumentWindow("Strip", juce::Colours::black, 0)
    {
        strip.setName("Audio 1");
        strip.setSize(100, 800);
        setContentNonOwned(&strip, true);
        setVisible(true);
    }
    ~StripWindow() override { clearContentComponent(); }

    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    ChannelStrip strip{mixer, ChannelType::audio, 1};
};
} // namespace

// Guards against a renamed channel whose controls a screen reader keeps hearing by the old name until a
// look at every object: the framework tells no one of a title set anew, so the strip tells the bridge,
// and the new names arrive with nothing looking on a clock of its own.
TEST_F(ScreenReaderAccess, ARenamedChannelsControlsAreHeardByTheirNewNamesAtOnce)
{
    StripWindow window;
    ChangerWindow changer([&window] { window.strip.setName("Vocals"); });
    ASSERT_TRUE(focusWindow(changer));
    AtspiBridge bridge(ScreenReaderStatus(), AtspiBridge::Sweep::off);
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const juce::StringArray renamed{"name:Vocals fader", "name:Mute Vocals", "name:Vocals pan"};
    juce::StringArray arguments{"notices", "Strip"};
    arguments.addArray(renamed);
    const auto [exitCode, output] = runClient(arguments, 120000);
    EXPECT_EQ(exitCode, 0) << output;
    for (const auto& name : renamed)
        EXPECT_TRUE(output.contains("heard " + name)) << name << "\n" << output;
}

// Guards against a painted control moved by the pointer that a screen reader hears of only when a look
// at every object comes by: the pan slider takes no keyboard focus from a click and tells no one of its
// value, and a click at its left end is heard at once with nothing looking on a clock of its own.
TEST_F(ScreenReaderAccess, APaintedControlTheMouseMovedIsHeardAtOnce)
{
    StripWindow window;
    auto& pan = window.strip.panKnob();
    ChangerWindow changer(
        [&pan]
        {
            const auto area = pan.getScreenBounds();
            ASSERT_TRUE(X11Support::clickAt(area.getX() + 2, area.getY() + 4));
        });
    ASSERT_TRUE(focusWindow(changer));
    AtspiBridge bridge(ScreenReaderStatus(), AtspiBridge::Sweep::off);
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    ASSERT_TRUE(pan.isShowing());
    // The click is aimed at where the framework thinks the pan is, which is right only once the
    // framework has heard where the window manager put the window.
    ASSERT_TRUE(
        WindowSettling::pumpUntil(window, [&] { return WindowSettling::isWhereTheFrameworkThinks(window); }));
    const auto centred = pan.getAccessibilityHandler()->getValueInterface()->getCurrentValue();

    const auto [exitCode, output] = runClient({"notices", "Strip", "value:Audio 1 pan"}, 120000);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_TRUE(output.contains("heard value:Audio 1 pan")) << output;
    EXPECT_LT(pan.getAccessibilityHandler()->getValueInterface()->getCurrentValue(), centred - 50.0);
}

// Guards against a bridge that has the framework ask the display where the pointer is ten times a second
// while nothing happens: the framework polls so for as long as anything listens to the pointer on the
// whole desktop. A screen reader has walked the window, and the presses in it are still heard (see the
// test above); at rest the framework's connection asks no pointer position over sixty frames.
TEST_F(ScreenReaderAccess, AtRestTheBridgeLeavesThePointerUnasked)
{
    StripWindow window;
    ASSERT_TRUE(focusWindow(window));
    AtspiBridge bridge(ScreenReaderStatus(), AtspiBridge::Sweep::off);
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    juce::ChildProcess walker;
    AccessibilityBus::startWalk(walker);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !walker.isRunning(); }, 120000 * testWaitScale));
    ASSERT_EQ(walker.getExitCode(), 0u) << walker.readAllProcessOutput();
    ASSERT_TRUE(pumpPostedMessages());
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto client = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    int frames = 0;
    const juce::VBlankAttachment counter(&window, [&frames] { ++frames; });
    DisplayRequestRecorder atRest(client, DisplayRequestRecorder::queryPointer);
    ASSERT_TRUE(atRest.waitUntilRecording(20000));
    frames = 0;
    ASSERT_TRUE(pumpMessagesUntil([&] { return frames >= 60; }, 20000 * testWaitScale));
    EXPECT_EQ(atRest.stop(), 0) << "pointer positions asked over " << frames << " frames";

    // The recording sees the framework's own asking.
    DisplayRequestRecorder asked(client, DisplayRequestRecorder::queryPointer);
    ASSERT_TRUE(asked.waitUntilRecording(20000));
    juce::ignoreUnused(juce::Desktop::getMousePosition());
    EXPECT_EQ(asked.stop(), 1);
}

namespace
{
/** A window with one button that hands the keyboard to another window. */
struct HandingWindow : juce::DocumentWindow
{
    HandingWindow(const juce::String& title, int x) : juce::DocumentWindow(title, juce::Colours::black, 0)
    {
        setContentNonOwned(&hand, true);
        hand.setSize(240, 60);
        setTopLeftPosition(x, 40);
        setVisible(true);
    }
    ~HandingWindow() override { clearContentComponent(); }

    void handTo(HandingWindow& next)
    {
        hand.setButtonText("To " + next.getName());
        hand.onClick = [&next] { next.toFront(true); };
    }

    juce::TextButton hand;
};
} // namespace

// Guards against a window read as active that no longer has the keyboard, or one that gained it read as
// not active: each of two windows hands the keyboard to the other while a closed window stays hidden on
// the desktop. The framework tells of the window with the keyboard: it is heard also with nothing looking
// on a clock of its own.
TEST_F(ScreenReaderAccess, ReadsTheWindowThatGainedTheKeyboardAsTheActiveOne)
{
    for (const auto sweep : {AtspiBridge::Sweep::slow, AtspiBridge::Sweep::off})
    {
        SCOPED_TRACE(sweep == AtspiBridge::Sweep::off ? "without a sweep" : "with the safety sweep");
        HandingWindow first("Bridge First", 40), second("Bridge Second", 400), closed("Bridge Closed", 760);
        closed.setVisible(false);
        first.handTo(second);
        second.handTo(first);
        closed.handTo(first);
        AtspiBridge bridge(ScreenReaderStatus(), sweep);
        ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

        const auto [exitCode, output] = runClient({"activate", "Bridge First", "Bridge Second"}, 120000);
        EXPECT_EQ(exitCode, 0) << output;
        for (const char* line : {"active Bridge Second", "active Bridge First"})
            EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
    }
}

namespace
{
/** An effect's own editor in a window of its own, as the effect window shows it. */
struct EditorWindow : juce::DocumentWindow
{
    EditorWindow(int typeId, const juce::String& title)
        : juce::DocumentWindow(title, juce::Colours::black, 0), effect(createEffect(typeId))
    {
        setContentOwned(createEffectEditor(*effect), true);
        setVisible(true);
    }
    ~EditorWindow() override { clearContentComponent(); }

    std::unique_ptr<InsertEffect> effect;
};

ClientResult readControls(const juce::StringArray& titles)
{
    juce::StringArray arguments{"controls"};
    arguments.addArray(titles);
    return runClient(arguments, 240000);
}
} // namespace

// Guards against on/off buttons heard as push buttons without a checked state, stepped knobs heard by the
// number of their step, and a generic editor's knobs without the name their label shows.
TEST_F(ScreenReaderAccess, EditorsReadTogglesWithTheirStateStepsByTheirTextAndKnobsByName)
{
    EditorWindow vinyl(45, "Vinyl Noise editor"), console(72, "Console EQ editor"),
        deEsser(11, "De-esser editor");
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const auto [exitCode, output] =
        readControls({"Vinyl Noise editor", "Console EQ editor", "De-esser editor"});
    EXPECT_EQ(exitCode, 0) << output;
    for (const char* line :
         {"control Noise only(toggle button) checkable", "control EQ In(toggle button) checkable",
          "control High Pass(slider) value Off", "control Mid Freq(slider) value 1.6 kHz"})
        EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
}

namespace
{
/** The lyrics editor of a song without lyrics (nothing to save, no line chosen) above the media
    window's transport display and level meter. */
struct ReadoutsWindow : juce::DocumentWindow
{
    struct Content : juce::Component
    {
        explicit Content(const juce::File& lyricFile) : editor(Karaoke::Feed{}, lyricFile)
        {
            lcd.time = "1:23";
            lcd.title = "Alpha";
            meter.leftDb = -12.0f;
            meter.rightDb = -11.5f;
            meter.heldDb = -3.0f;
            for (auto* c : std::initializer_list<juce::Component*>{&editor, &lcd, &meter})
                addAndMakeVisible(c);
            editor.setBounds(0, 0, 780, 520);
            lcd.setBounds(0, 530, 300, 60);
            meter.setBounds(310, 530, 120, 60);
            setSize(780, 600);
        }

        Karaoke::LyricsEditor editor;
        RecorderUi::TransportLcd lcd;
        RecorderUi::StereoMeter meter;
    };

    explicit ReadoutsWindow(const juce::File& lyricFile)
        : juce::DocumentWindow("Readouts", juce::Colours::black, 0), content(lyricFile)
    {
        setContentNonOwned(&content, true);
        setVisible(true);
    }
    ~ReadoutsWindow() override { clearContentComponent(); }

    Content content;
};
} // namespace

// Guards against buttons that leave the tree while they are disabled (a screen reader could not find
// Save before there is something to save) and painted displays that give a screen reader no text.
TEST_F(ScreenReaderAccess, DisabledButtonsStayInTheTreeAndDisplaysReadTheirText)
{
    ReadoutsWindow window(home->file("Lyrics/none.lrc"));
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    ASSERT_FALSE(window.content.editor.saveButton.isEnabled());

    const auto [exitCode, output] = readControls({"Readouts"});
    for (const char* line : {"control Save(push button) disabled", "control Revert(push button) disabled",
                             "control Split(push button) disabled", "text Transport: 1:23, Alpha",
                             "text Media level: Left -12.0 dB, right -11.5 dB, peak -3.0 dB"})
        EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
    EXPECT_EQ(exitCode, 0) << output;
}

// Guards against the pad window's fields that a screen reader heard without a name: their labels are
// objects of their own.
TEST_F(ScreenReaderAccess, ThePadWindowsFieldsCarryTheNamesOfTheirLabels)
{
    SamplePads pads;
    struct PadsWindow : juce::DocumentWindow
    {
        explicit PadsWindow(SamplePads& p) : juce::DocumentWindow("Pads", juce::Colours::black, 0), panel(p)
        {
            setContentNonOwned(&panel, true);
            setVisible(true);
        }
        ~PadsWindow() override { clearContentComponent(); }
        PadPanel panel;
    } window(pads);
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const auto read = readControls({"Pads"});
    for (const char* line : {"control Master volume(slider)", "control MIDI In", "control Record source",
                             "control MIDI Note(entry)", "control MIDI CC(entry)"})
        EXPECT_TRUE(read.output.contains(line)) << line << "\n" << read.output;
}

// Guards against the pad window's Key button heard only by its value ("-" or "Q") and an empty label
// without a name after Rec: the button says what it is and then its key, "none" for the dash.
TEST_F(ScreenReaderAccess, ThePadWindowsKeyButtonSaysWhatItIsAndNoLabelIsUnnamed)
{
    struct PadsWindow : juce::DocumentWindow
    {
        PadsWindow(SamplePads& p, const juce::String& title)
            : juce::DocumentWindow(title, juce::Colours::black, 0), panel(p)
        {
            setContentNonOwned(&panel, true);
            setVisible(true);
        }
        ~PadsWindow() override { clearContentComponent(); }
        PadPanel panel;
    };
    SamplePads withoutKey, withKey;
    withKey.setPadKey(0, 'Q');
    PadsWindow plain(withoutKey, "Pads"), keyed(withKey, "Keyed pads");
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const struct
    {
        const char* window;
        const char* line;
    } cases[] = {{"Pads", "control Key, none(toggle button)"},
                 {"Keyed pads", "control Key, Q(toggle button)"}};
    for (const auto& c : cases)
    {
        const auto read = readControls({c.window});
        EXPECT_TRUE(read.output.contains(c.line)) << c.line << "\n" << read.output;
        EXPECT_FALSE(read.output.contains("text : ")) << "an empty label without a name\n" << read.output;
    }
}

// Guards against windows of the main window's menus that a screen reader read without a name (the About
// window) and controls in them without a name, a value or a state (the audio device chooser's boxes, the
// window set's name field): every window the Setup, View and Help menus open on the main window, opened
// one after another as their rows do, each walked whole. A modal one hides the others, so those come one
// at a time.
TEST_F(ScreenReaderAccess, EveryWindowTheMenusOpenNamesItsControlsAndTheirValues)
{
    X11Support::tolerateXErrors();
    auto main = std::make_unique<SessionMain>();
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    // The About window goes by itself after a while: it is read first.
    main->handleHelpMenuResult(MainComponent::helpMenuAbout);
    main->handleSetupMenuResult(MainComponent::setupHardwareItem);
    main->handleSetupMenuResult(MainComponent::pluginManagerItem);
    main->handleSetupMenuResult(MainComponent::setupKeyCommandsItem);
    main->handleSetupMenuResult(MainComponent::setupRecordingItem);
    main->handleViewMenuResult(MainComponent::viewMenuPads);
    main->handleViewMenuResult(MainComponent::viewMenuVisualiser);
    const auto windows = readControls({"About Tessaro Nomi", "Hardware", "Plug-In Manager", "Key Commands",
                                       "Recording", "Sample Pads", "Visualiser"});
    EXPECT_EQ(windows.exitCode, 0) << windows.output;

    const struct
    {
        std::function<void()> open;
        const char* title;
    } modal[] = {
        {[&] { main->handleSetupMenuResult(MainComponent::setupAudioDeviceItem); }, "Audio Device"},
        {[&] { main->handleSetupMenuResult(MainComponent::setupWebRemoteItem); }, "Web Remote"},
        {[&] { main->showSaveWindowSetDialog(); }, "Save Window Set"},
        {[&] { main->handleHelpMenuResult(MainComponent::helpMenuLicences); }, "Third-Party Licenses"},
    };
    for (const auto& m : modal)
    {
        m.open();
        const auto read = readControls({m.title});
        EXPECT_EQ(read.exitCode, 0) << m.title << "\n" << read.output;
        // Closed before the next, and gone: the framework deletes a dismissed dialog a moment later.
        while (auto* shown = juce::Component::getCurrentlyModalComponent())
        {
            juce::Component::SafePointer<juce::Component> going(shown);
            shown->exitModalState(0);
            ASSERT_TRUE(pumpMessagesUntil([&] { return going == nullptr || !going->isVisible(); }, 20000))
                << m.title;
        }
    }
    Alerts::closeAll();
    main.reset();
}

// Guards against the Media window's song rows heard as "Row 1", "Row 2" and the New Playlist dialog's
// name field heard without a name: each row reads as its song, the field by the dialog's question.
TEST_F(ScreenReaderAccess, TheMediaWindowsRowsReadAsTheirSongsAndTheNewPlaylistFieldHasItsName)
{
    MediaFolder songs;
    for (const auto* name : {"Alpha", "Bravo"})
        ASSERT_TRUE(songs.addSong(name, 1.0));
    struct MediaWindow : juce::DocumentWindow
    {
        explicit MediaWindow(RecorderUi::Host h)
            : juce::DocumentWindow("Media", juce::Colours::black, 0), content(std::move(h))
        {
            setContentNonOwned(&content, true);
            setVisible(true);
        }
        ~MediaWindow() override { clearContentComponent(); }
        RecorderUi::Content content;
    } window(songs.host());
    auto& content = window.content;
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            return content.rows.size() == 2u && content.rows[0].seconds > 0.5 &&
                   content.rows[1].seconds > 0.5;
        },
        20000))
        << "the songs' lengths are read";
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    const auto media = readControls({"Media"});
    for (const char* line : {"control Alpha, 0:01(table row)", "control Bravo, 0:01(table row)"})
        EXPECT_TRUE(media.output.contains(line)) << line << "\n" << media.output;
    EXPECT_FALSE(media.output.contains("(table row) has no name")) << media.output;

    // The dialog is modal: it is read on its own.
    content.askPlaylistName({}, {}, nullptr, false);
    ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 1; }, 20000));
    const auto dialog = readControls({"New Playlist"});
    EXPECT_TRUE(dialog.output.contains("control Playlist name(entry)")) << dialog.output;
    EXPECT_FALSE(dialog.output.contains("(entry) has no name")) << dialog.output;
    Alerts::closeAll();
}

// Guards against the Plug-In Manager's rows heard as "Row 1", "Row 2": each reads as its plug-in, as
// the columns show it (name, type, maker), and one without a maker by its name and type.
TEST_F(ScreenReaderAccess, ThePluginManagersRowsReadAsTheirPlugins)
{
    TempFolder temp;
    PluginHost host(temp.folder);
    host.ensureLoaded();
    const auto describe = [](const juce::String& name, const juce::String& maker, const juce::String& format)
    {
        juce::PluginDescription d;
        d.name = d.descriptiveName = name;
        d.manufacturerName = maker;
        d.pluginFormatName = format;
        d.fileOrIdentifier = "/p/" + name + "." + format;
        d.uniqueId = d.deprecatedUid = (name + format).hashCode();
        d.numInputChannels = d.numOutputChannels = 2;
        return d;
    };
    host.addKnownPlugin(describe("Comp One", "Acme", "VST3"));
    host.addKnownPlugin(describe("Hall", "", "LV2"));
    ManagerWindow window(host, host.formats(), host.knownPlugins(), temp.file("ScanDeadMans.txt"));
    window.content().listComponent().getTableListBox().updateContent();
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    const auto read = readControls({"Plug-In Manager"});
    for (const char* line : {"control Comp One, VST3, Acme(table row)", "control Hall, LV2(table row)"})
        EXPECT_TRUE(read.output.contains(line)) << line << "\n" << read.output;
    EXPECT_FALSE(read.output.contains("(table row) has no name")) << read.output;
}

// Guards against the Hardware window's page tabs heard as push buttons that do not say which page is
// shown: each is a page tab, and the shown page's tab is the selected one, also after a change of page.
TEST_F(ScreenReaderAccess, TheHardwareWindowsTabsArePageTabsWithTheShownOneSelected)
{
    X11Support::tolerateXErrors();
    auto main = std::make_unique<SessionMain>();
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    main->handleSetupMenuResult(MainComponent::setupHardwareItem);
    auto* window = main->getHardwareWindow();
    ASSERT_NE(window, nullptr);

    const auto first = readControls({"Hardware"});
    for (const char* line : {"control Hardware(page tab) selected\n", "control Names(page tab)\n"})
        EXPECT_TRUE(first.output.contains(line)) << line << "\n" << first.output;

    window->getTabs().setCurrentTabIndex(1);
    const auto second = readControls({"Hardware"});
    for (const char* line : {"control Hardware(page tab)\n", "control Names(page tab) selected\n"})
        EXPECT_TRUE(second.output.contains(line)) << line << "\n" << second.output;
    main.reset();
}

// Guards against a hosted plug-in's generic editor heard as sliders without a name at normalised values
// ("0.5") beside labels that stand apart: each slider reads as its parameter with the value as the
// parameter says it.
TEST_F(ScreenReaderAccess, AHostedPluginsGenericEditorReadsEachSliderAsItsParameter)
{
    X11Support::tolerateXErrors();
    TestPlugins::OwnHost plugins; // outlives the mixer, whose inserts it made
    MixerStrips mixer;
    mixer.usePluginHost(&plugins.host);
    const TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.applySettings(StripMixer::onPairOne());
    StripMixer::chooseFromMenu(strip, 0, gain.id);
    mix.tick({&strip});
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip.insertEditorWindow(0) != nullptr; }, 20000));
    auto* effect = dynamic_cast<HostedPluginEffect*>(strip.insertEffect(0));
    ASSERT_NE(effect, nullptr);

    // Its own editor is open in the effect window: a second view is the generic editor.
    struct GenericWindow : juce::DocumentWindow
    {
        explicit GenericWindow(HostedPluginEffect& e)
            : juce::DocumentWindow("Generic Gain", juce::Colours::black, 0), holder(e)
        {
            setContentNonOwned(&holder, true);
            setVisible(true);
        }
        ~GenericWindow() override { clearContentComponent(); }
        PluginEditorHolder holder;
    } window(*effect);
    ASSERT_TRUE(window.holder.showsGenericEditor());
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));

    const auto read = readControls({"Generic Gain"});
    for (const char* line : {"control Gain(slider) value 1.0", "control Key Mix(slider) value 0.0"})
        EXPECT_TRUE(read.output.contains(line)) << line << "\n" << read.output;
    EXPECT_FALSE(read.output.contains("(slider) has no name")) << read.output;
    EXPECT_FALSE(read.output.contains("text Gain: Gain")) << "the name's label stands apart\n" << read.output;
    strip.closeInsertEditor(0);
}
