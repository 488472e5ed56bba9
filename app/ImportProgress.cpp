/*
 * Shows a modal box whose timer copies the task's progress into the bar 15 times a second, and
 * passes a dismissal on to the task as a cancel.
 */
#include "app/ImportProgress.h"

#include "app/Lang.h"

ImportProgress::ImportProgress(const juce::String& title, const juce::String& message, BackgroundTask& work,
                               juce::Component* over)
    : juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, over), task(work)
{
    setName(title);
    // The bar keeps a reference to this field, so the timer only has to write the number.
    addProgressBarComponent(shown);
    addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (over != nullptr)
        centreAroundComponent(over, getWidth(), getHeight());
    // Deleted by its owner: a Cancel reaches the task only while this box is there.
    enterModalState(true,
                    juce::ModalCallbackFunction::create(
                        [safe = juce::Component::SafePointer<ImportProgress>(this)](int)
                        {
                            // The result is ignored: whichever way the modal state ends, the task
                            // is cancelled if the box still exists.
                            if (safe != nullptr)
                                safe->task.cancel();
                        }),
                    false);
    startTimerHz(15);
}

ImportProgress::~ImportProgress()
{
    stopTimer();
}

void ImportProgress::timerCallback()
{
    shown = task.progress();
}
