// The application capture manager against a real sound server of the test's own.
#include "engine/AppCaptureManager.h"

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "support/MessagePump.h"
#include "support/PulseTestServer.h"
#include "support/ToneMeasure.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
constexpr double engineRate = 48000.0;
/** More behind than this, the engine's part was held up. */
constexpr double heldUpFrames = 2048.0;

/** Plays the engine's part: reads every slot at the engine's rate in real time, and the main window's:
    reconciles every 100 ms and delivers posted messages. Like a sound device, it skips the time it was
    held up for (a sanitizer's pause, a busy machine) instead of reading it all at once. What a slot
    gives while it waits for frames (the capture held up on a busy machine delivers later than the slot's
    short buffer lasts, and the slot then fills the block with silence and buffers afresh) is not kept:
    under heavy load that happens every few tens of milliseconds, more often than the level's median of
    50 ms blocks can leave out, and it says nothing about which sound the slot carries. */
struct EngineSide
{
    std::array<ResamplingFifo, 8>& slots;
    AppCaptureManager& manager;
    std::set<int> wanted;
    std::map<int, std::vector<float>> heard; // by application code, left channel
    double consumed = 0.0;
    double started = juce::Time::getMillisecondCounterHiRes();
    double lastSync = 0.0;

    template <typename Condition> bool runUntil(Condition done, int timeoutMs)
    {
        const double end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        std::vector<float> left(256), right(256);
        while (!done())
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            if (now > end)
                return false;
            if (now - lastSync >= 100.0)
            {
                manager.sync(wanted);
                lastSync = now;
            }
            const double due = (now - started) * engineRate / 1000.0;
            if (due - consumed > heldUpFrames)
                consumed = due - 256;
            while (consumed + 256 <= due)
            {
                for (auto& slot : slots)
                {
                    const int tag = slot.tag.load();
                    if (tag == 0)
                        continue;
                    slot.read(left.data(), right.data(), 256, engineRate);
                    // Still playing after the read: the whole block came from the capture.
                    if (!slot.isPrimed())
                        continue;
                    auto& h = heard[tag];
                    h.insert(h.end(), left.begin(), left.end());
                }
                consumed += 256;
            }
            juce::dispatchNextMessageOnSystemQueue(true);
            juce::Thread::sleep(2);
        }
        return true;
    }

    /** Waits for a second of sound from the application after its slot has started playing (the
        bound leaves room for a busy machine, on which a part of the time is spent buffering). */
    std::vector<float> lastSecondOf(int code, int timeoutMs)
    {
        const auto playing = [&]
        {
            const auto& h = heard[code];
            // Leave out the silence before the slot primed.
            auto first = std::find_if(h.begin(), h.end(), [](float v) { return std::abs(v) > 1e-3f; });
            return h.end() - first >= (std::ptrdiff_t)(1.2 * engineRate);
        };
        if (!runUntil(playing, timeoutMs))
            return {};
        const auto& h = heard[code];
        return {h.end() - (std::ptrdiff_t) engineRate, h.end()};
    }
};

double rmsOfSineDb(double amplitude)
{
    return 20.0 * std::log10(amplitude / std::sqrt(2.0));
}
} // namespace

TEST(AppCaptureManagerOnSoundServer, EachApplicationGetsItsOwnSlotWithItsToneAndIsReleasedWhenItStops)
{
    TESSARO_REQUIRE_PULSE_SERVER(server);
    IoNames names;
    auto* first = server.play(server.writeTone("first.wav", 1000.0, 0.5f, 30.0));
    auto* second =
        server.play(server.writeTone("second.wav", 440.0, 0.25f, 30.0), server.playerCopy("otherplay"));
    ASSERT_TRUE(first != nullptr && second != nullptr);

    std::array<ResamplingFifo, 8> slots;
    AppCaptureManager manager{std::span<ResamplingFifo, 8>(slots), names};
    juce::StringArray errors;
    manager.errorHook = [&](const juce::String& e) { errors.add(e); };

    const int firstCode = IoRouting::applicationCode("pacat"); // paplay is the player's other name
    const int secondCode = IoRouting::applicationCode("otherplay");
    EngineSide engine{slots, manager, {firstCode, secondCode}};
    ASSERT_TRUE(engine.runUntil(
        [&] { return manager.slotOf(firstCode) >= 0 && manager.slotOf(secondCode) >= 0; }, 8000))
        << errors.joinIntoString("\n");
    EXPECT_NE(manager.slotOf(firstCode), manager.slotOf(secondCode));
    EXPECT_TRUE(names.appInputs[firstCode].running);
    EXPECT_EQ(names.appInputs[secondCode].key, "otherplay");

    const auto heardFirst = engine.lastSecondOf(firstCode, 12000);
    const auto heardSecond = engine.lastSecondOf(secondCode, 12000);
    ASSERT_FALSE(heardFirst.empty());
    ASSERT_FALSE(heardSecond.empty());
    // The slot's drift correction may pull the pitch by up to 0.4 % while the reader settles.
    EXPECT_NEAR(ToneMeasure::frequency(heardFirst, engineRate), 1000.0, 5.0);
    EXPECT_NEAR(ToneMeasure::rmsDb(heardFirst), rmsOfSineDb(0.5), 0.5);
    EXPECT_NEAR(ToneMeasure::frequency(heardSecond, engineRate), 440.0, 2.2);
    EXPECT_NEAR(ToneMeasure::rmsDb(heardSecond), rmsOfSineDb(0.25), 0.5);

    const int secondSlot = manager.slotOf(secondCode);
    second->stop();
    EXPECT_TRUE(engine.runUntil([&] { return manager.slotOf(secondCode) < 0; }, 5000));
    EXPECT_EQ(slots[(size_t) secondSlot].tag.load(), 0);
    EXPECT_FALSE(names.appInputs[secondCode].running);
    EXPECT_TRUE(names.sourceName(IoRouting::applicationSourceId(secondCode)).endsWith(" (not running)"));
    EXPECT_GE(manager.slotOf(firstCode), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.joinIntoString("\n");
}

TEST(AppCaptureManagerOnSoundServer, ACaptureStartsWhenTheServerAppearsAfterTheManager)
{
    ASSERT_TRUE(PulseTestServer::installed()) << "pulseaudio, paplay or pactl is not installed";
    PulseTestServer server;
    IoNames names;
    std::array<ResamplingFifo, 8> slots;
    AppCaptureManager manager{std::span<ResamplingFifo, 8>(slots), names};
    juce::StringArray errors;
    manager.errorHook = [&](const juce::String& e) { errors.add(e); };
    const int code = IoRouting::applicationCode("pacat");
    EngineSide engine{slots, manager, {code}};
    // The server is looked for in vain before it comes.
    manager.listNow();
    EXPECT_FALSE(manager.sync({code}));

    ASSERT_TRUE(server.start()) << server.problem.toStdString();
    ASSERT_NE(server.play(server.writeTone("late.wav", 1000.0, 0.5f, 60.0)), nullptr);
    ASSERT_TRUE(engine.runUntil([&] { return manager.slotOf(code) >= 0; }, 30000))
        << errors.joinIntoString("\n");
    EXPECT_TRUE(names.appInputs[code].running);
    const auto heard = engine.lastSecondOf(code, 8000);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(ToneMeasure::frequency(heard, engineRate), 1000.0, 5.0);
}

TEST(AppCaptureManagerOnSoundServer, AnAbsentServerGivesTheErrorTextWithoutHanging)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("tessaro-noserver-", "", false);
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old != nullptr ? old : "";
    setenv("PULSE_SERVER", ("unix:" + folder.getChildFile("native").getFullPathName()).toRawUTF8(), 1);
    {
        IoNames names;
        std::array<ResamplingFifo, 8> slots;
        AppCaptureManager manager{std::span<ResamplingFifo, 8>(slots), names};
        juce::StringArray errors;
        manager.errorHook = [&](const juce::String& e) { errors.add(e); };

        const auto started = juce::Time::getMillisecondCounter();
        manager.listNow();
        EXPECT_FALSE(manager.sync({IoRouting::applicationCode("pacat")}));
        manager.startCapture(IoRouting::applicationCode("pacat"), {AppAudioCapture::ownProcessId()});
        EXPECT_TRUE(pumpMessagesUntil([&] { return !errors.isEmpty(); }, 3000));
        EXPECT_LT(juce::Time::getMillisecondCounter() - started, 3000u);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith("Application capture could not start (")) << errors[0];
        EXPECT_TRUE(errors[0].endsWith("use that cable as the INPUT.")) << errors[0];
        for (auto& s : slots)
            EXPECT_EQ(s.tag.load(), 0);
    }
    if (old != nullptr)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}
