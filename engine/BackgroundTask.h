#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** One piece of work that may take more than a moment (an import of a long file), run on a thread of
    its own so the message thread stays free for the window, its progress and its Cancel. The work
    reports its progress and looks at the cancel flag between its steps; its end is told on the message
    thread. A task runs one piece of work at a time.
    Thread: message for the operations, the task's own thread for the work.
*/
class BackgroundTask : private juce::Thread
{
public:
    /** What the work sees of its task. */
    class Control
    {
    public:
        /** True once the user cancelled (or the task is going): the work returns soon. */
        bool shouldStop() const noexcept { return stopWanted.load(); }
        /** 0..1, shown by the window. */
        void setProgress(float fraction) noexcept { progressValue.store(juce::jlimit(0.0f, 1.0f, fraction)); }
        /** Tells the progress after one of the work's steps; false once the work should stop. */
        bool step(float fraction)
        {
            setProgress(fraction);
            if (pause)
                pause();
            return !shouldStop();
        }

    private:
        friend class BackgroundTask;
        std::atomic<bool> stopWanted{false};
        std::atomic<float> progressValue{0.0f};
        std::function<void()> pause; // set before the thread starts
    };

    /** Runs on the task's thread; true when it finished its work, false when it stopped or failed. */
    using Work = std::function<bool(Control&)>;
    /** Runs on the message thread after the work: whether it finished and whether it was cancelled. */
    using Done = std::function<void(bool finished, bool cancelled)>;

    explicit BackgroundTask(const juce::String& threadName);
    /** Cancels a running work and waits for it; its end is then not told. */
    ~BackgroundTask() override;

    /** Starts the work; false (nothing started) while another runs. */
    bool start(Work work, Done done);
    /** Asks the running work to stop; its end is told as cancelled, also when the work had ended
        already and its end was not told yet. */
    void cancel() noexcept;
    /** From the start until the end has been told. */
    bool isBusy() const noexcept { return busy.load(); }
    /** True once a Cancel reached the running work (a box's Cancel reaches it a message after the box
        closes). */
    bool isCancelled() const noexcept { return cancelled.load(); }
    float progress() const noexcept { return control.progressValue.load(); }

    /** Runs on the task's thread at each `Control::step` of a work started after it is set (a test holds
        a work half way there). */
    std::function<void()> betweenSteps;

private:
    void run() override;

    /** Shared with the message that tells the end, which finds it orphaned once the task is gone. */
    struct Ending
    {
        Done done;
        bool orphaned = false; // message thread only
    };

    Control control;
    Work work;
    std::shared_ptr<Ending> ending;
    std::atomic<bool> busy{false};
    std::atomic<bool> cancelled{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BackgroundTask)
};
