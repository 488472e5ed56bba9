#include <gtest/gtest.h>

#include "app/VellHelp.h"
#include "plugins/PluginHost.h"
#include "strip/StripButtons.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/OpenMenus.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/StripWindow.h"
#include "support/TestEffects.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

#include <cmath>

using Settings = ChannelStrip::Settings;

namespace
{
constexpr double toneHz = 750.0;

/** A hosted plug-in as a format would make it: half gain, counted when deleted. */
class HalfGainPlugin : public TestEffects::Gain
{
public:
    HalfGainPlugin(int pluginId, int& deletions) : Gain(0.5f, false, pluginId), deleted(deletions) {}
    ~HalfGainPlugin() override { ++deleted; }
    juce::String name() const override { return "Half Gain"; }

private:
    int& deleted;
};

/** A plug-in format for the test: every request waits until the test answers it. */
struct TestFormat
{
    explicit TestFormat(PluginHost& into) : host(into)
    {
        first = host.addKnownPlugin({"Half Gain", "test.half", "Tessaro Tests", "Dynamics", false});
        second = host.addKnownPlugin({"Other Half", "test.other", "Tessaro Tests", "Dynamics", false});
        host.instantiate = [this](const juce::PluginDescription&, int id, PluginHost::Completion done) {
            requests.push_back({id, std::move(done)});
        };
    }
    ~TestFormat()
    {
        host.instantiate = nullptr;
        host.clearKnownPlugins();
    }
    /** Answers the oldest request on the message thread, as the format's callback arrives. */
    void answerOldest(bool succeed)
    {
        auto request = std::move(requests.front());
        requests.erase(requests.begin());
        juce::MessageManager::callAsync(
            [this, request = std::move(request), succeed]
            {
                request.done(succeed ? std::make_unique<HalfGainPlugin>(request.id, deletions) : nullptr,
                             succeed ? juce::String() : juce::String("no instance"));
            });
    }

    struct Request
    {
        int id;
        PluginHost::Completion done;
    };
    PluginHost& host;
    std::vector<Request> requests;
    int first = 0, second = 0;
    int deletions = 0;
};

/** Editors of loaded plug-ins open as real windows. */
class PluginLoad : public WindowManagedTest
{
protected:
    MixerStrips mixer;
};

double levelDb(StripMixer& mix)
{
    const int n = 9600;
    const auto tone = Signals::sine(toneHz, mix.rig.sampleRate, n, 0.5f);
    const auto out = mix.rig.render({tone, tone}, n);
    return Signals::db(Signals::amplitudeAt(out[0], toneHz, mix.rig.sampleRate, n - 4800, 4800) / 0.5);
}
} // namespace

TEST_F(PluginLoad, APluginLoadsAsynchronouslyOnEveryTargetAndOpensItsEditorOnlyWhereChosen)
{
    TestFormat format{mixer.plugins()};
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    for (auto* s : {&a, &b})
    {
        s->applySettings(StripMixer::onPairOne());
        s->setSelected(true);
    }
    StripMixer::chooseFromMenu(a, 0, format.first);
    EXPECT_EQ(b.insertId(0), format.first) << "the host lists the plug-in in every chooser";

    mix.tick({&a, &b});
    ASSERT_EQ(format.requests.size(), 2u);
    for (auto* s : {&a, &b})
    {
        EXPECT_EQ(s->insertEffect(0), nullptr) << "the slot is empty while loading";
        EXPECT_NEAR(s->insertBox(0).getAlpha(), 0.55f, 0.01f);
        EXPECT_EQ(s->insertBox(0).getTooltip(), "Loading plug-in");
    }
    mix.tick({&a, &b});
    EXPECT_EQ(format.requests.size(), 2u) << "no second load while one is under way";
    EXPECT_NEAR(levelDb(mix), 20.0 * std::log10(2.0), 0.1) << "sound passes unprocessed meanwhile";

    format.answerOldest(true);
    format.answerOldest(true);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return a.insertEffect(0) != nullptr && b.insertEffect(0) != nullptr; }, 5000));
    for (auto* s : {&a, &b})
    {
        EXPECT_EQ(s->insertEffect(0)->typeId(), format.first);
        EXPECT_FLOAT_EQ(s->insertBox(0).getAlpha(), 1.0f);
        EXPECT_EQ(s->insertBox(0).getTooltip(), VellHelp::text("h.s.insert"));
    }
    EXPECT_NE(a.insertEditorWindow(0), nullptr);
    EXPECT_EQ(b.insertEditorWindow(0), nullptr);
    a.closeInsertEditor(0);
    mix.tick({&a, &b});
    EXPECT_NEAR(levelDb(mix), 20.0 * std::log10(2.0 * 0.5), 0.1) << "both plug-ins halve their strip";
}

TEST_F(PluginLoad, ALateAnswerForASlotThatMovedOnIsDeletedUntouched)
{
    TestFormat format{mixer.plugins()};
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(StripMixer::onPairOne());
    voice.insertSlotChanged(0);
    voice.insertBox(0).setSelectedId(format.first, juce::sendNotificationSync);
    mix.tick({&voice});
    voice.insertBox(0).setSelectedId(format.second, juce::sendNotificationSync);
    mix.tick({&voice});
    ASSERT_EQ(format.requests.size(), 2u);

    format.answerOldest(true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return format.deletions == 1; }, 5000))
        << "the first answer is stale";
    EXPECT_EQ(voice.insertEffect(0), nullptr);
    EXPECT_NEAR(voice.insertBox(0).getAlpha(), 0.55f, 0.01f) << "the second load still runs";

    // A built-in effect chosen meanwhile wins over the second answer.
    voice.ensureInsertItem(0, 4, {});
    voice.insertBox(0).setSelectedId(4, juce::sendNotificationSync);
    mix.tick({&voice});
    ASSERT_NE(voice.insertEffect(0), nullptr);
    EXPECT_EQ(voice.insertEffect(0)->typeId(), 4);
    format.answerOldest(true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return format.deletions == 2; }, 5000));
    EXPECT_EQ(voice.insertEffect(0)->typeId(), 4);
    EXPECT_FLOAT_EQ(voice.insertBox(0).getAlpha(), 1.0f) << "the loading look ends";
    EXPECT_EQ(voice.insertBox(0).getTooltip(), VellHelp::text("h.s.insert"));
    voice.closeInsertEditor(0);
}

TEST_F(PluginLoad, AFailedLoadIsReportedOnceAndNotRetriedUntilTheSlotIsCleared)
{
    TestFormat format{mixer.plugins()};
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(StripMixer::onPairOne());

    // Unknown to the host: the answer comes inside the call, the alert names no plug-in.
    const int unknown = PluginHost::firstPluginId + 0x777;
    voice.ensureInsertItem(1, unknown, "Gone Synth");
    voice.insertBox(1).setSelectedId(unknown, juce::sendNotificationSync);
    mix.tick({&voice});
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "Plug-In. Could not load the plug-in. It may be unsupported, damaged, or not an effect.");
    EXPECT_EQ(Alerts::top()->getName(), "Plug-In");
    Alerts::closeAll();
    EXPECT_FLOAT_EQ(voice.insertBox(1).getAlpha(), 1.0f);

    // A known plug-in whose format makes no instance: named in the alert.
    voice.insertSlotChanged(0);
    voice.insertBox(0).setSelectedId(format.first, juce::sendNotificationSync);
    mix.tick({&voice});
    format.answerOldest(false);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Plug-In. Could not load the plug-in \"Half Gain\". It may be "
                                               "unsupported, damaged, or not an effect.");
    Alerts::closeAll();

    for (int i = 0; i < 3; ++i)
        mix.tick({&voice});
    EXPECT_TRUE(format.requests.empty()) << "no retry";
    pumpMessages(50);
    EXPECT_EQ(Alerts::count(), 0) << "reported once";
    EXPECT_EQ(voice.insertEffect(0), nullptr);
    EXPECT_EQ(voice.insertId(0), format.first) << "the chooser keeps the choice";

    voice.insertBox(0).setSelectedId(1, juce::sendNotificationSync);
    mix.tick({&voice});
    voice.insertSlotChanged(0);
    voice.insertBox(0).setSelectedId(format.first, juce::sendNotificationSync);
    mix.tick({&voice});
    EXPECT_EQ(format.requests.size(), 1u) << "chosen again after a clear, it loads again";
}

namespace
{
/** Whether an item of that text stands anywhere in the menu, its submenus included. */
bool menuHolds(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text)
            return true;
    return false;
}

/** Opens the slot box's menu by the box's own open, which its click runs, and waits for the menu window;
    false when none opened. Not a click sent through the display server: the point is what the menu lists,
    and a click sent there at once after the window shows reached the box only now and then. */
bool openMenu(ChannelStrip::InsertSlotBox& box)
{
    box.showPopup();
    return pumpMessagesUntil([] { return OpenMenus::count() > 0; }, 10000);
}
} // namespace

// Guards against a slot whose menu was opened once before a scan offering "(no plug-ins ...)" ever after,
// while slots first opened after the scan listed the new plug-ins.
TEST_F(PluginLoad, ASlotsMenuListsThePluginsFoundAfterItWasFirstOpened)
{
    auto& host = mixer.plugins();
    host.clearKnownPlugins();
    StripWindow window(mixer, {ChannelType::audio});
    auto& box = window[0].insertBox(0);
    ASSERT_TRUE(box.isShowing());
    const juce::String none = "(no plug-ins - open Setup > Plug-Ins to scan)";

    ASSERT_TRUE(openMenu(box)) << "the first opening showed no menu";
    EXPECT_TRUE(menuHolds(*box.getRootMenu(), none));
    OpenMenus::close();

    TestFormat format{host};
    ASSERT_TRUE(openMenu(box)) << "the second opening showed no menu";
    EXPECT_TRUE(menuHolds(*box.getRootMenu(), "Half Gain")) << "the plug-ins found since are listed";
    EXPECT_TRUE(menuHolds(*box.getRootMenu(), "Other Half"));
    EXPECT_FALSE(menuHolds(*box.getRootMenu(), none));
    OpenMenus::close();

    host.removeKnownPlugin(format.second);
    ASSERT_TRUE(openMenu(box)) << "the third opening showed no menu";
    EXPECT_TRUE(menuHolds(*box.getRootMenu(), "Half Gain"));
    EXPECT_FALSE(menuHolds(*box.getRootMenu(), "Other Half")) << "a removed plug-in is gone from the menu";
    OpenMenus::close();
}
