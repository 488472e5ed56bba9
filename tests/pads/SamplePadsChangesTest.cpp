// The pads' operations as the views, the remote and MIDI use them: what each one stores, what it refuses,
// and the change message that tells every registered view.
#include <gtest/gtest.h>

#include "pads/PadMidi.h"
#include "pads/SamplePads.h"
#include "support/PadChanges.h"

#include <functional>
#include <thread>

TEST(SamplePadsChanges, EachOperationStoresALimitedValueAndTellsTheViewsOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(SamplePads&)> change;
        // Results are compared as int: a switch reads as 0 or 1 and a gain loses its fraction, so
        // the gain cases use whole decibels.
        std::function<int(const SamplePads&)> read;
        int expected;
    };
    // Two kinds of limit are covered. A choke group or gain out of range is held to the nearest
    // allowed value (12 becomes 8, 20 dB becomes 6 dB), while a note, controller, colour, channel
    // or learn slot out of range becomes its "none" or default value.
    const Case cases[] = {
        {"a note", [](SamplePads& p) { p.setPadNote(3, 60); },
         [](const SamplePads& p) { return p.pad(3).note.load(); }, 60},
        {"a note above 127 is none", [](SamplePads& p) { p.setPadNote(3, 128); },
         [](const SamplePads& p) { return p.pad(3).note.load(); }, -1},
        {"a negative controller is none", [](SamplePads& p) { p.setPadCc(3, -7); },
         [](const SamplePads& p) { return p.pad(3).cc.load(); }, -1},
        {"a controller", [](SamplePads& p) { p.setPadCc(3, 127); },
         [](const SamplePads& p) { return p.pad(3).cc.load(); }, 127},
        {"a choke group above 8", [](SamplePads& p) { p.setPadChoke(3, 12); },
         [](const SamplePads& p) { return p.pad(3).choke.load(); }, 8},
        {"a negative choke group", [](SamplePads& p) { p.setPadChoke(3, -2); },
         [](const SamplePads& p) { return p.pad(3).choke.load(); }, 0},
        {"a colour", [](SamplePads& p) { p.setPadColour(3, 7); },
         [](const SamplePads& p) { return p.pad(3).colour; }, 7},
        {"a colour past the list is the default", [](SamplePads& p) { p.setPadColour(3, 8); },
         [](const SamplePads& p) { return p.pad(3).colour; }, -1},
        {"a key", [](SamplePads& p) { p.setPadKey(3, 'Q'); },
         [](const SamplePads& p) { return p.pad(3).key; }, 'Q'},
        {"a MIDI channel above 16 is every channel", [](SamplePads& p) { p.setMidiChannel(17); },
         [](const SamplePads& p) { return p.getMidiChannel(); }, 0},
        {"a MIDI channel", [](SamplePads& p) { p.setMidiChannel(16); },
         [](const SamplePads& p) { return p.getMidiChannel(); }, 16},
        {"a stop note", [](SamplePads& p) { p.setStopNote(40); },
         [](const SamplePads& p) { return p.getStopNote(); }, 40},
        {"a stop controller", [](SamplePads& p) { p.setStopCc(64); },
         [](const SamplePads& p) { return p.getStopCc(); }, 64},
        {"a learn slot past the pads learns nothing", [](SamplePads& p) { p.setLearnTarget(64); },
         [](const SamplePads& p) { return p.getLearnTarget(); }, SamplePads::noLearn},
        {"the stop key's learn slot", [](SamplePads& p) { p.setLearnTarget(SamplePads::learnStopKey); },
         [](const SamplePads& p) { return p.getLearnTarget(); }, SamplePads::learnStopKey},
        {"the master gain above +6 dB", [](SamplePads& p) { p.setMasterGainDb(20.0f); },
         [](const SamplePads& p) { return (int) p.getMasterGainDb(); }, 6},
        {"a pad's gain", [](SamplePads& p) { p.setPadGainDb(3, -12.0f); },
         [](const SamplePads& p) { return (int) p.pad(3).gainDb; }, -12},
        {"the normalise switch", [](SamplePads& p) { p.setNormalize(false); },
         [](const SamplePads& p) { return (int) p.isNormalizing(); }, 0},
        {"the velocity switch", [](SamplePads& p) { p.setVelocitySensitive(false); },
         [](const SamplePads& p) { return (int) p.isVelocitySensitive(); }, 0},
        {"the record source", [](SamplePads& p) { p.setRecordSourceChoice(5002); },
         [](const SamplePads& p) { return p.getRecordSourceChoice(); }, 5002},
    };
    for (const auto& c : cases)
    {
        // A new model for each case, so no case depends on a value or a message left by an earlier
        // one.
        SamplePads pads;
        int told = 0;
        // Registered before the change; the count of 1 then catches both a missing message and a
        // doubled one.
        const PadChanges counted(pads, told);
        c.change(pads);
        EXPECT_EQ(c.read(pads), c.expected) << c.what;
        EXPECT_EQ(told, 1) << c.what;
    }
}

TEST(SamplePadsChanges, AnOperationOnAPadThatIsNotThereChangesNothingAndTellsNobody)
{
    SamplePads pads;
    // The whole kit as text, so a change to any saved setting of any pad shows in one comparison.
    const auto before = juce::JSON::toString(pads.toVar());
    int told = 0;
    const PadChanges counted(pads, told);
    // One below the first pad, the first index past the last, and one far outside.
    for (int pad : {-1, SamplePads::numPads, 1000})
    {
        pads.setPadNote(pad, 50);
        pads.setPadCc(pad, 50);
        pads.setPadChoke(pad, 2);
        pads.setPadColour(pad, 2);
        pads.setPadKey(pad, 'K');
        pads.setPadName(pad, "lost");
        pads.setPadGainDb(pad, -3.0f);
        pads.setTrim(pad, 0.2f, 0.4f);
        pads.clearPad(pad);
    }
    EXPECT_EQ(told, 0);
    EXPECT_EQ(juce::JSON::toString(pads.toVar()), before);
}

TEST(SamplePadsChanges, AStopNoteOrControllerOutOfRangeIsNoneAndOnlyAChangeIsTold)
{
    SamplePads pads;
    // Both are set before the counter is registered, so the count starts at 0 and the calls below
    // really change something.
    pads.setStopNote(40);
    pads.setStopCc(12);
    int told = 0;
    const PadChanges counted(pads, told);
    pads.setStopNote(200);
    pads.setStopCc(-3);
    EXPECT_EQ(pads.getStopNote(), -1);
    EXPECT_EQ(pads.getStopCc(), -1);
    EXPECT_EQ(told, 2);
    // 200 and -3 were both stored as -1, so setting -1 again is no change and sends no message.
    pads.setStopNote(-1);
    pads.setStopCc(-1);
    EXPECT_EQ(told, 2) << "nothing changed";
}

TEST(SamplePadsChanges, AKeyGivenToAPadLeavesThePadThatHeldIt)
{
    SamplePads pads;
    pads.setPadKey(2, 'W');
    // A key belongs to one pad at a time: giving W to pad 9 takes it from pad 2, otherwise one key
    // press would stand for two pads.
    pads.setPadKey(9, 'W');
    EXPECT_EQ(pads.pad(2).key, 0);
    EXPECT_EQ(pads.pad(9).key, 'W');
    // 0 means no key, and the rule of one pad per key does not apply to it: many pads can hold 0
    // at once.
    pads.setPadKey(9, 0);
    pads.setPadKey(4, 0);
    EXPECT_EQ(pads.pad(9).key, 0) << "no key is none, and none is no key another pad loses";
}

TEST(SamplePadsChanges, AKitAppliedTellsTheViewsOnceAndAListenerThatLeftHearsNothing)
{
    SamplePads source;
    // Eight pads differ from their defaults, so a message for each setting would push the count
    // well above 1. Pad 7 gets 100 + 7 = 107.
    for (int p = 0; p < 8; ++p)
        source.setPadNote(p, 100 + p);
    source.setMidiChannel(4);
    const auto kit = source.toVar();

    SamplePads pads;
    int told = 0;
    {
        // The registration ends with this block, while the count lives outside it and can still be
        // read afterwards.
        const PadChanges counted(pads, told);
        pads.fromVar(kit);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(pads.pad(7).note.load(), 107);
        pads.reset();
        EXPECT_EQ(told, 2);
    }
    // Still a real change to the model, but the counter has left, so the count stays at 2.
    pads.setPadNote(0, 1);
    EXPECT_EQ(told, 2);
}

TEST(SamplePadsChanges, ALearnOnTheMidiThreadTellsTheViewsOnTheMessageThreadOnly)
{
    SamplePads pads;
    int told = 0;
    const PadChanges counted(pads, told);
    pads.setLearnTarget(6);
    // Choosing the learn target is itself a change that tells the views, so the count starts again
    // before the MIDI thread runs.
    told = 0;
    std::thread midi([&pads]
                     { PadMidi::handleMessage(pads, juce::MidiMessage::noteOn(1, 70, (juce::uint8) 90)); });
    // The join comes before the reads: the thread has finished, so the learned note and the count
    // are seen without a race.
    midi.join();
    EXPECT_EQ(pads.pad(6).note.load(), 70);
    EXPECT_EQ(pads.getLearnTarget(), SamplePads::noLearn);
    EXPECT_EQ(told, 0) << "the MIDI thread calls no view";
    // The learn only left a pending change; this call, made on the test's own thread, passes it to
    // the views and clears it, so the second call finds nothing to deliver.
    pads.deliverPendingChange();
    EXPECT_EQ(told, 1);
    pads.deliverPendingChange();
    EXPECT_EQ(told, 1) << "one learn, one message";
}
