/*
 * Each test feeds MIDI messages to PadMidi::handleMessage and then reads what they left in the
 * kit: a pending velocity for a pad, a stop request or a learned assignment. No audio block runs,
 * so these values wait until a test looks at them. The controller guard reads a clock that the
 * tests move by hand.
 */
#include <gtest/gtest.h>

#include "pads/PadMidi.h"
#include "pads/SamplePads.h"
#include "support/SamplePadsProbe.h"

namespace
{
// Milliseconds, shared by the tests here and never set back, so a test only adds to it.
juce::uint32 now = 1000;
juce::uint32 fakeClock()
{
    return now;
}

struct MidiKit : SamplePads
{
    MidiKit()
    {
        setControllerClock(&fakeClock);
        auto s = std::make_shared<PadSample>();
        s->left.assign(100, 0.5f);
        s->right = s->left;
        s->length = 100;
        // Pads 0, 1, 5 and 9 share one sample object; pad 4 stays empty for the case that needs
        // it.
        for (int p : {0, 1, 5, 9})
            swapSample(p, s);
    }
    // Reading takes the velocity and leaves 0, so a later check sees only what a later message
    // stored.
    float pending(int pad) { return SamplePadsProbe::pad(*this, pad).pendingVelocity.exchange(0.0f); }
};

juce::MidiMessage note(int number, int velocity, int channel = 1)
{
    return juce::MidiMessage::noteOn(channel, number, (juce::uint8) velocity);
}
juce::MidiMessage cc(int number, int value)
{
    return juce::MidiMessage::controllerEvent(1, number, value);
}
} // namespace

TEST(PadMidi, NotesPlayWithTheirVelocityOrFullWhenVelocityIsOff)
{
    struct Case
    {
        bool velocitySwitch;
        juce::MidiMessage message;
        float expected;
    };
    const Case cases[] = {
        {true, note(36, 10), 10.0f / 127.0f},
        {false, note(36, 10), 1.0f},
        {true, note(36, 0), 0.0f},
        {true, juce::MidiMessage::noteOff(1, 36), 0.0f},
        {true, note(40, 100), 0.0f}, // pad 4 is empty
    };
    for (const auto& c : cases)
    {
        MidiKit kit;
        kit.setVelocitySensitive(c.velocitySwitch);
        kit.setPadNote(4, 40);
        PadMidi::handleMessage(kit, c.message);
        // Default notes start at 36, so note 40 belongs to pad 4.
        const int pad = c.message.getNoteNumber() - 36;
        EXPECT_NEAR(kit.pending(pad), c.expected, 1e-6f) << c.message.getDescription();
    }
}

TEST(PadMidi, ControllersPlayAtLeastQuietlyAndObeyTheGuard)
{
    MidiKit kit;
    kit.setPadCc(9, 20);
    kit.setPadCc(5, 21);
    PadMidi::handleMessage(kit, cc(20, 1));
    EXPECT_FLOAT_EQ(kit.pending(9), 0.01f) << "the minimum, not 1/127";

    now += 1000;
    PadMidi::handleMessage(kit, cc(20, 127));
    EXPECT_FLOAT_EQ(kit.pending(9), 1.0f);
    // Counted from the accepted message, the zero comes at 20 ms, the refused 127 at 40 ms and the
    // next accepted one at 80 ms. So neither the zero nor the refused message restarts the guard,
    // and exactly 80 ms is enough.
    now += 20;
    PadMidi::handleMessage(kit, cc(20, 0));
    now += 20;
    PadMidi::handleMessage(kit, cc(20, 127));
    EXPECT_EQ(kit.pending(9), 0.0f) << "within 80 ms of the accepted one";
    PadMidi::handleMessage(kit, cc(21, 127));
    EXPECT_FLOAT_EQ(kit.pending(5), 1.0f) << "another controller has its own guard";
    now += 40;
    PadMidi::handleMessage(kit, cc(20, 127));
    EXPECT_FLOAT_EQ(kit.pending(9), 1.0f) << "80 ms after the accepted one";

    kit.setStopCc(30);
    now += 1000;
    PadMidi::handleMessage(kit, cc(30, 127));
    // Taking the request here lets the check below see only a new one.
    EXPECT_TRUE(SamplePadsProbe::stopRequest(kit).exchange(false));
    now += 10;
    PadMidi::handleMessage(kit, cc(30, 127));
    EXPECT_FALSE(kit.isStopPending()) << "the stop controller obeys the guard too";
}

TEST(PadMidi, TheStopNoteStopsAndPlaysInOneMessage)
{
    MidiKit kit;
    kit.setStopNote(37);
    // Note 37 is also pad 1's default, 36 + 1.
    PadMidi::handleMessage(kit, note(37, 127));
    EXPECT_TRUE(kit.isStopPending());
    EXPECT_FLOAT_EQ(kit.pending(1), 1.0f);
}

TEST(PadMidi, LearnAssignsTheNextNoteOrControllerAndPlaysNothing)
{
    MidiKit kit;
    kit.setLearnTarget(5);
    PadMidi::handleMessage(kit, juce::MidiMessage::noteOff(1, 70));
    PadMidi::handleMessage(kit, cc(20, 0));
    EXPECT_EQ(kit.getLearnTarget(), 5) << "note-offs and zero values do not end a learn";
    PadMidi::handleMessage(kit, cc(20, 64));
    EXPECT_EQ(kit.pad(5).cc.load(), 20);
    EXPECT_EQ(kit.pad(5).note.load(), 41) << "the other assignment stays";
    EXPECT_EQ(kit.getLearnTarget(), SamplePads::noLearn);
    EXPECT_EQ(kit.getLearnCount(), 1);
    EXPECT_EQ(kit.pending(5), 0.0f);
    now += 1000;
    PadMidi::handleMessage(kit, cc(20, 64));
    EXPECT_GT(kit.pending(5), 0.0f);

    kit.setLearnTarget(SamplePads::learnStopKey);
    PadMidi::handleMessage(kit, note(36, 90));
    EXPECT_EQ(kit.getStopNote(), 36);
    EXPECT_EQ(kit.pending(0), 0.0f);
    EXPECT_FALSE(kit.isStopPending());
    EXPECT_EQ(kit.getLearnCount(), 2);

    // 64 is the first index past the pads. The clock stands still in this loop, yet each note
    // plays: the guard is for controllers.
    for (int odd : {64, 999, -7})
    {
        kit.setLearnTarget(odd);
        PadMidi::handleMessage(kit, note(41, 90));
        EXPECT_GT(kit.pending(5), 0.0f) << "target " << odd << " plays as without learn";
        EXPECT_EQ(kit.getLearnCount(), 2);
    }
}
