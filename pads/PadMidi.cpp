#include "pads/PadMidi.h"

#include "pads/SamplePads.h"

void PadMidi::handleMessage(SamplePads& model, const juce::MidiMessage& message) noexcept
{
    const bool isNote = message.isNoteOn();
    const bool isCc = message.isController() && message.getControllerValue() > 0;
    if (!isNote && !isCc)
        return;
    const int number = isNote ? message.getNoteNumber() : message.getControllerNumber();

    float velocity = 1.0f;
    if (model.velocity.load())
        velocity = (float) (isNote ? message.getVelocity() : message.getControllerValue()) / 127.0f;

    const int target = model.learnTarget.load();
    if (target == SamplePads::learnStopKey || (target >= 0 && target < SamplePads::numPads))
    {
        if (target == SamplePads::learnStopKey)
            (isNote ? model.stopNote : model.stopCc).exchange(number);
        else
            (isNote ? model.pads[(size_t) target].note : model.pads[(size_t) target].cc).exchange(number);
        model.learnTarget.exchange(SamplePads::noLearn);
        model.learnCount.fetch_add(1);
        // This thread never calls the views: the message thread sends the change.
        model.changePending.store(true);
        return;
    }

    if (isCc)
    {
        const auto now = model.midiClock();
        auto& last = model.ccLastMs[(size_t) number];
        // 0 means "never", so a controller accepted at time 0 is remembered as 1. Two inputs may send
        // the same controller at once: only the one whose stamp lands passes the guard.
        auto seen = last.load();
        do
        {
            if (seen != 0 && now - seen < ccGuardMs)
                return;
        } while (!last.compare_exchange_weak(seen, juce::jmax((juce::uint32) 1, now)));
    }

    if (number == (isNote ? model.stopNote : model.stopCc).load())
        model.stopAllPending.exchange(true);

    for (auto& pad : model.pads)
        if ((isNote ? pad.note : pad.cc).load() == number && pad.sample.load() != nullptr)
            model.queueTrigger(pad, juce::jmax(velocity, 0.01f));
}
