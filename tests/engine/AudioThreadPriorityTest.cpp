#include <gtest/gtest.h>

#include "engine/AudioThreadPriority.h"
#include "support/EngineRig.h"
#include "support/ProcessThreads.h"

#include <chrono>
#include <sched.h>
#include <thread>

namespace
{
/** A device of the given framework type, which only starts and reports as the fake one does. */
class TypedDevice : public FakeAudioDevice
{
public:
    explicit TypedDevice(const juce::String& type) : FakeAudioDevice(128, 48000.0, 4, 4) { typeName = type; }
};

/** Whether this process may make a thread real-time at all (a desktop user with no real-time limit may
    not): tried on a thread of its own, which ends with the answer. */
bool systemAllowsRealtime()
{
    bool allowed = false;
    std::thread([&] { allowed = AudioThreadPriority::applyToCallingThread(1); }).join();
    return allowed;
}

/** Runs one block of the rig on a fresh thread, which first takes the priority given (0: normal), and
    returns that thread's real-time priority after the block. */
int priorityAfterBlockOnThread(EngineRig& rig, int startPriority)
{
    int after = -1;
    std::thread(
        [&]
        {
            if (startPriority > 0)
                AudioThreadPriority::applyToCallingThread(startPriority);
            rig.runBlock(128);
            after = AudioThreadPriority::ofCallingThread();
        })
        .join();
    return after;
}

/** The real-time priorities of this process's threads whose names start with the prefix (0 for one at
    normal priority), from the kernel's list of its threads. */
std::vector<int> priorityOfThreads(const juce::String& prefix)
{
    std::vector<int> priorities;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (!task.getChildFile("comm").loadFileAsString().startsWith(prefix))
            continue;
        sched_param param{};
        const int tid = task.getFileName().getIntValue();
        const int policy = sched_getscheduler(tid);
        priorities.push_back((policy == SCHED_FIFO || policy == SCHED_RR) && sched_getparam(tid, &param) == 0
                                 ? param.sched_priority
                                 : 0);
    }
    return priorities;
}

// Each engine keeps its own record of its audio thread, so these need no fixture.
using AudioThreadPriorityTest = ::testing::Test;
} // namespace

// A JACK server started without real-time scheduling (or the framework's ALSA thread) hands the engine
// a thread of normal priority, which a busy machine holds up behind everything else.
TEST_F(AudioThreadPriorityTest, ASystemDeviceThreadOfNormalPriorityIsMadeRealTime)
{
    const bool allowed = systemAllowsRealtime();
    for (const char* type : {"JACK", "ALSA"})
    {
        SCOPED_TRACE(type);
        TypedDevice device(type);
        EngineRig rig;
        rig.engine.audioDeviceAboutToStart(&device);
        const int after = priorityAfterBlockOnThread(rig, 0);
        EXPECT_EQ(after, allowed ? AudioThreadPriority::fallbackPriority : 0);
        EXPECT_EQ(rig.engine.audioThreadPriority().current(), after);
    }
}

// A thread that JACK made real-time keeps the priority JACK gave it.
TEST_F(AudioThreadPriorityTest, ARealTimeDeviceThreadKeepsItsPriority)
{
    if (!systemAllowsRealtime())
        FAIL() << "this machine refuses real-time threads, which the engine's workers need as well";
    TypedDevice device("JACK");
    EngineRig rig;
    rig.engine.audioDeviceAboutToStart(&device);
    EXPECT_EQ(priorityAfterBlockOnThread(rig, 12), 12);
    EXPECT_EQ(rig.engine.audioThreadPriority().current(), 12);
}

// A test's device or an offline render calls the blocks from a thread of the caller's, which stays as
// it is.
TEST_F(AudioThreadPriorityTest, ACallersOwnThreadIsLeftAtItsPriority)
{
    EngineRig rig; // its fake device
    EXPECT_EQ(priorityAfterBlockOnThread(rig, 0), 0);
    EXPECT_EQ(rig.engine.audioThreadPriority().current(), 0);
}

// The workers started far above the audio thread (pushing it aside while they spin before a block);
// they take its priority from its first block on.
TEST_F(AudioThreadPriorityTest, TheWorkersTakeTheAudioThreadsPriority)
{
    if (!systemAllowsRealtime())
        FAIL() << "this machine refuses real-time threads";
    TypedDevice device("JACK");
    EngineRig rig;
    rig.engine.audioDeviceAboutToStart(&device);
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.engine.setMultiCore(2);
    ASSERT_EQ(ProcessThreads::settleAt("Tessaro wkr", 2), 2);
    priorityAfterBlockOnThread(rig, 7);

    std::vector<int> priorities;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do
    {
        priorities = priorityOfThreads("Tessaro wkr");
        if (priorities == std::vector<int>{7, 7})
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    EXPECT_EQ(priorities, (std::vector<int>{7, 7}));
    rig.engine.setMultiCore(0);
}

// Two engines in one process (two windows, a render beside the live mix) each follow their own audio
// thread: the second one's block leaves the first one's workers at the first one's priority.
TEST_F(AudioThreadPriorityTest, TwoEnginesKeepTheirOwnAudioThreadsPriority)
{
    if (!systemAllowsRealtime())
        FAIL() << "this machine refuses real-time threads";
    TypedDevice device("JACK");
    EngineRig live;
    live.engine.audioDeviceAboutToStart(&device);
    EngineRig render; // its fake device, called from a thread of normal priority
    EXPECT_EQ(priorityAfterBlockOnThread(live, 12), 12);
    EXPECT_EQ(priorityAfterBlockOnThread(render, 0), 0);
    EXPECT_EQ(live.engine.audioThreadPriority().current(), 12);
    EXPECT_EQ(render.engine.audioThreadPriority().current(), 0);
}
