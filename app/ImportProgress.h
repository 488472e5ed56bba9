#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/BackgroundTask.h"

/** The window's progress of an import that runs on a `BackgroundTask`: a box with the import's text, a
    bar that follows the task and a Cancel button that cancels it. Its owner deletes it when the task's
    end is told; a Cancel pressed before that only asks the task to stop.
    Thread: message
*/
class ImportProgress : public juce::AlertWindow, private juce::Timer
{
public:
    ImportProgress(const juce::String& title, const juce::String& message, BackgroundTask& task,
                   juce::Component* over);
    ~ImportProgress() override;

    /** The fraction the bar shows, read from the task at the bar's pace. */
    double shownProgress() const noexcept { return shown; }

private:
    void timerCallback() override;

    BackgroundTask& task;
    double shown = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImportProgress)
};
