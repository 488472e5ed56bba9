/*
 * Turns the kit's gain into text and moves a view's Rec button and time label along with the
 * engine's recording state, once per refresh of that view.
 */
#include "pads/ui/PadReadouts.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "pads/SamplePads.h"

juce::String PadReadouts::gainText(float db)
{
    // -96 gives "-inf" and 3 gives "+3.0 dB"; a negative value brings its own sign.
    if (db <= -95.5f)
        return "-inf";
    return (db > 0.04f ? "+" : "") + juce::String(db, 1) + " dB";
}

int PadReadouts::followRecording(SamplePads& pads, juce::Button& recButton, juce::Label& timeLabel)
{
    const int state = pads.getRecordState();
    if (state == SamplePads::recordRunning || state == SamplePads::recordStopRequested)
    {
        const double rate = pads.getSampleRate();
        timeLabel.setText(juce::String(rate > 0.0 ? pads.getRecordPosition() / rate : 0.0, 1) + " s",
                          juce::dontSendNotification);
        return -1;
    }
    // A captured recording goes on from here even with this view's Rec off, so a view that did not
    // start it can finish it.
    if (state != SamplePads::recordCaptured && !recButton.getToggleState())
        return -1;
    recButton.setToggleState(false, juce::dontSendNotification);
    timeLabel.setText({}, juce::dontSendNotification);
    if (state != SamplePads::recordCaptured)
        return -1;
    juce::String error;
    const int pad = pads.finishPadRecording(error);
    if (pad < 0 && error.isNotEmpty())
        DialogUtil::warn(&recButton, Lang::tr("Pad recording"), error);
    return pad;
}
